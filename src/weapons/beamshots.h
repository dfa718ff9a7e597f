// Beam shots. STAND-IN: the spline and flame projectiles, made by the object bank from the
// variant alone (their classes read their own bitmaps), flying as plain projectiles, until
// the projectile classes are built.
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

// Type 17.
class FlameGunShot : public Projectile {
public:
    explicit FlameGunShot(int16_t variant) : m_variant(variant) { m_type = 17; }
    explicit FlameGunShot(WorldObject* prototype)
        : Projectile(prototype), m_variant(static_cast<FlameGunShot*>(prototype)->m_variant)
    {
    }

    int16_t m_variant;
};
