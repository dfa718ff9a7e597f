// Terrain tiles: the three tile tables (32 x 32, 16 x 16 and 8 x 8 texels, one entry per
// tile of the map's list), filled from the map's three tile packs or from the "tiles1" to
// "tiles3" bitmaps, and the packs written back from the tables. A cell's tile word & 0x3FFF
// indexes the tables.
//
// Pack file "grids\packs\<map name up to its first '.'>_0<level>.pak": u16 width, u16
// height, then width x height texels of every tile, tile 0 first. A tile holds its rows in
// the order of the BMP file (the picture's bottom row first), each row reversed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "render/polygon.h"

constexpr int kTileLevels = 3;
constexpr int kTileSizes[kTileLevels] = {32, 16, 8};

// The tables by level (0: 32 x 32, 1: 16 x 16, 2: 8 x 8), gTileCount entries each; null
// before a map is loaded.
extern TextureRef* gTileTables[kTileLevels];
extern int32_t gTileCount;
// Levels 2 and 3: 255 marks a tile whose texels were made here by downsampling.
extern uint8_t* gTileMadeHere[kTileLevels - 1];
// One block per level when the tiles came from the packs; the tables point into them.
extern uint8_t* gTilePackBuffers[kTileLevels];

// Allocates the tables and flag arrays for count tiles (previous ones freed); 1, or 0 when
// an allocation fails.
int AllocTileTables(int count);
// With the pack switch on, reads the three packs of the map. A pack that is missing or
// whose tile size or length does not fit the map's tile count is not used: the tiles then
// come from the bitmaps, and the switches turn for the rest of the run (bitmaps read, packs
// written). 1 when the packs were read.
int ReadTilePacks();
// Tile index of every table from the packs when they were read, else from its bitmaps
// (name: the tile's bitmap name). 0 when the level-1 bitmap is missing or not 32 x 32.
int FillTile(int index, const char* name);
// Writes the three packs from the tables, each to a temporary name renamed over the pack;
// 1 when all three were written (a failure only loses the cache).
int WriteTilePacks();
// Frees the pack buffers, the tables, the downsampled tiles and the flag arrays (bitmaps
// loaded from files are freed with the level's blocks).
void FreeTileTables();

// The name of a level's pack (level 1..3) for the current map file.
void MakeTilePackName(char* out, size_t size, int level);
// One pack from an open file: its header must give the level's size and its length must be
// 4 + count x size x size bytes. A new block of the texels, or null.
uint8_t* ReadTilePack(FILE* file, int level, int count);
