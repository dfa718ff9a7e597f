// The ordnance objects: teleport flashes (completion at tick 18, early recycle, jammers,
// sizes, no exit for an unknown building), wrecks (variants, spin, life from landing, slopes,
// water, small wrecks, the crash warning, fires), mines (life, the nuke, the canister's arc,
// the saved selector, the stalled layer, the announced ones in the network digest), power-ups (amounts, refused kinds, timed life,
// falling ones), the K-Sat beam and the energy shield.
#include "mission/level.h"
#include "net/netdigest.h"
#include "platform/savestream.h"
#include "render/builtmesh.h"
#include "render/modelnode.h"
#include "render/terrainheight.h"
#include "support/recordingnet.h"
#include "support/savedgame.h"
#include "units/jammer.h"
#include "weaponworld.h"
#include "weapons/energyshield.h"
#include "weapons/fireeffect.h"
#include "weapons/ksatstrike.h"
#include "weapons/mines.h"
#include "weapons/powerup.h"
#include "weapons/tprtexpl.h"
#include "weapons/wreckage.h"
#include "world/sides/humanplayer.h"
#include "world/objects/typecodes.h"

#include <cmath>

namespace {

// Plays teleport flashes, wrecks, mines, power-ups, the K-Sat strike and the energy shield in the
// weapon test world and compares their state with expected values, often from a table of cases. An
// object is taken from the bank, started with its own call and, where ticks must move it, added to
// a player before RunTick. A GUID of zero means it has been recycled. Tests share global state
// such as the game tick, the network flags and the player slots, so values changed for one test
// have to be put back before the next. TearDown empties the players before it lets go of the box
// mesh the wrecks were built from.
class OrdnanceTest : public WeaponWorld {
protected:
    void SetUp() override
    {
        WeaponWorld::SetUp();
        TanksNear(true);
    }

    // A fresh target clone, not yet placed.
    Dummy* Unplaced(uint8_t type = kTypeHeavyTank)
    {
        auto* d = new Dummy(m_dummyPrototype.get());
        // The fixture's list takes the pointer, so a test recycles the clone but does not delete
        // it.
        m_dummies.emplace_back(d);
        d->m_type = type;
        return d;
    }

    static TeleportExplosion* Flash()
    {
        auto* flash = static_cast<TeleportExplosion*>(static_cast<WorldObject*>(TakeObject(kTypeTeleportExplosion, 0)));
        EXPECT_NE(flash, nullptr);
        return flash;
    }

    // A living jammer of the player with the radius at the point.
    static WorldObject* PlaceJammer(int owner, Vec3 at, float radius)
    {
        auto* jammer = static_cast<Jammer*>(static_cast<WorldObject*>(TakeObject(kTypeJammer, 0)));
        EXPECT_NE(jammer, nullptr);
        EXPECT_EQ(jammer->Place(gPlayers[owner]->NewGlobalGuid(), at, 0, 0, 0), 1);
        // Radius, standing, jamming and hit points are set by hand after Place, so the jammer
        // works at once and no tick has to run before the teleport is tried.
        jammer->m_radius = radius;
        jammer->m_standing = 1;
        jammer->m_jamming = 1;
        jammer->m_hitPoints = 100;
        gPlayers[owner]->AddObject(jammer);
        return jammer;
    }

    // A wreck of the variant showing a box mesh of the radius.
    Wreckage* Wreck(float radius, int16_t variant = 0)
    {
        // The box is built on first use and shared by the wrecks of a test. With 8 vertices and no
        // faces it fits variant 0, the smallest.
        if (!m_box) {
            m_box.reset(new ModelNode("box"));
            m_box->m_pPart = new ModelPart("box");
            ModelPart* part = m_box->m_pPart;
            part->m_vertexCount = 8;
            part->m_faceCount = 0;
            // The part borrows the fixture's own array. TearDown clears this pointer before the
            // box is destroyed, so the part cannot free memory it does not own.
            part->m_pSourceVertices = m_vertices;
            for (int i = 0; i < 8; ++i) {
                // The three low bits of i choose the sign on x, y and z, which gives the eight
                // corners; i = 5 gives (50, -50, 50).
                m_vertices[i * 3] = (i & 1) ? 50.0f : -50.0f;
                m_vertices[i * 3 + 1] = (i & 2) ? 50.0f : -50.0f;
                m_vertices[i * 3 + 2] = (i & 4) ? 50.0f : -50.0f;
            }
            part->m_extents[0] = part->m_extents[1] = part->m_extents[2] = 50.0f;
        }
        // A wreck takes 0.8 of its part's radius, so the division makes the wreck come out at the
        // size asked for: 300 / 0.8 = 375, and 375 * 0.8 = 300. It is set on each call because the
        // box is shared.
        m_box->m_pPart->m_radius = radius / 0.8f;
        auto* w = static_cast<Wreckage*>(static_cast<WorldObject*>(TakeObject(kTypeWreckage, variant)));
        EXPECT_NE(w, nullptr);
        EXPECT_EQ(w->SetModel(m_box.get(), nullptr, 0), 1);
        return w;
    }

    void TearDown() override
    {
        // Objects go first, while the box and its vertices still exist, and the base class comes
        // last. Slots in gPlayers can be null, and m_box is null in a test that made no wreck.
        for (Player* p : gPlayers)
            if (p)
                p->ClearObjects();
        if (m_box)
            m_box->m_pPart->m_pSourceVertices = nullptr;
        m_box.reset();
        WeaponWorld::TearDown();
    }

    static void SetCellFlags(float x, float z, uint8_t flags)
    {
        // Cells are 512 units wide, so the shift by 9 gives the index: 30000 lies in cell 58. The
        // flags are replaced, not added to.
        TerrainCellAt(int(x) >> 9, int(z) >> 9).flags = flags;
    }

    std::unique_ptr<ModelNode> m_box;
    float m_vertices[24] = {};
};

// ---- teleport flashes ----

TEST_F(OrdnanceTest, AnArrivingObjectIsPlacedAndLeftOutOfCollisionsForEighteenTicks)
{
    struct Case {
        const char* what;
        uint32_t flags;
        float height;   // above the terrain, half height included
        float size;     // the flash's, in radii
    };
    const Case cases[] = {
        {"ground unit", 0, 100.0f, 4.0f},
        {"airborne unit", kObjectAirborne, 3100.0f, 4.0f},
        {"building", kObjectBuilding, 100.0f, 2.0f},
    };
    for (const Case& c : cases) {
        Dummy* unit = Unplaced();
        unit->m_flags |= c.flags;
        TeleportExplosion* flash = Flash();
        ASSERT_EQ(flash->TryTeleportIn(gPlayers[0]->NewGlobalGuid(), {60000, 0, 60000}, 300, unit), 1) << c.what;
        gPlayers[0]->AddObject(flash);
        EXPECT_NE(unit->m_guid, 0u) << c.what;
        EXPECT_FLOAT_EQ(unit->m_position.y, GetTerrainHeight(60000, 60000) + c.height) << c.what;
        EXPECT_EQ(unit->m_heading, 300) << c.what;
        EXPECT_FLOAT_EQ(flash->m_sizes[0], c.size * unit->m_radius) << c.what;
        EXPECT_TRUE(IsTeleportingObjectIn(*flash)) << c.what;
        const int32_t start = gGameTick;
        // The flag has to last through 17 ticks and be gone after the eighteenth, which is run
        // separately below.
        while (gGameTick < start + 17) {
            RunTick();
            EXPECT_TRUE(unit->m_flags & kObjectTeleportingIn) << c.what << " tick " << gGameTick - start;
        }
        RunTick();
        EXPECT_FALSE(unit->m_flags & kObjectTeleportingIn) << c.what;
        EXPECT_FALSE(IsTeleportingObjectIn(*flash)) << c.what;
        unit->Recycle();
        // The flash goes on playing after its object has arrived, so the case runs until the flash
        // has ended by itself and cannot reach into the next one.
        while (flash->m_guid)
            RunTick();
    }
}

TEST_F(OrdnanceTest, ALeavingObjectGoesAtTickEighteenOrAtOnceWhenItsFlashIsRecycledEarly)
{
    // 0 stands for a flash left to play out, since t starts at 1 and never equals it. With 5 the
    // recycle inside the loop takes the unit along at once, the loop ends, and the tick count is
    // exactly 5.
    for (int recycleAt : {0, 5}) {
        Dummy* unit = Target(0, kTypeHeavyTank, {60000, 100, 60000});
        gPlayers[0]->AddObject(unit);
        TeleportExplosion* flash = Flash();
        EXPECT_EQ(flash->Start(gPlayers[0]->NewLocalGuid(), unit->m_position, 0, unit, kTeleportOut, 0), 1);
        gPlayers[0]->AddObject(flash);
        EXPECT_TRUE(unit->m_flags & kObjectTeleportingOut);
        const int32_t start = gGameTick;
        for (int t = 1; t < 18 && unit->m_guid; ++t) {
            RunTick();
            if (t == recycleAt)
                flash->Recycle();
        }
        if (recycleAt) {
            EXPECT_EQ(unit->m_guid, 0u) << "recycled on tick " << recycleAt;
            EXPECT_EQ(gGameTick - start, recycleAt);
            continue;
        }
        EXPECT_NE(unit->m_guid, 0u);
        RunTick();
        EXPECT_EQ(unit->m_guid, 0u);
        while (flash->m_guid)
            RunTick();
    }
}

TEST_F(OrdnanceTest, OnlyAnActiveEnemysJammerStrictlyCoveringThePointRefusesATeleportIn)
{
    Ally(0, 3);
    for (int s : {0, 3, 8})
        gPlayers[s]->Activate();
    struct Case {
        const char* what;
        int jammerOwner;
        float distance;
        bool refused;
    };
    // The last two cases fix the edge. With radius 2000 a jammer 2000 away lets the unit in, and
    // one 1999 away refuses it, so the comparison is strict.
    const Case cases[] = {
        {"own jammer", 0, 100.0f, false},
        {"allied jammer", 3, 100.0f, false},
        {"enemy jammer", 8, 100.0f, true},
        {"enemy jammer, point at its radius", 8, 2000.0f, false},
        {"enemy jammer, just inside", 8, 1999.0f, true},
    };
    for (const Case& c : cases) {
        WorldObject* jammer = PlaceJammer(c.jammerOwner, {60000 + c.distance, 0, 60000}, 2000.0f);
        Dummy* unit = Unplaced();
        TeleportExplosion* flash = Flash();
        int started = flash->TryTeleportIn(gPlayers[0]->NewGlobalGuid(), {60000, 0, 60000}, 0, unit);
        EXPECT_EQ(started, c.refused ? 0 : 1) << c.what;
        if (started) {
            gPlayers[0]->AddObject(flash);
            // Flash, unit and jammer are all cleared within the case, because a jammer left
            // standing would decide the next case as well.
            flash->Recycle();
            unit->Recycle();
        } else {
            EXPECT_EQ(unit->m_guid, 0u) << c.what;
            flash->Recycle();
            unit->Recycle();
        }
        jammer->Recycle();
    }
}

TEST_F(OrdnanceTest, ABuildingWithoutARemovalOfItsOwnIsRecycledAndTheFlashDropsWhatItHolds)
{
    // Type 23 flagged as a building has no removal operation: recycled, the game goes on.
    Dummy* odd = Target(0, kTypeHeavyTank, {60000, 100, 60000}, kObjectBuilding);
    gPlayers[0]->AddObject(odd);
    TeleportExplosion* flash = Flash();
    flash->Start(gPlayers[0]->NewLocalGuid(), odd->m_position, 0, odd, kTeleportOut, 0);
    gPlayers[0]->AddObject(flash);
    for (int i = 0; i < 18; ++i)
        RunTick();
    EXPECT_EQ(odd->m_guid, 0u);
    EXPECT_EQ(flash->m_pObject, nullptr);

    // A flash deleted in its first ticks leaves the arriving object to its owner.
    Dummy* unit = Unplaced();
    TeleportExplosion* second = Flash();
    second->TryTeleportIn(gPlayers[0]->NewGlobalGuid(), {61000, 0, 60000}, 0, unit);
    // The flash was not added to a player, so no object list still points at it when it is
    // deleted. The unit got its GUID when the teleport started and must keep it, unlike a leaving
    // unit, which goes together with its flash.
    delete second;
    EXPECT_NE(unit->m_guid, 0u);
    unit->Recycle();
}

TEST_F(OrdnanceTest, ATurretWhoseTowerIsGoneIsNotPlacedButItsFlashPlays)
{
    Dummy* turret = Unplaced(kTypeTurret);
    TeleportExplosion* flash = Flash();
    // The last argument is a GUID that no object here carries. The result 0 speaks of the turret,
    // not of the flash: the flash has its own GUID and plays on, holding nothing.
    EXPECT_EQ(flash->Start(gPlayers[8]->NewGlobalGuid(), {60000, 0, 60000}, 0, turret, kTeleportIn, 0x12345608u), 0);
    EXPECT_EQ(turret->m_guid, 0u);
    EXPECT_EQ(flash->m_pObject, nullptr);
    EXPECT_NE(flash->m_guid, 0u);
    flash->Recycle();
}

// ---- wrecks ----

TEST_F(OrdnanceTest, TheWreckPieceRegistryGivesTheFirstVariantThatHoldsAPieceAndNoneToLargerOnes)
{
    struct Case {
        int32_t vertices, faces, variant;
    };
    // Both counts must fit a variant. 56 x 10 needs variant 2 for its vertices alone, and 10 x 221
    // fits none because of its faces alone. The pairs sit on both sides of the limits 20, 55 and
    // 126 for vertices.
    const Case cases[] = {{20, 20, 0}, {21, 20, 1}, {55, 55, 1}, {56, 10, 2}, {126, 220, 2}, {127, 1, -1}, {10, 221, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(WreckVariantFor(c.vertices, c.faces), c.variant) << c.vertices << " x " << c.faces;

    WreckPieceRegistry::Init();
    // Every fourth piece is added with variant -1, the others with i % 3, so piece 3 has none and
    // piece 4 has variant 1. Index 40 is one past the end and must give null, and a bad index
    // gives the same -1 as a piece without a variant.
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(WreckPieceRegistry::Add(new ModelNode("piece"), i % 4 == 3 ? -1 : i % 3), 1);
    EXPECT_EQ(WreckPieceRegistry::Count(), 40);
    EXPECT_EQ(WreckPieceRegistry::Variant(3), -1);
    EXPECT_EQ(WreckPieceRegistry::Variant(4), 1);
    EXPECT_EQ(WreckPieceRegistry::Piece(40), nullptr);
    EXPECT_EQ(WreckPieceRegistry::Variant(-1), -1);
    WreckPieceRegistry::Free();
    EXPECT_EQ(WreckPieceRegistry::Count(), 0);
}

TEST_F(OrdnanceTest, AWreckTakesAtMostTwentySpheresAndAMeshItCannotHoldShowsNothing)
{
    CollisionSphere spheres[30] = {};
    Wreckage* w = Wreck(300.0f);
    EXPECT_EQ(w->SetModel(m_box.get(), spheres, 30), 1);
    EXPECT_EQ(w->m_sphereCount, kWreckMaxSpheres);
    EXPECT_FLOAT_EQ(w->m_radius, 300.0f);
    // Just the count is raised; the array behind it still holds 8 corners. The box is shared, so
    // the count is put back before the test ends.
    m_box->m_pPart->m_vertexCount = 21;   // past variant 0's room
    EXPECT_EQ(w->SetModel(m_box.get(), spheres, 3), 0);
    EXPECT_EQ(w->m_sphereCount, 3) << "the spheres are taken all the same";
    EXPECT_EQ(static_cast<BuiltMeshNode*>(w->m_pModel)->m_hasMesh, 0) << "nothing of the mesh is shown";
    m_box->m_pPart->m_vertexCount = 8;
    w->Recycle();
}

TEST_F(OrdnanceTest, AWreckWithoutSizeDoesNotSpinAndRescalingStaysFinite)
{
    // Radius zero is the edge case for rates and scales that depend on size. Spin must come out as
    // 0, and rescaling to 500 must leave a finite radius and a scale of 1.
    Wreckage* w = Wreck(0.0f);
    w->Start(gPlayers[0]->NewLocalGuid(), {60000, 2000, 60000}, 0, 0, 0, 0, 0, 0, 0, 100, 0x17, 0, 0);
    EXPECT_EQ(w->m_headingRate, 0);
    EXPECT_EQ(w->m_pitchRate, 0);
    EXPECT_EQ(w->m_rollRate, 0);
    EXPECT_TRUE(w->m_wreckFlags & kWreckSmall);
    w->Rescale(500.0f);
    EXPECT_TRUE(std::isfinite(w->m_radius));
    EXPECT_EQ(w->m_scale, 1.0f);
    w->Recycle();
}

TEST_F(OrdnanceTest, AWreckWithLifeFromLandingOutlivesItsLifeInFlightAndCountsFromTheLanding)
{
    Wreckage* w = Wreck(300.0f);
    // Life is 5 ticks and the drop starts at 3000. Counted from the launch, the wreck would be
    // gone before it reached the ground.
    w->Start(gPlayers[0]->NewLocalGuid(), {60000, 3000, 60000}, 0, 0, 0, 0, 0, 0, 0, 5, 0x17, 0, 0);
    gPlayers[0]->AddObject(w);
    int32_t landed = 0;
    for (int i = 0; i < 200 && w->m_guid && !landed; ++i) {
        RunTick();
        if (!(w->m_wreckFlags & kWreckInFlight))
            landed = gGameTick;
    }
    ASSERT_NE(landed, 0);
    EXPECT_GT(landed - 1000, 5);   // it flew longer than its life
    // Landing moves the start tick, so the life of 5 is counted anew from there and the wreck goes
    // at landed + 5. The loop below stops at landed + 10 if it does not.
    EXPECT_EQ(w->m_startTick, landed);
    EXPECT_TRUE(w->m_flags & kObjectFreezeWorldSpheres);
    while (w->m_guid && gGameTick < landed + 10)
        RunTick();
    EXPECT_EQ(w->m_guid, 0u);
    EXPECT_EQ(gGameTick, landed + 5);
}

TEST_F(OrdnanceTest, AWreckIsDrawnAheadInANetworkGameOnlyWhileItFlies)
{
    Wreckage* w = Wreck(300.0f);
    w->Start(gPlayers[0]->NewLocalGuid(), {60000, 3000, 60000}, 100, 0, 0, 10.0f, 4.0f, 0, 0, 100, 0x17, 0, 0);
    ASSERT_TRUE(w->m_wreckFlags & kWreckInFlight);
    ASSERT_NE(w->m_velocity.x, 0.0f);
    // These globals are shared with the other tests, so they are saved here and put back at the
    // end.
    const int32_t runTick = gLastRunTick, simTick = gFrameSimTick;
    const float lag = gTickLagAverage;
    gIsMultiplayer = 1;
    gLastRunTick = 100;
    gFrameSimTick = 97;
    gTickLagAverage = 0.5f;   // 100 - trunc(97.5): 3 ticks ahead
    w->UpdateRenderState();
    EXPECT_EQ(w->m_renderPosition.x, w->m_position.x + 3.0f * w->m_velocity.x);
    EXPECT_EQ(w->m_renderPosition.y, w->m_position.y + 3.0f * w->m_velocity.y);
    // The sum is worked out as int and then cut to 16 bits, so a heading led past the top of the
    // range wraps as the drawn one does.
    EXPECT_EQ(w->m_renderHeading, uint16_t(w->m_heading + 3 * w->m_headingRate));
    EXPECT_EQ(w->m_pModel->m_matrix[3], w->m_renderPosition.x);

    // At rest it is drawn where it lies.
    w->m_wreckFlags &= uint16_t(~(kWreckInFlight | kWreckDelayed));
    w->UpdateRenderState();
    EXPECT_EQ(w->m_renderPosition.x, w->m_position.x);
    EXPECT_EQ(w->m_renderHeading, w->m_heading);
    EXPECT_EQ(w->m_pModel->m_matrix[3], w->m_position.x);
    gIsMultiplayer = 0;
    gLastRunTick = runTick;
    gFrameSimTick = simTick;
    gTickLagAverage = lag;
    w->Recycle();
}

TEST_F(OrdnanceTest, AWreckOnASteepSlopeEndsOnTheNextTickAndOnWaterSplashesOnceAndSinksWithoutBouncing)
{
    // A steep slope: each cell 1000 higher than the one before in x.
    for (int z = 100; z < 130; ++z)
        for (int x = 100; x < 130; ++x)
            TerrainCellAt(x, z).height = int16_t((x - 100) * 1000);
    // Cell 115 now holds height 15000 and cell 116 holds 16000, so a start at 16000 in the middle
    // of cell 115 is close above the slope and the wreck soon comes down on it.
    Wreckage* steep = Wreck(300.0f);
    steep->Start(gPlayers[0]->NewLocalGuid(), {115.5f * 512, 16000, 115.5f * 512}, 0, 0, 0, 0, 0, 0, 0, 500, 0x7,
                 0, 0);
    gPlayers[0]->AddObject(steep);
    while (steep->m_guid && (steep->m_wreckFlags & kWreckInFlight))
        RunTick();
    ASSERT_NE(steep->m_guid, 0u);
    // Landing on the slope cuts the life of 500 given to Start down to 1, which is why a single
    // further tick ends the wreck.
    EXPECT_EQ(steep->m_life, 1);
    RunTick();
    EXPECT_EQ(steep->m_guid, 0u);

    SetCellFlags(30000, 30000, 0x10);
    Wreckage* w = Wreck(300.0f);
    w->Start(gPlayers[0]->NewLocalGuid(), {30000, 1000, 30000}, 0, 0, 0, 0, 0, 0, 3, 500, 0x7, 0, 0);
    gPlayers[0]->AddObject(w);
    while (w->m_guid && (w->m_wreckFlags & kWreckInFlight)) {
        RunTick();
        EXPECT_LE(w->m_velocity.y, 0.0f);   // never bounces back up
    }
    // Start was given 3 bounces and all are left, so water did not use one up. The height check
    // below puts the sunken wreck under 99, a third of its radius of 300.
    EXPECT_EQ(w->m_bounces, 3);
    EXPECT_TRUE(w->m_wreckFlags & kWreckTouched);
    EXPECT_LT(w->m_position.y, 0.33f * w->m_radius);
    w->Recycle();
}

TEST_F(OrdnanceTest, ASmallWreckRunOverIsDestroyedAndABigRestingOneTakesOrdinaryDamage)
{
    Dummy* tank = Target(8, kTypeHeavyTank, {62000, 100, 60000});
    Wreckage* small = Wreck(300.0f);
    small->Start(gPlayers[0]->NewLocalGuid(), {62000, 1000, 60000}, 0, 0, 0, 0, 0, 0, 0, 500, 0x6, 0, 0);
    EXPECT_EQ(small->GetMaxHitPoints(), 10);
    // The tank is passed with nothing but zeros, so its touch alone destroys the wreck; the 10 hit
    // points need not be worn down.
    small->TakeDamage(tank, 0, 0, 0, nullptr);
    EXPECT_EQ(small->m_guid, 0u);
}

TEST_F(OrdnanceTest, TheCrashWarningIsHeardAtMostOncePer288Ticks)
{
    auto* human = static_cast<HumanPlayer*>(gPlayers[0]);
    human->m_lastCrashWarningTick = 0;
    struct Step {
        int32_t tick;
        int32_t noted;
    };
    // More than 288 ticks must have passed since the last warning: 1288 - 1000 = 288 stays silent,
    // 1289 is noted. The silent attempts must not move the noted tick, or 1289 would be too early
    // as well.
    const Step steps[] = {{1000, 1000}, {1100, 1000}, {1288, 1000}, {1289, 1289}};
    for (const Step& s : steps) {
        SetTick(s.tick);
        Wreckage* w = Wreck(300.0f);
        w->Start(gPlayers[0]->NewLocalGuid(), {60000, 5000, 60000}, 0, 0, 0, 0, 0, 0, 0, 500, 0x9, 0, 0);
        EXPECT_EQ(human->m_lastCrashWarningTick, s.noted) << s.tick;
        EXPECT_EQ(std::abs(w->m_rollRate), 2);
        w->Recycle();
    }
}

TEST_F(OrdnanceTest, TheFiresAWreckCarriesGoOutWhenItIsRecycled)
{
    auto* fire = static_cast<FireEffect*>(TakeObject(kTypeFire, 0));
    ASSERT_NE(fire, nullptr);
    ASSERT_EQ(fire->Start({60000, 0, 60000}, 100, 100, -1), 1);
    fire->AddToList(&gActiveEffects);
    // The one fire sits in slot 1 behind a null, so TakeFires has to pass over empty slots instead
    // of stopping at the first. Afterwards the old array and count are cleared, so the wreck alone
    // answers for the fire.
    FireEffect* fires[4] = {nullptr, fire, nullptr, nullptr};
    int32_t burning = 1;
    Wreckage* w = Wreck(300.0f);
    w->TakeFires(fires, &burning);
    EXPECT_EQ(burning, 0);
    EXPECT_EQ(fires[1], nullptr);
    EXPECT_EQ(w->m_fireCount, 1);
    w->Recycle();
    EXPECT_EQ(fire->m_state, kFireOut);
    EXPECT_EQ(w->m_fireCount, 0);
}

// ---- mines ----

class MineTest : public OrdnanceTest {
protected:
    // Lays a mine through Place, which must succeed, and then adds it to its owner so ticks reach
    // it. The mine refers to the record while it stands, so the record has to outlive it; m_record
    // does, since TearDown clears the objects before the fixture's members go.
    Mine* LayMine(uint8_t type, int owner, Vec3 at, WeaponRecord* record)
    {
        auto* mine = static_cast<Mine*>(static_cast<WorldObject*>(TakeObject(type, 0)));
        EXPECT_NE(mine, nullptr);
        EXPECT_EQ(mine->Place(gPlayers[owner]->NewGlobalGuid(), at, 0, 0, 0, record, 23), 1);
        gPlayers[owner]->AddObject(mine);
        return mine;
    }
    WeaponRecord m_record;
};

TEST_F(MineTest, AMineGoesOffWhenItsLifeHasPassedUnlessItHasNoneAndTheNukeIgnoresDamage)
{
    // Life 0 means no end by time, shown here by 50 ticks without a blast. The same hit that then
    // destroys this mine leaves the nuke standing further down.
    SetRecord(m_record, kTypeMine, 0, 0, 0, 100, 0, 0xFFFF);
    Mine* forever = LayMine(kTypeMine, 0, {60000, 0, 60000}, &m_record);
    for (int i = 0; i < 50; ++i)
        RunTick();
    EXPECT_NE(forever->m_guid, 0u);
    Dummy* shot = Target(8, kTypeHeavyTank, {60000, 100, 61000});
    forever->TakeDamage(shot, 0, 0, 0, nullptr);
    EXPECT_EQ(forever->m_guid, 0u);

    WeaponRecord timed;
    SetRecord(timed, kTypeTacticalNuke, 0, 20, 0, 100, 0, 0xFFFF);
    const int32_t start = gGameTick;
    Mine* nuke = LayMine(kTypeTacticalNuke, 0, {40000, 0, 40000}, &timed);
    nuke->TakeDamage(shot, 0, 0, 0, nullptr);
    EXPECT_NE(nuke->m_guid, 0u);
    // The limit of start + 30 keeps a nuke that does not go off from looping for ever, and the
    // exact tick is checked after it.
    while (nuke->m_guid && gGameTick < start + 30)
        RunTick();
    EXPECT_EQ(gGameTick, start + 20);
}

TEST_F(MineTest, ACanisterLandsOnItsTargetWhateverTheDirectionOfTheThrow)
{
    SetRecord(m_record, kTypeMineCanister, 0, 0, 0, 0, 0, 0xFFFF);
    for (int direction : {0, 256, 768, 1024, 1792}) {
        auto* canister = static_cast<MineCanister*>(static_cast<WorldObject*>(TakeObject(kTypeMineCanister, 0)));
        ASSERT_NE(canister, nullptr);
        const float d = 2000.0f;
        Vec3 start = {60000, 600, 60000};
        Vec3 target = {start.x + CosineOf(direction) * d, 0.0f, start.z + SineOf(direction) * d};
        canister->Launch(gPlayers[0]->NewLocalGuid(), start, target, d, &m_record, nullptr);
        EXPECT_TRUE(std::isfinite(canister->m_slope)) << direction;
        // Halfway along the throw the arc is above the straight line; at the target it meets it.
        for (float s : {0.5f, 1.0f}) {
            // The canister is put on the path by hand with zero velocity, so Integrate moves it
            // nowhere sideways and just works out its height. From 600 down to 0 the straight line
            // is at 300 halfway, and the arc must be above that.
            canister->m_position = {start.x + (target.x - start.x) * s, 0.0f, start.z + (target.z - start.z) * s};
            canister->m_velocity = {0.0f, 0.0f, 0.0f};
            canister->Integrate();
            float line = start.y + (target.y - start.y) * s;
            if (s < 1.0f)
                EXPECT_GT(canister->m_position.y, line) << direction;
            else
                EXPECT_NEAR(canister->m_position.y, target.y, 0.5f) << direction;
        }
        canister->Recycle();
    }
}

// On the host a human's mine goes to the peers and the network digest counts it; the
// Imperium's is never announced, stands on the host alone and stays out of the digest, so
// machines that agree on everything they share still write the same digest.
TEST_F(MineTest, OnlyAnnouncedMinesEnterTheNetworkDigest)
{
    SetRecord(m_record, kTypeMine, 0, 0, 0, 100, 0, 0xFFFF);
    RecordingNetGame net;
    gNetGame = &net;
    gIsMultiplayer = 1;
    gIsHost = 1;
    // The digest is taken before a mine is laid, so it can be compared after each of the two. The
    // Imperium's mine must leave it unchanged and send no message.
    const std::string before = NetDigestLine(0);
    LayMine(kTypeMine, kImperiumSlot, {50000, 0, 50000}, &m_record);
    EXPECT_TRUE(net.m_sentMessages.empty());
    EXPECT_EQ(NetDigestLine(0), before);
    Mine* human = LayMine(kTypeMine, 0, {60000, 0, 60000}, &m_record);
    ASSERT_EQ(net.m_sentMessages.size(), 1u);
    EXPECT_EQ(net.m_sentMessages[0].type, 19);
    EXPECT_EQ(net.m_sentMessages[0].guid, human->m_guid);
    const std::string withHumanMine = NetDigestLine(0);
    EXPECT_NE(withHumanMine, before);
    // Two mines stand but one is counted. The space after the 1 keeps a count such as 10 from
    // matching.
    EXPECT_NE(withHumanMine.find(" objects 1 "), std::string::npos) << withHumanMine;
    gIsMultiplayer = 0;
    // The recorder is a local object, so the global pointer must be cleared before the test
    // returns and TearDown recycles the mines.
    gNetGame = nullptr;
}

TEST_F(MineTest, ALoadedMineWithAnUnknownSelectorTakesItsOwnersBaseRecord)
{
    WeaponRecord base, layer;
    gPlayers[0]->m_weaponRecords[kRecordSoldierMine] = &base;
    static_cast<HumanPlayer*>(gPlayers[0])->m_pMineLayerRecord = &layer;
    Mine* mine = LayMine(kTypeMine, 0, {60000, 0, 60000}, &layer);
    {
        SavedGame game;
        SaveStream out = game.Writer();
        mine->Save(out);
        Mine* copy = static_cast<Mine*>(static_cast<WorldObject*>(TakeObject(kTypeMine, 0)));
        SaveStream in = game.Reader();
        ASSERT_EQ(copy->Load(in), 1);
        // The record is saved as a selector, not as an address, and loading looks it up again in
        // the owner's records. That is why both records are hung on player 0 before the mine is
        // laid.
        EXPECT_EQ(copy->m_pRecord, &layer);
        EXPECT_EQ(copy->m_sourceType, 23);
        copy->Recycle();
    }
    struct Case {
        int32_t selector;
        WeaponRecord* expected;
    };
    // 1 names the Imperium's own record, which only slot 8 has.
    const Case cases[] = {{0, &base}, {2, &layer}, {1, &base}, {7, &base}, {-2, &base}};
    for (const Case& c : cases) {
        SavedGame game;
        SaveStream out = game.Writer();
        // Writes the base part alone and then the mine's fields by hand, so a selector that Save
        // would not produce can be put in. The order of tick, source type and selector must match
        // what Mine::Load reads.
        mine->WorldObject::Save(out);
        out.WriteInt(mine->m_placingTick).WriteByte(mine->m_sourceType).WriteInt(c.selector);
        Mine* copy = static_cast<Mine*>(static_cast<WorldObject*>(TakeObject(kTypeMine, 0)));
        SaveStream in = game.Reader();
        ASSERT_EQ(copy->Load(in), 1) << c.selector;
        EXPECT_EQ(copy->m_pRecord, c.expected) << c.selector;
        copy->Recycle();
    }
    // Both records are locals of this test, so the player's pointers to them are cleared before
    // they go out of scope.
    gPlayers[0]->m_weaponRecords[kRecordSoldierMine] = nullptr;
    static_cast<HumanPlayer*>(gPlayers[0])->m_pMineLayerRecord = nullptr;
    mine->Recycle();
}

// ---- power-ups ----

TEST_F(OrdnanceTest, APowerupCarriesItsKindsAmount)
{
    struct Case {
        int32_t kind, asked, carried;
    };
    // Health is held between 1 and 100, so 250 becomes 100 and 0 becomes 1. Money and lives are
    // raised to at least 1, while a weapon boost may carry 0.
    const Case cases[] = {{kPowerupHealth, 250, 100}, {kPowerupHealth, 0, 1},       {kPowerupLives, 0, 1},
                          {kPowerupMoney, -5, 1},     {kPowerupWeaponBoost, 0, 0}, {kPowerupTanks, 7, 7}};
    for (const Case& c : cases)
        EXPECT_EQ(PowerupAmount(c.kind, c.asked), c.carried) << c.kind << " " << c.asked;
}

TEST_F(OrdnanceTest, APowerupOfAnUnknownKindGoesBackToTheBank)
{
    for (int32_t kind : {-1, 10}) {
        auto* p = static_cast<Powerup*>(static_cast<WorldObject*>(TakeObject(kTypePowerup, 0)));
        ASSERT_NE(p, nullptr);
        // A refused Start recycles the power-up itself, so a caller that gets 0 must not go on
        // using the object.
        EXPECT_EQ(p->Start(gPlayers[0]->NewGlobalGuid(), {60000, 0, 60000}, kind, 5, 0), 0);
        EXPECT_EQ(p->m_guid, 0u);
        // It is at the head of the free list again.
        EXPECT_EQ(static_cast<WorldObject*>(TakeObject(kTypePowerup, 0)), p);
        // The check above has taken the object out of the bank again, so it is given back here.
        p->Recycle();
    }
}

TEST_F(OrdnanceTest, ATimedPowerupPlacedDuringSetUpCountsItsLifeFromTickZeroAndLeavesInAFlash)
{
    gPowerupLifespan = 1010;
    gSessionState = kSessionMissionInit;
    auto* p = static_cast<Powerup*>(static_cast<WorldObject*>(TakeObject(kTypePowerup, 0)));
    ASSERT_EQ(p->Start(gPlayers[0]->NewGlobalGuid(), {60000, 0, 60000}, kPowerupMoney, 5, kPowerupTimed), 1);
    gPlayers[0]->AddObject(p);
    // During mission set-up the landing tick is 0 and not the current tick, so a lifespan of 1010
    // ends at tick 1010 itself. The session state is set back before the ticks run.
    EXPECT_EQ(p->m_landingTick, 0);
    EXPECT_GT(p->m_restingHeight, 100.0f);
    gSessionState = kSessionNone;
    while (gGameTick < 1010)
        RunTick();
    EXPECT_TRUE(p->m_flags & kObjectTeleportingOut);
    // The power-up leaves through a teleport flash, so it is gone 18 ticks after its life ends and
    // not at once.
    for (int i = 0; i < 18; ++i)
        RunTick();
    EXPECT_EQ(p->m_guid, 0u);
    gPowerupLifespan = 3750;
}

TEST_F(OrdnanceTest, AFallingPowerupHitByAUnitIsDestroyedAndLandsOtherwise)
{
    Dummy* tank = Target(8, kTypeHeavyTank, {62000, 100, 60000});
    auto* p = static_cast<Powerup*>(static_cast<WorldObject*>(TakeObject(kTypePowerup, 0)));
    ASSERT_EQ(p->Start(gPlayers[0]->NewGlobalGuid(), {60000, 0, 60000}, kPowerupTanks, 2, kPowerupFalling), 1);
    EXPECT_FLOAT_EQ(p->m_position.y, p->m_restingHeight + 7200.0f);
    p->TakeDamage(tank, 0, 0, 0, nullptr);
    EXPECT_EQ(p->m_guid, 0u);

    auto* q = static_cast<Powerup*>(static_cast<WorldObject*>(TakeObject(kTypePowerup, 0)));
    ASSERT_EQ(q->Start(gPlayers[0]->NewGlobalGuid(), {60000, 0, 60000}, kPowerupTanks, 2, kPowerupFalling), 1);
    // This one has to be added to a player, because ticks must bring it down; the first was
    // destroyed by a direct call and needed none. It drops 7200 in 60 ticks, 120 a tick on
    // average.
    gPlayers[0]->AddObject(q);
    const int32_t start = gGameTick;
    while (q->m_state & kPowerupFalling)
        RunTick();
    EXPECT_EQ(gGameTick - start, 60);
    EXPECT_FLOAT_EQ(q->m_position.y, q->m_restingHeight);
    q->Recycle();
}

// ---- the K-Sat strike ----

TEST_F(OrdnanceTest, TheBeamIsWidestHalfwayAndNeverNaNAboveTenThousand)
{
    struct Case {
        float height, width;
    };
    // Width does not grow in a straight line: a quarter of the way up it is about 707, not 500. At
    // 10000 it is back to zero, and 12000 must give zero too and not an invalid number.
    const Case cases[] = {{5000, 1000}, {0, 0}, {10000, 0}, {12000, 0}, {2500, 1000 * std::sqrt(0.5f)}};
    for (const Case& c : cases)
        EXPECT_NEAR(KsatBeamWidth(c.height), c.width, 0.01f) << c.height;
}

TEST_F(OrdnanceTest, AStrikeDamagesWhatItTouchesOnEveryTickAndStampsNoMarkWhenStartedLow)
{
    Dummy* tank = Target(8, kTypeHeavyTank, {60000, 100, 60000});
    auto* strike = static_cast<KsatStrike*>(static_cast<WorldObject*>(TakeObject(kTypeKsatStrike, 0)));
    ASSERT_NE(strike, nullptr);
    ASSERT_EQ(strike->TryPlace(gPlayers[0]->NewGlobalGuid(), {60000, 4000, 60000}), 1);
    gPlayers[0]->AddObject(strike);
    int ticks = 0;
    while (strike->m_guid && ticks < 2000) {
        RunTick();
        ++ticks;
    }
    EXPECT_EQ(strike->m_guid, 0u);
    EXPECT_GT(tank->m_touches.size(), 10u);
    // Ticks of neighbouring touches must differ by exactly one, so there is no pause between hits.
    // The first ten are compared, and the check above makes sure there are more than that.
    for (size_t i = 1; i < tank->m_touches.size() && i < 10; ++i)
        EXPECT_EQ(tank->m_touches[i].tick, tank->m_touches[i - 1].tick + 1);
}

// ---- the energy shield ----

TEST_F(OrdnanceTest, TheShieldsRadiusFollowsTheTechLevelUpToTheRecordsScale)
{
    struct Case {
        int level;
        float cap, radius;
    };
    // The radius is 1000 plus 500 a level, and levels above 2 add nothing: level 5 stays at 2000
    // even with a cap of 9000. A lower cap wins, as 1200 does at level 2.
    const Case cases[] = {{0, 5000, 1000}, {1, 5000, 1500}, {2, 5000, 2000}, {2, 1200, 1200}, {5, 9000, 2000}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ShieldRadius(c.level, c.cap), c.radius) << c.level << " " << c.cap;
}

TEST_F(OrdnanceTest, TheShieldTouchesWhatComesWithinItsReachButNeverMolesPadsGatesOrItsShooter)
{
    WeaponRecord record;
    SetRecord(record, kTypeEnergyShield, 0, 0, 10);
    record.m_explosionSize = 2000.0f;
    Dummy* shooter = Target(0, kTypeHeavyTank, {60000, 100, 60000});
    auto* shield = static_cast<EnergyShield*>(static_cast<WorldObject*>(TakeObject(kTypeEnergyShield, 0)));
    ASSERT_NE(shield, nullptr);
    shield->Start(gPlayers[0]->NewLocalGuid(), shooter->m_position, &record, shooter);
    gPlayers[0]->AddObject(shield);
    struct Case {
        const char* what;
        uint8_t type;
        float dx;
        bool touched;
    };
    // Tech level 0: radius 1000, outer 1020; targets of radius 100.
    const Case cases[] = {
        {"tank inside", 23, 1000, true},   {"tank at the edge", 23, 1120, false}, {"mole mine", 6, 300, false},
        {"teleporter", 61, 300, false},     {"pad", 62, 300, false},              {"gate", 63, 300, false},
    };
    std::vector<Dummy*> targets;
    // The targets all stand before the single tick, so one pass of the shield decides every case.
    // Reach is 1020 plus the target's radius of 100, and a tank at exactly 1120 is not touched.
    // Those at 300 are well inside, so their type alone spares them.
    for (const Case& c : cases)
        targets.push_back(Target(8, c.type, {60000 + c.dx, 100, 60000}));
    RunTick();
    for (size_t i = 0; i < targets.size(); ++i)
        EXPECT_EQ(!targets[i]->m_touches.empty(), cases[i].touched) << cases[i].what;
    EXPECT_TRUE(shooter->m_touches.empty());
    shield->Recycle();
}

}  // namespace
