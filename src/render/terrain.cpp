// The terrain cell grid's storage.
#include "render/terrain.h"

#include "platform/newnew.h"

TerrainCell* gTerrainCells = nullptr;

int AllocTerrainCells()
{
    FreeTerrain();
    gTerrainCells = static_cast<TerrainCell*>(PoolAlloc(sizeof(TerrainCell) * kTerrainCellCount));
    if (!gTerrainCells)
        return 0;
    for (int i = 0; i < kTerrainCellCount; ++i)
        gTerrainCells[i] = TerrainCell{0, 0xFFFF, 0, 0, 0, 0};
    return 1;
}

void FreeTerrain()
{
    if (gTerrainCells) {
        PoolFree(gTerrainCells);
        gTerrainCells = nullptr;
    }
}
