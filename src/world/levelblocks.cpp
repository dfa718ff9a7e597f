// STAND-IN until the model reader code is built: a plain list of pool blocks.
#include "world/levelblocks.h"

#include "platform/newnew.h"

#include <vector>

namespace {
std::vector<void*> sBlocks;
}

void TrackLevelBlock(void* block)
{
    if (block)
        sBlocks.push_back(block);
}

void FreeLevelBlocks()
{
    for (void* block : sBlocks)
        PoolFree(block);
    sBlocks.clear();
}
