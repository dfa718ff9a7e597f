// Projectiles. STAND-IN: the projectile's shooter, weapon record and damage that the
// collision tests and the damage rules read, until the projectile code is built. Every
// damaging object (flag 0x4) is a projectile or derives from one.
#pragma once
#include <cstdint>

#include "world/ballisticobject.h"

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
