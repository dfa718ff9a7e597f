// Mines. STAND-IN: the mine layer, tactical nuke, mine, mine canister and mole mine in the
// forms the object bank makes them in, with their type codes, and the starts the dropper,
// the mine-layer launcher and the map call, which place the object as told and keep what
// they are given (the mole mine and the canister fly as plain projectiles), until the mine
// code is built.
#pragma once
#include <cstdint>

#include "weapons/projectile.h"
#include "world/objects/ballisticobject.h"
#include "world/objects/plainform.h"
#include "world/objects/staticobject.h"

class WeaponRecord;

// Type 7.
class MineLayer : public PlainFormOf<BallisticObject, 7> {
public:
    using PlainFormOf::PlainFormOf;

    // Sets off from the point for its shooter.
    void Launch(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
                WeaponRecord* record, WorldObject* shooter);

    WorldObject* m_pShooter = nullptr;
    uint32_t m_shooterGuid = 0;
    int32_t m_launchTick = 0;
    WeaponRecord* m_pRecord = nullptr;
};

// Type 16.
class Mine : public PlainFormOf<StaticObject, 16> {
public:
    using PlainFormOf::PlainFormOf;

    // Lays the mine on the ground at the position with the record; the source type is what
    // laid it. 1 when placed. (Also called Mine::Lay.)
    int Place(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
              WeaponRecord* record, uint8_t sourceType);
    using StaticObject::Place;

    WeaponRecord* m_pRecord = nullptr;
    int32_t m_placingTick = 0;
    uint8_t m_sourceType = 0;
};

// Type 8: a mine that detonates the nuke pattern.
class TacticalNuke : public Mine {
public:
    TacticalNuke(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                 Transform* model)
        : Mine(halfSize, radius, spheres, sphereCount, model)
    {
        m_type = 8;
    }
    explicit TacticalNuke(WorldObject* prototype) : Mine(prototype) {}
};

// Type 70.
class MineCanister : public PlainFormOf<Projectile, 70> {
public:
    using PlainFormOf::PlainFormOf;
};

// Type 6: the plain form, its blade model and three zeros. The prototype owns the blades;
// each clone draws its own copy.
class MoleMine : public Projectile {
public:
    MoleMine(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model,
             Transform* blades, int32_t, int32_t, int32_t);
    explicit MoleMine(WorldObject* prototype);
    ~MoleMine() override;

    Transform* m_pBlades;
};
