// The Imperium AI's survey of the map over the human world's four sites: the sites won and
// lost with their budgets and stamps, the units kept at each site counted by kind, the own
// sites' pads (free, with room, spent energy, the weakest), the threatened sites, the active
// humans and recent attacks, and when a survey runs at all.
#include "ai_fixture.h"

#include "world/objects/proximity.h"
#include "world/objects/typecodes.h"

#include <cstring>

#include <string>

namespace {

class AssessTest : public AiWorld {
protected:
    // The AI over the four sites, after its set-up; no task runs.
    ImperiumAi* Start()
    {
        FullHealth();
        ImperiumAi* ai = MakeAi();
        ai->m_nActiveTasks = 0;
        return ai;
    }
    static void AssessAt(ImperiumAi* ai, int32_t tick)
    {
        gGameTick = tick;
        ai->AssessSites(1);
    }
    // The site's owner changes (the planner reads only the owner).
    void Own(int id, Player* p) { sites[id].m_owner = p; }
    // The pad's structure at the share of its hit points.
    void Wear(int id, int pad, float share)
    {
        Upgrade* u = sites[id].m_pPadUpgrades[pad];
        u->m_pStructure->m_hitPoints = int32_t(float(u->GetMaxHitPoints()) * share);
    }
    // The tank-proximity byte of the grid cell under a point: human player 0's tank near.
    static void TankNear(const Vec3& p, bool near)
    {
        gTankProximityGrid[(int(p.z) >> 12) * 32 + (int(p.x) >> 12)] = near ? 1 : 0;
    }
    void TearDown() override
    {
        memset(gTankProximityGrid, 0, sizeof gTankProximityGrid);
        AiWorld::TearDown();
    }
};

TEST_F(AssessTest, ASiteWonGetsFreshBudgetsEvenAfterALossAndALostSiteIsStampedOnce)
{
    Claim(imperium(), 0, true);
    ImperiumAi* ai = Start();
    AssessAt(ai, 32);   // the first survey finds the site won
    EXPECT_EQ(ai->m_nOwnCount, 1);
    EXPECT_EQ(ai->m_nFreeCount, 3);
    EXPECT_EQ(ai->m_nNextUpgradeTick, 32 + 320);
    EXPECT_EQ(ai->m_nNextTurretTick, 32 + 160);
    ai->m_pTurretBudget[0] = 1;
    ai->m_pCallinBudget[0] = 2;
    ai->m_pRepairBudget[0] = 0;
    ai->m_pSiteAttackTick[0] = 40;
    AssessAt(ai, 64);   // still held: nothing reset
    EXPECT_EQ(ai->m_pTurretBudget[0], 1);
    EXPECT_EQ(ai->m_nNextUpgradeTick, 352);
    EXPECT_EQ(ai->m_pSiteAttackTick[0], 40);
    EXPECT_EQ(ai->m_pSiteChangeTick[0], 0);
    EXPECT_EQ(ai->m_pTargetTick[1], 64);   // stamped for every site not the Imperium's
    EXPECT_EQ(ai->m_pTargetTick[0], -1);

    Own(0, gPlayers[0]);
    AssessAt(ai, 96);
    EXPECT_EQ(ai->m_nOwnCount, 0);
    EXPECT_EQ(ai->m_nEnemyCount, 1);
    EXPECT_EQ(ai->m_pSiteChangeTick[0], 96);
    EXPECT_EQ(ai->m_pSiteAttackTick[0], -1);
    EXPECT_EQ(ai->m_pWeakestPad[0], -1);
    EXPECT_EQ(ai->m_pTargetTick[0], 96);
    Own(0, nullptr);
    AssessAt(ai, 128);
    EXPECT_EQ(ai->m_pSiteChangeTick[0], 96);   // lost once, stamped once
    EXPECT_EQ(ai->m_pTargetTick[0], 128);

    Own(0, imperium());
    AssessAt(ai, 160);
    EXPECT_EQ(ai->m_pTurretBudget[0], 6);
    EXPECT_EQ(ai->m_pCallinBudget[0], 20);
    EXPECT_EQ(ai->m_pRepairBudget[0], 2);
    EXPECT_EQ(ai->m_nNextUpgradeTick, 160 + 320);
    EXPECT_EQ(ai->m_nNextTurretTick, 160 + 160);
    EXPECT_EQ(ai->m_pSiteChangeTick[0], 96);
}

TEST_F(AssessTest, TheUnitsAtASiteAreCountedByKindWithTheirFollowers)
{
    ImperiumAi* ai = Start();
    Unit* soldier = AiUnit(kTypeSoldier);
    Unit* aav = AiUnit(kTypeAav, soldier);
    AiUnit(kTypeSwarmHeavyTank, aav);   // a heavy tank following: always 4
    Unit* heavy = AiUnit(kTypeSwarmHeavyTank);
    Unit* released = AiUnit(kTypeSwarmHeavyTank);
    static_cast<SwarmHeavyTank*>(released)->m_escortState = 3;
    Unit* tank = AiUnit(kTypeHeavyTank);
    AiUnit(kTypeSwarmLightTank, tank);
    Unit* dead = AiUnit(kTypeSoldier);
    dead->m_guid = 0;
    Unit* bomber = AiUnit(kTypeBomber);
    Unit** slots = ai->m_pSiteUnits[1];
    slots[0] = soldier;
    slots[1] = heavy;
    slots[2] = released;
    slots[3] = tank;
    slots[4] = dead;
    slots[6] = bomber;
    ai->m_pSiteUnitKinds[2][2] = 9;   // counts of the last survey go
    ai->m_pSiteUnitCount[2] = 4;
    AssessAt(ai, 32);
    EXPECT_EQ(slots[4], nullptr);   // the dead head's slot is emptied
    EXPECT_EQ(slots[0], soldier);
    EXPECT_EQ(ai->m_pSiteSlotCount[1], 5);
    EXPECT_EQ(ai->m_pSiteUnitCount[1], 3 + 1 + 1 + 2 + 1);
    EXPECT_EQ(ai->m_pSiteUnitKinds[1][0], 1);
    EXPECT_EQ(ai->m_pSiteUnitKinds[1][1], 1);
    // The follower 4, the heavy head 4, the released head 1, the tank and its follower 1 each.
    EXPECT_EQ(ai->m_pSiteUnitKinds[1][2], 4 + 4 + 1 + 1 + 1);
    EXPECT_EQ(ai->m_pSiteUnitKinds[2][2], 0);
    EXPECT_EQ(ai->m_pSiteUnitCount[2], 0);
}

TEST_F(AssessTest, OwnPadsGiveTheFreePadsTheRoomTheSpentEnergyAndTheWeakestPad)
{
    Claim(imperium(), 0, true);
    PutOnPad(&sites[0], 1, 46, kKindEnergy);
    PutOnPad(&sites[0], 2, 37, kKindTankUpgrade);
    sites[0].m_claimValue = 0;   // used up: no room, and the energy building is spent
    Claim(imperium(), 2, false);
    Claim(gPlayers[0], 3, false);
    ImperiumAi* ai = Start();
    Wear(0, 1, 0.5f);
    Wear(0, 2, 0.3f);
    sites[0].m_pPadUpgrades[2]->m_pendingRepair = sites[0].m_pPadUpgrades[2]->GetMaxHitPoints() / 10;
    AssessAt(ai, 32);
    EXPECT_EQ(ai->m_nFreePads, 1 + 4);
    EXPECT_EQ(ai->m_nSitesWithRoom, 1);
    EXPECT_EQ(ai->m_nDeadEnergyPads, 1);
    EXPECT_EQ(ai->m_bOwnSiteWithoutTower, 1);
    EXPECT_EQ(ai->m_bEnemySiteWithoutTower, 1);
    EXPECT_EQ(ai->m_pWeakestPad[0], 2);   // 0.3 with a tenth of repair still due
    EXPECT_NEAR(ai->m_fWeakestPadHealth, 0.4f, 0.02f);
    EXPECT_EQ(ai->m_pWeakestPad[2], -1);   // no pad occupied

    // The weakest pad is kept from one survey to the next: an equal one takes no place.
    Wear(0, 1, 0.5f);
    Wear(0, 2, 0.5f);
    sites[0].m_pPadUpgrades[2]->m_pendingRepair = 0;
    AssessAt(ai, 64);
    EXPECT_EQ(ai->m_pWeakestPad[0], 2);
    EXPECT_NEAR(ai->m_fWeakestPadHealth, 0.5f, 0.01f);
    Wear(0, 1, 0.2f);
    AssessAt(ai, 96);
    EXPECT_EQ(ai->m_pWeakestPad[0], 1);
    EXPECT_NEAR(ai->m_fWeakestPadHealth, 0.2f, 0.01f);

    // The remembered pad emptied: the next occupied pad with the lowest ratio takes it.
    sites[0].m_pPadUpgrades[1] = nullptr;
    --sites[0].m_occupiedCount;
    AssessAt(ai, 128);
    EXPECT_EQ(ai->m_pWeakestPad[0], 2);
    EXPECT_EQ(ai->m_nDeadEnergyPads, 0);
    // No structure left standing: the pads have no ratio to give, so the health stays whole.
    sites[0].m_pPadUpgrades[2] = nullptr;
    --sites[0].m_occupiedCount;
    sites[0].m_pPadUpgrades[0]->m_pStructure->m_guid = 0;
    AssessAt(ai, 160);
    EXPECT_EQ(ai->m_pWeakestPad[0], 0);
    EXPECT_FLOAT_EQ(ai->m_fWeakestPadHealth, 1.0f);

    // Without an own site the health is whole.
    Own(0, nullptr);
    Own(2, nullptr);
    AssessAt(ai, 192);
    EXPECT_EQ(ai->m_nOwnCount, 0);
    EXPECT_FLOAT_EQ(ai->m_fWeakestPadHealth, 1.0f);
    EXPECT_EQ(ai->m_nFreePads, 0);
}

TEST_F(AssessTest, AHumanTankNearAStandingStructureThreatensItsSite)
{
    Claim(imperium(), 0, true);
    PutOnPad(&sites[0], 3, 37, kKindTankUpgrade);
    Claim(gPlayers[0], 1, true);
    ImperiumAi* ai = Start();
    WorldObject* tower = sites[0].m_pPadUpgrades[0]->m_pStructure;
    WorldObject* building = sites[0].m_pPadUpgrades[3]->m_pStructure;
    TankNear(sites[1].m_pPadUpgrades[0]->m_pStructure->m_position, true);   // at the enemy's: nothing
    AssessAt(ai, 32);
    EXPECT_EQ(ai->m_nThreatenedSites, 0u);
    EXPECT_EQ(ai->m_pPadThreatTick[0], -1);

    TankNear(building->m_position, true);
    AssessAt(ai, 64);
    EXPECT_EQ(ai->m_nThreatenedSites, 1u);
    EXPECT_EQ(ai->m_pPadThreatTick[0], 64);
    AssessAt(ai, 96);
    EXPECT_EQ(ai->m_pPadThreatTick[0], 96);

    // Structures already gone threaten nothing, the tank near them or not.
    ASSERT_EQ(int(tower->m_position.x) >> 12, int(building->m_position.x) >> 12);   // one grid cell
    tower->m_guid = building->m_guid = 0;
    AssessAt(ai, 128);
    EXPECT_EQ(ai->m_nThreatenedSites, 0u);
    EXPECT_EQ(ai->m_pPadThreatTick[0], 96);
}

TEST_F(AssessTest, ActiveHumansRecentAttacksAndWhenASurveyRuns)
{
    Claim(imperium(), 0, true);
    ImperiumAi* ai = Start();
    auto* h0 = static_cast<HumanPlayer*>(gPlayers[0]);
    auto* h1 = static_cast<HumanPlayer*>(gPlayers[1]);
    auto* h2 = static_cast<HumanPlayer*>(gPlayers[2]);
    WorldObject gun;
    for (HumanPlayer* h : {h0, h1, h2})
        GiveWraith(h, 100);
    h0->Activate();
    h0->m_pControlledVehicle = &gun;         // in a citadel gun
    h1->Activate();
    h1->m_pControlledVehicle = h1->m_pWraith;
    h2->m_pControlledVehicle = &gun;         // not in the game
    const int32_t tick = 5000;
    struct Case {
        const char* what;
        int32_t attackTick;
        int32_t recently;
    };
    const Case cases[] = {
        {"never attacked", -1, 0},   {"a stamp of tick 0", 0, 0},      {"attacked now", tick, 1},
        {"1919 ticks ago", tick - 1919, 1}, {"1920 ticks ago", tick - 1920, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ai->m_pSiteAttackTick[0] = c.attackTick;
        AssessAt(ai, tick);
        EXPECT_EQ(ai->m_bRecentlyAttacked, c.recently);
        EXPECT_EQ(ai->m_nActiveHumans, 1u);   // player 0 only: active and not in its Wraith
    }
    for (HumanPlayer* h : {h0, h1, h2})
        h->m_pControlledVehicle = nullptr;

    // Go 0 and a call before the last survey's tick do nothing; a second call in one tick runs.
    ai->m_nOwnCount = 7;
    ai->AssessSites(0);
    EXPECT_EQ(ai->m_nOwnCount, 7);
    gGameTick = ai->m_nLastAssessTick - 1;
    ai->AssessSites(1);
    EXPECT_EQ(ai->m_nOwnCount, 7);
    gGameTick = ai->m_nLastAssessTick;
    ai->AssessSites(1);
    EXPECT_EQ(ai->m_nOwnCount, 1);
}

}  // namespace
