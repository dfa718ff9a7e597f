// The terrain tile tables, their packs and their bitmaps.
#include "render/tilepack.h"

#include "host/hostfile.h"
#include "platform/debuglog.h"
#include "platform/newnew.h"
#include "platform/startupflags.h"
#include "platform/textutil.h"
#include "render/hooks.h"
#include "ui/image.h"

#include <cstring>
#include <string>

// Keeps the texels of each terrain tile at three sizes and moves them between the map's pack
// files, its bitmaps and the tables in memory. AllocTileTables makes empty tables and sets
// gTileCount, which ReadTilePacks needs to check the pack lengths, so it has to run first.
// FillTile then points an entry into the pack blocks, or builds it from bitmaps when no packs are
// held, and WriteTilePacks saves filled tables. Who owns an entry's texels depends on where they
// came from, and gTileMadeHere records the ones FreeTileTables must release singly.
TextureRef* gTileTables[kTileLevels] = {};
int32_t gTileCount = 0;
uint8_t* gTileMadeHere[kTileLevels - 1] = {};
uint8_t* gTilePackBuffers[kTileLevels] = {};

namespace {

void FreeBlock(uint8_t*& block)
{
    if (block) {
        PoolFree(block);
        block = nullptr;
    }
}

void FreePackBuffers()
{
    for (uint8_t*& buffer : gTilePackBuffers)
        FreeBlock(buffer);
}

// Reverses each of the tile's rows in place (its last texel first).
void ReverseRows(uint8_t* texels, int size)
{
    // Swaps texels from both ends towards the middle, so a row 1 2 3 4 becomes 4 3 2 1.
    for (int r = 0; r < size; ++r) {
        uint8_t* row = texels + r * size;
        for (int a = 0, b = size - 1; a < b; ++a, --b) {
            uint8_t t = row[a];
            row[a] = row[b];
            row[b] = t;
        }
    }
}

// A bitmap of the level's tile size with its rows reversed; false when the file is
// missing or of another size (the level's other blocks free it).
bool LoadTileBitmap(int level, const char* name, TextureRef* entry)
{
    char safe[128];
    MakeSafeFileName(name, safe, sizeof safe);
    char path[160];
    snprintf(path, sizeof path, "tiles%d\\%s", level + 1, safe);
    BitmapImage image;
    int size = kTileSizes[level];
    if (!LoadLevelBitmapImage(&image, path))
        return false;
    // Pack offsets and Downsample count on the exact level size, so a bitmap of another size is
    // refused, not scaled.
    if (image.width != size || image.height != size) {
        DebugLog("Tile bitmap %s is %d x %d, not %d x %d\n", path, int(image.width), int(image.height), size, size);
        return false;
    }
    ReverseRows(image.pixels, size);
    *entry = TextureRef{uint16_t(size), uint16_t(size), image.pixels};
    return true;
}

// Every second texel of every second row of the level above.
bool Downsample(int level, int index)
{
    // Reads the next larger level, which must already be filled for this tile.
    const TextureRef& above = gTileTables[level - 1][index];
    int size = kTileSizes[level];
    auto* texels = static_cast<uint8_t*>(PoolAlloc(size_t(size) * size));
    if (!texels)
        return false;
    // The 16 x 16 texel at row 3, column 5 comes from row 6, column 10 of the 32 x 32 tile. The
    // source rows are already reversed, so the copy needs no reversal.
    for (int r = 0; r < size; ++r)
        for (int c = 0; c < size; ++c)
            texels[r * size + c] = above.pixels[(2 * r) * above.width + 2 * c];
    gTileTables[level][index] = TextureRef{uint16_t(size), uint16_t(size), texels};
    // Marks the block as a separate allocation of this entry, which FreeTileTables looks for.
    gTileMadeHere[level - 1][index] = 255;
    return true;
}

}  // namespace

int AllocTileTables(int count)
{
    // Clears gTileCount too, so it stays 0 if an allocation below fails. Blocks made before the
    // failure are released by the next FreeTileTables.
    FreeTileTables();
    // 16384 tiles is the most that the 14-bit index of a cell's tile word (0x3FFF) can reach.
    if (count < 1 || count > 16384)
        return 0;
    for (int level = 0; level < kTileLevels; ++level) {
        gTileTables[level] = static_cast<TextureRef*>(PoolAlloc(sizeof(TextureRef) * size_t(count)));
        if (!gTileTables[level])
            return 0;
        for (int i = 0; i < count; ++i)
            gTileTables[level][i] = TextureRef{0, 0, nullptr};
    }
    for (uint8_t*& made : gTileMadeHere) {
        made = static_cast<uint8_t*>(PoolAlloc(size_t(count)));
        if (!made)
            return 0;
        // FreeTileTables compares these bytes with 255, so they must not start with leftover
        // memory.
        memset(made, 0, size_t(count));
    }
    gTileCount = count;
    return 1;
}

void MakeTilePackName(char* out, size_t size, int level)
{
    char base[128];
    MakeSafeFileName(gRenderHooks.mapFileName, base, sizeof base);
    // The map name up to its first '.'; a name without one is used whole.
    if (char* dot = strchr(base, '.'); dot && dot != base)
        *dot = '\0';
    snprintf(out, size, "%s\\%s\\%s_%02d.pak", "grids", "packs", base, level);
}

uint8_t* ReadTilePack(FILE* file, int level, int count)
{
    if (level < 1 || level > kTileLevels || count < 1)
        return nullptr;
    uint8_t header[4];
    if (fread(header, 1, 4, file) != 4)
        return nullptr;
    // The low byte comes first: bytes 32, 0 give a width of 32.
    int width = header[0] | (header[1] << 8);
    int height = header[2] | (header[3] << 8);
    int size = kTileSizes[level - 1];
    if (width != size || height != size)
        return nullptr;
    size_t bytes = size_t(count) * size_t(size) * size_t(size);
    // The length is measured from just behind the header. With 100 tiles at level 1 exactly 102400
    // bytes must follow, so a pack made for another tile count is refused.
    long start = ftell(file);
    if (start < 0 || fseek(file, 0, SEEK_END) != 0)
        return nullptr;
    long end = ftell(file);
    if (end < 0 || uint64_t(end - start) != bytes || fseek(file, start, SEEK_SET) != 0)
        return nullptr;
    auto* buffer = static_cast<uint8_t*>(PoolAlloc(bytes));
    if (!buffer)
        return nullptr;
    if (fread(buffer, 1, bytes, file) != bytes) {
        PoolFree(buffer);
        return nullptr;
    }
    return buffer;
}

int ReadTilePacks()
{
    FreePackBuffers();
    if (!gUseTerrainPaks)
        return 0;
    for (int level = 1; level <= kTileLevels; ++level) {
        char name[200];
        MakeTilePackName(name, sizeof name, level);
        FILE* file = HostFopen(name, "rb");
        uint8_t* buffer = file ? ReadTilePack(file, level, gTileCount) : nullptr;
        if (file)
            fclose(file);
        if (!buffer) {
            // Missing or not this map's: take the tiles from the bitmaps and write the packs anew.
            if (file)
                DebugLog("Tile pack %s does not fit the map's %d tiles\n", name, int(gTileCount));
            // Drops the levels already read as well. FillTile looks only at the first buffer, so
            // the packs must be held for all levels or for none.
            FreePackBuffers();
            gUseTerrainPaks = 0;
            gGenerateTerrainPaks = 1;
            return 0;
        }
        gTilePackBuffers[level - 1] = buffer;
    }
    return 1;
}

int FillTile(int index, const char* name)
{
    if (index < 0 || index >= gTileCount)
        return 0;
    // Testing level 0 is enough, since ReadTilePacks leaves either all the buffers set or none.
    if (gTilePackBuffers[0]) {
        for (int level = 0; level < kTileLevels; ++level) {
            int size = kTileSizes[level];
            // Tiles lie one after another: at 16 x 16, tile 3 starts at byte 768.
            gTileTables[level][index] =
                TextureRef{uint16_t(size), uint16_t(size), gTilePackBuffers[level] + size_t(index) * size * size};
        }
        return 1;
    }
    // The largest size has no level above to shrink from, so here a missing bitmap fails the tile.
    if (!LoadTileBitmap(0, name, &gTileTables[0][index])) {
        DebugLog("Tile bitmap tiles1\\%s is missing\n", name);
        return 0;
    }
    // Levels are filled from large to small, so Downsample finds its source ready, whether that
    // was loaded or shrunk itself.
    for (int level = 1; level < kTileLevels; ++level)
        if (!LoadTileBitmap(level, name, &gTileTables[level][index]) && !Downsample(level, index))
            return 0;
    return 1;
}

int WriteTilePacks()
{
    if (gTileCount < 1 || !gTileTables[0])
        return 0;
    int written = 0;
    for (int level = 1; level <= kTileLevels; ++level) {
        const TextureRef* table = gTileTables[level - 1];
        char name[200];
        MakeTilePackName(name, sizeof name, level);
        // The old pack stays in place until the new one is complete, so a failed write cannot
        // leave half a pack under the real name.
        std::string temporary = std::string(name) + ".tmp";
        FILE* file = HostFopen(temporary.c_str(), "wb");
        if (!file) {
            DebugLog("Tile pack %s cannot be written\n", name);
            continue;
        }
        // Tile 0 sets the size for the whole file; an unfilled entry or one of another size stops
        // the writing.
        const uint16_t width = table[0].width, height = table[0].height;
        const uint8_t header[4] = {uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8)};
        bool ok = fwrite(header, 1, 4, file) == 4;
        size_t bytes = size_t(width) * height;
        for (int i = 0; ok && i < gTileCount; ++i)
            ok = table[i].pixels && table[i].width == width && table[i].height == height &&
                 fwrite(table[i].pixels, 1, bytes, file) == bytes;
        // fclose stands first so that it runs even after a failed write; its own failure counts
        // too, since buffered data may not have reached the file.
        ok = fclose(file) == 0 && ok;
        if (ok && HostRenameFile(temporary.c_str(), name)) {
            ++written;
        } else {
            DebugLog("Tile pack %s cannot be written\n", name);
            HostRemoveFile(temporary.c_str());
        }
    }
    return written == kTileLevels ? 1 : 0;
}

void FreeTileTables()
{
    FreePackBuffers();
    // The shrunk tiles go before the tables, because their pointers are read from the entries, and
    // gTileCount is cleared last because it bounds this loop.
    for (int level = 1; level < kTileLevels; ++level) {
        if (gTileTables[level] && gTileMadeHere[level - 1])
            for (int i = 0; i < gTileCount; ++i)
                if (gTileMadeHere[level - 1][i] == 255 && gTileTables[level][i].pixels)
                    PoolFree(gTileTables[level][i].pixels);
    }
    for (TextureRef*& table : gTileTables)
        if (table) {
            PoolFree(table);
            table = nullptr;
        }
    for (uint8_t*& made : gTileMadeHere)
        FreeBlock(made);
    gTileCount = 0;
}
