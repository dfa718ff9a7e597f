// The Imperium AI's think cycle: the rotation over the task slots, the host-only rule of a
// network game, the task table's steps (the squads' and waves' orders) and the initial squad.
#include "ai_fixture.h"

#include "mission/savegame.h"
#include "support/savedgame.h"
#include "world/units/order.h"

#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

ImperiumSettings& S = gImperiumSettings;

class ThinkTest : public AiWorld {
protected:
    void TearDown() override
    {
        for (Unit* u : tanks) {
            imperium()->m_listB.m_pOwnerNext = nullptr;
            delete u;
        }
        AiWorld::TearDown();
    }

    // The AI's think steps at the ticks from..to.
    static void ThinkAt(ImperiumAi* ai, int32_t from, int32_t to)
    {
        for (gGameTick = from; gGameTick <= to; ++gGameTick)
            ai->Think();
    }

    // An Imperium tank of the type at a point, with its default order.
    Unit* Tank(float x, float z, uint8_t type = 52)
    {
        auto* tank = new Unit;
        tank->m_type = type;
        tank->m_flags = kObjectUnit | kObjectHitsGround | kObjectMobile;
        tank->m_hitPoints = 100;
        tank->m_guid = imperium()->NewGlobalGuid();
        tank->m_position = Vec3{x, 0.0f, z};
        tank->Reset();
        imperium()->AddObject(tank);
        tanks.push_back(tank);
        return tank;
    }

    std::vector<Unit*> tanks;
};

TEST_F(ThinkTest, WithNoTaskTheCurrentTaskStillAdvancesEachTick)
{
    S.m_makeInitialSquad = 0;
    ImperiumAi* ai = MakeAi(0);
    std::vector<int32_t> current;
    for (gGameTick = 1; gGameTick <= 31; ++gGameTick) {
        ai->Think();
        current.push_back(ai->m_nCurrentTask);
    }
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
        ai->m_nCurrentTask = 2;
        gGameTick = 32;
        ai->Think();
        // The host senses (defence of its citadel) and moves on; a client leaves it all.
        EXPECT_EQ(ai->IsTaskActive(4), c.thinks) << c.net << c.host << c.quitting;
        EXPECT_EQ(ai->m_nCurrentTask, c.thinks ? 4 : 2) << c.net << c.host << c.quitting;
        imperium()->ClearObjects();
        sites[0].m_owner = nullptr;
        sites[0].m_pPrev = sites[0].m_pNext = nullptr;
    }
}

TEST_F(ThinkTest, TheInitialSquadFollowsTheLevelKey)
{
    for (auto [squad, active, rebuilds] : {std::tuple{1, true, 1}, {0, false, 0}, {5, true, 1}}) {
        S.m_makeInitialSquad = squad;
        ImperiumAi* ai = MakeAi();
        EXPECT_EQ(ai->IsTaskActive(8), active) << squad;
        EXPECT_EQ(ai->m_nSquadRebuilds, rebuilds) << squad;
        EXPECT_TRUE(imperium()->HasForces() == active) << squad;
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
    EXPECT_EQ(ai->m_type, kTypeImperiumAi);
    EXPECT_EQ(ai->m_flags, kImperiumAiFlags);
    EXPECT_EQ(ai->m_nNextStrikeTick, 0x7fffffff);
    EXPECT_EQ(ai->m_nHuntConvoyOwner, -1);
    EXPECT_EQ(*ai->m_pFailedTarget, -1);
    EXPECT_EQ(ai->m_nAttackInterval, 57600);
    EXPECT_EQ(ai->m_pTurretBudget[3], 6);
    EXPECT_EQ(ai->m_pCallinBudget[3], 20);
    EXPECT_EQ(ai->m_pRepairBudget[3], 2);
    EXPECT_EQ(ai->m_pSiteAttackTick[3], -1);
    EXPECT_EQ(ai->m_pAttackStartTick[3], -1);
    EXPECT_EQ(ai->m_nUpgradePlan[5], 5);
    EXPECT_EQ(ai->m_nBasePlan[5], 0);
    EXPECT_EQ(imperium()->FindObject(ai->m_guid), ai);
    gForcedGuid = 0;
}

TEST_F(ThinkTest, TheSquadSendsTheNearestTankToTheNearestFreeSite)
{
    // Sites 0 and 3 free, 1 the Imperium's, 2 the human's; site 3 is nearer the Imperium's.
    for (int i : {0, 1, 2, 3})
        sites[i].m_claimLowerX = 10000.0f + 14000.0f * float(i);
    sites[0].m_claimLowerX = -60000.0f;
    for (CitadelSite& s : sites) {
        s.m_claimUpperX = s.m_claimLowerX + 2000.0f;
        s.m_centreX = s.m_claimLowerX + 1000.0f;
    }
    Claim(imperium(), 1, true);
    Claim(gPlayers[0], 2, true);
    Unit* far = Tank(0.0f, 0.0f);
    Unit* near = Tank(50000.0f, 21000.0f);
    Unit* light = Tank(60000.0f, 21000.0f, 50);
    ImperiumAi* ai = MakeAi();
    ASSERT_TRUE(ai->IsTaskActive(8));
    ai->m_nCurrentTask = 8;
    ThinkAt(ai, 1, 31);   // plan, escorts, deploy at three visits, then the finish
    EXPECT_EQ(ai->m_pTaskTarget[8], &sites[3]);
    EXPECT_FALSE(ai->IsTaskActive(8));
    ASSERT_NE(light->m_pOrders, nullptr);
    EXPECT_EQ(near->m_pOrders->m_kind, kOrderMoveTo);
    EXPECT_EQ(near->m_pOrders->m_position.x, 53000.0f);
    EXPECT_EQ(near->m_pOrders->m_position.z, 21000.0f);
    ASSERT_NE(near->m_pOrders->Next(), nullptr);
    EXPECT_EQ(near->m_pOrders->Next()->m_kind, kOrderTakeCitadel);
    EXPECT_EQ(near->m_pOrders->Next()->m_priority, 2);
    EXPECT_EQ(near->m_pOrders->m_priority, 2);
    EXPECT_NE(far->m_pOrders->m_kind, kOrderMoveTo);
    EXPECT_NE(light->m_pOrders->m_kind, kOrderMoveTo);
    EXPECT_EQ(ai->m_pWaveUnits[8][0], near);
}

TEST_F(ThinkTest, WavesFiveAndSixRunTogetherAndSpareTheSquadsTank)
{
    Claim(imperium(), 0, true);
    CitadelSite* enemy = Claim(gPlayers[0], 1, true);
    WorldObject* tower = enemy->m_pPadUpgrades[0]->m_pStructure;
    tower->m_flags |= kObjectTargetUnit;
    Unit* squad = Tank(1000.0f, 1000.0f);
    Unit* a = Tank(2000.0f, 1000.0f);
    Unit* b = Tank(3000.0f, 1000.0f, 50);
    S.m_makeInitialSquad = 0;
    ImperiumAi* ai = MakeAi(2);
    ai->m_pWaveUnits[3][0] = squad;
    ai->ActivateTask(5);
    ai->ActivateTask(6);
    ai->m_nCurrentTask = 5;
    ThinkAt(ai, 1, 5);   // 5 plans, 6 plans, 5 sizes, 6 sizes, 5 launches
    EXPECT_EQ(ai->m_pTaskTarget[5], enemy);
    EXPECT_EQ(ai->m_pTaskTarget[6], enemy);
    EXPECT_EQ(ai->m_nTaskTargetGuid[5], tower->m_guid);
    EXPECT_EQ(ai->m_nTaskStep[5], 3);
    EXPECT_EQ(ai->m_nTaskStep[6], 2);
    EXPECT_TRUE(ai->IsTaskActive(5) && ai->IsTaskActive(6));
    // Each engages the tower, driving first to a point 4000 short of it.
    for (Unit* u : {a, b}) {
        Order* drive = u->m_pOrders;
        EXPECT_EQ(drive->m_kind, kOrderMoveTo);
        float dx = tower->m_position.x - drive->m_position.x, dz = tower->m_position.z - drive->m_position.z;
        EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), 4000.0f, 1.0f);
        ASSERT_NE(drive->Next(), nullptr);
        EXPECT_EQ(drive->Next()->m_kind, kOrderAttack);
        EXPECT_EQ(drive->Next()->m_pTarget, tower);
    }
    EXPECT_EQ(squad->m_pOrders->m_kind, kOrderGuardActive);
    ThinkAt(ai, 6, 7);   // 6 launches, 5 finishes
    EXPECT_FALSE(ai->IsTaskActive(5));
    EXPECT_EQ(ai->m_nTaskTick[5], 7);

    // Without an enemy building the wave ends at its first step.
    tower->m_hitPoints = 0;
    ai->ActivateTask(5);
    ai->m_nCurrentTask = 5;
    ThinkAt(ai, 9, 9);
    EXPECT_FALSE(ai->IsTaskActive(5));
}

TEST_F(ThinkTest, TheStepsOfOtherTasksFinishThem)
{
    S.m_makeInitialSquad = 0;
    ImperiumAi* ai = MakeAi(0);
    for (int task : {2, 4}) {
        ai->ActivateTask(task);
        ai->m_nCurrentTask = task;
        gGameTick = 100 + task;
        ai->Think();
        EXPECT_FALSE(ai->IsTaskActive(task)) << task;
        EXPECT_EQ(ai->m_nTaskTick[task], 100 + task) << task;
    }
}

}  // namespace
