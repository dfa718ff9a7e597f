// The level-block list. STAND-IN: the blocks that level loaders hand over to be freed at
// level end, until the model reader code is built.
#pragma once

// Appends a pool block to the list.
void TrackLevelBlock(void* block);
// Frees every block of the list.
void FreeLevelBlocks();
