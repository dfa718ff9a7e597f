// The demo's Imperium level played in process: the initial squad's two AAVs fly from the
// map's start to the nearer free site and take it, staying there as its first group; the
// tower comes down on it after the claim; the waves then call their soldiers, AAVs and light
// tanks in at the far ends of their routes and send them at a human site's tower (either of
// the two). The first wave's units come within the radar's reach of the player's tank, at its
// start, inside the first minute.
#include "missionfixture.h"

#include "ai/imperiumai.h"
#include "mission/map.h"
#include "player/radar.h"
#include "units/citadel.h"
#include "units/upgrade.h"
#include "world/sides/imperiumplayer.h"
#include "world/units/order.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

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

TEST_F(ImperiumMission, TheSquadsAavsTakeTheNearerFreeSiteAndTheWavesAreSentAtAHumanTower)
{
    constexpr int kHumanSites[] = {0, 1};
    constexpr int kNearerFreeSite = 2;
    constexpr uint8_t kSoldier = 22, kAav = 24, kLightTank = 50;
    // The side route of a wave ends this far from its target, or more (ten area cells).
    constexpr float kFarEnd = 10240.0f;
    int32_t claimTick = -1, towerTick = -1, firstOrderTick = -1;
    std::map<Unit*, uint8_t> squad;   // the initial squad's units as called in, and their types
    Unit* groupHead = nullptr;
    Unit* groupTail = nullptr;
    std::set<uint8_t> attackerTypes;
    // The wave's units: their type and distance to their target tower when called in.
    std::map<Unit*, std::pair<uint8_t, float>> cameIn;
    bool soldierWithoutRoute = false;
    // The first tick a unit of the first wave was within the radar's reach of the player's
    // tank, and the nearest any of them came before then (for the failure message).
    std::set<Unit*> firstWave;   // the units ordered in the tick of the first orders
    int32_t inRadarTick = -1;
    float nearest = 1e9f;
    // The human sites' towers, with their guids (a rebuilt tower is another object).
    std::map<WorldObject*, uint32_t> towers;
    m_onFrame = [&](size_t) {
        ImperiumAi* ai = Imperium()->m_pAi;
        ASSERT_NE(ai, nullptr);
        ASSERT_EQ(gCitadelSiteCount, 6);
        CitadelSite* free = gCitadelSites[kNearerFreeSite];
        if (towers.empty()) {
            EXPECT_TRUE(ai->IsTaskActive(8));
            for (int site : kHumanSites) {
                ASSERT_NE(gCitadelSites[site]->m_pPadUpgrades[0], nullptr);
                WorldObject* tower = gCitadelSites[site]->m_pPadUpgrades[0]->m_pStructure;
                ASSERT_NE(tower, nullptr);
                towers[tower] = tower->m_guid;
            }
        }
        for (int k = 0; k < 2; ++k)
            if (Unit* u = ai->m_pEscortUnits[8][k])
                squad[u] = u->m_type;
        if (claimTick < 0 && free->m_owner == Imperium()) {
            claimTick = gGameTick;
            groupHead = ai->m_pSiteUnits[kNearerFreeSite][0];
            groupTail = groupHead ? groupHead->m_pRearLink : nullptr;
        }
        if (towerTick < 0 && free->m_owner == Imperium() && free->m_pPadUpgrades[0] &&
            free->m_pPadUpgrades[0]->m_pStructure)
            towerTick = gGameTick;
        for (WorldObject* o = Imperium()->m_listB.m_pOwnerNext; o; o = o->m_pOwnerNext) {
            if (o == ai || !(o->m_flags & kObjectUnit))
                continue;
            auto* u = static_cast<Unit*>(o);
            for (Order* order = u->m_pOrders; order; order = order->Next()) {
                auto tower = towers.find(order->m_pTarget);
                if (order->m_kind != kOrderAttack || tower == towers.end() ||
                    tower->first->m_guid != tower->second)
                    continue;
                const WorldObject* target = tower->first;
                attackerTypes.insert(u->m_type);
                // Where it stood when first seen on the attack: it came in there.
                if (!cameIn.count(u)) {
                    cameIn[u] = {u->m_type, ApproxDistance(u->m_position.x, u->m_position.z,
                                                           target->m_position.x, target->m_position.z)};
                    // A soldier walks the route first: its orders begin with moves.
                    if (u->m_type == kSoldier && u->m_pOrders->m_kind != kOrderMoveTo)
                        soldierWithoutRoute = true;
                }
                if (firstOrderTick < 0)
                    firstOrderTick = gGameTick;
                if (gGameTick == firstOrderTick)
                    firstWave.insert(u);
                break;
            }
            // A unit of the first wave, whatever it is doing now, against the radar's reach.
            // The radar shows gRadarRange world cells across, round the player's tank.
            const WraithUnit* wraith = Human(0)->m_pWraith;
            if (inRadarTick < 0 && wraith && u->m_hitPoints > 0 && firstWave.count(u)) {
                const float d =
                    std::hypot(u->m_position.x - wraith->m_position.x, u->m_position.z - wraith->m_position.z);
                nearest = std::min(nearest, d);
                if (d <= float(gRadarRange) * 4096.0f / 2.0f)
                    inRadarTick = gGameTick;
            }
        }
    };
    Play(FramesUpTo(60000));

    // The squad: two AAVs, the nearer free site's first group once it is taken.
    ASSERT_EQ(squad.size(), 2u);
    for (const auto& [unit, type] : squad)
        EXPECT_EQ(type, kAav);
    ASSERT_GE(claimTick, 0) << "the squad did not take the nearer free site";
    EXPECT_TRUE(squad.count(groupHead) && squad.count(groupTail) && groupHead != groupTail);
    ASSERT_GE(towerTick, claimTick);   // the tower comes down after the claim

    // The waves come after the claim: soldiers, AAVs and light tanks called in far from a
    // human tower, the soldiers walking their route to it, all of them ordered to attack it.
    // A wave's size counts the threats round its target site: the human tower there hits air
    // and ground, which adds a tank (a light one, without minder tanks) to the wave, and the
    // Imperium's tank upgrade building lets it call one in.
    ASSERT_GT(firstOrderTick, claimTick);
    EXPECT_EQ(attackerTypes, (std::set<uint8_t>{kSoldier, kAav, kLightTank}));
    EXPECT_GE(cameIn.size(), 6u);
    for (const auto& [unit, seen] : cameIn)
        EXPECT_GT(seen.second, kFarEnd) << int(seen.first);
    EXPECT_FALSE(soldierWithoutRoute);

    // The first wave comes within the radar's reach of the player (at its start range, 20480)
    // inside the first minute (a tick is 32 ms).
    EXPECT_EQ(gRadarRange, 10);
    EXPECT_GE(firstWave.size(), 3u);
    ASSERT_GE(inRadarTick, 0) << "nearest " << nearest;
    EXPECT_LT(inRadarTick, 60000 / 32);
}

}  // namespace
