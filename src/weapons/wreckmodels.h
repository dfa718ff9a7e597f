// The wreck-piece model registry. STAND-IN: the models that objects break into, entered
// by the model reader with their size class, until the wreckage code is built.
#pragma once
#include <cstdint>

class ModelNode;

struct PieceModel {
    ModelNode* model;
    int32_t sizeClass;   // 0..3 (the wreckage capacity that holds the piece), -1 empty
};

// Appends the pair, growing the registry by doubling (new slots null with class -1).
// 1, or 0 (nothing entered) when memory runs out.
int RegisterPieceModel(ModelNode* model, int32_t sizeClass);
// Entries registered so far: the index the next piece gets.
int32_t PieceModelCount();
// The entry at the index, or null outside the registry.
const PieceModel* GetPieceModel(int32_t index);
// Deletes every registered model and frees the registry.
void FreePieceModels();
