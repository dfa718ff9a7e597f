// The plain form in which the object bank makes most classes (half sizes, radius,
// collision spheres and the model root), for classes that differ from their siblings
// only by their type code.
#pragma once
#include <cstdint>

struct CollisionSphere;
class Transform;
class WorldObject;

template <class Base, uint8_t Type>
class PlainFormOf : public Base {
public:
    PlainFormOf(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model)
        : Base(halfSize, radius, spheres, sphereCount, model)
    {
        this->m_type = Type;
    }
    explicit PlainFormOf(WorldObject* prototype) : Base(prototype) {}
};
