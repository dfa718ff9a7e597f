// Sprite-drawn shots. STAND-IN: the flachette, stage-weapon and mind-gun projectiles in the
// form the object bank makes them in (the plain form with a sprite model), flying as plain
// projectiles, and the disruptor discharge's start, which fires the shot as told and keeps
// its stage, charge and target, until the projectile classes are built.
#pragma once
#include <cstdint>

#include "weapons/projectile.h"

class SequenceModel;

// The sprite shots' common form; each class gives its type code.
class SpriteShot : public Projectile {
public:
    SpriteShot(uint8_t type, const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
               SequenceModel* model);
    explicit SpriteShot(WorldObject* prototype) : Projectile(prototype) {}
};

// Type 3.
class FlachetteShot : public SpriteShot {
public:
    FlachetteShot(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                  SequenceModel* model)
        : SpriteShot(3, halfSize, radius, spheres, sphereCount, model)
    {
    }
    explicit FlachetteShot(WorldObject* prototype) : SpriteShot(prototype) {}
};

// Type 10.
class StageWeaponShot : public SpriteShot {
public:
    StageWeaponShot(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                    SequenceModel* model)
        : SpriteShot(10, halfSize, radius, spheres, sphereCount, model)
    {
    }
    explicit StageWeaponShot(WorldObject* prototype) : SpriteShot(prototype) {}

    // The discharge of a charge stage (0..3) held for the ticks, at a target (or none).
    void StartStage(int32_t stage, int32_t held, WorldObject* target, uint32_t guid, const Vec3& position,
                    uint16_t heading, uint16_t pitch, uint16_t roll, WeaponRecord* record, WorldObject* shooter);

    int32_t m_stage = 0;
    int32_t m_held = 0;
    WorldObject* m_pTarget = nullptr;
    uint32_t m_targetGuid = 0;
};

// Type 20.
class MindGunShot : public SpriteShot {
public:
    MindGunShot(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                SequenceModel* model)
        : SpriteShot(20, halfSize, radius, spheres, sphereCount, model)
    {
    }
    explicit MindGunShot(WorldObject* prototype) : SpriteShot(prototype) {}
};
