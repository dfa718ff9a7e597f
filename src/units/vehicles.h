// Vehicles. STAND-IN: the unit classes in the plain form the object bank makes them in,
// with their type codes, and the jammer's radius, until the unit code is built.
#pragma once
#include <cstdint>

#include "world/units/unit.h"
#include "world/objects/plainform.h"

// Type 31.
class ConvoyTruck : public PlainFormOf<Unit, 31> {
public:
    using PlainFormOf::PlainFormOf;
};

// Type 49.
class Jammer : public PlainFormOf<Unit, 49> {
public:
    using PlainFormOf::PlainFormOf;
    // Teleports into this radius (x-z, world units) are refused while the jammer lives.
    float m_jamRadius = 0.0f;
};

// Type 71.
class SwarmCollector : public PlainFormOf<Unit, 71> {
public:
    using PlainFormOf::PlainFormOf;
};
