// The buildings and fixed guns: the energy building's draw and states, boosters' own
// clocks, neutral and health buildings' fixed records, the jammer's circle, the unit
// buildings' spawning, the defence turrets' drop, orders and interceptions, and the citadel
// tower's rise, fire blocking, driving and saved record.
#include "fieldworld.h"

#include "support/padupgrade.h"
#include "support/savedgame.h"
#include "units/citadel.h"
#include "units/citadelturret.h"
#include "units/energybuilding.h"
#include "units/jammer.h"
#include "units/neutralbuilding.h"
#include "units/turret.h"
#include "units/unitbuilding.h"
#include "units/unitstats.h"
#include "weapons/ballisticmissile.h"
#include "world/objects/tickmessage.h"
#include "world/objects/worldgrid.h"
#include "world/units/order.h"
#include "world/objects/typecodes.h"

#include <memory>
#include <vector>

namespace {

// Used for both x and z, so the tests' objects stand at or a few thousand units from one spot.
constexpr float kAt = 60000.0f;
const float kHalf[3] = {100.0f, 200.0f, 100.0f};
const Vec3 kNone = {0.0f, 0.0f, 0.0f};

// Objects come by two routes, and each has its own way out. Those taken from the bank with
// TakeObject go into m_placed and are recycled; those made with new go into m_owned and are
// deleted. No test here runs a whole world tick: each sets the game tick and calls the one method
// it is about, so other objects cannot disturb the counts.
class BuildingsTest : public FieldWorld {
protected:
    void TearDown() override
    {
        // A refused Load has already handed its object back and left GUID 0, so the check keeps
        // such an object from being recycled twice.
        for (WorldObject* o : m_placed)
            if (o->m_guid != 0)
                o->Recycle();
        // These were not taken from the bank, so they leave the grid by hand before the delete;
        // otherwise the grid would keep a pointer to freed memory.
        for (WorldObject* o : m_owned) {
            gWorldGrid.Unregister(o);
            delete o;
        }
        // The base goes last, as the loops above still use the world. The controllers and sites
        // are freed later still, with the fixture itself, so they outlive the buildings that were
        // given pointers to them.
        FieldWorld::TearDown();
    }

    // A site with pads at the given points (pad 0 first), owned by the slot.
    CitadelSite* Site(int owner, int32_t claimValue)
    {
        // Held by unique_ptr, so a site's address stays good when the vector grows and a test asks
        // for a second one.
        m_sites.push_back(std::make_unique<CitadelSite>());
        CitadelSite* s = m_sites.back().get();
        s->m_owner = gPlayers[owner];
        s->m_claimValue = claimValue;
        // The id is the site's index in m_sites: 0 for the first site of a test, 1 for the next.
        s->m_id = int32_t(m_sites.size() - 1);
        return s;
    }

    // An energy building of the owner on a standing controller of the site.
    EnergyBuilding* Energy(int owner, CitadelSite* site, bool standing = true)
    {
        auto* b = static_cast<EnergyBuilding*>(static_cast<WorldObject*>(TakeObject(kTypeEnergyBuilding, 0)));
        EXPECT_NE(b, nullptr);
        // EXPECT_NE does not end the function, so the null is passed on for the caller to assert
        // on.
        if (!b)
            return nullptr;
        m_controllers.push_back(std::make_unique<PadUpgrade>(b, 10, site, 1));
        // Set before PlaceUpgrade, because the building picks its first energy state during
        // placement, with the controller already at hand.
        m_controllers.back()->m_state = standing ? kUpgradeStanding : kUpgradeDelivering;
        EXPECT_TRUE(b->PlaceUpgrade(gPlayers[owner]->NewGlobalGuid(), Vec3{kAt, 0, kAt}, 0, 0, 0,
                                    m_controllers.back().get(), 1));
        m_placed.push_back(b);
        return b;
    }

    // A model-less object of the class, placed for the owner.
    template <class T>
    T* Gun(int owner, float x = kAt, float z = kAt)
    {
        // The null model lets these tests run whatever models the archive holds. T needs the same
        // ten-argument constructor as the turrets used here.
        auto* t = new T(kHalf, 100.0f, nullptr, 0, 0, 0, kNone, kNone, kNone, nullptr);
        // Noted before Place, so a gun that fails to be placed is still deleted.
        m_owned.push_back(t);
        EXPECT_TRUE(t->Place(gPlayers[owner]->NewGlobalGuid(), Vec3{x, 0.0f, z}, 0, 0, 0));
        return t;
    }

    std::vector<WorldObject*> m_placed;
    std::vector<WorldObject*> m_owned;
    // Each is made before its building is placed, since PlaceUpgrade takes its address.
    std::vector<std::unique_ptr<PadUpgrade>> m_controllers;
    std::vector<std::unique_ptr<CitadelSite>> m_sites;
};

// ---- energy ----

TEST_F(BuildingsTest, AFullReserveLasts715TransfersTheLastPaysTwoThenRestsAfter301Ticks)
{
    SetTick(30);
    CitadelSite* site = Site(8, 5000);
    EnergyBuilding* b = Energy(8, site);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_incomePerTransfer, 4);   // the Imperium's at tech level 0
    // At 7 a transfer, the reserve of 5000 gives 714 full transfers, 4998 in all, and leaves 2 for
    // the 715th.
    b->m_incomePerTransfer = 7;             // a human player's at tech level 0
    EXPECT_EQ(b->m_energyState, kEnergyStarting);
    int transfers = 0, last = 0;
    // The bound counts transfers, not ticks, and lies well above the 715 expected.
    while (site->m_claimValue > 0 && transfers < 1000) {
        SetTick(gGameTick + 1);
        // A transfer does not come on every tick, so one is counted where the claim value has
        // changed; the size of the change is what it paid.
        int before = site->m_claimValue;
        b->HandleUniverseTick();
        if (site->m_claimValue != before) {
            ++transfers;
            last = before - site->m_claimValue;
        }
    }
    EXPECT_EQ(transfers, 715);
    EXPECT_EQ(last, 2);
    EXPECT_EQ(b->m_energyState, kEnergySpent);
    // The loop above ended on the tick of the last transfer, so the pause is measured from there.
    const int32_t spent = gGameTick;
    // After 300 ticks the building is still spent. One tick more and it idles, so the pause ends
    // once more than 300 ticks have passed.
    while (gGameTick < spent + 300) {
        SetTick(gGameTick + 1);
        b->HandleUniverseTick();
    }
    EXPECT_EQ(b->m_energyState, kEnergySpent);
    SetTick(gGameTick + 1);
    b->HandleUniverseTick();
    EXPECT_EQ(b->m_energyState, kEnergyIdle);

    // A raised reserve restarts it on its next tick.
    site->m_claimValue = 100;
    // Nothing tells the building about the new reserve: it has to look at the site again on its
    // own tick, even while idle.
    SetTick(gGameTick + 1);
    b->HandleUniverseTick();
    // Just the leaving of idle is checked, not which state follows.
    EXPECT_NE(b->m_energyState, kEnergyIdle);
}

TEST_F(BuildingsTest, AnEmptySiteIdlesAtOnceAndASiteLessControllerDrawsNothing)
{
    SetTick(30);
    EnergyBuilding* empty = Energy(8, Site(8, 0));
    ASSERT_NE(empty, nullptr);
    // No tick has run since Energy() returned, so the idle state was set by the placement itself.
    EXPECT_EQ(empty->m_energyState, kEnergyIdle);

    // Landing on an empty site: 0 -> 4 on the first standing tick.
    CitadelSite* site = Site(8, 0);
    // The same empty site, but with the controller still delivering: this building idles from the
    // start too.
    EnergyBuilding* falling = Energy(8, site, false);
    EXPECT_EQ(falling->m_energyState, kEnergyIdle);

    // With no site there is no reserve to read. The building must neither follow the null pointer
    // nor take it for an empty site, which would make it idle, so it stays in its starting state.
    EnergyBuilding* orphan = Energy(8, nullptr);
    ASSERT_NE(orphan, nullptr);
    EXPECT_EQ(orphan->m_energyState, kEnergyStarting);
    for (int i = 0; i < 100; ++i) {
        SetTick(gGameTick + 1);
        orphan->HandleUniverseTick();
    }
    EXPECT_EQ(orphan->m_energyState, kEnergyStarting);
}

TEST_F(BuildingsTest, ASaveInThePauseKeepsItAndAForgedStateIsRefused)
{
    SetTick(600);
    CitadelSite* site = Site(8, 5000);
    EnergyBuilding* b = Energy(8, site);
    ASSERT_NE(b, nullptr);
    b->m_energyState = kEnergySpent;
    // A tick earlier than the current 600, as in a pause already 100 ticks old. The restored
    // building must keep this tick, or its pause would begin again.
    b->m_stateTick = 500;
    SavedGame game;
    SaveStream out = game.Writer();
    b->Save(out);
    const int32_t income = b->m_incomePerTransfer;
    // State, tick and income are all changed after the save, so the values checked below can have
    // come from the record alone.
    b->m_energyState = kEnergyDrawing;
    b->m_stateTick = 0;
    b->m_incomePerTransfer = 0;   // a building fresh from the bank draws nothing yet
    SaveStream in = game.Reader();
    ASSERT_EQ(b->Load(in), 1);
    EXPECT_EQ(b->m_energyState, kEnergySpent);
    EXPECT_EQ(b->m_stateTick, 500);
    EXPECT_EQ(b->m_incomePerTransfer, income) << "a restored building draws what it drew";

    for (int32_t forged : {5, -1}) {
        SavedGame bad;
        SaveStream w = bad.Writer();
        // The forged state is written as the first number. 5 and -1 lie on either side of the
        // range that is accepted, so both ends of the check are tried.
        w.WriteInt(forged).WriteInt(0).WriteInt(0);
        EnergyBuilding* fresh = Energy(8, site);
        SaveStream r = bad.Reader();
        EXPECT_EQ(fresh->Load(r), 0) << forged;
        EXPECT_EQ(fresh->m_guid, 0u) << "nothing half-made is left";
    }
}

TEST_F(BuildingsTest, BoostersCarryTheirLabelsAndTheirOwnChargeClocks)
{
    auto* booster = static_cast<SoldierBoosterBuilding*>(static_cast<WorldObject*>(TakeObject(kTypeSoldierBoosterBuilding, 0)));
    auto* upgrade = static_cast<SoldierUpgradeBuilding*>(static_cast<WorldObject*>(TakeObject(kTypeSoldierUpgradeBuilding, 0)));
    ASSERT_NE(booster, nullptr);
    ASSERT_NE(upgrade, nullptr);
    EXPECT_STREQ(booster->GetLabel(), "INF BSTR");
    EXPECT_EQ(booster->GetUnitType(), 22);
    // Both are placed in the same way through their common base, each with its own controller, so
    // a difference in charge duration comes from the class and not from the placement.
    for (ChargingStructure* b : {static_cast<ChargingStructure*>(booster), static_cast<ChargingStructure*>(upgrade)}) {
        m_controllers.push_back(std::make_unique<PadUpgrade>(b, 1));
        EXPECT_TRUE(b->PlaceUpgrade(Human(0)->NewGlobalGuid(), Vec3{kAt, 0, kAt}, 0, 0, 0, m_controllers.back().get(), 1));
        m_placed.push_back(b);
    }
    EXPECT_EQ(booster->m_chargeDuration, 750);
    EXPECT_EQ(upgrade->m_chargeDuration, 312);
}

// ---- neutral and health buildings ----

TEST_F(BuildingsTest, NeutralBuildingsReadTheirVariantsRecordWhoeverOwnsThem)
{
    const float half[3] = {200.0f, 200.0f, 200.0f};
    // Each variant appears under two owners with one expected armour: 18 gives 13 for slots 0 and
    // 8, and 9 gives 16 for slots 0 and 9.
    struct Case {
        int16_t variant;
        int owner;
        int32_t armour;
    } cases[] = {{18, 0, 13}, {18, 8, 13}, {9, 0, 16}, {9, 9, 16}};
    for (const Case& c : cases) {
        NonPlayerBuilding b(c.variant, half, 200.0f, 0, nullptr, 0, nullptr, 0, nullptr, nullptr);
        // The building is never placed; the GUID drawn from the owner is all that ties it to that
        // player.
        b.m_guid = gPlayers[c.owner]->NewGlobalGuid();
        b.m_hitPoints = b.GetMaxHitPoints();
        // Variant 18 gives type 98, and variant 9 gives type 89.
        EXPECT_EQ(b.GetType(), uint8_t(80 + c.variant));
        EXPECT_EQ(b.GetMaxHitPoints(), 10000);
        EXPECT_EQ(b.GetArmorClass(), c.armour) << c.variant << " " << c.owner;
        EXPECT_EQ(b.GetOwnerVariant(gPlayers[0]), c.variant);
        b.m_hitPoints = 5000;
        // At half its hit points the armour no longer depends on the variant: 13 and 16 both
        // become 11.
        EXPECT_EQ(b.GetArmorClass(), 11);
        b.m_guid = 0;
    }
}

TEST_F(BuildingsTest, AHealthBuildingHealsAtItsRateAndIgnoresItsOwnersSplineShots)
{
    const float half[3] = {200.0f, 200.0f, 200.0f};
    HealthBuilding h(1, half, 200.0f, 0, nullptr, 0, nullptr, 0, nullptr, nullptr);
    h.m_guid = Human(0)->NewGlobalGuid();
    // Set below the maximum of 7500, so a change in either direction would show after the hit.
    h.m_hitPoints = 7000;
    EXPECT_EQ(h.GetMaxHitPoints(), 7500);
    EXPECT_EQ(h.GetHealRate(), 5);
    auto* shot = static_cast<WorldObject*>(TakeObject(kTypeSplineShot, 0));
    ASSERT_NE(shot, nullptr);
    // The GUID comes from the building's own player, which is what makes this the owner's shot.
    shot->m_guid = Human(0)->NewLocalGuid();
    Vec3 at = {kAt, 0, kAt};
    h.TakeDamage(shot, 0, 0, 0, &at);
    EXPECT_EQ(h.m_hitPoints, 7000);
    // The shot was given its GUID by hand and never placed, so the GUID is taken away by hand
    // before the shot goes back to the bank.
    shot->m_guid = 0;
    shot->Recycle();
    h.m_guid = 0;
}

// ---- jammers ----

TEST_F(BuildingsTest, AJammersCircleIsStrictAndOnlyAStandingOneOfAnUnalliedPlayerProtects)
{
    auto* j = static_cast<Jammer*>(static_cast<WorldObject*>(TakeObject(kTypeJammer, 0)));
    ASSERT_NE(j, nullptr);
    // Outside a session the jammer stands as soon as it is placed, so no rise has to be ticked
    // through.
    gSessionState = kSessionNone;
    ASSERT_TRUE(j->Place(gPlayers[8]->NewGlobalGuid(), Vec3{kAt, 0, kAt}, 0, 0, 0));
    // IsPointJammed is given just a point and a slot, so it must find the jammer by itself; this
    // is why the jammer is also added to its player's objects.
    gPlayers[8]->AddObject(j);
    m_placed.push_back(j);
    EXPECT_EQ(j->m_standing, 1);
    EXPECT_GT(j->m_radius, 0.0f);
    const float r = j->m_radius;
    // One unit inside the radius is jammed, and a point exactly on it is not: the distance must be
    // less than the radius.
    EXPECT_TRUE(IsPointJammed(Vec3{kAt + r - 1.0f, 0, kAt}, 0));
    EXPECT_FALSE(IsPointJammed(Vec3{kAt + r, 0, kAt}, 0));
    EXPECT_FALSE(IsPointJammed(Vec3{kAt, 0, kAt}, 8)) << "its own owner";
    j->m_standing = 0;
    EXPECT_FALSE(IsPointJammed(Vec3{kAt, 0, kAt}, 0)) << "still rising";
    EXPECT_EQ(j->GetArmorClass(), 0);
    // Standing again, so that the next check fails for the lack of jamming alone.
    j->m_standing = 1;
    j->m_jamming = 0;
    EXPECT_FALSE(IsPointJammed(Vec3{kAt, 0, kAt}, 0)) << "no jamming";

    j->m_jamming = 1;
    SavedGame bad;
    SaveStream w = bad.Writer();
    // The third value is the standing mark. The field holds 0 or 1, so a 2 must be refused, not
    // taken as true.
    w.WriteFloat(100.0f).WriteInt(1).WriteInt(2).WriteInt(0);
    SaveStream rd = bad.Reader();
    EXPECT_EQ(j->Load(rd), 0) << "a standing mark of 2";
}

// ---- unit buildings ----

TEST_F(BuildingsTest, AnImperiumBuildingSpawnsAfterTick580NearALivingWraithNeverANinth)
{
    auto* b = static_cast<UnitBuilding*>(static_cast<WorldObject*>(TakeObject(kTypeSoldierBuilding, 0)));
    if (!b)
        GTEST_SKIP() << "no soldier building model in this archive";
    // The building is ticked directly, outside the players' own turns, so the ticking player is
    // set by hand and cleared again at the end.
    gTickingPlayer = gPlayers[8];
    ASSERT_TRUE(b->Place(gPlayers[8]->NewGlobalGuid(), Vec3{kAt, 0, kAt}, 0, 0, 0));
    m_placed.push_back(b);
    EXPECT_EQ(b->m_lastSpawnTick, 0);
    GiveWraith(0, kAt + 5000.0f, kAt);
    // The last spawn tick starts at 0, so 580 ticks have passed here, and that is still too few:
    // the wait must be longer than 580.
    SetTick(580);
    b->HandleUniverseTick();
    EXPECT_EQ(b->m_spawnCount, 0u);
    // These 12000 ticks have room for some twenty spawns at about 600 ticks each, so the 8 found
    // below is a limit and not a want of time.
    for (int32_t t = 581; t < 581 + 20 * 600; ++t) {
        SetTick(t);
        b->HandleUniverseTick();
    }
    EXPECT_EQ(b->m_spawnCount, 8u);
    gTickingPlayer = nullptr;
}

TEST_F(BuildingsTest, AUnitBuildingRecordRoundTripsAndForgedCountsAreRefused)
{
    auto* b = static_cast<UnitBuilding*>(static_cast<WorldObject*>(TakeObject(kTypeTankBuilding, 0)));
    if (!b)
        GTEST_SKIP() << "no tank building model in this archive";
    SetTick(2000);
    ASSERT_TRUE(b->Place(gPlayers[8]->NewGlobalGuid(), Vec3{kAt, 0, kAt}, 0, 0, 0));
    m_placed.push_back(b);
    b->m_lastSpawnTick = 1500;
    b->m_spawnCount = 3;
    // Bits 0 and 2 are set.
    b->m_citadelMask = 5;
    SavedGame game;
    SaveStream out = game.Writer();
    b->Save(out);
    // Cleared so that the values read below must have come from the record.
    b->m_spawnCount = 0;
    b->m_citadelMask = 0;
    SaveStream in = game.Reader();
    ASSERT_EQ(b->Load(in), 1);
    EXPECT_EQ(b->m_lastSpawnTick, 1500);
    EXPECT_EQ(b->m_spawnCount, 3u);
    EXPECT_EQ(b->m_citadelMask, 5u);
    EXPECT_EQ(b->m_pCommander, nullptr);

    // 9 is one above the most a building spawns and -1 is below zero. In the last case the count
    // of 2 is good, so it is the commander mark of 2 that must be refused.
    struct Case {
        int32_t count, commander;
    } cases[] = {{9, 0}, {-1, 0}, {2, 2}};
    for (const Case& c : cases) {
        b->m_spawnCount = uint32_t(c.count);
        SavedGame bad;
        SaveStream w = bad.Writer();
        // The base part is written by the real Save and so is sound. The building's own four
        // numbers follow by hand, and just the last two are forged, so the refusal must come from
        // them.
        b->Structure::Save(w);
        w.WriteInt(0).WriteUnsigned(0).WriteInt(c.count).WriteInt(c.commander);
        // A new building for every case, because the refusal gives it back. It is not put into
        // m_placed for the same reason.
        auto* fresh = static_cast<UnitBuilding*>(static_cast<WorldObject*>(TakeObject(kTypeTankBuilding, 0)));
        ASSERT_NE(fresh, nullptr);
        ASSERT_TRUE(fresh->Place(gPlayers[8]->NewGlobalGuid(), Vec3{kAt, 0, kAt}, 0, 0, 0));
        SaveStream r = bad.Reader();
        EXPECT_EQ(fresh->Load(r), 0) << c.count << " " << c.commander;
        EXPECT_EQ(fresh->m_guid, 0u);
    }
}

// ---- defence turrets ----

TEST_F(BuildingsTest, ACalledInTurretFallsAndSettlesAtAFractionOfItsHalfHeight)
{
    auto* t = Gun<Turret>(0);
    // The position is the turret's centre, so a turret placed on the ground has its ground level
    // half its height below.
    const float ground = t->m_position.y - t->m_halfSize.y;
    t->m_position.y = ground + 2000.0f;
    // The in-route order is what makes Move() lower the turret; when the turret settles, the order
    // goes.
    t->PushSimpleOrder(2, kOrderInRoute, nullptr);
    ASSERT_NE(t->m_pOrders, nullptr);
    ASSERT_EQ(t->m_pOrders->m_kind, kOrderInRoute);
    // Ends when the order is gone or another kind heads the list; 200 moves bound the fall from
    // 2000 units.
    for (int i = 0; i < 200 && t->m_pOrders && t->m_pOrders->m_kind == kOrderInRoute; ++i)
        t->Move();
    // The resting height is not the placed one: with a half height of 200 the centre settles 90
    // above the ground, not 200.
    EXPECT_FLOAT_EQ(t->m_position.y, ground + 0.45f * t->m_halfSize.y);
}

TEST_F(BuildingsTest, AGatlingDropsAMoveOrderASamSiteKeepsIt)
{
    auto* gatling = Gun<Turret>(0);
    auto* sam = Gun<SamSite>(0, kAt + 3000.0f);
    // One Think() each is enough to tell them apart: the gatling throws the order away at once,
    // while the SAM site leaves it at the head of its list.
    for (Unit* u : {static_cast<Unit*>(gatling), static_cast<Unit*>(sam)}) {
        u->PushSimpleOrder(3, kOrderMoveTo, nullptr);
        ASSERT_NE(u->m_pOrders, nullptr);
        ASSERT_EQ(u->m_pOrders->m_kind, kOrderMoveTo);
        u->Think();
    }
    // The order may be gone altogether or have given way to another kind; both count as dropped.
    EXPECT_TRUE(!gatling->m_pOrders || gatling->m_pOrders->m_kind != kOrderMoveTo);
    ASSERT_NE(sam->m_pOrders, nullptr);
    EXPECT_EQ(sam->m_pOrders->m_kind, kOrderMoveTo);
    EXPECT_EQ(sam->m_flags & kObjectHitsGround, 0u);
    EXPECT_FLOAT_EQ(gatling->m_position.y - sam->m_position.y, 360.0f) << "a human SAM site stands lower";
}

TEST_F(BuildingsTest, ALightTurretWithoutAGunNeitherFiresNorClaims)
{
    auto* site = Gun<LightTurret>(8);
    delete site->m_pPrimaryGun;   // a gun that could not be made
    // Cleared after the delete, so the site sees that it has no gun and its destructor does not
    // free the gun again.
    site->m_pPrimaryGun = nullptr;
    auto* missile = static_cast<BallisticMissile*>(TakeObject(kTypeBallisticMissile, 0));
    if (!missile)
        GTEST_SKIP() << "no missile model in this archive";
    missile->m_guid = Human(0)->NewLocalGuid();
    site->OrderAttack(missile);
    // A claim marks the missile as taken, and a claimed missile is not taken again. A site that
    // cannot fire must therefore leave both the mark and its own count alone.
    EXPECT_EQ(missile->m_claimed, 0);
    EXPECT_EQ(site->m_interceptCount, 0);
    missile->m_guid = 0;
    missile->Recycle();
}

TEST_F(BuildingsTest, ALightTurretClaimsFourMissilesAWindowAndNeverOneTwice)
{
    auto* site = Gun<LightTurret>(8);
    if (!site->m_pPrimaryGun)
        GTEST_SKIP() << "no gun for the site in this archive";
    std::vector<BallisticMissile*> missiles;
    // One missile more than a window allows, so the last can be turned away and then claimed in
    // the next window.
    for (int i = 0; i < 5; ++i) {
        auto* m = static_cast<BallisticMissile*>(TakeObject(kTypeBallisticMissile, 0));
        if (!m)
            GTEST_SKIP() << "no missile model in this archive";
        m->m_guid = Human(0)->NewLocalGuid();
        m->m_missileState = BallisticMissile::kCruise;
        // Any value but 0 would do: it shows that the claim sets the intercept tick back to 0.
        m->m_interceptTick = 7;
        missiles.push_back(m);
    }
    for (int i = 0; i < 4; ++i) {
        site->OrderAttack(missiles[size_t(i)]);
        EXPECT_EQ(missiles[size_t(i)]->m_claimed, 1) << i;
        EXPECT_EQ(missiles[size_t(i)]->m_missileState, BallisticMissile::kIntercepted) << i;
        EXPECT_EQ(missiles[size_t(i)]->m_interceptTick, 0) << i;
        if (i == 0) {
            // A second order on the same missile must not use up another of the four places, so
            // the count stays at 1.
            site->OrderAttack(missiles[0]);   // already claimed: not taken twice
            EXPECT_EQ(site->m_interceptCount, 1);
        }
    }
    EXPECT_EQ(site->m_interceptCount, 4);
    site->OrderAttack(missiles[4]);   // the window is full
    EXPECT_EQ(missiles[4]->m_claimed, 0);
    EXPECT_EQ(site->m_interceptCount, 4);
    // 321 ticks on, the old window is over. The next claim opens a new one and the count starts
    // again at 1 instead of going on to 5.
    SetTick(gGameTick + 321);
    site->OrderAttack(missiles[4]);   // a new window
    EXPECT_EQ(missiles[4]->m_claimed, 1);
    EXPECT_EQ(site->m_interceptCount, 1);
    for (BallisticMissile* m : missiles) {
        m->m_guid = 0;
        m->Recycle();
    }
}

TEST_F(BuildingsTest, ALightTurretKeepsItsWindowOfInterceptionsThroughASave)
{
    auto* site = Gun<LightTurret>(8);
    site->m_interceptWindowStart = 1234;
    site->m_interceptCount = 3;
    // A negative pitch, so that its sign is seen to survive the save as well.
    site->m_desiredPitch = -40;
    SavedGame game;
    {
        SaveStream out = game.Writer();
        site->Save(out);
    }
    site->Recycle();   // loaded as a fresh object is
    {
        SaveStream in = game.Reader();
        ASSERT_EQ(site->Load(in), 1);
    }
    EXPECT_EQ(site->m_interceptWindowStart, 1234);
    EXPECT_EQ(site->m_interceptCount, 3);
    EXPECT_EQ(site->m_desiredPitch, -40);

    // The record is written by the real Save with just this count out of range, four being the
    // most a window holds, so the refusal can be put down to it.
    site->m_interceptCount = 5;   // more than a window holds
    SavedGame forged;
    {
        SaveStream out = forged.Writer();
        site->Save(out);
    }
    site->Recycle();
    SaveStream in = forged.Reader();
    EXPECT_EQ(site->Load(in), 0);
    EXPECT_EQ(site->m_guid, 0u);
}

// ---- the citadel tower ----

TEST_F(BuildingsTest, ATowerGrowsToFullHitPointsIn937TicksCarryingItsDamage)
{
    auto* tower = new CitadelTurret(kHalf, 100.0f, nullptr, 0, 0, 0, kNone, kNone, kNone, nullptr);
    m_owned.push_back(tower);
    SetTick(1000);
    // During a mission a tower rises from step 0 with 100 hit points; outside one it stands
    // complete at once. The state is needed for the placement alone and is put back right after
    // it.
    gSessionState = kSessionMission;
    ASSERT_TRUE(tower->PlaceOnCitadel(gPlayers[8]->NewGlobalGuid(), Vec3{kAt, 300, kAt}, 0, 0, 0, nullptr));
    gSessionState = kSessionNone;
    const int32_t full = tower->GetFullHitPoints();
    ASSERT_GT(full, 100);
    EXPECT_EQ(tower->m_raiseStep, 0);
    EXPECT_EQ(tower->m_hitPoints, 100);
    EXPECT_EQ(tower->GetArmorClass(), 0);
    int32_t t = 1000;
    for (; tower->m_raiseStep < 10; ++t) {
        SetTick(t);
        tower->HandleUniverseTick();
    }
    // Damage taken a third of the way up. Each later step must add its share to the hit points the
    // tower has; setting them from the step would wipe the 40 out.
    tower->m_hitPoints -= 40;
    for (; tower->m_raiseStep < 30 && t < 3000; ++t) {
        SetTick(t);
        tower->HandleUniverseTick();
    }
    // t was counted on once more after the last tick run, so t - 1 is the tick on which step 30
    // came: 1937. That makes about 31 ticks a step.
    EXPECT_EQ(t - 1, 1000 + 937);
    EXPECT_EQ(tower->m_hitPoints, full - 40);

    // A start tick far in the past cannot give more than the full hit points.
    tower->m_raiseStep = 0;
    tower->m_hitPoints = 100;
    // The step worked out from so many elapsed ticks would be far beyond 30. It must be held at 30
    // before the hit points are added, or the tower would get more than its full strength.
    tower->m_raiseStartTick = -1000000;
    tower->HandleUniverseTick();
    EXPECT_EQ(tower->m_raiseStep, 30);
    EXPECT_EQ(tower->m_hitPoints, full);
    // The rise adds evenly to the first 100: 100 + (1100 - 100) * 15 / 30 = 600.
    EXPECT_EQ(TowerHitPointsAtStep(1100, 15), 600);
}

TEST_F(BuildingsTest, ARestoredTowerStandsAtOnceAndAForgedRaiseStepIsRefused)
{
    auto* tower = new CitadelTurret(kHalf, 100.0f, nullptr, 0, 0, 0, kNone, kNone, kNone, nullptr);
    m_owned.push_back(tower);
    SetTick(500);
    gSessionState = kSessionNone;
    ASSERT_TRUE(tower->PlaceOnCitadel(gPlayers[8]->NewGlobalGuid(), Vec3{kAt, 300, kAt}, 0, 0, 0, nullptr));
    EXPECT_EQ(tower->m_raiseStep, 30);
    EXPECT_EQ(tower->m_hitPoints, tower->GetFullHitPoints());
    SavedGame game;
    SaveStream out = game.Writer();
    tower->Save(out);
    SaveStream in = game.Reader();
    ASSERT_EQ(tower->Load(in), 1);
    EXPECT_EQ(tower->m_raiseStep, 30);

    // A raise step of 31 is refused and the tower goes back.
    tower->m_raiseStep = 31;
    SavedGame forged;
    SaveStream w = forged.Writer();
    // A whole record from the real Save, wrong in the raise step alone; 30 is the last step there
    // is.
    tower->Save(w);
    SaveStream r = forged.Reader();
    EXPECT_EQ(tower->Load(r), 0);
    EXPECT_EQ(tower->m_guid, 0u);
}

TEST_F(BuildingsTest, ATowerHoldsFireBehindItsOwnPadSectorAndTapFireFiresOnce)
{
    auto* tower = new CitadelTurret(kHalf, 100.0f, nullptr, 0, 0, 0, kNone, kNone, kNone, nullptr);
    m_owned.push_back(tower);
    CitadelSite* site = Site(8, 5000);
    // Pad 1 lies 2000 straight ahead along z, which is heading 0. The array is local and the site
    // just points to it, so the pointer is cleared before the test ends.
    Vec3 pads[2] = {{kAt, 0, kAt}, {kAt, 0, kAt + 2000.0f}};
    site->m_padPoints = pads;
    site->m_padCount = 2;
    site->m_padDistances[1] = 2000.0f;
    // The headings run from 2000 up through 0 to 48, so the test for them has to wrap round: 0 is
    // inside and 512 is outside.
    site->m_padSectors[1] = {10, 20, 2000, 48};   // across heading 0
    PadUpgrade controller(tower, 0, site, 0);
    ASSERT_TRUE(tower->PlaceOnCitadel(gPlayers[8]->NewGlobalGuid(), pads[0], 0, 0, 0, &controller));
    WorldObject target;
    target.m_guid = Human(0)->NewLocalGuid();
    // At 5000 the target is behind the building on pad 1, 2000 away, and the gun's heading of 0 is
    // within that pad's sector. Both are needed to hold fire, and the checks below take them away
    // one at a time.
    target.m_position = {kAt, 0, kAt + 5000.0f};
    tower->m_pTarget = &target;
    tower->m_turretRelYaw = 0;
    EXPECT_EQ(tower->IsFireBlocked(), 1);
    target.m_position = {kAt, 0, kAt + 1000.0f};
    EXPECT_EQ(tower->IsFireBlocked(), 0) << "nearer than the building";
    target.m_position = {kAt, 0, kAt + 5000.0f};
    tower->m_turretRelYaw = 512;
    EXPECT_EQ(tower->IsFireBlocked(), 0) << "outside its headings";
    tower->m_turretRelYaw = 0;
    // Heading and distance would block again here, so it is the lost controller alone that lets
    // the tower fire. Clearing the pointer also keeps the tower from holding on to the local
    // controller after the test.
    tower->m_pOwningUpgrade = nullptr;
    EXPECT_EQ(tower->IsFireBlocked(), 0) << "a broken link never holds fire";
    // The target is a local object too, so the tower must let go of it before it is gone.
    tower->m_pTarget = nullptr;
    target.m_guid = 0;

    // Start and end fire in one tick latch a shot.
    tower->m_unitFlags |= kUnitTurretFixed;
    SmallTickMessage start, end;
    start.m_kind = TICK_HUMAN_TRRT_START_FIRE;
    end.m_kind = TICK_HUMAN_TRRT_END_FIRE;
    SetTick(700);
    // The end comes in the same tick and clears the held bit before any shot could be fired from
    // it. The latch remembers the press, so a quick tap still gives its one shot.
    tower->ExecuteCommand(&start);
    tower->ExecuteCommand(&end);
    EXPECT_EQ(tower->m_fireLatch, kTowerFireBit);
    EXPECT_EQ(tower->m_heldBits & kTowerFireBit, 0u);
    tower->m_fireLatch = 0;
    // The operator ~ widens to int, so the mask is cut back to the flags' own width.
    tower->m_unitFlags &= uint8_t(~kUnitTurretFixed);
    site->m_padPoints = nullptr;
}

TEST_F(BuildingsTest, TheDrivenGunsPitchStaysWithinItsLimits)
{
    auto* tower = new CitadelTurret(kHalf, 100.0f, nullptr, 0, 0, 0, kNone, kNone, kNone, nullptr);
    m_owned.push_back(tower);
    ASSERT_TRUE(tower->PlaceOnCitadel(Human(0)->NewGlobalGuid(), Vec3{kAt, 300, kAt}, 0, 0, 0, nullptr));
    tower->m_unitFlags |= kUnitTurretFixed;
    // Five strong pushes one way and then five the other, with the limits checked after every one,
    // so a pitch that overshoots even for one call is caught.
    for (int16_t push : {int16_t(-300), int16_t(300)}) {
        for (int i = 0; i < 5; ++i) {
            tower->m_axis2 = push;
            tower->ApplyControls(0);
            EXPECT_GE(tower->m_renderTurretPitch, kTowerLowestPitch);
            EXPECT_LE(tower->m_renderTurretPitch, kTowerHighestPitch);
        }
    }
    // The last five pushes were positive, so the pitch must have come to rest exactly on the upper
    // limit.
    EXPECT_EQ(tower->m_renderTurretPitch, kTowerHighestPitch);
    tower->m_axis2 = 0;
    tower->m_unitFlags &= uint8_t(~kUnitTurretFixed);
}

}  // namespace
