// Vehicles. STAND-IN: the unit classes in the plain form the object bank makes them in,
// with their type codes, until the unit code is built.
#pragma once
#include <cstdint>

#include "world/unit.h"

// The anti-air vehicle (type 24).
class AavUnit : public Unit {
public:
    AavUnit(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model)
        : Unit(halfSize, radius, spheres, sphereCount, model)
    {
        m_type = 24;
    }
    explicit AavUnit(WorldObject* prototype) : Unit(prototype) {}
};

// Type 25.
class BomberUnit : public Unit {
public:
    BomberUnit(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model)
        : Unit(halfSize, radius, spheres, sphereCount, model)
    {
        m_type = 25;
    }
    explicit BomberUnit(WorldObject* prototype) : Unit(prototype) {}
};

// Type 31.
class ConvoyTruck : public Unit {
public:
    ConvoyTruck(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model)
        : Unit(halfSize, radius, spheres, sphereCount, model)
    {
        m_type = 31;
    }
    explicit ConvoyTruck(WorldObject* prototype) : Unit(prototype) {}
};

// Type 48.
class TransportShip : public Unit {
public:
    TransportShip(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model)
        : Unit(halfSize, radius, spheres, sphereCount, model)
    {
        m_type = 48;
    }
    explicit TransportShip(WorldObject* prototype) : Unit(prototype) {}
};

// Type 49.
class Jammer : public Unit {
public:
    Jammer(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model)
        : Unit(halfSize, radius, spheres, sphereCount, model)
    {
        m_type = 49;
    }
    explicit Jammer(WorldObject* prototype) : Unit(prototype) {}
};

// Type 71.
class SwarmCollector : public Unit {
public:
    SwarmCollector(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model)
        : Unit(halfSize, radius, spheres, sphereCount, model)
    {
        m_type = 71;
    }
    explicit SwarmCollector(WorldObject* prototype) : Unit(prototype) {}
};
