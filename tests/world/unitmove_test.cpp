// Unit movement: the motion step, move points, sidesteps round blocked cells, route planning
// with its slice limit and waypoint orders, the movement handlers, the avoid steps and the
// descent onto a citadel.
#include "unitmove_fixture.h"

#include "support/padupgrade.h"

namespace {

class UnitMoveTest : public MoveWorld {};

TEST_F(UnitMoveTest, MotionStepMovesPerAxisAndStopsOnABlockedCell)
{
    struct Case {
        const char* what;
        Vec3 start, movePoint;
        float stepX, stepZ;
        bool blockAhead;           // block the cell east of the start
        Vec3 expected;
        int32_t state;
    };
    // Speed 10: an axis moves while its distance is at least 11.
    const Case cases[] = {
        {"both axes far", {5300, 50, 5300}, {6000, kAnyHeight, 6000}, 7, 7, false, {5307, 50, 5307}, kOrderStateMoving},
        {"x exactly speed + 1 away, z closer", {5300, 50, 5300}, {5311, kAnyHeight, 5305}, 7, 7, false,
         {5307, 50, 5300}, kOrderStateIdle},
        {"arrives on both axes", {5300, 50, 5300}, {5309, kAnyHeight, 5290}, 7, -7, false, {5300, 50, 5300},
         kOrderStateIdle},
        {"step into a blocked cell", {5630, 50, 5300}, {7000, kAnyHeight, 5300}, 7, 0, true, {5630, 50, 5300},
         kOrderStateIdle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Walker* u = PlaceWalker(1, c.start.x, c.start.z);
        u->m_position = c.start;
        u->m_speed = 10.0f;
        u->m_movePoint = c.movePoint;
        u->m_stepX = c.stepX;
        u->m_stepZ = c.stepZ;
        u->m_orderState = kOrderStateMoving;
        u->m_unitFlags = 0;
        if (c.blockAhead)
            Block(11, 10, 11, 10);
        u->StepMoving();
        EXPECT_EQ(u->m_position.x, c.expected.x);
        EXPECT_EQ(u->m_position.z, c.expected.z);
        EXPECT_EQ(u->m_orderState, c.state);
        // A step taken stands the unit on the ground; a refused one changes nothing.
        EXPECT_EQ((u->m_unitFlags & kUnitMoved) != 0, !c.blockAhead);
        EXPECT_EQ(u->m_position.y, 50.0f);
        gLocalPathfinder.SetBlocked(11, 10, false);
    }
}

TEST_F(UnitMoveTest, ABlockedStepLeavesTheUnitIdleAndTheMoveOrderPlansARoute)
{
    gTickingPlayer = gPlayers[1];
    Walker* u = PlaceWalker(1, Centre(10), Centre(20));
    // A wall two cells east, from z = 15 to 25; the unit walks into it on a straight leg.
    Block(12, 15, 12, 25);
    Vec3 goal = {Centre(16), 0, Centre(20)};
    u->CommandMoveTo(goal);
    u->OrderMoveTo(goal.x, goal.z);
    ASSERT_EQ(u->m_orderState, kOrderStateMoving);
    int stoppedAt = 0;
    for (gGameTick = 1; gGameTick < 200 && !stoppedAt; ++gGameTick) {
        u->HandleUniverseTick();
        if (u->m_orderState == kOrderStateIdle)
            stoppedAt = gGameTick;
    }
    ASSERT_NE(stoppedAt, 0);
    EXPECT_EQ(int(u->m_position.x) >> 9, 11);
    EXPECT_FALSE(OnBlockedCell(*u));

    // Idle in front of the wall, the MOVE_TO cannot go straight and pushes the route's corners.
    u->Think();
    std::vector<const Order*> stack = Orders(u->m_pOrders);
    ASSERT_GE(stack.size(), 3u);
    EXPECT_EQ(stack.back()->m_kind, kOrderGuardActive);
    const Order* move = stack[stack.size() - 2];
    EXPECT_EQ(move->m_kind, kOrderMoveTo);
    EXPECT_FALSE(move->IsWaypoint());
    for (size_t i = 0; i + 2 < stack.size(); ++i) {
        EXPECT_EQ(stack[i]->m_kind, kOrderMoveTo);
        EXPECT_TRUE(stack[i]->IsWaypoint());
        EXPECT_EQ(stack[i]->m_position.y, kAnyHeight);
        EXPECT_EQ(IsObstacleCell(int(stack[i]->m_position.x) >> 9, int(stack[i]->m_position.z) >> 9), 0);
    }
    // The top is the corner nearest the unit, and the unit can go straight to it.
    EXPECT_EQ(u->CanGoStraightTo(stack[0]->m_position.x, stack[0]->m_position.z), 1);
}

TEST_F(UnitMoveTest, MovePointsChangeOnlyForOtherPointsInsideTheWorld)
{
    Walker* u = PlaceWalker(1, 5000, 6000);
    struct Case {
        float x, y, z;
        bool setDestination;
        bool moves;
    };
    const Case cases[] = {
        {5000, 0, 6000, false, false},      // its own x and z
        {-1, 0, 6000, false, false},        // outside the world
        {5000, 0, 131073, false, false},
        {131072, 0, 0, false, true},        // the far edge is inside
        {5000, 50, 6000, true, false},      // the same point
        {5000, 900, 6000, true, true},      // only y differs: a destination still moves
    };
    for (const Case& c : cases) {
        u->m_orderState = kOrderStateIdle;
        u->m_movePoint = {1, 2, 3};
        u->m_unitFlags = kUnitPointTest;
        if (c.setDestination)
            u->SetDestination(c.x, c.y, c.z);
        else
            u->OrderMoveTo(c.x, c.z);
        EXPECT_EQ(u->m_unitFlags & kUnitPointTest, 0) << c.x << " " << c.z;
        EXPECT_EQ(u->m_orderState, c.moves ? kOrderStateMoving : kOrderStateIdle) << c.x << " " << c.z;
        if (c.moves) {
            EXPECT_EQ(u->m_movePoint.x, c.x);
            EXPECT_EQ(u->m_movePoint.y, c.setDestination ? c.y : kAnyHeight);
        } else {
            EXPECT_EQ(u->m_movePoint.x, 1.0f);
        }
    }
    EXPECT_EQ(u->CanGoStraightTo(-5, 100), 0);
    EXPECT_NE(u->m_unitFlags & kUnitPointTest, 0);
}

TEST_F(UnitMoveTest, StepAroundTriesTheNeighbouringColumnsAndRows)
{
    // The unit stands in cell (10, 10) with speed 40: 32 ticks ahead lie 1280 units.
    const float ux = Centre(10), uz = Centre(10);
    struct Case {
        const char* what;
        Vec3 toward;
        std::vector<std::pair<int, int>> blocked;
        int answer;
        float moveX, moveZ;
    };
    const Vec3 north = {ux, 0, 20000}, east = {20000, 0, uz}, diagonal = {ux + 20000, 0, uz + 20000};
    // 32 ticks along the diagonal.
    const float d = 40.0f * CosineOf(256) * 32.0f;
    const Case cases[] = {
        {"clear ahead", north, {}, 1, ux, uz + 1280},
        {"along the column, blocked: the column to the west", north, {{10, 13}}, 1, 9 * 512, uz + 1280},
        {"both neighbouring columns fail", north, {{10, 13}, {9, 13}}, 0, 0, 0},
        {"along the row, blocked: the row to the south", east, {{13, 10}}, 1, ux + 1280, 9 * 512},
        {"off both axes: the column one back toward the unit", diagonal, {{12, 12}}, 1, 11 * 512, uz + d},
        {"then the row one back toward the unit", diagonal, {{12, 12}, {11, 12}}, 1, ux + d, 11 * 512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Walker* u = PlaceWalker(1, ux, uz);
        u->m_speed = 40.0f;
        for (auto [x, z] : c.blocked)
            Block(x, z, x, z);
        u->m_orderState = kOrderStateIdle;
        EXPECT_EQ(u->StepAround(c.toward), c.answer);
        if (c.answer) {
            EXPECT_EQ(u->m_orderState, kOrderStateMoving);
            // The diagonal's angle comes from the tables: a few units either way.
            EXPECT_NEAR(u->m_movePoint.x, c.moveX, 4.0f);
            EXPECT_NEAR(u->m_movePoint.z, c.moveZ, 4.0f);
        } else {
            EXPECT_EQ(u->m_orderState, kOrderStateIdle);
        }
        for (auto [x, z] : c.blocked)
            gLocalPathfinder.SetBlocked(x, z, false);
    }
}

// Walks a search like route planning does and counts its slices.
int SlicesToFinish(float fromX, float fromZ, float toX, float toZ)
{
    Route* route = NewRoute(nullptr);
    int id = gLocalPathfinder.FindPath(fromX, fromZ, toX, toZ, route, -1.0f);
    int calls = 1;
    while (id != 0 && calls < 1000) {
        id = gLocalPathfinder.RunSearch(id, route);
        ++calls;
    }
    ReleaseRoute(route);
    return calls;
}

TEST_F(UnitMoveTest, ARouteSearchStillRunningAfterTwentySlicesIsGivenUp)
{
    // A wall across the way from the destination to the unit: the wider it is, the more of
    // the window the search floods before it finds a way round an end.
    const int ux = 40, uz = 60, dx = 40, dz = 10;
    auto wall = [&](int half) {
        gLocalPathfinder.BuildBlockMap();
        Block(ux - half, 50, ux + half, 50);
    };
    int half = 1, needed = 0;
    for (; half < 31; ++half) {
        wall(half);
        needed = SlicesToFinish(Centre(dx), Centre(dz), Centre(ux), Centre(uz));
        if (needed > kRouteSearchCalls)
            break;
    }
    ASSERT_GT(needed, kRouteSearchCalls) << "no wall needs more slices";
    ASSERT_GT(half, 1);

    auto run = [&](int width) {
        wall(width);
        Walker* u = PlaceWalker(1, Centre(ux), Centre(uz));
        Vec3 goal = {Centre(dx), 0, Centre(dz)};
        u->CommandMoveTo(goal);
        u->m_lastScanTick = 1 << 20;
        u->Think();
        return u;
    };
    // One cell narrower, the search ends in time and its corners become waypoints.
    Walker* inTime = run(half - 1);
    EXPECT_LE(SlicesToFinish(Centre(dx), Centre(dz), Centre(ux), Centre(uz)), kRouteSearchCalls);
    EXPECT_TRUE(inTime->m_pOrders->IsWaypoint());
    // The wider wall: given up, the pathfinder free again; the unit only steps toward the
    // destination.
    Walker* late = run(half);
    EXPECT_EQ(gLocalPathfinder.GetSearchId(), 0);
    EXPECT_FALSE(late->m_pOrders->IsWaypoint());
    EXPECT_EQ(late->m_pOrders->m_kind, kOrderMoveTo);
    EXPECT_EQ(late->m_orderState, kOrderStateMoving);
    // A pathfinder busy with another search is left alone: no plan, no step.
    gLocalPathfinder.m_searchId = 77;
    Walker* waiting = run(half - 1);
    EXPECT_EQ(gLocalPathfinder.GetSearchId(), 77);
    EXPECT_FALSE(waiting->m_pOrders->IsWaypoint());
    EXPECT_EQ(waiting->m_orderState, kOrderStateIdle);
    gLocalPathfinder.m_searchId = 0;
}

TEST_F(UnitMoveTest, AUnitOrderedAcrossAnObstacleFieldArrivesByARouteRoundIt)
{
    gPlayers[1]->Activate();
    LinkActivePlayers();
    // Three walls in the way, staggered so that no straight line passes.
    Block(30, 20, 30, 38);
    Block(36, 26, 36, 44);
    Block(42, 18, 42, 36);
    Walker* u = PlaceWalker(1, Centre(24), Centre(30));
    const Vec3 start = u->m_position;
    Vec3 goal = {Centre(48), 0, Centre(30)};
    ASSERT_EQ(u->CanGoStraightTo(goal.x, goal.z), 0);
    u->CommandMoveTo(goal);

    int arrived = 0;
    float travelled = 0.0f;
    Vec3 last = u->m_position;
    for (gGameTick = 1; gGameTick <= 4000 && !arrived; ++gGameTick) {
        TickActivePlayers();
        ASSERT_FALSE(OnBlockedCell(*u)) << gGameTick;
        travelled += std::sqrt(DistanceSquared(last, u->m_position));
        last = u->m_position;
        if (u->m_pOrders->m_kind == kOrderGuardActive)
            arrived = gGameTick;
    }
    ASSERT_NE(arrived, 0);
    EXPECT_NEAR(u->m_position.x, goal.x, u->m_speed + 1.0f);
    EXPECT_NEAR(u->m_position.z, goal.z, u->m_speed + 1.0f);
    EXPECT_EQ(u->m_pOrders->Next(), nullptr);
    // The way round is longer than the straight line the walls cut.
    EXPECT_GT(travelled, std::sqrt(DistanceSquaredXZ(start, goal)) * 1.2f);
    UnlinkActivePlayers();
}

TEST_F(UnitMoveTest, InANetworkGameTheControllingMachineFollowsOneWaypointAtATime)
{
    RecordingNet net;
    gNetGame = &net;
    gIsMultiplayer = 1;
    gPlayers[0]->Activate();
    gPlayers[3]->Activate();
    LinkActivePlayers();
    // Allies, so that neither fights the other.
    gAlliances[0 * 10 + 3] = gAlliances[3 * 10 + 0] = 1;
    Block(30, 20, 30, 40);
    Walker* u = PlaceWalker(0, Centre(26), Centre(30));
    Walker* remote = PlaceWalker(3, Centre(20), Centre(34));
    Vec3 goal = {Centre(34), 0, Centre(30)};
    Vec3 remoteGoal = {Centre(34), 0, Centre(34)};
    u->CommandMoveTo(goal);
    remote->CommandMoveTo(remoteGoal);

    int arrived = 0, waypointsSeen = 0;
    for (gGameTick = 1; gGameTick <= 3000 && !arrived; ++gGameTick) {
        TickActivePlayers();
        ASSERT_FALSE(OnBlockedCell(*u)) << gGameTick;
        int waypoints = 0;
        for (const Order* o : Orders(u->m_pOrders))
            waypoints += o->IsWaypoint();
        ASSERT_LE(waypoints, 1) << gGameTick;
        if (waypoints && u->m_pOrders->IsWaypoint()) {
            // Never the unit's own cell, and a point the unit can walk to straight.
            const Vec3& p = u->m_pOrders->m_position;
            if (u->m_orderState == kOrderStateMoving && waypointsSeen++ == 0) {
                EXPECT_FALSE((int(p.x) >> 9) == (int(u->m_position.x) >> 9) &&
                             (int(p.z) >> 9) == (int(u->m_position.z) >> 9));
            }
        }
        if (u->m_pOrders->m_kind == kOrderGuardActive)
            arrived = gGameTick;
    }
    ASSERT_NE(arrived, 0);
    EXPECT_GT(waypointsSeen, 0);
    EXPECT_NEAR(u->m_position.x, goal.x, u->m_speed + 1.0f);
    // The peers heard of every new top the controlling machine started.
    EXPECT_GT(net.Count("order"), 2);
    // The machine that does not run the other player's unit planned nothing for it.
    ASSERT_EQ(Orders(remote->m_pOrders).size(), 2u);
    EXPECT_EQ(remote->m_pOrders->m_kind, kOrderMoveTo);
    UnlinkActivePlayers();
    gIsMultiplayer = 0;
    gNetGame = nullptr;
}

TEST_F(UnitMoveTest, MoveAtAndTheGuardReturnEndNearTheirPoints)
{
    Walker* friendUnit = PlaceWalker(1, 20000, 20000);
    struct Case {
        float dx, dz;
        bool moveAtEnds, guardArrives;
    };
    // MOVE_AT compares each axis with 3000; the guard return the octagonal distance.
    const Case cases[] = {
        {2999, 2999, true, false},
        {3000, 0, false, false},
        {0, 2990, true, true},
        {1500, 1500, true, true},
    };
    for (const Case& c : cases) {
        Walker* u = PlaceWalker(1, 20000 - c.dx, 20000 - c.dz);
        u->m_lastScanTick = 1 << 20;
        u->PushSimpleOrder(0, kOrderMoveAt, friendUnit);
        u->Think();
        EXPECT_EQ(u->m_pOrders->m_kind == kOrderGuardActive, c.moveAtEnds) << c.dx << " " << c.dz;

        Walker* g = PlaceWalker(1, 20000 - c.dx, 20000 - c.dz);
        g->GiveMoveOrder(0, Vec3{20000, 0, 20000});
        g->BeginOrder();
        g->ReturnToGuardPoint();
        EXPECT_EQ(g->m_orderState == kOrderStateIdle, c.guardArrives) << c.dx << " " << c.dz;
    }
}

TEST_F(UnitMoveTest, MoveAtBehindAWallPausesAtEachCornerForAnAllyAndClosesInOnAnEnemy)
{
    gTickingPlayer = gPlayers[1];
    Block(30, 20, 30, 40);
    for (int owner : {1, 2}) {
        SCOPED_TRACE(owner);
        Walker* u = PlaceWalker(1, Centre(26), Centre(30));
        Walker* target = PlaceWalker(owner, Centre(34), Centre(30));
        u->PushSimpleOrder(0, kOrderMoveAt, target);
        u->m_lastScanTick = 1 << 20;
        u->Think();
        std::vector<const Order*> stack = Orders(u->m_pOrders);
        ASSERT_GE(stack.size(), 4u);
        EXPECT_EQ(stack[stack.size() - 2]->m_kind, kOrderMoveAt);
        std::vector<int> kinds;
        for (size_t i = 0; i + 2 < stack.size(); ++i) {
            EXPECT_TRUE(stack[i]->IsWaypoint());
            kinds.push_back(stack[i]->m_kind);
        }
        if (owner == 1) {
            // An ally: a 1-tick wait on top of every corner.
            ASSERT_EQ(kinds.size() % 2, 0u);
            for (size_t i = 0; i < kinds.size(); ++i)
                EXPECT_EQ(kinds[i], i % 2 == 0 ? kOrderWait : kOrderMoveTo);
            EXPECT_EQ(stack[0]->m_argument, 1);
        } else {
            // An enemy: the corners, and on top a step to the unit's own cell.
            for (int k : kinds)
                EXPECT_EQ(k, kOrderMoveTo);
            EXPECT_EQ(stack[0]->m_position.x, Centre(26));
            EXPECT_EQ(stack[0]->m_position.z, Centre(30));
        }
        for (Walker* w : {u, target})
            w->Recycle();
    }
}

TEST_F(UnitMoveTest, AWaitEndsOnItsTickAndGuardsMeanwhile)
{
    gTickingPlayer = gPlayers[1];
    Walker* u = PlaceWalker(1, 20000, 20000);
    Walker* enemy = PlaceWalker(2, 24000, 20000);
    u->PushOrder(0, kOrderWait, nullptr, &u->m_position, 0, 20, 0);
    gGameTick = 19;
    u->m_lastScanTick = 19;
    u->Think();
    EXPECT_EQ(u->m_pOrders->m_kind, kOrderWait);
    // Guarding while it waits: the scan finds the enemy.
    gGameTick = 19;
    u->m_lastScanTick = 0;
    u->Think();
    EXPECT_EQ(u->m_pOrders->m_kind, kOrderAttack);
    EXPECT_EQ(u->m_pTarget, enemy);
    EXPECT_EQ(u->m_spoken.back(), 2);
    // Back on top, the wait starts again from now.
    u->FinishOrder();
    ASSERT_EQ(u->m_pOrders->m_kind, kOrderWait);
    EXPECT_EQ(u->m_waitUntil, 39);
    gGameTick = 38;
    u->m_lastScanTick = 38;
    u->Think();
    EXPECT_EQ(u->m_pOrders->m_kind, kOrderWait);
    gGameTick = 39;
    u->Think();
    EXPECT_EQ(u->m_pOrders->m_kind, kOrderGuardActive);
}

TEST_F(UnitMoveTest, AvoidBacksOffThenSidestepsThenEnds)
{
    Walker* u = PlaceWalker(1, 20000, 20000);
    Walker* other = PlaceWalker(1, 20000, 20150);
    u->m_speed = 10.0f;
    // Heading +z toward the contact point just ahead.
    Vec3 goal = {20000, 0, 25000};
    u->CommandMoveTo(goal);
    u->OrderMoveTo(goal.x, goal.z);
    const Vec3 contact = {20000, 50, 20100};
    u->PushOrder(0, kOrderAvoid, other, &contact, 0, 0, 0);
    ASSERT_EQ(u->m_pAvoidedObject, other);
    u->m_heading = 0;
    u->m_stepX = 0.0f;
    u->m_stepZ = 10.0f;

    gGameTick = 100;
    u->DoAvoid();
    EXPECT_EQ(u->m_avoidPhase, 1);
    EXPECT_EQ(u->m_avoidUntil, 132);
    EXPECT_EQ(u->m_orderState, kOrderStateMoving);
    EXPECT_NEAR(u->m_movePoint.z, 20000 - 320, 0.5f);
    // Nothing before the avoid-until tick.
    gGameTick = 131;
    u->DoAvoid();
    EXPECT_EQ(u->m_avoidPhase, 1);

    // Sideways d = max((100 + 100) / 10, 32) ticks of the step turned a quarter.
    gGameTick = 132;
    u->m_stepX = 0.0f;
    u->m_stepZ = -10.0f;
    u->DoAvoid();
    EXPECT_EQ(u->m_avoidPhase, 2);
    EXPECT_EQ(u->m_avoidUntil, 132 + 32);
    EXPECT_NEAR(u->m_movePoint.x, 20000 + 320, 0.5f);

    // The second sidestep: max(100 / 10, 32) ticks.
    gGameTick = 200;
    u->DoAvoid();
    EXPECT_EQ(u->m_avoidPhase, 3);
    EXPECT_EQ(u->m_avoidUntil, 232);
    gGameTick = 232;
    u->DoAvoid();
    EXPECT_EQ(u->m_pOrders->m_kind, kOrderMoveTo);

    // Already moving away from the contact: the avoid ends at once.
    const Vec3 behind = {20000, 50, 19900};
    u->PushOrder(0, kOrderAvoid, other, &behind, 0, 0, 0);
    u->m_heading = 0;
    u->DoAvoid();
    EXPECT_EQ(u->m_pOrders->m_kind, kOrderMoveTo);
    // An avoided object recycled and handed out again ends it too.
    u->PushOrder(0, kOrderAvoid, other, &contact, 0, 0, 0);
    other->m_guid += 64;
    u->DoAvoid();
    EXPECT_EQ(u->m_pOrders->m_kind, kOrderMoveTo);
    other->m_guid -= 64;
}

class TakeCitadelTest : public MoveWorld {
protected:
    void SetUp() override
    {
        MoveWorld::SetUp();
        m_site.m_id = 0;
        m_site.m_claimLowerX = 40000;
        m_site.m_claimLowerZ = 40000;
        m_site.m_claimUpperX = 44000;
        m_site.m_claimUpperZ = 44000;
        m_site.m_padCount = 2;
        m_table[0] = &m_site;
        gCitadelSites = m_table;
        gCitadelSiteCount = 1;
    }
    void TearDown() override
    {
        // A test's controller is its own, not the site's.
        m_site.m_pPadUpgrades[1] = nullptr;
        MoveWorld::TearDown();
    }

    // A bomber-like walker of player 1 high above the terrain with a TAKE_CITADEL order.
    Walker* Flyer(float x, float z, float height)
    {
        gTickingPlayer = gPlayers[1];
        Walker* u = PlaceWalker(1, x, z, 25);
        u->m_position.y = height;
        u->PushOrder(0, kOrderTakeCitadel, nullptr, &u->m_position, 0, 0, 0);
        return u;
    }

    CitadelSite m_site;
    CitadelSite* m_table[1] = {};
};

TEST_F(TakeCitadelTest, TheDescentSlowsDownToFifteenAndTheLandingClaims)
{
    Walker* u = Flyer(39950, 42000, 3000);   // outside the rectangle, within its speed
    const float speed = u->GetSpeed();
    ASSERT_EQ(speed, 10.0f);
    u->m_speed = 100.0f;
    std::vector<float> speeds, heights, xs;
    for (int step = 0; step < 10 && u->m_pOrders->m_kind != kOrderGuardActive; ++step) {
        u->DoTakeCitadel();
        if (u->m_pOrders->m_kind != kOrderMoveTo)
            break;
        speeds.push_back(u->m_speed);
        heights.push_back(u->m_pOrders->m_position.y);
        xs.push_back(u->m_pOrders->m_position.x);
        EXPECT_EQ(u->m_pOrders->Next()->m_kind, kOrderTakeCitadel);
        // The flight down: the unit reaches the point and the claim order comes back.
        u->m_position = u->m_pOrders->m_position;
        u->FinishOrder();
        ASSERT_EQ(u->m_pCitadelSite, nullptr);
    }
    const std::vector<float> expectedSpeeds = {60.0f, 36.0f, 21.6f, 15.0f, 15.0f};
    ASSERT_EQ(speeds.size(), expectedSpeeds.size());
    for (size_t i = 0; i < speeds.size(); ++i)
        EXPECT_NEAR(speeds[i], expectedSpeeds[i], 0.001f) << i;
    EXPECT_EQ(heights, (std::vector<float>{2500, 2000, 1500, 1000, 500}));
    // The first leg heads for the centre; once inside, straight down.
    EXPECT_EQ(xs[0], 42000.0f);
    EXPECT_EQ(xs[1], 42000.0f);
    // Landed at 500 above the terrain: claimed, speed back from the statistics, order done.
    EXPECT_EQ(m_site.m_owner, gPlayers[1]);
    EXPECT_EQ(u->m_speed, speed);
    EXPECT_EQ(u->m_pOrders->m_kind, kOrderGuardActive);
}

TEST_F(TakeCitadelTest, AnotherPlayersSiteIsAttackedAndNoSiteEndsTheOrder)
{
    Walker structure;
    structure.m_guid = gPlayers[2]->NewGlobalGuid();
    PadUpgrade tower(&structure);
    m_site.m_owner = gPlayers[2];
    m_site.m_pPadUpgrades[1] = &tower;
    Walker* u = Flyer(41000, 41000, 3000);
    u->m_speed = 50.0f;
    u->DoTakeCitadel();
    std::vector<const Order*> stack = Orders(u->m_pOrders);
    ASSERT_EQ(stack.size(), 4u);
    EXPECT_EQ(stack[0]->m_kind, kOrderAttack);
    EXPECT_EQ(stack[0]->m_pTarget, &structure);
    EXPECT_EQ(stack[1]->m_kind, kOrderMoveTo);
    EXPECT_EQ(stack[1]->m_position.x, 42000.0f);
    EXPECT_EQ(stack[1]->m_position.z, 42000.0f);
    EXPECT_EQ(stack[2]->m_kind, kOrderTakeCitadel);
    EXPECT_EQ(u->m_speed, 10.0f);

    // A site without an occupied pad: nothing yet, try again next tick.
    m_site.m_pPadUpgrades[1] = nullptr;
    Walker* v = Flyer(41000, 41000, 3000);
    v->DoTakeCitadel();
    EXPECT_EQ(v->m_pOrders->m_kind, kOrderTakeCitadel);
    // A moving unit does nothing.
    v->m_orderState = kOrderStateMoving;
    v->m_pCitadelSite = nullptr;
    v->DoTakeCitadel();
    EXPECT_EQ(v->m_pCitadelSite, nullptr);

    Walker* w = Flyer(60000, 60000, 3000);
    w->m_speed = 99.0f;
    w->DoTakeCitadel();
    EXPECT_EQ(w->m_pOrders->m_kind, kOrderGuardActive);
    EXPECT_EQ(w->m_speed, 10.0f);
}

}  // namespace
