// The terrain height field: the point queries on a grid filled in memory (cells, the seam,
// triangles, normals, tiles, light levels) and the terrain block read from the kit's writer
// (stored heights, tile words, flags, shades, the patch table, blocks that do not fit or end
// early).
#include "render/terrainfixture.h"
#include "render/terrainheight.h"

#include <cmath>

namespace {

// Corner heights that differ everywhere: h = 3 cx + 11 cz (wrapped cells).
int16_t Ramp(int cx, int cz) { return int16_t(3 * cx + 11 * cz); }
float RampF(int cx, int cz) { return float(Ramp(cx, cz)); }

class TerrainQueryTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(AllocTerrainCells(), 1); }
    void TearDown() override { FreeTerrain(); }
    static void FillRamp()
    {
        for (int z = 0; z < kTerrainSize; ++z)
            for (int x = 0; x < kTerrainSize; ++x)
                TerrainCellAt(x, z).height = Ramp(x, z);
    }
};

TEST_F(TerrainQueryTest, EveryCornerGivesItsOwnHeightAndTheDiagonalIsShared)
{
    FillRamp();
    struct Case {
        int cx, cz;
    };
    for (Case c : {Case{0, 0}, Case{5, 9}, Case{254, 3}, Case{255, 255}, Case{128, 0}})
        EXPECT_FLOAT_EQ(GetTerrainHeight(c.cx * 512.0f, c.cz * 512.0f), Ramp(c.cx, c.cz)) << c.cx << ", " << c.cz;
    // Cell (4, 6) is even: its diagonal joins (0,0) and (1,1); cell (5, 6) is odd.
    TerrainCellAt(5, 7).height = 900;
    float evenOn = GetTerrainHeight(4 * 512.0f + 200.0f, 6 * 512.0f + 200.0f);
    float evenBelow = GetTerrainHeight(4 * 512.0f + 200.0f, 6 * 512.0f + 199.99f);
    EXPECT_NEAR(evenOn, evenBelow, 0.05f);
    float oddOn = GetTerrainHeight(5 * 512.0f + 300.0f, 6 * 512.0f + 212.0f);
    float oddBelow = GetTerrainHeight(5 * 512.0f + 300.0f, 6 * 512.0f + 211.99f);
    EXPECT_NEAR(oddOn, oddBelow, 0.05f);
}

TEST_F(TerrainQueryTest, PointsLocateTheirCellAcrossTheSeam)
{
    FillRamp();
    const float z = 3 * 512.0f + 100.0f;
    // -0.25 lies in cell 255 at 511.75, so its height is nearly column 0's (wrapped).
    float corners[9];
    GetTerrainTriangle(corners, -0.25f, 3 * 512.0f);
    EXPECT_FLOAT_EQ(corners[0], 255 * 512.0f);
    EXPECT_FLOAT_EQ(GetTerrainHeight(-0.25f, 3 * 512.0f), Ramp(255, 3) + (Ramp(0, 3) - Ramp(255, 3)) * 511.75f / 512.0f);
    // 131072 is cell 0 at 0.
    EXPECT_FLOAT_EQ(GetTerrainHeight(131072.0f, z), GetTerrainHeight(0.0f, z));
    // -512 lies in cell 254 at 512, the same edge as cell 255 at 0.
    EXPECT_FLOAT_EQ(GetTerrainHeight(-512.0f, z), GetTerrainHeight(255 * 512.0f, z));
    // Far outside the world the grid still wraps.
    EXPECT_FLOAT_EQ(GetTerrainHeight(131072.0f * 3 + 5 * 512.0f, 131072.0f * -2 + 7 * 512.0f), Ramp(5, 7));
}

TEST_F(TerrainQueryTest, TrianglesInColumn255ReachColumnZeroAtCoordinateZero)
{
    FillRamp();
    struct Case {
        float x, z;
        float expected[9];
    };
    // Cell (255, 0) is odd; cell (255, 1) is even.
    const float seam = 255 * 512.0f;
    const Case cases[] = {
        {seam + 10, 10, {seam, RampF(255, 0), 0, 0, RampF(0, 0), 0, seam, RampF(255, 1), 512}},
        {seam + 500, 400, {0, RampF(0, 0), 0, seam, RampF(255, 1), 512, 0, RampF(0, 1), 512}},
        {seam + 400, 512 + 10, {seam, RampF(255, 1), 512, 0, RampF(0, 1), 512, 0, RampF(0, 2), 1024}},
        {seam + 10, 512 + 400, {seam, RampF(255, 1), 512, seam, RampF(255, 2), 1024, 0, RampF(0, 2), 1024}},
    };
    for (const Case& c : cases) {
        float corners[9];
        GetTerrainTriangle(corners, c.x, c.z);
        for (int i = 0; i < 9; ++i)
            EXPECT_FLOAT_EQ(corners[i], c.expected[i]) << "point " << c.x << ", " << c.z << " value " << i;
    }
}

TEST_F(TerrainQueryTest, NormalsPointUpAndFollowTheSlope)
{
    float n[3];
    GetTerrainNormal(n, 7000.0f, 9000.0f);
    EXPECT_FLOAT_EQ(n[0], 0.0f);
    EXPECT_FLOAT_EQ(n[1], 1.0f);
    EXPECT_FLOAT_EQ(n[2], 0.0f);
    // A plane rising 256 per cell in x and 128 in z: (-0.5, 1, -0.25) normalised, in every
    // triangle of even and odd cells.
    for (int z = 0; z < 8; ++z)
        for (int x = 0; x < 8; ++x)
            TerrainCellAt(x, z).height = int16_t(256 * x + 128 * z);
    const float length = std::sqrt(0.25f + 1.0f + 0.0625f);
    const float points[][2] = {{600, 700}, {700, 600}, {1100, 700}, {1400, 900}, {1600, 1500}, {2000, 1100}};
    for (const auto& p : points) {
        GetTerrainNormal(n, p[0], p[1]);
        EXPECT_NEAR(n[0], -0.5f / length, 1e-6f) << p[0] << ", " << p[1];
        EXPECT_NEAR(n[1], 1.0f / length, 1e-6f);
        EXPECT_NEAR(n[2], -0.25f / length, 1e-6f);
    }
    // One raised corner tilts only the triangles that hold it.
    for (int z = 0; z < 8; ++z)
        for (int x = 0; x < 8; ++x)
            TerrainCellAt(x, z).height = 0;
    TerrainCellAt(3, 3).height = 512;   // the far corner of even cell (2, 2)
    GetTerrainNormal(n, 2 * 512 + 400.0f, 2 * 512 + 100.0f);   // lower: (0,0), (1,0), (1,1)
    EXPECT_LT(n[2], 0.0f);
    EXPECT_FLOAT_EQ(n[0], 0.0f);
    GetTerrainNormal(n, 2 * 512 + 100.0f, 2 * 512 + 400.0f);   // upper: (0,0), (0,1), (1,1)
    EXPECT_LT(n[0], 0.0f);
    EXPECT_FLOAT_EQ(n[2], 0.0f);
}

TEST_F(TerrainQueryTest, LightLevelFollowsTheShadeAndFadesHighAbove)
{
    struct Case {
        uint8_t shade;
        float above;
        uint8_t level;
    };
    const Case cases[] = {
        {127, 0, 4},    {127, -50, 4},   {127, 3000, 4},  {127, 3500, 3},  {127, 3999, 0},
        {127, 4000, 0}, {127, 9000, 0},  {32, 0, 2},      {32, 3500, 1},   {47, 10, 2},
        {48, 10, 3},    {0, 0, 0},       {64, 3750, 1},
    };
    for (const Case& c : cases) {
        for (int z = 0; z < 4; ++z)
            for (int x = 0; x < 4; ++x) {
                TerrainCellAt(x, z).loadedShade = c.shade;
                TerrainCellAt(x, z).height = 100;
            }
        EXPECT_EQ(GetTerrainLightLevel(700.0f, 100.0f + c.above, 900.0f), c.level)
            << "shade " << int(c.shade) << " at " << c.above;
    }
    // Between cells the loaded shades interpolate: halfway from 0 to 64 is 32, level 2.
    TerrainCellAt(1, 1).loadedShade = 0;
    TerrainCellAt(2, 1).loadedShade = 64;
    TerrainCellAt(1, 2).loadedShade = 0;
    TerrainCellAt(2, 2).loadedShade = 64;
    EXPECT_EQ(GetTerrainLightLevel(512 + 256.0f, 100.0f, 512 + 100.0f), 2);
    EXPECT_EQ(GetTerrainLightLevel(512 + 200.0f, 100.0f, 512 + 100.0f), 1);
}

// ---- the terrain block ----

class TerrainBlockTest : public TerrainFolder {};

TEST_F(TerrainBlockTest, HeightsAreStoredTimes0512AndTheGridIsFilled)
{
    WritePlainTiles({"a.bmp", "b.bmp"});
    kit::TerrainBlock b = Block(4, 3, {"a.bmp", "b.bmp"});
    b.Height(0, 0) = -1000;
    b.Height(1, 0) = 1000;
    b.Height(2, 0) = 999;
    b.Height(3, 0) = 32767;
    b.Height(4, 0) = 30000;   // the last value of a row is read and not used
    b.Height(0, 3) = 7000;    // and so is the whole last row
    b.Tile(0, 0) = 0x8001;    // tile 1, rotated
    b.Tile(1, 0) = 0xFFFF;
    b.Tile(2, 0) = 2;         // no third tile
    b.Tile(3, 0) = 0x4000 | 5;
    b.Flags(0, 1) = 0x01;
    b.Flags(1, 1) = 0x10;
    b.Flags(2, 1) = 0x40;
    b.Flags(3, 1) = 0x0E;
    b.Shade(0, 2) = 255;
    b.Shade(1, 2) = 0;
    b.Shade(2, 2) = 100;
    ASSERT_EQ(Read(b), 1);

    EXPECT_EQ(TerrainCellAt(0, 0).height, -512);
    EXPECT_EQ(TerrainCellAt(1, 0).height, 512);
    EXPECT_EQ(TerrainCellAt(2, 0).height, 511);
    EXPECT_EQ(TerrainCellAt(3, 0).height, 16776);
    EXPECT_EQ(TerrainCellAt(4, 0).height, 0);
    EXPECT_EQ(TerrainCellAt(0, 3).height, 0);
    EXPECT_EQ(TerrainCellAt(0, 0).tile, 0x8001);
    EXPECT_EQ(TerrainCellAt(1, 0).tile, 0);
    EXPECT_EQ(TerrainCellAt(2, 0).tile, 0);
    EXPECT_EQ(TerrainCellAt(3, 0).tile, 0);
    EXPECT_EQ(TerrainCellAt(0, 1).flags, 0x21);
    EXPECT_EQ(TerrainCellAt(1, 1).flags, 0x30);
    EXPECT_EQ(TerrainCellAt(2, 1).flags, 0x60);
    EXPECT_EQ(TerrainCellAt(3, 1).flags, 0x0E);
    EXPECT_EQ(TerrainCellAt(0, 2).shade, 0);
    EXPECT_EQ(TerrainCellAt(1, 2).shade, 127);
    EXPECT_EQ(TerrainCellAt(2, 2).shade, 77);
    EXPECT_EQ(TerrainCellAt(2, 2).loadedShade, 77);
    EXPECT_EQ(TerrainCellAt(2, 2).digAllowance, 255);
    // Cells the block leaves out: tile 0, diggable, unshaded, flat.
    const TerrainCell& outside = TerrainCellAt(200, 100);
    EXPECT_EQ(outside.tile, 0);
    EXPECT_EQ(outside.digAllowance, 255);
    EXPECT_EQ(outside.loadedShade, 0);
    EXPECT_EQ(outside.height, 0);
    // The level-1 tile of a cell.
    TextureRef* tile = GetTerrainAttrib(10.0f, 10.0f);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile, &gTileTables[0][1]);
    EXPECT_EQ(tile->pixels[0], 73);
}

TEST_F(TerrainBlockTest, PatchMaxHeightsTakeTheFarCornersAndLeaveOutsidePatchesAlone)
{
    WritePlainTiles({"t0.bmp"});
    kit::TerrainBlock b = Block(12, 8);
    for (int16_t& h : b.heights)
        h = -200;   // stored -102
    b.Height(4, 2) = 1000;   // the far edge of patch (0, 0), the near edge of (1, 0)
    b.Height(9, 5) = 500;    // inside patch (2, 1)
    ASSERT_EQ(Read(b), 1);
    EXPECT_EQ(PatchMaxHeightAt(0, 0), 512);
    EXPECT_EQ(PatchMaxHeightAt(1, 0), 512);
    EXPECT_EQ(PatchMaxHeightAt(2, 1), 256);
    // Corners in column 12 and row 8 lie outside the block, at height 0.
    EXPECT_EQ(PatchMaxHeightAt(2, 0), 0);
    EXPECT_EQ(PatchMaxHeightAt(1, 1), 0);
    // Patches beyond the block's own keep -1.
    EXPECT_EQ(PatchMaxHeightAt(3, 0), -1);
    EXPECT_EQ(PatchMaxHeightAt(0, 2), -1);

    // A full-width block: the last patch's far corners wrap to column 0.
    kit::TerrainBlock wide = Block(256, 8);
    for (int16_t& h : wide.heights)
        h = -200;
    wide.Height(0, 2) = 1000;
    ASSERT_EQ(Read(wide), 1);
    EXPECT_EQ(PatchMaxHeightAt(63, 0), 512);
    EXPECT_EQ(PatchMaxHeightAt(0, 0), 512);
    EXPECT_EQ(PatchMaxHeightAt(1, 0), -102);
    EXPECT_EQ(PatchMaxHeightAt(0, 2), -1);
}

TEST_F(TerrainBlockTest, BlocksThatDoNotFitOrEndEarlyAreRefused)
{
    WritePlainTiles({"t0.bmp"});
    struct Case {
        const char* what;
        std::string text;
    };
    const Case sizes[] = {
        {"no size line", "grass\n"},          {"zero columns", "0 4 1\nt0.bmp\n"},
        {"257 columns", "257 4 1\nt0.bmp\n"}, {"300 rows", "4 300 1\nt0.bmp\n"},
        {"no tiles", "4 4 0\n"},              {"16385 tiles", "4 4 16385\nt0.bmp\n"},
        {"negative", "-4 4 1\nt0.bmp\n"},     {"empty", ""},
    };
    for (const Case& c : sizes) {
        std::vector<uint8_t> bytes(c.text.begin(), c.text.end());
        bytes.resize(bytes.size() + 200, 0);
        EXPECT_EQ(Read(bytes), 0) << c.what;
    }
    // Every cut of a whole block fails cleanly; the whole block reads.
    std::vector<uint8_t> whole = kit::BuildTerrainBlock(Block(5, 4)).Data();
    ASSERT_EQ(Read(whole), 1);
    for (size_t cut = 0; cut < whole.size(); cut += 3)
        EXPECT_EQ(Read(std::vector<uint8_t>(whole.begin(), whole.begin() + long(cut))), 0) << "cut at " << cut;
    EXPECT_EQ(Read(std::vector<uint8_t>(whole.begin(), whole.end() - 1)), 0);
}

TEST_F(TerrainBlockTest, AMissingOrMisSizedLevelOneTileFailsTheBlock)
{
    WriteTile(1, "small.bmp", TilePicture(16, [](int, int) { return 72; }));
    kit::Picture wide(64, 32, 72);
    wide.colours = kit::DemoPalette();
    WriteTile(1, "wide.bmp", wide);
    WritePlainTiles({"good.bmp"});
    EXPECT_EQ(Read(Block(4, 4, {"good.bmp", "missing.bmp"})), 0);
    EXPECT_EQ(Read(Block(4, 4, {"good.bmp", "small.bmp"})), 0);
    EXPECT_EQ(Read(Block(4, 4, {"wide.bmp"})), 0);
    EXPECT_EQ(Read(Block(4, 4, {"good.bmp"})), 1);
    // A name with a folder in it is cut to its last part.
    EXPECT_EQ(Read(Block(4, 4, {"..\\..\\good.bmp"})), 1);
}

TEST_F(TerrainBlockTest, FreeingTwiceDoesNothing)
{
    WritePlainTiles({"t0.bmp"});
    ASSERT_EQ(Read(Block(4, 4)), 1);
    FreeTerrain();
    EXPECT_EQ(gTerrainCells, nullptr);
    EXPECT_EQ(gPatchMaxHeights, nullptr);
    EXPECT_EQ(gTileTables[0], nullptr);
    EXPECT_EQ(gTileCount, 0);
    FreeTerrain();
    EXPECT_EQ(GetTerrainAttrib(0.0f, 0.0f), nullptr);
}

}  // namespace
