// The demo's Imperium level played in process: the AI's initial squad sends the tank nearest
// the free site there and takes it, the tower coming by ship for its price; the defence runs
// at every sense after that; the attack that follows sends the other tanks to the human
// tower, and they fire at it: their mind-gun balls clear the ground and wear the tower down.
#include "missionfixture.h"

#include "ai/imperiumai.h"
#include "mission/map.h"
#include "units/citadel.h"
#include "units/tank.h"
#include "units/upgrade.h"
#include "world/sides/imperiumplayer.h"
#include "world/units/order.h"

#include <map>
#include <set>

namespace {

class ImperiumMission : public DemoMission {
protected:
    void SetUp() override
    {
        m_level = "imperium.lfl";
        DemoMission::SetUp();
    }
    static ImperiumPlayer* Imperium() { return static_cast<ImperiumPlayer*>(gPlayers[kImperiumSlot]); }
};

TEST_F(ImperiumMission, TheSquadTakesTheFreeSiteAndTheWaveFiresAtTheHumanTower)
{
    constexpr int kHumanSite = 0, kFreeSite = 1, kImperiumSite = 2;
    int32_t moneyAtStart = -1, claimTick = -1, towerTick = -1, moneyAfterClaim = -1;
    int32_t firstWaveTick = -1, endTick = 0;
    Unit* squadTank = nullptr;
    std::set<Unit*> attackers, firedAtTower;
    std::map<Unit*, int32_t> lastFire;
    std::set<int32_t> defenceTicks;   // the ticks task 4 was activated or finished at
    // The human tower as first seen, and its hit points frame by frame (0 once it has fallen).
    WorldObject* tower = nullptr;
    uint32_t towerGuid = 0;
    int32_t towerStartHp = 0, towerLowestHp = 0, firstShotAtTowerTick = -1, firstTowerHitTick = -1;
    m_onFrame = [&](size_t) {
        ImperiumAi* ai = Imperium()->m_pAi;
        ASSERT_NE(ai, nullptr);
        ASSERT_EQ(gCitadelSiteCount, 3);
        CitadelSite* free = gCitadelSites[kFreeSite];
        WorldObject* humanTower = gCitadelSites[kHumanSite]->m_pPadUpgrades[0]
                                      ? gCitadelSites[kHumanSite]->m_pPadUpgrades[0]->m_pStructure
                                      : nullptr;
        if (moneyAtStart < 0) {
            moneyAtStart = Imperium()->m_money;
            EXPECT_TRUE(ai->IsTaskActive(8));
            EXPECT_EQ(gCitadelSites[kImperiumSite]->m_owner, Imperium());
            ASSERT_NE(humanTower, nullptr);
            tower = humanTower;
            towerGuid = tower->m_guid;
            towerStartHp = towerLowestHp = tower->m_hitPoints;
        }
        if (tower) {
            const int32_t towerHp = tower->m_guid == towerGuid ? tower->m_hitPoints : 0;
            if (firstTowerHitTick < 0 && towerHp < towerStartHp)
                firstTowerHitTick = gGameTick;
            if (towerHp < towerLowestHp)
                towerLowestHp = towerHp;
        }
        if (!squadTank && ai->m_pWaveUnits[8][0])
            squadTank = ai->m_pWaveUnits[8][0];
        if (claimTick < 0 && free->m_owner == Imperium()) {
            claimTick = gGameTick;
            moneyAfterClaim = Imperium()->m_money;
        }
        if (towerTick < 0 && free->m_owner == Imperium() && free->m_pPadUpgrades[0] &&
            free->m_pPadUpgrades[0]->m_pStructure)
            towerTick = gGameTick;
        if (claimTick >= 0)
            defenceTicks.insert(ai->m_nTaskTick[4]);
        if (firstWaveTick < 0 && ai->IsTaskActive(5))
            firstWaveTick = gGameTick;
        for (WorldObject* o = Imperium()->m_listB.m_pOwnerNext; o; o = o->m_pOwnerNext) {
            auto* u = static_cast<Unit*>(o);
            for (Order* order = u->m_pOrders; o != ai && order && humanTower; order = order->Next())
                if (order->m_kind == kOrderAttack && order->m_pTarget == humanTower) {
                    attackers.insert(u);
                    break;
                }
        }
        for (WorldObject* o = Imperium()->m_listB.m_pOwnerNext; o && humanTower; o = o->m_pOwnerNext) {
            if (o->m_type != 23)
                continue;
            auto* tank = static_cast<TankUnit*>(o);
            auto seen = lastFire.find(tank);
            if (seen != lastFire.end() && tank->m_pTarget == humanTower && tank->m_lastFireTime != seen->second) {
                firedAtTower.insert(tank);
                if (firstShotAtTowerTick < 0)
                    firstShotAtTowerTick = gGameTick;
            }
            lastFire[tank] = tank->m_lastFireTime;
        }
        endTick = gGameTick;
    };
    Play(FramesUpTo(240000));

    ASSERT_NE(squadTank, nullptr);
    ASSERT_GE(claimTick, 0) << "the squad did not take the free site";
    EXPECT_EQ(moneyAtStart - moneyAfterClaim, 700);   // the tower's price
    ASSERT_GE(towerTick, claimTick);                   // it comes down by ship after the claim
    // Every sense after the claim activates the defence, which its step then finishes.
    for (int32_t sense = (claimTick / 32 + 1) * 32; sense + 32 < endTick; sense += 32) {
        auto at = defenceTicks.lower_bound(sense);
        EXPECT_TRUE(at != defenceTicks.end() && *at < sense + 32) << "no defence at the sense of tick " << sense;
    }
    EXPECT_GT(firstWaveTick, 640);
    EXPECT_GE(attackers.size(), 3u);
    EXPECT_EQ(attackers.count(squadTank), 0u);
    // They reach it and fire at it.
    EXPECT_GE(firedAtTower.size(), 1u);
    // Their balls hit it: it loses hit points once the firing starts, and not before.
    ASSERT_GT(towerStartHp, 0);
    EXPECT_LT(towerLowestHp, towerStartHp) << "the wave's fire never hurt the human tower";
    EXPECT_GE(firstTowerHitTick, firstShotAtTowerTick);
}

}  // namespace
