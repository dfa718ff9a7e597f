// Order records: the pool, pushes with their priority rules, pops in and out of rings,
// freeing whole stacks, and the saved form.
#include "world/units/order.h"

#include "pathsupport.h"
#include "platform/savestream.h"
#include "world/objects/worldobject.h"

#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

// Exercises order records, which are linked into stacks and rings and drawn from the global free
// list gFreeOrders. Tests take records through Fresh, stack them with Push, step or unlink with
// Pop and hand whole stacks back with FreeOrders. The helpers walk the free list to show where a
// record ended up and whether a call took one. The list is shared state, so the pool is freed
// after each test and record pointers must not be kept beyond it.
int FreeCount()
{
    int n = 0;
    for (Order* o = gFreeOrders; o; o = o->Next())
        ++n;
    return n;
}

// Compares addresses only and does not read the order's own fields, so it can be asked about a
// record that has already been given back.
bool IsFree(const Order* order)
{
    for (Order* o = gFreeOrders; o; o = o->Next())
        if (o == order)
            return true;
    return false;
}

// Reset does not touch the links, so the null next and previous links of a lone record come from
// NewOrder. The result is a complete stack of one.
Order* Fresh()
{
    Order* o = NewOrder();
    o->Reset();
    return o;
}

// Three different coordinates, so a swapped or dropped one shows.
const Vec3 kPoint = {100.0f, 200.0f, 300.0f};

class OrderTest : public testing::Test {
protected:
    void TearDown() override { FreeOrderPool(); }
};

TEST_F(OrderTest, PoolStartsEmptyAndNeverRunsDry)
{
    // Starts from an empty list whatever ran before in the process, so the exact counts below
    // hold.
    FreeOrderPool();
    EXPECT_EQ(gFreeOrders, nullptr);
    Order* first = NewOrder();
    ASSERT_NE(first, nullptr);
    // The first request on an empty list adds a whole batch and hands out one record of it.
    EXPECT_EQ(FreeCount(), kOrderPoolGrowth - 1);
    EXPECT_EQ(gFreeOrders->Prev(), nullptr);
    EXPECT_EQ(first->Next(), nullptr);
    EXPECT_EQ(first->Prev(), nullptr);

    // Taking the last record grows the list again at once.
    std::vector<Order*> taken;
    // Takes the rest of the batch. The last take leaves a full new batch behind instead of an
    // empty list, which is why the count afterwards is kOrderPoolGrowth and not 0.
    for (int i = 0; i < kOrderPoolGrowth - 1; ++i)
        taken.push_back(NewOrder());
    EXPECT_EQ(FreeCount(), kOrderPoolGrowth);
    std::set<Order*> distinct(taken.begin(), taken.end());
    distinct.insert(first);
    EXPECT_EQ(distinct.size(), size_t(kOrderPoolGrowth));
    for (Order* o : taken)
        FreeOrders(o);
    FreeOrders(first);
    EXPECT_EQ(FreeCount(), 2 * kOrderPoolGrowth);
}

TEST_F(OrderTest, DefaultOrderIsGuardActiveAtTheOrigin)
{
    Order* o = Fresh();
    // Fields are given other values first, so that the checks after Reset cannot pass on what
    // Fresh had already set.
    o->m_kind = kOrderAttack;
    o->m_priority = 9;
    o->m_flags = kOrderRing | kOrderWaypoint;
    o->m_position = kPoint;
    o->m_argument = 4;
    o->m_targetGuid = 77;
    Order* below = Fresh();
    o->m_next = below;
    o->Reset();
    EXPECT_EQ(o->m_kind, kOrderGuardActive);
    EXPECT_EQ(o->m_priority, 0);
    EXPECT_EQ(o->m_flags, 0u);
    EXPECT_EQ(o->m_argument, 0);
    EXPECT_EQ(o->m_targetGuid, 0u);
    EXPECT_EQ(o->m_pTarget, nullptr);
    EXPECT_EQ(o->m_position.x, 0.0f);
    EXPECT_EQ(o->Next(), below);   // links stay
    EXPECT_STREQ(gOrderKindNames[kOrderTakeCitadel], "TAKE_CITADEL");
    // Follows the next link, so the record below goes back as well.
    FreeOrders(o);
}

TEST_F(OrderTest, PushStacksANewRecordWithItsFields)
{
    WorldObject target;
    target.m_guid = 0x1C5;
    Order* top = Fresh();
    // The arguments are priority, kind, target, position, waypoint flag, argument and ring flag.
    // The two flags are easily swapped; calls further down that set only one of them show which is
    // which.
    Order* n = top->Push(3, kOrderMoveAt, &target, &kPoint, 1, 12, 1);
    ASSERT_NE(n, top);
    EXPECT_EQ(n->Next(), top);
    EXPECT_EQ(top->Prev(), n);
    EXPECT_EQ(n->Prev(), nullptr);
    EXPECT_EQ(n->m_priority, 3);
    EXPECT_EQ(n->m_kind, kOrderMoveAt);
    EXPECT_EQ(n->m_pTarget, &target);
    EXPECT_EQ(n->m_targetGuid, 0x1C5u);
    EXPECT_EQ(n->m_argument, 12);
    EXPECT_EQ(n->m_flags, kOrderRing | kOrderWaypoint);
    EXPECT_EQ(n->m_position.z, 300.0f);
    FreeOrders(n);
}

TEST_F(OrderTest, PriorityRulesOfPushes)
{
    struct Case {
        const char* what;
        int32_t topKind, topPriority;
        int32_t pushKind, pushPriority;
        bool stacked;        // a new record on top
        bool rewritten;      // the top rewritten in place
        int32_t priority;    // the priority of the resulting top
    };
    // The top's kind is considered along with the priorities. RABBLE_ADD refuses even priority
    // 200. AVOID takes over the top's priority, so a push of 0 on 2 stacks with 2. A rewritten top
    // keeps its own priority: 4 pushed on an AVOID of 1 stays 1. HIDE is rewritten only if the
    // push is not lower, so 1 on 3 is refused. Compared unsigned, -1 would be huge and would
    // wrongly stack.
    const Case cases[] = {
        {"lower priority refused", kOrderGuardActive, 2, kOrderMoveTo, 0, false, false, 2},
        {"equal priority stacks", kOrderGuardActive, 2, kOrderMoveTo, 2, true, false, 2},
        {"higher priority stacks", kOrderGuardActive, 0, kOrderAttack, 5, true, false, 5},
        {"AVOID borrows the top's priority", kOrderGuardActive, 2, kOrderAvoid, 0, true, false, 2},
        {"RABBLE_ADD top takes nothing", kOrderRabbleAdd, 0, kOrderAttack, 200, false, false, 0},
        {"RABBLE_ADD top refuses AVOID", kOrderRabbleAdd, 0, kOrderAvoid, 0, false, false, 0},
        {"AVOID top is rewritten", kOrderAvoid, 1, kOrderAttack, 4, false, true, 1},
        {"AVOID on AVOID is rewritten", kOrderAvoid, 1, kOrderAvoid, 0, false, true, 1},
        {"HIDE top is rewritten", kOrderHide, 0, kOrderWait, 0, false, true, 0},
        {"HIDE top still refuses a lower push", kOrderHide, 3, kOrderWait, 1, false, false, 3},
        {"priorities compare signed", kOrderGuardActive, 0, kOrderMoveTo, -1, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Order* top = Fresh();
        top->m_kind = c.topKind;
        top->m_priority = c.topPriority;
        top->m_position = {1.0f, 2.0f, 3.0f};
        // An unchanged free count later proves that a refusal or a rewrite took no record from the
        // pool.
        int before = FreeCount();
        Order* result = top->Push(c.pushPriority, c.pushKind, nullptr, &kPoint, 0, 7, 0);
        EXPECT_EQ(result != top, c.stacked);
        EXPECT_EQ(result->m_priority, c.priority);
        if (c.stacked) {
            EXPECT_EQ(result->m_kind, c.pushKind);
            EXPECT_EQ(result->Next(), top);
        } else if (c.rewritten) {
            EXPECT_EQ(result->m_kind, c.pushKind);
            EXPECT_EQ(result->m_argument, 7);
            EXPECT_EQ(result->m_position.x, kPoint.x);
            EXPECT_EQ(FreeCount(), before);
        } else {
            EXPECT_EQ(result->m_kind, c.topKind);
            EXPECT_EQ(result->m_position.x, 1.0f);
            EXPECT_EQ(FreeCount(), before);
        }
        // The result is the top in all three outcomes, so this also frees the record beneath a
        // stacked one.
        FreeOrders(result);
    }
}

TEST_F(OrderTest, RewriteWithoutAPositionKeepsThePoint)
{
    WorldObject target;
    target.m_guid = 0x42;
    Order* top = Fresh();
    top->m_kind = kOrderHide;
    top->m_position = {5.0f, 6.0f, 7.0f};
    top->m_flags = kOrderWaypoint;
    Order* result = top->Push(0, kOrderAttack, &target, nullptr, 0, 0, 1);
    EXPECT_EQ(result, top);
    EXPECT_EQ(top->m_position.x, 5.0f);
    EXPECT_EQ(top->m_targetGuid, 0x42u);
    // A rewrite replaces the flags and does not merge them: the old waypoint flag is gone.
    EXPECT_EQ(top->m_flags, kOrderRing);
    // PushDefault gives the origin.
    result = top->PushDefault(0, kOrderMoveTo, nullptr, 1);
    EXPECT_NE(result, top);
    EXPECT_EQ(result->m_position.x, 0.0f);
    EXPECT_EQ(result->m_flags, kOrderWaypoint);
    FreeOrders(result);
}

// A linear order N1 above a ring R1 -> R2 -> R3 -> R1.
struct RingStack {
    Order* top;
    Order* ring[3];
};

RingStack MakeRingStack()
{
    RingStack s;
    for (Order*& r : s.ring) {
        r = Fresh();
        r->m_kind = kOrderMoveTo;
        r->m_flags = kOrderRing;
    }
    // The ring is linked by hand in both directions, since Push only adds a record above another.
    s.ring[0]->m_next = s.ring[1];
    s.ring[1]->m_next = s.ring[2];
    s.ring[2]->m_next = s.ring[0];
    s.ring[1]->m_prev = s.ring[0];
    s.ring[2]->m_prev = s.ring[1];
    s.ring[0]->m_prev = s.ring[2];
    // This push points the first member's previous link at the new top, while the last member's
    // next link still leads to the first. The ring stays whole going forward but not backward
    // until the top is popped.
    s.top = s.ring[0]->Push(0, kOrderWait, nullptr, &kPoint, 1, 0, 0);
    return s;
}

TEST_F(OrderTest, PopOfARingMemberKeepsThePatrolCycling)
{
    RingStack s = MakeRingStack();
    Order* top = s.top->Pop();
    EXPECT_EQ(top, s.ring[0]);
    EXPECT_TRUE(IsFree(s.top));
    // The ring's first member gets the last member as its previous link again.
    EXPECT_EQ(s.ring[0]->Prev(), s.ring[2]);
    // Pop on a ring member only steps to the next one and frees nothing. Seven steps visit members
    // 0, 1, 2, 0, 1, 2, 0, so the ring closes twice and ends on member 1.
    for (int lap = 0; lap < 7; ++lap) {
        EXPECT_EQ(top, s.ring[lap % 3]);
        top = top->Pop();
    }
    EXPECT_FALSE(IsFree(s.ring[0]));
    EXPECT_FALSE(IsFree(s.ring[1]));
    EXPECT_FALSE(IsFree(s.ring[2]));
    FreeOrders(top);
}

TEST_F(OrderTest, PopOfALinearOrderUnlinksIt)
{
    Order* bottom = Fresh();
    Order* middle = bottom->Push(0, kOrderMoveTo, nullptr, &kPoint, 0, 0, 0);
    Order* top = middle->Push(0, kOrderMoveTo, nullptr, &kPoint, 0, 0, 0);
    // Popping the middle one links its neighbours.
    EXPECT_EQ(middle->Pop(), bottom);
    EXPECT_EQ(top->Next(), bottom);
    EXPECT_EQ(bottom->Prev(), top);
    // A popped record goes to the front of the free list, with its previous link cleared.
    EXPECT_EQ(gFreeOrders, middle);
    EXPECT_EQ(middle->Prev(), nullptr);
    EXPECT_EQ(top->Pop(), bottom);
    EXPECT_EQ(bottom->Prev(), nullptr);
    // Popping the last order leaves no stack, so a caller must expect null.
    EXPECT_EQ(bottom->Pop(), nullptr);
}

TEST_F(OrderTest, FreeingAStackReturnsEveryRecordOnce)
{
    // Stocks the list beforehand: if it grew halfway through, the counts before and after could
    // not be compared.
    AllocOrders(10);
    int before = FreeCount();
    RingStack s = MakeRingStack();
    EXPECT_EQ(FreeCount(), before - 4);
    FreeOrders(s.top);
    EXPECT_EQ(FreeCount(), before);
    std::set<Order*> seen;
    for (Order* o = gFreeOrders; o; o = o->Next())
        EXPECT_TRUE(seen.insert(o).second);
    for (Order* r : s.ring)
        EXPECT_TRUE(IsFree(r));

    // From a ring member: the ring once round.
    s = MakeRingStack();
    Order* linear = s.top;
    // Starting inside the ring, the walk stops when it comes round again. The linear order above
    // is not reached and stays in use.
    FreeOrders(s.ring[1]);
    EXPECT_TRUE(IsFree(s.ring[0]) && IsFree(s.ring[1]) && IsFree(s.ring[2]));
    EXPECT_FALSE(IsFree(linear));
    // Its next link still points at a ring member that is now free. Without this cut, FreeOrders
    // would walk on into records already on the free list.
    linear->m_next = nullptr;
    FreeOrders(linear);

    // An open end: a linear run ending in a ring member with a null next.
    Order* end = Fresh();
    // A ring flag does not promise a closed ring, so the walk has to stop at a null link too.
    end->m_flags = kOrderRing;
    Order* above = end->Push(0, kOrderMoveTo, nullptr, &kPoint, 0, 0, 0);
    FreeOrders(above);
    EXPECT_TRUE(IsFree(end) && IsFree(above));
    EXPECT_EQ(FreeCount(), before);
    FreeOrders(nullptr);
    EXPECT_EQ(FreeCount(), before);
}

TEST_F(OrderTest, SavedOrderComesBackEqual)
{
    Order* o = Fresh();
    o->m_kind = kOrderWait;
    // The top bit is set, so a GUID damaged by signed handling would show.
    o->m_targetGuid = 0x80000041u;
    o->m_argument = 33;
    o->m_priority = 2;
    o->m_flags = kOrderRing | kOrderWaypoint;
    o->m_position = {1.5f, kAnyHeight, 3.25f};
    SaveBytes bytes = SavedBytes([&](SaveStream& s) { o->Save(s); });

    Order* back = Fresh();
    ASSERT_EQ(LoadFrom(bytes, [&](SaveStream& s) { return back->Load(s); }), 1);
    EXPECT_EQ(back->m_kind, kOrderWait);
    EXPECT_EQ(back->m_targetGuid, 0x80000041u);
    EXPECT_EQ(back->m_argument, 33);
    EXPECT_EQ(back->m_priority, 2);
    EXPECT_EQ(back->m_flags, kOrderRing | kOrderWaypoint);
    EXPECT_EQ(back->m_position.y, kAnyHeight);
    EXPECT_EQ(back->m_position.z, 3.25f);
    // Only the GUID comes back from the saved form; the pointer stays null after loading.
    EXPECT_EQ(back->m_pTarget, nullptr);
    // Saving the loaded order again must give the same bytes, which also covers saved values not
    // compared one by one above.
    EXPECT_EQ(SavedBytes([&](SaveStream& s) { back->Save(s); }), bytes);
    FreeOrders(o);
    FreeOrders(back);
}

TEST_F(OrderTest, DamagedSavedOrderIsRefused)
{
    Order* o = Fresh();
    SaveBytes good = SavedBytes([&](SaveStream& s) { o->Save(s); });
    Order* back = Fresh();
    for (int32_t kind : {-1, 15, 1000}) {
        SaveBytes bad = good;
        // Integers in the saved form are found by their position: the kind is number 0 and the
        // flags, changed further down, are number 3.
        PutInt(bad, ValueOffset(bad, kSaveTagInt, 0), kind);
        EXPECT_EQ(LoadFrom(bad, [&](SaveStream& s) { return back->Load(s); }), 0) << kind;
    }
    SaveBytes badFlags = good;
    PutInt(badFlags, ValueOffset(badFlags, kSaveTagInt, 3), 4);
    EXPECT_EQ(LoadFrom(badFlags, [&](SaveStream& s) { return back->Load(s); }), 0);
    // Cuts the data at every length short of the full one, including none at all. Load has to
    // report failure wherever the data ends.
    for (size_t size = 0; size < good.size(); ++size) {
        SaveBytes cut(good.begin(), good.begin() + long(size));
        EXPECT_EQ(LoadFrom(cut, [&](SaveStream& s) { return back->Load(s); }), 0) << size;
    }
    FreeOrders(o);
    // The flags steer how FreeOrders walks, so they are cleared in case a refused load has already
    // written to them.
    back->m_flags = 0;
    FreeOrders(back);
}

}  // namespace
