// Explosions: the one damage pass and who it spares, smoke puffs caught up over skipped
// ticks, the edge and the ground, riding a parent, the art kinds, craters, halos, the nuke's
// nine blasts and its smoke column.
#include "weapons/explosion.h"

#include "render/billboardmodel.h"
#include "render/lighthalo.h"
#include "render/view.h"
#include "ui/sequence.h"
#include "render/terrain.h"
#include "weaponworld.h"
#include "weapons/smokepuff.h"
#include "world/objects/typecodes.h"

#include <cmath>

namespace {

class ExplosionTest : public WeaponWorld {
protected:
    Explosion* Blast(int owner, Vec3 at, int32_t damage, uint8_t flags, uint16_t art = 0, uint8_t source = 23,
                     float radius = 0.0f, WorldObject* parent = nullptr, int16_t craterInterval = 0,
                     int16_t craterRadius = -1)
    {
        auto* blast = static_cast<Explosion*>(TakeObject(kTypeExplosion, 0));
        EXPECT_NE(blast, nullptr);
        blast->StartWithArt(gPlayers[owner]->NewLocalGuid(), &at, parent, source, art, 0.0f, 0.0f, damage, 0, radius,
                            flags, 0, craterInterval, 1.0f, craterRadius);
        gPlayers[owner]->AddObject(blast);
        return blast;
    }
};

TEST_F(ExplosionTest, ABlastDealsItsDamageOnceOnTheTickAfterItsStart)
{
    Dummy* near = Target(8, kTypeHeavyTank, {60100, 300, 60000});
    Dummy* far = Target(8, kTypeHeavyTank, {61000, 300, 60000});
    Explosion* blast = Blast(0, {60000, 300, 60000}, 500, kBlastNoSmoke);
    Explosion* harmless = Blast(0, {60000, 300, 60050}, 0, kBlastNoSmoke);
    const int32_t start = gGameTick;
    EXPECT_EQ(blast->m_radius, 150.0f);   // half the art's width
    ASSERT_EQ(blast->LifeTicks(), 47);
    for (int i = 0; i < 60; ++i)
        RunTick();
    ASSERT_EQ(near->m_touches.size(), 1u);
    EXPECT_EQ(near->m_touches[0].tick, start + 1);
    EXPECT_EQ(near->m_touches[0].attacker, blast);
    EXPECT_EQ(near->m_touches[0].damage, 500);
    EXPECT_TRUE(far->m_touches.empty());
    // Both are gone once their art has played.
    EXPECT_EQ(blast->m_guid, 0u);
    EXPECT_EQ(harmless->m_guid, 0u);
    EXPECT_EQ(blast->m_damage, 0);
}

TEST_F(ExplosionTest, TheBlastSparesItsOwnSideOnRequestAndAlliedBuildingsUnlessTheWraithCausedIt)
{
    Ally(0, 3);
    struct Case {
        const char* what;
        uint8_t flags;
        int targetOwner;
        bool building;
        uint8_t source;
        bool touched;
        int32_t damage;
    };
    const Case cases[] = {
        {"own unit", 0, 0, false, 23, true, 400},
        {"own unit, spared", kBlastSparesOwner, 0, false, 23, false, 0},
        {"enemy, owner spared", kBlastSparesOwner, 8, false, 23, true, 400},
        {"allied unit", 0, 3, false, 23, true, 400},
        {"allied building", 0, 3, true, 23, true, 0},
        {"allied building, the Wraith's blast", 0, 3, true, kTypeWraith, true, 400},
        {"enemy building", 0, 8, true, 23, true, 400},
    };
    float x = 10000.0f;
    for (const Case& c : cases) {
        Dummy* target = Target(c.targetOwner, c.building ? 37 : 23, {x + 100, 300, 60000},
                               c.building ? kObjectBuilding : 0);
        Blast(0, {x, 300, 60000}, 400, kBlastNoSmoke | c.flags, 0, c.source);
        RunTick();
        ASSERT_EQ(target->m_touches.size(), c.touched ? 1u : 0u) << c.what;
        if (c.touched) {
            EXPECT_EQ(target->m_touches[0].damage, c.damage) << c.what;
        }
        x += 8192.0f;
    }
}

TEST_F(ExplosionTest, SixteenSmokePuffsInAllEvenOverSkippedTicks)
{
    struct Case {
        int smokeOption;
        uint8_t flags;
        int made;    // puff attempts
        int live;    // puffs in the active list
    };
    for (const Case& c : {Case{2, 0, 16, 16}, Case{0, 0, 16, 0}, Case{2, kBlastNoSmoke, 0, 0}}) {
        SetGraphicsOption(kGraphicsOptionSmoke, c.smokeOption);
        const int32_t start = gGameTick;
        Explosion* blast = Blast(0, {60000, 300, 60000}, 0, c.flags);
        struct Step {
            int32_t elapsed;
            int made;
        };
        // 16 x elapsed / 47 by each tick the blast is stepped on, all 16 at its end.
        for (Step s : {Step{1, 0}, Step{24, 8}, Step{40, 13}, Step{47, 16}}) {
            SetTick(start + s.elapsed);
            blast->HandleUniverseTick();
            EXPECT_EQ(blast->m_smokePuffsMade, c.flags ? 0 : s.made) << s.elapsed;
        }
        EXPECT_EQ(blast->m_guid, 0u);
        EXPECT_EQ(ActiveEffects(kTypeSmokePuff), c.live);
        FreeTickObjects();
    }
    SetGraphicsOption(kGraphicsOptionSmoke, 2);
}

TEST_F(ExplosionTest, BlastsStayTwoRadiiInsideTheWorldAndSitOnTheGround)
{
    TerrainCellAt(20, 20).height = 200;   // under (10240, 10240)
    TerrainCellAt(21, 20).height = 200;
    TerrainCellAt(20, 21).height = 200;
    TerrainCellAt(21, 21).height = 200;
    struct Case {
        Vec3 at;
        uint8_t flags;
        Vec3 placed;
    };
    const Case cases[] = {
        {{10, 300, 60000}, 0, {300, 300, 60000}},
        {{131000, 300, 131070}, 0, {130772, 300, 130772}},
        {{60000, 300, 299}, 0, {60000, 300, 300}},
        {{10240, 999, 10240}, kBlastOnGround, {10240, 200 + 0.15f * 300, 10240}},
    };
    for (const Case& c : cases) {
        Explosion* blast = Blast(0, c.at, 0, kBlastNoSmoke | c.flags);
        EXPECT_FLOAT_EQ(blast->m_position.x, c.placed.x) << c.at.x;
        EXPECT_FLOAT_EQ(blast->m_position.y, c.placed.y) << c.at.x;
        EXPECT_FLOAT_EQ(blast->m_position.z, c.placed.z) << c.at.x;
        blast->Recycle();
    }
}

TEST_F(ExplosionTest, ABlastRidesItsParentUntilTheParentIsGone)
{
    Dummy* parent = Target(8, kTypeHeavyTank, {60000, 300, 60000});
    Explosion* blast = Blast(0, {60050, 300, 60000}, 0, kBlastNoSmoke, 0, 23, 0.0f, parent);
    ASSERT_EQ(blast->m_pParent, parent);
    parent->m_position = {61000, 300, 60000};
    parent->UpdateMatrix();
    RunTick();
    EXPECT_FLOAT_EQ(blast->m_position.x, 61050.0f);
    // Turned a quarter: its x axis now points along -z.
    parent->m_heading = 512;
    parent->UpdateMatrix();
    RunTick();
    EXPECT_NEAR(blast->m_position.x, 61000.0f, 0.01f);
    EXPECT_NEAR(blast->m_position.z, 59950.0f, 0.01f);
    // A parent that changed its GUID is let go: the blast stays where it was.
    parent->m_guid = gPlayers[8]->NewGlobalGuid();
    parent->m_position = {65000, 300, 60000};
    parent->UpdateMatrix();
    RunTick();
    EXPECT_NEAR(blast->m_position.x, 61000.0f, 0.01f);
    EXPECT_EQ(blast->m_pParent, nullptr);

    // A parent without hit points is no parent.
    parent->m_hitPoints = 0;
    Explosion* loose = Blast(0, {60050, 300, 60000}, 0, kBlastNoSmoke, 0, 23, 0.0f, parent);
    EXPECT_EQ(loose->m_pParent, nullptr);
}

TEST_F(ExplosionTest, ArtKindsAreTakenFromTheirSetsAndOthersStartKindZero)
{
    struct Case {
        uint16_t art;
        int kind;
        uint32_t teleportArt;
    };
    for (const Case& c : {Case{3, 3, 0}, Case{5, 5, 4}, Case{7, 7, 0}, Case{9, 0, 0}, Case{0xFFFF, 0, 0}}) {
        Explosion* blast = Blast(0, {60000, 300, 60000}, 0, kBlastNoSmoke, c.art);
        EXPECT_EQ(blast->m_art, c.kind) << c.art;
        EXPECT_EQ(blast->m_pSequence, gExplosionArt[c.kind][0]) << c.art;
        EXPECT_EQ(blast->m_teleportArt, c.teleportArt) << c.art;
        blast->Recycle();
    }
    // Kind 4 picks either of its two sequences by the shared random table.
    bool seen[2] = {false, false};
    for (int i = 0; i < 40; ++i) {
        Explosion* blast = Blast(0, {60000, 300, 60000}, 0, kBlastNoSmoke, 4);
        seen[0] = seen[0] || blast->m_pSequence == gExplosionArt[4][0];
        seen[1] = seen[1] || blast->m_pSequence == gExplosionArt[4][1];
        blast->Recycle();
    }
    EXPECT_TRUE(seen[0] && seen[1]);
}

TEST_F(ExplosionTest, CratersFollowTheirScheduleAndLargeBlastsLightUp)
{
    // The bomb's schedule: a crater every 4 ticks over the 21-tick art. Each dig of strength 1
    // and radius 2 lowers the cell under the point (corner 96, 96 away) by
    // trunc(sqrt(1024^2 - 2 x 96^2)) >> 7 = 7 and spends 3 of its dig depth.
    TerrainCell& under = TerrainCellAt(117, 117);
    under.digAllowance = 255;
    Blast(0, {60000, 300, 60000}, 0, kBlastNoSmoke, 2, 25, 0.0f, nullptr, 4, 2);
    for (int i = 0; i < 30; ++i)
        RunTick();
    EXPECT_EQ(under.height, -35);
    EXPECT_EQ(under.digAllowance, 240);

    // The halo: a blast wider than 100 fades from its start. The view looks at the blast
    // from 3000 units along -z.
    ASSERT_EQ(InitLightHaloPool(), 1);
    SetViewParams(&gViewParams, 320, 240, 640, 480, 0, 480, 0, 640);
    SetCameraView(gCameraView, 60000, 300, 57000, 0, 0, 0);
    auto halo = [](int32_t n) { return gLightHaloPool->records[n]; };
    Explosion* wide = Blast(0, {60000, 300, 60000}, 0, kBlastNoSmoke, 0, 23, 200.0f);
    gLastRunTick = wide->m_startTick;
    wide->Animate();
    ASSERT_EQ(LightHaloCount(), 1);
    EXPECT_FLOAT_EQ(halo(0).peak, 600.0f);
    EXPECT_FLOAT_EQ(halo(0).intensity, 9.0f);
    EXPECT_FLOAT_EQ(halo(0).depth, 3000.0f);
    gLastRunTick = wide->m_startTick + 47;
    wide->Animate();
    ASSERT_EQ(LightHaloCount(), 2);
    EXPECT_FLOAT_EQ(halo(1).peak, 0.0f);
    Explosion* small = Blast(0, {60000, 300, 60000}, 0, kBlastNoSmoke, 0, 23, 100.0f);
    small->Animate();
    EXPECT_EQ(LightHaloCount(), 2);
    FreeLightHaloPool();
}

TEST_F(ExplosionTest, TheNukeLaysNineBlastsWithTheBigOneAtItsCentre)
{
    m_camera.x = 63000.0f;
    TerrainCellAt(117, 117).digAllowance = 255;
    DetonateNuke(gPlayers[0], {60000, 300, 60000}, 168);
    std::vector<WorldObject*> blasts = Movers(0);
    ASSERT_EQ(blasts.size(), 9u);
    int big = 0;
    for (WorldObject* o : blasts) {
        auto* b = static_cast<Explosion*>(o);
        EXPECT_EQ(b->m_damage, 10000);
        EXPECT_EQ(b->m_damageKind, 18u);
        EXPECT_EQ(b->m_sourceType, kTypeWraith);
        EXPECT_EQ(b->m_radius, 2000.0f);
        EXPECT_EQ(b->m_art, 7);
        float dx = b->m_position.x - 60000.0f, dz = b->m_position.z - 60000.0f;
        EXPECT_TRUE(std::fabs(dx) == 0.0f || std::fabs(dx) == 4000.0f);
        EXPECT_TRUE(std::fabs(dz) == 0.0f || std::fabs(dz) == 4000.0f);
        if (b->m_type == kTypeBigExplosion) {
            ++big;
            EXPECT_EQ(dx, 0.0f);
            EXPECT_EQ(dz, 0.0f);
        }
    }
    EXPECT_EQ(big, 1);
    // Faded by the point's distance from the listener.
    SoundLog::Voice sound;
    ASSERT_TRUE(m_sounds.Last(168, &sound));
    EXPECT_EQ(sound.volume, VolumeToAttenuation((1.0e8f - 3000.0f * 3000.0f) / 1.0e8f));
    // The centre blast digs its crater at once, with strength 40 over 2 cells: the cell under
    // the point sinks by trunc(40 x 1014.96) >> 7 = 317.
    EXPECT_EQ(TerrainCellAt(117, 117).height, -317);
}

// The centre blast is an explosion like the eight round it: what stands where the nuke is
// dropped takes its damage once, as does what stands under one of the others; a bomb there is
// left alone, an allied mine is touched.
TEST_F(ExplosionTest, TheNukesCentreBlastHitsWhatStandsAtItsPointLikeTheOthers)
{
    Ally(0, 3);
    Dummy* atPoint = Target(8, kTypeHeavyTank, {60000, 300, 60000});
    atPoint->m_keepHitPoints = false;
    Dummy* underAnother = Target(8, kTypeHeavyTank, {64000, 300, 60000});
    Dummy* bomb = Target(8, kTypeBomb, {60100, 300, 60000});
    Dummy* alliedMine = Target(3, kTypeMine, {59900, 300, 60000});
    DetonateNuke(gPlayers[0], {60000, 300, 60000}, 168);
    for (int i = 0; i < 3; ++i)
        RunTick();
    ASSERT_EQ(atPoint->m_touches.size(), 1u);
    EXPECT_EQ(atPoint->m_touches[0].attackerType, 55);
    EXPECT_EQ(atPoint->m_touches[0].damage, 10000);
    EXPECT_EQ(atPoint->m_hitPoints, 100000 - 10000);
    ASSERT_EQ(underAnother->m_touches.size(), 1u);
    EXPECT_EQ(underAnother->m_touches[0].attackerType, 54);
    EXPECT_EQ(underAnother->m_touches[0].damage, 10000);
    EXPECT_TRUE(bomb->m_touches.empty());
    ASSERT_EQ(alliedMine->m_touches.size(), 1u);
    EXPECT_EQ(alliedMine->m_touches[0].attackerType, 55);
}

TEST_F(ExplosionTest, TheBigBlastRaisesItsColumnAndRisesWithIt)
{
    auto* big = static_cast<BigExplosion*>(TakeObject(kTypeBigExplosion, 0));
    ASSERT_NE(big, nullptr);
    Vec3 at = {60000, 300, 60000};
    big->StartWithArt(gPlayers[0]->NewLocalGuid(), &at, nullptr, 0, 7, 2000.0f, 2000.0f, 10000, 18, 2000.0f,
                      kBlastNoSmoke, 0, 4, 9.0f, 3);
    gPlayers[0]->AddObject(big);
    EXPECT_EQ(big->m_craterRadius, -1);   // no schedule for the big one
    SetTick(gGameTick + 1);
    gPrevFrameTick = 1001;
    big->HandleUniverseTick();
    EXPECT_EQ(big->m_columnCount, 32);
    EXPECT_EQ(ActiveEffects(kTypeSmokeColumn), 32);
    SetTick(gGameTick + 1);
    gPrevFrameTick = 1003;   // not a multiple of 4: nothing more
    big->HandleUniverseTick();
    EXPECT_EQ(big->m_columnCount, 32);
    SetTick(gGameTick + 1);
    gPrevFrameTick = 1004;
    big->HandleUniverseTick();
    EXPECT_EQ(big->m_columnCount, 33);
    EXPECT_EQ(ActiveEffects(kTypeSmokeColumn), 33);
    EXPECT_FLOAT_EQ(big->m_position.y, 305.0f);
}

TEST_F(ExplosionTest, ASmokeColumnRightOverItsAnchorStaysFinite)
{
    auto* column = static_cast<SmokeColumn*>(TakeObject(kTypeSmokeColumn, 0));
    ASSERT_NE(column, nullptr);
    ASSERT_EQ(column->Start({60000, 300, 60000}), 1);
    column->AddToList(&gActiveEffects);
    column->m_velocity = {0, 100, 0};
    const int32_t start = column->m_startTime;
    for (int age = 0; age < 359; ++age) {
        gPrevFrameTick = start + age;
        column->Tick();
        ASSERT_TRUE(std::isfinite(column->m_position.y)) << age;
        ASSERT_EQ(column->m_position.x, 60000.0f) << age;
        ASSERT_EQ(column->m_position.z, 60000.0f) << age;
    }
    EXPECT_GT(column->m_position.y, 300.0f);
    auto* model = static_cast<BillboardModel*>(column->m_pInstance);
    EXPECT_GT(model->m_billboard.m_size, 700.0f);   // grown toward its 800
    gPrevFrameTick = start + 360;
    column->Tick();
    EXPECT_EQ(column->m_live, 0);

    // Off the anchor a column is drawn in below its top and spreads out above it.
    struct Case {
        float height;
        bool inward;
    };
    for (Case c : {Case{500, true}, Case{2000, false}}) {
        auto* drifting = static_cast<SmokeColumn*>(TakeObject(kTypeSmokeColumn, 0));
        ASSERT_EQ(drifting->Start({60000, 300, 60000}), 1);
        drifting->AddToList(&gActiveEffects);
        drifting->m_position = {60300, c.height, 60000};
        drifting->m_velocity = {0, 0, 0};
        gPrevFrameTick = drifting->m_startTime;
        drifting->Tick();
        EXPECT_EQ(drifting->m_velocity.x < 0.0f, c.inward) << c.height;
        EXPECT_EQ(drifting->m_velocity.z, 0.0f);
    }
}

}  // namespace
