// The laser shot. STAND-IN: the laser projectile (type 0) in the form the object bank makes
// it in (the plain form and three zeros), until the projectile code is built.
#pragma once
#include <cstdint>

#include "world/ballisticobject.h"

class LaserShot : public BallisticObject {
public:
    LaserShot(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model,
              int32_t, int32_t, int32_t)
        : BallisticObject(halfSize, radius, spheres, sphereCount, model)
    {
        m_type = 0;
    }
    explicit LaserShot(WorldObject* prototype) : BallisticObject(prototype) {}
};
