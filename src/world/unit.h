// Units. STAND-IN: the sight range that the nearest-target search reads, the think step
// the players run and the calm ticks a hit on a citadel resets, until the unit code is built.
#pragma once
#include <cstdint>

#include "world/mobileobject.h"

class Unit : public MobileObject {
public:
    Unit() { m_flags |= kObjectUnit; }
    explicit Unit(WorldObject* prototype) : MobileObject(prototype) { m_flags |= kObjectUnit; }

    // The unit's decisions for this tick, run by its owner before the objects' tick.
    virtual void Think() {}

    int32_t m_sightRange = 0;
    int32_t m_calmTicks = 0;   // counts the think steps since the unit last reacted to an attack
};
