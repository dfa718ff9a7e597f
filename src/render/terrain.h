// The terrain cell grid: 256 x 256 records of 8 bytes covering the world, rows by z, every
// index taken modulo 256 (the map wraps), the patch max-height table derived from it, and
// the reader of the map file's terrain block that fills both. Valid from map load until
// teardown; there is one grid at a time.
#pragma once
#include <cstdint>
#include <cstdio>
#include <xmmintrin.h>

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
constexpr int kTerrainCellUnits = 512;
// A patch is 4 x 4 cells; the world holds 64 x 64 of them.
constexpr int kPatchCells = 4;
constexpr int kPatchGrid = kTerrainSize / kPatchCells;
constexpr uint16_t kTileIndexMask = 0x3FFF;
// The largest tile count a terrain block may name.
constexpr int kMaxTerrainTiles = 16384;

// Flag bits of a terrain cell.
constexpr uint8_t kTerrainMarkable = 0x01;      // crater marks allowed despite 0x20
constexpr uint8_t kTerrainDeep = 0x10;
constexpr uint8_t kTerrainNoCraters = 0x20;
constexpr uint8_t kTerrainBlocked = 0x40;       // deep ground that refuses placement
constexpr uint8_t kTerrainImpassable = 0x56;    // any of these bars the local pathfinder

// The cell array, null before a map is loaded.
extern TerrainCell* gTerrainCells;
// PatchMaxHeights: 64 x 64 entries, pz x 64 + px, the highest of the patch's 5 x 5 corner
// heights; -1 for patches outside the map's block. Null before a map is loaded.
extern int16_t* gPatchMaxHeights;

// Allocates the cell array and the patch table at their initial values (height 0, tile
// 0xFFFF, shade 0, flags 0; every patch entry -1); 1, or 0 when an allocation fails.
// Previous arrays are freed first.
int AllocTerrainCells();

// Reads the terrain block at the file's position: the cols, rows and tile count line, the
// tile names (each tile filled from the packs or the bitmaps), the tile words, flags,
// heights and shades, then the patch table; writes the packs when that switch is on. 1, or
// 0 for a block that does not fit the grid, a short block, a missing level-1 tile or a
// failed allocation (TerrainFailure says which).
int ReadTerrainBlock(FILE* file);
const char* TerrainFailure();

// Releases the cells, the patch table and the tile tables; a second call does nothing.
void FreeTerrain();

// Truncation toward zero that is defined for every float, as the processor converts: out of
// range and NaN give the lowest integer. Positions from files and players may be anything.
inline int TruncateToInt(float v) { return _mm_cvtt_ss2si(_mm_set_ss(v)); }

inline int TerrainIndex(int x, int z)
{
    return ((z & (kTerrainSize - 1)) << 8) | (x & (kTerrainSize - 1));
}

inline TerrainCell& TerrainCellAt(int x, int z)
{
    return gTerrainCells[TerrainIndex(x, z)];
}

inline int16_t& PatchMaxHeightAt(int px, int pz)
{
    return gPatchMaxHeights[((pz & (kPatchGrid - 1)) << 6) | (px & (kPatchGrid - 1))];
}
