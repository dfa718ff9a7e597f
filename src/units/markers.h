// Gates, pads and markers. STAND-IN: the teleport pad, the race checkpoint and the
// collector mound in the plain form, the teleporter on its billboard, with their type
// codes, until the unit code is built.
#pragma once
#include <cstdint>

#include "world/staticobject.h"

class BillboardModel;

// Type 62.
class TeleportPad : public StaticObject {
public:
    TeleportPad(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model)
        : StaticObject(halfSize, radius, spheres, sphereCount, model)
    {
        m_type = 62;
    }
    explicit TeleportPad(WorldObject* prototype) : StaticObject(prototype) {}
};

// Type 76.
class Checkpoint : public StaticObject {
public:
    Checkpoint(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model)
        : StaticObject(halfSize, radius, spheres, sphereCount, model)
    {
        m_type = 76;
    }
    explicit Checkpoint(WorldObject* prototype) : StaticObject(prototype) {}
};

// Type 72.
class CollectorMound : public StaticObject {
public:
    CollectorMound(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model)
        : StaticObject(halfSize, radius, spheres, sphereCount, model)
    {
        m_type = 72;
    }
    explicit CollectorMound(WorldObject* prototype) : StaticObject(prototype) {}
};

// Type 61: half sizes and its billboard, no radius and no spheres.
class Teleporter : public StaticObject {
public:
    Teleporter(const float halfSize[3], BillboardModel* model);
    explicit Teleporter(WorldObject* prototype) : StaticObject(prototype) {}
};
