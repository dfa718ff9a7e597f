// The terrain cell grid, its patch max-height table and the map file's terrain block.
#include "render/terrain.h"

#include "platform/debuglog.h"
#include "platform/newnew.h"
#include "platform/startupflags.h"
#include "render/tilepack.h"

#include <cstring>

// Owns the terrain grid and fills it from a map file. ReadTerrainBlock starts from fresh arrays
// and reads the sections strictly in sequence, each continuing where the last one stopped, so
// every byte of a section must be consumed even when it is not kept. A failure goes through Fail,
// which records the reason for TerrainFailure; cells already allocated then stay until the next
// load or FreeTerrain. The patch heights are derived last, once all cells are set.
TerrainCell* gTerrainCells = nullptr;
int16_t* gPatchMaxHeights = nullptr;

namespace {

// Only the pointer is kept, so reasons must be strings that outlive the call, such as literals.
const char* sFailure = "";

int Fail(const char* why)
{
    sFailure = why;
    DebugLog("Terrain block refused: %s\n", why);
    return 0;
}

void FreeCells()
{
    if (gTerrainCells) {
        PoolFree(gTerrainCells);
        gTerrainCells = nullptr;
    }
    if (gPatchMaxHeights) {
        PoolFree(gPatchMaxHeights);
        gPatchMaxHeights = nullptr;
    }
}

bool ReadBytes(FILE* file, void* out, size_t count) { return fread(out, 1, count, file) == count; }

// Low byte first: 0x34 0x12 gives 0x1234, and 0xFF 0xFF gives -1.
int16_t Le16(const uint8_t* p) { return int16_t(uint16_t(p[0] | (p[1] << 8))); }

// Every patch inside the block: the highest of its 5 x 5 corners, the far ones wrapped.
void BuildPatchMaxHeights(int cols, int rows)
{
    for (int pz = 0; pz < rows / kPatchCells; ++pz)
        for (int px = 0; px < cols / kPatchCells; ++px) {
            int16_t highest = -32768;
            // Both ends are included because neighbouring patches share their edge corners; patch
            // row 63 reads row 256, which is row 0. A part patch at the end of a block whose size
            // is not a multiple of 4 is not visited and keeps -1.
            for (int cz = 4 * pz; cz <= 4 * pz + 4; ++cz)
                for (int cx = 4 * px; cx <= 4 * px + 4; ++cx)
                    if (TerrainCellAt(cx, cz).height > highest)
                        highest = TerrainCellAt(cx, cz).height;
            PatchMaxHeightAt(px, pz) = highest;
        }
}

}  // namespace

int AllocTerrainCells()
{
    FreeCells();
    gTerrainCells = static_cast<TerrainCell*>(PoolAlloc(sizeof(TerrainCell) * kTerrainCellCount));
    gPatchMaxHeights = static_cast<int16_t*>(PoolAlloc(sizeof(int16_t) * kPatchGrid * kPatchGrid));
    // One failure releases both arrays, so the two pointers are either both set or both null.
    if (!gTerrainCells || !gPatchMaxHeights) {
        FreeCells();
        return 0;
    }
    for (int i = 0; i < kTerrainCellCount; ++i)
        gTerrainCells[i] = TerrainCell{0, 0xFFFF, 0, 0, 0, 0};
    for (int i = 0; i < kPatchGrid * kPatchGrid; ++i)
        gPatchMaxHeights[i] = -1;
    return 1;
}

const char* TerrainFailure() { return sFailure; }

int ReadTerrainBlock(FILE* file)
{
    sFailure = "";
    FreeTileTables();
    if (!AllocTerrainCells())
        return Fail("no memory for the cells");

    int cols = 0, rows = 0, count = 0;
    if (fscanf(file, "%d %d %d", &cols, &rows, &count) != 3)
        return Fail("no size line");
    // The size line's line end takes every blank, tab and line end that follows.
    int c;
    while ((c = fgetc(file)) == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
    }
    // The character that ended the skipping is the first of the first tile name, so it goes back.
    if (c != EOF)
        ungetc(c, file);
    // Must precede the reads below: the row buffer is sized for at most 256 columns.
    if (cols < 1 || cols > kTerrainSize || rows < 1 || rows > kTerrainSize)
        return Fail("the block does not fit the 256 x 256 grid");
    if (count < 1 || count > kMaxTerrainTiles)
        return Fail("a tile count outside 1..16384");

    if (!AllocTileTables(count))
        return Fail("no memory for the tile tables");
    ReadTilePacks();
    for (int i = 0; i < count; ++i) {
        char line[256];
        if (!fgets(line, sizeof line, file))
            return Fail("the tile names end early");
        char name[256] = "";
        sscanf(line, "%255s", name);
        if (!FillTile(i, name))
            return Fail("a level-1 tile bitmap is missing or not 32 x 32");
    }

    // Sized for the widest read, a heights row of 257 two-byte values, 514 bytes.
    uint8_t row[2 * (kTerrainSize + 1)];
    for (int z = 0; z < rows; ++z) {
        if (!ReadBytes(file, row, size_t(2 * cols)))
            return Fail("the tile words end early");
        for (int x = 0; x < cols; ++x) {
            // The index test ignores the rotation bits: with 100 tiles, 0x4063 (index 99) is kept
            // whole and 0x4064 becomes 0. The separate 0xFFFF test matters at 16384 tiles, where
            // its index 16383 would be valid.
            uint16_t word = uint16_t(Le16(row + 2 * x));
            // 0xFFFF and an index the tables do not hold both become tile 0.
            if (word == 0xFFFF || (word & kTileIndexMask) >= count)
                word = 0;
            TerrainCellAt(x, z).tile = word;
        }
    }
    for (int z = 0; z < rows; ++z) {
        if (!ReadBytes(file, row, size_t(cols)))
            return Fail("the flags end early");
        for (int x = 0; x < cols; ++x) {
            uint8_t flags = row[x];
            if (flags & (kTerrainMarkable | kTerrainDeep | kTerrainBlocked))
                flags |= kTerrainNoCraters;
            TerrainCellAt(x, z).flags = flags;
        }
    }
    // Heights are stored per corner, one more row and column than there are cells. The extra row
    // is still read, as the shades follow it.
    for (int z = 0; z <= rows; ++z) {
        if (!ReadBytes(file, row, size_t(2 * (cols + 1))))
            return Fail("the heights end early");
        if (z == rows)
            break;   // the last row is not used: the grid wraps instead
        for (int x = 0; x < cols; ++x) {
            TerrainCell& cell = TerrainCellAt(x, z);
            // Scaled and truncated toward zero: 100 gives 51 and -100 gives -51.
            cell.height = int16_t(float(Le16(row + 2 * x)) * 0.512f);
            cell.digAllowance = 255;
        }
    }
    for (int z = 0; z < rows; ++z) {
        // The shades have the extra column, read and dropped, but no extra row.
        if (!ReadBytes(file, row, size_t(cols + 1)))
            return Fail("the shades end early");
        for (int x = 0; x < cols; ++x) {
            TerrainCell& cell = TerrainCellAt(x, z);
            // Inverts and halves the byte into 0..127: 255 gives 0, 100 gives 77 and 0 gives 127.
            cell.shade = uint8_t((255 - row[x]) >> 1);
            cell.loadedShade = cell.shade;
        }
    }
    // Cells a smaller block leaves out: tile 0, diggable, unshaded.
    for (int z = 0; z < kTerrainSize; ++z)
        for (int x = 0; x < kTerrainSize; ++x)
            if (x >= cols || z >= rows) {
                // The tile must be replaced, as allocation left it at 0xFFFF; height, flags and
                // shade are already 0.
                TerrainCell& cell = TerrainCellAt(x, z);
                cell.tile = 0;
                cell.digAllowance = 255;
                cell.loadedShade = 0;
            }

    BuildPatchMaxHeights(cols, rows);
    if (gGenerateTerrainPaks)
        WriteTilePacks();
    return 1;
}

void FreeTerrain()
{
    FreeTileTables();
    FreeCells();
}
