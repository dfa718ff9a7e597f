// The Imperium AI's think cycle: the rotation over the task slots, the host-only rule of a
// network game and the initial squad.
#include "ai_fixture.h"

#include "mission/savegame.h"
#include "support/savedgame.h"
#include "world/units/order.h"

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Each test builds an Imperium AI through the fixture, sets the game tick and runs the think cycle
// directly, then reads back its current task slot and its mask of active tasks. The later tests
// look at creation instead: which level keys give the AI an initial squad or let it exist, and the
// values it starts with. Level settings and game state are globals shared with the code under
// test, so each case sets what it needs first.
ImperiumSettings& S = gImperiumSettings;

class ThinkTest : public AiWorld {};

TEST_F(ThinkTest, WithNoTaskTheCurrentTaskStillAdvancesEachTick)
{
    // With the squad on, task 8 would be active from creation and the rotation would not be idle.
    S.m_makeInitialSquad = 0;
    ImperiumAi* ai = MakeAi(0);
    std::vector<int32_t> current;
    // Stops at 31 because the senses run every 32 ticks and could activate tasks.
    for (gGameTick = 1; gGameTick <= 31; ++gGameTick) {
        ai->Think();
        current.push_back(ai->m_nCurrentTask);
    }
    // Entry 0 belongs to tick 1, so slot 1 is expected; entry 14 gives 15 % 15 = 0, the wrap to
    // the first slot.
    for (size_t i = 0; i < current.size(); ++i)
        EXPECT_EQ(current[i], int32_t((i + 1) % kAiTasks)) << i;
    EXPECT_EQ(ai->m_nActiveTasks, 0u);
}

TEST_F(ThinkTest, TheRotationVisitsOnlyActiveTasks)
{
    S.m_makeInitialSquad = 0;
    ImperiumAi* ai = MakeAi(0);
    ai->ActivateTask(14);
    ai->ActivateTask(12);
    std::vector<int32_t> visited;
    // From slot 0 the first think skips the inactive slots up to 12; once only 14 is left, the
    // rotation comes round to it again.
    for (gGameTick = 1; gGameTick <= 6; ++gGameTick) {
        ai->Think();
        visited.push_back(ai->m_nCurrentTask);
    }
    // Task 12 has no step: its first visit finishes it; task 14 stays for good.
    EXPECT_EQ(visited, (std::vector<int32_t>{12, 14, 14, 14, 14, 14}));
    EXPECT_EQ(ai->m_nActiveTasks, 1u << 14);

    // Bits above the fifteen task slots are not tasks: the rotation moves one slot and ends.
    ai->m_nActiveTasks = 0x8000;
    ai->m_nCurrentTask = 3;
    gGameTick = 7;
    ai->Think();
    EXPECT_EQ(ai->m_nCurrentTask, 4);
}

TEST_F(ThinkTest, InANetworkGameOnlyTheHostThatStaysThinks)
{
    struct Case {
        int net, host, quitting;
        bool thinks;
    };
    const Case cases[] = {
        {0, 0, 0, true}, {1, 1, 0, true}, {1, 0, 0, false}, {1, 1, 1, false},
    };
    for (const Case& c : cases) {
        gIsMultiplayer = c.net;
        gIsHost = c.host;
        gLocalHostQuitting = c.quitting;
        Claim(imperium(), 0, true);
        ImperiumAi* ai = MakeAi(2);
        ai->m_nActiveTasks = 0;
        // A sensing host activates task 4, so the rotation skips inactive slot 3 and lands on 4.
        ai->m_nCurrentTask = 2;
        gGameTick = 32;
        ai->Think();
        // The host senses (defence of its citadel) and moves on; a client leaves it all.
        EXPECT_EQ(ai->IsTaskActive(4), c.thinks) << c.net << c.host << c.quitting;
        EXPECT_EQ(ai->m_nCurrentTask, c.thinks ? 4 : 2) << c.net << c.host << c.quitting;
        imperium()->ClearObjects();
        // The site is unlinked by hand so the next case claims it afresh.
        sites[0].m_owner = nullptr;
        sites[0].m_pPrev = sites[0].m_pNext = nullptr;
    }
}

TEST_F(ThinkTest, TheInitialSquadFollowsTheLevelKey)
{
    // The value 5 still gives one rebuild: the key acts as a switch, not a count.
    for (auto [squad, active, rebuilds] : {std::tuple{1, true, 1}, {0, false, 0}, {5, true, 1}}) {
        S.m_makeInitialSquad = squad;
        ImperiumAi* ai = MakeAi();
        EXPECT_EQ(ai->IsTaskActive(8), active) << squad;
        EXPECT_EQ(ai->m_nSquadRebuilds, rebuilds) << squad;
        EXPECT_TRUE(imperium()->HasForces() == active) << squad;
        // Otherwise the squad of the first case would still count as forces in the second.
        imperium()->ClearObjects();
    }
}

TEST_F(ThinkTest, TheImperiumMakesItsAiOnlyWithTheLevelKeyAndTakesTheForcedGuid)
{
    gImperiumInPlay = 0;
    imperium()->CreateImperiumAi();
    EXPECT_EQ(imperium()->m_pAi, nullptr);

    gImperiumInPlay = 1;
    gForcedGuid = 64 * 77 + kImperiumSlot;
    ImperiumAi* ai = MakeAi();
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(ai->m_guid, 64u * 77 + kImperiumSlot);
    EXPECT_EQ(ai->m_type, kTypeCommander);
    EXPECT_EQ(ai->m_flags, kImperiumAiFlags);
    EXPECT_EQ(ai->m_nNextStrikeTick, 0x7fffffff);
    EXPECT_EQ(ai->m_nHuntConvoyOwner, -1);
    EXPECT_EQ(*ai->m_pFailedTarget, -1);
    EXPECT_EQ(ai->m_nAttackInterval, 57600);
    EXPECT_EQ(ai->m_pTurretBudget[3], 6);
    EXPECT_EQ(ai->m_pCallinBudget[3], 20);
    EXPECT_EQ(ai->m_pRepairBudget[3], 2);
    // -1 means no attack recorded, since 0 could be a real tick.
    EXPECT_EQ(ai->m_pSiteAttackTick[3], -1);
    EXPECT_EQ(ai->m_pAttackStartTick[3], -1);
    EXPECT_EQ(ai->m_nUpgradePlan[5], 5);
    EXPECT_EQ(ai->m_nBasePlan[5], 0);
    EXPECT_EQ(imperium()->FindObject(ai->m_guid), ai);
    // Cleared so that objects made later do not take this guid.
    gForcedGuid = 0;
}

}  // namespace
