// The shared random table and the random points drawn from it.
#include "world/maths/worldrandom.h"

#include "host/hostsys.h"
#include "mission/missionloop.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Each test starts from the table of tick 0 with the draw index at 0, since FillRandomTable also
// rewinds the index. The tick is a global, so TearDown puts it back for the tests that follow.
class WorldRandomTest : public testing::Test {
protected:
    void SetUp() override
    {
        BuildTrigTables();
        gGameTick = 0;
        FillRandomTable();
    }
    void TearDown() override { gGameTick = 0; }
};

std::vector<float> Table() { return std::vector<float>(gRandomTable, gRandomTable + 1024); }

TEST_F(WorldRandomTest, TheSameTickGivesTheSameTable)
{
    std::vector<float> first = Table();
    gRandomIndex = 500;
    FillRandomTable();
    EXPECT_EQ(gRandomIndex, 0);
    EXPECT_EQ(Table(), first);

    gGameTick = 77;
    FillRandomTable();
    EXPECT_NE(Table(), first);
    gGameTick = 77;
    std::vector<float> at77 = Table();
    FillRandomTable();
    EXPECT_EQ(Table(), at77);
}

TEST_F(WorldRandomTest, EntriesAreTheMinimalStandardGeneratorOfTheSeedSequence)
{
    float top;
    // These bits are 1 - 2^-23, the second float below 1.
    const uint32_t topBits = 0x3F7FFFFEu;
    std::memcpy(&top, &topBits, sizeof top);
    for (int32_t tick : {0, 5, 123456}) {
        gGameTick = tick;
        FillRandomTable();
        uint32_t s = 12341234u;
        for (int i = 0; i < 1024; ++i) {
            // Only s is carried from entry to entry; r is a single generator step from s and is
            // not fed back. At tick 0 the first s is 7 * 12341234 = 86388638.
            s = 7u * s + uint32_t(tick);
            uint64_t r = (16807ull * s) % 0x7FFFFFFFull;
            // The factor is 2^-31. An r just under 2^31 rounds up to 2^31 as a float and would
            // give 1.0, hence the cap at top.
            float v = float(int32_t(r)) * 4.656612873077393e-10f;
            ASSERT_EQ(gRandomTable[i], v > top ? top : v) << "tick " << tick << " entry " << i;
            ASSERT_GE(gRandomTable[i], 0.0f);
            ASSERT_LE(gRandomTable[i], top);
        }
    }
}

TEST_F(WorldRandomTest, DrawWrapsAtTheEndOfTheTable)
{
    // An index of 1024 is a valid resting state: the wrap comes at the start of the next draw, not
    // after the last entry is read.
    gRandomIndex = 1024;
    EXPECT_EQ(DrawRandom(), gRandomTable[0]);
    EXPECT_EQ(gRandomIndex, 1);
    gRandomIndex = 1023;
    EXPECT_EQ(DrawRandom(), gRandomTable[1023]);
    EXPECT_EQ(gRandomIndex, 1024);
}

TEST_F(WorldRandomTest, RingPointsLieOnTheRingInsideTheWorld)
{
    for (int i = 0; i < 50; ++i) {
        float x, z;
        ASSERT_EQ(RandomPointOnRing(60000, 70000, 1000, &x, &z), 1);
        EXPECT_NEAR(std::hypot(x - 60000, z - 70000), 1000.0f, 0.5f);
    }
    // Near a corner a ring that reaches out of the world still finds its inside quarter.
    float x, z;
    EXPECT_EQ(RandomPointOnRing(10, 10, 100000, &x, &z), 1);
    EXPECT_GT(x, 0.0f);
    EXPECT_GT(z, 0.0f);
    EXPECT_LT(x, 131072.0f);
    EXPECT_LT(z, 131072.0f);
}

TEST_F(WorldRandomTest, RingAroundACornerCanFailAfterFourQuarterTurns)
{
    gRandomIndex = 0;
    float x = 0, z = 0;
    // Staying inside would need sine and cosine both below about 131062 / 200000 = 0.655, but then
    // their squares add up to less than 0.86 instead of 1, so no heading can succeed.
    EXPECT_EQ(RandomPointOnRing(10, 10, 200000, &x, &z), 0);
    EXPECT_EQ(gRandomIndex, 1);   // one draw for the first heading
    // The last try is left in the outputs: three quarter turns on from the first.
    int a = (int(gRandomTable[0] * 2048.0f) + 1536) & 2047;
    EXPECT_FLOAT_EQ(x, SineOf(a) * 200000 + 10);
    EXPECT_FLOAT_EQ(z, CosineOf(a) * 200000 + 10);
}

TEST_F(WorldRandomTest, ArcPointsStayInTheirArc)
{
    Vec3 out = {0, 77, 0};
    RandomPointInArc(0, 512, 100, Vec3{1000, 5, 1000}, &out);
    EXPECT_FLOAT_EQ(out.x, 1100.0f);
    EXPECT_FLOAT_EQ(out.z, 1000.0f);
    EXPECT_EQ(out.y, 77.0f);   // not written

    HostSrand(7);
    for (int i = 0; i < 200; ++i) {
        // An arc of 256 reaches 128 units to either side of its heading; the limit of 129 leaves
        // one unit for rounding.
        RandomPointInArc(256, 0, 1000, Vec3{5000, 0, 5000}, &out);
        int bearing = BearingTo(out.x - 5000, out.z - 5000);
        EXPECT_LE(AngleDifference(bearing, 0), 129) << i;
        RandomPointInArcCrt(256, 1024, 1000, Vec3{5000, 0, 5000}, &out);
        bearing = BearingTo(out.x - 5000, out.z - 5000);
        EXPECT_LE(AngleDifference(bearing, 1024), 129) << i;
    }
}

TEST_F(WorldRandomTest, CRuntimeDrawsLeaveTheSharedTableAlone)
{
    gRandomIndex = 10;
    HostSrand(1);
    int hits = 0;
    for (int i = 0; i < 10000; ++i)
        hits += ThreeInFourChance() ? 1 : 0;
    Vec3 out;
    RandomPointInArcCrt(100, 0, 10, Vec3{0, 0, 0}, &out);
    EXPECT_EQ(gRandomIndex, 10);
    // The expected count is 7500 with a standard deviation of about 43, so both bounds lie more
    // than four deviations away.
    EXPECT_GT(hits, 7300);
    EXPECT_LT(hits, 7700);
}

}  // namespace
