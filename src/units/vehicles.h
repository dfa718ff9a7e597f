// Vehicles. STAND-IN: the unit classes in the plain form the object bank makes them in,
// with their type codes, until the unit code is built.
#pragma once
#include <cstdint>

#include "world/unit.h"
#include "units/transportship.h"
#include "world/plainform.h"

// The anti-air vehicle (type 24).
class AavUnit : public PlainFormOf<Unit, 24> {
public:
    using PlainFormOf::PlainFormOf;
};

// Type 25.
class BomberUnit : public PlainFormOf<Unit, 25> {
public:
    using PlainFormOf::PlainFormOf;
};

// Type 31.
class ConvoyTruck : public PlainFormOf<Unit, 31> {
public:
    using PlainFormOf::PlainFormOf;
};

// Type 49.
class Jammer : public PlainFormOf<Unit, 49> {
public:
    using PlainFormOf::PlainFormOf;
};

// Type 71.
class SwarmCollector : public PlainFormOf<Unit, 71> {
public:
    using PlainFormOf::PlainFormOf;
};
