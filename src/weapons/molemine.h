// The mole mine. STAND-IN: the burrowing mine (type 6) in the form the object bank makes it,
// its blade model and three zeros, flying as a plain projectile, until the mole mine is
// built. The prototype owns the blades; each clone draws its own copy.
#pragma once
#include <cstdint>

#include "weapons/projectile.h"

class MoleMine : public Projectile {
public:
    MoleMine(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model,
             Transform* blades, int32_t, int32_t, int32_t);
    explicit MoleMine(WorldObject* prototype);
    ~MoleMine() override;

    Transform* m_pBlades;
};
