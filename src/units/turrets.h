// Turrets. STAND-IN: the turret classes in the turreted form the object bank makes them in,
// with their type codes, until the turret code is built.
#pragma once
#include <cstdint>

#include "units/turreted.h"

// The gatling turret (type 26).
class Turret : public TurretedUnitOf<26> {
public:
    using TurretedUnitOf::TurretedUnitOf;
};

// Type 27.
class SamSite : public TurretedUnitOf<27> {
public:
    using TurretedUnitOf::TurretedUnitOf;
};

// Type 28.
class LightTurret : public TurretedUnitOf<28> {
public:
    using TurretedUnitOf::TurretedUnitOf;
};

// Type 29.
class HeavyTurret : public TurretedUnitOf<29> {
public:
    using TurretedUnitOf::TurretedUnitOf;
};
