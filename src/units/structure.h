// Structures. STAND-IN: the building base in the structure form the object bank makes it
// in (the hull's faces and the two point lists of the model, owned by the prototype), the
// citadel mask the map gives unit buildings, and the buildings of the type table with their
// type codes, until the building code is built.
#pragma once
#include <cstdint>

#include "world/bdm.h"
#include "world/staticobject.h"

class Structure : public StaticObject {
public:
    // A prototype: takes the arrays; the collision spheres of the model were dropped.
    Structure(uint8_t type, const float halfSize[3], float radius, int32_t partCount, StructurePart* parts,
              int32_t pointCountA, Vec3* pointsA, int32_t pointCountB, Vec3* pointsB, Transform* model);
    // A clone: shares the prototype's arrays.
    explicit Structure(WorldObject* prototype);
    ~Structure() override;

    int32_t m_partCount;
    StructurePart* m_pParts;
    int32_t m_pointCountA;
    Vec3* m_pPointsA;          // aim points
    int32_t m_pointCountB;
    Vec3* m_pPointsB;          // damage (fire) points
    int32_t m_ownsArrays;      // 1 in the prototype
    uint32_t m_citadelMask = 0;   // unit buildings: bit i = citadel site i their units go for
};

// A structure-form building that differs from its siblings only by its type code.
template <uint8_t Type>
class StructureOf : public Structure {
public:
    StructureOf(const float halfSize[3], float radius, int32_t partCount, StructurePart* parts, int32_t pointCountA,
                Vec3* pointsA, int32_t pointCountB, Vec3* pointsB, Transform* model)
        : Structure(Type, halfSize, radius, partCount, parts, pointCountA, pointsA, pointCountB, pointsB, model)
    {
    }
    explicit StructureOf(WorldObject* prototype) : Structure(prototype) {}
};

// The structure-form buildings 32..46, each with its type code.
class SoldierBuilding : public StructureOf<32> {
public:
    using StructureOf::StructureOf;
};

class TankBuilding : public StructureOf<33> {
public:
    using StructureOf::StructureOf;
};

class AavBuilding : public StructureOf<34> {
public:
    using StructureOf::StructureOf;
};

class BomberBuilding : public StructureOf<35> {
public:
    using StructureOf::StructureOf;
};

class SoldierUpgradeBuilding : public StructureOf<36> {
public:
    using StructureOf::StructureOf;
};

class TankUpgradeBuilding : public StructureOf<37> {
public:
    using StructureOf::StructureOf;
};

class LightTankUpgradeBuilding : public StructureOf<38> {
public:
    using StructureOf::StructureOf;
};

class AavUpgradeBuilding : public StructureOf<39> {
public:
    using StructureOf::StructureOf;
};

class BomberUpgradeBuilding : public StructureOf<40> {
public:
    using StructureOf::StructureOf;
};

class SoldierBoosterBuilding : public StructureOf<41> {
public:
    using StructureOf::StructureOf;
};

class TankBoosterBuilding : public StructureOf<42> {
public:
    using StructureOf::StructureOf;
};

class LightTankBoosterBuilding : public StructureOf<43> {
public:
    using StructureOf::StructureOf;
};

class AavBoosterBuilding : public StructureOf<44> {
public:
    using StructureOf::StructureOf;
};

class BomberBoosterBuilding : public StructureOf<45> {
public:
    using StructureOf::StructureOf;
};

class EnergyBuilding : public StructureOf<46> {
public:
    using StructureOf::StructureOf;
};

// Families made under their first code: the object keeps the variant and its row's
// wreck-piece arrays.
class VariantStructure : public Structure {
public:
    VariantStructure(uint8_t type, int16_t variant, const float halfSize[3], float radius, int32_t partCount,
                     StructurePart* parts, int32_t pointCountA, Vec3* pointsA, int32_t pointCountB, Vec3* pointsB,
                     Transform* model);
    explicit VariantStructure(WorldObject* prototype);

    int16_t m_variant;
    int32_t m_wreckPieceCount;
    DebrisPart* m_pWreckPieces;   // the row's block, owned by the bank
};

// Health buildings 77..79 (type 77).
class HealthBuilding : public VariantStructure {
public:
    HealthBuilding(int16_t variant, const float halfSize[3], float radius, int32_t partCount, StructurePart* parts,
                   int32_t pointCountA, Vec3* pointsA, int32_t pointCountB, Vec3* pointsB, Transform* model)
        : VariantStructure(77, variant, halfSize, radius, partCount, parts, pointCountA, pointsA, pointCountB,
                           pointsB, model)
    {
    }
    explicit HealthBuilding(WorldObject* prototype) : VariantStructure(prototype) {}
};

// Neutral buildings 80..107 (type 80).
class NonPlayerBuilding : public VariantStructure {
public:
    NonPlayerBuilding(int16_t variant, const float halfSize[3], float radius, int32_t partCount, StructurePart* parts,
                      int32_t pointCountA, Vec3* pointsA, int32_t pointCountB, Vec3* pointsB, Transform* model)
        : VariantStructure(80, variant, halfSize, radius, partCount, parts, pointCountA, pointsA, pointCountB,
                           pointsB, model)
    {
    }
    explicit NonPlayerBuilding(WorldObject* prototype) : VariantStructure(prototype) {}
};
