// Unit orders: the pooled records of a unit's order stack, the global free list they come
// from and go back to, and the stack operations (push with the priority rules, pop, free,
// reset) with their saved form.
//
// A unit's stack runs from its top order down through next. It either ends in null or in
// a ring: a run of orders flagged kOrderRing whose last member's next points back to the
// run's first member, so that finishing one member moves on to the next for ever. A ring
// member whose next is null is an open end (the last stop of a there-and-back path).
#pragma once
#include <cstdint>

#include "platform/nodepool.h"
#include "world/maths/util3d.h"

class SaveStream;
class WorldObject;

// Order kinds, as the program spells them.
enum : int32_t {
    kOrderMoveTo = 0,
    kOrderMoveAt = 1,
    kOrderFlee = 2,
    kOrderGuardActive = 3,
    kOrderGuardLeash = 4,
    kOrderAttack = 5,
    kOrderAttackRange = 6,
    kOrderAttackRockHop = 7,
    kOrderReturnToBase = 8,
    kOrderWait = 9,
    kOrderInRoute = 10,
    kOrderRabbleAdd = 11,
    kOrderAvoid = 12,
    kOrderHide = 13,
    kOrderTakeCitadel = 14,
    kOrderKinds = 15,
};

// The names of the kinds 0..14.
extern const char* const gOrderKindNames[kOrderKinds];

// Order flags.
constexpr uint32_t kOrderRing = 0x1;       // member of a ring (a looping path)
constexpr uint32_t kOrderWaypoint = 0x2;   // an intermediate point pushed by route planning

// A point's y of this value means any height.
constexpr float kAnyHeight = 32768.0f;

// The free list grows by this many records whenever it would be left empty.
constexpr int kOrderPoolGrowth = 1000;

class Order : public ObjectRoot {
public:
    // The default order.
    Order();

    Order* Next() const { return static_cast<Order*>(m_next); }
    Order* Prev() const { return static_cast<Order*>(m_prev); }
    bool IsRingMember() const { return (m_flags & kOrderRing) != 0; }
    bool IsWaypoint() const { return (m_flags & kOrderWaypoint) != 0; }

    // Back to the default order: GUARD_ACTIVE, no target, position (0, 0, 0), argument 0,
    // priority 0, flags 0. The links stay.
    void Reset();
    // Called on the current top; answers the new top. A push below the top's priority, or
    // onto a RABBLE_ADD top, is refused (the top is answered). An AVOID push takes the top's
    // priority. An AVOID or HIDE top is rewritten in place (its priority stays; the position
    // only when one is given). Otherwise a new record from the pool goes on top; the
    // position must then be given.
    Order* Push(int32_t priority, int32_t kind, WorldObject* target, const Vec3* position, int waypoint,
                int32_t argument, int loop);
    // Push with the position (0, 0, 0), argument 0 and no loop.
    Order* PushDefault(int32_t priority, int32_t kind, WorldObject* target, int waypoint);
    // Called on the top; answers the order below. A ring member is not removed (its next is
    // answered); any other order goes back to the pool, and when a ring lies below it, the
    // ring's first member gets the ring's last member as its previous link.
    Order* Pop();
    void Save(SaveStream& stream) const;
    // Reads one saved order; the target pointer stays null until FixupTarget. 0 when the
    // stream failed, the kind lies outside 0..14 or unknown flag bits are set.
    int Load(SaveStream& stream);
    // After a load: the target by its GUID; a GUID that finds nothing becomes 0.
    void FixupTarget();

    int32_t m_kind;
    WorldObject* m_pTarget;
    uint32_t m_targetGuid;   // 0 without target
    Vec3 m_position;         // y = kAnyHeight: any height
    int32_t m_argument;      // WAIT: the ticks to wait
    int32_t m_priority;      // 0..255 in use
    uint32_t m_flags;
};

// The free list, linked through next; the head's previous link is kept null.
extern Order* gFreeOrders;

// Makes n default orders, each linked at the head of the free list.
void AllocOrders(int n);
// The head of the free list, its links cleared; the list grows first when empty, and
// again when the take left it empty. The caller resets the order.
Order* NewOrder();
// Returns a whole stack to the free list: from a ring member, the ring round to it (or to
// a null next); otherwise the linear run down to the first ring member or null, and then
// that ring. Nothing for null. The records keep their contents until reused.
void FreeOrders(Order* order);
// At program exit: deletes every record of the free list.
void FreeOrderPool();
