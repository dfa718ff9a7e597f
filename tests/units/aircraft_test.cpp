// The aircraft: the AAV gunship's placement, guns, damage filter, legs, wide turn, AVOID and
// turn points; the bomber's altitude stack, release schedule, entry orders, destination
// guards and removal; the transport ship's descent, edge clamp and leaving; and the saved
// records of all three with their refusals.
#include "fieldworld.h"

#include "render/terrainheight.h"
#include "support/savedgame.h"
#include "units/aav.h"
#include "units/bomber.h"
#include "units/transportship.h"
#include "units/unitstats.h"
#include "world/objects/weaponrecord.h"
#include "world/sides/citadelplayer.h"
#include "world/units/order.h"
#include "world/objects/typecodes.h"

#include <algorithm>
#include <cmath>

namespace {

// Places aircraft in the FieldWorld and drives them by calling their order, move and think steps
// directly, so a test decides what happens in a tick. Gunships and bombers come from the object
// bank through the helpers below, which also add them to their owner's lists. Bombers share one
// global altitude counter: a launch raises it by 200 and a removal lowers it, so it has to be
// reset between tests. RoundTrip sends a unit through its saved record and returns the copy that
// was loaded.
class AircraftTest : public FieldWorld {
protected:
    void SetUp() override
    {
        FieldWorld::SetUp();
        // The altitude counter is global and outlives a test; without the reset the first bomber
        // would not start at 4500.
        ResetBomberAltitude();
    }

    // The model variant comes from the owner's unit statistics, so the bank hands out the craft
    // that fits that side. Only a craft that was placed goes into the owner's lists; otherwise the
    // result is null, which callers must check.
    static AavUnit* PlaceAav(int owner, float x, float z, float y = 3000.0f, uint16_t heading = 0)
    {
        int16_t variant = int16_t(gPlayers[owner]->GetStat(24, kUnitStatModelVariant, 0));
        auto* aav = static_cast<AavUnit*>(static_cast<WorldObject*>(TakeObject(kTypeAav, variant)));
        EXPECT_NE(aav, nullptr);
        if (!aav || !aav->Place(gPlayers[owner]->NewGlobalGuid(), Vec3{x, y, z}, heading, 0, 0))
            return nullptr;
        gPlayers[owner]->AddObject(aav);
        return aav;
    }

    // Hands out a bomber that has neither a guid nor an owner's list yet; LaunchBomber supplies
    // both.
    static BomberUnit* TakeBomber(int owner)
    {
        int16_t variant = int16_t(gPlayers[owner]->GetStat(25, kUnitStatModelVariant, 0));
        auto* b = static_cast<BomberUnit*>(static_cast<WorldObject*>(TakeObject(kTypeBomber, variant)));
        EXPECT_NE(b, nullptr);
        return b;
    }

    // The target x and z decide the entry orders, and a negative target gives none of the attack
    // orders. The height at which the bomber appears comes from the altitude counter and the
    // terrain, not from start.y.
    static BomberUnit* LaunchBomber(int owner, const Vec3& start, float tx, float tz)
    {
        BomberUnit* b = TakeBomber(owner);
        if (!b)
            return nullptr;
        b->LaunchAt(gPlayers[owner]->NewGlobalGuid(), start, 0, 0, 0, tx, tz, nullptr);
        gPlayers[owner]->AddObject(b);
        return b;
    }

    // The head of the order list is the order being carried out; -1 stands for a unit without
    // orders.
    static int KindOf(const Unit* u) { return u->m_pOrders ? u->m_pOrders->m_kind : -1; }

    static int CountOf(int owner, uint8_t type)
    {
        int n = 0;
        for (const WorldObject* head : {&gPlayers[owner]->m_listA, &gPlayers[owner]->m_listB,
                                        &gPlayers[owner]->m_listC, &gPlayers[owner]->m_listD})
            for (WorldObject* o : Members(*head))
                n += o->m_type == type ? 1 : 0;
        return n;
    }

    // Saved, recycled and loaded into a fresh clone of the owner's; null when refused.
    template <class T>
    static T* RoundTrip(T* unit, SavedGame& game, void (*forge)(T*) = nullptr)
    {
        // The value is spoiled on the live unit before it is saved, so Save writes it like any
        // other and the refusal has to come from Load.
        if (forge)
            forge(unit);
        SaveStream out = game.Writer();
        unit->Save(out);
        EXPECT_FALSE(out.Failed());
        // Type and owner are read now because Recycle gives the unit back to the bank, after which
        // the pointer passed in must not be used as a live unit.
        const uint8_t type = unit->m_type;
        const int owner = unit->OwnerSlot();
        // Recycling before the load means the old unit and its copy never stand in the world
        // together. For a bomber it also frees an altitude level.
        unit->Recycle();
        auto* fresh = static_cast<T*>(static_cast<WorldObject*>(
            TakeObject(type, int16_t(gPlayers[owner]->GetStat(type, kUnitStatModelVariant, 0)))));
        // Load finds the owner through this global, so it is set just around the call and cleared
        // whether or not the record is accepted.
        gLoadingPlayer = gPlayers[owner];
        SaveStream in = game.Reader();
        int loaded = fresh->Load(in);
        gLoadingPlayer = nullptr;
        if (!loaded)
            return nullptr;
        // The copy joins its owner's lists first and is relinked after that; a refused one gets
        // neither step.
        gPlayers[owner]->AddObject(fresh);
        fresh->RelinkAfterLoad();
        return fresh;
    }
};

// ---- the gunship ----

TEST_F(AircraftTest, CruiseHeightsByOwnerAndTheMineOnlyAnUpgradedCraftDrops)
{
    // Slot 0 is a human side and slot 8 the Imperium. The side decides the cruise height, 3000
    // against 1500, and whether the craft counts as a hover kind.
    AavUnit* human = PlaceAav(0, 30000, 30000);
    AavUnit* imperial = PlaceAav(8, 50000, 30000);
    ASSERT_TRUE(human && imperial);
    EXPECT_EQ(human->m_cruiseHeight, 3000.0f);
    EXPECT_FALSE(human->IsHoverKind());
    EXPECT_EQ(imperial->m_cruiseHeight, 1500.0f);
    EXPECT_TRUE(imperial->IsHoverKind());
    EXPECT_EQ(human->m_mineAmmo, 0);
    // The strafe distance is checked as a range, from 5000 up to but not including 8000, and not
    // as one value.
    EXPECT_GE(human->m_strafeDistance, 5000.0f);
    EXPECT_LT(human->m_strafeDistance, 8000.0f);
    ASSERT_NE(human->m_pPrimaryGun, nullptr);
    EXPECT_EQ(human->m_pPrimaryGun->m_pRecord, Human(0)->m_weaponRecords[kRecordAav]);
    EXPECT_EQ(human->m_pPrimaryGun->m_fireSound, 15);

    // The booster is counted only while the craft is placed. The checks run after the count is
    // back at zero, so they also show that a craft keeps the upgrade it was placed with.
    Human(0)->m_buildingCounts[kKindAavBooster] = 1;
    AavUnit* boosted = PlaceAav(0, 34000, 30000);
    Human(0)->m_buildingCounts[kKindAavBooster] = 0;
    ASSERT_NE(boosted, nullptr);
    EXPECT_TRUE(boosted->IsUpgraded());
    EXPECT_EQ(boosted->m_mineAmmo, 1);
    // An upgraded craft takes the weapon record right after the plain one, hence kRecordAav + 1.
    EXPECT_EQ(boosted->m_pPrimaryGun->m_pRecord, Human(0)->m_weaponRecords[kRecordAav + 1]);
}

TEST_F(AircraftTest, ARammingTankDoesNoDamageButMakesItEvadeAWreckDuringTakeOffDestroysIt)
{
    TankUnit* tank = PlaceTank(8, kTypeHeavyTank, 30500, 30000);
    AavUnit* aav = PlaceAav(0, 30000, 30000);
    ASSERT_TRUE(tank && aav);
    const int32_t hp = aav->m_hitPoints;
    // The tank itself is passed as the source of the damage, which is what marks the hit as a
    // ramming: hit points stay as they were and an AVOID order comes to the front.
    aav->TakeDamage(tank, 0, 0, 0, &aav->m_position);
    EXPECT_EQ(aav->m_hitPoints, hp);
    EXPECT_EQ(KindOf(aav), kOrderAvoid);

    AavUnit* rising = PlaceAav(0, 40000, 30000);
    ASSERT_NE(rising, nullptr);
    // The take-off case is recognised by the order at the head of the list, so this order has to
    // be pushed before the wreck hits.
    rising->PushOrder(0, kOrderRabbleAdd, tank, &rising->m_position, 0, 0, 0);
    auto* wreck = static_cast<WorldObject*>(TakeObject(kTypeWreckage, 0));
    ASSERT_NE(wreck, nullptr);
    // The wreck was never placed, so it is lent a guid for the hit. The guid is cleared again
    // before the wreck goes back to the bank.
    wreck->m_guid = Human(1)->NewLocalGuid();
    rising->TakeDamage(wreck, 0, 0, 0, &rising->m_position);
    EXPECT_EQ(rising->m_guid, 0u);   // destroyed and back in the bank
    wreck->m_guid = 0;
    wreck->Recycle();
}

TEST_F(AircraftTest, LegsAtCruiseHeightATurnInPlaceAndTheWideTurnSwitchingSideOnce)
{
    AavUnit* aav = PlaceAav(0, 60000, 60000, 3000.0f, 0);
    ASSERT_NE(aav, nullptr);
    // MOVE_TO without a height flies at the terrain plus cruise height; a low one is raised.
    struct Case {
        float y;
        float expected;
    };
    // The terrain height is taken at the target of the leg, not under the craft. A target without
    // a height flies 3000 above it, one only 100 above is raised to 500, and one at 9000 is left
    // alone.
    const float g = GetTerrainHeight(60000, 70000);
    for (const Case& c : {Case{kAnyHeight, g + 3000.0f}, Case{g + 100.0f, g + 500.0f}, Case{g + 9000.0f, g + 9000.0f}}) {
        const Vec3 to = {60000, c.y, 70000};
        aav->PushOrder(0, kOrderMoveTo, nullptr, &to, 0, 0, 0);
        aav->m_lastScanTick = gGameTick;   // no target scan this tick
        aav->DoMoveTo();
        EXPECT_FLOAT_EQ(aav->m_movePoint.y, c.expected) << c.y;
        EXPECT_EQ(aav->m_orderState, kOrderStateMoving);
        // Ends the order, so that the next case starts with its own and not on top of this one.
        aav->FinishOrder();
    }
    // Straight below: a turn of 1023 in place, no horizontal motion.
    aav->MoveToPoint(aav->m_position.x, aav->m_position.y - 200.0f, aav->m_position.z, 0);
    // With no horizontal distance there is no bearing to fly, so the craft turns where it stands.
    // A full circle is 2048, which makes 1023 just short of a half turn.
    EXPECT_EQ(aav->m_hoverTurn, 1);
    EXPECT_EQ(aav->m_aimHeading, 1023);
    EXPECT_EQ(aav->m_stepX, 0.0f);
    EXPECT_EQ(aav->m_stepZ, 0.0f);

    // A point behind: the wide turn takes over.
    aav->m_heading = 0;
    aav->MoveToPoint(60000, 3000, 50000, 0);
    ASSERT_EQ(KindOf(aav), kOrderAttackRockHop);
    EXPECT_EQ(aav->m_wideTurnBudget, 199);
    const int turnRight = aav->m_turnRight;
    // Set by hand so that StepHolding runs the wide turn at once, without a leg being flown first.
    aav->m_orderState = kOrderStateHolding;
    int changes = 0;
    // The aim is put 100 ahead of the heading on each pass, so the turn never gets there and keeps
    // using up its budget. The limit of 40 ends the loop if the side is never switched; the switch
    // is due at the fifteenth change.
    while (!aav->m_wideTurnFlipped && changes < 40) {
        aav->m_aimHeading = int16_t((aav->m_heading + 100) & kAngleMask);
        aav->StepHolding();
        ++changes;
    }
    EXPECT_EQ(changes, 15);
    EXPECT_NE(aav->m_turnRight, turnRight);
}

TEST_F(AircraftTest, AvoidClimbsAndEndsAfterItsTimerInSingleAndNetworkGames)
{
    for (int multi : {0, 1}) {
        AavUnit* aav = PlaceAav(0, 60000, 60000);
        ASSERT_NE(aav, nullptr);
        // Set only after the craft is placed and cleared before it is recycled, so just the AVOID
        // order sees the network setting.
        gIsMultiplayer = multi;
        aav->PushOrder(0, kOrderAvoid, nullptr, &aav->m_position, 0, 0, 0);
        const float y = aav->m_position.y;
        aav->DoAvoid();
        // The climb is 1024 above the present height, with a ceiling of 30000: from 3000 the craft
        // aims for 4024.
        EXPECT_FLOAT_EQ(aav->m_movePoint.y, std::min(y + 1024.0f, 30000.0f));
        // The timer is four times as long in a network game, 384 ticks against 96.
        EXPECT_EQ(aav->m_avoidUntil, gGameTick + (multi ? 384 : 96));
        // The tick has not moved since the first call, so this second one must leave the order in
        // place.
        aav->DoAvoid();
        EXPECT_EQ(KindOf(aav), kOrderAvoid);   // the timer still runs
        gIsMultiplayer = 0;
        aav->Recycle();
    }
}

TEST_F(AircraftTest, NextTurnPointStepsAroundTheEdgeAndStopsAfterOneFullTurn)
{
    AavUnit* aav = PlaceAav(0, 60000, 60000, 3000.0f, 100);
    ASSERT_NE(aav, nullptr);
    Vec3 p{};
    // The step is added to the craft's heading or taken from it by the last argument: 100 + 200 =
    // 300, and 100 - 200 wraps to 1948. The point lies as far along the new heading as the craft
    // flies in 13 ticks.
    EXPECT_EQ(NextTurnPoint(200, 13, &p, *aav, 1), 300);
    EXPECT_NEAR(p.x, 60000.0f + SineOf(300) * aav->m_speed * 13.0f, 0.01f);
    EXPECT_EQ(NextTurnPoint(200, 13, &p, *aav, 0), (100 - 200) & kAngleMask);
    // A step so long that every point lies outside: the search ends, it does not loop.
    aav->m_speed = 200000.0f;
    int a = NextTurnPoint(200, 13, &p, *aav, 1);
    EXPECT_GE(a, 0);
    EXPECT_LT(a, 2048);
}

// ---- the bomber ----

TEST_F(AircraftTest, BombersStackTheirCruiseHeightsAndReuseAFreedLevel)
{
    const Vec3 start = {20000, 0, 20000};
    // Each launch takes the counter's value and raises it by 200, so three bombers from one spot
    // fly at 4500, 4700 and 4900 above the terrain.
    BomberUnit* a = LaunchBomber(0, start, 60000, 60000);
    BomberUnit* b = LaunchBomber(0, start, 60000, 60000);
    BomberUnit* c = LaunchBomber(0, start, 60000, 60000);
    ASSERT_TRUE(a && b && c);
    const float g = GetTerrainHeight(start.x, start.z);
    EXPECT_FLOAT_EQ(a->m_position.y, g + 4500.0f);
    EXPECT_FLOAT_EQ(b->m_position.y, g + 4700.0f);
    EXPECT_FLOAT_EQ(c->m_position.y, g + 4900.0f);
    // Recycling lowers the shared counter from 5100 to 4900. Levels are counted and not tracked by
    // bomber, so the next one gets 4900, the height c still flies at, and not b's 4700.
    b->Recycle();
    BomberUnit* d = LaunchBomber(0, start, 60000, 60000);
    ASSERT_NE(d, nullptr);
    EXPECT_FLOAT_EQ(d->m_cruiseOffset, 4900.0f);   // one level freed: the next is 4900 again
    ResetBomberAltitude();
    EXPECT_EQ(gNextBomberAltitude, 4500.0f);
}

TEST_F(AircraftTest, TheReleaseRowIsClampedAndALoadAboveTenReusesTheLastInterval)
{
    // Column 0 is the offset of the first bomb from the arrival tick, negative for before it; the
    // later columns are the ticks between bombs. Row -3 reads as row 0, row 9 gives the same as
    // row 3, and column 12 falls back to the last interval.
    EXPECT_EQ(BombReleaseEntry(0, 0), -32);
    EXPECT_EQ(BombReleaseEntry(3, 0), -64);
    EXPECT_EQ(BombReleaseEntry(1, 1), 10);
    EXPECT_EQ(BombReleaseEntry(-3, 0), -32);
    EXPECT_EQ(BombReleaseEntry(9, 0), -64);
    EXPECT_EQ(BombReleaseEntry(0, 12), 10);
}

TEST_F(AircraftTest, AnEntryWithANegativeTargetPushesNoOrdersTheImperiumMakesThreePasses)
{
    // The bomber still flies in, but neither the attack nor the flight home is queued.
    BomberUnit* plain = LaunchBomber(0, Vec3{20000, 0, 20000}, -1.0f, -1.0f);
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(KindOf(plain), kOrderAttack);
    EXPECT_NE(KindOf(plain), kOrderFlee);

    // Both fly along x only, each at its own z, so the heading must be the bearing of a step of
    // 40000 by 0.
    BomberUnit* human = LaunchBomber(0, Vec3{20000, 0, 20000}, 60000, 20000);
    BomberUnit* imperial = LaunchBomber(8, Vec3{20000, 0, 40000}, 60000, 40000);
    ASSERT_TRUE(human && imperial);
    std::vector<int> kinds;
    // The Imperium's list holds three attacks with a turn between them and ends with the flight
    // home. A human bomber makes one attack and then leaves.
    for (Order* o = imperial->m_pOrders; o; o = o->Next())
        kinds.push_back(o->m_kind);
    const std::vector<int> three = {kOrderAttack, kOrderAttackRockHop, kOrderAttack, kOrderAttackRockHop,
                                    kOrderAttack, kOrderFlee};
    // Asserted and not just expected, as the next line reads six entries from the list.
    ASSERT_GE(kinds.size(), three.size());
    EXPECT_EQ(std::vector<int>(kinds.begin(), kinds.begin() + 6), three);
    EXPECT_EQ(KindOf(human), kOrderAttack);
    EXPECT_EQ(human->m_pOrders->Next()->m_kind, kOrderFlee);
    EXPECT_EQ(human->m_pOrders->Next()->m_argument, 320);
    EXPECT_EQ(human->m_heading, uint16_t(BearingTo(40000, 0)));
    EXPECT_EQ(human->m_bombsLeft, human->m_bombLoad);
}

TEST_F(AircraftTest, TheFirstBombFallsBeforeArrivalThenOneEveryTenTicks)
{
    BomberUnit* b = LaunchBomber(0, Vec3{20000, 0, 60000}, 60000, 60000);
    ASSERT_NE(b, nullptr);
    // With a single bomb there would be no interval to measure.
    ASSERT_GT(b->m_bombLoad, 1);
    // The owner's tech level for the bomber picks the row of the release schedule.
    const int level = Human(0)->GetTechLevel(25);
    std::vector<int32_t> drops;
    int32_t arrival = -1;
    // Ends when the bomber turns to fleeing after its run or is recycled, which clears its guid.
    // The 2000 ticks are only there to stop a run that does neither.
    for (int t = 0; t < 2000 && KindOf(b) != kOrderFlee && b->m_guid; ++t) {
        int before = b->m_bombsLeft;
        // Think is run as the owner's own turn, so the ticking player is set around the call and
        // cleared right after it.
        gTickingPlayer = Human(0);
        b->Think();
        gTickingPlayer = nullptr;
        // Only the first arrival tick is kept, because a later SetDestination writes the field
        // again.
        if (b->m_orderState == kOrderStateMoving && arrival < 0)
            arrival = b->m_arrivalTick;
        // A drop is noticed by the bomb count falling during Think, and it is noted before the
        // tick is advanced, so the list holds the ticks on which bombs were really released.
        if (b->m_bombsLeft < before)
            drops.push_back(gGameTick);
        b->Move();
        SetTick(gGameTick + 1);
    }
    ASSERT_FALSE(drops.empty());
    // Column 0 is negative, so the first bomb leads the arrival: with -32 and an arrival at tick
    // 400 it falls at 368.
    EXPECT_EQ(drops[0], arrival + BombReleaseEntry(level, 0));
    for (size_t i = 1; i < drops.size(); ++i)
        EXPECT_EQ(drops[i] - drops[i - 1], 10);
}

TEST_F(AircraftTest, ADestinationAtThePositionOrASpeedOfNoughtMovesNothingAndArrivesNow)
{
    BomberUnit* b = LaunchBomber(0, Vec3{20000, 0, 20000}, 60000, 20000);
    ASSERT_NE(b, nullptr);
    // A destination at the bomber's own position has no direction, so the steps stay 0 and the
    // arrival is the present tick, not a quotient of two zeros.
    b->SetDestination(b->m_position.x, b->m_position.y, b->m_position.z);
    EXPECT_EQ(b->m_stepX, 0.0f);
    EXPECT_EQ(b->m_stepZ, 0.0f);
    EXPECT_EQ(b->m_arrivalTick, gGameTick);
    // Without speed the distance can never be covered. The same guard answers with no motion and
    // an arrival now, though this target is far away.
    b->m_speed = 0.0f;
    b->SetDestination(50000, 0, 50000);
    EXPECT_EQ(b->m_stepX, 0.0f);
    EXPECT_EQ(b->m_arrivalTick, gGameTick);
}

TEST_F(AircraftTest, ABomberFlyingOffTheMapIsRecycledAndFreesItsLevel)
{
    // Starting at x 1200 puts the bomber close to the low edge, so the flight towards -50000
    // leaves the map within a few moves.
    BomberUnit* b = LaunchBomber(0, Vec3{1200, 0, 60000}, 60000, 60000);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(gNextBomberAltitude, 4700.0f);
    b->SetDestination(-50000, 0, 60000);
    // Think is not called: leaving the map is noticed by Move alone. A guid of zero tells that the
    // bomber was recycled, so the loop must look at it before each move.
    for (int t = 0; t < 200 && b->m_guid; ++t)
        b->Move();
    EXPECT_EQ(b->m_guid, 0u);
    // Removal by the edge goes through the same freeing of the level as any other recycling: 4700
    // falls back to 4500.
    EXPECT_EQ(gNextBomberAltitude, 4500.0f);
}

// ---- the transport ship ----

TEST_F(AircraftTest, AShipWithoutALinkLeavesAtOnceAndOneLeavingWhileSinkingSlows)
{
    auto* ship = static_cast<TransportShip*>(static_cast<WorldObject*>(TakeObject(kTypeTransportShip, 0)));
    ASSERT_NE(ship, nullptr);
    // The height of the placement becomes the ship's cruise height, and a ship that leaves is gone
    // when it has climbed back to it.
    ASSERT_TRUE(ship->Place(Human(0)->NewGlobalGuid(), Vec3{60000, 70000, 60000}, 0, 0, 0));
    Human(0)->AddObject(ship);
    EXPECT_EQ(ship->m_radius, 2048.0f);
    EXPECT_EQ(ship->m_cruiseHeight, 70000.0f);
    // The rocking is drawn within limits: two or three swings, and an amplitude of 50 to 64 to
    // either side.
    EXPECT_GE(ship->m_rockSwings, 2);
    EXPECT_LE(ship->m_rockSwings, 3);
    EXPECT_EQ(std::abs(ship->m_rockAmplitude) >= 50 && std::abs(ship->m_rockAmplitude) <= 64, true);
    // The curve starts and ends over the pad.
    EXPECT_FLOAT_EQ(ship->CurveOffset(0.0f).x, 0.0f);
    EXPECT_FLOAT_EQ(ship->CurveOffset(1.0f).z, 0.0f);
    ship->m_verticalSpeed = -100.0f;
    ship->Move();
    EXPECT_EQ(ship->m_phase, 1);
    EXPECT_FLOAT_EQ(ship->m_verticalSpeed, -100.0f);   // the first tick only turns it to leaving
    ship->Move();
    // While the ship still sinks, each move takes only 0.75 off its fall, from -100 to -99.25.
    EXPECT_FLOAT_EQ(ship->m_verticalSpeed, -99.25f);
    // Climbing does not use the sinking rate: from 449 a gain of 0.75 would give 449.75, but the
    // speed comes out at exactly 450.
    ship->m_verticalSpeed = 449.0f;
    ship->Move();
    EXPECT_FLOAT_EQ(ship->m_verticalSpeed, 450.0f);
    // At 450 a move the ship passes its height of 70000 in one step from here.
    ship->m_position.y = 69900.0f;
    ship->Move();
    EXPECT_EQ(ship->m_guid, 0u);   // back at its height: recycled
}

TEST_F(AircraftTest, ACarryingShipStaysInsideTheEdgesOnItsCurve)
{
    // The site lies at 1500 by 1500, only 500 inside the limit of 1000 that the ship has to keep.
    field::UseSites({field::MakeSite(0, 1500, 1500, 1)});
    AsCitadelPlayer(gPlayers[0])->m_money = 1000000;
    gSessionState = kSessionMission;   // in play: the tower comes by ship
    // The claim is made while the session is in play so that the tower gets a carrier; outside a
    // mission it would stand at once and there would be no ship to follow.
    ASSERT_EQ(gCitadelSites[0]->Claim(gPlayers[0], 1), 3);
    gSessionState = kSessionNone;
    Upgrade* tower = gCitadelSites[0]->m_pPadUpgrades[0];
    ASSERT_NE(tower, nullptr);
    TransportShip* ship = tower->m_pCarrier;
    ASSERT_NE(ship, nullptr);
    // The inner points of the path are pulled far past the low edges, so the bare curve would
    // leave the map and only the clamp in Move can hold the ship at 1000.
    ship->m_pathPoints[1] = {-7000, 0, -7000};
    ship->m_pathPoints[2] = {-7000, 0, -7000};
    for (int t = 0; t < 60; ++t) {
        ship->Move();
        EXPECT_GE(ship->m_position.x, 1000.0f);
        EXPECT_GE(ship->m_position.z, 1000.0f);
    }
    FreeCitadelSites();
}

// ---- saved records ----

TEST_F(AircraftTest, SavedAircraftComeBackAndForgedValuesAreRefused)
{
    AavUnit* aav = PlaceAav(0, 60000, 60000);
    ASSERT_NE(aav, nullptr);
    // These values differ from what a placement gives, such as a cruise height of 3000, so finding
    // them in the copy proves that they came from the record.
    aav->m_cruiseHeight = 2222.0f;
    aav->m_hoverDrift = {1, 2, 3};
    aav->m_wideTurnBudget = 73;
    aav->m_wideTurnFlipped = 1;
    aav->m_turnRight = 0;
    // The gun is an object of its own, rebuilt with the craft; its last shot must travel in the
    // craft's record too.
    aav->m_pPrimaryGun->m_lastFire = 900;
    SavedGame game;
    AavUnit* back = RoundTrip(aav, game);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_cruiseHeight, 2222.0f);
    EXPECT_EQ(back->m_hoverDrift.z, 3.0f);
    EXPECT_EQ(back->m_wideTurnBudget, 73);
    EXPECT_EQ(back->m_wideTurnFlipped, 1);
    EXPECT_EQ(back->m_turnRight, 0);
    ASSERT_NE(back->m_pPrimaryGun, nullptr);
    EXPECT_EQ(back->m_pPrimaryGun->m_lastFire, 900);
    SavedGame forged;
    // The copy from the first round serves as the source of the forged one and is recycled by it.
    // A hover turn of 2 must make Load refuse the whole craft.
    EXPECT_EQ(RoundTrip<AavUnit>(back, forged, [](AavUnit* u) { u->m_hoverTurn = 2; }), nullptr);

    BomberUnit* b = LaunchBomber(0, Vec3{20000, 0, 20000}, 60000, 20000);
    ASSERT_NE(b, nullptr);
    b->m_bombsLeft = 1;
    // One bomber is up, so this is 4700. Saving and recycling it lowers the counter to 4500, and
    // the copy keeps its own offset of 4500 without taking a new level.
    const float level = gNextBomberAltitude;
    SavedGame bomberGame;
    BomberUnit* bomber = RoundTrip(b, bomberGame);
    ASSERT_NE(bomber, nullptr);
    EXPECT_EQ(bomber->m_bombsLeft, 1);
    EXPECT_EQ(bomber->m_cruiseOffset, 4500.0f);
    EXPECT_EQ(gNextBomberAltitude, level - 200.0f);   // the saved one was removed; loading raises nothing
    SavedGame forgedBomber;
    const float before = gNextBomberAltitude;
    // One bomb more than the load is the smallest count that has to be refused.
    EXPECT_EQ(RoundTrip<BomberUnit>(bomber, forgedBomber, [](BomberUnit* u) { u->m_bombsLeft = u->m_bombLoad + 1; }),
              nullptr);
    // The counter has a floor: it stood at 4500 before this round, and freeing one more level
    // leaves it there and not at 4300.
    EXPECT_EQ(gNextBomberAltitude, std::max(4500.0f, before - 200.0f));

    auto* ship = static_cast<TransportShip*>(static_cast<WorldObject*>(TakeObject(kTypeTransportShip, 0)));
    ASSERT_NE(ship, nullptr);
    ASSERT_TRUE(ship->Place(Human(0)->NewGlobalGuid(), Vec3{60000, 70000, 60000}, 0, 0, 0));
    Human(0)->AddObject(ship);
    // One swing is fewer than a placement gives but is accepted from a record; four, tried below,
    // is refused.
    ship->m_rockSwings = 1;
    SavedGame shipGame;
    TransportShip* again = RoundTrip(ship, shipGame);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->m_rockSwings, 1);
    // The ship carried nothing when it was saved, so the relink must leave its link null.
    EXPECT_EQ(again->m_pUpgrade, nullptr);
    SavedGame forgedShip;
    EXPECT_EQ(RoundTrip<TransportShip>(again, forgedShip, [](TransportShip* s) { s->m_rockSwings = 4; }), nullptr);
}

TEST_F(AircraftTest, ASavedShipsLinkWordIsCheckedAtTheRelink)
{
    field::UseSites({field::MakeSite(0, 60000, 60000, 1)});
    AsCitadelPlayer(gPlayers[0])->m_money = 1000000;
    ASSERT_EQ(gCitadelSites[0]->Claim(gPlayers[0], 1), 3);   // at load: the tower stands at once
    ASSERT_NE(gCitadelSites[0]->m_pPadUpgrades[0], nullptr);
    auto* ship = static_cast<TransportShip*>(static_cast<WorldObject*>(TakeObject(kTypeTransportShip, 0)));
    ASSERT_NE(ship, nullptr);
    ASSERT_TRUE(ship->Place(Human(0)->NewGlobalGuid(), Vec3{60000, 70000, 60000}, 0, 0, 0));
    // Word 0 leads to the tower on the first pad of the first site. The next two words each spoil
    // one half of it, the upper and the lower, and either must give a null link, as must the word
    // for no link.
    struct Case {
        uint32_t word;
        bool linked;
    };
    for (const Case& c : {Case{0x00000000u, true}, Case{0x00050000u, false}, Case{0x00000009u, false},
                          Case{kShipNoLink, false}}) {
        ship->m_linkWord = c.word;
        // The same ship is relinked for each case, and the first one links it. The later cases
        // therefore also show that a bad word clears a link that was already there.
        ship->RelinkAfterLoad();
        Upgrade* expected = c.linked ? gCitadelSites[0]->m_pPadUpgrades[0] : nullptr;
        EXPECT_EQ(ship->m_pUpgrade, expected) << c.word;
    }
    // The ship was placed but never added to its owner's lists, so the test hands it back itself,
    // before the sites and their tower are freed.
    ship->Recycle();
    FreeCitadelSites();
}

// ---- statistics the aircraft read ----

// Every side at every level it has records for: the gunship's primary record fires, its mine
// layer and laser are built exactly when their records carry ammunition, its primary gun
// takes the side's gun-table row, both aircraft move, the bomber's loads lie in the ranges
// its release schedule serves, and its tail gun, when built, fires.
TEST_F(AircraftTest, EverySideAndLevelFieldsAircraftThatFlyAndFire)
{
    // The rebel side in slot 9 is activated here, before its tech levels are set and its weapon
    // records are made.
    gPlayers[9]->Activate();
    const ObjectTypeInfo& aavRow = gObjectTypes[kTypeAav];
    const ObjectTypeInfo& bomberRow = gObjectTypes[kTypeBomber];
    struct Side {
        int slot, aavLevels, bomberLevels;
        // The gun table has one row for each property and one column for each gunship level: row 0
        // the alternate setting, row 1 the burst size, row 2 the gap within a burst.
        int32_t (*table)[4];
    };
    const Side sides[] = {{0, aavRow.humanLevelCount, bomberRow.humanLevelCount, gHumanAavWeaponFlags},
                          {8, aavRow.imperiumLevelCount, bomberRow.imperiumLevelCount, gImperiumAavWeaponFlags},
                          {9, aavRow.rebelLevelCount, bomberRow.rebelLevelCount, gRebelAavWeaponFlags}};
    for (const Side& side : sides) {
        Player* p = gPlayers[side.slot];
        ASSERT_GT(side.aavLevels, 0) << side.slot;
        ASSERT_GT(side.bomberLevels, 0) << side.slot;
        // Runs to the longer of the two level lists. The aircraft with fewer levels is held at its
        // last one: with 3 and 4 levels, the final pass pairs level 2 with level 3.
        for (int level = 0; level < std::max(side.aavLevels, side.bomberLevels); ++level) {
            SCOPED_TRACE(testing::Message() << "slot " << side.slot << " level " << level);
            p->m_techLevels[aavRow.techLevelSlot] = std::min(level, side.aavLevels - 1);
            p->m_techLevels[bomberRow.techLevelSlot] = std::min(level, side.bomberLevels - 1);
            p->MakePrototypes();   // the weapon records of the levels
            // Read back from the player because the loop's level may lie beyond the gunship's last
            // one, and this number indexes the gun table.
            const int aavLevel = p->GetTechLevel(kTypeAav);
            for (int upgraded : {0, 1}) {
                const WeaponRecord* primary = p->m_weaponRecords[kRecordAav + upgraded];
                ASSERT_NE(primary, nullptr);
                EXPECT_GT(primary->m_reload, 0);
                EXPECT_GT(primary->GetRange(), 0.0f);
                EXPECT_GT(p->GetStat(kTypeAav, kUnitStatSpeed, upgraded), 0);
                EXPECT_GT(p->GetStat(kTypeBomber, kUnitStatSpeed, upgraded), 0);
                // Statistic 6 is the bomber's missile count and 7 its bomb count. At most 10 bombs
                // keeps the load within the release schedule, and at least 2 gives it an interval
                // to time.
                const int missiles = p->GetStat(kTypeBomber, 6, upgraded);
                const int bombs = p->GetStat(kTypeBomber, 7, upgraded);
                EXPECT_GE(missiles, 0);
                EXPECT_LE(missiles, 6);
                EXPECT_GE(bombs, 2);
                EXPECT_LE(bombs, 10);
            }

            AavUnit* aav = PlaceAav(side.slot, 60000.0f, 60000.0f);
            ASSERT_NE(aav, nullptr);
            ASSERT_NE(aav->m_pPrimaryGun, nullptr);
            EXPECT_EQ(aav->m_pPrimaryGun->m_alternate, side.table[0][aavLevel]);
            EXPECT_EQ(aav->m_pPrimaryGun->m_burstSize, side.table[1][aavLevel]);
            EXPECT_EQ(aav->m_pPrimaryGun->m_burstGap, side.table[2][aavLevel]);
            EXPECT_GT(aav->m_pPrimaryGun->m_burstSize, 0);
            const WeaponRecord* mines = p->m_weaponRecords[kRecordAavMoleMine];
            const WeaponRecord* laser = p->m_weaponRecords[kRecordAavLaser];
            ASSERT_NE(mines, nullptr);
            ASSERT_NE(laser, nullptr);
            // Tested both ways at once: a record with ammunition must have built the weapon, and
            // one without must have left the pointer null.
            EXPECT_EQ(aav->m_pMineLayer != nullptr, mines->m_ammunition > 0);
            EXPECT_EQ(aav->m_pLaser != nullptr, laser->m_ammunition > 0);
            if (aav->m_pLaser) {
                EXPECT_GT(laser->m_reload, 0);
                EXPECT_GT(laser->GetRange(), 0.0f);
            }
            // Unlinked from the owner before it is recycled, so the next level starts without this
            // craft in the lists.
            aav->UnlinkFromOwnerList();
            aav->Recycle();

            BomberUnit* bomber = LaunchBomber(side.slot, Vec3{20000.0f, 0.0f, 20000.0f}, 60000.0f, 60000.0f);
            ASSERT_NE(bomber, nullptr);
            EXPECT_EQ(bomber->m_bombLoad, p->GetStat(kTypeBomber, 7, 0));
            const WeaponRecord* tail = p->m_weaponRecords[kRecordBomberLaser];
            ASSERT_NE(tail, nullptr);
            // Not every level needs a tail gun, so its reload and range are looked at only when
            // the record's ammunition had it built.
            EXPECT_EQ(bomber->m_pTailGun != nullptr, tail->m_ammunition > 0);
            if (bomber->m_pTailGun) {
                EXPECT_GT(tail->m_reload, 0);
                EXPECT_GT(tail->GetRange(), 0.0f);
            }
            bomber->UnlinkFromOwnerList();
            bomber->Recycle();
            // Brings the counter back to its base, so each side and level launches its bomber from
            // the same height.
            ResetBomberAltitude();
        }
    }
}

}  // namespace
