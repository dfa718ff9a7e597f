// Gates. STAND-IN: the segment state that the collision queries read and the gate in the
// plain form the object bank makes it in, until the gate code is built.
#pragma once
#include <cstdint>

#include "world/mobileobject.h"

class WorldObject;

constexpr int kGateLowered = 1;   // fully lowered: mobile objects pass

// The state of a gate segment (type 63); no gates exist yet, so 0.
int GetGateState(const WorldObject& gate);

class Gate : public MobileObject {
public:
    Gate(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model)
        : MobileObject(halfSize, radius, spheres, sphereCount, model)
    {
        m_type = 63;
    }
    explicit Gate(WorldObject* prototype) : MobileObject(prototype) {}
};
