// Buildings. STAND-IN: the unit buildings (types 32-35) with the citadel mask the map gives
// them, the commander a rebel building keeps (it thinks, and is asked for a unit at the
// level's rate; it goes with the building's recycle; it is not saved), the booster buildings (41-45) as the upgrade buildings of their unit types under
// their own type codes, the energy building (46) as a charging structure serving soldiers
// without its energy states, and the health (77) and neutral (80) buildings with their
// variant and its wreck pieces, all on the real structure bases, until these buildings are
// built.
#pragma once
#include <cstdint>

#include "units/structure.h"
#include "units/upgradestructure.h"

class CommanderUnit;
class Unit;

// Unit buildings: their units go for the citadel sites of the mask.
class UnitBuilding : public Structure {
public:
    UnitBuilding(uint8_t type, const float halfSize[3], float radius, int32_t partCount, StructurePart* parts,
                 int32_t aimPointCount, Vec3* aimPoints, int32_t firePointCount, Vec3* firePoints, Transform* model);
    explicit UnitBuilding(WorldObject* prototype);
    ~UnitBuilding() override;

    void Recycle() override;
    void HandleUniverseTick() override;
    // A unit of the building's unit type from the object bank, in the ticking player's
    // variant; null when none is free.
    virtual Unit* TakeSpawnUnit();

    uint32_t m_citadelMask = 0;   // bit i = citadel site i
    CommanderUnit* m_pCommander = nullptr;   // owned
    int32_t m_lastSpawnTick = 0;
};

template <uint8_t Type>
class UnitBuildingOf : public UnitBuilding {
public:
    UnitBuildingOf(const float halfSize[3], float radius, int32_t partCount, StructurePart* parts,
                   int32_t aimPointCount, Vec3* aimPoints, int32_t firePointCount, Vec3* firePoints, Transform* model)
        : UnitBuilding(Type, halfSize, radius, partCount, parts, aimPointCount, aimPoints, firePointCount, firePoints,
                       model)
    {
    }
    explicit UnitBuildingOf(WorldObject* prototype) : UnitBuilding(prototype) {}
};

using SoldierBuilding = UnitBuildingOf<32>;
using TankBuilding = UnitBuildingOf<33>;
using AavBuilding = UnitBuildingOf<34>;
using BomberBuilding = UnitBuildingOf<35>;

// A booster: the upgrade building of its unit type under its own type code, so that every
// statistics read goes to the booster's own row.
template <typename Base, uint8_t Type>
class BoosterBuilding : public Base {
public:
    BoosterBuilding(const float halfSize[3], float radius, int32_t partCount, StructurePart* parts,
                    int32_t aimPointCount, Vec3* aimPoints, int32_t firePointCount, Vec3* firePoints, Transform* model)
        : Base(halfSize, radius, partCount, parts, aimPointCount, aimPoints, firePointCount, firePoints, model, Type)
    {
    }
    explicit BoosterBuilding(WorldObject* prototype) : Base(prototype, Type) {}
};

using SoldierBoosterBuilding = BoosterBuilding<SoldierUpgradeBuilding, 41>;
using TankBoosterBuilding = BoosterBuilding<TankUpgradeBuilding, 42>;
using LightTankBoosterBuilding = BoosterBuilding<LightTankUpgradeBuilding, 43>;
using AavBoosterBuilding = BoosterBuilding<AavUpgradeBuilding, 44>;
using BomberBoosterBuilding = BoosterBuilding<BomberUpgradeBuilding, 45>;

// The energy building: its charge clock runs and counts for soldiers; it draws no energy.
class EnergyBuilding : public ChargingStructure {
public:
    EnergyBuilding(const float halfSize[3], float radius, int32_t partCount, StructurePart* parts,
                   int32_t aimPointCount, Vec3* aimPoints, int32_t firePointCount, Vec3* firePoints, Transform* model);
    explicit EnergyBuilding(WorldObject* prototype);
    uint8_t GetUnitType() override { return 22; }
};

// Families made under their first code: the object keeps the variant and its row's
// wreck-piece arrays.
class VariantStructure : public Structure {
public:
    VariantStructure(uint8_t type, int16_t variant, const float halfSize[3], float radius, int32_t partCount,
                     StructurePart* parts, int32_t aimPointCount, Vec3* aimPoints, int32_t firePointCount,
                     Vec3* firePoints, Transform* model);
    explicit VariantStructure(WorldObject* prototype);

    int16_t m_variant;
    int32_t m_wreckPieceCount;
    DebrisPart* m_pWreckPieces;   // the row's block, owned by the bank
};

// Health buildings 77..79 (type 77).
class HealthBuilding : public VariantStructure {
public:
    HealthBuilding(int16_t variant, const float halfSize[3], float radius, int32_t partCount, StructurePart* parts,
                   int32_t aimPointCount, Vec3* aimPoints, int32_t firePointCount, Vec3* firePoints, Transform* model)
        : VariantStructure(77, variant, halfSize, radius, partCount, parts, aimPointCount, aimPoints, firePointCount,
                           firePoints, model)
    {
    }
    explicit HealthBuilding(WorldObject* prototype) : VariantStructure(prototype) {}
};

// Neutral buildings 80..107 (type 80).
class NonPlayerBuilding : public VariantStructure {
public:
    NonPlayerBuilding(int16_t variant, const float halfSize[3], float radius, int32_t partCount,
                      StructurePart* parts, int32_t aimPointCount, Vec3* aimPoints, int32_t firePointCount,
                      Vec3* firePoints, Transform* model)
        : VariantStructure(80, variant, halfSize, radius, partCount, parts, aimPointCount, aimPoints, firePointCount,
                           firePoints, model)
    {
    }
    explicit NonPlayerBuilding(WorldObject* prototype) : VariantStructure(prototype) {}
};
