// Player statistics counters: start values and the counting rules.
#include "world/playercounters.h"

#include "mission/missionloop.h"
#include "world/objtype.h"

#include <gtest/gtest.h>

namespace {

class CountersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BuildObjectTypeTable();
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
    EXPECT_EQ(c.m_killCounts[16], 1);
    EXPECT_EQ(c.m_changed, 1);
}

TEST_F(CountersTest, ATypeWithoutCategoryChangesNothing)
{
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
    int total = 0;
    for (int v : c.m_killsByType)
        total += v;
    EXPECT_EQ(total, 2);
}

}  // namespace
