// A unit's order operations: the priority rules through the unit, next and drop, what
// starting each kind sets up, the guard orders, the scripts' moves and movement paths.
#include "unit_fixture.h"

#include "units/citadel.h"

namespace {

// The tests start from UnitWorld's single-player state: player 0 is local, gIsHost is 1 and
// gNetGame is null. A test that looks at messages has to install its own recorder and set
// gIsMultiplayer itself.
class UnitOrdersTest : public UnitWorld {};

// The coordinates are nonzero and differ from where the tests place their units, so a position
// taken from here can't be mistaken for a reset order's zeros or for the unit's own place.
const Vec3 kPoint = {40000.0f, 100.0f, 50000.0f};

TEST_F(UnitOrdersTest, APriorityZeroPushOntoPriorityTwoIsRefusedButAvoidIsTaken)
{
    TestUnit* u = Placed(23, 8, Vec3{10000, 0, 10000});
    TestUnit* other = Placed(24, 8, Vec3{12000, 0, 10000});
    // This priority 2 move is the top that the next pushes meet. The attacks at 0 and 1 rank below
    // it and must leave the very same Order on top.
    u->PushOrder(2, kOrderMoveTo, nullptr, &kPoint, 0, 0, 0);
    Order* top = u->m_pOrders;
    u->PushOrder(0, kOrderAttack, other, &kPoint, 0, 0, 0);
    EXPECT_EQ(u->m_pOrders, top);
    u->PushSimpleOrder(1, kOrderAttack, other);
    EXPECT_EQ(u->m_pOrders, top);
    u->PushOrder(0, kOrderAvoid, other, &kPoint, 0, 0, 0);
    ASSERT_NE(u->m_pOrders, top);
    EXPECT_EQ(u->m_pOrders->m_kind, kOrderAvoid);
    // The avoid order was pushed with priority 0 but takes over the 2 of the order it covers.
    EXPECT_EQ(u->m_pOrders->m_priority, 2);
    EXPECT_EQ(u->m_pAvoidedObject, other);
    // Priorities go in as their low 8 bits.
    u->PushOrder(0x102, kOrderMoveTo, nullptr, &kPoint, 0, 0, 0);
    // 0x102 is cut to 2, which equals the priority of the avoid order on top. An equal priority is
    // enough to be taken.
    EXPECT_EQ(u->m_pOrders->m_kind, kOrderMoveTo);
    EXPECT_EQ(u->m_pOrders->m_priority, 2);
}

// The bottom order of a stack is never given back: NextOrder turns it into a plain guard order in
// place, so a unit still has an order to run.
TEST_F(UnitOrdersTest, NextOrderOnASingleOrderResetsIt)
{
    TestUnit* u = Placed(23, 8, Vec3{10000, 0, 10000});
    Order* only = u->m_pOrders;
    only->m_kind = kOrderAttack;
    only->m_priority = 7;
    only->m_position = kPoint;
    only->m_flags = kOrderWaypoint;
    // The free count is taken before the call because a swap of the bottom order for another one
    // from the pool could otherwise go unnoticed.
    int freeBefore = FreeOrderCount();
    u->NextOrder();
    EXPECT_EQ(u->m_pOrders, only);
    EXPECT_EQ(only->m_kind, kOrderGuardActive);
    EXPECT_EQ(only->m_priority, 0);
    EXPECT_EQ(only->m_flags, 0u);
    EXPECT_EQ(only->m_position.x, 0.0f);
    EXPECT_EQ(FreeOrderCount(), freeBefore);

    // With an order below, the top goes back to the pool.
    u->PushOrder(0, kOrderMoveTo, nullptr, &kPoint, 0, 0, 0);
    Order* pushed = u->m_pOrders;
    u->NextOrder();
    EXPECT_EQ(u->m_pOrders, only);
    // The released order becomes the head of the free list.
    EXPECT_EQ(gFreeOrders, pushed);
}

TEST_F(UnitOrdersTest, DroppingWaypointsStopsAtTheFirstRealOrder)
{
    TestUnit* u = Placed(23, 8, Vec3{10000, 0, 10000});
    u->PushOrder(0, kOrderMoveTo, nullptr, &kPoint, 0, 0, 0);
    // The fifth argument makes these three waypoints, while the move below them was pushed with 0.
    // With the default guard order the stack is 3 + 1 + 1 = 5 deep, and the limit of 9 given to
    // Kinds leaves room to see any extra entry.
    for (int i = 0; i < 3; ++i)
        u->PushOrder(0, kOrderMoveTo, nullptr, &kPoint, 1, 0, 0);
    EXPECT_EQ(Kinds(u->m_pOrders, 9).size(), 5u);
    u->DropWaypointOrders();
    EXPECT_EQ(Kinds(u->m_pOrders, 9), (std::vector<int>{kOrderMoveTo, kOrderGuardActive}));
    EXPECT_FALSE(u->m_pOrders->IsWaypoint());
}

// A top order survives only if its priority is strictly above the level. Otherwise the stack is
// cut down to the default guard order.
TEST_F(UnitOrdersTest, EnsureOrderPriorityKeepsOnlyHigherTops)
{
    struct Case {
        int32_t topPriority;
        int32_t level;
        bool replaced;
    };
    // The level counts by its low 8 bits. In {3, 0x102} the level becomes 2 and the 3 stays on
    // top; compared as the full 258 it would have been replaced.
    const Case cases[] = {{3, 2, false}, {2, 2, true}, {1, 2, true}, {3, 0x102, false}, {2, 0x102, true}};
    for (const Case& c : cases) {
        TestUnit* u = Placed(23, 8, Vec3{10000, 0, 10000});
        u->PushOrder(c.topPriority, kOrderMoveTo, nullptr, &kPoint, 0, 0, 0);
        u->EnsureOrderPriority(c.level);
        if (c.replaced) {
            EXPECT_EQ(Kinds(u->m_pOrders, 9), std::vector<int>{kOrderGuardActive}) << c.topPriority << " " << c.level;
        } else {
            EXPECT_EQ(Kinds(u->m_pOrders, 9), (std::vector<int>{kOrderMoveTo, kOrderGuardActive}));
        }
    }
}

TEST_F(UnitOrdersTest, BeginOrderSetsUpEachKind)
{
    TestUnit* u = Placed(23, 8, Vec3{10000, 0, 10000});
    TestUnit* other = Placed(24, 9, Vec3{15000, 0, 17000});
    gGameTick = 100;
    CitadelSite site;
    for (int kind = 0; kind < kOrderKinds; ++kind) {
        SCOPED_TRACE(gOrderKindNames[kind]);
        // This clears the order left by the previous kind. The pushes here have priority 0, which
        // is not above level 0, so each kind starts on a bare guard order.
        u->EnsureOrderPriority(0);
        // The fields are filled with values that no order kind would set, such as the unit as its
        // own target. A field that was cleared, one that was set and one left alone can then be
        // told apart.
        u->m_pTarget = u->m_pThreat = u;
        u->m_targetGuid = u->m_threatGuid = u->m_guid;
        u->m_orderState = kOrderStateMoving;
        u->m_pCitadelSite = &site;
        u->m_avoidPhase = u->m_avoidUntil = 9;
        u->m_destination = {1, 1, 1};
        u->PushOrder(0, kind, other, &kPoint, 0, 25, 0);
        EXPECT_EQ(u->m_orderState, kOrderStateIdle);
        // The range 3 to 7 goes by the numeric values of the order kinds, so renumbering them
        // changes which kinds this line expects to take a target.
        bool targets = kind == kOrderMoveAt || kind == kOrderReturnToBase || (kind >= 3 && kind <= 7);
        EXPECT_EQ(u->m_pTarget, targets ? other : nullptr);
        EXPECT_EQ(u->m_targetGuid, targets ? other->m_guid : 0u);
        EXPECT_EQ(u->m_pThreat, kind == kOrderHide ? other : nullptr);
        bool clearsSite = kind == kOrderHide || kind == kOrderTakeCitadel;
        EXPECT_EQ(u->m_pCitadelSite == nullptr, clearsSite);
        if (kind == kOrderMoveTo) {
            EXPECT_EQ(u->m_destination.z, kPoint.z);
        } else if (kind == kOrderMoveAt || kind == kOrderReturnToBase) {
            EXPECT_EQ(u->m_destination.z, other->m_position.z);
        } else {
            // The z of the destination tells the three outcomes apart: 50000 is the order's point,
            // 17000 is the target's position and 1 is the seed, left untouched.
            EXPECT_EQ(u->m_destination.z, 1.0f);
        }
        if (kind == kOrderWait) {
            // The wait runs from the current tick: 100 + 25 = 125.
            EXPECT_EQ(u->m_waitUntil, 125);
        }
        bool clearsAvoid = kind == kOrderRabbleAdd || kind == kOrderAvoid;
        EXPECT_EQ(u->m_avoidPhase, clearsAvoid ? 0 : 9);
        EXPECT_EQ(u->m_avoidUntil, clearsAvoid ? 0 : 9);
        if (kind == kOrderAvoid) {
            EXPECT_EQ(u->m_pAvoidedObject, other);
        }
    }
    // MOVE_AT without a target goes to where the unit stands.
    u->EnsureOrderPriority(0);
    // kPoint is passed as well but must be ignored: x has to be the unit's 10000, not 40000.
    u->PushOrder(0, kOrderMoveAt, nullptr, &kPoint, 0, 0, 0);
    EXPECT_EQ(u->m_destination.x, u->m_position.x);
}

TEST_F(UnitOrdersTest, GuardOrdersStartFreshWithoutBeginning)
{
    TestUnit* human = Placed(23, 2, Vec3{10000, 0, 10000});
    TestUnit* other = Placed(24, 9, Vec3{15000, 0, 17000});
    human->PushOrder(0, kOrderMoveTo, nullptr, &kPoint, 0, 0, 0);
    human->m_orderState = kOrderStateMoving;
    // The guard order replaces the whole stack, including the move just pushed. The 2 passed here
    // does not end up in the order, whose priority stays 0.
    human->GiveMoveOrder(2, kPoint);
    EXPECT_EQ(Kinds(human->m_pOrders, 5), std::vector<int>{kOrderGuardActive});
    EXPECT_EQ(human->m_pOrders->m_position.x, kPoint.x);
    EXPECT_EQ(human->m_pOrders->m_priority, 0);
    EXPECT_EQ(human->m_orderState, kOrderStateMoving);   // not begun

    human->GiveTargetOrderByGuid(0, other->m_guid);
    EXPECT_EQ(human->m_pOrders->m_pTarget, other);
    EXPECT_EQ(human->m_pOrders->m_position.x, human->m_position.x);   // a human unit comes back here
    Order* before = human->m_pOrders;
    // The low six bits of a GUID are the owner's slot, so adding 64 keeps the owner and names
    // another of its objects.
    human->GiveTargetOrderByGuid(0, other->m_guid + 64);   // nobody holds it
    human->GiveTargetOrderByGuid(0, 0x3F);                 // slot 63
    EXPECT_EQ(human->m_pOrders, before);

    // A computer player's unit announces its guard orders when it is this machine's.
    RecordingNet net;
    gNetGame = &net;
    gIsMultiplayer = 1;
    TestUnit* imperial = Placed(23, 8, Vec3{20000, 0, 20000});
    imperial->m_controllerSlot = 0;   // the local player runs it
    // Placing the unit has already sent a "created" message, which would shift the indexes checked
    // below.
    net.m_sends.clear();
    imperial->GiveMoveOrder(2, kPoint);
    imperial->GiveTargetOrder(0, other);
    EXPECT_EQ(imperial->m_pOrders->m_position.x, 0.0f);
    // While a peer's message is being applied, the order must not be sent out again.
    gApplyingNetMessage = 1;
    imperial->GiveMoveOrder(2, kPoint);
    gApplyingNetMessage = 0;
    imperial->m_controllerSlot = 3;   // another machine runs it
    imperial->GiveMoveOrder(2, kPoint);
    // Only the first two of the four calls send. The message carries the priority 2 that was
    // passed in, although the order itself does not keep it.
    ASSERT_EQ(net.m_sends.size(), 2u);
    EXPECT_STREQ(net.m_sends[0].what, "guardpoint");
    EXPECT_EQ(net.m_sends[0].a, 2);
    EXPECT_STREQ(net.m_sends[1].what, "guardobject");
    EXPECT_EQ(net.m_sends[1].b, int32_t(other->m_guid));
}

TEST_F(UnitOrdersTest, OrdersReachThePeersFromTheControllingMachine)
{
    RecordingNet net;
    gNetGame = &net;
    gIsMultiplayer = 1;
    TestUnit* mine = Placed(23, 0, Vec3{10000, 0, 10000});
    TestUnit* theirs = Placed(23, 1, Vec3{12000, 0, 10000});
    net.m_sends.clear();
    mine->PushOrder(3, kOrderMoveTo, nullptr, &kPoint, 0, 0, 0);
    mine->PushSimpleOrder(4, kOrderAttack, theirs);
    theirs->PushOrder(3, kOrderMoveTo, nullptr, &kPoint, 0, 0, 0);
    // PushOrder sends one message and PushSimpleOrder two, while the unit of player 1 sends none
    // because player 0 is the local one.
    ASSERT_EQ(net.m_sends.size(), 3u);
    EXPECT_EQ(net.m_sends[0].a, 3);
    EXPECT_EQ(net.m_sends[0].b, kOrderMoveTo);
    EXPECT_EQ(net.m_sends[1].b, kOrderAttack);   // BeginOrder's
    EXPECT_EQ(net.m_sends[2].b, kOrderAttack);   // and the second of a simple push
    for (const NetSend& s : net.m_sends) {
        EXPECT_EQ(s.guid, mine->m_guid);
    }
}

TEST_F(UnitOrdersTest, CommandMoveToReplacesTheOrdersWithOneMove)
{
    TestUnit* u = Placed(23, 8, Vec3{10000, 0, 10000});
    u->PushOrder(5, kOrderAttack, nullptr, &kPoint, 0, 0, 0);
    Vec3 point = {30000, 700, 40000};
    u->CommandMoveTo(point);
    // CommandMoveTo writes kAnyHeight into the caller's vector, so a caller that still needs the
    // height must keep a copy.
    EXPECT_EQ(point.y, kAnyHeight);
    EXPECT_EQ(Kinds(u->m_pOrders, 5), (std::vector<int>{kOrderMoveTo, kOrderGuardActive}));
    EXPECT_EQ(u->m_pOrders->m_position.y, kAnyHeight);
    EXPECT_EQ(u->m_destination.x, 30000.0f);
}

// The points a stack visits, as x values, n entries from the top.
std::vector<float> Visits(const Order* top, int n)
{
    std::vector<float> out;
    // A closed ring has no null link, so there it is n that ends the walk.
    for (; top && n > 0; top = top->Next(), --n)
        out.push_back(top->m_position.x);
    return out;
}

TEST_F(UnitOrdersTest, MovementPathsByMode)
{
    // Twelve entries cover four laps of the mode 1 ring (3 orders) and two laps of the mode 3 ring
    // (6 orders), which shows that the links really go round.
    struct Case {
        int mode;
        std::vector<float> visits;   // 12 entries from the top, or fewer when the stack ends
        bool ring;                   // the stack ends in a closed ring
    };
    // Points at x = 1, 2, 3; 0 is the default order's position.
    const Case cases[] = {
        {0, {1, 2, 3, 0}, false},
        {1, {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3}, true},
        {2, {1, 2, 3, 2, 1, 1}, false},
        {3, {1, 2, 3, 2, 1, 1, 1, 2, 3, 2, 1, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        TestUnit* u = Placed(23, 8, Vec3{10000, 0, 10000});
        // FollowWaypoints overwrites the heights in this array, so each case needs fresh points.
        Vec3 points[3] = {{1, 11, 0}, {2, 22, 0}, {3, 33, 0}};
        MovementPath path = {points, 3, c.mode};
        u->FollowWaypoints(&path);
        EXPECT_EQ(Visits(u->m_pOrders, 12), c.visits);
        EXPECT_EQ(u->m_pOrders->m_kind, kOrderMoveTo);
        EXPECT_EQ(u->m_destination.x, 1.0f);
        // Every pushed point lost its height; the bottom order kept its own.
        for (const Vec3& p : points)
            if (c.mode != 1 || p.x != 3) {
                // In mode 1 the last point goes straight into the bottom order and is never
                // pushed, so its height stays and it is left out here.
                EXPECT_EQ(p.y, kAnyHeight);
            }
        const Order* o = u->m_pOrders;
        int n = 1;
        // The walk stops at the last order, either at a null link or where the next one is the top
        // again. The limit of 20 ends it if a ring were to close without passing through the top.
        while (o->Next() && o->Next() != u->m_pOrders && n < 20) {
            o = o->Next();
            ++n;
        }
        if (c.mode == 0) {
            EXPECT_EQ(o->m_kind, kOrderGuardActive);
            EXPECT_EQ(o->Next(), nullptr);
        } else {
            // Mode 2 marks its bottom order as a ring member too, although its stack stays open,
            // so the mark alone does not prove a closed ring.
            EXPECT_TRUE(o->IsRingMember());
            // In modes 2 and 3 the bottom order holds point 1 with height 11, although the array
            // entry has lost it by now. The copy therefore has to be made before the pushes.
            EXPECT_EQ(o->m_position.y, c.mode == 1 ? 33.0f : 11.0f);
            EXPECT_EQ(o->Next() == u->m_pOrders, c.ring);
            if (c.ring) {
                EXPECT_EQ(u->m_pOrders->Prev(), o);
            }
        }
    }
}

TEST_F(UnitOrdersTest, OnePointInModeOneIsARingOfOne)
{
    TestUnit* u = Placed(23, 8, Vec3{10000, 0, 10000});
    Vec3 point = {5000, 250, 6000};
    MovementPath path = {&point, 1, 1};
    u->FollowWaypoints(&path);
    Order* top = u->m_pOrders;
    // The only point goes into the bottom order, which is then linked to itself both ways. Nothing
    // is pushed, so the height of 250 survives.
    EXPECT_EQ(top->Next(), top);
    EXPECT_EQ(top->Prev(), top);
    EXPECT_TRUE(top->IsRingMember());
    EXPECT_EQ(top->m_kind, kOrderMoveTo);
    EXPECT_EQ(top->m_position.y, 250.0f);
    // Finishing it keeps it.
    u->FinishOrder();
    // The order after it in the ring is itself, so it stays a move. A lone order outside a ring
    // would be reset to guarding.
    EXPECT_EQ(u->m_pOrders, top);
    EXPECT_EQ(top->m_kind, kOrderMoveTo);
}

TEST_F(UnitOrdersTest, ABadModeOrAnEmptyPathLeavesTheUnitGuarding)
{
    Vec3 points[2] = {{1, 0, 1}, {2, 0, 2}};
    // The cases are a mode above and one below the valid 0 to 3, a count of zero, a negative count
    // and a null point array.
    const MovementPath paths[] = {{points, 2, 4}, {points, 2, -1}, {points, 0, 1}, {points, -5, 0}, {nullptr, 2, 0}};
    for (MovementPath path : paths) {
        TestUnit* u = Placed(23, 8, Vec3{10000, 0, 10000});
        // The move is there to show that a rejected path still costs the unit its earlier orders.
        u->PushOrder(0, kOrderMoveTo, nullptr, &kPoint, 0, 0, 0);
        u->FollowWaypoints(&path);
        EXPECT_EQ(Kinds(u->m_pOrders, 5), std::vector<int>{kOrderGuardActive}) << path.m_mode;
    }
    TestUnit* u = Placed(23, 8, Vec3{10000, 0, 10000});
    u->FollowWaypoints(nullptr);
    EXPECT_EQ(Kinds(u->m_pOrders, 5), std::vector<int>{kOrderGuardActive});
}

}  // namespace
