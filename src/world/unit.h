// Units. STAND-IN: the sight range that the nearest-target search reads, until the unit
// code is built.
#pragma once
#include <cstdint>

#include "world/mobileobject.h"

class Unit : public MobileObject {
public:
    Unit() { m_flags |= kObjectUnit; }
    explicit Unit(WorldObject* prototype) : MobileObject(prototype) { m_flags |= kObjectUnit; }

    int32_t m_sightRange = 0;
};
