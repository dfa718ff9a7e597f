// Order records, their free list and the stack operations.
#include "world/units/order.h"

#include "platform/debuglog.h"
#include "platform/savestream.h"
#include "world/sides/player.h"
#include "world/objects/worldobject.h"

#include <cstdlib>

// Keeps order records in circulation between the units' stacks and one global free list, both
// linked through the same two pointers. NewOrder takes a record from the free list and Push puts
// it above the current top; Pop and FreeOrders give records back. Since a push or pop can change
// the top, the caller has to store the pointer it gets back. Save and Load handle one record
// without its links, so whoever saves a stack must rebuild the chain and then call FixupTarget.
const char* const gOrderKindNames[kOrderKinds] = {
    "MOVE_TO", "MOVE_AT", "FLEE",     "GUARD_ACTIVE", "GUARD_LEASH", "ATTACK", "ATTACK_RANGE", "ATTACK_ROCK_HOP",
    "RETURN_TO_BASE", "WAIT", "IN_ROUTE", "RABBLE_ADD", "AVOID", "HIDE", "TAKE_CITADEL",
};

Order* gFreeOrders = nullptr;

namespace {

constexpr uint32_t kKnownOrderFlags = kOrderRing | kOrderWaypoint;

// Links one record at the head of the free list; its contents stay.
void PutFree(Order* order)
{
    // Both links are overwritten here, so a caller walking a stack has to read the record's next
    // before handing it over.
    order->m_prev = nullptr;
    order->m_next = gFreeOrders;
    if (gFreeOrders)
        gFreeOrders->m_prev = order;
    gFreeOrders = order;
}

// Frees the ring from a member round to it, or up to a null next.
void FreeRingFrom(Order* start)
{
    Order* order = start;
    do {
        Order* next = order->Next();
        PutFree(order);
        // The comparison with start uses only the address, so it still works after start itself
        // has gone to the free list.
        order = next;
    } while (order && order != start);
}

}  // namespace

Order::Order() { Reset(); }

void Order::Reset()
{
    m_kind = kOrderGuardActive;
    m_pTarget = nullptr;
    m_targetGuid = 0;
    m_position = {0.0f, 0.0f, 0.0f};
    m_argument = 0;
    m_priority = 0;
    m_flags = 0;
}

Order* Order::Push(int32_t priority, int32_t kind, WorldObject* target, const Vec3* position, int waypoint,
                   int32_t argument, int loop)
{
    // Taking the top's priority means that an avoidance order passes the priority test below,
    // whatever the caller asked for.
    if (kind == kOrderAvoid)
        priority = m_priority;
    // Equal priority is enough: on a top of priority 2, a push with 2 goes through and one with 1
    // is refused. The caller sees a refusal only by getting the same top back.
    if (priority < m_priority || m_kind == kOrderRabbleAdd)
        return this;

    uint32_t targetGuid = target ? target->m_guid : 0;
    // Avoiding and hiding are passing reactions, so the next order replaces them instead of
    // stacking on them. The orders underneath and the links stay as they are.
    if (m_kind == kOrderAvoid || m_kind == kOrderHide) {
        m_kind = kind;
        m_pTarget = target;
        m_targetGuid = targetGuid;
        m_argument = argument;
        m_flags = (m_flags & ~kOrderRing) | (loop ? kOrderRing : 0);
        if (position)
            m_position = *position;
        m_flags = (m_flags & ~kOrderWaypoint) | (waypoint ? kOrderWaypoint : 0);
        return this;
    }

    Order* order = NewOrder();
    order->m_next = this;
    m_prev = order;
    order->m_priority = priority;
    order->m_kind = kind;
    order->m_pTarget = target;
    order->m_targetGuid = targetGuid;
    order->m_argument = argument;
    order->m_flags = (loop ? kOrderRing : 0) | (waypoint ? kOrderWaypoint : 0);
    order->m_position = position ? *position : Vec3{0.0f, 0.0f, 0.0f};
    return order;
}

Order* Order::PushDefault(int32_t priority, int32_t kind, WorldObject* target, int waypoint)
{
    const Vec3 origin = {0.0f, 0.0f, 0.0f};
    return Push(priority, kind, target, &origin, waypoint, 0, 0);
}

Order* Order::Pop()
{
    Order* below = Next();
    // The record stays linked because the ring will come round to it again; only the caller's top
    // moves on.
    if (IsRingMember())
        return below;

    Order* above = Prev();
    if (above)
        above->m_next = below;
    if (below)
        below->m_prev = above;
    m_next = nullptr;
    m_prev = nullptr;
    PutFree(this);

    // The removed order was the previous link of the ring's first member. The walk finds the last
    // member to take its place, and it also stops at a null next, as an open end has.
    if (below && below->IsRingMember()) {
        Order* last = below;
        while (last->Next() && last->Next() != below)
            last = last->Next();
        below->m_prev = last;
    }
    return below;
}

void Order::Save(SaveStream& stream) const
{
    stream.WriteInt(m_kind);
    stream.WriteUnsigned(m_targetGuid);
    stream.WriteInt(m_argument);
    stream.WriteInt(m_priority);
    stream.WriteInt(int32_t(m_flags));
    stream.WriteFloat(m_position.x).WriteFloat(m_position.y).WriteFloat(m_position.z);
}

int Order::Load(SaveStream& stream)
{
    int32_t flags = 0;
    stream.ReadInt(&m_kind);
    stream.ReadUnsigned(&m_targetGuid);
    stream.ReadInt(&m_argument);
    stream.ReadInt(&m_priority);
    stream.ReadInt(&flags);
    stream.ReadFloat(&m_position.x).ReadFloat(&m_position.y).ReadFloat(&m_position.z);
    m_flags = uint32_t(flags);
    m_pTarget = nullptr;
    if (stream.Failed())
        return 0;
    // A bad kind would later index past the name table, and unknown flag bits would stay on the
    // order.
    if (m_kind < 0 || m_kind >= kOrderKinds || (m_flags & ~kKnownOrderFlags)) {
        DebugLog("Saved order of kind %d with flags 0x%x refused\n", int(m_kind), unsigned(m_flags));
        return 0;
    }
    if (!IsWorldPoint(m_position)) {
        DebugLog("Saved order of kind %d at %f, %f, %f refused: no point of the world\n", int(m_kind),
                 double(m_position.x), double(m_position.y), double(m_position.z));
        return 0;
    }
    return 1;
}

void Order::FixupTarget()
{
    m_pTarget = m_targetGuid ? FindObjectByGuid(m_targetGuid) : nullptr;
    if (!m_pTarget)
        m_targetGuid = 0;
}

void AllocOrders(int n)
{
    for (int i = 0; i < n; ++i) {
        Order* order = new Order();
        if (!order)
            break;
        PutFree(order);
    }
}

Order* NewOrder()
{
    if (!gFreeOrders)
        AllocOrders(kOrderPoolGrowth);
    Order* order = gFreeOrders;
    if (!order) {
        // The memory pool falls back to the C heap; only an exhausted machine gets here.
        DebugLog("The order pool could not grow\n");
        abort();
    }
    gFreeOrders = order->Next();
    // Refilling right after the last record is taken keeps the list from being left empty.
    if (!gFreeOrders)
        AllocOrders(kOrderPoolGrowth);
    if (gFreeOrders)
        gFreeOrders->m_prev = nullptr;
    order->m_next = nullptr;
    order->m_prev = nullptr;
    return order;
}

void FreeOrders(Order* order)
{
    if (!order)
        return;
    if (order->IsRingMember()) {
        FreeRingFrom(order);
        return;
    }
    // The linear orders go first, one by one. Stopping at the first ring member leaves the ring to
    // FreeRingFrom, which knows where a closed ring ends.
    while (order && !order->IsRingMember()) {
        Order* next = order->Next();
        PutFree(order);
        order = next;
    }
    if (order)
        FreeRingFrom(order);
}

void FreeOrderPool()
{
    while (gFreeOrders) {
        Order* order = gFreeOrders;
        gFreeOrders = order->Next();
        delete order;
    }
}
