// The terrain shade tables and the shade-row rule: darkening within a ramp under both
// clamps, the fixed colours, the identity and spare rows, and the dithered row.
#include "host/hostsys.h"
#include "render/terrainshade.h"

#include <gtest/gtest.h>

namespace {

class TerrainShadeTables : public testing::Test {
protected:
    void SetUp() override
    {
        HostSrand(3);
        ASSERT_EQ(BuildTerrainShadeTables(), 1);
    }
    void TearDown() override { FreeTerrainShadeTables(); }
    static uint8_t At(const uint8_t* table, int row, int colour) { return table[row * 256 + colour]; }
};

TEST_F(TerrainShadeTables, ColoursDarkenWithinTheirRampAndRunOffItByTheirClamp)
{
    struct Case {
        int colour, level;
        uint8_t clamped, alternating;
    };
    const Case cases[] = {
        {0x25, 3, 0x22, 0x22}, {0x25, 7, 0x20, 0x20}, {0x26, 7, 0x20, 0x21}, {0x26, 15, 0x20, 0x21},
        {0x27, 15, 0x20, 0x20}, {0x2F, 15, 0x20, 0x20}, {0x05, 9, 0x00, 0x00}, {0x06, 9, 0x00, 0x01},
        {0xC8, 0, 0xC8, 0xC8}, {0xB4, 2, 0xB2, 0xB2}, {0xEF, 5, 0xEA, 0xEA},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(At(gTerrainShadeClamped, 1 + c.level, c.colour), c.clamped) << c.colour << " level " << c.level;
        EXPECT_EQ(At(gTerrainShadeAlternating, 1 + c.level, c.colour), c.alternating)
            << c.colour << " level " << c.level;
    }
}

TEST_F(TerrainShadeTables, FixedColoursStayAndTheEdgeRowsAreCopies)
{
    for (const uint8_t* table : {gTerrainShadeClamped, gTerrainShadeAlternating}) {
        for (int row = 0; row < kTerrainShadeRows; ++row)
            for (int colour : {144, 160, 175, 240, 254, 255})
                EXPECT_EQ(At(table, row, colour), colour) << "row " << row;
        for (int colour = 0; colour < 256; ++colour) {
            EXPECT_EQ(At(table, 0, colour), colour);
            EXPECT_EQ(At(table, 1, colour), colour);
            EXPECT_EQ(At(table, 17, colour), At(table, 16, colour));
        }
    }
}

TEST_F(TerrainShadeTables, NoiseIsTheGeneratorsHighNibbleInOrder)
{
    HostSrand(3);
    for (int i = 0; i < kShadeNoiseSize; ++i)
        ASSERT_EQ(gShadeNoise[i], HostRand() & 0xF0) << i;
    EXPECT_EQ(gShadeNoiseIndex, 0);
}

TEST(TerrainShadeRow, ShadeBytesPickTheirRowAndDitherRoundsUpBelowTheFraction)
{
    // Shade 0 is row 1 with no fraction: no noise byte rounds it up.
    for (int noise = 0; noise < 256; noise += 16)
        EXPECT_EQ(DitheredTerrainShadeRow(TerrainShadeValue(0), uint8_t(noise)), 1);
    // Shade 255 is row 16 with fraction 240: noise below 240 rounds to the spare row 17.
    EXPECT_EQ(TerrainShadeRow(TerrainShadeValue(255)), 16);
    EXPECT_EQ(DitheredTerrainShadeRow(TerrainShadeValue(255), 224), 17);
    EXPECT_EQ(DitheredTerrainShadeRow(TerrainShadeValue(255), 240), 16);
    // Sixteen shade units make a row.
    EXPECT_EQ(TerrainShadeRow(TerrainShadeValue(16)), 2);
    EXPECT_EQ(TerrainShadeRow(TerrainShadeValue(127)), 8);
}

}  // namespace
