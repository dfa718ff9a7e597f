// The projectile classes: the mortar's splits, the disc's bounces, the probe's climb, the
// anvil's drop, the homing missiles' search, steer and extra missiles, the ballistic
// missile's flight, finders and saved state, the bomber's ordnance, the disruptor's staged
// damage and curve, and the sprite shots' growth and shrinking.
#include "platform/savestream.h"
#include "render/terrainheight.h"
#include "support/savedgame.h"
#include "weaponworld.h"
#include "render/builtmesh.h"
#include "weapons/ballisticmissile.h"
#include "weapons/explosion.h"
#include "weapons/flachette.h"
#include "weapons/missiles.h"
#include "weapons/ordnance.h"
#include "weapons/shells.h"
#include "weapons/splineshot.h"
#include "weapons/stageshot.h"
#include "player/wraith.h"
#include "weapons/wreckage.h"
#include "world/sides/humanplayer.h"
#include "world/objects/typecodes.h"

#include <cmath>

namespace {

// Fires projectiles from the object pools into a small world, runs that world tick by tick and
// checks where the shots go and what blasts, wrecks or links they leave. A test fills the shared
// record with SetRecord, then Fire takes an object of the wanted type, launches it with that
// record and adds it to its owner's list, where OfType finds it again. The record must be filled
// before Fire, which writes only the projectile type into it. A GUID of zero is the sign that an
// object has been recycled. SplineTest adds a Wraith as the shooter that a chain of segments hangs
// from.
class ProjectileClassTest : public WeaponWorld {
protected:
    // The head of the missile list is a global that outlives a test, so it is cleared once the
    // base has torn the world down; otherwise the next test could start with a pointer to a
    // missile of this one.
    void TearDown() override
    {
        WeaponWorld::TearDown();
        gBallisticMissiles = nullptr;
    }

    // T has to be the class the type's pool really holds, since the cast is unchecked. The GUID
    // comes from the same player whose list receives the shot, so the owner read from the GUID and
    // the list agree. The shooter is separate and may be null.
    template <typename T = Projectile>
    T* Fire(uint8_t type, Vec3 at, uint16_t heading = 0, uint16_t pitch = 0, WorldObject* shooter = nullptr,
            int owner = 0, int16_t variant = 0)
    {
        m_record.m_projectileType = type;
        auto* shot = static_cast<T*>(TakeObject(type, variant));
        EXPECT_NE(shot, nullptr);
        shot->Fire(gPlayers[owner]->NewLocalGuid(), at, heading, pitch, 0, &m_record, shooter);
        gPlayers[owner]->AddObject(shot);
        return shot;
    }
    // Takes an index into the object type table, not a tech slot; the table's own entry gives the
    // slot to write. Two types that share a slot would therefore share the level.
    void SetTechLevel(int owner, int type, int level)
    {
        gPlayers[owner]->m_techLevels[gObjectTypes[type].techLevelSlot] = level;
    }
    // Cells from x = 60000 on rise by the step a cell (512 units).
    static void Slope(float from, int16_t step)
    {
        // Writes every cell, so an earlier slope is gone afterwards. With from = 60400 and step =
        // 40 the start cell is 60400 / 512 = 117, but 117 * 512 = 59904 is still below from and
        // stays 0. Cell 118 is the first to rise, to (118 - 117) * 40 = 40, and cell 119 to 80.
        for (int z = 0; z < kTerrainSize; ++z)
            for (int x = 0; x < kTerrainSize; ++x)
                gTerrainCells[z * kTerrainSize + x].height =
                    float(x * 512) >= from ? int16_t((x - int(from) / 512) * step) : 0;
    }
    // Shifting by 9 divides by the cell size of 512 and the mask wraps the cell to 0..255, so x =
    // 60000 gives cell 117. The flag is added to those already there and stays until a test clears
    // it.
    static void Water(Vec3 at) { gTerrainCells[((int(at.z) >> 9) & 255) * kTerrainSize + ((int(at.x) >> 9) & 255)].flags |= kTerrainDeep; }
    static void RunTicks(int n)
    {
        for (int i = 0; i < n; ++i)
            RunTick();
    }

    WeaponRecord m_record;
};

TEST_F(ProjectileClassTest, AMortarBurstsIntoThreeThenEachIntoOneAndNotInWater)
{
    struct Case {
        bool water;
        size_t blasts;
        size_t grenadesLeft;
    };
    // Fired straight down onto the ground: 1 blast, 3 fragments; each of those 1 blast and 1
    // fragment; those a blast each and nothing more.
    for (const Case& c : {Case{false, 7, 0}, Case{true, 0, 0}}) {
        // Each case fills the record again, because the shots of the case before were launched
        // with this same record.
        SetRecord(m_record, kTypeShrapnelGrenade, 40.0f, 2000, 10, 5);
        TanksNear(true);
        Vec3 at = {60000, 300, 60000};
        if (c.water)
            Water(at);
        auto* grenade = Fire<ShrapnelGrenade>(kTypeShrapnelGrenade, at, 0, 512);
        // Replaces the launch velocity, so the grenade drops from 300 at exactly 40 a tick at
        // first and lands in the cell that was marked as water.
        grenade->m_velocity = {0, -40, 0};
        int blasts = 0;
        // Ends when the last fragment is gone; the 400 ticks only bound the loop if a grenade
        // never lands. The dry case must count 1 + 3 + 3 = 7 blasts.
        for (int t = 0; t < 400 && !OfType(0, kTypeShrapnelGrenade).empty(); ++t) {
            RunTick();
            for (WorldObject* b : OfType(0, kTypeExplosion)) {
                ++blasts;
                // A counted blast is recycled at once, or it would be found and counted again on
                // the following ticks.
                b->Recycle();
            }
        }
        EXPECT_EQ(size_t(blasts), c.blasts) << c.water;
        EXPECT_EQ(OfType(0, kTypeShrapnelGrenade).size(), c.grenadesLeft) << c.water;
        if (c.water)
            gTerrainCells[((60000 >> 9) & 255) * kTerrainSize + ((60000 >> 9) & 255)].flags = 0;
    }
}

TEST_F(ProjectileClassTest, ADiscBouncesEverLowerAndSpinsWithoutOrienting)
{
    SetRecord(m_record, kTypeDisc, 30.0f, 2000, 10);
    auto* disc = Fire<DiscShot>(kTypeDisc, {60000, 400, 60000});
    EXPECT_FLOAT_EQ(disc->m_bounceEnergy, 22.0f);
    // Stops on the tick that counts the third bounce, so the energy is read after exactly three
    // losses of a quarter: 22, 16.5, 12.375, 9.28125.
    for (int t = 0; t < 400 && disc->m_bounces < 3; ++t)
        RunTick();
    ASSERT_EQ(disc->m_bounces, 3);
    EXPECT_FLOAT_EQ(disc->m_bounceEnergy, 22.0f * 0.75f * 0.75f * 0.75f);
    // The velocity points up and down during the bounces, yet the pitch keeps its launch value of
    // 0; a shot that turned along its flight would fail here.
    EXPECT_EQ(disc->m_pitch, 0);
    EXPECT_GT(disc->m_position.z, 60000.0f);
}

TEST_F(ProjectileClassTest, AProbeClimbsBeforeARisingSlopeAndKeepsItsHeightOverFallingGround)
{
    SetRecord(m_record, kTypeReconProbe, 100.0f, 2000, 10);
    Slope(60400, 40);
    auto* probe = Fire<ReconProbe>(kTypeReconProbe, {59700, 0, 60000}, 512);   // heading +x, toward the slope
    // Fired at height 0 over flat ground, the probe is lifted to its flying height of 2800 during
    // Fire, before any tick has run.
    EXPECT_FLOAT_EQ(probe->m_position.y, 2800.0f);
    EXPECT_EQ(probe->m_flags & kObjectAirborne, kObjectAirborne);
    // One tick at 100 takes it from 59700 to about 59800, while the first raised cell starts at
    // 118 * 512 = 60416. Any rise now can come only from looking ahead.
    RunTick();
    // Still over flat ground, it already rises toward the ground ahead.
    EXPECT_FLOAT_EQ(GetTerrainHeight(probe->m_position.x, probe->m_position.z), 0.0f);
    EXPECT_GT(probe->m_position.y, 2800.0f);
    float before = probe->m_position.y;
    RunTicks(5);
    // The probe may lag up to 20 below its flying height while it climbs, so this is a lower bound
    // and not an exact height.
    EXPECT_GE(probe->m_position.y, GetTerrainHeight(probe->m_position.x, probe->m_position.z) + 2800.0f - 20.0f);
    EXPECT_GT(probe->m_position.y, before);

    // Flying back over the falling ground it never sinks.
    probe->m_velocity = {-100, 0, 0};
    // The height is noted after the turn and compared for equality, so following the falling
    // ground down by even a little would fail.
    float high = probe->m_position.y;
    RunTicks(5);
    EXPECT_FLOAT_EQ(probe->m_position.y, high);
}

TEST_F(ProjectileClassTest, AnAnvilFallsAheadWithoutATargetFollowsItsTargetAndStaysAsAWreck)
{
    SetRecord(m_record, kTypeAnvil, 100.0f, 2000, 10);
    Dummy* wraith = Target(0, kTypeWraith, {50000, 0, 50000});
    auto* anvil = Fire<AnvilShot>(kTypeAnvil, {50000, 100, 50000}, 0, 0, wraith);
    // With no remembered target the anvil appears 2500 ahead along heading 0, which is +z, and
    // 5000 above the given point: 50000 + 2500 and 100 + 5000. It falls at the record's speed of
    // 100.
    EXPECT_FLOAT_EQ(anvil->m_position.z, 52500.0f);
    EXPECT_FLOAT_EQ(anvil->m_position.y, 5100.0f);
    EXPECT_FLOAT_EQ(anvil->m_velocity.y, -100.0f);
    anvil->Recycle();

    Dummy* tank = Target(8, kTypeHeavyTank, {70000, 100, 70000});
    auto* human = static_cast<HumanPlayer*>(gPlayers[0]);
    human->m_pRememberedTarget = tank;
    // The pointer and the GUID are set together, since the GUID is what tells this tank from a
    // later user of the same object.
    human->m_rememberedTargetGuid = tank->m_guid;
    anvil = Fire<AnvilShot>(kTypeAnvil, {50000, 100, 50000}, 0, 0, wraith);
    EXPECT_FLOAT_EQ(anvil->m_position.x, 70000.0f);
    EXPECT_FLOAT_EQ(anvil->m_position.y, 5100.0f);
    // Writing the position directly leaves the tank's matrix and world points at the old place, so
    // both are rebuilt before the anvil has to follow and hit it.
    tank->m_position = {70300, 100, 70000};
    tank->UpdateMatrix();
    tank->UpdateWorldPoints();
    RunTicks(3);
    EXPECT_FLOAT_EQ(anvil->m_position.x, 70300.0f);
    // From 5100 at 100 a tick the fall needs about 51 ticks, well inside the limit of 100.
    for (int t = 0; t < 100 && anvil->m_guid; ++t)
        RunTick();
    EXPECT_EQ(anvil->m_guid, 0u);
    EXPECT_FALSE(tank->m_touches.empty());   // it crushed the tank on its way down
    std::vector<WorldObject*> wrecks = OfType(0, kTypeWreckage);
    ASSERT_EQ(wrecks.size(), 1u);
    auto* wreck = static_cast<Wreckage*>(wrecks[0]);
    EXPECT_EQ(wreck->m_life, 75);
    // The small flag is masked out, so the wreck may carry it or not; the remaining flags must
    // match exactly.
    EXPECT_EQ(wreck->m_wreckFlags & ~kWreckSmall, 0x32u);
    auto* mesh = dynamic_cast<BuiltMeshNode*>(wreck->m_pModel);
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(mesh->m_hasMesh) << "the wreck holds the anvil's mesh";
    // The player's pointer is cleared so that it does not outlast the tank this test made.
    human->m_pRememberedTarget = nullptr;
}

TEST_F(ProjectileClassTest, AnAnvilWreckTakesTheFirstVariantHoldingItsMesh)
{
    struct Case {
        int vertices, faces, variant;
    };
    // Vertices and faces both have to fit. A mesh of 126 vertices and 220 faces still fits variant
    // 2, while 127 vertices push the next one to variant 3 although it has only 10 faces.
    for (const Case& c : {Case{8, 12, 0}, Case{20, 21, 1}, Case{56, 30, 2}, Case{126, 220, 2}, Case{127, 10, 3}})
        EXPECT_EQ(AnvilWreckVariant(c.vertices, c.faces), c.variant) << c.vertices << " " << c.faces;
}

TEST_F(ProjectileClassTest, AMissileSearchesTheGridDirectionOfItsHeading)
{
    struct Case {
        int heading, dx, dz;
    };
    // A full turn is 2048, split into eight sectors of 256 centred on the grid directions, with +z
    // at 0 and +x at 512. The upper edge belongs to the lower sector: 128 is still (0, 1) and 129
    // is (1, 1). Past 1920 the last sector wraps, so 1921 is (0, 1) again.
    for (const Case& c : {Case{0, 0, 1}, Case{128, 0, 1}, Case{129, 1, 1}, Case{384, 1, 1}, Case{512, 1, 0},
                          Case{700, 1, -1}, Case{1024, 0, -1}, Case{1300, -1, -1}, Case{1500, -1, 0},
                          Case{1700, -1, 1}, Case{1920, -1, 1}, Case{1921, 0, 1}}) {
        // 9 is no valid direction, so an output left unwritten fails the comparison, which a start
        // value of 0 could hide.
        int dx = 9, dz = 9;
        MissileSearchDirection(c.heading, &dx, &dz);
        EXPECT_EQ(dx, c.dx) << c.heading;
        EXPECT_EQ(dz, c.dz) << c.heading;
    }
}

TEST_F(ProjectileClassTest, AJaegerFindsATargetAheadAcrossTheSeamAndDropsAReusedOne)
{
    SetRecord(m_record, kTypeHeatSeekingMissile, 50.0f, 500, 10);
    // Slightly left of dead ahead: a bearing near 2047 against a heading of 0.
    Dummy* tank = Target(8, kTypeHeavyTank, {59950, 500, 63000}, kObjectUnit);
    auto* missile = Fire<HeatSeekingMissile>(kTypeHeatSeekingMissile, {60000, 500, 60000});
    RunTick();
    ASSERT_EQ(missile->m_pTarget, tank);
    EXPECT_LT(missile->m_velocity.x, 0.0f);   // bending onto it

    // The target dies and its object is reused: the missile lets go on the next tick.
    tank->m_guid = gPlayers[8]->NewGlobalGuid();
    // Without this the missile could drop the tank and find it again under its new GUID within the
    // same tick, and the null pointer checked below would never be seen.
    missile->m_searchTimer = gGameTick;   // no new search this tick
    RunTick();
    EXPECT_EQ(missile->m_pTarget, nullptr);
    EXPECT_EQ(missile->m_targetGuid, 0u);
}

TEST_F(ProjectileClassTest, AMissileTurnsThreeTimesFasterNearItsAimAndKeepsItsVelocityOnIt)
{
    SetRecord(m_record, kTypeHeatSeekingMissile, 50.0f, 500, 10);
    struct Case {
        float dz;
        float turn;
    };
    // The missile stands 20 to the side of the tank and either 900 or 50 behind it. A velocity of
    // 50 aimed straight at the tank would have about 1.1 or 18.6 sideways, more than the turn
    // allowed in both cases, so x shows the limit itself: 1 far away and 3 close by.
    for (const Case& c : {Case{1000, 1.0f}, Case{90, 3.0f}}) {
        Dummy* tank = Target(8, kTypeHeavyTank, {60000 + 1000, 500, 60000 + c.dz}, kObjectUnit);
        auto* missile = Fire<HeatSeekingMissile>(kTypeHeatSeekingMissile, {60000, 500, 60000});
        // The target is set by hand, pointer and GUID together, so that Steer is tested without a
        // search; a GUID that did not match would make the missile let go of the tank.
        missile->m_pTarget = tank;
        missile->m_targetGuid = tank->m_guid;
        missile->m_position = {60000 + 1000 - 20, 500, 60000 + c.dz - (c.dz > 100 ? 900 : 50)};
        missile->m_velocity = {0, 0, 50};
        missile->Steer();
        EXPECT_FLOAT_EQ(missile->m_velocity.x, c.turn) << c.dz;
        missile->Recycle();
        tank->Recycle();
    }
    // Standing on its aim point the missile has no direction and keeps its velocity.
    Dummy* tank = Target(8, kTypeHeavyTank, {61000, 500, 61000}, kObjectUnit);
    auto* missile = Fire<HeatSeekingMissile>(kTypeHeatSeekingMissile, {61000, 500, 61000});
    missile->m_pTarget = tank;
    missile->m_targetGuid = tank->m_guid;
    missile->m_velocity = {0, 0, 50};
    missile->Steer();
    EXPECT_FLOAT_EQ(missile->m_velocity.z, 50.0f);
    EXPECT_TRUE(std::isfinite(missile->m_velocity.x));
}

TEST_F(ProjectileClassTest, ExtraJaegerAndMarauderMissilesComeByTechLevel)
{
    Dummy* wraith = Target(0, kTypeWraith, {40000, 0, 40000});
    struct Case {
        int level;
        size_t jaegers;
        size_t marauders;
    };
    // Each tech level adds one missile to the one fired, so level 2 gives three of either kind.
    for (const Case& c : {Case{0, 1, 1}, Case{1, 2, 2}, Case{2, 3, 3}}) {
        // 1 and 4 are indexes into the object type table, which SetTechLevel turns into the slots
        // that the two missile types read.
        SetTechLevel(0, 1, c.level);
        SetTechLevel(0, 4, c.level);
        SetRecord(m_record, kTypeHeatSeekingMissile, 40.0f, 500, 10);
        auto* first = Fire<HeatSeekingMissile>(kTypeHeatSeekingMissile, {60000, 500, 60000}, 0, 0, wraith);
        std::vector<WorldObject*> jaegers = OfType(0, kTypeHeatSeekingMissile);
        ASSERT_EQ(jaegers.size(), c.jaegers) << c.level;
        for (WorldObject* o : jaegers) {
            auto* m = static_cast<HeatSeekingMissile*>(o);
            // The volley is spread vertically: a missile's climb differs from the first one's by 0
            // or by 1 a tick, with a small allowance for rounding.
            float dy = m->m_velocity.y - first->m_velocity.y;
            EXPECT_TRUE(dy == 0.0f || std::fabs(std::fabs(dy) - 1.0f) < 1e-4f) << dy;
            m->Recycle();
        }

        SetRecord(m_record, kTypeHiveMissile, 40.0f, 500, 10);
        auto* hive = Fire<HiveMissile>(kTypeHiveMissile, {60000, 500, 60000}, 0, 0, wraith);
        // The extra hive missiles do not come from Fire but with the step from state 1 to state 2.
        // The state is set by hand and the velocity to zero so that the next tick makes that step.
        hive->m_state = 1;
        hive->m_velocity = {0, 0, 0};
        RunTick();
        EXPECT_EQ(hive->m_state, 2);
        EXPECT_EQ(OfType(0, kTypeHiveMissile).size(), c.marauders) << c.level;
        for (WorldObject* o : OfType(0, kTypeHiveMissile))
            o->Recycle();
    }
}

TEST_F(ProjectileClassTest, ABallisticMissileClimbsAndDivesOnANearDestination)
{
    SetRecord(m_record, kTypeBallisticMissile, 150.0f, 5000, 10);
    auto* missile = Fire<BallisticMissile>(kTypeBallisticMissile, {60000, 100, 60000});
    EXPECT_EQ(gBallisticMissiles, missile);
    // Only 2000 ahead, which is too near for a cruise: the missile has to go from the climb
    // straight into the dive.
    missile->m_destination = {60000, 0, 62000};
    EXPECT_EQ(missile->m_missileState, BallisticMissile::kLaunch);
    std::vector<int> states;
    for (int t = 0; t < 200 && missile->m_guid; ++t) {
        RunTick();
        // A state is noted only when it changes, which turns the flight into a short list. The
        // GUID is checked again because the missile may have landed in this very tick, and a
        // recycled object's state no longer counts.
        if (missile->m_guid && (states.empty() || states.back() != missile->m_missileState))
            states.push_back(missile->m_missileState);
    }
    EXPECT_EQ(states, (std::vector<int>{BallisticMissile::kLaunch, BallisticMissile::kClimb, BallisticMissile::kDive}));
    EXPECT_EQ(gBallisticMissiles, nullptr);   // landed: out of the list
}

TEST_F(ProjectileClassTest, AnInterceptedMissileBlowsUpThreeTicksLaterWithoutDamage)
{
    SetRecord(m_record, kTypeBallisticMissile, 150.0f, 5000, 10, 500);
    auto* missile = Fire<BallisticMissile>(kTypeBallisticMissile, {60000, 100, 60000});
    RunTick();
    // Beside the missile, inside the blast's sprite.
    Dummy* tank = Target(8, kTypeHeavyTank, {missile->m_position.x + 600, missile->m_position.y, missile->m_position.z + 300});
    missile->m_claimed = 1;
    missile->m_missileState = BallisticMissile::kIntercepted;
    // The first tick notes the interception, three later it is to be destroyed, and the
    // next destroys it.
    int ticks = 0;
    while (missile->m_guid && ticks < 10) {
        RunTick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 5);
    std::vector<WorldObject*> blasts = OfType(0, kTypeExplosion);
    ASSERT_EQ(blasts.size(), 1u);
    // The record gives a blast damage of 500, so the 0 comes from the interception and not from
    // the record.
    EXPECT_EQ(static_cast<Explosion*>(blasts[0])->m_damage, 0);
    EXPECT_TRUE(tank->m_touches.empty());
}

TEST_F(ProjectileClassTest, TheFindersSkipClaimedMissilesAndRadiusZeroSeesTheWorld)
{
    SetRecord(m_record, kTypeBallisticMissile, 150.0f, 5000, 10);
    // Measured from (60000, 60000) the three lie about 70700, 1000 and 300 away, so a radius of
    // 2000 leaves out the first. The nearest is fired last and stands ahead of the others in the
    // list, so the finder that takes the first match and the one that compares distances agree.
    auto* far = Fire<BallisticMissile>(kTypeBallisticMissile, {10000, 100, 10000});
    auto* near = Fire<BallisticMissile>(kTypeBallisticMissile, {60000, 100, 61000});
    auto* nearest = Fire<BallisticMissile>(kTypeBallisticMissile, {60000, 100, 60300});
    const Vec3 here = {60000, 0, 60000};
    EXPECT_EQ(FindBallisticMissileInRange(here, 2000), nearest);   // the list's first in range
    EXPECT_EQ(FindNearestBallisticMissile(here, 2000), nearest);
    nearest->m_claimed = 1;
    EXPECT_EQ(FindBallisticMissileInRange(here, 2000), near);
    EXPECT_EQ(FindNearestBallisticMissile(here, 2000), near);
    near->m_claimed = 1;
    EXPECT_EQ(FindNearestBallisticMissile(here, 2000), nullptr);
    // Both close missiles are claimed by now. Radius 0 lifts the limit of distance but not the
    // claim, so the far one is what remains.
    EXPECT_EQ(FindNearestBallisticMissile(here, 0), far);
}

TEST_F(ProjectileClassTest, ScatterKeepsTheDestinationInsideTheWorld)
{
    SetRecord(m_record, kTypeBallisticMissile, 150.0f, 5000, 10);
    auto* missile = Fire<BallisticMissile>(kTypeBallisticMissile, {60000, 100, 60000});
    for (int i = 0; i < 200; ++i) {
        // The destination is set again on every pass because ScatterDestination moves it in place.
        // The point lies 72 from one edge of the world and 50 from another, so over 200 random
        // draws the limits are really met.
        missile->m_destination = {131000, 0, 50};
        missile->ScatterDestination();
        EXPECT_GE(missile->m_destination.x, 0.0f);
        EXPECT_LE(missile->m_destination.x, 131071.0f);
        EXPECT_GE(missile->m_destination.z, 0.0f);
        EXPECT_LE(missile->m_destination.z, 131071.0f);
    }
}

TEST_F(ProjectileClassTest, ASavedMissileIsRelinkedAndAnUnknownStateIsRefused)
{
    SetRecord(m_record, kTypeBallisticMissile, 150.0f, 5000, 10);
    struct Case {
        int32_t state;
        bool linked;
    };
    // Load takes the missile's record from its owner's slot, so the slot has to be filled before
    // the saved missile is read.
    gPlayers[0]->m_weaponRecords[kRecordBallisticMissile] = &m_record;
    for (const Case& c : {Case{BallisticMissile::kCruise, true}, Case{7, false}, Case{-1, false}}) {
        auto* missile = Fire<BallisticMissile>(kTypeBallisticMissile, {60000, 4000, 60000});
        missile->m_missileState = c.state;
        missile->m_destination = {70000, 5000, 80000};
        missile->m_flightSpeed = 90.0f;
        SavedGame file;
        {
            SaveStream out = file.Writer();
            missile->Save(out);
        }
        // Recycling takes the missile out of the list, and the empty list is asserted, so a
        // missile found there later can only have been linked by Load.
        missile->Recycle();
        ASSERT_EQ(gBallisticMissiles, nullptr);
        auto* loaded = static_cast<BallisticMissile*>(TakeObject(kTypeBallisticMissile, 0));
        ASSERT_NE(loaded, nullptr);
        // An object from the pool may still hold the height of an earlier flight. Starting from 0
        // shows that Load works it out anew, as 5000 + 4000 = 9000.
        loaded->m_cruiseHeight = 0.0f;
        SaveStream in = file.Reader();
        EXPECT_EQ(loaded->Load(in), c.linked ? 1 : 0) << c.state;
        EXPECT_EQ(gBallisticMissiles == loaded, c.linked) << c.state;
        // A refused missile has already been recycled by Load, as its GUID of 0 shows, so the test
        // must not recycle it a second time.
        if (!c.linked) {
            EXPECT_EQ(loaded->m_guid, 0u) << c.state;
            continue;
        }
        EXPECT_EQ(loaded->m_missileState, BallisticMissile::kCruise);
        EXPECT_FLOAT_EQ(loaded->m_flightSpeed, 90.0f);
        EXPECT_FLOAT_EQ(loaded->m_destination.z, 80000.0f);
        EXPECT_FLOAT_EQ(loaded->m_cruiseHeight, 9000.0f);   // destination height + 4000
        EXPECT_EQ(FindNearestBallisticMissile({60000, 0, 60000}, 0), loaded);
        EXPECT_EQ(loaded->m_pRecord, &m_record) << "the owner's ballistic missile record";
        loaded->Recycle();
    }
    // A record cut after the object's own fields is refused too, and the missile goes back
    // to its free list.
    {
        auto* missile = Fire<BallisticMissile>(kTypeBallisticMissile, {60000, 4000, 60000});
        SavedGame cut;
        {
            SaveStream out = cut.Writer();
            // Calls the base class's Save directly, which writes the common fields and leaves out
            // the missile's own, so the reader runs out of data halfway.
            missile->MobileObject::Save(out);
        }
        missile->Recycle();
        auto* loaded = static_cast<BallisticMissile*>(TakeObject(kTypeBallisticMissile, 0));
        ASSERT_NE(loaded, nullptr);
        SaveStream in = cut.Reader();
        EXPECT_EQ(loaded->Load(in), 0);
        EXPECT_EQ(loaded->m_guid, 0u);
        EXPECT_EQ(static_cast<BallisticMissile*>(TakeObject(kTypeBallisticMissile, 0)), loaded) << "back at the head of its free list";
        loaded->Recycle();
    }
    // The record belongs to the fixture, so the player must not keep a pointer to it when the
    // world is torn down.
    gPlayers[0]->m_weaponRecords[kRecordBallisticMissile] = nullptr;
}

TEST_F(ProjectileClassTest, AMissileInFlightIsKeptByTheSavedGameAndLandsAfterTheLoad)
{
    SetRecord(m_record, kTypeBallisticMissile, 150.0f, 5000, 10, 500);
    gPlayers[0]->m_weaponRecords[kRecordBallisticMissile] = &m_record;
    auto* missile = Fire<BallisticMissile>(kTypeBallisticMissile, {60000, 100, 60000});
    missile->m_destination = {60000, 0, 75000};
    // At the record's 150 a tick, 40 ticks cover at most 6000 of the 15000 to the destination, so
    // the missile is saved well in flight and past its launch state.
    RunTicks(40);
    ASSERT_NE(missile->m_guid, 0u);
    const uint32_t guid = missile->m_guid;
    const int32_t state = missile->m_missileState;
    ASSERT_NE(state, BallisticMissile::kLaunch);
    SavedGame file;
    {
        SaveStream out = file.Writer();
        gPlayers[0]->Player::Save(out);   // the lists, without the Wraith's part
        ASSERT_FALSE(out.Failed());
    }
    // The fixture's record is no pool node: ClearObjects would hand it to the record pool.
    gPlayers[0]->m_weaponRecords[kRecordBallisticMissile] = nullptr;
    gPlayers[0]->ClearObjects();
    // The list is emptied by hand so that the check after the load proves that the missile was
    // linked again and not merely left there.
    gBallisticMissiles = nullptr;
    gPlayers[0]->m_weaponRecords[kRecordBallisticMissile] = &m_record;   // the mission's records stand
    {
        SaveStream in = file.Reader();
        ASSERT_EQ(gPlayers[0]->Player::Load(in), 1);
    }
    // Runs after the whole player is read, since links between objects can be restored only once
    // all of them exist again.
    gPlayers[0]->RelinkObjects();
    std::vector<WorldObject*> kept = OfType(0, kTypeBallisticMissile);
    ASSERT_EQ(kept.size(), 1u) << "the missile in flight is in the saved game";
    auto* loaded = static_cast<BallisticMissile*>(kept[0]);
    EXPECT_EQ(loaded->m_guid, guid);
    EXPECT_EQ(loaded->m_missileState, state);
    EXPECT_FLOAT_EQ(loaded->m_destination.z, 75000.0f);
    EXPECT_EQ(gBallisticMissiles, loaded);
    // It flies on to its destination and lands there as a blast.
    for (int t = 0; t < 1000 && loaded->m_guid; ++t)
        RunTick();
    EXPECT_EQ(loaded->m_guid, 0u);
    EXPECT_EQ(gBallisticMissiles, nullptr);
    gPlayers[0]->m_weaponRecords[kRecordBallisticMissile] = nullptr;
}

TEST_F(ProjectileClassTest, ABombDragsItsSidewaysSpeedDownByOneATick)
{
    auto* bomb = static_cast<BomberBomb*>(TakeObject(kTypeBomb, 0));
    ASSERT_NE(bomb, nullptr);
    bomb->Launch(gPlayers[0]->NewLocalGuid(), {60000, 20000, 60000}, 0, 0, 0, 5, 0, 0, 0, 0, 0, nullptr);
    gPlayers[0]->AddObject(bomb);
    std::vector<float> steps;
    for (int t = 0; t < 7; ++t) {
        float x = bomb->m_position.x;
        RunTick();
        steps.push_back(bomb->m_position.x - x);
    }
    // The speed is changed before the move, so a start speed of 5 first gives a step of 4. A
    // positive speed loses one and any other gains one, so the bomb never comes to rest but swings
    // between 0 and 1.
    EXPECT_EQ(steps, (std::vector<float>{4, 3, 2, 1, 0, 1, 0}));
}

TEST_F(ProjectileClassTest, ABombExplodesOnAnEnemysTouchOnlyAndNotWithoutAnOwner)
{
    Ally(0, 3);
    Dummy* allied = Target(3, kTypeHeavyTank, {50000, 0, 50000});
    Dummy* enemy = Target(8, kTypeHeavyTank, {50000, 0, 51000});
    auto* bomb = static_cast<BomberBomb*>(TakeObject(kTypeBomb, 0));
    bomb->Launch(gPlayers[0]->NewLocalGuid(), {60000, 2000, 60000}, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    gPlayers[0]->AddObject(bomb);
    // Slot 3 is allied with the bomb's owner, so this touch must leave the bomb in flight.
    bomb->TakeDamage(allied, 0, 0, 0, nullptr);
    EXPECT_NE(bomb->m_guid, 0u);
    // Ten units beside the bomb, so the blast's x of 60010 shows that it starts at the touched
    // point and not at the bomb's own position.
    Vec3 touched = {60010, 1990, 60000};
    bomb->TakeDamage(enemy, 0, 0, 0, &touched);
    EXPECT_EQ(bomb->m_guid, 0u);
    std::vector<WorldObject*> blasts = OfType(0, kTypeExplosion);
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_FLOAT_EQ(blasts[0]->m_position.x, 60010.0f);

    // A bomb whose GUID names no player slot goes without a blast.
    auto* stray = static_cast<BomberBomb*>(TakeObject(kTypeBomb, 0));
    stray->Launch(gPlayers[0]->NewLocalGuid(), {60000, 2000, 60000}, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    ASSERT_NE(stray->m_guid, 0u);
    // The low six bits of a GUID hold the owner's slot. Setting them all gives slot 63, which no
    // player has, so there is nobody to own a blast.
    stray->m_guid |= 63;
    stray->HitGround(nullptr);
    EXPECT_EQ(stray->m_guid, 0u);
    // The one blast is still that of the first bomb, which was not recycled.
    EXPECT_EQ(OfType(0, kTypeExplosion).size(), 1u);
}

TEST_F(ProjectileClassTest, ABomberMissileVanishesAfter96TicksWithoutExploding)
{
    auto* missile = static_cast<BomberMissile*>(TakeObject(kTypeBomberMissile, 0));
    ASSERT_NE(missile, nullptr);
    missile->Launch(gPlayers[0]->NewLocalGuid(), {60000, 5000, 60000}, 0, 0, 0, 0, 0, 10, 0, 0, 0, nullptr);
    gPlayers[0]->AddObject(missile);
    // Split into 95 and 1 to pin the exact tick: the missile is still there after the 95th and
    // gone after the 96th.
    RunTicks(95);
    EXPECT_NE(missile->m_guid, 0u);
    RunTick();
    EXPECT_EQ(missile->m_guid, 0u);
    EXPECT_TRUE(OfType(0, kTypeExplosion).empty());
}

TEST_F(ProjectileClassTest, TheDischargesDamageAndBlastGrowWithTheHoldAndLeaveTheRecordAlone)
{
    struct Case {
        uint32_t stage;
        int32_t held;
        int32_t damage;
        int32_t blast;
    };
    // The damage grows per tick held at a rate set by the stage, 0.03 at stage 3 and 0.008 at
    // stage 0, on top of a fixed 90; the blast grows by 0.016 at both. Held for 187 ticks, the
    // blast is 187 * 0.016 * 600 = 1795.2, cut to 1795. The expected values use the same float
    // steps so that both sides round alike.
    for (const Case& c : {Case{3, 187, int32_t(187 * 0.03f * 1000.0f) + 90, int32_t(187 * 0.016f * 600.0f)},
                          Case{0, 10, int32_t(10 * 0.008f * 1000.0f) + 90, int32_t(10 * 0.016f * 600.0f)}}) {
        SetRecord(m_record, kTypeStageWeapon, 40.0f, 500, 1000, 600);
        TanksNear(true);
        auto* shot = static_cast<StageWeaponShot*>(TakeObject(kTypeStageWeapon, 0));
        ASSERT_NE(shot, nullptr);
        shot->FireStage(c.stage, c.held, nullptr, gPlayers[0]->NewLocalGuid(), {60000, 500, 60000}, 0, 0, 0, &m_record,
                        nullptr);
        gPlayers[0]->AddObject(shot);
        EXPECT_EQ(shot->GetDamage(), c.damage) << c.held;
        shot->Detonate(shot->m_position, nullptr, 0);
        std::vector<WorldObject*> blasts = OfType(0, kTypeExplosion);
        ASSERT_EQ(blasts.size(), 1u);
        EXPECT_EQ(static_cast<Explosion*>(blasts[0])->m_damage, c.blast) << c.held;
        // The scaled blast damage must go to the explosion only. Written into the record, it would
        // be scaled again by the next shot that uses it.
        EXPECT_EQ(m_record.m_blastDamage, 600);
        blasts[0]->Recycle();
        shot->Recycle();
    }
}

TEST_F(ProjectileClassTest, TheDischargeCurvesOntoItsMovingTargetAboveTheGround)
{
    SetRecord(m_record, kTypeStageWeapon, 50.0f, 500, 100);
    Dummy* tank = Target(8, kTypeHeavyTank, {60000, 100, 62000});
    auto* shot = static_cast<StageWeaponShot*>(TakeObject(kTypeStageWeapon, 0));
    shot->FireStage(1, 80, tank, gPlayers[0]->NewLocalGuid(), {60000, 100, 60000}, 0, 0, 0, &m_record, nullptr);
    gPlayers[0]->AddObject(shot);
    // The ticks of the curve are the distance over the speed: 2000 / 50 = 40.
    EXPECT_EQ(shot->m_curveTicks, 40);
    // The two inner control points pull the curve to and fro, so they too are held at least the
    // shot's radius plus 10 above the ground.
    for (int i = 1; i <= 2; ++i) {
        EXPECT_GE(shot->m_control[i].y, shot->m_radius + 10.0f);
    }
    tank->m_position.x = 60300;
    // Stops after 30 of the 40 ticks, while the curve is still running and its end point must keep
    // following the tank.
    for (int t = 0; t < 30 && shot->m_guid; ++t) {
        RunTick();
        if (shot->m_guid) {
            EXPECT_GE(shot->m_position.y, shot->m_radius + 10.0f - 0.01f);
        }
    }
    EXPECT_FLOAT_EQ(shot->m_control[3].x, 60300.0f);

    // Without a speed there is no curve: it flies straight and every position stays finite.
    SetRecord(m_record, kTypeStageWeapon, 0.0f, 500, 100);
    auto* still = static_cast<StageWeaponShot*>(TakeObject(kTypeStageWeapon, 0));
    still->FireStage(1, 80, tank, gPlayers[0]->NewLocalGuid(), {50000, 500, 50000}, 0, 0, 0, &m_record, nullptr);
    gPlayers[0]->AddObject(still);
    // A speed of 0 would make the number of ticks a division by zero, so no curve is begun.
    EXPECT_EQ(still->m_curving, 0);
    RunTick();
    EXPECT_TRUE(std::isfinite(still->m_position.x) && std::isfinite(still->m_position.y));
}

TEST_F(ProjectileClassTest, SpriteShotsGrowAndShrinkWithTheirAgeEvenWithoutALife)
{
    SetRecord(m_record, kTypeFlachette, 10.0f, 100, 10);
    auto* dart = Fire<FlachetteShot>(kTypeFlachette, {60000, 500, 60000});
    EXPECT_FLOAT_EQ(dart->m_radius, 0.0f);
    RunTicks(10);
    EXPECT_FLOAT_EQ(dart->m_radius, 50.0f);
    // 25 ticks in all. At the earlier rate of 5 a tick the radius would be 125, so the 100 shows
    // that the growth stops at full size.
    RunTicks(15);
    EXPECT_FLOAT_EQ(dart->m_radius, 100.0f);

    SetRecord(m_record, kTypeMindGun, 10.0f, 100, 10);
    auto* ball = Fire<MindGunShot>(kTypeMindGun, {50000, 500, 50000});
    RunTicks(50);
    EXPECT_FLOAT_EQ(ball->m_radius, 100.0f);   // half its reach at half its life

    // Records with a life of 0, on their launch tick: the flachette grown at once, the ball
    // shrunk at once, never a division by the life.
    struct Case {
        uint8_t type;
        float radius;
    };
    for (const Case& c : {Case{3, 100.0f}, Case{20, 0.0f}}) {
        SetRecord(m_record, c.type, 10.0f, 0, 10);
        auto* shot = Fire(c.type, {40000, 500, 40000});
        // Called directly and not through RunTick, so the shot is handled while its age is still
        // 0.
        shot->HandleUniverseTick();
        ASSERT_NE(shot->m_guid, 0u);
        EXPECT_FLOAT_EQ(shot->m_radius, c.radius) << int(c.type);
        shot->Recycle();
    }
}

class SplineTest : public ProjectileClassTest {
protected:
    void SetUp() override
    {
        ProjectileClassTest::SetUp();
        // The segments read their curve weights from this global table, so it is built before any
        // of them is fired.
        BuildSplineBasisTable();
        m_wraith = static_cast<WraithUnit*>(static_cast<WorldObject*>(TakeObject(kTypeWraith, 0)));
        ASSERT_NE(m_wraith, nullptr);
        m_wraith->m_guid = gPlayers[0]->NewGlobalGuid();
        m_wraith->m_position = {60000, 500, 59000};
        // The first segment fired takes whatever hangs here as the one ahead of it, so a value
        // left in the pooled object would give the chain a false front.
        m_wraith->m_pActiveSpline = nullptr;
        m_max = m_wraith->GetMaxHitPoints();
        // Only 5 short of the maximum, so that the drain of one hit would pass it and the limit
        // shows.
        m_wraith->m_hitPoints = m_max - 5;
        SetRecord(m_record, kTypeSplineShot, 20.0f, 500, 30);
    }
    void TearDown() override
    {
        // The Wraith was never added to a player's list, so the fixture deletes it itself, before
        // the world it came from is torn down.
        delete m_wraith;
        ProjectileClassTest::TearDown();
    }
    SplineShot* Segment() { return Fire<SplineShot>(kTypeSplineShot, {60000, 500, 60000}, 0, 0, m_wraith); }

    WraithUnit* m_wraith = nullptr;
    int32_t m_max = 0;
};

TEST_F(SplineTest, SegmentsFiredInARowChainFromTheGunToTheFront)
{
    SplineShot* oldest = Segment();
    // The previous link leads back toward the gun and the next link toward the front. Each new
    // segment is put in between the Wraith and the segment fired before it, so the Wraith always
    // points at the newest.
    EXPECT_EQ(oldest->m_pPrevLink, m_wraith);
    EXPECT_EQ(m_wraith->m_pActiveSpline, oldest);
    SplineShot* middle = Segment();
    SplineShot* newest = Segment();
    EXPECT_EQ(m_wraith->m_pActiveSpline, newest);
    EXPECT_EQ(newest->m_pPrevLink, m_wraith);
    EXPECT_EQ(newest->m_pNextLink, middle);
    EXPECT_EQ(middle->m_pPrevLink, newest);
    EXPECT_EQ(middle->m_pNextLink, oldest);
    EXPECT_EQ(oldest->m_pPrevLink, middle);
    EXPECT_EQ(oldest->m_pNextLink, nullptr);
    EXPECT_GE(newest->m_radius, 16.0f);
    EXPECT_LE(newest->m_radius, 30.0f);

    // The oldest touches a tank: the chain behind it latches on, the oldest is used up and
    // the middle one holds the tank; the shooter drains up to its maximum only.
    Dummy* tank = Target(8, kTypeHeavyTank, {60000, 500, 60400});
    Vec3 point = {60000, 500, 60300};
    m_sounds.Clear();
    // The front segment gives its place to the tank: the middle one takes the tank as its next
    // link, and both segments behind it get the tank as their chain target together with its GUID.
    oldest->TakeDamage(tank, 0, 0, 0, &point);
    EXPECT_EQ(oldest->m_guid, 0u);
    EXPECT_EQ(middle->m_pNextLink, tank);
    EXPECT_EQ(middle->m_pChainTarget, tank);
    EXPECT_EQ(newest->m_pChainTarget, tank);
    EXPECT_EQ(newest->m_chainTargetGuid, tank->m_guid);
    EXPECT_EQ(m_sounds.Ids(), (std::vector<uint16_t>{0}));
    EXPECT_EQ(m_wraith->m_hitPoints, m_max);

    // The newest at the gun stays when it touches: it only detonates.
    newest->TakeDamage(tank, 0, 0, 0, &point);
    EXPECT_NE(newest->m_guid, 0u);

    // The tank's object reused for another: every segment forgets it on the next tick.
    tank->m_guid = gPlayers[8]->NewGlobalGuid();
    RunTick();
    EXPECT_EQ(newest->m_pChainTarget, nullptr);
    EXPECT_EQ(middle->m_pChainTarget, nullptr);
    EXPECT_EQ(middle->m_pNextLink, nullptr);

    // Recycling the newest takes the whole chain ahead of it, and the gun lets go.
    newest->Recycle();
    // Recycling runs from the given segment along the next links to the front, so starting at the
    // gun clears everything.
    EXPECT_EQ(middle->m_guid, 0u);
    EXPECT_EQ(m_wraith->m_pActiveSpline, nullptr);
}

TEST_F(SplineTest, ALongChainRecyclesWithoutDeepRecursionAndStopsAtTheFirstNonSegment)
{
    std::vector<SplineShot*> chain;
    // The segment fired first is the front of the chain and the one fired last is at the gun, so
    // recycling the last has to walk through all 400.
    for (int i = 0; i < 400; ++i)
        chain.push_back(Segment());
    Dummy* tank = Target(8, kTypeHeavyTank, {70000, 500, 70000});
    chain.front()->m_pNextLink = tank;   // latched at the front
    chain.back()->Recycle();
    for (SplineShot* s : chain)
        EXPECT_EQ(s->m_guid, 0u);
    // The tank is reached through the same next link as the segments, so the walk has to tell by
    // its type that it is not one of them.
    EXPECT_NE(tank->m_guid, 0u);
}

TEST_F(SplineTest, SegmentsStepAlongTheirDirectionAndNeverBelowTheGroundClearance)
{
    SplineShot* s = Segment();
    s->m_position.y = 10.0f;
    RunTick();
    // The segment was put at 10 over ground of height 0 and is lifted to the clearance of 80 in a
    // single tick, while it still moves its full 20 along z.
    EXPECT_FLOAT_EQ(s->m_position.y, 80.0f);
    EXPECT_NEAR(s->m_position.z, 60020.0f, 0.01f);   // the front segment has no wave
    for (int i = 0; i < kSplineRings; ++i) {
        // The four weights of a ring must add up to 1; otherwise the curve would be pulled toward
        // the world's origin or away from it.
        float sum = gSplineBasis[i][0] + gSplineBasis[i][1] + gSplineBasis[i][2] + gSplineBasis[i][3];
        EXPECT_NEAR(sum, 1.0f, 1e-5f) << i;
    }
    // 0.375 is 3 * 0.5 * 0.5 * 0.5, the weight of the second control point of a cubic Bezier curve
    // halfway along.
    EXPECT_FLOAT_EQ(gSplineBasis[4][1], 0.375f);
}

TEST_F(SplineTest, AMissingSplineBitmapEndsTheProgramNamingIt)
{
    static const char* const kMissing[] = {"nosuch.bmp"};
    const char* const* names = gObjectTypes[14].modelNames;
    // The names are swapped in the shared type table, so they are put back below for the tests
    // that follow.
    gObjectTypes[14].modelNames = kMissing;
    // The call runs in a child process, so its exit does not end the tests. An exit status keeps
    // only eight bits, hence the mask, and the name is looked for in what the child wrote to its
    // error output.
    EXPECT_EXIT(MakeSplineShotPrototype(0), ::testing::ExitedWithCode(kExitSplineBitmap & 0xFF), "nosuch");
    gObjectTypes[14].modelNames = names;
}

}  // namespace
