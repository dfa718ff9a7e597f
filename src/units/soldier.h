// Infantry. STAND-IN: the soldier (type 22) as the object bank makes it, drawn by its
// sprite model, until the unit code is built.
#pragma once
#include <cstdint>

#include "world/units/unit.h"

class SequenceModel;

class Soldier : public Unit {
public:
    Soldier(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, SequenceModel* model);
    explicit Soldier(WorldObject* prototype) : Unit(prototype) {}
};
