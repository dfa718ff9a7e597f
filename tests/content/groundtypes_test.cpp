// The content kit's choice of ground over a small height field: water where the field is
// wet, sand along it, grass on the level, earth on the middle slopes, rock on steep ground
// and on the tops; and the light that makes a slope turned to the sun brighter than the
// level and one turned away darker.
#include "content/groundtypes.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using kit::Ground;

// A 16 x 8 field: a river in column 1; level meadow in columns 2-7; a ramp up from column 8
// whose rise grows a cell at a time (100, 300, 500, then 700 per cell); a plateau on top of
// it, 3000 high.
kit::HeightField RampField(std::vector<uint8_t>* wet)
{
    kit::HeightField f(16, 8);
    wet->assign(16 * 8, 0);
    const float rises[16] = {0, 0, 0, 0, 0, 0, 0, 0, 100, 300, 500, 700, 700, 700, 0, 0};
    for (int z = 0; z < 8; ++z) {
        float h = 0.0f;
        for (int x = 0; x < 16; ++x) {
            f.Corner(x, z) = h;
            h += rises[x];
        }
        (*wet)[size_t(z) * 16 + 1] = 1;
    }
    return f;
}

TEST(GroundTypesTest, TheGroundFollowsHeightSlopeAndWater)
{
    std::vector<uint8_t> wet;
    const kit::HeightField f = RampField(&wet);
    const std::vector<Ground> g = kit::ChooseGrounds(f, wet);
    ASSERT_EQ(g.size(), 16u * 8u);
    const struct {
        int x;
        Ground ground;
        const char* why;
    } cases[] = {
        {1, Ground::Water, "the river"},
        {2, Ground::Sand, "beside the river"},
        {4, Ground::Sand, "three cells from it"},
        {6, Ground::Grass, "the level meadow"},
        {8, Ground::Grass, "a gentle rise"},
        {9, Ground::Earth, "a middle slope"},
        {10, Ground::Rock, "a steep slope"},
        {14, Ground::Rock, "the plateau, above the tops' height"},
    };
    for (const auto& c : cases)
        for (int z : {0, 4, 7})
            EXPECT_EQ(g[size_t(z) * 16 + size_t(c.x)], c.ground) << c.why << " at " << c.x << "," << z;
}

TEST(GroundTypesTest, TheRulesThresholdsAndTheirOrder)
{
    const kit::GroundRules rules;
    auto cell = [](float height, float slope, float water, bool wet) {
        kit::GroundCell c;
        c.height = height, c.slope = slope, c.waterDistance = water, c.wet = wet;
        return c;
    };
    EXPECT_EQ(kit::ChooseGround(cell(0, 0, 1e9f, false)), Ground::Grass);
    EXPECT_EQ(kit::ChooseGround(cell(0, rules.earthSlope, 1e9f, false)), Ground::Earth);
    EXPECT_EQ(kit::ChooseGround(cell(0, rules.rockSlope, 1e9f, false)), Ground::Rock);
    EXPECT_EQ(kit::ChooseGround(cell(rules.topHeight, 0, 1e9f, false)), Ground::Rock);
    // By the water sand, unless it is steep enough for rock; under water, water.
    EXPECT_EQ(kit::ChooseGround(cell(0, rules.earthSlope, rules.shoreCells, false)), Ground::Sand);
    EXPECT_EQ(kit::ChooseGround(cell(0, rules.rockSlope, 1, false)), Ground::Rock);
    EXPECT_EQ(kit::ChooseGround(cell(rules.topHeight, rules.rockSlope, 0, true)), Ground::Water);
}

TEST(GroundTypesTest, TheFieldWrapsAtItsEdges)
{
    // Water in the last column is beside the first: the wrapping map's seam shows no step.
    kit::HeightField f(8, 4);
    std::vector<uint8_t> wet(8 * 4, 0);
    for (int z = 0; z < 4; ++z)
        wet[size_t(z) * 8 + 7] = 1;
    const std::vector<Ground> g = kit::ChooseGrounds(f, wet);
    for (int z = 0; z < 4; ++z) {
        EXPECT_EQ(g[size_t(z) * 8 + 0], Ground::Sand) << z;
        EXPECT_EQ(g[size_t(z) * 8 + 7], Ground::Water) << z;
    }
    EXPECT_EQ(f.Corner(8, 0), f.Corner(0, 0));
    f.Corner(0, 0) = 300.0f;
    EXPECT_EQ(f.CellSlope(7, 0), 300.0f);   // the cell's east corners are the first column's
}

TEST(GroundTypesTest, ASlopeTurnedToTheSunIsBrighterThanTheLevelAndOneTurnedAwayDarker)
{
    // The sun stands in the west: ground rising to the east faces it.
    kit::HeightField east(8, 8), west(8, 8), level(8, 8);
    for (int z = 0; z < 8; ++z)
        for (int x = 0; x < 8; ++x) {
            const int ramp = x < 4 ? x : 8 - x;   // periodic: up, then down again
            east.Corner(x, z) = 200.0f * float(ramp);
            west.Corner(x, z) = -200.0f * float(ramp);
        }
    const int flat = kit::CornerBrightness(level, 2, 2);
    EXPECT_GT(flat, 60);
    EXPECT_LT(flat, 200);
    EXPECT_GT(kit::CornerBrightness(east, 2, 2), flat + 40);
    EXPECT_LT(kit::CornerBrightness(west, 2, 2), flat - 40);
}

}  // namespace
