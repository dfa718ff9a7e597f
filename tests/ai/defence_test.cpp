// The Imperium's citadel defence (task 4) step by step: the review that raises tower
// turrets only while the nearest human tank stays beyond 12288 and tidies a quiet citadel
// (idle defenders and spare turrets sold, a damaged building repaired, the budgets
// renewed), and the call-in step with its delays, kinds, point and the groups it makes.
#include "task_fixture.h"

#include "weapons/weapon.h"
#include "world/objects/weaponrecord.h"
#include "world/objects/typecodes.h"

#include <string>
#include <vector>

namespace {

ImperiumSettings& S = gImperiumSettings;

class DefenceTest : public TaskWorld {
protected:
    void SetUp() override
    {
        TaskWorld::SetUp();
        for (int type : {22, 24, 26, 50})
            SetImperiumPrice(type, 300);
        for (int type : {22, 24, 26, 50})
            imperiumStats[type].m_attributes[kUnitStatHitPoints] = 200;
        SetImperiumPrice(kTypeSoldierUpgradeBuilding, 1000);
        imperiumStats[36].m_attributes[kUnitStatHitPoints] = 100;
        Human(0)->m_active = 1;
        wraith = GiveWraith(Human(0), 100);
    }
    void TearDown() override
    {
        for (int slot = 0; slot < 8; ++slot) {
            delete Human(slot)->m_pWraith;
            Human(slot)->m_pWraith = nullptr;
        }
        TaskWorld::TearDown();
    }

    // The Imperium holding site 1 with its tower, surveyed, at the tick; task 4 active.
    CitadelTurretUpgrade* Own(int32_t tick = 1000)
    {
        CitadelTurretUpgrade* tower = ClaimWithTower(imperium(), 1);
        Start();
        gGameTick = tick;
        ai->AssessSites(1);
        ai->ActivateTask(4);
        return tower;
    }
    // Site 1 threatened now: a building near a human tank at this survey.
    void Threaten()
    {
        ai->m_nThreatenedSites |= 2u;
        ai->m_pPadThreatTick[1] = gGameTick;
    }
    // The Imperium's upgrade buildings of the kinds, counted (their pads are not needed).
    void Buildings(const std::vector<int>& kinds)
    {
        for (int& n : imperium()->m_buildingCounts)
            n = 0;
        for (int k : kinds)
            ++imperium()->m_buildingCounts[k];
    }

    WraithUnit* wraith = nullptr;
};

TEST_F(DefenceTest, TowerTurretsGoUpOnlyWhileTheNearestHumanTankIsBeyond12288)
{
    struct Case {
        std::string name;
        float distance;     // of the Wraith from the tower's pad, along x
        bool nearGrid;      // the proximity grid has it near the pad
        int freePlaces;
        int32_t attackedAgo;   // -1 never
        bool inMask;
        bool placed;
    } cases[] = {
        {"exactly 12288", 12288.0f, true, 4, -1, true, false},
        {"12289", 12289.0f, true, 4, -1, true, true},
        {"a tank the grid does not have near", 5000.0f, false, 4, -1, true, true},
        {"a turret already up", 20000.0f, true, 3, -1, true, false},
        {"attacked 100 ticks ago", 20000.0f, true, 4, 100, true, false},
        {"attacked 1921 ticks ago", 20000.0f, true, 4, 1921, true, true},
        {"threatened but not in the mask", 20000.0f, true, 4, -1, false, false},
    };
    for (const Case& c : cases) {
        ReleaseSite(1);
        CitadelTurretUpgrade* tower = Own();
        tower->m_freeTurretSlots = c.freePlaces;
        Threaten();
        if (!c.inMask)
            ai->m_nThreatenedSites = 0;
        if (c.attackedAgo >= 0)
            ai->m_pSiteAttackTick[1] = gGameTick - c.attackedAgo;
        const Vec3 pad = padPoints[1][0];
        wraith->m_position = Vec3{pad.x + c.distance, 0.0f, pad.z};
        TankNear(pad, c.nearGrid ? 0 : -1);
        Visit(4);
        const std::vector<std::pair<int, int>> four = {{0, 512}, {512, 512}, {1024, 512}, {1536, 512}};
        const std::vector<std::pair<int, int>> none;
        EXPECT_EQ(ai->towerTurrets, c.placed ? four : none) << c.name;
        EXPECT_EQ(ai->m_pTaskTarget[4], c.inMask ? &sites[1] : nullptr) << c.name;
        EXPECT_EQ(ai->m_nTaskStep[4], 1) << c.name;
        TankNear(pad, -1);
    }
}

TEST_F(DefenceTest, AQuietCitadelSellsItsIdleDefendersAndSpareTurretsAndRepairsItsBuildings)
{
    CitadelTurretUpgrade* tower = Own();
    WeaponRecord record;
    ai->m_pMineWeapon = new DropLauncher(ai, &record, 87, Vec3{0.0f, 0.0f, 0.0f}, nullptr);
    const Vec3 at = ClaimMiddle(sites[1]);
    // A group in slot 0: an idle head, one on an attack order, one by a human tank, one idle.
    Unit* head = ai->MakeUnit(kTypeAav, at);
    Unit* attacking = ai->MakeUnit(kTypeAav, at);
    Unit* byTank = ai->MakeUnit(kTypeAav, Vec3{at.x + 30000.0f, 0.0f, at.z});
    Unit* idle = ai->MakeUnit(kTypeSoldier, at);
    head->SetFrontLink(ai);
    Unit* chain[] = {head, attacking, byTank, idle};
    for (int i = 0; i < 3; ++i) {
        chain[i]->SetRearLink(chain[i + 1]);
        chain[i + 1]->SetFrontLink(chain[i]);
    }
    ai->m_pSiteUnits[1][0] = head;
    attacking->PushSimpleOrder(0, kOrderAttack, tower->m_pStructure);
    TankNear(byTank->m_position, 0);
    // Two spare turrets at the tower, and a building at 40 of its 100 hit points.
    for (int i = 0; i < 2; ++i) {
        Unit* t = ai->MakeUnit(kTypeTurret, at);
        tower->AddTurret(t);
        --tower->m_freeTurretSlots;
    }
    TestUpgrade* building = PutOnPad(&sites[1], 1, 36, 1);
    building->m_pStructure->m_hitPoints = 40;
    ai->m_pTurretBudget[1] = 1;
    ai->m_pCallinBudget[1] = 3;
    ai->m_pRepairBudget[1] = 0;
    const int32_t money = imperium()->m_money;

    Visit(4);
    // Sold: the head and the idle one (150 each, half their hit points), the two turrets
    // (150 each); paid: the repair, trunc(1000 x 0.3 / 100) = 3.
    EXPECT_EQ(imperium()->m_money, money + 4 * 150 - 3);
    EXPECT_EQ(head->m_guid, 0u);
    EXPECT_EQ(idle->m_guid, 0u);
    EXPECT_NE(attacking->m_guid, 0u);
    EXPECT_NE(byTank->m_guid, 0u);
    // The group's next unit leads it now.
    EXPECT_EQ(ai->m_pSiteUnits[1][0], attacking);
    EXPECT_EQ(tower->m_freeTurretSlots, 4);
    EXPECT_EQ(building->m_pStructure->m_hitPoints, 43);
    EXPECT_EQ((ai->m_nMinedSites >> 1) & 1, 1u);
    EXPECT_EQ(ai->m_pTurretBudget[1], 6);
    EXPECT_EQ(ai->m_pCallinBudget[1], 20);
    EXPECT_EQ(ai->m_pRepairBudget[1], 2);
    EXPECT_EQ(ai->m_pTaskTarget[4], nullptr);
    EXPECT_TRUE(ai->towerTurrets.empty());
    TankNear(byTank->m_position, -1);
}

TEST_F(DefenceTest, DefendersComeByKindAsTheirDelaysAllowAndTheDelaysShrinkWithTheShareHeld)
{
    // The soldier, tank, AAV and turret delays: 480, 640, 1440, 640.
    struct Case {
        std::string name;
        int32_t share;
        std::vector<int> kinds;      // the Imperium's upgrade buildings
        int32_t aavs, heavyPercent;
        bool minder;
        std::vector<int> types;      // the types called, in order
        int32_t soldierDelay, tankDelay, aavDelay;   // next tick - tick, -1 unchanged
    } cases[] = {
        {"one citadel: the full delays", 0, {1, 2, 3}, 1, 70, false, {22, 22, 24, 50}, 480, 640, 1440},
        {"all citadels: a fifth", 80, {1, 2, 3}, 1, 70, false, {22, 22, 24, 50}, 96, 128, 288},
        {"no AAVs asked for, even with the building", 0, {1, 2, 3}, 0, 70, false, {22, 22, 50}, 480, 640, -1},
        {"only a tank building", 0, {2}, 1, 70, false, {50}, -1, 640, -1},
        {"heavy tanks with the minder tanks on", 0, {2}, 1, 100, true, {23}, -1, 640, -1},
    };
    for (const Case& c : cases) {
        ReleaseSite(1);
        Own();
        Threaten();
        ai->m_nOwnedShare = c.share;
        Buildings(c.kinds);
        S.m_defensiveAavs = c.aavs;
        S.m_defensiveTanksPercentHeavy = c.heavyPercent;
        S.m_enableMinderTanks = c.minder ? 1 : 0;
        wraith->m_position = Vec3{90000.0f, 0.0f, 90000.0f};
        ai->m_nTaskStep[4] = 1;
        ai->m_pTaskTarget[4] = &sites[1];
        const int32_t tick = gGameTick;
        ai->m_nNextSoldierTick = ai->m_nNextTankTick = ai->m_nNextAavTick = ai->m_nNextTurretTick = 0;
        Visit(4);
        std::vector<int> types;
        for (const TaskAi::CallIn& call : ai->calls)
            types.push_back(call.type);
        EXPECT_EQ(types, c.types) << c.name;
        for (const TaskAi::CallIn& call : ai->calls) {
            // No human tank near: at the tower.
            EXPECT_EQ(call.at.x, padPoints[1][0].x) << c.name;
            EXPECT_EQ(call.at.z, padPoints[1][0].z) << c.name;
        }
        EXPECT_EQ(ai->m_nNextSoldierTick, c.soldierDelay < 0 ? 0 : tick + c.soldierDelay) << c.name;
        EXPECT_EQ(ai->m_nNextTankTick, c.tankDelay < 0 ? 0 : tick + c.tankDelay) << c.name;
        EXPECT_EQ(ai->m_nNextAavTick, c.aavDelay < 0 ? 0 : tick + c.aavDelay) << c.name;
        EXPECT_EQ(ai->m_nTaskPhase[4], 1) << c.name;
        EXPECT_EQ(ai->m_pCallinBudget[1], 19) << c.name;
        // The turret: through the tower's own placement, its delay from the share too.
        EXPECT_EQ(ai->atTower, 1) << c.name;
    }
    S.m_enableMinderTanks = 0;
}

TEST_F(DefenceTest, DefendersComeOnTheLastHumanTankNearTheTowerAndHeadTheSiteGroups)
{
    Own();
    Threaten();
    Buildings({1});
    Human(3)->m_active = 1;
    WraithUnit* other = GiveWraith(Human(3), 100);
    const Vec3 tower = padPoints[1][0];
    wraith->m_position = Vec3{tower.x + 5000.0f, 0.0f, tower.z};
    other->m_position = Vec3{tower.x, 0.0f, tower.z + 9000.0f};
    // Another building besides the tower: each defender is sent at one of the two.
    TestUpgrade* building = PutOnPad(&sites[1], 2, 36, 1);
    Unit* old = ai->MakeUnit(kTypeSoldier, tower);
    old->SetFrontLink(ai);
    ai->m_pSiteUnits[1][7] = old;
    ai->m_nTaskStep[4] = 1;
    ai->m_pTaskTarget[4] = &sites[1];
    Visit(4);
    ASSERT_EQ(CallsOf(kTypeSoldier).size(), 2u);
    for (const TaskAi::CallIn& call : CallsOf(kTypeSoldier)) {
        EXPECT_EQ(call.at.x, other->m_position.x);
        EXPECT_EQ(call.at.z, other->m_position.z);
    }
    // The units come into the escort slots from the last; each heads its site slot.
    Unit* first = ai->m_pEscortUnits[4][7];
    Unit* second = ai->m_pEscortUnits[4][6];
    ASSERT_TRUE(first && second);
    Draws({0.2f, 0.7f});
    Visit(4);
    EXPECT_EQ(ai->m_pSiteUnits[1][7], first);
    EXPECT_EQ(ai->m_pSiteUnits[1][6], second);
    EXPECT_EQ(first->m_pFrontLink, ai);
    EXPECT_EQ(first->m_pRearLink, old);
    EXPECT_EQ(old->m_pFrontLink, first);
    // The slots in order: slot 6 draws first, trunc(0.2 x 2), the tower; slot 7 trunc(0.7 x
    // 2), the building.
    EXPECT_EQ(second->m_pOrders->m_pTarget, sites[1].m_pPadUpgrades[0]->m_pStructure);
    EXPECT_EQ(first->m_pOrders->m_pTarget, building->m_pStructure);
    EXPECT_EQ(ai->m_pEscortUnits[4][7], nullptr);
    EXPECT_EQ(ai->m_nTaskStep[4], 0);
    EXPECT_TRUE(ai->IsTaskActive(4));

    // A quiet citadel, or one whose call-in budget its units use up, gets no one.
    for (bool quiet : {true, false}) {
        ai->calls.clear();
        ai->m_nTaskStep[4] = 1;
        ai->m_nTaskPhase[4] = 0;
        ai->m_nNextSoldierTick = 0;
        ai->m_nThreatenedSites = quiet ? 0u : 2u;
        ai->m_pSiteUnitCount[1] = quiet ? 0 : ai->m_pCallinBudget[1];
        Visit(4);
        EXPECT_TRUE(ai->calls.empty()) << quiet;
        EXPECT_EQ(ai->m_nTaskStep[4], 0) << quiet;
    }
}

}  // namespace
