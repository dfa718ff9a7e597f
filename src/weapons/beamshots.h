// Beam shots. STAND-IN: the flame projectile, made by the object bank from the variant alone
// (its class reads its own bitmap), flying as a plain projectile, until the flame gun is
// built.
#pragma once
#include <cstdint>

#include "weapons/projectile.h"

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
