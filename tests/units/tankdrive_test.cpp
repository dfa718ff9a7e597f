// The tank's driving and orders: move commands with their reverse driving, stops at blocked
// cells, the switch to ranged attack, rising out of the ground, the guard circle and its
// retreat point, attacks that route round walls, and engaging here or through the network.
#include "fieldworld.h"

#include "net/netgame.h"
#include "render/terrainheight.h"
#include "world/paths/route.h"

#include <cmath>

namespace {

// A network game object that notes the engage requests it is asked to send.
class EngageNet : public NetGame {
public:
    // Only this call is recorded, so the size of the request list counts engage requests alone.
    void SendOrderByPlayer(int slot, uint32_t unit, int32_t priority, int32_t target) override
    {
        // The values go in Request's member order, not the parameter order. The target arrives
        // signed and is cast so that it compares directly with an unsigned guid.
        requests.push_back({unit, priority, uint32_t(target), slot});
    }
    // An empty body: orders sent this way are dropped and leave no trace in the list.
    void SendUnitOrder(uint32_t, int32_t, int32_t, WorldObject*, const Vec3&, int, int32_t, int, uint8_t,
                       const Vec3&) override
    {
    }
    struct Request {
        uint32_t unit;
        int32_t priority;
        uint32_t target;
        int slot;
    };
    std::vector<Request> requests;
};

// The tests place tanks on the field, give them orders and either run whole ticks or call a single
// step such as DoAttack with the tick and the random draw set by hand.
class TankDriveTest : public FieldWorld {
protected:
    // The Imperium's tanks start with a guard order of no point and stand still.
    TankUnit* StillTank(float x, float z, uint16_t heading = 0) { return PlaceTank(8, kTypeHeavyTank, x, z, heading); }
    // Overwrites the table entry the next draw will read; an index of 1024 has run past the table,
    // so entry 0 comes next. Call it directly before the code under test, since a draw in between
    // would use the value up.
    static void NextDraw(float r) { gRandomTable[gRandomIndex == 1024 ? 0 : gRandomIndex] = r; }
    // Cells are 512 units wide, hence the shift by 9: position 30256 lies in cell 59, which starts
    // at 30208.
    static bool OnBlockedCell(const WorldObject& o)
    {
        return IsObstacleCell(int(o.m_position.x) >> 9, int(o.m_position.z) >> 9) != 0;
    }
    // Unlinks before recycling, so the owner's list does not keep a tank that has been given up.
    // Loops call it to start each case with a fresh tank on a free spot.
    static void Forget(TankUnit* t)
    {
        t->UnlinkFromOwnerList();
        t->Recycle();
    }
};

TEST_F(TankDriveTest, AMoveToItsOwnPositionLeavesTheTankIdle)
{
    TankUnit* tank = StillTank(30000, 30000);
    // With the steps zeroed first, the checks below show that the order itself sets no step.
    tank->m_stepX = tank->m_stepZ = 0.0f;
    tank->OrderMoveTo(tank->m_position.x, tank->m_position.z);
    EXPECT_EQ(tank->m_orderState, kOrderStateIdle);
    EXPECT_EQ(tank->m_stepX, 0.0f);
    EXPECT_EQ(tank->m_stepZ, 0.0f);
}

TEST_F(TankDriveTest, ShortMovesAlongTheHullAreDrivenWithoutTurningBackwardsWhenBehind)
{
    struct Case {
        float dx, dz;
        // A quarter turn is 512 and a half turn 1024, so 512 faces +x and 1024 faces -z.
        int16_t desired;
        float stepSign;   // of the z step
    };
    // Heading 0 faces +z; 64 ticks of a level-0 heavy tank's driving reach 1024 units.
    const Case cases[] = {{0, -500, 0, -1}, {0, 500, 0, 1}, {500, 0, 512, 0}, {0, -2000, 1024, -1}, {-8, -500, 0, -1}};
    // A goal 500 behind is within reach, so the tank keeps heading 0 and backs up; one 2000 behind
    // is not, so it turns to 1024. The goal 8 to the side still counts as straight behind and
    // gives a desired heading of exactly 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dz);
        TankUnit* tank = StillTank(30000, 30000);
        // These two guard the premise of the table: 500 must lie within 64 ticks of driving and
        // 2000 beyond it, or the reversing cases would test something else.
        ASSERT_LT(64.0f * tank->m_speed, 2000.0f);
        ASSERT_GT(64.0f * tank->m_speed, 500.0f);
        tank->OrderMoveTo(30000 + c.dx, 30000 + c.dz);
        EXPECT_EQ(tank->m_orderState, kOrderStateMoving);
        EXPECT_EQ(tank->m_desiredHeading, c.desired);
        // Read before any tick has run, so it shows the step the order itself sets. A goal
        // straight to the side must leave the z step at exactly 0.
        EXPECT_EQ(tank->m_stepZ > 0.0f ? 1.0f : tank->m_stepZ < 0.0f ? -1.0f : 0.0f, c.stepSign);
        for (int i = 0; i < 10; ++i)
            RunTick();
        if (c.desired == 0) {
            EXPECT_EQ(tank->m_heading, 0);
            EXPECT_EQ(tank->m_position.z > 30000.0f ? 1.0f : -1.0f, c.stepSign);
        } else {
            EXPECT_NE(tank->m_heading, 0);   // turning 28 a tick toward it
        }
        Forget(tank);
    }
}

TEST_F(TankDriveTest, DrivingOntoABlockedCellStopsTheTankWhereItWas)
{
    TankUnit* tank = StillTank(30000 + 256, 30000 + 256);
    const int cx = 30000 / 512, cz = 30000 / 512;
    // The division gives cell 58 for both indices, but the tank at 30256 stands in cell 59. The
    // wall fills row 61 across columns 56 to 60, so it crosses the tank's way well short of the
    // goal in row 66.
    Block(cx - 2, cz + 3, cx + 2, cz + 3);
    tank->OrderMoveTo(tank->m_position.x, tank->m_position.z + 4000.0f);
    for (int i = 0; i < 300 && tank->m_orderState == kOrderStateMoving; ++i) {
        RunTick();
        EXPECT_FALSE(OnBlockedCell(*tank));
    }
    EXPECT_EQ(tank->m_orderState, kOrderStateIdle);
    // Row 60, the last free one before the wall: the tank keeps its place instead of taking the
    // step that would enter row 61.
    EXPECT_EQ(int(tank->m_position.z) >> 9, cz + 2);
}

TEST_F(TankDriveTest, ADrivingTankSettlesItsTiltOverTheSlopeUnderIt)
{
    // Ground rising along +x: 64 units a cell.
    for (int z = 0; z < kTerrainSize; ++z)
        for (int x = 0; x < kTerrainSize; ++x)
            TerrainCellAt(x, z).height = int16_t(x * 64);
    struct Case {
        uint16_t heading;
        bool rolls;   // across the slope it rolls, along it it pitches
    };
    for (const Case& c : {Case{0, true}, Case{512, false}}) {
        TankUnit* tank = StillTank(40000, 40000, c.heading);
        float n[3];
        GetTerrainNormal(n, 40000, 40000);
        // Ground rising toward +x leans the normal toward -x, so n[0] is negative. The expected
        // roll is therefore positive and the expected pitch negative, equal in size.
        const int across = AsinAngle(-n[0]);   // the roll across the slope when facing +z
        const int along = AsinAngle(n[0]);     // the pitch along it when facing +x
        // On a level normal an untilted tank would pass as well, so the slope must show up in the
        // angle.
        ASSERT_NE(across, 0);
        // The goal lies straight ahead, (40000, 43000) for heading 0 and (43000, 40000) for
        // heading 512, so the hull keeps its angle to the slope. It is far enough that the tank is
        // still driving when the tilt is read.
        tank->OrderMoveTo(40000 + 3000.0f * SineOf(c.heading), 40000 + 3000.0f * CosineOf(c.heading));
        for (int i = 0; i < 40; ++i)
            RunTick();
        // The casts give signed angles, so a tilt just below zero compares as a small negative
        // number and not as one near 65536.
        int roll = int16_t(tank->m_roll), pitch = int16_t(tank->m_pitch);
        if (c.rolls) {
            EXPECT_NEAR(roll, across, 5);
            EXPECT_EQ(pitch, 0);
        } else {
            EXPECT_NEAR(pitch, along, 5);
            EXPECT_EQ(roll, 0);
        }
        Forget(tank);
    }
}

TEST_F(TankDriveTest, TheSwitchToRangedAttackGoesByTheTanksRow)
{
    struct Case {
        uint8_t type;
        int owner;
        int switches;   // of the ten draws
    };
    const Case cases[] = {{51, 0, 8}, {23, 8, 2}, {23, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        int switched = 0;
        // The draws run 0.05, 0.15 up to 0.95, the middle of each tenth, so every one of the row's
        // ten entries is hit once and the count of switches is the count of entries that allow it.
        for (int i = 0; i < 10; ++i) {
            TankUnit* tank = PlaceTank(c.owner, c.type, 30000, 30000);
            TankUnit* enemy = PlaceTank(c.owner == 8 ? 0 : 8, kTypeHeavyTank, 30000, 33000);
            tank->OrderEngage(0, enemy);
            ASSERT_EQ(tank->m_pOrders->m_kind, kOrderAttack);
            // Set after the engage order, so that nothing the order draws can take this value.
            NextDraw((float(i) + 0.5f) / 10.0f);
            tank->DoAttack();
            switched += tank->m_pOrders->m_kind == kOrderAttackRange;
            // Within its stand-off distance a tank that does not switch stays where it is.
            if (tank->m_pOrders->m_kind == kOrderAttack) {
                EXPECT_EQ(tank->m_orderState, kOrderStateIdle);
            }
            Forget(tank);
            Forget(enemy);
        }
        EXPECT_EQ(switched, c.switches);
    }
}

TEST_F(TankDriveTest, InANetworkGameATankSwitchesToRangedAttackOncePerTenThousandTicks)
{
    gIsMultiplayer = 1;
    TankUnit* tank = PlaceTank(0, kTypeLightTank, 30000, 30000);
    TankUnit* enemy = PlaceTank(8, kTypeHeavyTank, 30000, 33000);
    tank->OrderEngage(0, enemy);
    struct Step {
        int32_t tick;
        bool switches;
    };
    // Every step uses the same draw, one that allows the switch, so only the tick can refuse it.
    // After the switch at 20000, ticks 25000 and 29999 come too early and 30000 is exactly 10000
    // later.
    for (const Step& s : {Step{20000, true}, Step{25000, false}, Step{29999, false}, Step{30000, true}}) {
        SetTick(s.tick);
        // Puts the attack order back, since a switch in the previous step would otherwise be
        // counted again.
        tank->m_pOrders->m_kind = kOrderAttack;
        NextDraw(0.05f);   // a row entry of 1
        tank->DoAttack();
        EXPECT_EQ(tank->m_pOrders->m_kind == kOrderAttackRange, s.switches) << s.tick;
    }
    gIsMultiplayer = 0;
}

TEST_F(TankDriveTest, ARisingTankClimbsFiveUnitsATickAndSoundsWhenItSurfaces)
{
    TankUnit* tank = StillTank(30000, 30000);
    const float surface = tank->m_position.y;
    // 50 units at 5 a tick take ten ticks, which is why at least ten heights are required before
    // they are indexed below.
    tank->m_position.y = surface - 50.0f;
    tank->PushOrder(0, kOrderRabbleAdd, nullptr, &tank->m_position, 0, 0, 0);
    std::vector<float> heights;
    // The order leaves the top of the list when the tank is up; the limit of 30 ticks ends the
    // loop should it never do so.
    for (int i = 0; i < 30 && tank->m_pOrders->m_kind == kOrderRabbleAdd; ++i) {
        RunTick();
        heights.push_back(tank->m_position.y);
    }
    ASSERT_GE(heights.size(), 10u);
    for (size_t i = 1; i < 10; ++i)
        EXPECT_EQ(heights[i] - heights[i - 1], 5.0f) << i;
    EXPECT_GE(tank->m_position.y, surface);
    EXPECT_NE(tank->m_pOrders->m_kind, kOrderRabbleAdd);
    EXPECT_EQ(m_sounds.Count(26), 1u);   // the rumble, once
    EXPECT_EQ(m_sounds.Count(32), 1u);   // surfaced
    EXPECT_EQ(tank->m_riseSound, -1);
}

TEST_F(TankDriveTest, AGuardCircleKeepsItsRadiusAndChangesSidesOnlyRoundATarget)
{
    TankUnit* tank = StillTank(30000, 30000);
    tank->GiveMoveOrder(0, Vec3{34000, 0, 34000});
    // The guard point is 2000 from the order's point, and the order now names it.
    const Vec3 guard = tank->m_guardPoint;
    // The order's point has a y of 0 whatever the ground height, so only x and z are compared.
    EXPECT_NEAR(std::sqrt(DistanceSquaredXZ(guard, Vec3{34000, 0, 34000})), 2000.0f, 2.0f);
    EXPECT_EQ(tank->m_pOrders->m_position.x, guard.x);
    for (int refresh = 0; refresh < 3; ++refresh) {
        // Jumping to the refresh tick makes the update choose a new circle point at once.
        SetTick(tank->m_circleRefreshTick);
        tank->UpdateOrderTarget();
        EXPECT_NEAR(std::sqrt(DistanceSquared(tank->m_circlePoint, guard)), 4000.0f, 1.0f);
        EXPECT_EQ(tank->m_circleSide, 1);
        EXPECT_EQ(tank->m_destination.x, tank->m_circlePoint.x);
        // The next refresh is set between 300 and 804 ticks after the current one.
        int32_t period = tank->m_circleRefreshTick - gGameTick;
        EXPECT_GE(period, 300);
        EXPECT_LE(period, 804);
    }
    TankUnit* guarded = PlaceTank(8, kTypeHeavyTank, 40000, 40000);
    tank->GiveTargetOrder(0, guarded);
    std::vector<int32_t> sides;
    for (int refresh = 0; refresh < 3; ++refresh) {
        SetTick(tank->m_circleRefreshTick);
        tank->UpdateOrderTarget();
        sides.push_back(tank->m_circleSide);
        // Round a unit the circle is centred on the unit itself, and its radius grows with the
        // unit's own.
        EXPECT_NEAR(std::sqrt(DistanceSquared(tank->m_circlePoint, guarded->m_position)), guarded->m_radius + 4500.0f,
                    1.0f);
    }
    // The side was still 1 after the refreshes round the point, so the first flip gives 0.
    EXPECT_EQ(sides, (std::vector<int32_t>{0, 1, 0}));
}

TEST_F(TankDriveTest, TheRetreatPointLiesBeyondTheCentreInsideTheWorldOrStaysPut)
{
    TankUnit* tank = StillTank(30000, 30000);
    tank->GiveMoveOrder(0, Vec3{30000, 0, 30000});
    tank->m_guardPoint = {32000, 0, 30000};
    // A cleared flag lets the next arrival work out a retreat point.
    tank->m_retreatSet = 0;
    // The guard point is 2000 from the centre, so the result lies 5500 from it on the line through
    // the centre: 32000 - 5500 = 26500.
    tank->ArrivedAtGuardPoint();
    // Away from the centre by the distance plus 3500.
    EXPECT_FLOAT_EQ(tank->m_destination.x, 32000.0f + (30000.0f - 32000.0f) * (2000.0f + 3500.0f) / 2000.0f);
    EXPECT_EQ(tank->m_retreatSet, 1);
    // Once per refresh.
    tank->m_guardPoint = {31000, 0, 30000};
    tank->ArrivedAtGuardPoint();
    EXPECT_FLOAT_EQ(tank->m_circlePoint.x, 26500.0f);

    // At the centre itself the destination stays.
    tank->m_retreatSet = 0;
    // With no distance between the two there is no direction to retreat in and the scaling would
    // divide by zero. The flag stays clear, so a later arrival can still set a point.
    tank->m_guardPoint = tank->m_position;
    tank->m_destination = {12345, 0, 23456};
    tank->ArrivedAtGuardPoint();
    EXPECT_EQ(tank->m_destination.x, 12345.0f);
    EXPECT_EQ(tank->m_retreatSet, 0);

    // Near the world's edge the point is kept twice the radius inside.
    TankUnit* edge = StillTank(1500, 60000);
    edge->GiveMoveOrder(0, Vec3{1500, 0, 60000});
    edge->m_guardPoint = {2500, 0, 60000};
    edge->m_retreatSet = 0;
    // Unclamped, the point would be 2500 - (1000 + 3500) = -2000, outside the world.
    edge->ArrivedAtGuardPoint();
    EXPECT_EQ(edge->m_destination.x, 2.0f * edge->m_radius);
}

TEST_F(TankDriveTest, AnAttackAcrossAWallRoutesRoundItToTheStandOffDistance)
{
    TankUnit* tank = PlaceTank(0, kTypeHeavyTank, 60 * 512 + 256, 55 * 512 + 256);
    TankUnit* enemy = PlaceTank(8, kTypeHeavyTank, 60 * 512 + 256, 75 * 512 + 256);
    enemy->UnlinkFromOwnerList();   // it stands and waits, and outlasts the shooting
    enemy->m_hitPoints = 1000000000;
    // The wall covers columns 52 to 68 in rows 64 and 65, squarely between the tank in row 55 and
    // the enemy in row 75, both in column 60.
    Block(52, 64, 68, 65);
    tank->OrderEngage(0, enemy);
    bool routed = false;
    float closest = 1e9f;
    const float standOff = tank->StandOffDistance(*enemy);
    for (int i = 0; i < 2500 && closest > standOff + 200.0f; ++i) {
        RunTick();
        ASSERT_FALSE(OnBlockedCell(*tank)) << i;
        // The whole order list is searched on every tick, because waypoint moves lie among the
        // other orders and are gone once driven.
        for (const Order* o = tank->m_pOrders; o; o = o->Next())
            routed = routed || (o->m_kind == kOrderMoveTo && o->IsWaypoint());
        closest = std::min(closest, ApproxDistance(tank->m_position.x, tank->m_position.z, enemy->m_position.x,
                                                   enemy->m_position.z));
    }
    EXPECT_TRUE(routed);
    EXPECT_LE(closest, standOff + 200.0f);
    // Past the wall's end.
    EXPECT_TRUE(tank->m_position.x < 52 * 512 || tank->m_position.x > 69 * 512 || tank->m_position.z > 66 * 512);
    // Already unlinked above, so it is recycled directly; Forget would unlink it a second time.
    enemy->Recycle();
}

TEST_F(TankDriveTest, EngagingRunsHereOrAsksTheMachineThatRunsTheTank)
{
    EngageNet net;
    TankUnit* own = PlaceTank(0, kTypeHeavyTank, 30000, 30000);
    TankUnit* theirs = PlaceTank(1, kTypeHeavyTank, 34000, 30000);
    TankUnit* enemy = PlaceTank(8, kTypeHeavyTank, 30000, 36000);
    // Old threat and lead targets are planted so that the checks below prove engaging clears them.
    own->m_pThreat = theirs;
    own->m_threatGuid = theirs->m_guid;
    own->m_pLeadTarget = theirs;
    own->m_lastScanTick = 0;
    own->EngageByGuid(2, enemy->m_guid);
    EXPECT_EQ(own->m_pOrders->m_kind, kOrderAttack);
    EXPECT_EQ(own->m_pOrders->m_priority, 2);
    EXPECT_EQ(own->m_pTarget, static_cast<WorldObject*>(enemy));
    EXPECT_EQ(own->m_pThreat, nullptr);
    EXPECT_EQ(own->m_pLeadTarget, nullptr);

    gIsMultiplayer = 1;
    gNetGame = &net;
    // The tank belongs to slot 1, so in a network game its order must stay as it was here, and one
    // request goes out instead, carrying the owner's slot.
    const int32_t kind = theirs->m_pOrders->m_kind;
    theirs->OrderEngage(1, enemy);
    EXPECT_EQ(theirs->m_pOrders->m_kind, kind);
    ASSERT_EQ(net.requests.size(), 1u);
    EXPECT_EQ(net.requests[0].unit, theirs->m_guid);
    EXPECT_EQ(net.requests[0].priority, 1);
    EXPECT_EQ(net.requests[0].target, enemy->m_guid);
    EXPECT_EQ(net.requests[0].slot, 1);
    // An ally is never engaged.
    gAlliances[0 * 10 + 8] = gAlliances[8 * 10 + 0] = 1;
    // The attack order given earlier is finished first; with it still on top, a wrongly accepted
    // engagement would show the same kind.
    own->FinishOrder();
    const int32_t before = own->m_pOrders->m_kind;
    own->OrderEngage(0, enemy);
    EXPECT_EQ(own->m_pOrders->m_kind, before);
    // The net object is local to this test, so the global pointer must not outlive it.
    gNetGame = nullptr;
    gIsMultiplayer = 0;
}

}  // namespace
