// The Imperium AI's citadel tasks on the battlefield: the order of its base plan and booster,
// recycling for room, emergency repairs, spent energy, the retake of a citadel and the new
// tower.
#include "develop_fixture.h"

#include "world/units/order.h"

#include <string>
#include <vector>

namespace {

ImperiumSettings& S = gImperiumSettings;

class DevelopTest : public DevelopWorld {
protected:
    // The kinds the development calls, one visit every 160 ticks, until it calls nothing.
    std::vector<int> PlanOrder(ImperiumAi* ai, int visits)
    {
        std::vector<int> called;
        int32_t tick = 2000;
        for (int v = 0; v < visits; ++v, tick += 160) {
            std::vector<int> before;
            for (int i = 0; i < gCitadelSiteCount; ++i)
                for (int pad = 1; pad < 4; ++pad)
                    before.push_back(Pad(i, pad) ? Pad(i, pad)->GetKind() : 0);
            Develop(ai, tick);
            int k = 0;
            for (int i = 0; i < gCitadelSiteCount; ++i)
                for (int pad = 1; pad < 4; ++pad, ++k) {
                    int now = Pad(i, pad) ? Pad(i, pad)->GetKind() : 0;
                    if (now && now != before[size_t(k)])
                        called.push_back(now);
                }
        }
        return called;
    }
};

TEST_F(DevelopTest, TheBasePlanThenTheLevelsBoosterInOrder)
{
    struct Case {
        int booster;
        std::vector<int> order;
    };
    const Case cases[] = {
        // Tank, energy, bomber, soldier and AAV buildings, a second tank building, the booster.
        {1, {2, 10, 4, 1, 3, 2, 7}},
        {4, {2, 10, 4, 1, 3, 1, 6}},
        // KillerSat: a second energy building, then the launcher.
        {0, {2, 10, 4, 1, 3, 10, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.booster);
        ImperiumAi* ai = Start("IIII");
        ai->m_nBoosterType = c.booster;
        S.m_ksatAttackRate = 500;
        std::vector<int> order = PlanOrder(ai, 7);
        EXPECT_EQ(order, c.order) << Pads();
        // The launcher starts the strike timer.
        if (c.booster == 0)
            EXPECT_EQ(ai->m_nNextStrikeTick, 2000 + 6 * 160 + 500);
        else
            EXPECT_EQ(ai->m_nNextStrikeTick, kNoStrike);
        for (int i = 0; i < gCitadelSiteCount; ++i)
            for (int pad = 1; pad < 4; ++pad)
                if (Pad(i, pad))
                    Site(i)->ClearPad(pad);
        FreeUpgradePool();
        FreeCitadelSites();
        delete imperium()->m_pAi;
        imperium()->m_pAi = nullptr;
        gCitadelMineMasks.Free();
        for (int32_t& n : imperium()->m_buildingCounts)
            n = 0;
    }
}

TEST_F(DevelopTest, OnlyKillerSatRaisesTheLauncherAndOnlyAfterTwoEnergyBuildings)
{
    for (int booster : {-1, 1, 2, 3, 4, 0}) {
        SCOPED_TRACE(booster);
        ImperiumAi* ai = Start("IIII");
        ai->m_nBoosterType = booster;
        for (int kind : {2, 4, 1, 3})
            imperium()->m_buildingCounts[kind] = 2;
        imperium()->m_buildingCounts[10] = 1;
        EXPECT_EQ(ai->NextBoosterUpgrade(), booster == 0 ? 10 : booster < 0 ? 0 : kBoosterKind[booster]);
        imperium()->m_buildingCounts[10] = 2;
        EXPECT_EQ(ai->NextBoosterUpgrade(), booster == 0 ? 5 : booster < 0 ? 0 : kBoosterKind[booster]);
        delete imperium()->m_pAi;
        imperium()->m_pAi = nullptr;
        FreeCitadelSites();
        gCitadelMineMasks.Free();
        for (int32_t& n : imperium()->m_buildingCounts)
            n = 0;
    }
}

TEST_F(DevelopTest, WithNoFreePadABuildingIsRecycledForTheMissingKind)
{
    ImperiumAi* ai = Start("I..H");
    Build(0, 1, 2);
    Build(0, 2, 2);
    Build(0, 3, 4);
    const int32_t money = imperium()->m_money;
    // Energy missing: the tank building that stands twice makes room.
    Develop(ai, 2000);
    EXPECT_EQ(Pads(), "10,2,4 -,-,- -,-,- -,-,-");
    EXPECT_EQ(imperium()->m_money,
              money + imperium()->GetUpgradeCost(2) / 2 - imperium()->GetUpgradeCost(10));
    // The next visit finishes the task.
    ai->m_nCurrentTask = 1;
    gTickingPlayer = imperium();
    SetTick(2001);
    ai->Think();
    EXPECT_FALSE(ai->IsTaskActive(1));
    // A site that was just attacked with a Wraith near is not built on.
    Site(0)->ClearPad(1);
    FreeUpgradePool();
    GiveWraith(1, Site(0)->m_padPoints[0].x, Site(0)->m_padPoints[0].z);
    ai->m_pSiteAttackTick[0] = 2100;
    Develop(ai, 2200);
    EXPECT_EQ(Pads(), "-,2,4 -,-,- -,-,- -,-,-");
}

TEST_F(DevelopTest, RepairsGoToAttackedPadsBelowHalfHealthWithinTheBudget)
{
    ImperiumAi* ai = Start("II");
    Upgrade* weak = Build(0, 1, 1);
    Upgrade* other = Build(1, 1, 1);
    const int32_t most = weak->GetMaxHitPoints();
    ASSERT_GT(most, 0);
    weak->m_pStructure->m_hitPoints = most * 4 / 10;
    other->m_pStructure->m_hitPoints = most * 4 / 10;
    ai->AssessSites(1);
    ASSERT_EQ(ai->m_pWeakestPad[0], 1);
    ai->m_pSiteAttackTick[0] = 100;   // only site 0 was attacked
    const int32_t money = imperium()->m_money;
    const int32_t price = weak->GetPrice(imperium());
    int32_t expected = most - most * 4 / 10;
    if (price < expected)
        expected = price;
    ai->ActivateTask(7);
    ai->RepairWeakPads(7);
    EXPECT_EQ(weak->m_pendingRepair, expected);
    EXPECT_EQ(other->m_pendingRepair, 0);
    EXPECT_EQ(imperium()->m_money, money - expected);
    EXPECT_EQ(ai->m_pRepairBudget[0], 1);
    // Still below half with the repair due: the last repair of the budget, then none.
    ai->RepairWeakPads(7);
    EXPECT_EQ(ai->m_pRepairBudget[0], 0);
    EXPECT_EQ(weak->m_pendingRepair, 2 * expected);
    ai->RepairWeakPads(7);
    EXPECT_EQ(weak->m_pendingRepair, 2 * expected);
    EXPECT_EQ(imperium()->m_money, money - 2 * expected);
    // At half health nothing is repaired.
    ai->m_pRepairBudget[0] = 2;
    weak->m_pendingRepair = 0;
    weak->m_pStructure->m_hitPoints = most / 2;
    ai->RepairWeakPads(7);
    EXPECT_EQ(ai->m_pRepairBudget[0], 2);
    EXPECT_EQ(weak->m_pendingRepair, 0);
}

TEST_F(DevelopTest, EnergyBuildingsOnASpentCitadelAreRecycled)
{
    ImperiumAi* ai = Start("II");
    Build(0, 1, 10);
    Build(0, 2, 1);
    Build(0, 3, 10);
    Build(1, 1, 10);
    Site(0)->m_claimValue = 0;
    ai->AssessSites(1);
    EXPECT_EQ(ai->m_nDeadEnergyPads, 2);
    ai->ActivateTask(11);
    ai->RecycleSpentEnergy(11);
    EXPECT_EQ(Pads(), "-,1,- 10,-,-");
}

TEST_F(DevelopTest, ARetakeSendsTheNearestFreeUnitAndGivesUpAfter3840Ticks)
{
    ImperiumAi* ai = Start("I.H");
    CitadelSite* lost = Site(1);
    const Vec3 centre = lost->GetCentre();
    auto* far = PlaceTank(kImperiumSlot, 50, centre.x + 3000.0f, centre.z);
    auto* near = PlaceTank(kImperiumSlot, 50, centre.x + 1000.0f, centre.z);
    auto* busy = PlaceTank(kImperiumSlot, 50, centre.x, centre.z);
    ai->m_pSiteUnits[1][2] = far;
    ai->m_pSiteUnits[1][5] = near;
    ai->m_pSiteUnits[1][6] = busy;
    ai->m_pSiteSlotBusy[1][6] = 1;
    SetTick(5000);
    ai->ActivateTask(9);
    ai->RetakeCitadel(9);
    EXPECT_EQ(ai->m_pTaskTarget[9], lost);
    EXPECT_EQ(ai->m_nTowerSlot, 5);
    EXPECT_EQ(ai->m_pSiteSlotBusy[1][5], 1);
    ASSERT_NE(near->m_pOrders, nullptr);
    EXPECT_EQ(near->m_pOrders->m_kind, kOrderMoveTo);
    ASSERT_NE(near->m_pOrders->Next(), nullptr);
    EXPECT_EQ(near->m_pOrders->Next()->m_kind, kOrderTakeCitadel);
    EXPECT_EQ(far->m_pOrders->m_kind, kOrderGuardActive);

    // Waiting while the unit lives and the site is nobody's, up to 3840 ticks.
    SetTick(5000 + 3840);
    ai->RetakeCitadel(9);
    EXPECT_EQ(ai->m_nTaskStep[9], 0);
    SetTick(5000 + 3841);
    ai->RetakeCitadel(9);
    EXPECT_EQ(ai->m_nTaskStep[9], 1);

    // Taken back: the change tick, and mines to lay round it.
    ai->FinishTask(9);
    ai->ActivateTask(9);
    ai->RetakeCitadel(9);
    ASSERT_NE(ai->m_pMineWeapon, nullptr);
    Load();
    ASSERT_EQ(lost->Claim(imperium(), 1), 3);
    Play();
    SetTick(9000);
    ai->RetakeCitadel(9);
    EXPECT_EQ(ai->m_pSiteChangeTick[1], 9000);
    EXPECT_EQ(ai->m_nMinedSites, 1u << 1);
    EXPECT_EQ(ai->m_nTaskStep[9], 1);
}

TEST_F(DevelopTest, ACitadelWithoutItsTowerGetsABuilderAndItsBudgetsWhenTheTowerStands)
{
    ImperiumAi* ai = Start("II.");
    Build(1, 1, 1);
    Site(1)->ClearPad(0);   // the tower falls; the building keeps the site the Imperium's
    FreeUpgradePool();
    ai->AssessSites(1);
    ASSERT_EQ(ai->m_bOwnSiteWithoutTower, 1);
    S.m_replaceTowerDelay = 960;
    ai->m_pSiteChangeTick[1] = 1000;
    ai->ActivateTask(10);
    SetTick(1000 + 960);
    ai->FindTowerlessSite(10);
    EXPECT_FALSE(ai->IsTaskActive(10));   // not yet past the delay
    ai->ActivateTask(10);
    SetTick(1000 + 961);
    ai->FindTowerlessSite(10);
    EXPECT_EQ(ai->m_pTaskTarget[10], Site(1));
    EXPECT_EQ(ai->m_nTaskStep[10], 1);

    // No unit there: an AAV from the nearest own tower.
    NextDraws({0.9f});   // a free call-in
    ai->m_nCurrentTask = 10;
    ai->SendTowerBuilder(10);
    EXPECT_EQ(ai->m_nTaskSource[10], 0);
    Unit* escort = ai->m_pEscortUnits[10][0];
    ASSERT_NE(escort, nullptr);
    EXPECT_EQ(escort->m_type, 24);
    EXPECT_EQ(ai->m_nTaskPhase[10], 1);
    ai->SendTowerBuilder(10);   // it has its order: phase 2
    EXPECT_EQ(ai->m_nTaskPhase[10], 2);
    ai->SendTowerBuilder(10);
    EXPECT_EQ(ai->m_pSiteUnits[1][0], escort);
    EXPECT_EQ(escort->m_pFrontLink, ai);
    EXPECT_EQ(ai->m_pSiteSlotBusy[1][0], 1);
    EXPECT_EQ(ai->m_nTaskStep[10], 2);
    EXPECT_EQ(escort->m_pOrders->m_kind, kOrderMoveTo);

    // The tower stands again: the site's budgets start afresh.
    ai->RaiseTower(10);
    EXPECT_EQ(ai->m_nTaskStep[10], 2);   // the builder still on its way
    Load();
    ASSERT_EQ(Site(1)->Claim(imperium(), 1), 3);
    Play();
    SetTick(3000);
    ai->RaiseTower(10);
    EXPECT_EQ(ai->m_nTaskStep[10], 3);
    EXPECT_EQ(ai->m_pTurretBudget[1], 3);
    EXPECT_EQ(ai->m_pCallinBudget[1], 10);
    EXPECT_EQ(ai->m_pRepairBudget[1], 2);
    EXPECT_EQ(ai->m_pSiteChangeTick[1], 3000);
}

}  // namespace
