// STAND-IN until the wreckage code is built: the registry as a doubling array.
#include "weapons/wreckmodels.h"

#include "platform/newnew.h"
#include "render/modelnode.h"

namespace {

// The registry owns the models as well as the array: FreePieceModels deletes each entry's model,
// so a model may be entered only once. sCount never exceeds sCapacity.
PieceModel* sPieces = nullptr;
int32_t sCapacity = 0;
int32_t sCount = 0;

}  // namespace

int RegisterPieceModel(ModelNode* model, int32_t sizeClass)
{
    if (sCount == sCapacity) {
        int32_t capacity = sCapacity ? sCapacity * 2 : 16;
        auto* pieces = static_cast<PieceModel*>(PoolAlloc(sizeof(PieceModel) * size_t(capacity)));
        if (!pieces)
            return 0;
        for (int32_t i = 0; i < capacity; ++i)
            pieces[i] = i < sCount ? sPieces[i] : PieceModel{nullptr, -1};
        // Growth moves the entries to a new array, so a pointer from GetPieceModel must not be
        // kept across a registration.
        PoolFree(sPieces);
        sPieces = pieces;
        sCapacity = capacity;
    }
    sPieces[sCount++] = PieceModel{model, sizeClass};
    return 1;
}

int32_t PieceModelCount() { return sCount; }

const PieceModel* GetPieceModel(int32_t index) { return index >= 0 && index < sCount ? &sPieces[index] : nullptr; }

void FreePieceModels()
{
    for (int32_t i = 0; i < sCount; ++i)
        delete sPieces[i].model;
    PoolFree(sPieces);
    // Back to the start state, from which the next registration allocates 16 slots.
    sPieces = nullptr;
    sCapacity = 0;
    sCount = 0;
}
