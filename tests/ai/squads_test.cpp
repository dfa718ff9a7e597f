// The Imperium's squads (tasks 3 and 8) step by step over the human world's four sites:
// where a squad starts and what it may aim at, the escorts' price, the take-citadel orders
// and the group they make, the failure record of a squad too slow, and the mines laid
// round a citadel just taken.
#include "task_fixture.h"

#include "mission/level.h"
#include "mission/map.h"
#include "weapons/mines.h"
#include "weapons/weapon.h"
#include "world/objects/weaponrecord.h"
#include "world/objects/typecodes.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

ImperiumSettings& S = gImperiumSettings;

class SquadsTest : public TaskWorld {
protected:
    void SetUp() override
    {
        TaskWorld::SetUp();
        SetImperiumPrice(kTypeAav, 300);
        SetImperiumPrice(kTypeCitadelTurret, 700);   // the tower
        imperiumStats[24].m_attributes[kUnitStatHitPoints] = 200;
        savedStart = gImperiumStart;
        savedChance = gImperiumMinePercentChance;
        gImperiumStart = Vec3{70000.0f, 0.0f, 60000.0f};
    }
    void TearDown() override
    {
        gImperiumStart = savedStart;
        gImperiumMinePercentChance = savedChance;
        TaskWorld::TearDown();
    }

    // The task through its planning step and its escorts.
    void PlanAndCall(int task)
    {
        ai->ActivateTask(task);
        RunStep(task, 0);
        RunStep(task, 1, 1);
    }

    // Free mines of the Imperium's mine variant for the squad to take, and its mine weapon.
    void ArmMines(int count)
    {
        static const float kHalf[3] = {20.0f, 20.0f, 20.0f};
        if (!BankSlot(kTypeMine))
            BankSlot(kTypeMine) = new Mine(kHalf, 20.0f, nullptr, 0, nullptr);
        for (int i = 0; i < count; ++i)
            (new Mine(static_cast<WorldObject*>(BankSlot(kTypeMine))))->Recycle();
        record.m_variant = 0;
        delete ai->m_pMineWeapon;
        ai->m_pMineWeapon = new DropLauncher(ai, &record, 87, Vec3{0.0f, 0.0f, 0.0f}, nullptr);
    }
    std::vector<Vec3> Mines() const
    {
        std::vector<Vec3> out;
        for (WorldObject* o : Members(imperium()->m_listC))
            if (o->m_type == kTypeMine)
                out.push_back(o->m_position);
        return out;
    }

    Vec3 savedStart{};
    int32_t savedChance = 0;
    WeaponRecord record;
};

TEST_F(SquadsTest, TheInitialSquadLeavesFromTheMapStartAndAnExpansionFromItsOwnCitadel)
{
    ClaimWithTower(imperium(), 0);
    Claim(gPlayers[0], 3, true);
    struct Case {
        int task;
        Vec3 start;   // the squad's start and where its AAVs are called
        Vec3 callAt;
    } cases[] = {
        // Even with a citadel of its own, the initial squad comes from the map's start.
        {8, {70000.0f, 0.0f, 60000.0f}, {70000.0f, 0.0f, 60000.0f}},
        // An expansion from the own citadel nearest its target: the AAVs at its tower.
        {3, {11000.0f, 0.0f, 21000.0f}, {10000.0f, 0.0f, 20000.0f}},
    };
    for (const Case& c : cases) {
        Start();
        ai->m_nOwnCount = 1;
        PlanAndCall(c.task);
        EXPECT_EQ(ai->m_vSquadStart.x, c.start.x) << c.task;
        EXPECT_EQ(ai->m_vSquadStart.z, c.start.z) << c.task;
        ASSERT_EQ(CallsOf(kTypeAav).size(), 2u) << c.task;
        for (const TaskAi::CallIn& call : CallsOf(kTypeAav)) {
            EXPECT_EQ(call.at.x, c.callAt.x) << c.task;
            EXPECT_EQ(call.at.z, c.callAt.z) << c.task;
        }
        // No route was found: the target's centre, then the start.
        const CitadelSite* target = ai->m_pTaskTarget[c.task];
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->m_owner, nullptr) << c.task;
        const std::vector<std::pair<int, int>> cells = {{int(ClaimMiddle(*target).x) >> 10, 21000 >> 10},
                                                        {int(c.start.x) >> 10, int(c.start.z) >> 10}};
        EXPECT_EQ(Cells(*ai->m_pTaskRoute[c.task]), cells) << c.task;
        EXPECT_EQ(ai->m_nTaskStep[c.task], 2);
    }
}

TEST_F(SquadsTest, FreeSitesAreTheCandidatesBeforeEnemyOnesAndNeitherEndsTheTask)
{
    struct Case {
        std::string name;
        std::vector<int> human;          // the other sites (1..3) are free
        std::vector<int> candidates;     // site ids, in site order
    } cases[] = {
        {"free and enemy sites", {3}, {1, 2}},
        {"enemy sites only", {1, 2, 3}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        for (int id = 1; id < kSites; ++id)
            ReleaseSite(id);
        ReleaseSite(0);
        ClaimWithTower(imperium(), 0);
        for (int id : c.human)
            Claim(gPlayers[0], id, true);
        for (int task : {3, 8}) {
            Start();
            ai->ActivateTask(task);
            Visit(task);
            std::vector<int> ids;
            for (int i = 0; i < ai->m_nSiteCount; ++i)
                if (CitadelSite* s = ai->m_planner.m_pCandidates[i])
                    ids.push_back(s->m_id);
            std::sort(ids.begin(), ids.end());
            EXPECT_EQ(ids, c.candidates) << c.name << " task " << task;
            EXPECT_EQ(ai->m_planner.m_bSearching, 1) << c.name;
            EXPECT_EQ(ai->m_nTaskPhase[task], 1) << c.name;
        }
    }
    // Every other site the Imperium's own: nothing to aim at, the task ends.
    for (int id = 1; id < kSites; ++id) {
        ReleaseSite(id);
        Claim(imperium(), id, true);
    }
    for (int task : {3, 8}) {
        Start();
        ai->ActivateTask(task);
        Visit(task);
        EXPECT_FALSE(ai->IsTaskActive(task)) << task;
    }
}

TEST_F(SquadsTest, WithoutMoneyForTheEscortsOrWithItsTargetTakenTheSquadEnds)
{
    ClaimWithTower(imperium(), 0);
    struct Case {
        std::string name;
        int task;
        int32_t money;
        bool targetTaken;
        int calls;
        bool activeAfterEscorts;
    } cases[] = {
        // The tower and two AAVs: 700 + 2 x 300.
        {"money for the tower and two AAVs", 3, 1300, false, 2, true},
        {"a unit short", 3, 1299, false, 0, true},
        {"the expansion's target taken meanwhile", 3, 9000, true, 0, false},
        {"the rebuilt squad goes on even so", 8, 9000, true, 2, true},
    };
    for (const Case& c : cases) {
        Start();
        ai->m_nOwnCount = 1;
        ai->ActivateTask(c.task);
        RunStep(c.task, 0);
        ASSERT_EQ(ai->m_nTaskStep[c.task], 1) << c.name;
        imperium()->SetMoney(c.money);
        if (c.targetTaken)
            ai->m_pTaskTarget[c.task]->m_owner = gPlayers[0];
        Visit(c.task);
        EXPECT_EQ(int(CallsOf(kTypeAav).size()), c.calls) << c.name;
        EXPECT_EQ(ai->IsTaskActive(c.task), c.activeAfterEscorts) << c.name;
        if (c.calls == 0 && c.activeAfterEscorts) {
            // No escorts: the deployment lets the task end at its next visit.
            Visit(c.task);
            Visit(c.task);
            EXPECT_FALSE(ai->IsTaskActive(c.task)) << c.name;
        }
        if (c.targetTaken)
            ai->m_pTaskTarget[c.task]->m_owner = nullptr;
    }
}

TEST_F(SquadsTest, TheSquadReplacesTheDefendersTakesItsOrdersAndGuardsTheCitadelItTook)
{
    ClaimWithTower(imperium(), 0);
    Start();
    ai->m_nOwnCount = 1;
    PlanAndCall(3);
    CitadelSite* target = ai->m_pTaskTarget[3];
    ASSERT_NE(target, nullptr);
    const int s = target->m_id;
    // A defender already holds slot 0: it is sold for its share of the price.
    Unit* old = ai->MakeUnit(kTypeAav, ClaimMiddle(*target));
    old->m_hitPoints = 50;   // of 200: a quarter of 300 back
    ai->m_pSiteUnits[s][0] = old;
    old->SetFrontLink(ai);
    Unit* a = ai->m_pEscortUnits[3][0];
    Unit* b = ai->m_pEscortUnits[3][1];
    ASSERT_TRUE(a && b);
    // Escorts still teleporting in are waited for.
    Order* aOrders = a->m_pOrders;
    a->m_pOrders = nullptr;
    Visit(3);
    EXPECT_EQ(ai->m_nTaskPhase[3], 0);
    a->m_pOrders = aOrders;
    const int32_t money = imperium()->m_money;
    Visit(3);
    EXPECT_EQ(imperium()->m_money, money + 75);
    EXPECT_EQ(old->m_guid, 0u);
    EXPECT_EQ(ai->m_pSiteUnits[s][0], a);
    EXPECT_EQ(ai->m_pSiteUnits[s][1], b);

    Visit(3);   // the orders
    EXPECT_EQ(ai->m_pSiteUnits[s][0], a);
    EXPECT_EQ(ai->m_pSiteUnits[s][1], nullptr);
    EXPECT_EQ(a->m_pFrontLink, ai);
    EXPECT_EQ(a->m_pRearLink, b);
    EXPECT_EQ(b->m_pFrontLink, a);
    EXPECT_EQ(ai->m_pSiteSlotBusy[s][0], 1);
    // The leader: the route's first cell as a move over the take order (the move at
    // priority 0 is refused on a priority-2 top); the second guards the leader.
    EXPECT_EQ(Orders(a), (std::vector<std::pair<int, int>>{{kOrderMoveTo, 2}, {kOrderTakeCitadel, 2}, {kOrderGuardActive, 0}}));
    EXPECT_EQ(Orders(b), (std::vector<std::pair<int, int>>{
                             {kOrderGuardActive, 2}, {kOrderMoveTo, 0}, {kOrderTakeCitadel, 0}, {kOrderGuardActive, 0}}));
    EXPECT_EQ(b->m_pOrders->m_pTarget, a);

    // Taken: the failure record cleared, the group guarding the tower from its start.
    *ai->m_pFailedTarget = s;
    *ai->m_pFailedCount = 2;
    ReleaseSite(s);
    CitadelTurretUpgrade* tower = ClaimWithTower(imperium(), s);
    gGameTick = 400;
    Visit(3);
    EXPECT_EQ(*ai->m_pFailedTarget, -1);
    EXPECT_EQ(*ai->m_pFailedCount, 0);
    EXPECT_EQ(ai->m_nNextUpgradeTick, 560);
    EXPECT_EQ(ai->m_pSiteChangeTick[s], 400);
    EXPECT_EQ(ai->m_pSiteSlotBusy[s][0], 0);
    for (Unit* u : {a, b}) {
        EXPECT_EQ(u->m_pOrders->m_kind, kOrderGuardActive);
        EXPECT_EQ(u->m_pOrders->m_pTarget, tower->m_pStructure);
        EXPECT_EQ(u->m_pOrders->m_position.x, ai->m_vSquadStart.x);
    }
    Visit(3);
    EXPECT_FALSE(ai->IsTaskActive(3));
}

TEST_F(SquadsTest, ASquadNotThereByTheDeadlineCountsAFailureAndASecondOneTwo)
{
    ClaimWithTower(imperium(), 0);
    struct Case {
        int32_t ticksAfterStart;
        bool busy;
        bool waits;
    } cases[] = {
        {5760, true, true},
        {5761, true, false},
        // The errand ended (the squad was lost): the failure at once.
        {100, false, false},
    };
    int failed = -1;
    for (const Case& c : cases) {
        for (int round = 1; round <= 2; ++round) {
            Start();
            ai->m_nOwnCount = 1;
            if (round == 1) {
                *ai->m_pFailedTarget = -1;
                *ai->m_pFailedCount = 0;
            } else {
                *ai->m_pFailedTarget = failed;
                *ai->m_pFailedCount = 1;
            }
            gGameTick = 1000;
            PlanAndCall(3);
            const int32_t started = ai->m_nTaskTick[3];
            const int s = ai->m_pTaskTarget[3]->m_id;
            Visit(3);
            Visit(3);
            ai->m_pSiteSlotBusy[s][0] = c.busy ? 1 : 0;
            gGameTick = started + c.ticksAfterStart;
            Visit(3);
            EXPECT_EQ(ai->IsTaskActive(3), c.waits) << c.ticksAfterStart;
            if (c.waits)
                break;
            failed = s;
            EXPECT_EQ(*ai->m_pFailedTarget, s) << c.ticksAfterStart;
            EXPECT_EQ(*ai->m_pFailedCount, round) << c.ticksAfterStart;
        }
    }
    // A failure at another site starts the count again.
    Start();
    ai->m_nOwnCount = 1;
    *ai->m_pFailedCount = 5;
    *ai->m_pFailedTarget = 99;
    PlanAndCall(3);
    Visit(3);
    Visit(3);
    ai->m_pSiteSlotBusy[ai->m_pTaskTarget[3]->m_id][0] = 0;
    Visit(3);
    EXPECT_EQ(*ai->m_pFailedCount, 1);
}

TEST_F(SquadsTest, MinesGoRoundATakenCitadelTwoTimesInThreeAndOnlyInsideItsClaim)
{
    // A claim 2000 wide and 1000 deep: w = 2000, so 2000 >> 8 = 7, eight tries, each placed
    // at centre + r x 2000 - 1000 on both axes, outside the claim when the z draw is below
    // 0.25 or above 0.75.
    struct Case {
        std::string name;
        int32_t chance;
        bool weapon;
        bool tankNear;
        std::vector<float> draws;   // the chance draw, then two for each try
        int mines;
        bool marked;
    } cases[] = {
        {"no mine weapon", 66, false, false, {0.1f}, 0, false},
        {"the chance off", 0, true, false, {0.1f}, 0, true},
        {"a human tank by the citadel", 66, true, true, {0.1f}, 0, true},
        {"a draw of 0.7: 2.1 is not below 2", 66, true, false, {0.7f}, 0, true},
        {"a draw of 0.6, every try inside", 66, true, false,
         {0.6f, 0.1f, 0.5f, 0.2f, 0.5f, 0.3f, 0.5f, 0.4f, 0.5f, 0.5f, 0.5f, 0.6f, 0.5f, 0.7f, 0.5f, 0.8f, 0.5f}, 8, true},
        {"tries outside the claim skipped, not tried again", 66, true, false,
         {0.6f, 0.1f, 0.1f, 0.2f, 0.9f, 0.3f, 0.5f, 0.4f, 0.24f, 0.5f, 0.76f, 0.6f, 0.5f, 0.7f, 0.25f, 0.8f, 0.75f}, 4,
         true},
    };
    for (const Case& c : cases) {
        ReleaseSite(1);
        CitadelSite& site = sites[1];
        site.m_claimLowerZ = 20500.0f;
        site.m_claimUpperZ = 21500.0f;
        gImperiumMinePercentChance = c.chance;
        Start();
        if (c.weapon)
            ArmMines(8);
        ClaimWithTower(imperium(), 1);
        ai->m_pTaskTarget[3] = &site;
        ai->ActivateTask(3);
        ai->m_nTaskStep[3] = 2;
        ai->m_nTaskPhase[3] = 2;
        TankNear(ClaimMiddle(site), c.tankNear ? 0 : -1);
        for (WorldObject* o : Members(imperium()->m_listC))
            if (o->m_type == kTypeMine)
                o->Recycle();
        const size_t before = Mines().size();
        gRandomIndex = 0;
        Draws(c.draws);
        Visit(3);
        const std::vector<Vec3> mines = Mines();
        EXPECT_EQ(int(mines.size() - before), c.mines) << c.name;
        EXPECT_EQ((ai->m_nMinedSites >> 1) & 1, c.marked ? 1u : 0u) << c.name;
        for (size_t i = before; i < mines.size(); ++i) {
            EXPECT_GE(mines[i].z, site.m_claimLowerZ) << c.name;
            EXPECT_LE(mines[i].z, site.m_claimUpperZ) << c.name;
        }
        const int expectedDraws = c.weapon && c.chance > 0 && !c.tankNear ? int(c.draws.size()) : 0;
        EXPECT_EQ(gRandomIndex, expectedDraws) << c.name;
        TankNear(ClaimMiddle(site), -1);
    }
}

}  // namespace
