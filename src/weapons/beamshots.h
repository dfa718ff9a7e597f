// Beam shots. STAND-IN: the spline projectile, made by the object bank from the variant
// alone (its class reads its own bitmap), flying as a plain projectile, until the spline gun
// is built.
#pragma once
#include <cstdint>

#include "weapons/projectile.h"

// Type 14.
class SplineShot : public Projectile {
public:
    explicit SplineShot(int16_t variant) : m_variant(variant) { m_type = 14; }
    explicit SplineShot(WorldObject* prototype)
        : Projectile(prototype), m_variant(static_cast<SplineShot*>(prototype)->m_variant)
    {
    }

    int16_t m_variant;
};
