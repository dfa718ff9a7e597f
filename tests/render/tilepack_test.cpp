// Terrain tiles: bitmaps with their rows reversed, smaller levels downsampled after the
// reversal, the three packs written and read back, packs that do not fit the map refused,
// the switches of -generatebinary and a missing pack, and the demo's tiles equal from its
// packs and from its bitmaps at every level.
#include "render/terrainfixture.h"

#include "content/kitfile.h"
#include "host/hostfile.h"

#include <fstream>
#include <iterator>

namespace {

// Loads maps from the files a test puts into its folder and checks the texels, pack files and
// switches that result. gUseTerrainPaks chooses packs over bitmaps and gGenerateTerrainPaks asks
// for packs to be written. A read can turn both, so a test that starts from a certain setting
// makes it before reading. The texels end up in gTileTables, indexed by level from 0 and then by
// tile, while the pack names count levels from 1. Between two reads in one test, FreeTerrain and
// FreeLevelBlocks release what the first one loaded.
class TilePackTest : public TerrainFolder {
protected:
    // A file that cannot be opened gives an empty vector, so a missing pack shows up as a wrong
    // size in the caller's check.
    std::vector<uint8_t> FileBytes(const std::string& name) const
    {
        std::ifstream in(m_dir.File(name), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    bool Exists(const std::string& name) const { return access(m_dir.File(name).c_str(), F_OK) == 0; }
    // The texels of every table of every tile.
    static std::vector<std::vector<uint8_t>> Tables()
    {
        std::vector<std::vector<uint8_t>> out;
        for (int level = 0; level < kTileLevels; ++level)
            for (int i = 0; i < gTileCount; ++i) {
                const TextureRef& t = gTileTables[level][i];
                // The texels are copied, not pointed at, so the result can still be compared after
                // FreeTerrain and a second read.
                out.emplace_back(t.pixels, t.pixels + t.width * t.height);
            }
        return out;
    }
};

// The picture x + y differs along both axes, so a row read in the wrong direction or rows taken in
// the wrong order change the expected values.
TEST_F(TilePackTest, BitmapRowsAreReversedAndSmallerLevelsTakeEverySecondTexel)
{
    // Texel (x, y) of the picture, top row first, is x + y: the file's first row is the
    // picture's bottom one (y = 31).
    WriteTile(1, "ramp.bmp", TilePicture(32, [](int x, int y) { return x + y; }));
    ASSERT_EQ(Read(Block(4, 4, {"ramp.bmp"})), 1);
    const TextureRef& l1 = gTileTables[0][0];
    ASSERT_EQ(l1.width, 32);
    ASSERT_EQ(l1.height, 32);
    for (int c = 0; c < 32; ++c)
        EXPECT_EQ(l1.pixels[c], 31 + (31 - c)) << c;   // bottom row, reversed
    // Row 31 of the table is the picture's top row, y = 0. Its first texel after the reversal is x
    // = 31, which gives 31 + 0 = 31.
    EXPECT_EQ(l1.pixels[31 * 32 + 0], 31);             // the top row's last texel first
    // No bitmaps exist for levels 2 and 3, so both are made from the level above by taking texel
    // (2r, 2c). The reversal has already happened there: l2.pixels[1] is l1.pixels[2], 31 + 29 =
    // 60.
    const TextureRef& l2 = gTileTables[1][0];
    const TextureRef& l3 = gTileTables[2][0];
    ASSERT_EQ(l2.width, 16);
    ASSERT_EQ(l3.width, 8);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            EXPECT_EQ(l2.pixels[r * 16 + c], l1.pixels[2 * r * 32 + 2 * c]) << r << ", " << c;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(l3.pixels[r * 8 + c], l2.pixels[2 * r * 16 + 2 * c]) << r << ", " << c;
    // gTileMadeHere has entries for the smaller levels only: index 0 is level 2 and index 1 is
    // level 3. A value of 255 marks a tile that was downsampled, 0 one that came from its own
    // bitmap.
    EXPECT_EQ(gTileMadeHere[0][0], 255);
    EXPECT_EQ(gTileMadeHere[1][0], 255);
}

TEST_F(TilePackTest, SmallerBitmapsAreUsedWhenTheyHaveTheirLevelsSize)
{
    WriteTile(1, "a.bmp", TilePicture(32, [](int, int) { return 10; }));
    WriteTile(2, "a.bmp", TilePicture(16, [](int x, int) { return 100 + x; }));
    WriteTile(3, "a.bmp", TilePicture(16, [](int, int) { return 50; }));   // not 8 x 8: made from level 2
    ASSERT_EQ(Read(Block(4, 4, {"a.bmp"})), 1);
    const TextureRef& l2 = gTileTables[1][0];
    EXPECT_EQ(l2.pixels[0], 115);   // its row reversed
    EXPECT_EQ(l2.pixels[15], 100);
    EXPECT_EQ(gTileMadeHere[0][0], 0);
    EXPECT_EQ(gTileMadeHere[1][0], 255);
    // Level 3 takes every second texel of the level 2 bitmap, not of level 1: l2.pixels[0] = 115
    // and l2.pixels[2] = 113. Had the 16 x 16 bitmap been accepted here, the texels would be 50;
    // made from level 1 they would be 10.
    EXPECT_EQ(gTileTables[2][0].pixels[0], 115);
    EXPECT_EQ(gTileTables[2][0].pixels[1], 113);
}

TEST_F(TilePackTest, GenerateBinaryWritesThePacksAndTheyReadBackTheSame)
{
    WriteTile(1, "a.bmp", TilePicture(32, [](int x, int y) { return (x * 7 + y) & 0xFF; }));
    WriteTile(1, "b.bmp", TilePicture(32, [](int x, int y) { return (x + y * 5) & 0xFF; }));
    WriteTile(2, "b.bmp", TilePicture(16, [](int x, int y) { return 200 + (x ^ y); }));
    // "-generatebinary": bitmaps read, packs written even over packs that exist.
    ASSERT_TRUE(kit::WriteFile(m_dir.File("grids/packs/test_01.pak"), std::vector<uint8_t>(9, 1)));
    char program[] = "tessarok2", generate[] = "-generatebinary";
    char* args[] = {program, generate};
    ParseCommandLine(2, args);
    ASSERT_EQ(gUseTerrainPaks, 0);
    ASSERT_EQ(gGenerateTerrainPaks, 1);
    ASSERT_EQ(Read(Block(4, 4, {"a.bmp", "b.bmp"})), 1);
    // Taken before the terrain is freed, as the reference for the read from packs below.
    std::vector<std::vector<uint8_t>> fromBitmaps = Tables();
    // Each pack is a 4-byte header followed by the texels of the two tiles: 2052, 516 and 132
    // bytes. The first size also proves that the 9-byte pack written above was replaced.
    const size_t expected[3] = {4 + 1024 * 2, 4 + 256 * 2, 4 + 64 * 2};
    for (int level = 1; level <= 3; ++level) {
        std::vector<uint8_t> pack = FileBytes("grids/packs/test_0" + std::to_string(level) + ".pak");
        ASSERT_EQ(pack.size(), expected[level - 1]) << "level " << level;
        int size = kTileSizes[level - 1];
        // The header is two 16-bit numbers, low byte first, and both hold the tile's side: 32, 16
        // or 8.
        EXPECT_EQ(pack[0] | pack[1] << 8, size);
        EXPECT_EQ(pack[2] | pack[3] << 8, size);
        EXPECT_FALSE(Exists("grids/packs/test_0" + std::to_string(level) + ".pak.tmp"));
    }
    FreeTerrain();
    FreeLevelBlocks();

    gUseTerrainPaks = 1;
    gGenerateTerrainPaks = 0;
    ASSERT_EQ(Read(Block(4, 4, {"a.bmp", "b.bmp"})), 1);
    // The bitmaps are still in the folder and would give the same texels, so the buffer is what
    // shows that the packs were read.
    ASSERT_NE(gTilePackBuffers[0], nullptr);
    EXPECT_EQ(Tables(), fromBitmaps);
    EXPECT_EQ(gUseTerrainPaks, 1);
}

TEST_F(TilePackTest, PacksThatDoNotFitTheMapAreNotUsed)
{
    WriteTile(1, "a.bmp", TilePicture(32, [](int x, int) { return x; }));
    // Builds a pack of the given number of square tiles, all of one texel value. The extra count
    // lengthens or shortens the texels without touching the header, so -1 gives a pack one byte
    // short.
    auto pack = [](int size, int tiles, uint8_t texel, int extra = 0) {
        kit::Bytes b;
        b.U16(uint16_t(size));
        b.U16(uint16_t(size));
        b.Raw(std::vector<uint8_t>(size_t(size * size * tiles + extra), texel).data(), size_t(size * size * tiles + extra));
        return b.Data();
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> first, second, third;
        bool used;
    };
    // Four 16 x 16 tiles take 1024 bytes, as one 32 x 32 tile does, so in the second case the
    // length is right and only the header gives the pack away. An empty vector stands for a pack
    // that is not written at all. One unfit level is enough to refuse all three packs.
    const Case cases[] = {
        {"fitting", pack(32, 1, 9), pack(16, 1, 9), pack(8, 1, 9), true},
        {"16 texels at level 1", pack(16, 4, 9), pack(16, 1, 9), pack(8, 1, 9), false},
        {"a byte short", pack(32, 1, 9, -1), pack(16, 1, 9), pack(8, 1, 9), false},
        {"a byte long", pack(32, 1, 9, 1), pack(16, 1, 9), pack(8, 1, 9), false},
        {"two tiles for one", pack(32, 2, 9), pack(16, 2, 9), pack(8, 2, 9), false},
        {"level 3 of level 2's size", pack(32, 1, 9), pack(16, 1, 9), pack(16, 1, 9), false},
        {"no header", {1, 0}, pack(16, 1, 9), pack(8, 1, 9), false},
        {"no level 2", pack(32, 1, 9), {}, pack(8, 1, 9), false},
    };
    for (const Case& c : cases) {
        // A refused case leaves freshly written packs behind. Without this removal the case with
        // no level 2 would find the pack that the case before it produced.
        HostRemoveFile("grids\\packs\\test_02.pak");
        ASSERT_TRUE(kit::WriteFile(m_dir.File("grids/packs/test_01.pak"), c.first));
        if (!c.second.empty()) {
            ASSERT_TRUE(kit::WriteFile(m_dir.File("grids/packs/test_02.pak"), c.second));
        }
        ASSERT_TRUE(kit::WriteFile(m_dir.File("grids/packs/test_03.pak"), c.third));
        // Set again for each case, because a refused pack has turned both switches the other way.
        gUseTerrainPaks = 1;
        gGenerateTerrainPaks = 0;
        ASSERT_EQ(Read(Block(4, 4, {"a.bmp"})), 1) << c.what;
        // The packs hold 9 everywhere, while the bitmap's first texel is 31 after its row is
        // reversed, so one texel tells which source was used.
        EXPECT_EQ(gTileTables[0][0].pixels[0], c.used ? 9 : 31) << c.what;
        // A pack that is not used turns the switches: bitmaps now, packs written anew.
        EXPECT_EQ(gUseTerrainPaks, c.used ? 1 : 0) << c.what;
        EXPECT_EQ(gGenerateTerrainPaks, c.used ? 0 : 1) << c.what;
        if (!c.used) {
            // The new first pack holds one 32 x 32 tile, 1028 bytes, even where the refused one
            // was shorter or longer.
            EXPECT_EQ(FileBytes("grids/packs/test_01.pak").size(), 4u + 1024u) << c.what;
        }
        FreeTerrain();
        FreeLevelBlocks();
    }
}

TEST_F(TilePackTest, AMissingFirstPackTurnsTheSwitchesAndAFailedWriteIsHarmless)
{
    WriteTile(1, "a.bmp", TilePicture(32, [](int, int) { return 5; }));
    // rmdir only removes an empty folder, so this also asserts that no pack was there before the
    // read.
    ASSERT_EQ(rmdir(m_dir.File("grids/packs").c_str()), 0);   // nowhere to write them
    gUseTerrainPaks = 1;
    // The read succeeds from the bitmap although the packs it then wants to write have no folder
    // to go to.
    ASSERT_EQ(Read(Block(4, 4, {"a.bmp"})), 1);
    EXPECT_EQ(gUseTerrainPaks, 0);
    EXPECT_EQ(gGenerateTerrainPaks, 1);
    EXPECT_EQ(gTileTables[0][0].pixels[0], 5);
    // Called directly, the writer reports the failure by returning 0, and the check after it shows
    // that it does not create the folder.
    EXPECT_EQ(WriteTilePacks(), 0);
    EXPECT_FALSE(Exists("grids/packs"));
}

TEST_F(TilePackTest, PackAndDepthNamesComeFromTheMapName)
{
    struct Case {
        const char* map;
        const char* pack;
        const char* depth;
    };
    // The pack name ends at the first dot and the depth name at the last, so a.b.c gives a_02 but
    // a.b.dph. Folders are dropped at either kind of slash, and the space and the dollar sign are
    // left out.
    const Case cases[] = {
        {"demo.slk", "grids\\packs\\demo_02.pak", "grids\\depths\\demo.dph"},
        {"demo", "grids\\packs\\demo_02.pak", "grids\\depths\\demo.dph"},
        {"a.b.c", "grids\\packs\\a_02.pak", "grids\\depths\\a.b.dph"},
        {"..\\maps/../x.slk", "grids\\packs\\x_02.pak", "grids\\depths\\x.dph"},
        {"we ird$.slk", "grids\\packs\\weird_02.pak", "grids\\depths\\weird.dph"},
    };
    for (const Case& c : cases) {
        CopyString(gSlkFileName, c.map, sizeof gSlkFileName);
        char name[200];
        MakeTilePackName(name, sizeof name, 2);
        EXPECT_STREQ(name, c.pack) << c.map;
        MakeDepthFileName(name, sizeof name);
        EXPECT_STREQ(name, c.depth) << c.map;
    }
}

// The demo's map names its tiles; read from the packs and from the bitmaps they agree.
TEST_F(DemoFolderTest, ThePacksHoldTheTilesTheBitmapsMake)
{
    // Index 0 holds the texels made from the bitmaps and index 1 those from the packs, each copied
    // before its terrain is freed.
    std::vector<std::vector<uint8_t>> tables[2];
    for (int fromPacks = 0; fromPacks < 2; ++fromPacks) {
        gUseTerrainPaks = fromPacks;
        ASSERT_EQ(ReadMapTerrain("grids/demo.slk"), 1);
        // Guards the comparison at the end: if both passes read the same source, the tables would
        // agree without proving anything.
        EXPECT_EQ(gTilePackBuffers[0] != nullptr, fromPacks == 1);
        EXPECT_GE(gTileCount, 10);
        for (int level = 0; level < kTileLevels; ++level)
            for (int i = 0; i < gTileCount; ++i) {
                const TextureRef& t = gTileTables[level][i];
                ASSERT_EQ(t.width, kTileSizes[level]);
                tables[fromPacks].emplace_back(t.pixels, t.pixels + t.width * t.height);
                // The bright half of a ramp, never the fixed colours.
                for (int k = 0; k < t.width * t.height; ++k)
                    ASSERT_TRUE((t.pixels[k] & 15) >= 8 && (t.pixels[k] < 144 || t.pixels[k] > 191))
                        << "tile " << i << " level " << level << " texel " << int(t.pixels[k]);
            }
        FreeTerrain();
        FreeLevelBlocks();
    }
    EXPECT_EQ(tables[0], tables[1]);
    EXPECT_EQ(gUseTerrainPaks, 1);   // the packs fit
}

}  // namespace
