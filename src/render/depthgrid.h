// The depth grid: how far below its drawn surface deep ground lies, on squares of 256 units
// (512 x 512 of them). A level is 4 bits: 0 dry, 1..14 the distance in squares from the
// nearest dry square, 15 deeper than that. GetDepthAt turns it into a smooth offset that
// sinks things the farther they are from the shore.
//
// Squares are kept in 32 x 32 blocks of 16 x 16: block (X >> 4, Z >> 4) is table entry
// (X >> 4) x 32 + (Z >> 4); a block is 128 bytes, row X & 15 at bytes 8 (X & 15) .. +7, square
// Z in the low nibble of byte 8 (X & 15) + ((Z & 15) >> 1) when Z is even, the high one when
// odd. A null block is 256 dry squares.
//
// Depth file "grids\depths\<map name, its last extension replaced by .dph>": 1024 u32 of the
// block table (non-zero = present), then 128 bytes for each present block in table order.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr int kDepthGridSize = 512;
constexpr int kDepthBlockGrid = 32;
constexpr int kDepthBlockCount = kDepthBlockGrid * kDepthBlockGrid;
constexpr int kDepthBlockBytes = 128;
constexpr int kDepthLevelDeepest = 15;

// DepthGrid: the block table; every entry null before the first map.
extern uint8_t* gDepthBlocks[kDepthBlockCount];

// The grid of the current map: from its depth file when there is one that fits, else built
// from the terrain flags 0x10 and 0x40 and spread from the shores.
void LoadDepthGrid();
void FreeDepthGrid();
// The depth offset at world (x, z), 0 to -120.0; 0.0 outside the map.
float GetDepthAt(float x, float z);

// The 4-bit level of square (x, z), 0..15 each, of a block.
int GetDepthCell(const uint8_t* block, int x, int z);
void SetDepthCell(uint8_t* block, int x, int z, int level);
// The same for grid square (X, Z) through the table; a missing block is made when the level
// is not 0. Squares outside the grid are ignored.
void SetDepthCellAt(int X, int Z, int level);
// The level of grid square (X, Z); 0 outside the grid or in a missing block.
int GetDepthCellAt(int X, int Z);

// Block (p, q) from the terrain: 15 where the cell under a square's centre is deep, else 0;
// null when no square is deep.
uint8_t* BuildDepthBlock(int p, int q);
// 128 bytes from the file into a new block, or null.
uint8_t* ReadDepthBlock(FILE* file);
// A whole depth file into the table: 1, or 0 (the table left empty) when its length is not
// 4096 + 128 x the blocks its table marks present.
int ReadDepthFile(FILE* file);
// The depth file's name for the current map.
void MakeDepthFileName(char* out, size_t size);
