// Writers of the terrain files: the map file's terrain block, the tile packs and the depth
// grid file.
//
// Terrain block: the line "cols rows T", T lines each naming a tile's bitmap, then rows x
// cols u16 tile words (bits 0-13 the tile, 14-15 its rotation), rows x cols flag bytes,
// (rows + 1) x (cols + 1) i16 height values (the game stores v x 0.512 truncated) and rows x
// (cols + 1) shade bytes (255 brightest), each row by row, little-endian.
//
// Tile pack: u16 width, u16 height, then every tile's width x height texels, tile 0 first;
// a tile holds its picture's rows bottom row first, each row reversed.
//
// Depth file: 1024 u32 (block (X >> 4) x 32 + (Z >> 4) present when non-zero) and 128 bytes
// per present block; square (X, Z) is the low nibble of byte 8 (X & 15) + ((Z & 15) >> 1) for
// even Z, the high nibble for odd Z.
#pragma once
#include "content/bmpwriter.h"
#include "content/kitfile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kit {

struct TerrainBlock {
    int cols = 0;
    int rows = 0;
    std::vector<std::string> tileNames;
    std::vector<uint16_t> tiles;     // rows x cols, row by row
    std::vector<uint8_t> flags;      // rows x cols
    std::vector<int16_t> heights;    // (rows + 1) x (cols + 1) values as written
    std::vector<uint8_t> shades;     // rows x (cols + 1) brightness bytes

    // Sizes every array for cols x rows cells, all zero.
    void Resize(int cols, int rows);
    uint16_t& Tile(int x, int z) { return tiles[size_t(z) * size_t(cols) + size_t(x)]; }
    uint8_t& Flags(int x, int z) { return flags[size_t(z) * size_t(cols) + size_t(x)]; }
    int16_t& Height(int x, int z) { return heights[size_t(z) * size_t(cols + 1) + size_t(x)]; }
    uint8_t& Shade(int x, int z) { return shades[size_t(z) * size_t(cols + 1) + size_t(x)]; }
};

Bytes BuildTerrainBlock(const TerrainBlock& block);

// The height the game keeps for a written height value: v x 0.512 in single precision,
// truncated toward zero.
int16_t StoredTerrainHeight(int16_t value);
// The written value whose stored height is nearest the wanted world height.
int16_t TerrainHeightValue(float worldHeight);

// A tile's texels as a pack holds them: the picture's rows from the bottom up, each reversed.
std::vector<uint8_t> TileTexels(const Picture& tile);
// Every second texel of every second row of a size x size tile.
std::vector<uint8_t> HalveTexels(const std::vector<uint8_t>& texels, int size);
Bytes BuildTilePack(int size, const std::vector<std::vector<uint8_t>>& tiles);

constexpr int kDepthSquares = 512;
// levels: 512 x 512 levels 0..15, index X x 512 + Z.
Bytes BuildDepthFile(const std::vector<uint8_t>& levels);
// The levels of the depth grid of a 256 x 256 terrain's flags: a square is deep when the cell
// under its centre has 0x10 or 0x40; a deep square's level is its distance in squares (up,
// down, left, right, within the grid) from the nearest dry one, 15 beyond 14.
std::vector<uint8_t> DepthLevelsFromFlags(const TerrainBlock& block);

}  // namespace kit
