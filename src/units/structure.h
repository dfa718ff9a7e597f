// Structures. STAND-IN: the building base in the structure form the object bank makes it
// in (the hull's faces and the two point lists of the model, owned by the prototype), and
// the buildings of the type table with their type codes, until the building code is built.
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
};

// The structure-form buildings 32..46, each with its type code.
class SoldierBuilding : public Structure {
public:
    SoldierBuilding(const float halfSize[3], float radius, int32_t partCount, StructurePart* parts, int32_t pointCountA,
                    Vec3* pointsA, int32_t pointCountB, Vec3* pointsB, Transform* model)
        : Structure(32, halfSize, radius, partCount, parts, pointCountA, pointsA, pointCountB, pointsB, model)
    {
    }
    explicit SoldierBuilding(WorldObject* prototype) : Structure(prototype) {}
};

class TankBuilding : public Structure {
public:
    TankBuilding(const float halfSize[3], float radius, int32_t partCount, StructurePart* parts, int32_t pointCountA,
                 Vec3* pointsA, int32_t pointCountB, Vec3* pointsB, Transform* model)
        : Structure(33, halfSize, radius, partCount, parts, pointCountA, pointsA, pointCountB, pointsB, model)
    {
    }
    explicit TankBuilding(WorldObject* prototype) : Structure(prototype) {}
};

class AavBuilding : public Structure {
public:
    AavBuilding(const float halfSize[3], float radius, int32_t partCount, StructurePart* parts, int32_t pointCountA,
                Vec3* pointsA, int32_t pointCountB, Vec3* pointsB, Transform* model)
        : Structure(34, halfSize, radius, partCount, parts, pointCountA, pointsA, pointCountB, pointsB, model)
    {
    }
    explicit AavBuilding(WorldObject* prototype) : Structure(prototype) {}
};

class BomberBuilding : public Structure {
public:
    BomberBuilding(const float halfSize[3], float radius, int32_t partCount, StructurePart* parts, int32_t pointCountA,
                   Vec3* pointsA, int32_t pointCountB, Vec3* pointsB, Transform* model)
        : Structure(35, halfSize, radius, partCount, parts, pointCountA, pointsA, pointCountB, pointsB, model)
    {
    }
    explicit BomberBuilding(WorldObject* prototype) : Structure(prototype) {}
};

class SoldierUpgradeBuilding : public Structure {
public:
    SoldierUpgradeBuilding(const float halfSize[3], float radius, int32_t partCount, StructurePart* parts, int32_t pointCountA,
                           Vec3* pointsA, int32_t pointCountB, Vec3* pointsB, Transform* model)
        : Structure(36, halfSize, radius, partCount, parts, pointCountA, pointsA, pointCountB, pointsB, model)
    {
    }
    explicit SoldierUpgradeBuilding(WorldObject* prototype) : Structure(prototype) {}
};

class TankUpgradeBuilding : public Structure {
public:
    TankUpgradeBuilding(const float halfSize[3], float radius, int32_t partCount, StructurePart* parts, int32_t pointCountA,
                        Vec3* pointsA, int32_t pointCountB, Vec3* pointsB, Transform* model)
        : Structure(37, halfSize, radius, partCount, parts, pointCountA, pointsA, pointCountB, pointsB, model)
    {
    }
    explicit TankUpgradeBuilding(WorldObject* prototype) : Structure(prototype) {}
};

class LightTankUpgradeBuilding : public Structure {
public:
    LightTankUpgradeBuilding(const float halfSize[3], float radius, int32_t partCount, StructurePart* parts, int32_t pointCountA,
                             Vec3* pointsA, int32_t pointCountB, Vec3* pointsB, Transform* model)
        : Structure(38, halfSize, radius, partCount, parts, pointCountA, pointsA, pointCountB, pointsB, model)
    {
    }
    explicit LightTankUpgradeBuilding(WorldObject* prototype) : Structure(prototype) {}
};

class AavUpgradeBuilding : public Structure {
public:
    AavUpgradeBuilding(const float halfSize[3], float radius, int32_t partCount, StructurePart* parts, int32_t pointCountA,
                       Vec3* pointsA, int32_t pointCountB, Vec3* pointsB, Transform* model)
        : Structure(39, halfSize, radius, partCount, parts, pointCountA, pointsA, pointCountB, pointsB, model)
    {
    }
    explicit AavUpgradeBuilding(WorldObject* prototype) : Structure(prototype) {}
};

class BomberUpgradeBuilding : public Structure {
public:
    BomberUpgradeBuilding(const float halfSize[3], float radius, int32_t partCount, StructurePart* parts, int32_t pointCountA,
                          Vec3* pointsA, int32_t pointCountB, Vec3* pointsB, Transform* model)
        : Structure(40, halfSize, radius, partCount, parts, pointCountA, pointsA, pointCountB, pointsB, model)
    {
    }
    explicit BomberUpgradeBuilding(WorldObject* prototype) : Structure(prototype) {}
};

class SoldierBoosterBuilding : public Structure {
public:
    SoldierBoosterBuilding(const float halfSize[3], float radius, int32_t partCount, StructurePart* parts, int32_t pointCountA,
                           Vec3* pointsA, int32_t pointCountB, Vec3* pointsB, Transform* model)
        : Structure(41, halfSize, radius, partCount, parts, pointCountA, pointsA, pointCountB, pointsB, model)
    {
    }
    explicit SoldierBoosterBuilding(WorldObject* prototype) : Structure(prototype) {}
};

class TankBoosterBuilding : public Structure {
public:
    TankBoosterBuilding(const float halfSize[3], float radius, int32_t partCount, StructurePart* parts, int32_t pointCountA,
                        Vec3* pointsA, int32_t pointCountB, Vec3* pointsB, Transform* model)
        : Structure(42, halfSize, radius, partCount, parts, pointCountA, pointsA, pointCountB, pointsB, model)
    {
    }
    explicit TankBoosterBuilding(WorldObject* prototype) : Structure(prototype) {}
};

class LightTankBoosterBuilding : public Structure {
public:
    LightTankBoosterBuilding(const float halfSize[3], float radius, int32_t partCount, StructurePart* parts, int32_t pointCountA,
                             Vec3* pointsA, int32_t pointCountB, Vec3* pointsB, Transform* model)
        : Structure(43, halfSize, radius, partCount, parts, pointCountA, pointsA, pointCountB, pointsB, model)
    {
    }
    explicit LightTankBoosterBuilding(WorldObject* prototype) : Structure(prototype) {}
};

class AavBoosterBuilding : public Structure {
public:
    AavBoosterBuilding(const float halfSize[3], float radius, int32_t partCount, StructurePart* parts, int32_t pointCountA,
                       Vec3* pointsA, int32_t pointCountB, Vec3* pointsB, Transform* model)
        : Structure(44, halfSize, radius, partCount, parts, pointCountA, pointsA, pointCountB, pointsB, model)
    {
    }
    explicit AavBoosterBuilding(WorldObject* prototype) : Structure(prototype) {}
};

class BomberBoosterBuilding : public Structure {
public:
    BomberBoosterBuilding(const float halfSize[3], float radius, int32_t partCount, StructurePart* parts, int32_t pointCountA,
                          Vec3* pointsA, int32_t pointCountB, Vec3* pointsB, Transform* model)
        : Structure(45, halfSize, radius, partCount, parts, pointCountA, pointsA, pointCountB, pointsB, model)
    {
    }
    explicit BomberBoosterBuilding(WorldObject* prototype) : Structure(prototype) {}
};

class EnergyBuilding : public Structure {
public:
    EnergyBuilding(const float halfSize[3], float radius, int32_t partCount, StructurePart* parts, int32_t pointCountA,
                   Vec3* pointsA, int32_t pointCountB, Vec3* pointsB, Transform* model)
        : Structure(46, halfSize, radius, partCount, parts, pointCountA, pointsA, pointCountB, pointsB, model)
    {
    }
    explicit EnergyBuilding(WorldObject* prototype) : Structure(prototype) {}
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
