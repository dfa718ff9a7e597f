// Projectiles. STAND-IN: the projectile's shooter, weapon record and damage that the
// collision tests and the damage rules read, the laser variant and the launch a reflected
// shot uses, until the projectile code is built. Every damaging object (flag 0x4) is a
// projectile or derives from one.
#pragma once
#include <cstdint>

#include "world/ballisticobject.h"
#include "world/util3d.h"

class WeaponRecord;

class Projectile : public BallisticObject {
public:
    Projectile() { m_flags |= kObjectDamaging; }
    explicit Projectile(WorldObject* prototype) : BallisticObject(prototype) { m_flags |= kObjectDamaging; }

    // The record's damage; the stand-in has no damage boost.
    virtual int32_t GetDamage();
    // The record's damage kind; 0 without a record.
    int32_t GetDamageKind() const;

    WorldObject* m_pShooter = nullptr;   // may be null
    uint32_t m_shooterGuid = 0;          // the shooter's GUID at firing
    int32_t m_launchTick = 0;
    WeaponRecord* m_pRecord = nullptr;
};

// The object that fired a damaging object (flag 0x4), or null; null for any other object.
WorldObject* GetShooter(const WorldObject& damagingObject);
// The shooter's GUID as the damaging object stored it at launch; 0 for any other object.
uint32_t GetShooterGuid(const WorldObject& damagingObject);

// The variant of the laser projectile (type 0) that the weapon code keeps.
extern uint16_t gLaserVariant;

// Places and fires a projectile taken from the object bank, as fired by the shooter;
// nothing here.
void LaunchProjectile(WorldObject* projectile, uint32_t guid, const Vec3& start, uint16_t heading, uint16_t pitch,
                      uint16_t roll, WorldObject* shooter);
