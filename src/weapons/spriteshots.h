// Sprite-drawn shots. STAND-IN: the flachette, stage-weapon and mind-gun projectiles in the
// form the object bank makes them in (the plain form with a sprite model), until the
// projectile code is built.
#pragma once
#include <cstdint>

#include "world/ballisticobject.h"

class SequenceModel;

// The sprite shots' common form; each class gives its type code.
class SpriteShot : public BallisticObject {
public:
    SpriteShot(uint8_t type, const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
               SequenceModel* model);
    explicit SpriteShot(WorldObject* prototype) : BallisticObject(prototype) {}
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
