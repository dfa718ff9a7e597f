// The bomber's ordnance: the bomb's drag and blast, the bomber missile's short smoky flight.
#include "weapons/ordnance.h"

#include "mission/missionloop.h"
#include "render/crater.h"
#include "sound/soundman.h"
#include "units/unitstats.h"
#include "weapons/explosion.h"
#include "world/objects/obbank.h"
#include "world/objects/typecodes.h"
#include "world/objects/worldrules.h"
#include "world/sides/player.h"

#include <initializer_list>

namespace {
constexpr uint16_t kBombSound = 18;
// In ticks: a missile launched at tick 100 is recycled at tick 196.
constexpr int32_t kBomberMissileLife = 96;

// Whether the attacker's owner is allied with the object's (no attacker: not allied).
bool AlliedAttacker(const WorldObject& self, const WorldObject* attacker)
{
    return attacker && IsAllied(self.OwnerSlot(), attacker->OwnerSlot());
}

}  // namespace

BomberBomb::BomberBomb(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                       Transform* model)
    : BallisticObject(halfSize, radius, spheres, sphereCount, model)
{
    m_type = kTypeBomb;
    m_flags |= kObjectNeverTarget;
}

void BomberBomb::Launch(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll, float vx,
                        float vy, float vz, int16_t headingRate, int16_t pitchRate, int16_t rollRate,
                        WorldObject* shooter)
{
    m_pShooter = shooter;
    // The bomb may outlast its shooter; Explode compares this guid before it asks the shooter for
    // its upgrade.
    m_shooterGuid = shooter ? shooter->m_guid : 0;
    LaunchWithVelocity(guid, position, heading, pitch, roll, vx, vy, vz, headingRate, pitchRate, rollRate);
}

void BomberBomb::ApplyGravity()
{
    // Drag of 1 a tick on each ground axis, against the motion: 5 becomes 4 and -5 becomes -4.
    for (float* v : {&m_velocity.x, &m_velocity.z})
        *v = *v > 0.0f ? *v - 1.0f : *v + 1.0f;
    m_velocity.y -= 1.0f;
}

void BomberBomb::Explode(const Vec3& point)
{
    Player* owner = OwnerPlayer();
    // Without an owner there are no stats and no side to add a blast to, so the bomb leaves
    // neither blast nor crater.
    if (!owner)
        return;
    const UnitStats* stats = owner->GetStatsRecord(kTypeBomber);
    bool upgraded = m_pShooter && m_pShooter->m_guid == m_shooterGuid && m_pShooter->IsUpgraded();
    // The upgraded values lie kUnitStatUpgraded places further on in the same record, so one
    // offset switches all the lookups below. With no stats record they read as 0.
    int base = upgraded ? kUnitStatUpgraded : 0;
    auto stat = [&](int index) { return stats ? stats->Get(base + index) : 0; };
    // If no explosion can be had, the blast and its sound are left out but the crater is still
    // stamped.
    if (auto* blast = static_cast<Explosion*>(TakeObject(kTypeExplosion, 0))) {
        Vec3 at = point;
        blast->StartWithArt(owner->NewLocalGuid(), &at, nullptr, m_pShooter ? m_pShooter->m_type : kTypeBomber,
                            uint16_t(stat(kUnitStatBlastArt)), 0.0f, 0.0f, stat(kUnitStatBlastDamage),
                            uint32_t(stat(kUnitStatBlastDamageKind)), float(stat(kUnitStatBlastSize)),
                            kBlastOnGround | kBlastNoSmoke, 0, 4, 1.0f, 2);
        owner->AddObject(blast);
        if (gSoundMan)
            gSoundMan->PlaySound(kBombSound, DistanceSquaredToListener(blast->m_position), 1.0f, 0, 0, 0);
    }
    StampCraterMark(point.x, point.z, 1024);
}

void BomberBomb::TakeDamage(WorldObject* attacker, float, float, float, const Vec3* impactPoint)
{
    // A spent bomb doesn't explode twice, and allied fire is ignored. Damage without an attacker
    // does set it off.
    if (m_hitPoints < 1 || AlliedAttacker(*this, attacker))
        return;
    Explode(impactPoint ? *impactPoint : m_position);
    Recycle();
}

void BomberBomb::HitGround(Vec3*)
{
    // Explode comes first because it still needs the bomb's owner and shooter, which must not be
    // given up before.
    Explode(m_position);
    Recycle();
}

BomberMissile::BomberMissile(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                             Transform* model)
    : BallisticObject(halfSize, radius, spheres, sphereCount, model)
{
    m_type = kTypeBomberMissile;
    m_flags |= kObjectNeverTarget | kObjectAirborne | 0x10000;
}

void BomberMissile::Launch(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
                           float vx, float vy, float vz, int16_t headingRate, int16_t pitchRate, int16_t rollRate,
                           WorldObject* shooter)
{
    m_pShooter = shooter;
    m_shooterGuid = shooter ? shooter->m_guid : 0;
    // HandleUniverseTick measures the flight from this tick.
    m_launchTick = gGameTick;
    LaunchWithVelocity(guid, position, heading, pitch, roll, vx, vy, vz, headingRate, pitchRate, rollRate);
}

void BomberMissile::HandleUniverseTick()
{
    // Checked before Move, so an expired missile neither smokes nor moves in its last tick.
    if (gGameTick >= m_launchTick + kBomberMissileLife) {
        Recycle();
        return;
    }
    // One tick in four leaves smoke, timed by the game clock and not by the launch, so all
    // missiles in flight puff together.
    if ((gGameTick & 3) == 3)
        EmitSmoke(m_position, 2, 0);
    Move();
}

void BomberMissile::TakeDamage(WorldObject* attacker, float, float, float, const Vec3*)
{
    if (m_hitPoints < 1 || AlliedAttacker(*this, attacker))
        return;
    // Unlike the bomb, a missile that is hit just disappears: no blast is made here.
    Recycle();
}
