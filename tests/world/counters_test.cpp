// Player statistics counters: start values, the counting rules, totals and allied sums.
#include "world/sides/playercounters.h"

#include "mission/missionloop.h"
#include "player_fixture.h"
#include "world/objects/objtype.h"

#include <gtest/gtest.h>

namespace {

// Every test starts from counters reset at a known tick, with the object type table built first.
class CountersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BuildObjectTypeTable();
        // The tick is set before Reset, which stamps it into every m_sumTicks entry; a nonzero
        // value tells a real stamp from a merely zeroed field.
        gGameTick = 77;
        c.Reset();
    }
    void TearDown() override { gGameTick = 0; }
    PlayerCounters c;
};

TEST_F(CountersTest, ResetGivesQuitOneCheckpointsMinusOneAndSumTicksNow)
{
    EXPECT_EQ(c.m_missionOutcome, 0);
    EXPECT_EQ(c.m_quitIndicator, 1);
    EXPECT_EQ(c.m_moneyReceived, 0);
    EXPECT_EQ(c.m_checkpointTick, -1);
    EXPECT_EQ(c.m_lastCheckpoint, -1);
    EXPECT_EQ(c.m_changed, 0);
    for (int i = 0; i < kKillCounters; ++i) {
        EXPECT_EQ(c.m_killCounts[i], 0);
        EXPECT_EQ(c.m_alliedSums[i], 0);
        EXPECT_EQ(c.m_sumTicks[i], 77);
    }
}

TEST_F(CountersTest, KillsAndLossesCountByCategory)
{
    // soldier: category 0; heavy tank: category 6
    EXPECT_EQ(c.CountKill(22), 0);
    EXPECT_EQ(c.CountKill(23), 6);
    EXPECT_EQ(c.CountLoss(23), 6);
    EXPECT_EQ(c.m_killCounts[0], 1);
    EXPECT_EQ(c.m_killCounts[6], 1);
    // Losses share the array with kills, ten places up: category 6 is counted at 6 + 10 = 16.
    EXPECT_EQ(c.m_killCounts[16], 1);
    EXPECT_EQ(c.m_changed, 1);
}

TEST_F(CountersTest, ATypeWithoutCategoryChangesNothing)
{
    // The answer is -1 because 0 is a real category, the soldier's.
    for (int type : {6, 200, -1}) {
        EXPECT_EQ(c.CountKill(type), -1) << type;
        EXPECT_EQ(c.CountLoss(type), -1) << type;
    }
    for (int i = 0; i < kKillCounters; ++i)
        EXPECT_EQ(c.m_killCounts[i], 0);
    EXPECT_EQ(c.m_changed, 0);
}

TEST_F(CountersTest, KillsByTypeCountOnlyKillerTypesBelowFiftyFour)
{
    c.CountKillByType(23);
    c.CountKillByType(53);
    c.CountKillByType(54);
    c.CountKillByType(-1);
    EXPECT_EQ(c.m_killsByType[23], 1);
    EXPECT_EQ(c.m_killsByType[53], 1);
    // The total over the whole array shows that 54 and -1 were dropped, not counted under some
    // other type.
    int total = 0;
    for (int v : c.m_killsByType)
        total += v;
    EXPECT_EQ(total, 2);
}

}  // namespace

namespace {

class AlliedCountersTest : public PlayerWorld {};

TEST_F(AlliedCountersTest, MutualAlliesShareOneSumComputedOncePerTick)
{
    // Resetting at 50 and moving on to 51 makes each stored sum stale, so the first question must
    // add up afresh.
    gGameTick = 50;
    for (Player* p : gPlayers)
        p->m_counters.Reset();
    gGameTick = 51;
    Player* a = gPlayers[0];
    Player* b = gPlayers[1];
    Player* oneWay = gPlayers[2];
    gAlliances[0 * 10 + 1] = gAlliances[1 * 10 + 0] = 1;
    gAlliances[0 * 10 + 2] = 1;   // 0 counts 2 a friend, 2 does not count 0
    a->m_counters.m_killCounts[3] = 4;
    b->m_counters.m_killCounts[3] = 5;
    oneWay->m_counters.m_killCounts[3] = 100;

    // 4 + 5; counting the one-way friend too would give 109. The sum and its tick are also written
    // to the other mutual ally.
    EXPECT_EQ(a->CountAlliedKills(3), 9);
    EXPECT_EQ(b->m_counters.m_alliedSums[3], 9);
    EXPECT_EQ(b->m_counters.m_sumTicks[3], 51);
    EXPECT_EQ(oneWay->m_counters.m_sumTicks[3], 50);
    // The same tick answers the cached sum, a later one sums again.
    b->m_counters.m_killCounts[3] = 6;
    EXPECT_EQ(b->CountAlliedKills(3), 9);
    gGameTick = 52;
    // Now 4 + 6, stored for both allies again.
    EXPECT_EQ(b->CountAlliedKills(3), 10);
    EXPECT_EQ(a->m_counters.m_alliedSums[3], 10);
    // A player allied with nobody but itself counts its own.
    EXPECT_EQ(oneWay->CountAlliedKills(3), 100);
    // The Imperium has no human allies: its stored sum.
    EXPECT_EQ(gPlayers[8]->CountAlliedKills(3), 0);
    // The stamp is still 50 at tick 52, so no sum was made for this slot.
    EXPECT_EQ(gPlayers[8]->m_counters.m_sumTicks[3], 50);
    EXPECT_EQ(a->CountAlliedKills(20), 0);
}

TEST_F(AlliedCountersTest, TotalsSumTheTenCategories)
{
    Player* p = gPlayers[4];
    for (int c = 0; c < 10; ++c) {
        // Kills add up to 0 + 1 + ... + 9 = 45 and losses to 10 x 2 = 20, so mixing the two halves
        // would show.
        p->m_counters.m_killCounts[c] = c;
        p->m_counters.m_killCounts[10 + c] = 2;
    }
    EXPECT_EQ(p->GetTotalKills(), 45);
    EXPECT_EQ(p->GetTotalLosses(), 20);
}

TEST_F(AlliedCountersTest, ANewPlayerStartsWithResetCounters)
{
    // The test calls no Reset itself, and zeroed fields would give neither 1 nor -1.
    EXPECT_EQ(gPlayers[3]->m_counters.m_quitIndicator, 1);
    EXPECT_EQ(gPlayers[3]->m_counters.m_lastCheckpoint, -1);
}

}  // namespace
