// The flachette (type 3): a spray of darts drawn as a sprite that grows from nothing to its
// full size in the first fifth of its life, tumbles and wanders a little every tick.
#pragma once
#include <cstdint>

#include "weapons/projectile.h"

class SequenceModel;

class FlachetteShot : public Projectile {
public:
    FlachetteShot(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                  SequenceModel* model);
    explicit FlachetteShot(WorldObject* prototype);

    void Fire(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
              WeaponRecord* record, WorldObject* shooter) override;
    void HandleUniverseTick() override;

    float m_artSize = 0.0f;
    uint16_t m_spriteRoll = 0;
};
