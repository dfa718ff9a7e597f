// The light and swarm tanks. STAND-IN: tanks of their own type codes armed by their rows
// of the tank weapon table, and the heavy tank's assault as plain orders (the route's cells
// as moves, then the attack), until the tank variants (the swarm tanks' volleys, escorts and
// assault) are built.
#pragma once
#include <cstdint>

#include "units/tank.h"

// A tank that differs from the heavy tank only by its type code and its weapons.
template <uint8_t Type>
class TankVariant : public TankUnit {
public:
    TankVariant(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t hullSpheres,
                int16_t turretSpheres, int16_t gunSpheres, const Vec3& turretMount, const Vec3& gunOffset,
                const Vec3& gunPivot, Transform* model)
        : TankUnit(Type, halfSize, radius, spheres, hullSpheres, turretSpheres, gunSpheres, turretMount, gunOffset,
                   gunPivot, model)
    {
    }
    explicit TankVariant(WorldObject* prototype) : TankUnit(Type, prototype) {}
};

// Type 50, the Imperium's light tank.
class SwarmLightTank : public TankVariant<50> {
public:
    using TankVariant::TankVariant;
    void MakeWeapons(Player* owner) override;
};

// Type 51, the light tank human players call in.
class PlayerLightTank : public TankVariant<51> {
public:
    using TankVariant::TankVariant;
    void MakeWeapons(Player* owner) override;
};

// Type 52, the Imperium's assault leader.
class SwarmHeavyTank : public TankVariant<52> {
public:
    using TankVariant::TankVariant;
    void MakeWeapons(Player* owner) override;
    // Sent by the Imperium against the target along the route (its cells from the target
    // outward).
    void StartAssault(WorldObject* target, Route* route);

    // 0 deploying its escorts, 1 in formation, 2 regrouping, 3 escorts let go (final).
    int32_t m_escortState = 0;
};
