// The energy shield (type 5): while the player holds the shield's fire control, a sphere of
// energy rides on the Wraith and every object that comes within its radius takes the
// shield's damage on every tick, with a spark burst where it touches; two rings of sparks
// circle it. It never flies: the launcher starts it at the Wraith and the Wraith's weapon
// handling recycles it when the player lets go.
#pragma once
#include <cstdint>

#include "weapons/particleburst.h"
#include "weapons/projectile.h"

class BillboardModel;

// The shield's radius for a tech level (0..2, clamped), no larger than the cap.
float ShieldRadius(int techLevel, float cap);

class EnergyShield : public Projectile {
public:
    EnergyShield(const float halfSize[3], BillboardModel* model);
    explicit EnergyShield(WorldObject* prototype);

    // Follows the shooter, hurts what it touches and shows its rings; it never expires.
    void HandleUniverseTick() override;
    // Drawn where the tick put it.
    void UpdateRenderState() override;
    void ApplyGravity() override {}

    // Every object of the grid cells round the shield (a 5 x 5 block once the outer radius
    // reaches 2048) within the outer radius, except the shooter, mole mines, teleporters,
    // teleport pads, gates and objects flagged 0x200020, becomes a contact.
    virtual int GatherContacts();
    // Raised at the position for the shooter (the Wraith keeps it).
    virtual void Start(uint32_t guid, const Vec3& position, WeaponRecord* record, WorldObject* shooter);
    // No effect on the shield, which works until it is recycled.
    virtual void Collapse() {}

    float m_shieldRadius = 0.0f;
    float m_outerRadius = 0.0f;
    float m_radiusSquared = 0.0f;
    float m_outerRadiusSquared = 0.0f;
    ParticleBurstDesc m_ringBurst;

private:
    int TechLevel() const;
};
