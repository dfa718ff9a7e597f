// Missiles. STAND-IN: the guided and ballistic missiles and the recon probe in the plain
// form the object bank makes them in, with their type codes, until the projectile code is
// built.
#pragma once
#include <cstdint>

#include "world/ballisticobject.h"

// Type 1.
class HeatSeekingMissile : public BallisticObject {
public:
    HeatSeekingMissile(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model)
        : BallisticObject(halfSize, radius, spheres, sphereCount, model)
    {
        m_type = 1;
    }
    explicit HeatSeekingMissile(WorldObject* prototype) : BallisticObject(prototype) {}
};

// Type 11.
class ReconProbe : public BallisticObject {
public:
    ReconProbe(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model)
        : BallisticObject(halfSize, radius, spheres, sphereCount, model)
    {
        m_type = 11;
    }
    explicit ReconProbe(WorldObject* prototype) : BallisticObject(prototype) {}
};

// Type 4.
class HiveMissile : public BallisticObject {
public:
    HiveMissile(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model)
        : BallisticObject(halfSize, radius, spheres, sphereCount, model)
    {
        m_type = 4;
    }
    explicit HiveMissile(WorldObject* prototype) : BallisticObject(prototype) {}
};

// Type 9.
class TomahawkMissile : public BallisticObject {
public:
    TomahawkMissile(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model)
        : BallisticObject(halfSize, radius, spheres, sphereCount, model)
    {
        m_type = 9;
    }
    explicit TomahawkMissile(WorldObject* prototype) : BallisticObject(prototype) {}
};

// Type 13.
class HelixMissile : public BallisticObject {
public:
    HelixMissile(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model)
        : BallisticObject(halfSize, radius, spheres, sphereCount, model)
    {
        m_type = 13;
    }
    explicit HelixMissile(WorldObject* prototype) : BallisticObject(prototype) {}
};

// Type 15.
class CupidMissile : public BallisticObject {
public:
    CupidMissile(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model)
        : BallisticObject(halfSize, radius, spheres, sphereCount, model)
    {
        m_type = 15;
    }
    explicit CupidMissile(WorldObject* prototype) : BallisticObject(prototype) {}
};

// Type 53.
class BallisticMissile : public BallisticObject {
public:
    BallisticMissile(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model)
        : BallisticObject(halfSize, radius, spheres, sphereCount, model)
    {
        m_type = 53;
    }
    explicit BallisticMissile(WorldObject* prototype) : BallisticObject(prototype) {}
};

// Type 68.
class BomberMissile : public BallisticObject {
public:
    BomberMissile(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model)
        : BallisticObject(halfSize, radius, spheres, sphereCount, model)
    {
        m_type = 68;
    }
    explicit BomberMissile(WorldObject* prototype) : BallisticObject(prototype) {}
};
