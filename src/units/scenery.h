// Scenery and artifacts. STAND-IN: the two families in the form the object bank makes them
// in (the variant, then the plain form), until the unit code is built.
#pragma once
#include <cstdint>

#include "world/objects/staticobject.h"

// Scenery 108..126 (type 108) and artifacts 127..128 (type 127): the object keeps its variant.
class VariantScenery : public StaticObject {
public:
    VariantScenery(uint8_t type, int16_t variant, const float halfSize[3], float radius, CollisionSphere* spheres,
                   int16_t sphereCount, Transform* model)
        : StaticObject(halfSize, radius, spheres, sphereCount, model), m_variant(variant)
    {
        m_type = type;
    }
    explicit VariantScenery(WorldObject* prototype)
        : StaticObject(prototype), m_variant(static_cast<VariantScenery*>(prototype)->m_variant)
    {
    }

    int16_t m_variant;
};

class Scenery : public VariantScenery {
public:
    Scenery(int16_t variant, const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
            Transform* model)
        : VariantScenery(108, variant, halfSize, radius, spheres, sphereCount, model)
    {
    }
    explicit Scenery(WorldObject* prototype) : VariantScenery(prototype) {}
};

class Artifact : public VariantScenery {
public:
    Artifact(int16_t variant, const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
             Transform* model)
        : VariantScenery(127, variant, halfSize, radius, spheres, sphereCount, model)
    {
    }
    explicit Artifact(WorldObject* prototype) : VariantScenery(prototype) {}
};
