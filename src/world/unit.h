// Units. STAND-IN: the sight range that the nearest-target search reads and the think step
// the players run, until the unit code is built.
#pragma once
#include <cstdint>

#include "world/mobileobject.h"

class Unit : public MobileObject {
public:
    Unit() { m_flags |= kObjectUnit; }
    explicit Unit(WorldObject* prototype) : MobileObject(prototype) { m_flags |= kObjectUnit; }
    // A prototype from model data.
    Unit(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model)
        : MobileObject(halfSize, radius, spheres, sphereCount, model)
    {
        m_flags |= kObjectUnit;
    }

    // The unit's decisions for this tick, run by its owner before the objects' tick.
    virtual void Think() {}

    int32_t m_sightRange = 0;
};
