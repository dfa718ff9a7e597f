// The level-block list: memory blocks (the bitmap pixels that models and sprites bring
// in) handed over to be freed when the level ends. The list grows as it needs to.
#pragma once
#include <cstdint>

// Appends a pool block to the list (null is ignored).
void TrackLevelBlock(void* block);
// On its first use clears the list; sets the count to 0.
void BeginLevelBlocks();
// Frees every listed block and clears its entry; the count stays until BeginLevelBlocks.
void FreeLevelBlocks();
// Blocks listed since BeginLevelBlocks.
int32_t LevelBlockCount();
