// The convoy truck (type 31): an unarmed vehicle that drives straight at its goals, tilts
// with the ground under its corners, turns its body gradually toward where it goes, takes
// no orders to attack or engage, and stops whenever something touches it.
#pragma once
#include <cstdint>

#include "world/objects/typecodes.h"
#include "world/units/unit.h"

class ConvoyTruck : public Unit {
public:
    // A prototype: the bottom corners from the half extents.
    ConvoyTruck(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                Transform* model);
    // A clone: the prototype's corners.
    explicit ConvoyTruck(WorldObject* prototype);

    int Place(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll) override;
    void Destroy(WorldObject* killer) override;
    // Only laser shots, falling pad structures, blasts, strikes and wrecks hurt it; every
    // touch stops it with a WAIT (not a second one).
    void TakeDamage(WorldObject* attacker, float velocityX, float velocityY, float velocityZ,
                    const Vec3* impactPoint) override;
    void Save(SaveStream& stream) override;
    int Load(SaveStream& stream) override;

    void DoAttack() override { FinishOrder(); }
    // The driving step: the unit's, then tilt and the body's turn.
    void StepMoving() override;
    void ReactToAttack(WorldObject* attacker, int32_t damage) override;
    void SetDestination(float x, float y, float z) override { OrderMoveTo(x, z); }
    void OrderMoveTo(float x, float z) override;
    void OrderEngage(int32_t, WorldObject*) override {}
    void EngageByGuid(int32_t, uint32_t) override {}

    // The body's heading five units a tick toward the desired one.
    void TurnToDesiredHeading();

    Vec3 m_corners[4];
    int16_t m_desiredHeading = 0;
};
