// STAND-IN until the projectile code is built.
#include "weapons/projectile.h"

#include "world/weaponrecord.h"

uint16_t gLaserVariant = 0;

int32_t Projectile::GetDamage() { return m_pRecord ? m_pRecord->m_damage : 0; }

int32_t Projectile::GetDamageKind() const { return m_pRecord ? m_pRecord->m_damageKind : 0; }

WorldObject* GetShooter(const WorldObject& o)
{
    if (!(o.m_flags & kObjectDamaging))
        return nullptr;
    return static_cast<const Projectile&>(o).m_pShooter;
}

uint32_t GetShooterGuid(const WorldObject& o)
{
    if (!(o.m_flags & kObjectDamaging))
        return 0;
    return static_cast<const Projectile&>(o).m_shooterGuid;
}

void LaunchProjectile(WorldObject*, uint32_t, const Vec3&, uint16_t, uint16_t, uint16_t, WorldObject*) {}
