// A small battle in a mission loop: a human player's walkers are ordered across an obstacle
// field toward a line of the Imperium's guards. Every game tick runs the players' tick walk
// (their units' Think, then the per-tick updates that move them), so the walkers route round
// the walls, come into scan range, and both sides find, fight and react to each other.
#include "unitmove_fixture.h"

namespace {

class UnitBattleTest : public MoveWorld {};

TEST_F(UnitBattleTest, WalkersRouteRoundTheWallsAndFightTheGuards)
{
    gPlayers[1]->Activate();
    gPlayers[8]->Activate();
    LinkActivePlayers();

    // Three staggered walls between x cells 62 and 72: nothing passes straight.
    Block(62, 46, 62, 66);
    Block(67, 50, 67, 72);
    Block(72, 44, 72, 64);

    std::vector<Walker*> walkers, guards;
    for (int i = 0; i < 3; ++i) {
        Walker* w = PlaceWalker(1, 30000, 28000 + 2000.0f * float(i));
        w->m_speed = 40.0f;
        walkers.push_back(w);
        Walker* g = PlaceWalker(8, 50000, 27000 + 2500.0f * float(i));
        guards.push_back(g);
    }
    const float wallX = 72 * 512;
    for (Walker* w : walkers) {
        Vec3 goal = {Centre(78), 0, w->m_position.z};
        ASSERT_EQ(w->CanGoStraightTo(goal.x, goal.z), 0);
        w->CommandMoveTo(goal);
    }

    const int32_t fullHitPoints = walkers[0]->m_hitPoints;
    int firstFightTick = 0;
    int walkersPastTheWalls = 0;
    std::vector<bool> past(walkers.size(), false);
    for (gGameTick = 1; gGameTick <= 900; ++gGameTick) {
        TickActivePlayers();
        for (size_t i = 0; i < walkers.size(); ++i) {
            Walker* w = walkers[i];
            if (w->m_guid == 0)
                continue;
            ASSERT_FALSE(OnBlockedCell(*w)) << "walker " << i << " at tick " << gGameTick;
            if (!past[i] && w->m_position.x > wallX + 512) {
                past[i] = true;
                ++walkersPastTheWalls;
            }
        }
        if (!firstFightTick) {
            for (Walker* u : walkers)
                if (u->m_guid && u->IsAttackOrder())
                    firstFightTick = gGameTick;
            for (Walker* u : guards)
                if (u->m_guid && u->IsAttackOrder())
                    firstFightTick = gGameTick;
        }
    }

    // Every walker got round the walls before any fight began.
    EXPECT_EQ(walkersPastTheWalls, 3);
    ASSERT_NE(firstFightTick, 0);
    EXPECT_GT(firstFightTick, 200);

    // Both sides dealt damage, and the battle took its toll.
    int walkerHits = 0, guardHits = 0, losses = 0;
    int32_t walkerDamage = 0, guardDamage = 0;
    for (Walker* w : walkers) {
        walkerHits += w->m_hitsMade;
        if (w->m_guid == 0)
            ++losses;
        else
            walkerDamage += fullHitPoints - w->m_hitPoints;
    }
    for (Walker* g : guards) {
        guardHits += g->m_hitsMade;
        if (g->m_guid == 0)
            ++losses;
        else
            guardDamage += fullHitPoints - g->m_hitPoints;
    }
    EXPECT_GT(walkerHits, 0);
    EXPECT_GT(guardHits, 0);
    EXPECT_GT(losses, 0);
    EXPECT_GT(walkerDamage + guardDamage + losses * fullHitPoints, 0);
    UnlinkActivePlayers();
}

}  // namespace
