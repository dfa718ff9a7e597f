// The palette tables on small synthetic palettes: the darkening rows' weights and tie
// order, the ramp shifts, the haze rows, the fog table and its depth rows, the colour key
// and the owners' colour remaps.
#include "render/palette.h"

#include "palettefixture.h"
#include "platform/newnew.h"
#include "render/graphicsoptions.h"

#include <gtest/gtest.h>

namespace {

uint8_t Shade(int row, int colour) { return gShadeTable[row * 256 + colour]; }

class PaletteTest : public testing::Test {
protected:
    void TearDown() override
    {
        gPoolFailAfter = -1;
        FreeBlendTables();
        SetGraphicsOption(kGraphicsOptionHorizon, 17000);
    }
};

TEST_F(PaletteTest, DarkeningRowsWeighTheDominantChannelAndPreferLowerIndices)
{
    TestPalette pal;
    struct Case {
        int colour;
        uint8_t r, g, b;   // the colour; row 8 looks for half of it
        int first;
        uint8_t r1, g1, b1;
        int second;
        uint8_t r2, g2, b2;
        int expected;
    } cases[] = {
        // Red dominant counts double: 20 off in red loses to 18 off in blue.
        {200, 200, 100, 0, 10, 110, 50, 0, 11, 100, 50, 18, 11},
        // Red equal to green: blue is not doubled although it is the largest.
        {201, 100, 100, 200, 20, 50, 50, 108, 21, 60, 50, 100, 20},
        // Red and green differ: blue dominant counts double.
        {202, 100, 90, 200, 30, 50, 45, 108, 31, 60, 45, 100, 31},
        // Green dominant counts double.
        {203, 100, 200, 100, 40, 50, 110, 50, 41, 50, 100, 68, 41},
        // Two candidates at the same distance: the lower index.
        {204, 120, 120, 120, 50, 60, 60, 60, 51, 60, 60, 60, 50},
    };
    for (const Case& c : cases) {
        pal.Set(c.colour, c.r, c.g, c.b);
        pal.Set(c.first, c.r1, c.g1, c.b1);
        pal.Set(c.second, c.r2, c.g2, c.b2);
    }
    ShowPalette(pal.entries);
    ASSERT_EQ(BuildPaletteShadeTables(), 1);
    for (const Case& c : cases) {
        EXPECT_EQ(Shade(8, c.colour), c.expected) << c.colour;
        EXPECT_EQ(Shade(0, c.colour), c.colour) << c.colour;   // row 0 is the palette itself
    }
    EXPECT_EQ(Shade(0, 51), 50);   // a repeated colour maps to its first index
    EXPECT_EQ(Shade(64, 200), 0);  // reserved rows stay 0
}

TEST_F(PaletteTest, RampShiftRowsClampToTheRampAndKeepFixedColours)
{
    TestPalette pal;
    ShowPalette(pal.entries);
    ASSERT_EQ(BuildPaletteShadeTables(), 1);
    struct Case {
        int row, colour, expected;
    } cases[] = {
        {32, 18, 18},   {33, 20, 21},   {16, 18, 16},   {47, 18, 31},   {47, 143, 143},
        {16, 0, 0},     {20, 200, 192}, {47, 239, 239}, {40, 150, 150}, {16, 191, 191},
        {47, 245, 245}, {16, 254, 254}, {31, 97, 96},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Shade(c.row, c.colour), c.expected) << c.row << " " << c.colour;
}

TEST_F(PaletteTest, HazeRowsBlendTowardsColour240AndNeverChoose253)
{
    TestPalette pal;
    pal.Set(240, 0, 0, 0).Set(160, 160, 160, 160).Set(253, 150, 150, 150).Set(100, 152, 150, 150);
    ShowPalette(pal.entries);
    ASSERT_EQ(BuildPaletteShadeTables(), 1);
    EXPECT_EQ(Shade(48, 160), 100);   // 253 would match exactly
    EXPECT_EQ(Shade(63, 160), 240);   // all the way: colour 240 itself
}

TEST_F(PaletteTest, WithoutAPaletteTheShadeTableIsLeftAsItWas)
{
    TestPalette pal;
    ShowPalette(pal.entries);
    ASSERT_EQ(BuildPaletteShadeTables(), 1);
    uint8_t before = Shade(5, 77);
    gShadeTable[5 * 256 + 77] = uint8_t(before + 1);
    HostSetSurfacePalette(gPrimarySurface, nullptr);
    EXPECT_EQ(BuildPaletteShadeTables(), 0);
    EXPECT_EQ(BuildBlendTables(10), 0);
    EXPECT_EQ(Shade(5, 77), uint8_t(before + 1));
}

TEST_F(PaletteTest, FogTableBlendsTowardsTheFogColourOrColour10)
{
    TestPalette pal;
    pal.Set(10, 0, 200, 0).Set(20, 200, 0, 0).Set(50, 100, 100, 100);
    ShowPalette(pal.entries);
    struct Case {
        int fog, expected;
    } cases[] = {{-1, 10}, {300, 10}, {10, 10}, {20, 20}};
    for (const Case& c : cases) {
        ASSERT_EQ(BuildBlendTables(c.fog), 1) << c.fog;
        ASSERT_NE(gFogTable, nullptr);
        EXPECT_EQ(gFogTable[0 * 256 + 50], 50) << c.fog;
        EXPECT_EQ(gFogTable[7 * 256 + 50], c.expected) << c.fog;
        EXPECT_EQ(gFogTable[7 * 256 + 20], c.expected) << c.fog;
    }
}

TEST_F(PaletteTest, FogRowsFollowTheHorizonDistance)
{
    TestPalette pal;
    ShowPalette(pal.entries);
    struct Case {
        int horizon, startDepth;
        int depthRows[6][2];   // (depth >> 8, row)
    } cases[] = {
        {17000, 15104, {{0, 0}, {59, 0}, {60, 0}, {61, 1}, {67, 7}, {255, 7}}},
        {1500, -256, {{0, 0}, {1, 1}, {3, 3}, {7, 7}, {8, 7}, {255, 7}}},
        {65023, 63232, {{0, 0}, {247, 0}, {248, 0}, {249, 1}, {254, 6}, {255, 7}}},
        {1000, -256, {{0, 0}, {1, 1}, {3, 3}, {7, 7}, {8, 7}, {255, 7}}},   // kept at 1500
    };
    for (const Case& c : cases) {
        SetGraphicsOption(kGraphicsOptionHorizon, c.horizon);
        ASSERT_EQ(BuildBlendTables(10), 1);
        EXPECT_EQ(gFogStartDepth, c.startDepth) << c.horizon;
        for (const auto& dr : c.depthRows)
            EXPECT_EQ(gFogRows[dr[0]], gFogTable + dr[1] * 256) << c.horizon << " depth " << dr[0];
    }
}

TEST_F(PaletteTest, AFailedAllocationLeavesNoFogTable)
{
    TestPalette pal;
    ShowPalette(pal.entries);
    FreeBlendTables();
    EXPECT_EQ(gFogRows[100], nullptr);
    gPoolFailAfter = 0;
    EXPECT_EQ(BuildBlendTables(10), 0);
    EXPECT_EQ(gFogTable, nullptr);
    EXPECT_EQ(gFogRows[100], nullptr);
    gPoolFailAfter = -1;
    EXPECT_EQ(BuildBlendTables(10), 1);
    EXPECT_NE(gFogRows[100], nullptr);
}

TEST_F(PaletteTest, ColourKeyTableHidesOnly254)
{
    ASSERT_EQ(InitColourKeyTable(), 1);
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ(gColourKeyTable[c], c == 254 ? 0 : 0xFF) << c;
}

TEST_F(PaletteTest, ShadeRemapReplacesThenDarkensWithinRamps)
{
    uint8_t table[8 * 256];
    BuildShadeRemap(table, 0, nullptr, nullptr);
    struct Case {
        int level, colour, expected;
    } cases[] = {{0, 18, 18}, {3, 18, 16}, {3, 20, 17}, {3, 150, 150}, {3, 245, 245},
                 {7, 199, 192}, {7, 143, 136}, {1, 0, 0}, {7, 191, 191}};
    for (const Case& c : cases)
        EXPECT_EQ(table[c.level * 256 + c.colour], c.expected) << c.level << " " << c.colour;

    // Key colours replaced; a later pair wins; a fixed index keeps its row-0 colour.
    const uint8_t newColours[4] = {10, 15, 1, 2};
    const uint8_t oldColours[4] = {251, 252, 30, 30};
    BuildShadeRemap(table, 4, newColours, oldColours);
    EXPECT_EQ(table[251], 10);
    EXPECT_EQ(table[252], 15);
    EXPECT_EQ(table[30], 2);
    EXPECT_EQ(table[3 * 256 + 251], 10);
    EXPECT_EQ(table[3 * 256 + 30], 0);    // 2 - 3 falls below its ramp's base
    EXPECT_EQ(table[1 * 256 + 30], 1);
}

}  // namespace
