// The laser shot. STAND-IN: the laser projectile (type 0) in the form the object bank makes
// it in (the plain form and three zeros), flying as a plain projectile, until the
// projectile classes are built.
#pragma once
#include <cstdint>

#include "weapons/projectile.h"

class LaserShot : public Projectile {
public:
    LaserShot(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model,
              int32_t, int32_t, int32_t)
        : Projectile(halfSize, radius, spheres, sphereCount, model)
    {
        m_type = 0;
    }
    explicit LaserShot(WorldObject* prototype) : Projectile(prototype) {}
};
