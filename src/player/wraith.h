// The Wraith. STAND-IN: the state flags the collision queries read, until the Wraith code is
// built.
#pragma once
#include <cstdint>

#include "world/unit.h"

constexpr uint32_t kWraithOnGround = 0x20;   // state flag: the drawn state rests on the ground

class WraithUnit : public Unit {
public:
    WraithUnit() { m_type = 21; }
    explicit WraithUnit(WorldObject* prototype) : Unit(prototype) {}

    uint32_t m_stateFlags = 0;
};
