// Units in a mission loop: placed into the world grid, they think every game tick through
// their orders and move from grid cell to grid cell as their owners' ticks run.
#include "unit_fixture.h"

namespace {

class UnitMissionTest : public UnitWorld {};

bool InCell(WorldObject* object, int cellX, int cellZ)
{
    for (ObjectRoot* node = gWorldGrid.GetCellHead(cellX * 32 + cellZ)->m_next; node; node = node->m_next)
        if (node == static_cast<ObjectRoot*>(object))
            return true;
    return false;
}

TEST_F(UnitMissionTest, PlacedUnitsThinkEveryTickThroughTheirOrders)
{
    gPlayers[1]->Activate();
    gPlayers[8]->Activate();
    LinkActivePlayers();

    TestUnit* u = Placed(23, 1, Vec3{4000, 0, 10000});
    TestUnit* guard = Placed(23, 8, Vec3{30000, 0, 30000});
    ASSERT_TRUE(InCell(u, 0, 2));
    const float speed = u->m_speed;
    ASSERT_GT(speed, 0.0f);
    // Walk 12 steps east, across the cell edge at 4096, after waiting 3 ticks.
    Vec3 goal = {4000 + 12 * speed, 0, 10000};
    u->CommandMoveTo(goal);
    u->PushOrder(0, kOrderWait, nullptr, &u->m_position, 0, 3, 0);
    EXPECT_EQ(u->m_waitUntil, 3);

    std::vector<int> kinds;
    int arrivedTick = 0;
    for (gGameTick = 1; gGameTick <= 20; ++gGameTick) {
        u->m_handled.clear();
        guard->m_handled.clear();
        TickActivePlayers();
        ASSERT_EQ(u->m_handled.size(), 1u) << gGameTick;
        kinds.push_back(u->m_handled[0]);
        EXPECT_EQ(guard->m_handled, std::vector<int>{kOrderGuardActive});
        if (!arrivedTick && u->m_position.x == goal.x)
            arrivedTick = gGameTick;
    }
    EXPECT_EQ(gTickingPlayer, nullptr);
    // Waiting on ticks 1-3 (the third ends it), then the move, then guarding where it stopped.
    std::vector<int> expected(20, kOrderGuardActive);
    for (int t = 0; t < 3; ++t)
        expected[size_t(t)] = kOrderWait;
    for (int t = 3; t < 3 + 13; ++t)
        expected[size_t(t)] = kOrderMoveTo;
    EXPECT_EQ(kinds, expected);
    EXPECT_EQ(arrivedTick, 15);
    EXPECT_EQ(u->m_calmTicks, 20);
    EXPECT_EQ(u->m_position.x, goal.x);
    EXPECT_TRUE(InCell(u, 1, 2));
    EXPECT_FALSE(InCell(u, 0, 2));
    EXPECT_EQ(u->m_orderState, kOrderStateIdle);
    UnlinkActivePlayers();
}

TEST_F(UnitMissionTest, AUnitKilledInTheLoopStopsThinking)
{
    gPlayers[8]->Activate();
    LinkActivePlayers();
    TestUnit* a = Placed(23, 8, Vec3{30000, 0, 30000});
    TestUnit* b = Placed(23, 8, Vec3{31000, 0, 30000});
    Projectile* shot = Shot(1);
    for (gGameTick = 1; gGameTick <= 4; ++gGameTick) {
        if (gGameTick == 3) {
            b->m_damage = b->m_hitPoints;
            b->TakeDamage(shot, 0, 0, 0, &b->m_position);
        }
        TickActivePlayers();
    }
    EXPECT_EQ(a->m_calmTicks, 4);
    EXPECT_EQ(b->m_guid, 0u);
    EXPECT_EQ(gPlayers[8]->FindObject(a->m_guid), a);
    EXPECT_EQ(b->m_handled.size(), 2u);
    UnlinkActivePlayers();
}

}  // namespace
