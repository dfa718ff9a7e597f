// The jammer. STAND-IN: the unit class in the plain form the object bank makes it in, with
// its type code and radius, until the jammer is built.
#pragma once
#include <cstdint>

#include "world/units/unit.h"
#include "world/objects/plainform.h"

// Type 49.
class Jammer : public PlainFormOf<Unit, 49> {
public:
    using PlainFormOf::PlainFormOf;
    // Teleports into this radius (x-z, world units) are refused while the jammer lives.
    float m_jamRadius = 0.0f;
};

