// The terrain height field. STAND-IN: the cell grid and the height query the world code
// reads, until the terrain code is built.
#pragma once
#include <cstdint>

// One terrain cell of 512 units; cell (x, z) is record z * 256 + x, indices wrap at 256.
struct TerrainCell {
    int16_t height;         // the y of the cell's low corner vertex
    uint16_t tile;
    uint8_t shade;
    uint8_t flags;          // 0x40: nothing may be placed here
    uint8_t digAllowance;
    uint8_t loadedShade;
};

constexpr uint8_t kTerrainCellBlocked = 0x40;

extern TerrainCell gTerrainCells[256 * 256];

// The terrain's y at a point: the plane of the cell triangle under it (any x, z; the map wraps).
float GetTerrainHeight(float x, float z);
