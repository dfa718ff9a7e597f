// The terrain cell grid: 256 x 256 records of 8 bytes covering the world, rows by z, every
// index taken modulo 256 (the map wraps). Valid from map load until teardown.
#pragma once
#include <cstdint>

struct TerrainCell {
    int16_t height;         // y of the cell's low corner vertex
    uint16_t tile;          // bits 0-13 tile index, bits 14-15 rotation
    uint8_t shade;          // shade level drawn (crater stamping may change it)
    uint8_t flags;          // kTerrain* bits
    uint8_t digAllowance;   // 255 at load
    uint8_t loadedShade;    // shade level as loaded
};
static_assert(sizeof(TerrainCell) == 8, "terrain cells are 8-byte records");

constexpr int kTerrainSize = 256;
constexpr int kTerrainCellCount = kTerrainSize * kTerrainSize;

// Flag bits of a terrain cell.
constexpr uint8_t kTerrainMarkable = 0x01;      // crater marks allowed despite 0x20
constexpr uint8_t kTerrainDeep = 0x10;
constexpr uint8_t kTerrainNoCraters = 0x20;
constexpr uint8_t kTerrainBlocked = 0x40;       // deep ground that refuses placement
constexpr uint8_t kTerrainImpassable = 0x56;    // any of these bars the local pathfinder

// The cell array, null before a map is loaded.
extern TerrainCell* gTerrainCells;

// Allocates the cell array with every cell at its initial value (height 0, tile 0xFFFF,
// shade 0, flags 0); 1, or 0 when the allocation fails. A previous array is freed first.
int AllocTerrainCells();
void FreeTerrain();

inline int TerrainIndex(int x, int z)
{
    return ((z & (kTerrainSize - 1)) << 8) | (x & (kTerrainSize - 1));
}

inline TerrainCell& TerrainCellAt(int x, int z)
{
    return gTerrainCells[TerrainIndex(x, z)];
}
