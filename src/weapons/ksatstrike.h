// The satellite strike. STAND-IN: the strike (type 67) and the model it draws, as the object
// bank makes them, until the strike code is built.
#pragma once

#include "render/transform.h"
#include "world/mobileobject.h"

// The strike's own model, made by its class.
class KsatModel : public Transform {
public:
    KsatModel* Clone() override { return new KsatModel; }
    void Render() override {}
};

class KsatStrike : public MobileObject {
public:
    KsatStrike(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model)
        : MobileObject(halfSize, radius, spheres, sphereCount, model)
    {
        m_type = 67;
    }
    explicit KsatStrike(WorldObject* prototype) : MobileObject(prototype) {}
};
