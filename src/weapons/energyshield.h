// The energy shield. STAND-IN: the shield (type 5) as the object bank makes it (half sizes
// and a billboard model), and its start, which places it at the shooter as told, keeps its
// radii and tells the Wraith it is up, and which then stays where it was started, until the
// shield code is built.
#pragma once
#include <cstdint>

#include "weapons/projectile.h"

class BillboardModel;

class EnergyShield : public Projectile {
public:
    EnergyShield(const float halfSize[3], BillboardModel* model);
    explicit EnergyShield(WorldObject* prototype) : Projectile(prototype) {}

    // It does not fly.
    void HandleUniverseTick() override {}
    // Raised at the position for the shooter (the Wraith keeps it).
    void Start(uint32_t guid, const Vec3& position, WeaponRecord* record, WorldObject* shooter);
    // No effect on the shield, which works until it is recycled.
    void Collapse() {}

    float m_shieldRadius = 0.0f;
    float m_outerRadius = 0.0f;
    float m_radiusSquared = 0.0f;
    float m_outerRadiusSquared = 0.0f;
};
