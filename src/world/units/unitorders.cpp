// The unit's operations on its order stack: next, drop, ensure, push, finish and begin,
// the guard orders the owner and the scripts give, and the scripts' movement paths.
#include "mission/map.h"
#include "mission/missionloop.h"
#include "net/netgame.h"
#include "net/tickmsg.h"
#include "world/sides/player.h"
#include "world/units/order.h"
#include "world/units/unit.h"

// The bottom order is reset instead of removed, so a unit that has a stack keeps at least one
// order. The order that comes up is not started here; the caller does that with BeginOrder.
void Unit::NextOrder()
{
    if (!m_pOrders)
        return;
    if (m_pOrders->Next())
        m_pOrders = m_pOrders->Pop();
    else
        m_pOrders->Reset();
}

void Unit::DropWaypointOrders()
{
    while (m_pOrders && m_pOrders->IsWaypoint())
        NextOrder();
}

// Only a top order of strictly higher priority survives: at level 5 a 6 stays, while a 5 is
// replaced. Only the low byte of the level counts.
void Unit::EnsureOrderPriority(int32_t level)
{
    if (m_pOrders && m_pOrders->m_priority > (level & 0xFF))
        return;
    StartFreshOrder();
    BeginOrder();
}

void Unit::PushOrder(int32_t priority, int32_t kind, WorldObject* target, const Vec3* position, int waypoint,
                     int32_t argument, int loop)
{
    // The Wraith, and a unit loaded without orders, keep no stack.
    if (!m_pOrders)
        return;
    // The new order starts at once, so BeginOrder resets the target, the threat and the order
    // state, and callers must copy beforehand what they still need.
    m_pOrders = m_pOrders->Push(priority & 0xFF, kind, target, position, waypoint, argument, loop);
    BeginOrder();
}

void Unit::PushSimpleOrder(int32_t priority, int32_t kind, WorldObject* target)
{
    if (!m_pOrders)
        return;
    m_pOrders = m_pOrders->PushDefault(priority & 0xFF, kind, target, 0);
    BeginOrder();
    if (gIsMultiplayer && gNetGame && IsControlledLocally()) {
        const Vec3 zero = {0.0f, 0.0f, 0.0f};
        gNetGame->SendUnitOrder(m_guid, priority & 0xFF, kind, target, zero, -1, 0, 0, m_type, m_position);
    }
}

// The order below starts again from its stored fields, not from where it was interrupted; a move
// covered by waypoints thus gets its own destination back.
void Unit::FinishOrder()
{
    m_orderState = kOrderStateIdle;
    NextOrder();
    BeginOrder();
}

void Unit::BeginOrder()
{
    Order* top = m_pOrders;
    if (top && gIsMultiplayer && gNetGame && IsControlledLocally())
        gNetGame->SendUnitOrder(m_guid, top->m_priority & 0xFF, top->m_kind, top->m_pTarget, top->m_position,
                                top->IsWaypoint() ? 1 : 0, top->m_argument, top->IsRingMember() ? 1 : 0, m_type,
                                m_position);
    // The working fields are rebuilt from the top order, so nothing of the previous order's target
    // or threat leaks into kinds that set none.
    m_pTarget = nullptr;
    m_targetGuid = 0;
    m_pThreat = nullptr;
    m_threatGuid = 0;
    m_orderState = kOrderStateIdle;
    if (!top)
        return;

    switch (top->m_kind) {
    case kOrderMoveTo:
        m_destination = top->m_position;
        break;
    case kOrderMoveAt:
    case kOrderReturnToBase:
        m_pTarget = top->m_pTarget;
        m_targetGuid = top->m_targetGuid;
        // Without a target the destination is the unit's own position, not one left over from an
        // earlier order.
        m_destination = m_pTarget ? m_pTarget->m_position : m_position;
        break;
    case kOrderGuardActive:
    case kOrderGuardLeash:
    case kOrderAttack:
    case kOrderAttackRange:
    case kOrderAttackRockHop:
        m_pTarget = top->m_pTarget;
        m_targetGuid = top->m_targetGuid;
        break;
    case kOrderWait:
        // The argument comes from saves and peers as well: the sum wraps as a 32-bit machine's
        // would instead of overflowing (the wait-until tick is compared unsigned).
        m_waitUntil = int32_t(uint32_t(gGameTick) + uint32_t(top->m_argument));
        break;
    case kOrderRabbleAdd:
        m_avoidPhase = 0;
        m_avoidUntil = 0;
        break;
    case kOrderAvoid:
        m_pAvoidedObject = top->m_pTarget;
        m_avoidPhase = 0;
        m_avoidUntil = 0;
        break;
    case kOrderHide:
        m_pThreat = top->m_pTarget;
        m_threatGuid = top->m_targetGuid;
        m_pCitadelSite = nullptr;
        break;
    case kOrderTakeCitadel:
        // Forces DoTakeCitadel to look the site up again from where the unit now is, also after
        // each descent leg.
        m_pCitadelSite = nullptr;
        break;
    default:
        break;
    }
}

bool Unit::SendsGuardOrders()
{
    // While a network message is being applied nothing is sent, or the order would be echoed back
    // to the peers.
    return OwnerSlot() > 7 && !gApplyingNetMessage && gIsMultiplayer && gNetGame && IsControlledLocally();
}

void Unit::GiveMoveOrder(int32_t priority, const Vec3& point)
{
    StartFreshOrder();
    // Relies on StartFreshOrder leaving an order in m_pOrders. The priority goes only into the
    // message.
    m_pOrders->m_position = point;
    if (SendsGuardOrders())
        gNetGame->SendMoveOrder(m_guid, priority, point);
}

void Unit::GiveTargetOrder(int32_t priority, WorldObject* object)
{
    StartFreshOrder();
    m_pOrders->m_pTarget = object;
    m_pOrders->m_targetGuid = object ? object->m_guid : 0;
    // For slots 0 to 7 the order also records where the unit stands now; other slots send the
    // order to the peers instead.
    if (OwnerSlot() < 8)
        m_pOrders->m_position = m_position;
    else if (object && SendsGuardOrders())
        gNetGame->SendTargetOrder(m_guid, priority, object->m_guid);
}

void Unit::GiveTargetOrderByGuid(int32_t priority, uint32_t guid)
{
    // An unknown guid leaves the present orders untouched.
    if (WorldObject* object = FindObjectByGuid(guid))
        GiveTargetOrder(priority, object);
}

void Unit::CommandMoveTo(Vec3& point)
{
    StartFreshOrder();
    // Changes the caller's own point, which is passed by reference.
    point.y = kAnyHeight;
    m_pOrders = m_pOrders->Push(0, kOrderMoveTo, nullptr, &point, 0, 0, 0);
    BeginOrder();
}

void Unit::FollowWaypoints(MovementPath* path)
{
    FreeOrders(m_pOrders);
    m_pOrders = nullptr;
    int n = path && path->m_pPoints ? path->m_pointCount : 0;
    int mode = path ? path->m_mode : -1;
    // Scripts give modes 0..3 and at least one point; anything else leaves the unit guarding.
    if (n <= 0 || mode < 0 || mode > 3) {
        StartFreshOrder();
        BeginOrder();
        return;
    }

    Vec3* points = path->m_pPoints;
    auto pushTo = [&](Order* top, int i, int loop) {
        // This writes into the path's own points, so bottom must read its point before pushTo
        // reaches the same one.
        points[i].y = kAnyHeight;
        return top->Push(0, kOrderMoveTo, nullptr, &points[i], 0, 0, loop);
    };
    // The bottom order of modes 1..3 keeps its point's own height.
    auto bottom = [&](int i) {
        Order* b = NewOrder();
        b->Reset();
        b->m_kind = kOrderMoveTo;
        b->m_position = points[i];
        b->m_flags = kOrderRing;
        return b;
    };

    Order* top = nullptr;
    if (mode == 0) {
        top = NewOrder();
        top->Reset();
        // Pushed from last to first, so points 0, 1, 2 are driven in that order, with a plain
        // reset order left beneath them.
        for (int i = n - 1; i >= 0; --i)
            top = pushTo(top, i, 0);
    } else if (mode == 1) {
        Order* b = bottom(n - 1);
        top = b;
        for (int i = n - 2; i >= 0; --i)
            top = pushTo(top, i, 1);
        // Joining bottom and top closes the ring, so the round goes on from the last point to
        // point 0. A single point is linked to itself.
        b->m_next = top;
        top->m_prev = b;
    } else {
        int loop = mode == 3 ? 1 : 0;
        Order* b = bottom(0);
        top = b;
        // The way out and back: for three points the stack reads 0, 1, 2, 1, 0 from the top, then
        // the bottom order at 0. Mode 2 ends there, while mode 3 joins the ends.
        for (int i = 0; i < n; ++i)
            top = pushTo(top, i, loop);
        for (int i = n - 2; i >= 0; --i)
            top = pushTo(top, i, loop);
        if (mode == 3) {
            b->m_next = top;
            top->m_prev = b;
        }
    }
    // The stack is built aside and begun once, so only its top order is started and sent.
    m_pOrders = top;
    BeginOrder();
}
