// Projectiles: expiry before contact, one explosion per touch, never the shooter, the kinds
// of object a shot passes through, the nine ground points, the explosion on the ground and
// on water, the quiet end far from every tank, the heading along the flight, the boost.
#include "weapons/projectile.h"

#include "render/terrainheight.h"
#include "units/gate.h"
#include "weaponworld.h"
#include "weapons/mines.h"
#include "weapons/explosion.h"
#include "weapons/particleburst.h"
#include "world/units/unit.h"
#include "world/objects/typecodes.h"

#include <cmath>

namespace {

class ProjectileTest : public WeaponWorld {
protected:
    // A laser shot of the bank fired for the player from the point along +z.
    Projectile* Fire(int owner, Vec3 at, WeaponRecord& record, WorldObject* shooter = nullptr, uint16_t heading = 0,
                     uint16_t pitch = 0)
    {
        auto* shot = static_cast<Projectile*>(TakeObject(record.m_projectileType, 0));
        EXPECT_NE(shot, nullptr);
        shot->Fire(gPlayers[owner]->NewLocalGuid(), at, heading, pitch, 0, &record, shooter);
        gPlayers[owner]->AddObject(shot);
        return shot;
    }
    WeaponRecord m_record;
};

TEST_F(ProjectileTest, ExpiryComesOnTheTickAfterLaunchPlusLifeBeforeAnyContact)
{
    struct Case {
        int32_t life;
        size_t touches;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{5, 1}}) {
        SetRecord(m_record, kTypeLaserShot, 150.0f, c.life, 30, 40);
        Dummy* target = Target(8, kTypeHeavyTank, {60000, 500, 60150});
        Projectile* shot = Fire(0, {60000, 500, 60000}, m_record);
        RunTick();
        EXPECT_EQ(target->m_touches.size(), c.touches) << c.life;
        EXPECT_EQ(shot->m_guid, 0u) << c.life;   // gone: expired, or ended on the target
        EXPECT_EQ(OfType(0, kTypeExplosion).size(), c.touches) << c.life;
        for (WorldObject* blast : OfType(0, kTypeExplosion))
            blast->Recycle();
        target->Recycle();
    }
}

TEST_F(ProjectileTest, ATouchedBackShotExplodesOnceAndNeverHitsItsShooter)
{
    SetRecord(m_record, kTypeLaserShot, 150.0f, 20, 30, 40);
    Dummy* target = Target(8, kTypeHeavyTank, {60000, 500, 60150});
    target->m_touchBack = true;
    Fire(0, {60000, 500, 60000}, m_record);
    RunTick();
    ASSERT_EQ(target->m_touches.size(), 1u);
    EXPECT_EQ(target->m_touches[0].attackerType, 0);
    EXPECT_EQ(OfType(0, kTypeExplosion).size(), 1u);

    // Fired from inside its shooter, the shot passes it and hits what lies beyond.
    Dummy* shooter = Target(0, kTypeHeavyTank, {70000, 500, 70000});
    Dummy* beyond = Target(8, kTypeHeavyTank, {70000, 500, 70300});
    Projectile* shot = Fire(0, {70000, 500, 70000}, m_record, shooter);
    EXPECT_EQ(shot->m_shooterGuid, shooter->m_guid);
    RunTick();
    EXPECT_TRUE(shooter->m_touches.empty());
    EXPECT_EQ(beyond->m_touches.size(), 1u);
}

TEST_F(ProjectileTest, ShotsPassTheObjectsTheirKindSkips)
{
    const float half[3] = {10, 10, 10};
    std::unique_ptr<Unit> shooter(new Unit(half, 10.0f, nullptr, 0, nullptr));
    shooter->m_guid = gPlayers[0]->NewGlobalGuid();
    Ally(0, 3);
    struct Case {
        const char* what;
        uint8_t shotType;
        uint8_t otherType;
        int otherOwner;
        uint8_t shooterFlags;   // bit 0: hits allied soldiers
        uint32_t otherFlags;
        bool hit;
    };
    const Case cases[] = {
        {"allied soldier", 0, 22, 3, 0, 0, false},
        {"allied soldier, shooter may hit it", 0, 22, 3, 0x01, 0, true},
        {"enemy soldier", 0, 22, 8, 0, 0, true},
        {"own soldier", 0, 22, 0, 0, 0, false},
        {"allied mine under a canister", 70, 16, 3, 0, 0, false},
        {"allied mine under a shot", 0, 16, 3, 0, 0, true},
        {"enemy mine under a canister", 70, 16, 8, 0, 0, true},
        {"teleporter", 0, 61, 8, 0, 0, false},
        {"checkpoint", 0, 76, 8, 0, 0, false},
        {"raised gate", 0, 63, 8, 0, 0, true},
        {"a blast", 0, 23, 8, 0, 0x20, false},
        {"an object teleporting in", 0, 23, 8, 0, 0x200000, false},
        {"enemy tank", 0, 23, 8, 0, 0, true},
    };
    float z = 10000.0f;
    for (const Case& c : cases) {
        SetRecord(m_record, c.shotType, 150.0f, 20, 30, 40);
        shooter->m_unitFlags = c.shooterFlags;
        Dummy* other = Target(c.otherOwner, c.otherType, {60000, 500, z + 150}, c.otherFlags);
        Projectile* shot = Fire(0, {60000, 500, z}, m_record, shooter.get());
        if (c.shotType == kTypeMineCanister) {
            // A level throw: the canister keeps the height it starts at.
            auto* canister = static_cast<MineCanister*>(shot);
            canister->m_start = canister->m_position;
            canister->m_slope = 0.0f;
        }
        RunTick();
        EXPECT_EQ(!other->m_touches.empty(), c.hit) << c.what;
        EXPECT_EQ(shot->m_guid == 0, c.hit) << c.what;
        other->Recycle();
        z += 8192.0f;
    }
}

// Vertex columns 11 of the terrain stand 100 high: a ridge along z at x = 5632.
void BuildRidge()
{
    for (int cz = 0; cz < kTerrainSize; ++cz)
        TerrainCellAt(11, cz).height = 100;
}

TEST_F(ProjectileTest, TheGroundTestTakesTheBoxPointsInOrder)
{
    BuildRidge();
    struct Case {
        const char* what;
        Vec3 centre;
        Vec3 half;
        uint16_t heading, roll;
        int touches;
        int normalSide;   // sign of the normal's x: -1 the ridge's left side, 1 its right
    };
    const Case cases[] = {
        {"lower face exactly on flat ground", {30000, 20, 30000}, {10, 20, 30}, 0, 0, 0, 0},
        {"lower face just below", {30000, 19.9f, 30000}, {10, 20, 30}, 0, 0, 1, 0},
        {"upside down, its top face on the ground", {30000, 20, 30000}, {10, 20, 30}, 0, 1024, 0, 0},
        {"upside down, below", {30000, 19, 30000}, {10, 20, 30}, 0, 1024, 1, 0},
        // Both sides of the ridge below: the first corner, (-x, -y, -z), decides.
        {"across the ridge", {5632, 105, 60000}, {50, 20, 50}, 0, 0, 1, -1},
        {"across the ridge turned round", {5632, 105, 60000}, {50, 20, 50}, 1024, 0, 1, 1},
        // Only the lower face's centre meets the ridge.
        {"on the ridge's crest", {5632, 80, 60000}, {300, 20, 50}, 0, 0, 1, 1},
        {"above the crest", {5632, 121, 60000}, {300, 20, 50}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Projectile p;
        p.m_halfSize = c.half;
        p.m_position = c.centre;
        p.m_heading = c.heading;
        p.m_roll = c.roll;
        p.UpdateMatrix();
        Vec3 normal = {0, 0, 0};
        EXPECT_EQ(p.TouchesGround(&normal), c.touches) << c.what;
        if (c.touches) {
            EXPECT_NEAR(std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z), 1.0f, 1e-5f);
            EXPECT_GT(normal.y, 0.9f) << c.what;
            if (c.normalSide) {
                EXPECT_EQ(normal.x > 0.0f ? 1 : -1, c.normalSide) << c.what;
            } else {
                EXPECT_EQ(normal.x, 0.0f) << c.what;
            }
        }
    }
}

TEST_F(ProjectileTest, AGroundHitExplodesOnTheGroundsPlaneAndWaterSplashes)
{
    SetRecord(m_record, kTypeLaserShot, 10.0f, 50, 30, 40, 0, 4);
    Projectile* shot = Fire(0, {60000, 300, 60000}, m_record);
    shot->m_velocity = {0.0f, -10.0f, 10.0f};
    // Below the ground and moving into it: moved back along the flight onto the plane.
    shot->Detonate({60000, -30, 60000}, nullptr, 1);
    std::vector<WorldObject*> blasts = OfType(0, kTypeExplosion);
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_FLOAT_EQ(blasts[0]->m_position.y, 0.0f);
    EXPECT_FLOAT_EQ(blasts[0]->m_position.z, 59970.0f);
    EXPECT_EQ(static_cast<Explosion*>(blasts[0])->m_pParent, nullptr);
    blasts[0]->Recycle();
    // Above the ground, or moving out of it: where it is.
    shot->Detonate({60000, 40, 60000}, nullptr, 1);
    EXPECT_FLOAT_EQ(OfType(0, kTypeExplosion)[0]->m_position.y, 40.0f);
    shot->m_velocity = {0.0f, 10.0f, 10.0f};
    shot->Detonate({60000, -30, 60000}, nullptr, 1);
    EXPECT_FLOAT_EQ(OfType(0, kTypeExplosion)[0]->m_position.y, -30.0f);
    for (WorldObject* blast : OfType(0, kTypeExplosion))
        blast->Recycle();

    // A shot flying into the ground: on dry ground an explosion, on water-like cells a
    // splash of the cell's kind and no explosion.
    struct Case {
        uint8_t cellFlags;
        int environment;
        uint8_t shotType;
        int blasts;
        uint8_t splashColour;   // the burst's start colour; 0 none
        uint16_t sound;
    };
    const Case cases[] = {{0x00, 0, 0, 1, 0, 4},   {0x10, 0, 1, 0, 198, 31}, {0x10, 0, 0, 0, 198, 7},
                          {0x40, 4, 1, 0, 175, 7}, {0x40, 0, 1, 0, 47, 7}};
    for (const Case& c : cases) {
        TerrainCellAt(60000 >> 9, 60000 >> 9).flags = c.cellFlags;
        gEnvironmentType = c.environment;
        m_sounds.Clear();
        const size_t bursts = Bursts().size();
        SetRecord(m_record, c.shotType, 40.0f, 50, 30, 40, 0, 4);
        Fire(0, {60000, 100, 60000}, m_record, nullptr, 0, 256);   // down at 45 degrees
        for (int i = 0; i < 5; ++i)
            RunTick();
        EXPECT_EQ(int(OfType(0, kTypeExplosion).size()), c.blasts) << int(c.cellFlags);
        EXPECT_EQ(Bursts().size() - bursts, c.splashColour ? 1u : 0u) << int(c.cellFlags);
        if (c.splashColour) {
            // The newest burst's points, not yet stepped, show the start colour.
            EXPECT_EQ(Bursts()[0]->System()->m_colour >> 16, c.splashColour) << int(c.cellFlags);
        }
        // A laser bolt's own splash sound follows the splash's.
        std::vector<uint16_t> sounds = {c.sound};
        if (c.shotType == kTypeLaserShot && c.cellFlags)
            sounds.push_back(7);
        EXPECT_EQ(m_sounds.Ids(), sounds) << int(c.cellFlags);
        for (WorldObject* blast : OfType(0, kTypeExplosion))
            blast->Recycle();
    }
}

TEST_F(ProjectileTest, AnEndWithoutBlastDamageFarFromEveryTankIsQuiet)
{
    struct Case {
        int32_t blastDamage;
        bool tanksNear;
        bool explosion;
    };
    for (const Case& c : {Case{0, false, false}, Case{0, true, true}, Case{50, false, true}}) {
        TanksNear(c.tanksNear);
        m_sounds.Clear();
        SetRecord(m_record, kTypeLaserShot, 10.0f, 50, 30, c.blastDamage, 0, 4);
        Projectile* shot = Fire(0, {60000, 300, 60000}, m_record);
        Dummy* mover = Target(8, kTypeHeavyTank, {61000, 300, 61000});
        shot->Detonate({60000, 300, 60000}, mover, 0);
        std::vector<WorldObject*> blasts = OfType(0, kTypeExplosion);
        ASSERT_EQ(blasts.size(), c.explosion ? 1u : 0u);
        EXPECT_EQ(m_sounds.Count(4), c.explosion ? 1u : 0u);
        if (c.explosion) {
            auto* blast = static_cast<Explosion*>(blasts[0]);
            EXPECT_EQ(blast->m_pParent, mover);   // it rides on the mover it hit
            EXPECT_EQ(blast->m_damage, c.blastDamage);
            EXPECT_EQ(blast->m_options, kBlastSparesOwner | kBlastNoSmoke);
            EXPECT_EQ(blast->m_guid & 0x8000003Fu, 0x80000000u);   // a local GUID of the shot's owner
            blast->Recycle();
        }
        shot->Recycle();
        mover->Recycle();
    }
}

TEST_F(ProjectileTest, OrientToVelocityFacesTheFlight)
{
    const int up = AsinAngle(1.0f);   // the arcsine tables' quarter turn
    struct Case {
        Vec3 velocity;
        int heading;
        int pitch;   // 0..2047
    };
    const Case cases[] = {
        {{1, 0, 1}, 256, 0},          {{1, 0, -1}, 768, 0},         {{-1, 0, -1}, 1280, 0},
        {{-1, 0, 1}, 1792, 0},        {{0, 0, 5}, 0, 0},            {{0, -5, 5}, 0, 256},
        {{0, 5, -5}, 1024, 2048 - 256}, {{0, 7, 0}, 0, 2048 - up}, {{0, -7, 0}, 0, up},
    };
    for (const Case& c : cases) {
        Projectile p;
        p.m_velocity = c.velocity;
        p.m_roll = 77;
        p.OrientToVelocity();
        EXPECT_NEAR(int(p.m_heading), c.heading, 1) << c.velocity.x << ", " << c.velocity.y << ", " << c.velocity.z;
        EXPECT_NEAR(int(p.m_pitch), c.pitch, 1) << c.velocity.x << ", " << c.velocity.y << ", " << c.velocity.z;
        EXPECT_EQ(p.m_roll, 77);
    }
    // Straight up the nose stays up.
    Projectile p;
    p.m_velocity = {0, 7, 0};
    p.OrientToVelocity();
    EXPECT_GT(p.m_pitch, 1024);
    // No velocity, no change.
    p.m_velocity = {0, 0, 0};
    p.m_heading = 300;
    p.OrientToVelocity();
    EXPECT_EQ(p.m_heading, 300);
}

TEST_F(ProjectileTest, TheDamageBoostQuadruplesTheLocalPlayersShots)
{
    SetRecord(m_record, kTypeLaserShot, 10.0f, 50, 30);
    Dummy* local = Target(0, kTypeHeavyTank, {60000, 300, 60000});
    Dummy* other = Target(8, kTypeHeavyTank, {62000, 300, 60000});
    struct Case {
        int boost;
        WorldObject* shooter;
        int32_t damage;
    };
    for (const Case& c : {Case{0, local, 30}, Case{1, local, 120}, Case{1, other, 30}, Case{1, nullptr, 30}}) {
        gIgnoreArmour = c.boost;
        Projectile p;
        p.m_pRecord = &m_record;
        p.m_pShooter = c.shooter;
        EXPECT_EQ(p.GetDamage(), c.damage);
    }
}

}  // namespace

namespace {

// The Imperium's heavy turret sends a laser back the way it came, with its own heavy-turret
// record, and takes no damage from it; without that record it sends nothing.
TEST_F(ProjectileTest, TheImperiumsHeavyTurretReflectsLasersWithItsOwnRecord)
{
    gWeaponRecordPool.Init(1, kNodeWeaponRecord, 1);
    const float half[3] = {100, 100, 100};
    std::unique_ptr<Unit> turret(new Unit(half, 100.0f, nullptr, 0, nullptr));
    turret->m_type = 29;
    turret->m_guid = gPlayers[8]->NewGlobalGuid();
    turret->m_position = {60000, 300, 60000};
    SetRecord(m_record, kTypeLaserShot, 150.0f, 20, 30);
    for (bool withRecord : {false, true}) {
        WeaponRecord* reflected = withRecord ? TakeWeaponRecord() : nullptr;
        gPlayers[8]->m_weaponRecords[kRecordHeavyTurret] = reflected;
        turret->m_hitPoints = 5000;
        Projectile* laser = Fire(0, {60000, 300, 59800}, m_record, nullptr, 100);
        Vec3 point = {60000, 300, 59900};
        turret->TakeDamage(laser, 0, 0, 0, &point);
        EXPECT_EQ(turret->m_hitPoints, 5000) << withRecord;
        std::vector<WorldObject*> back = OfType(8, kTypeLaserShot);
        ASSERT_EQ(back.size(), withRecord ? 1u : 0u);
        if (withRecord) {
            auto* shot = static_cast<Projectile*>(back[0]);
            EXPECT_EQ(shot->m_pRecord, reflected);
            EXPECT_EQ(shot->m_pShooter, turret.get());
            EXPECT_EQ(shot->m_heading, (100 + 1024) & 2047);
            EXPECT_EQ(shot->m_position.z, 59900.0f);
            shot->Recycle();
        }
        laser->Recycle();
        gPlayers[8]->m_weaponRecords[kRecordHeavyTurret] = nullptr;
        ReturnWeaponRecord(reflected);
    }
    gWeaponRecordPool.FreeAll();
}

}  // namespace
