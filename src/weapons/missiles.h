// Missiles. STAND-IN: the guided and ballistic missiles and the recon probe in the plain
// form the object bank makes them in, with their type codes, flying as plain projectiles
// (the bomber's missile as a ballistic body; a launcher's missile landing at once at its
// target point), until the projectile classes are built.
#pragma once
#include <cstdint>

#include "weapons/projectile.h"
#include "world/objects/ballisticobject.h"
#include "world/objects/plainform.h"

// Type 1.
class HeatSeekingMissile : public PlainFormOf<Projectile, 1> {
public:
    using PlainFormOf::PlainFormOf;
};

// Type 11.
class ReconProbe : public PlainFormOf<Projectile, 11> {
public:
    using PlainFormOf::PlainFormOf;
};

// Type 4.
class HiveMissile : public PlainFormOf<Projectile, 4> {
public:
    using PlainFormOf::PlainFormOf;
};

// Type 9.
class TomahawkMissile : public PlainFormOf<Projectile, 9> {
public:
    using PlainFormOf::PlainFormOf;
};

// Type 13.
class HelixMissile : public PlainFormOf<Projectile, 13> {
public:
    using PlainFormOf::PlainFormOf;
};

// Type 15.
class CupidMissile : public PlainFormOf<Projectile, 15> {
public:
    using PlainFormOf::PlainFormOf;
};

// Type 53. A launcher's missile lands at once at the launcher's target point (see
// missiles_standin.cpp).
class BallisticMissile : public PlainFormOf<Projectile, 53> {
public:
    using PlainFormOf::PlainFormOf;
    void Fire(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
              WeaponRecord* record, WorldObject* shooter) override;
    int IsExpired() override;
    int32_t m_landed = 0;
};

// Type 68.
class BomberMissile : public PlainFormOf<BallisticObject, 68> {
public:
    using PlainFormOf::PlainFormOf;
};
