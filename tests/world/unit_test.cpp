// The unit base: placement and reset, thinking through the order stack, stale references,
// damage and the mind gun's conversion, threat notices, column links and the unit's own
// random numbers.
#include "unit_fixture.h"

#include "player/camera.h"

namespace {

// Adds nothing to the fixture; TEST_F takes the suite's name from a class, so this one gives the
// tests below theirs.
class UnitTest : public UnitWorld {};

TEST_F(UnitTest, PlacementResetsTheUnitAndGivesItsFirstOrder)
{
    // Placement draws from the shared table, so starting the index at 0 makes entry 0 the one
    // used. That lets the scan tick be computed below and the final index of 1 prove a single
    // draw.
    gRandomIndex = 0;
    TestUnit* u = Placed(23, 8, Vec3{10000, 0, 20000});
    // The GUID is stored whole, without being brought into the table's range. That happens at the
    // first draw, which OwnRandomNumbersStartFromTheGuid checks.
    EXPECT_EQ(u->m_randomIndex, int32_t(u->m_guid));
    EXPECT_EQ(u->m_orderState, kOrderStateIdle);
    ASSERT_NE(u->m_pOrders, nullptr);
    EXPECT_EQ(u->m_pOrders->m_kind, kOrderGuardActive);
    EXPECT_EQ(u->m_pOrders->Next(), nullptr);
    EXPECT_EQ(u->m_controllerSlot, 0);
    // The scan phase is minus a whole number 0..15 from one shared draw.
    EXPECT_EQ(u->m_lastScanTick, -int32_t(16.0f * gRandomTable[0]));
    EXPECT_EQ(gRandomIndex, 1);
    // The behaviour values are the defaults, the speed the owner's statistics.
    EXPECT_EQ(u->m_unusedParam, 30);
    EXPECT_EQ(u->m_aggression, 100);
    EXPECT_EQ(u->m_boldness, 50);
    EXPECT_EQ(u->m_caution, 50);
    EXPECT_EQ(u->m_scanRange, 11000);
    EXPECT_EQ(u->m_unusedFactor, 1.0f);
    EXPECT_EQ(u->m_speed, float(gPlayers[8]->GetStat(23, 5, 0)));
    EXPECT_EQ(u->m_hitPoints, u->GetMaxHitPoints());
    EXPECT_TRUE(u->m_flags & kObjectUnit);
    EXPECT_TRUE(u->m_spoken.empty());

    // A human player's unit without a remembered target guards where it stands and speaks.
    TestUnit* h = Placed(22, 3, Vec3{30000, 0, 30000});
    EXPECT_EQ(h->m_controllerSlot, 3);
    EXPECT_EQ(h->m_pOrders->m_kind, kOrderGuardActive);
    EXPECT_EQ(h->m_pOrders->m_position.x, 30000.0f);
    EXPECT_EQ(h->m_pOrders->m_position.z, 30000.0f);
    EXPECT_EQ(h->m_spoken, std::vector<int>{3});
}

// A remembered target that belongs to an ally becomes the target of the new unit's first order,
// and the unit then stays silent instead of announcing itself.
TEST_F(UnitTest, AHumanUnitJoinsItsOwnersAlliedTarget)
{
    TestUnit* friendUnit = Placed(23, 4, Vec3{50000, 0, 50000});
    // The table has ten columns a row: row 4 is the target's owner and column 3 the new unit's, so
    // the entry is 43. The opposite direction, entry 34, is not set here.
    gAlliances[4 * 10 + 3] = 1;
    Human(3)->m_pRememberedTarget = friendUnit;
    Human(3)->m_rememberedTargetGuid = friendUnit->m_guid;
    TestUnit* h = Placed(23, 3, Vec3{30000, 0, 30000});
    EXPECT_EQ(h->m_pOrders->m_pTarget, friendUnit);
    EXPECT_EQ(h->m_pOrders->m_targetGuid, friendUnit->m_guid);
    // The order takes its target from the owner's memory but its position from the unit: 30000
    // where it stands, not the 50000 of the friend.
    EXPECT_EQ(h->m_pOrders->m_position.x, 30000.0f);
    EXPECT_TRUE(h->m_spoken.empty());
}

// While a net message is being applied, a bad placement is reported by a 0 return and the instance
// goes back to its free list without a GUID or orders. The test after this one covers the same
// placement without that flag.
TEST_F(UnitTest, GroundUnitsOnABlockedCellAreRefusedFromPeers)
{
    gLocalPathfinder.SetBlocked(20, 40, true);
    // Path cells are 512 wide, so x = 20 * 512 + 100 = 10340 lies in column 20, and z = 20580 in
    // row 40, the cell just blocked.
    const Vec3 blocked = {20 * 512 + 100, 0, 40 * 512 + 100};
    gApplyingNetMessage = 1;
    for (uint8_t type : {kTypeSoldier, kTypeHeavyTank, kTypeSwarmLightTank, kTypeLightTank, kTypeSwarmHeavyTank}) {
        TestUnit* u = Take(type);
        EXPECT_EQ(u->Place(0x41, blocked, 0, 0, 0), 0) << int(type);
        EXPECT_EQ(u->m_guid, 0u);
        EXPECT_EQ(u->m_pOrders, nullptr);
        EXPECT_EQ(TakeObject(type, 0), u);   // back on its free list
    }
    // Other types, and a free cell, are placed.
    TestUnit* aav = Take(24);
    // Type 24 is not among the ground types listed above, so the same blocked cell does not stop
    // it.
    EXPECT_EQ(aav->Place(0x41, blocked, 0, 0, 0), 1);
    TestUnit* tank = Take(23);
    EXPECT_EQ(tank->Place(0x81, Vec3{21 * 512 + 100, 0, 40 * 512 + 100}, 0, 0, 0), 1);
    gApplyingNetMessage = 0;
}

TEST_F(UnitTest, GroundUnitOnABlockedCellFromContentEndsTheRun)
{
    gLocalPathfinder.SetBlocked(20, 40, true);
    TestUnit* u = Take(22);
    // EXPECT_EXIT runs the statement in a child process, so the exit with code 1 ends that child
    // and the other tests still run. The applying flag is not set here, which is what turns the
    // refusal into an exit.
    EXPECT_EXIT(u->Place(0x41, Vec3{20 * 512 + 1, 0, 40 * 512 + 1}, 0, 0, 0), testing::ExitedWithCode(1), "");
}

TEST_F(UnitTest, ThinkRunsTheHandlerOfTheTopOrdersKind)
{
    TestUnit* u = Placed(23, 8, Vec3{10000, 0, 10000});
    for (int kind = 0; kind < kOrderKinds; ++kind) {
        // The kind is rewritten in place rather than pushed, so the stack keeps its one order and
        // each pass sends Think to a different handler.
        u->m_pOrders->m_kind = kind;
        u->m_waitUntil = gGameTick + 100;   // the test unit's WAIT would end otherwise
        u->m_handled.clear();
        u->Think();
        EXPECT_EQ(u->m_handled, std::vector<int>{kind}) << gOrderKindNames[kind];
    }
    // Each think without a threat in between adds one calm tick, starting from 0 at placement, so
    // the count equals the number of kinds tried.
    EXPECT_EQ(u->m_calmTicks, kOrderKinds);
}

// Pointers to units are kept beside the GUID they were taken with, because instances are reused.
// Think drops a reference when the GUIDs differ or the object has no hit points, and clears
// pointer and GUID together.
TEST_F(UnitTest, StaleTargetAndThreatAreDroppedOnTheNextTick)
{
    TestUnit* u = Placed(23, 8, Vec3{10000, 0, 10000});
    TestUnit* other = Placed(22, 1, Vec3{12000, 0, 10000});

    struct Case {
        const char* what;
        void (*spoil)(TestUnit* target);
        bool dropped;
    };
    const Case cases[] = {
        {"still the same object", [](TestUnit*) {}, false},
        {"recycled and handed out with another GUID", [](TestUnit* t) { t->m_guid += 64; }, true},
        {"recycled, GUID 0", [](TestUnit* t) { t->m_guid = 0; }, true},
        {"no hit points", [](TestUnit* t) { t->m_hitPoints = 0; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint32_t guid = other->m_guid;
        int32_t hp = other->m_hitPoints;
        u->m_pTarget = other;
        u->m_targetGuid = guid;
        u->m_pThreat = other;
        u->m_threatGuid = guid;
        // The target is spoiled after both references are taken, so the stored GUID is the old one
        // when Think compares them.
        c.spoil(other);
        u->Think();
        EXPECT_EQ(u->m_pTarget == nullptr, c.dropped);
        EXPECT_EQ(u->m_pThreat == nullptr, c.dropped);
        if (c.dropped) {
            EXPECT_EQ(u->m_targetGuid, 0u);
            EXPECT_EQ(u->m_threatGuid, 0u);
        }
        // The same target serves all cases, so its GUID and hit points are put back before the
        // next case reads them as the healthy values.
        other->m_guid = guid;
        other->m_hitPoints = hp;
    }

    // The per-tick update checks the GUID only.
    u->m_pTarget = other;
    u->m_targetGuid = other->m_guid;
    other->m_hitPoints = 0;
    // Zero hit points do not clear the target in this update, while Think would drop it. The
    // changed GUID further down does clear it.
    u->HandleUniverseTick();
    EXPECT_EQ(u->m_pTarget, other);
    other->m_guid += 64;
    u->HandleUniverseTick();
    EXPECT_EQ(u->m_pTarget, nullptr);
}

// A thinking unit looks up its cell in the proximity grid and reports its type to the players
// whose bits are set: its owner through one call, the others through another. A convoy truck
// raises the owner's convoy count instead.
TEST_F(UnitTest, ThinkCountsUnitsNearTheTanksAndConvoyTrucks)
{
    // The overrides replace the real bookkeeping with lists of the types reported, so both the
    // number of calls and their arguments can be checked.
    class Counting : public HumanPlayer {
    public:
        explicit Counting(int slot) : HumanPlayer(slot) {}
        void ChargeCommandPoints(int type) override { own.push_back(type); }
        void CountForeignUnitNearby(int type) override { foreign.push_back(type); }
        std::vector<int> own, foreign;
    };
    auto* owner = new Counting(2);
    auto* watcher = new Counting(5);
    delete gPlayers[2];
    delete gPlayers[5];
    gPlayers[2] = owner;
    gPlayers[5] = watcher;
    // The units are placed after the players are swapped, so that they are registered with the
    // recording owner and not with the deleted one.
    TestUnit* soldier = Placed(22, 2, Vec3{8192 + 100, 0, 4096 + 100});
    TestUnit* truck = Placed(31, 2, Vec3{8192 + 200, 0, 4096 + 100});
    // Cell (2, 1): the owner's and player 5's tanks are near.
    gTankProximityGrid[1 * 32 + 2] = uint8_t((1 << 2) | (1 << 5));
    gTickingPlayer = owner;
    soldier->Think();
    truck->Think();
    truck->Think();
    EXPECT_EQ(owner->own, std::vector<int>{22});
    EXPECT_TRUE(owner->foreign.empty());
    EXPECT_EQ(watcher->foreign, std::vector<int>{22});
    // The truck stands in the same marked cell, yet type 31 appears in neither list. It thought
    // twice, hence 2.
    EXPECT_EQ(owner->m_convoyCount, 2);
    gTickingPlayer = nullptr;
}

// Runs one tick of a move that brings two units into contact, first with a plain order stack and
// then with a RABBLE_ADD order on top. The plain unit is put back and starts avoiding; the rabble
// unit keeps its step and its order.
TEST_F(UnitTest, AMoveIntoAnotherObjectIsUndoneAndBothAreTouched)
{
    for (bool rabble : {false, true}) {
        SCOPED_TRACE(rabble);
        TestUnit* u = Placed(23, 8, Vec3{10000, 0, 10000});
        TestUnit* other = Placed(24, 8, Vec3{10150, 0, 10000});
        if (rabble)
            u->PushOrder(0, kOrderRabbleAdd, nullptr, &u->m_position, 0, 0, 0);
        // One tick at speed 60 takes the unit from 10000 to 10060, which is 90 short of the other
        // unit's centre at 10150 and close enough to touch.
        u->m_speed = 60.0f;
        u->m_orderState = kOrderStateMoving;
        u->m_movePoint = {20000, kAnyHeight, 10000};
        u->HandleUniverseTick();
        EXPECT_EQ(u->m_position.x, rabble ? 10060.0f : 10000.0f);
        EXPECT_EQ(u->m_pContacts, nullptr);
        EXPECT_FALSE(u->m_unitFlags & kUnitMoved);
        // The touch was a threat notice to the moving unit: it steers round the other.
        EXPECT_EQ(u->m_pOrders->m_kind, rabble ? kOrderRabbleAdd : kOrderAvoid);
        if (!rabble) {
            EXPECT_EQ(u->m_pAvoidedObject, other);
        }
        // The other unit is touched as well, but it is not moving and so takes no AVOID.
        EXPECT_EQ(other->m_pOrders->m_kind, kOrderGuardActive);
        // Both 10000 and 10060 shift down to 2, so the unit must be listed in cell 2 * 32 + 2 = 66
        // whether or not its step was undone.
        int cell = (int(u->m_position.x) >> 12) * 32 + (int(u->m_position.z) >> 12);
        bool listed = false;
        // The walk starts at the head's next entry, since the head itself is a list anchor and not
        // a unit.
        for (ObjectRoot* n = gWorldGrid.GetCellHead(cell)->m_next; n; n = n->m_next)
            listed |= n == static_cast<ObjectRoot*>(u);
        EXPECT_TRUE(listed);
        // The next round places its units at the same points, so these must leave the world first
        // or they would be touched too.
        u->Recycle();
        other->Recycle();
    }
}

TEST_F(UnitTest, ColumnLinksAndOrdersDownTheColumn)
{
    TestUnit* a = Placed(23, 8, Vec3{10000, 0, 10000});
    TestUnit* b = Placed(23, 8, Vec3{10000, 0, 11000});
    TestUnit* c = Placed(23, 8, Vec3{10000, 0, 12000});
    TestUnit* foreign = Placed(23, 9, Vec3{10000, 0, 13000});
    // Each neighbour is told of the other, giving the column a, b, c from front to rear.
    a->SetRearLink(b);
    b->SetFrontLink(a);
    b->SetRearLink(c);
    c->SetFrontLink(b);
    // Only a placed unit of the same owner is taken.
    c->SetRearLink(foreign);
    EXPECT_EQ(c->m_pRearLink, nullptr);

    const Vec3 p = {5000, kAnyHeight, 5000};
    // The order is given to the front unit and passed along the rear links, so b and c get their
    // own copy. The foreign unit was refused as a link and keeps its guard order.
    a->PushOrderToColumn(0, kOrderMoveTo, nullptr, &p);
    for (TestUnit* u : {a, b, c}) {
        EXPECT_EQ(u->m_pOrders->m_kind, kOrderMoveTo);
    }
    EXPECT_EQ(foreign->m_pOrders->m_kind, kOrderGuardActive);

    // A recycled member leaves the column closed behind it.
    b->Recycle();
    EXPECT_EQ(a->m_pRearLink, c);
    EXPECT_EQ(c->m_pFrontLink, a);
    // Leaving without being recycled clears both sides: c loses its front link and a, now alone,
    // its rear link.
    c->DetachFromColumn();
    EXPECT_EQ(a->m_pRearLink, nullptr);
    EXPECT_EQ(c->m_pFrontLink, nullptr);
}

// A unit's own draws step its private index first and then read the table, so a unit with GUID
// 0x148 reads entry 0x149 first.
TEST_F(UnitTest, OwnRandomNumbersStartFromTheGuid)
{
    TestUnit* low = Take(23);
    ASSERT_EQ(low->Place(0x148, Vec3{10000, 0, 10000}, 0, 0, 0), 1);
    // Read after placement, because placement itself takes one draw from the shared index.
    int shared = gRandomIndex;
    EXPECT_EQ(low->RandomInt(1000), int32_t(1000.0f * gRandomTable[0x149]));
    EXPECT_EQ(low->RandomFloat(2.0f), gRandomTable[0x14A] * 2.0f);
    // The fraction is cut off, so with table entries below 1 the result runs from 10 to 19 and the
    // upper bound is not reached.
    EXPECT_EQ(low->RandomRange(10, 20), 10 + int32_t(10.0f * gRandomTable[0x14B]));
    EXPECT_EQ(low->RandomFloatRange(1.0f, 3.0f), 1.0f + gRandomTable[0x14C] * 2.0f);
    EXPECT_EQ(gRandomIndex, shared);   // the shared index is not moved

    struct Case {
        uint32_t guid;
        int entry;
    };
    // An index outside the table after the step restarts at 0 and is not taken modulo 1024: 1024
    // steps to 1025 and gives entry 0, not 1. The GUID 0x80000048 is negative as a signed index
    // and also gives 0, while 1022 steps to the last entry, 1023.
    const Case cases[] = {{1023, 0}, {1024, 0}, {0x1C5 << 6 | 8, 0}, {0x80000048u, 0}, {1022, 1023}};
    for (const Case& c : cases) {
        TestUnit* u = Take(24);
        ASSERT_EQ(u->Place(c.guid, Vec3{20000, 0, 20000}, 0, 0, 0), 1);
        EXPECT_EQ(u->RandomFloat(1.0f), gRandomTable[c.entry]) << c.guid;
        EXPECT_EQ(u->m_randomIndex, c.entry);
    }
}

// Type 20 is the mind gun's shooter. Its hits do no damage but fill the victim's conversion meter,
// and the hit that fills it moves the unit to the shooter's side.
TEST_F(UnitTest, MindGunConvertsAfterTheTypesNumberOfHits)
{
    struct Case {
        uint8_t type;
        int hits;   // 0: never converted
    };
    const Case cases[] = {{22, 5}, {23, 10}, {24, 4}, {51, 7}, {50, 0}, {52, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        TestUnit* shot = Placed(20, 1, Vec3{5000, 0, 5000});
        TestUnit* u = Placed(c.type, 8, Vec3{10000, 0, 10000});
        uint32_t oldGuid = u->m_guid;
        // A low value, so that the full hit points found after the conversion can only have come
        // from it.
        u->m_hitPoints = 7;
        int hits = 0;
        // The owner changes on the converting hit, which ends the loop. The limit of 20 ends it
        // for types 50 and 52, whose meter stays at 0.
        while (u->OwnerSlot() == 8 && hits < 20) {
            EXPECT_EQ(u->ComputeDamage(shot), 0);
            ++hits;
        }
        if (c.hits == 0) {
            EXPECT_EQ(u->OwnerSlot(), 8);
            EXPECT_EQ(u->m_conversionMeter, 0);
            continue;
        }
        EXPECT_EQ(hits, c.hits);
        EXPECT_EQ(u->m_convertingPlayer, 1);
        // Conversion gives the unit a new GUID under its new owner. References held under the old
        // GUID therefore fail the comparison in Think, and the old owner no longer finds the unit.
        EXPECT_NE(u->m_guid, oldGuid);
        EXPECT_EQ(gPlayers[1]->FindObject(u->m_guid), u);
        EXPECT_EQ(gPlayers[8]->FindObject(oldGuid), nullptr);
        EXPECT_EQ(u->m_hitPoints, u->GetMaxHitPoints());
        EXPECT_EQ(Kinds(u->m_pOrders, 3), std::vector<int>{kOrderGuardActive});
        // Once converted, the shooter's side does no damage with it.
        EXPECT_EQ(u->ComputeDamage(shot), 0);
    }
}

// A converted unit cannot stay in its old side's column, so its neighbours are joined to each
// other, as when a member is recycled.
TEST_F(UnitTest, ConversionDropsOrdersBelowPriorityTwoAndLeavesTheColumn)
{
    TestUnit* shot = Placed(20, 1, Vec3{5000, 0, 5000});
    TestUnit* front = Placed(24, 8, Vec3{10000, 0, 9000});
    TestUnit* u = Placed(24, 8, Vec3{10000, 0, 10000});
    TestUnit* rear = Placed(24, 8, Vec3{10000, 0, 11000});
    front->SetRearLink(u);
    u->SetFrontLink(front);
    u->SetRearLink(rear);
    rear->SetFrontLink(u);
    const Vec3 p = {1, 2, 3};
    u->PushOrder(3, kOrderMoveTo, nullptr, &p, 0, 0, 0);
    // Four hits are what type 24 takes in the table of the conversion test; changing that number
    // there means changing this loop.
    for (int i = 0; i < 4; ++i)
        u->ComputeDamage(shot);
    EXPECT_EQ(u->OwnerSlot(), 1);
    // The priority-3 order stays on top.
    EXPECT_EQ(u->m_pOrders->m_priority, 3);
    EXPECT_EQ(u->m_pFrontLink, nullptr);
    EXPECT_EQ(u->m_pRearLink, nullptr);
    EXPECT_EQ(front->m_pRearLink, rear);
    EXPECT_EQ(rear->m_pFrontLink, front);
}

// Six hits are one more than type 22 needs to change sides in single player, so an unchanged owner
// here comes from the multiplayer flag and not from too few hits.
TEST_F(UnitTest, InMultiplayerTheMeterFillsButTheUnitKeepsItsSide)
{
    gIsMultiplayer = 1;
    TestUnit* shot = Placed(20, 1, Vec3{5000, 0, 5000});
    TestUnit* u = Placed(22, 8, Vec3{10000, 0, 10000});
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(u->ComputeDamage(shot), 0);   // the normal amount is 0 while damage rules are stand-ins
    }
    EXPECT_EQ(u->OwnerSlot(), 8);
    EXPECT_GE(u->m_conversionMeter, 100);
    // An allied shooter's mind gun does nothing to a filled unit.
    gAlliances[1 * 10 + 8] = 1;
    // The meter is compared with its own earlier value, because the check above promises no more
    // than 100 or above. An equal value shows that an allied hit adds nothing.
    int meter = u->m_conversionMeter;
    EXPECT_EQ(u->ComputeDamage(shot), 0);
    EXPECT_EQ(u->m_conversionMeter, meter);
}

// The test unit's m_damage sets the amount a hit takes, so 25 - 10 leaves 15 and a later hit of 15
// lands exactly on 0, which already counts as destroyed.
TEST_F(UnitTest, DamageDestroysAndRecyclesAtExactlyZero)
{
    Projectile* shot = Shot(1);
    TestUnit* u = Placed(23, 8, Vec3{10000, 0, 10000});
    u->m_hitPoints = 25;
    u->m_damage = 10;
    u->TakeDamage(shot, 0, 0, 0, &u->m_position);
    EXPECT_EQ(u->m_hitPoints, 15);
    EXPECT_EQ(u->m_spoken, std::vector<int>{0});

    // No hit points: nothing happens.
    u->m_hitPoints = 0;
    u->TakeDamage(shot, 0, 0, 0, &u->m_position);
    u->m_hitPoints = -3;
    u->TakeDamage(shot, 0, 0, 0, &u->m_position);
    EXPECT_EQ(u->m_hitPoints, -3);
    EXPECT_EQ(u->m_spoken.size(), 1u);

    u->m_hitPoints = 15;
    u->m_damage = 15;
    // The unit holds just its guard order, so destroying it must return exactly one order to the
    // free pool.
    int freeBefore = FreeOrderCount();
    u->TakeDamage(shot, 0, 0, 0, &u->m_position);
    EXPECT_EQ(u->m_hitPoints, 0);
    EXPECT_EQ(u->m_guid, 0u);
    EXPECT_EQ(u->m_pOrders, nullptr);
    EXPECT_EQ(FreeOrderCount(), freeBefore + 1);
    EXPECT_EQ(gPlayers[8]->FindObject(u->m_guid), nullptr);
    EXPECT_EQ(TakeObject(kTypeHeavyTank, 0), u);
}

// A hit by the local player's shot that leaves the victim alive is reported with the remaining hit
// points, 100 - 30 = 70: "hp" for the local player's own unit, "hpto" with the owner's slot for a
// unit of player 4.
TEST_F(UnitTest, SurvivedHitsAreSentToThePeers)
{
    RecordingNet net;
    gNetGame = &net;
    gIsMultiplayer = 1;
    Projectile* shot = Shot(0);   // the local player's
    TestUnit* mine = Placed(23, 0, Vec3{10000, 0, 10000});
    TestUnit* theirs = Placed(23, 4, Vec3{10000, 0, 12000});
    for (TestUnit* u : {mine, theirs}) {
        u->m_hitPoints = 100;
        u->m_damage = 30;
    }
    // Cleared after the units are set up, so that the count below covers messages from the hits
    // alone.
    net.m_sends.clear();
    mine->TakeDamage(shot, 0, 0, 0, &mine->m_position);
    theirs->TakeDamage(shot, 0, 0, 0, &theirs->m_position);
    theirs->m_damage = 0;
    // A hit of 0 changes nothing and sends nothing, which is why two messages are expected from
    // three hits.
    theirs->TakeDamage(shot, 0, 0, 0, &theirs->m_position);
    ASSERT_EQ(net.m_sends.size(), 2u);
    EXPECT_STREQ(net.m_sends[0].what, "hp");
    EXPECT_EQ(net.m_sends[0].guid, mine->m_guid);
    EXPECT_EQ(net.m_sends[0].b, 70);
    EXPECT_STREQ(net.m_sends[1].what, "hpto");
    EXPECT_EQ(net.m_sends[1].a, 4);
    EXPECT_EQ(net.m_sends[1].b, 70);
}

// When the source of TakeDamage is a unit and not a projectile, the call is a touch. The move
// point lies 1000 and 2000 from the source on x and z, so the move counts as arrived and is popped
// before the AVOID is pushed.
TEST_F(UnitTest, AThreatNoticeStopsAMoveNearTheSourceAndPushesAvoid)
{
    TestUnit* u = Placed(23, 8, Vec3{10000, 0, 10000});
    TestUnit* other = Placed(24, 8, Vec3{20000, 500, 20000});
    Vec3 point = {20000, 0, 20000};
    u->CommandMoveTo(point);
    u->m_movePoint = {21000, kAnyHeight, 18000};
    u->m_orderState = kOrderStateMoving;
    gGameTick = 50;
    u->TakeDamage(other, 0, 0, 0, &other->m_position);
    // The MOVE_TO finished (the move point's any height matches), then the AVOID came on top.
    ASSERT_NE(u->m_pOrders, nullptr);
    EXPECT_EQ(Kinds(u->m_pOrders, 5), (std::vector<int>{kOrderAvoid, kOrderGuardActive}));
    EXPECT_EQ(u->m_pAvoidedObject, other);
    EXPECT_EQ(u->m_lastAvoidReaction, 50);
    EXPECT_EQ(u->m_orderState, kOrderStateIdle);

    // A unit that is not moving ignores the touch.
    u->TakeDamage(other, 0, 0, 0, &other->m_position);
    EXPECT_EQ(Kinds(u->m_pOrders, 5), (std::vector<int>{kOrderAvoid, kOrderGuardActive}));
}

// Three things decide the stack after a touch: whether the unit is airborne, how long ago it last
// reacted in multiplayer, and whether its move point is close to the source.
TEST_F(UnitTest, ThreatNoticesByCase)
{
    struct Case {
        const char* what;
        uint8_t type;
        uint32_t flags;
        int topKind;
        Vec3 movePoint;
        int32_t lastReaction;
        int multiplayer;
        std::vector<int> kinds;   // the stack afterwards, from the top
    };
    const Vec3 far = {90000, kAnyHeight, 90000};
    // Measured from the source at (20000, 0, 20000), this point is 500, 2000 and 1000 away, each
    // under 3000. The next one differs only in height, 5000, and that alone keeps the move on the
    // stack.
    const Vec3 near = {20500, 2000, 19000};
    const Vec3 high = {20500, 5000, 19000};   // near on x and z only
    const Vec3 anyHeight = {20500, kAnyHeight, 19000};
    const std::vector<int> moving = {kOrderMoveTo, kOrderGuardActive};
    const Case cases[] = {
        {"a far move point: AVOID on top", 23, 0, kOrderMoveTo, far, 0, 0,
         {kOrderAvoid, kOrderMoveTo, kOrderGuardActive}},
        {"a move point within 3000 on every axis: the move ends", 23, 0, kOrderMoveTo, near, 0, 0,
         {kOrderAvoid, kOrderGuardActive}},
        {"a move point of any height near on x and z", 23, 0, kOrderMoveTo, anyHeight, 0, 0,
         {kOrderAvoid, kOrderGuardActive}},
        {"a move point far above", 23, 0, kOrderMoveTo, high, 0, 0, {kOrderAvoid, kOrderMoveTo, kOrderGuardActive}},
        {"airborne", 23, kObjectAirborne, kOrderMoveTo, far, 0, 0, moving},
        {"a recent reaction in multiplayer", 23, 0, kOrderMoveTo, far, 200, 1, moving},
        {"an old reaction in multiplayer", 23, 0, kOrderMoveTo, far, 10, 1,
         {kOrderAvoid, kOrderMoveTo, kOrderGuardActive}},
        {"a recent reaction in single player", 23, 0, kOrderMoveTo, far, 200, 0,
         {kOrderAvoid, kOrderMoveTo, kOrderGuardActive}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gIsMultiplayer = c.multiplayer;
        TestUnit* other = Placed(24, 8, Vec3{20000, 0, 20000});
        TestUnit* u = Placed(c.type, 8, Vec3{10000, 0, 10000});
        Vec3 point = {30000, 0, 30000};
        u->CommandMoveTo(point);
        u->m_movePoint = c.movePoint;
        // No tick runs in this test, so the moving state and the move point are set by hand; a
        // unit in the idle state would ignore the touch.
        u->m_orderState = kOrderStateMoving;
        u->m_flags |= c.flags;
        u->m_lastAvoidReaction = c.lastReaction;
        // At tick 300 a last reaction at 200 is 100 ticks old and still blocks a new one in
        // multiplayer, while one at 10 is 290 ticks old and does not. In single player the age is
        // not considered.
        gGameTick = 300;
        u->TakeDamage(other, 0, 0, 0, &other->m_position);
        EXPECT_EQ(Kinds(u->m_pOrders, 5), c.kinds);
    }
}

// If both tanks avoided each other they would both turn aside, so the one that meets a tank
// already avoiding gets a WAIT on top of its move, which stays on the stack.
TEST_F(UnitTest, ATankMeetingAnAvoidingTankWaitsATick)
{
    TestUnit* avoiding = Placed(51, 8, Vec3{20000, 0, 20000});
    avoiding->PushOrder(0, kOrderAvoid, nullptr, &avoiding->m_position, 0, 0, 0);
    TestUnit* u = Placed(23, 8, Vec3{19900, 0, 20000});
    Vec3 point = {60000, 0, 60000};
    u->CommandMoveTo(point);
    u->m_orderState = kOrderStateMoving;
    gGameTick = 40;
    u->TakeDamage(avoiding, 0, 0, 0, &avoiding->m_position);
    ASSERT_EQ(Kinds(u->m_pOrders, 5), (std::vector<int>{kOrderWait, kOrderMoveTo, kOrderGuardActive}));
    EXPECT_TRUE(u->m_pOrders->IsWaypoint());
    EXPECT_EQ(u->m_orderState, kOrderStateIdle);
    // The wait ends at the current tick, so the next think finds it over even though gGameTick is
    // still 40.
    EXPECT_EQ(u->m_waitUntil, 40);
    // The next think ends the wait and the move comes back.
    u->Think();
    EXPECT_EQ(Kinds(u->m_pOrders, 5), (std::vector<int>{kOrderMoveTo, kOrderGuardActive}));
}

}  // namespace
