// Thrown and dropped shots. STAND-IN: the grenade, disc, anvil and bomb in the plain form
// the object bank makes them in, with their type codes, until the projectile code is built.
#pragma once
#include <cstdint>

#include "world/ballisticobject.h"

// Type 2.
class ShrapnelGrenade : public BallisticObject {
public:
    ShrapnelGrenade(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model)
        : BallisticObject(halfSize, radius, spheres, sphereCount, model)
    {
        m_type = 2;
    }
    explicit ShrapnelGrenade(WorldObject* prototype) : BallisticObject(prototype) {}
};

// Type 18.
class DiscShot : public BallisticObject {
public:
    DiscShot(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model)
        : BallisticObject(halfSize, radius, spheres, sphereCount, model)
    {
        m_type = 18;
    }
    explicit DiscShot(WorldObject* prototype) : BallisticObject(prototype) {}
};

// Type 19.
class AnvilShot : public BallisticObject {
public:
    AnvilShot(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model)
        : BallisticObject(halfSize, radius, spheres, sphereCount, model)
    {
        m_type = 19;
    }
    explicit AnvilShot(WorldObject* prototype) : BallisticObject(prototype) {}
};

// Type 64 (two models: "wbo1", "wka1").
class BomberBomb : public BallisticObject {
public:
    BomberBomb(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model)
        : BallisticObject(halfSize, radius, spheres, sphereCount, model)
    {
        m_type = 64;
    }
    explicit BomberBomb(WorldObject* prototype) : BallisticObject(prototype) {}
};
