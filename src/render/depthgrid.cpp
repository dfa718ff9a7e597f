// The depth grid: its blocks, the depth file, the grid built from the terrain flags and the
// spread from the shores.
#include "render/depthgrid.h"

#include "host/hostfile.h"
#include "platform/debuglog.h"
#include "platform/newnew.h"
#include "platform/textutil.h"
#include "render/hooks.h"
#include "render/terrain.h"

#include <cstring>

// Holds a coarse 4-bit depth for the ground and answers how far things sink at a point.
// LoadDepthGrid fills the block table, either from a depth file, whose levels are used as stored,
// or from the terrain flags through BuildDepthBlock followed by SpreadFromShores. GetDepthAt then
// reads the table through GetDepthCellAt and blends neighbouring squares. A null table entry reads
// as level 0, so lookups work before a map is loaded and give no depth.
uint8_t* gDepthBlocks[kDepthBlockCount] = {};

namespace {

inline bool InGrid(int X, int Z) { return X >= 0 && X < kDepthGridSize && Z >= 0 && Z < kDepthGridSize; }

// Square (37, 100) lies in block (2, 6), entry 2 * 32 + 6 = 70. Nothing is checked here, so the
// caller must have X and Z inside the grid.
inline int BlockIndex(int X, int Z) { return (X >> 4) * kDepthBlockGrid + (Z >> 4); }

uint8_t* NewBlock()
{
    auto* block = static_cast<uint8_t*>(PoolAlloc(kDepthBlockBytes));
    // Zeros are dry squares, so a fresh block reads the same as the null entry it replaces.
    if (block)
        memset(block, 0, kDepthBlockBytes);
    return block;
}

// Every square of level 15 takes level L when a neighbour is below L, for L = 1..14, until a
// pass leaves no square of 15 behind. A square set in a pass has level L, so it passes
// nothing on within that pass.
void SpreadFromShores()
{
    // One byte per square in a flat array lets neighbours across block borders be reached by
    // index.
    auto* levels = static_cast<uint8_t*>(PoolAlloc(size_t(kDepthGridSize) * kDepthGridSize));
    if (!levels) {
        DebugLog("No memory to spread the depth grid; deep squares stay deepest\n");
        return;
    }
    for (int X = 0; X < kDepthGridSize; ++X)
        for (int Z = 0; Z < kDepthGridSize; ++Z)
            levels[X * kDepthGridSize + Z] = uint8_t(GetDepthCellAt(X, Z));
    // A row of 0 15 15 15 becomes 0 1 15 15 after pass 1 and 0 1 2 15 after pass 2. What pass 14
    // has not reached stays 15.
    for (int L = 1; L <= 14; ++L) {
        bool left = false;
        for (int X = 0; X < kDepthGridSize; ++X)
            for (int Z = 0; Z < kDepthGridSize; ++Z) {
                uint8_t& square = levels[X * kDepthGridSize + Z];
                if (square != kDepthLevelDeepest)
                    continue;
                // The position tests keep the lookups inside the array; the map's edge therefore
                // does not count as a shore.
                bool shore = (X > 0 && levels[(X - 1) * kDepthGridSize + Z] < L) ||
                             (X < kDepthGridSize - 1 && levels[(X + 1) * kDepthGridSize + Z] < L) ||
                             (Z > 0 && levels[X * kDepthGridSize + Z - 1] < L) ||
                             (Z < kDepthGridSize - 1 && levels[X * kDepthGridSize + Z + 1] < L);
                if (shore)
                    square = uint8_t(L);
                else
                    left = true;
            }
        if (!left)
            break;
    }
    // Squares in a null block read as 0 and the passes change nothing but squares of 15, so
    // skipping those blocks loses nothing.
    for (int X = 0; X < kDepthGridSize; ++X)
        for (int Z = 0; Z < kDepthGridSize; ++Z)
            if (uint8_t* block = gDepthBlocks[BlockIndex(X, Z)])
                SetDepthCell(block, X & 15, Z & 15, levels[X * kDepthGridSize + Z]);
    PoolFree(levels);
}

}  // namespace

int GetDepthCell(const uint8_t* block, int x, int z)
{
    // For x = 5, z = 11 this is byte 8 * 5 + 5 = 45, and as z is odd the level is in its high
    // half.
    uint8_t byte = block[8 * (x & 15) + ((z & 15) >> 1)];
    return (z & 1) ? byte >> 4 : byte & 15;
}

// The other half of the byte belongs to the neighbouring square and is kept. The level is cut to 4
// bits, so 16 would be stored as 0.
void SetDepthCell(uint8_t* block, int x, int z, int level)
{
    uint8_t& byte = block[8 * (x & 15) + ((z & 15) >> 1)];
    if (z & 1)
        byte = uint8_t((byte & 0x0F) | ((level & 15) << 4));
    else
        byte = uint8_t((byte & 0xF0) | (level & 15));
}

int GetDepthCellAt(int X, int Z)
{
    if (!InGrid(X, Z))
        return 0;
    const uint8_t* block = gDepthBlocks[BlockIndex(X, Z)];
    return block ? GetDepthCell(block, X & 15, Z & 15) : 0;
}

void SetDepthCellAt(int X, int Z, int level)
{
    if (!InGrid(X, Z))
        return;
    // A reference to the table entry, so that a block made here lands in the table. Level 0 needs
    // no new block, and if none can be allocated the level is dropped.
    uint8_t*& block = gDepthBlocks[BlockIndex(X, Z)];
    if (!block && level != 0)
        block = NewBlock();
    if (block)
        SetDepthCell(block, X & 15, Z & 15, level);
}

uint8_t* BuildDepthBlock(int p, int q)
{
    uint8_t* block = NewBlock();
    if (!block)
        return nullptr;
    bool any = false;
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) {
            // Two squares share a terrain cell along each axis: squares 6 and 7 have their centres
            // at 1664 and 1920, both in cell 3.
            int cx = (256 * (16 * p + r) + 128) >> 9;
            int cz = (256 * (16 * q + c) + 128) >> 9;
            if (TerrainCellAt(cx, cz).flags & (kTerrainDeep | kTerrainBlocked)) {
                SetDepthCell(block, r, c, kDepthLevelDeepest);
                any = true;
            }
        }
    // A dry block is given back, since a null entry reads the same and takes no memory.
    if (!any) {
        PoolFree(block);
        return nullptr;
    }
    return block;
}

uint8_t* ReadDepthBlock(FILE* file)
{
    uint8_t* block = NewBlock();
    if (block && fread(block, 1, kDepthBlockBytes, file) != size_t(kDepthBlockBytes)) {
        PoolFree(block);
        return nullptr;
    }
    return block;
}

int ReadDepthFile(FILE* file)
{
    FreeDepthGrid();
    uint8_t table[4 * kDepthBlockCount];
    // Lengths and seeks count from the position at entry, not from the beginning of the file.
    long start = ftell(file);
    if (start < 0 || fread(table, 1, sizeof table, file) != sizeof table)
        return 0;
    int present = 0;
    for (int i = 0; i < kDepthBlockCount; ++i)
        if (table[4 * i] | table[4 * i + 1] | table[4 * i + 2] | table[4 * i + 3])
            ++present;
    if (fseek(file, 0, SEEK_END) != 0)
        return 0;
    long end = ftell(file);
    // The length is checked before a block is read: with 3 blocks present it must be 4096 + 384 =
    // 4480 bytes. Measuring moved the position to the end, so the seek returns to the first block.
    if (end < 0 || end - start != long(sizeof table) + long(kDepthBlockBytes) * present ||
        fseek(file, start + long(sizeof table), SEEK_SET) != 0)
        return 0;
    for (int i = 0; i < kDepthBlockCount; ++i) {
        if (!(table[4 * i] | table[4 * i + 1] | table[4 * i + 2] | table[4 * i + 3]))
            continue;
        gDepthBlocks[i] = ReadDepthBlock(file);
        if (!gDepthBlocks[i]) {
            // Blocks already read are released too, so that the caller can build into an empty
            // table.
            FreeDepthGrid();
            return 0;
        }
    }
    return 1;
}

void MakeDepthFileName(char* out, size_t size)
{
    char name[128];
    MakeSafeFileName(gRenderHooks.mapFileName, name, sizeof name);
    // The last extension becomes ".dph"; a name without one keeps it whole.
    if (char* dot = strrchr(name, '.'); dot && dot != name)
        *dot = '\0';
    snprintf(out, size, "%s\\depths\\%s.dph", "grids", name);
}

void LoadDepthGrid()
{
    FreeDepthGrid();
    char name[200];
    MakeDepthFileName(name, sizeof name);
    if (FILE* file = HostFopen(name, "rb")) {
        int read = ReadDepthFile(file);
        fclose(file);
        if (read)
            return;
        DebugLog("Depth file %s does not fit; the grid is built from the terrain\n", name);
    }
    if (!gTerrainCells)
        return;
    for (int p = 0; p < kDepthBlockGrid; ++p)
        for (int q = 0; q < kDepthBlockGrid; ++q)
            gDepthBlocks[p * kDepthBlockGrid + q] = BuildDepthBlock(p, q);
    // The spread needs all blocks in place, because a square's neighbour may lie in the next
    // block.
    SpreadFromShores();
}

void FreeDepthGrid()
{
    for (uint8_t*& block : gDepthBlocks)
        if (block) {
            PoolFree(block);
            // Clearing the entry makes repeated calls harmless, as when LoadDepthGrid frees the
            // grid and ReadDepthFile does so again.
            block = nullptr;
        }
}

float GetDepthAt(float x, float z)
{
    int X = TruncateToInt(x) >> 8;
    int Z = TruncateToInt(z) >> 8;
    if (!InGrid(X, Z))
        return 0.0f;
    float fx = x - 256.0f * float(X);
    float fz = z - 256.0f * float(Z);
    int X2, Z2;
    float wx, wz;
    // A level belongs to the centre of its square, 128 units in, so the partner is the square on
    // the point's side of the centre. The weight grows from 0 at the centre to 0.5 at the border,
    // where both squares count equally and the depth does not jump.
    if (fx > 128.0f) {
        X2 = X + 1;
        wx = (fx - 128.0f) * 0.00390625f;
    } else {
        X2 = X - 1;
        wx = (128.0f - fx) * 0.00390625f;
    }
    if (fz > 128.0f) {
        Z2 = Z + 1;
        wz = (fz - 128.0f) * 0.00390625f;
    } else {
        Z2 = Z - 1;
        wz = (128.0f - fz) * 0.00390625f;
    }
    // At the map's edge the square is its own partner, so the level holds out to the edge instead
    // of sloping toward the 0 read outside.
    if (X2 < 0 || X2 >= kDepthGridSize)
        X2 = X;
    if (Z2 < 0 || Z2 >= kDepthGridSize)
        Z2 = Z;
    float d00 = float(GetDepthCellAt(X, Z)), d10 = float(GetDepthCellAt(X2, Z));
    float d01 = float(GetDepthCellAt(X, Z2)), d11 = float(GetDepthCellAt(X2, Z2));
    float left = d00 + (d01 - d00) * wz;
    float right = d10 + (d11 - d10) * wz;
    // At x = 300 the square is 1, its partner 0 and wx 84 / 256 = 0.328125. With levels 2 and 3
    // there, equal along z, the blend is 2.328125 and the result -18.625.
    return -8.0f * (left + (right - left) * wx);
}
