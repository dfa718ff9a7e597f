// Missiles. STAND-IN: the guided and ballistic missiles and the recon probe in the plain
// form the object bank makes them in, with their type codes, until the projectile code is
// built.
#pragma once
#include <cstdint>

#include "world/ballisticobject.h"
#include "world/plainform.h"

// Type 1.
class HeatSeekingMissile : public PlainFormOf<BallisticObject, 1> {
public:
    using PlainFormOf::PlainFormOf;
};

// Type 11.
class ReconProbe : public PlainFormOf<BallisticObject, 11> {
public:
    using PlainFormOf::PlainFormOf;
};

// Type 4.
class HiveMissile : public PlainFormOf<BallisticObject, 4> {
public:
    using PlainFormOf::PlainFormOf;
};

// Type 9.
class TomahawkMissile : public PlainFormOf<BallisticObject, 9> {
public:
    using PlainFormOf::PlainFormOf;
};

// Type 13.
class HelixMissile : public PlainFormOf<BallisticObject, 13> {
public:
    using PlainFormOf::PlainFormOf;
};

// Type 15.
class CupidMissile : public PlainFormOf<BallisticObject, 15> {
public:
    using PlainFormOf::PlainFormOf;
};

// Type 53.
class BallisticMissile : public PlainFormOf<BallisticObject, 53> {
public:
    using PlainFormOf::PlainFormOf;
};

// Type 68.
class BomberMissile : public PlainFormOf<BallisticObject, 68> {
public:
    using PlainFormOf::PlainFormOf;
};
