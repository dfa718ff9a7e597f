// The patch texture builders: what is built and what is left, the corner grid across the
// map's edge, the shade steps along and across a cell, dithering against the noise in
// sequence, the four rotations and the magnified tiles, and the border copies onto stale
// neighbours.
#include "patchfixture.h"

namespace {

// Compares cell k of the entry (T texels a side) with expected(y, x), y and x within the
// cell; reports the first mismatches.
void ExpectCell(PatchCacheEntry* e, int k, int T, const std::function<uint8_t(int, int)>& expected, const char* what)
{
    const int r = k >> 2, c = k & 3;
    int wrong = 0;
    for (int y = 0; y < T; ++y)
        for (int x = 0; x < T; ++x) {
            uint8_t got = e->texture.pixels[size_t(r * T + y) * e->texture.width + size_t(c * T + x)];
            uint8_t want = expected(y, x);
            if (got != want && wrong++ < 6)
                ADD_FAILURE() << what << ": cell " << k << " texel (" << y << ", " << x << ") is " << int(got)
                              << ", not " << int(want);
        }
    EXPECT_EQ(wrong, 0) << what;
}

const PatchTextureBuilder kBuilders[] = {BuildPatchTextureHiDither, BuildPatchTextureHi, BuildPatchTextureLoDither,
                                         BuildPatchTextureLo};

TEST_F(PatchWorld, NothingIsBuiltWithoutAWantedStaleCell)
{
    Init(false);
    PatchCacheEntry* e = Take(5, 5, 3);
    ASSERT_NE(e, nullptr);
    memset(e->texture.pixels, 0x77, 32 * 32);
    const std::vector<uint8_t> before = Texture(e);
    for (PatchTextureBuilder build : kBuilders) {
        EXPECT_EQ(build(e, 0), 0u);
        EXPECT_EQ(e->dirty, kPatchAllDirty);
    }
    e->dirty = ~0x00F0u;   // cells 4-7 clean
    const int32_t noise = gShadeNoiseIndex;
    for (PatchTextureBuilder build : kBuilders) {
        EXPECT_EQ(build(e, 0x00F0), 0u);
        EXPECT_EQ(e->dirty, ~0x00F0u);
    }
    EXPECT_EQ(Texture(e), before);
    EXPECT_EQ(gShadeNoiseIndex, noise);
}

TEST_F(PatchWorld, TheBuilderFollowsTheTextureOptionAndDithering)
{
    struct Case {
        int hiRes, dither;
        PatchTextureBuilder builder;
    };
    for (Case c : {Case{1, 1, BuildPatchTextureHiDither}, Case{1, 0, BuildPatchTextureHi},
                   Case{0, 1, BuildPatchTextureLoDither}, Case{0, 0, BuildPatchTextureLo}}) {
        gHiResTextures = c.hiRes;
        gDitherOn = c.dither;
        EXPECT_EQ(SelectedPatchBuilder(), c.builder) << c.hiRes << c.dither;
    }
}

// Shades from 0 to 255 across a cell at T = 8 step by (255 x 16) >> 3 = 510 per texel; the
// dark corners lie in the next patch's first cells, across the map's edge.
TEST_F(PatchWorld, ShadesStepBy510AcrossACellAndTheCornersWrapAtTheEdge)
{
    Init(false);
    // Colour 0x2F through row (256 + 510 j) >> 8: one step down per row past the first.
    auto shaded = [](int j) { return uint8_t(0x2F - (((256 + 510 * j) >> 8) - 1)); };
    struct Case {
        int px, pz, cell;
        bool alongX;
    };
    for (Case c : {Case{63, 10, 3, true}, Case{10, 63, 12, false}}) {
        for (int i = 0; i < kTerrainSize; ++i)
            for (int j = 0; j < kTerrainSize; ++j)
                TerrainCellAt(i, j).shade = 0;
        for (int i = 0; i < kTerrainSize; ++i)
            (c.alongX ? TerrainCellAt(0, i) : TerrainCellAt(i, 0)).shade = 255;
        SetTile(0, [](int, int) { return uint8_t(0x2F); });
        PatchCacheEntry* e = Take(c.px, c.pz, 3);
        ASSERT_EQ(BuildPatchTextureLo(e, kPatchAllCells), kPatchAllCells);
        ExpectCell(e, c.cell, 8, [&](int y, int x) { return shaded(c.alongX ? x : y); }, "the far cell");
        ExpectCell(e, 5, 8, [](int, int) { return uint8_t(0x2F); }, "an inner cell");
    }
}

TEST_F(PatchWorld, EqualCornersGiveOneRowOrTheNextOneByTheNoise)
{
    Init(false);
    SetTile(0, [](int, int) { return uint8_t(0x2C); });
    ShadePatch(8, 8, 8);   // 384: row 1, fraction 128
    PatchCacheEntry* e = Take(8, 8, 3);
    ASSERT_EQ(BuildPatchTextureLo(e, kPatchAllCells), kPatchAllCells);
    for (int k = 0; k < 16; ++k)
        ExpectCell(e, k, 8, [](int, int) { return uint8_t(0x2C); }, "undithered");

    // Dithered: texel x of row y of cell k reads noise entry start + (8 k + y) x 8 + x, in
    // sequence across the rows, the cells and the next call.
    gDitherOn = 1;
    const int32_t start = gShadeNoiseIndex;
    e->dirty = kPatchAllDirty;
    ASSERT_EQ(BuildPatchTextureLoDither(e, 0x0021), 0x0021u);   // cells 0 and 5
    auto dithered = [&](int at) {
        return [at](int y, int x) {
            int rounds = gShadeNoise[(at + y * 8 + x) & (kShadeNoiseSize - 1)] < 128 ? 1 : 0;
            return uint8_t(0x2C - rounds);
        };
    };
    ExpectCell(e, 0, 8, dithered(start), "cell 0");
    ExpectCell(e, 5, 8, dithered(start + 64), "cell 5");
    EXPECT_EQ(gShadeNoiseIndex, start + 128);
    PatchCacheEntry* next = Take(9, 8, 3);
    ShadePatch(9, 8, 8);
    ASSERT_EQ(BuildPatchTextureLoDither(next, 0x0001), 0x0001u);
    ExpectCell(next, 0, 8, dithered(start + 128), "the next call");
}

TEST_F(PatchWorld, EachRotationTurnsItsTileAndMagnifiedTilesFillTwoByTwo)
{
    auto tileTexel = [](int ty, int tx) { return uint8_t((ty * 8 + tx * 3) & 0x7F); };
    struct Rotation {
        int o;
        std::function<int(int n, int y, int x)> ty, tx;
    };
    const Rotation rotations[] = {
        {0, [](int, int y, int) { return y; }, [](int, int, int x) { return x; }},
        {1, [](int, int, int x) { return x; }, [](int n, int y, int) { return n - 1 - y; }},
        {2, [](int n, int y, int) { return n - 1 - y; }, [](int n, int, int x) { return n - 1 - x; }},
        {3, [](int n, int, int x) { return n - 1 - x; }, [](int, int y, int) { return y; }},
    };
    struct Size {
        bool hiRes;
        int level, T, n;
        bool magnified;
    };
    for (Size size : {Size{false, 3, 8, 8, false}, Size{true, 2, 16, 16, false}, Size{true, 0, 64, 32, true}}) {
        Init(size.hiRes);
        SetTile(1, tileTexel);
        for (const Rotation& rot : rotations) {
            for (int z = 0; z < 5; ++z)
                for (int x = 0; x < 5; ++x)
                    TerrainCellAt(12 + x, 20 + z).tile = uint16_t(1 | (rot.o << 14));
            PatchCacheEntry* e = Take(3, 5, size.level);
            ASSERT_EQ(e->texture.width, 4 * size.T);
            e->dirty = kPatchAllDirty;
            ASSERT_EQ((size.hiRes ? BuildPatchTextureHi : BuildPatchTextureLo)(e, 0x0400), 0x0400u);
            ExpectCell(
                e, 10, size.T,
                [&](int y, int x) {
                    int ty = size.magnified ? y >> 1 : y, tx = size.magnified ? x >> 1 : x;
                    return tileTexel(rot.ty(size.n, ty, tx), rot.tx(size.n, ty, tx));
                },
                size.magnified ? "magnified" : "plain");
        }
        FreeTerrainTables();
    }
}

TEST_F(PatchWorld, LowResolutionLevelsTwoAndThreeBuildTheSameTexture)
{
    Init(false);
    SetTile(2, [](int ty, int tx) { return uint8_t(0x40 + ((ty * 3 + tx) & 15)); });
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) {
            TerrainCell& cell = TerrainCellAt(40 + c, 60 + r);
            cell.shade = uint8_t(37 * r + 19 * c);
            cell.tile = uint16_t(2 | (((r + c) & 3) << 14));
        }
    PatchCacheEntry* two = Take(10, 15, 2);
    PatchCacheEntry* three = Take(10, 15, 3);
    ASSERT_NE(two, three);
    ASSERT_EQ(BuildPatchTextureLo(two, kPatchAllCells), kPatchAllCells);
    ASSERT_EQ(BuildPatchTextureLo(three, kPatchAllCells), kPatchAllCells);
    EXPECT_EQ(Texture(two), Texture(three));
}

TEST_F(PatchWorld, ABuiltCellCopiesItsBordersOntoStaleNeighbours)
{
    Init(false);
    SetTile(0, [](int ty, int tx) { return uint8_t(0x20 + ((ty * 5 + tx * 3) & 15)); });
    PatchCacheEntry* e = Take(2, 2, 3);
    memset(e->texture.pixels, 0x11, 32 * 32);
    ASSERT_EQ(BuildPatchTextureLo(e, 1u << 5), 1u << 5);
    EXPECT_EQ(e->dirty, kPatchAllDirty & ~(1u << 5));
    // Cell 5 covers rows and columns 8..15; its borders lie on cells 1, 4, 6 and 9.
    auto at = [&](int y, int x) { return Texel(e, y, x); };
    for (int i = 8; i < 16; ++i) {
        EXPECT_EQ(at(i, 7), at(i, 8)) << "cell 4's last column, row " << i;
        EXPECT_EQ(at(i, 16), at(i, 15)) << "cell 6's first column, row " << i;
        EXPECT_EQ(at(7, i), at(8, i)) << "cell 1's last row, column " << i;
        EXPECT_EQ(at(16, i), at(15, i)) << "cell 9's first row, column " << i;
    }
    // Nothing else of the neighbours, nor the diagonal ones, changed.
    int changed = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            bool inCell5 = y >= 8 && y < 16 && x >= 8 && x < 16;
            bool border = ((x == 7 || x == 16) && y >= 8 && y < 16) || ((y == 7 || y == 16) && x >= 8 && x < 16);
            if (!inCell5 && !border && at(y, x) != 0x11)
                ++changed;
        }
    EXPECT_EQ(changed, 0);

    // Two neighbours built together: the later one's border lies on both sides of the seam.
    memset(e->texture.pixels, 0x11, 32 * 32);
    e->dirty = kPatchAllDirty;
    SetTile(1, [](int ty, int tx) { return uint8_t(0x30 + ((ty + tx * 7) & 15)); });
    TerrainCellAt(10, 9).tile = 1;   // cell 6 of patch (2, 2)
    ASSERT_EQ(BuildPatchTextureLo(e, 0x0060), 0x0060u);
    for (int y = 8; y < 16; ++y) {
        EXPECT_EQ(at(y, 15), at(y, 16)) << y;
        EXPECT_EQ(at(y, 16), uint8_t(0x30 + ((y - 8) & 15))) << "cell 6's own first column, row " << y;
    }
}

}  // namespace
