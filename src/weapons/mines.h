// Mines. STAND-IN: the mine layer, tactical nuke, mine, mine canister and mole mine in the
// forms the object bank makes them in, with their type codes, until the weapon code is
// built.
#pragma once
#include <cstdint>

#include "world/staticobject.h"

// Type 7.
class MineLayer : public StaticObject {
public:
    MineLayer(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model)
        : StaticObject(halfSize, radius, spheres, sphereCount, model)
    {
        m_type = 7;
    }
    explicit MineLayer(WorldObject* prototype) : StaticObject(prototype) {}
};

// Type 8.
class TacticalNuke : public StaticObject {
public:
    TacticalNuke(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model)
        : StaticObject(halfSize, radius, spheres, sphereCount, model)
    {
        m_type = 8;
    }
    explicit TacticalNuke(WorldObject* prototype) : StaticObject(prototype) {}
};

// Type 16.
class Mine : public StaticObject {
public:
    Mine(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model)
        : StaticObject(halfSize, radius, spheres, sphereCount, model)
    {
        m_type = 16;
    }
    explicit Mine(WorldObject* prototype) : StaticObject(prototype) {}
};

// Type 70.
class MineCanister : public StaticObject {
public:
    MineCanister(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model)
        : StaticObject(halfSize, radius, spheres, sphereCount, model)
    {
        m_type = 70;
    }
    explicit MineCanister(WorldObject* prototype) : StaticObject(prototype) {}
};

// Type 6: the plain form, its blade model and three zeros. The prototype owns the blades;
// each clone draws its own copy.
class MoleMine : public StaticObject {
public:
    MoleMine(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model,
             Transform* blades, int32_t, int32_t, int32_t);
    explicit MoleMine(WorldObject* prototype);
    ~MoleMine() override;

    Transform* m_pBlades;
};
