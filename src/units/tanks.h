// Tanks. STAND-IN: the tank classes in the turreted form the object bank makes them in,
// with their type codes, until the unit code is built.
#pragma once
#include <cstdint>

#include "units/turreted.h"

// The heavy tank (type 23); the bank sets its light-halo colour per clone.
class TankUnit : public TurretedUnitOf<23> {
public:
    using TurretedUnitOf::TurretedUnitOf;
};

// Type 50.
class SwarmLightTank : public TurretedUnitOf<50> {
public:
    using TurretedUnitOf::TurretedUnitOf;
};

// Type 51.
class PlayerLightTank : public TurretedUnitOf<51> {
public:
    using TurretedUnitOf::TurretedUnitOf;
};

// Type 52.
class SwarmHeavyTank : public TurretedUnitOf<52> {
public:
    using TurretedUnitOf::TurretedUnitOf;
};
