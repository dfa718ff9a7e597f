// A unit's saved state: round trips of linear stacks, rings and empty stacks, damaged
// records refused, and the relink of targets, orders, column links and avoided objects.
#include "unit_fixture.h"

#include "mission/map.h"
#include "pathsupport.h"
#include "units/citadel.h"

#include <cstring>
#include <limits>
#include <vector>

namespace {

// The x of the points a stack visits, n entries from the top.
std::vector<float> Visits(const Unit* u, int n = 4)
{
    std::vector<float> out;
    for (const Order* o = u->m_pOrders; o && n > 0; o = o->Next(), --n)
        out.push_back(o->m_position.x);
    return out;
}

class UnitSaveTest : public UnitWorld {
protected:
    // The unit's record, read into a free clone of the same type; null when refused.
    TestUnit* RoundTrip(TestUnit* u, SaveBytes* bytes = nullptr)
    {
        SaveBytes saved = SavedBytes([&](SaveStream& s) { u->Save(s); });
        if (bytes)
            *bytes = saved;
        TestUnit* back = Take(u->m_type);
        int ok = LoadFrom(saved, [&](SaveStream& s) { return back->Load(s); });
        return ok ? back : nullptr;
    }

    // Every field an order saves, from the top, n entries.
    static std::vector<std::vector<float>> Orders(const Order* top, int n)
    {
        std::vector<std::vector<float>> out;
        for (; top && n > 0; top = top->Next(), --n)
            out.push_back({float(top->m_kind), float(top->m_targetGuid), float(top->m_argument),
                           float(top->m_priority), float(top->m_flags), top->m_position.x, top->m_position.y,
                           top->m_position.z});
        return out;
    }

    // A patrol of three points with a waypoint WAIT on top.
    TestUnit* Patrolling()
    {
        TestUnit* u = Placed(23, 8, Vec3{10000, 0, 10000});
        Vec3 points[3] = {{1000, 5, 2000}, {3000, 6, 4000}, {5000, 7, 6000}};
        MovementPath path = {points, 3, 1};
        u->FollowWaypoints(&path);
        u->NextOrder();   // one step round the ring
        u->PushOrder(0, kOrderWait, nullptr, &u->m_position, 1, 12, 0);
        return u;
    }
};

TEST_F(UnitSaveTest, ARingComesBackEqualAndClosedAtTheSameMember)
{
    TestUnit* u = Patrolling();
    u->m_stepX = 1.5f;
    u->m_stepZ = -2.5f;
    u->m_coverPoint = {7, 8, 9};
    u->m_lastScanTick = 333;
    u->m_calmTicks = 44;
    u->m_avoidPhase = 2;
    u->m_avoidUntil = 555;
    u->m_unitFlags = kUnitUpgraded;
    u->m_destination = {11, 12, 13};
    u->m_movePoint = {14, kAnyHeight, 16};
    u->m_orderState = kOrderStateMoving;
    gGameTick = 1000;   // the game tick the record is saved at: the scan tick is earlier
    SaveBytes bytes;
    TestUnit* back = RoundTrip(u, &bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Orders(back->m_pOrders, 10), Orders(u->m_pOrders, 10));
    // One linear order, then the ring of three closing on the second entry.
    Order* ringFirst = back->m_pOrders->Next();
    EXPECT_EQ(ringFirst->Next()->Next()->Next(), ringFirst);
    EXPECT_EQ(ringFirst->Prev(), ringFirst->Next()->Next());
    EXPECT_EQ(back->m_pOrders->Prev(), nullptr);
    EXPECT_EQ(back->m_unitFlags, kUnitUpgraded);
    EXPECT_EQ(back->m_stepX, 1.5f);
    EXPECT_EQ(back->m_stepZ, -2.5f);
    EXPECT_EQ(back->m_coverPoint.y, 8.0f);
    EXPECT_EQ(back->m_lastScanTick, 333);
    EXPECT_EQ(back->m_calmTicks, 44);
    EXPECT_EQ(back->m_avoidPhase, 2);
    EXPECT_EQ(back->m_avoidUntil, 555);
    EXPECT_EQ(back->m_orderState, kOrderStateMoving);
    EXPECT_EQ(back->m_destination.z, 13.0f);
    EXPECT_EQ(back->m_movePoint.y, kAnyHeight);
    EXPECT_EQ(back->m_guid, u->m_guid);
    // Saving the loaded unit writes the same record.
    EXPECT_EQ(SavedBytes([&](SaveStream& s) { back->Save(s); }), bytes);

    // Popping the waypoint lands on the ring; the patrol goes on.
    back->NextOrder();
    EXPECT_EQ(back->m_pOrders, ringFirst);
    EXPECT_EQ(Visits(back), (std::vector<float>{3000, 5000, 1000, 3000}));
}

TEST_F(UnitSaveTest, LinearStacksAndOpenEndsComeBackEqual)
{
    for (int mode : {0, 2}) {
        TestUnit* u = Placed(23, 8, Vec3{10000, 0, 10000});
        Vec3 points[2] = {{1000, 5, 2000}, {3000, 6, 4000}};
        MovementPath path = {points, 2, mode};
        u->FollowWaypoints(&path);
        TestUnit* back = RoundTrip(u);
        ASSERT_NE(back, nullptr) << mode;
        EXPECT_EQ(Orders(back->m_pOrders, 10), Orders(u->m_pOrders, 10));
    }
}

TEST_F(UnitSaveTest, AUnitSavedWithNoOrdersLoadsWithNone)
{
    TestUnit* u = Placed(23, 8, Vec3{10000, 0, 10000});
    FreeOrders(u->m_pOrders);
    u->m_pOrders = nullptr;
    TestUnit* back = RoundTrip(u);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_pOrders, nullptr);
    // It thinks without an order to run.
    back->Think();
    EXPECT_TRUE(back->m_handled.empty());
}

// A loaded unit draws its own random numbers from its GUID as a placed one does, whatever
// index the instance it was read into held before.
TEST_F(UnitSaveTest, ALoadedUnitDrawsFromItsGuidWhateverInstanceItReuses)
{
    auto draws = [](TestUnit* unit) {
        std::vector<float> out;
        for (int i = 0; i < 6; ++i)
            out.push_back(unit->RandomFloat(1000.0f));
        return out;
    };
    TestUnit* u = Placed(23, 8, Vec3{10000, 0, 10000});
    const std::vector<float> afterPlace = draws(u);
    const SaveBytes saved = SavedBytes([&](SaveStream& s) { u->Save(s); });
    for (int32_t stale : {0, 7, 700}) {
        TestUnit* back = Take(23);
        back->m_randomIndex = stale;
        ASSERT_EQ(LoadFrom(saved, [&](SaveStream& s) { return back->Load(s); }), 1) << stale;
        EXPECT_EQ(draws(back), afterPlace) << stale;
    }
}

TEST_F(UnitSaveTest, DamagedRecordsAreRefused)
{
    TestUnit* u = Patrolling();
    SaveBytes good = SavedBytes([&](SaveStream& s) { u->Save(s); });
    // The int items in order: the object record's five, the scan tick, L, R, then per order
    // kind, argument, priority and flags; then order state, citadel id, calm ticks, avoid
    // phase and avoid until.
    const int kL = 6, kR = 7, kFirstKind = 8, kFirstFlags = 11, kSecondFlags = 15, kCitadel = 25;
    struct Case {
        const char* what;
        int item;
        int32_t value;
    };
    const Case cases[] = {
        {"a negative linear count", kL, -1},
        {"a negative ring count", kR, -2},
        {"a huge order count", kL, 0x7fffffff},
        {"counts past the records", kR, 9},
        {"an order kind past 14", kFirstKind, 15},
        {"a negative order kind", kFirstKind, -3},
        {"unknown order flags", kSecondFlags, 0x10},
        {"a ring member without the ring flag", kSecondFlags, 0},
        {"a ring member that is a waypoint", kSecondFlags, 3},
        {"a linear order with the ring flag", kFirstFlags, 1},
        {"a citadel id past the map's", kCitadel, 0},
        {"a citadel id below -1", kCitadel, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveBytes bad = good;
        PutInt(bad, ValueOffset(bad, kSaveTagInt, c.item), c.value);
        TestUnit* back = Take(23);
        EXPECT_EQ(LoadFrom(bad, [&](SaveStream& s) { return back->Load(s); }), 0);
        EXPECT_EQ(back->m_pOrders, nullptr);
        EXPECT_EQ(back->m_guid, 0u);
        EXPECT_EQ(TakeObject(kTypeHeavyTank, 0), back);   // back on its free list
    }
    for (size_t size = 0; size < good.size(); size += 3) {
        SaveBytes cut(good.begin(), good.begin() + long(size));
        TestUnit* back = Take(23);
        EXPECT_EQ(LoadFrom(cut, [&](SaveStream& s) { return back->Load(s); }), 0) << size;
        EXPECT_EQ(back->m_pOrders, nullptr);
    }
    // The untouched record still loads.
    TestUnit* back = Take(23);
    EXPECT_EQ(LoadFrom(good, [&](SaveStream& s) { return back->Load(s); }), 1);
}

// The values the next ticks turn into cells, table indices and tick sums: a step longer
// than the unit's top speed, a point outside the world (or not a number at all), a scan
// tick later than the game's or a calm count beyond it refuse the record, and the clone
// goes back to its free list.
TEST_F(UnitSaveTest, MotionValuesAndTicksBeyondTheWorldsAreRefused)
{
    gGameTick = 5000;
    TestUnit* u = Patrolling();
    const float tooFast = 2.0f * u->GetSpeed() + 1.0f;
    SaveBytes good = SavedBytes([&](SaveStream& s) { u->Save(s); });
    // Float scalars: step x, step z, then x, y, z of each order. Float arrays: the object's
    // position, the cover point, the destination, the move point. Int items as above: the
    // scan tick is item 5, the calm ticks item 26.
    enum Where { kScalar, kArray, kInt };
    struct Case {
        const char* what;
        Where where;
        int item, element;
        double value;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"a step of -4e37", kScalar, 0, 0, -4e37f},
        {"a step longer than the top speed", kScalar, 1, 0, tooFast},
        {"a step that is not a number", kScalar, 0, 0, nan},
        {"an order position of 1e9", kScalar, 2, 0, 1e9f},
        {"an order position below the map", kScalar, 4, 0, -1.0f},
        {"an infinite order height", kScalar, 3, 0, inf},
        {"a position far above the world", kArray, 0, 1, 1e30f},
        {"a cover point of 1e9", kArray, 1, 0, 1e9f},
        {"a destination past the world", kArray, 2, 2, 131073.0f},
        {"a move point that is not a number", kArray, 3, 0, nan},
        {"a scan tick near the largest int", kInt, 5, 0, double(0x7ffffff0)},
        {"a scan tick after the game's", kInt, 5, 0, 5001.0f},
        {"a calm count beyond the game tick", kInt, 26, 0, 5001.0f},
        {"a negative calm count", kInt, 26, 0, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveBytes bad = good;
        if (c.where == kInt) {
            PutInt(bad, ValueOffset(bad, kSaveTagInt, c.item), int32_t(c.value));
        } else {
            size_t at = c.where == kScalar ? ValueOffset(bad, kSaveTagFloat, c.item)
                                           : ValueOffset(bad, kSaveTagFloats, c.item) + 4 * size_t(c.element);
            float value = float(c.value);
            uint32_t bits;
            memcpy(&bits, &value, 4);
            PutInt(bad, at, int32_t(bits));
        }
        TestUnit* back = Take(23);
        EXPECT_EQ(LoadFrom(bad, [&](SaveStream& s) { return back->Load(s); }), 0);
        EXPECT_EQ(back->m_pOrders, nullptr);
        EXPECT_EQ(back->m_guid, 0u);
        EXPECT_EQ(TakeObject(kTypeHeavyTank, 0), back);   // back on its free list
    }
    // A step at the top speed and ticks up to the game's own load.
    u->m_stepX = u->GetSpeed();
    u->m_lastScanTick = 5000;
    u->m_calmTicks = 5000;
    SaveBytes edge = SavedBytes([&](SaveStream& s) { u->Save(s); });
    TestUnit* back = Take(23);
    EXPECT_EQ(LoadFrom(edge, [&](SaveStream& s) { return back->Load(s); }), 1);
}

TEST_F(UnitSaveTest, AGroundUnitSavedOnABlockedCellIsRefused)
{
    TestUnit* u = Placed(22, 8, Vec3{20 * 512 + 10, 0, 40 * 512 + 10});
    SaveBytes bytes = SavedBytes([&](SaveStream& s) { u->Save(s); });
    gLocalPathfinder.SetBlocked(20, 40, true);
    TestUnit* back = Take(22);
    EXPECT_EQ(LoadFrom(bytes, [&](SaveStream& s) { return back->Load(s); }), 0);
    EXPECT_EQ(back->m_guid, 0u);
}

TEST_F(UnitSaveTest, TheCitadelSiteIsSavedByItsId)
{
    CitadelSite sites[2];
    CitadelSite* table[2] = {&sites[0], &sites[1]};
    sites[0].m_id = 0;
    sites[1].m_id = 1;
    CitadelSite** oldSites = gCitadelSites;
    int16_t oldCount = gCitadelSiteCount;
    gCitadelSites = table;
    gCitadelSiteCount = 2;
    TestUnit* u = Placed(23, 8, Vec3{10000, 0, 10000});
    u->m_pCitadelSite = &sites[1];
    TestUnit* back = RoundTrip(u);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_pCitadelSite, &sites[1]);
    gCitadelSiteCount = 1;
    EXPECT_EQ(RoundTrip(u), nullptr);
    gCitadelSites = oldSites;
    gCitadelSiteCount = oldCount;
}

TEST_F(UnitSaveTest, RelinkTurnsGuidsBackIntoReferences)
{
    TestUnit* front = Placed(23, 8, Vec3{10000, 0, 9000});
    TestUnit* u = Placed(23, 8, Vec3{10000, 0, 10000});
    TestUnit* rear = Placed(23, 8, Vec3{10000, 0, 11000});
    TestUnit* enemy = Placed(22, 1, Vec3{12000, 0, 10000});
    TestUnit* gone = Placed(22, 1, Vec3{13000, 0, 10000});
    u->SetFrontLink(front);
    u->SetRearLink(rear);
    u->PushOrder(0, kOrderMoveTo, gone, &enemy->m_position, 0, 0, 0);
    u->PushOrder(0, kOrderAttack, enemy, &enemy->m_position, 0, 0, 0);
    u->PushOrder(0, kOrderAvoid, enemy, &enemy->m_position, 0, 0, 0);
    u->m_pTarget = enemy;
    u->m_targetGuid = enemy->m_guid;
    u->m_pThreat = gone;
    u->m_threatGuid = gone->m_guid;
    uint32_t goneGuid = gone->m_guid;

    TestUnit* back = RoundTrip(u);
    ASSERT_NE(back, nullptr);
    gone->Recycle();
    u->Recycle();
    gPlayers[8]->AddObject(back);
    back->RelinkAfterLoad();
    EXPECT_EQ(back->m_pTarget, enemy);
    EXPECT_EQ(back->m_pThreat, nullptr);
    EXPECT_EQ(back->m_threatGuid, 0u);
    EXPECT_EQ(back->m_pFrontLink, front);
    EXPECT_EQ(back->m_pRearLink, rear);
    EXPECT_EQ(back->m_pAvoidedObject, enemy);
    const Order* o = back->m_pOrders;
    EXPECT_EQ(o->m_pTarget, enemy);
    EXPECT_EQ(o->Next()->m_pTarget, enemy);
    EXPECT_EQ(o->Next()->Next()->m_pTarget, nullptr);   // its target was recycled
    EXPECT_EQ(o->Next()->Next()->m_targetGuid, 0u);
    EXPECT_NE(goneGuid, 0u);
}

TEST_F(UnitSaveTest, RelinkDropsColumnLinksThatDoNotFit)
{
    TestUnit* enemy = Placed(22, 1, Vec3{12000, 0, 10000});
    TestUnit* a = Placed(23, 8, Vec3{10000, 0, 9000});
    TestUnit* b = Placed(23, 8, Vec3{10000, 0, 10000});
    // A saved column that closes on itself: a's front is b and b's front is a.
    a->SetFrontLink(b);
    b->SetFrontLink(a);
    SaveBytes bytesA = SavedBytes([&](SaveStream& s) { a->Save(s); });
    SaveBytes bytesB = SavedBytes([&](SaveStream& s) { b->Save(s); });
    a->Recycle();
    b->Recycle();
    TestUnit* la = Take(23);
    TestUnit* lb = Take(23);
    ASSERT_EQ(LoadFrom(bytesA, [&](SaveStream& s) { return la->Load(s); }), 1);
    ASSERT_EQ(LoadFrom(bytesB, [&](SaveStream& s) { return lb->Load(s); }), 1);
    gPlayers[8]->AddObject(la);
    gPlayers[8]->AddObject(lb);
    la->RelinkAfterLoad();
    lb->RelinkAfterLoad();
    EXPECT_EQ(la->m_pFrontLink, nullptr);
    // Once a's link is gone the column is open again, so b keeps its front.
    EXPECT_EQ(lb->m_pFrontLink, la);

    // A front link naming another side's object is not taken.
    TestUnit* c = Placed(23, 8, Vec3{10000, 0, 11000});
    c->m_pFrontLink = enemy;   // as a forged record would name it
    TestUnit* lc = RoundTrip(c);
    ASSERT_NE(lc, nullptr);
    gPlayers[8]->AddObject(lc);
    lc->RelinkAfterLoad();
    EXPECT_EQ(lc->m_pFrontLink, nullptr);
}

}  // namespace
