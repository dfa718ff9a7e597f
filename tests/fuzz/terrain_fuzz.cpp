// Fuzz target: the map file's terrain block read by ReadTerrainBlock, with the tile packs off
// and the tile bitmaps the seeds name in the scratch folder (one of them also at the second
// level, one of the wrong size). A block it takes gives every cell a tile the tables hold,
// every tile the texels of its three levels, and every patch of the block its highest
// corner; everything is freed again with the level's blocks.
#include "fuzz/fuzz.h"

#include "content/bmpwriter.h"
#include "content/palette.h"
#include "content/terrainwriter.h"
#include "platform/startup.h"
#include "render/terrain.h"
#include "render/tilepack.h"
#include "world/objects/levelblocks.h"

#include <string>

namespace {

kit::Picture Tile(int size, uint8_t colour)
{
    kit::Picture p(size, size, colour);
    p.colours = kit::DemoPalette();
    p.At(0, 0) = uint8_t(colour + 1);
    return p;
}

bool WriteTiles()
{
    EnterFuzzFolder();
    return kit::WriteBmp("tiles1/t0.bmp", Tile(32, 72)) && kit::WriteBmp("tiles1/t1.bmp", Tile(32, 90)) &&
           kit::WriteBmp("tiles2/t1.bmp", Tile(16, 91)) && kit::WriteBmp("tiles1/small.bmp", Tile(16, 40));
}

void CheckTables()
{
    FuzzCheck(gTileCount >= 1);
    uint32_t sum = 0;
    for (int level = 0; level < kTileLevels; ++level)
        for (int i = 0; i < gTileCount; ++i) {
            const TextureRef& t = gTileTables[level][i];
            FuzzCheck(t.pixels != nullptr && t.width == kTileSizes[level] && t.height == kTileSizes[level]);
            for (int k = 0; k < t.width * t.height; ++k)
                sum += t.pixels[k];
        }
    FuzzCheck(sum < 0xFFFFFFFFu);
    for (int i = 0; i < kTerrainCellCount; ++i)
        FuzzCheck((gTerrainCells[i].tile & kTileIndexMask) < gTileCount);
}

kit::TerrainBlock Block(int cols, int rows, std::vector<std::string> names)
{
    kit::TerrainBlock b;
    b.Resize(cols, rows);
    b.tileNames = std::move(names);
    return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool tilesReady = WriteTiles();
    FuzzCheck(tilesReady);
    gUseTerrainPaks = 0;
    gGenerateTerrainPaks = 0;
    BeginLevelBlocks();
    FuzzFile file(data, size);
    if (ReadTerrainBlock(file)) {
        CheckTables();
        for (int pz = 0; pz < kPatchGrid; ++pz)
            for (int px = 0; px < kPatchGrid; ++px) {
                int16_t highest = PatchMaxHeightAt(px, pz);
                if (highest == -1)
                    continue;
                for (int cz = 4 * pz; cz <= 4 * pz + 4; ++cz)
                    for (int cx = 4 * px; cx <= 4 * px + 4; ++cx)
                        FuzzCheck(TerrainCellAt(cx, cz).height <= highest);
            }
    } else {
        FuzzCheck(TerrainFailure()[0] != '\0');
    }
    FreeTerrain();
    FuzzCheck(gTerrainCells == nullptr && gTileCount == 0);
    FreeLevelBlocks();
    return 0;
}

void WriteFuzzSeeds(FuzzSeeds& seeds)
{
    // A whole small block: rising heights, flags, rotated tiles, shades.
    kit::TerrainBlock hill = Block(8, 8, {"t0.bmp", "t1.bmp"});
    for (int z = 0; z <= 8; ++z)
        for (int x = 0; x <= 8; ++x)
            hill.Height(x, z) = int16_t(300 * x - 200 * z);
    for (int z = 0; z < 8; ++z)
        for (int x = 0; x < 8; ++x) {
            hill.Tile(x, z) = uint16_t(((x + z) & 1) | ((x & 3) << 14));
            hill.Flags(x, z) = uint8_t((x * 7 + z) & 0x7F);
            hill.Shade(x, z) = uint8_t(x * 30 + z);
        }
    seeds.Add("hill_8_by_8.blk", kit::BuildTerrainBlock(hill).Data());
    // The widest rows in one line of cells, and a tile word the tables do not hold.
    kit::TerrainBlock strip = Block(256, 1, {"t1.bmp"});
    strip.Tile(255, 0) = 0x3FFF;
    strip.Tile(0, 0) = 0xFFFF;
    seeds.Add("strip_256_by_1.blk", kit::BuildTerrainBlock(strip).Data());
    // A level-1 tile of the wrong size.
    seeds.Add("small_tile.blk", kit::BuildTerrainBlock(Block(4, 4, {"small.bmp"})).Data());
}
