// Light effects on billboards. STAND-IN: the fire as the object bank makes it (on a
// billboard model), with its type code, and its start, burning down and putting out, until
// the fire effect is built.
#pragma once

#include "weapons/effectobject.h"

class BillboardModel;

// Type 59.
class FireEffect : public EffectObject {
public:
    explicit FireEffect(BillboardModel* model);
    explicit FireEffect(EffectObject* prototype) : EffectObject(prototype) {}

    // Live at the point with its size and height (kept); 0 outside the world.
    int Start(const Vec3& point, float size, float height, int32_t extra);
    // Lets it die down: the stand-in notes it.
    void BurnDown() { m_burningDown = 1; }
    // Out at once: back to its free list.
    void Extinguish() { Recycle(); }

    float m_size = 0.0f;
    float m_height = 0.0f;
    int32_t m_burningDown = 0;
};
