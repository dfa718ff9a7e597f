// The level-block list, grown by doubling.
#include "world/objects/levelblocks.h"

#include "platform/debuglog.h"
#include "platform/newnew.h"

#include <cstring>

namespace {

// Keeps the tracked pointers in one pool array whose first sCount entries are in use. Tracking
// appends and grows the array when it is full. BeginLevelBlocks only rewinds the count and frees
// nothing, so FreeLevelBlocks has to run before it or the listed blocks are forgotten.
constexpr int32_t kInitialCapacity = 8000;

void** sBlocks = nullptr;
int32_t sCapacity = 0;
int32_t sCount = 0;
bool sFirstUse = true;

bool Grow()
{
    // Capacities run 8000, 16000, 32000.
    int32_t capacity = sCapacity ? sCapacity * 2 : kInitialCapacity;
    auto* blocks = static_cast<void**>(PoolAlloc(sizeof(void*) * size_t(capacity)));
    if (!blocks)
        return false;
    memset(blocks, 0, sizeof(void*) * size_t(capacity));
    if (sBlocks)
        memcpy(blocks, sBlocks, sizeof(void*) * size_t(sCount));
    // The old array is released only after the copy, so a failed allocation leaves the list
    // intact.
    PoolFree(sBlocks);
    sBlocks = blocks;
    sCapacity = capacity;
    return true;
}

}  // namespace

void TrackLevelBlock(void* block)
{
    if (!block)
        return;
    if (sCount == sCapacity && !Grow()) {
        // Nothing to list it in: it lives to the end of the run rather than being lost
        // mid-level.
        DebugLog("Level block list full at %d blocks\n", int(sCount));
        return;
    }
    sBlocks[sCount++] = block;
}

void BeginLevelBlocks()
{
    if (sFirstUse) {
        sFirstUse = false;
        if (sBlocks)
            memset(sBlocks, 0, sizeof(void*) * size_t(sCapacity));
    }
    sCount = 0;
}

void FreeLevelBlocks()
{
    for (int32_t i = 0; i < sCount; ++i) {
        PoolFree(sBlocks[i]);
        sBlocks[i] = nullptr;
    }
}

int32_t LevelBlockCount() { return sCount; }
