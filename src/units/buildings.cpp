// STAND-IN until these buildings are built.
#include "units/buildings.h"

#include "world/objects/objtype.h"

UnitBuilding::UnitBuilding(uint8_t type, const float halfSize[3], float radius, int32_t partCount,
                           StructurePart* parts, int32_t aimPointCount, Vec3* aimPoints, int32_t firePointCount,
                           Vec3* firePoints, Transform* model)
    : Structure(type, halfSize, radius, partCount, parts, aimPointCount, aimPoints, firePointCount, firePoints, model)
{
    m_flags |= kObjectBuilding;
    SetDebrisLists(type);
}

UnitBuilding::UnitBuilding(WorldObject* prototype) : Structure(prototype)
{
    m_flags |= kObjectBuilding;
    SetDebrisLists(m_type);
}

EnergyBuilding::EnergyBuilding(const float halfSize[3], float radius, int32_t partCount, StructurePart* parts,
                               int32_t aimPointCount, Vec3* aimPoints, int32_t firePointCount, Vec3* firePoints,
                               Transform* model)
    : ChargingStructure(46, halfSize, radius, partCount, parts, aimPointCount, aimPoints, firePointCount, firePoints,
                        model)
{
    m_flags |= kObjectTargetUnit;
}

EnergyBuilding::EnergyBuilding(WorldObject* prototype) : ChargingStructure(prototype)
{
    m_flags |= kObjectTargetUnit;
}

VariantStructure::VariantStructure(uint8_t type, int16_t variant, const float halfSize[3], float radius,
                                   int32_t partCount, StructurePart* parts, int32_t aimPointCount, Vec3* aimPoints,
                                   int32_t firePointCount, Vec3* firePoints, Transform* model)
    : Structure(type, halfSize, radius, partCount, parts, aimPointCount, aimPoints, firePointCount, firePoints, model),
      m_variant(variant), m_wreckPieceCount(0), m_pWreckPieces(nullptr)
{
    m_flags |= kObjectBuilding;
    const ObjectTypeInfo& row = gObjectTypes[type];
    if (row.wreckPieceCounts && variant >= 0 && variant < row.variantCount) {
        m_wreckPieceCount = row.wreckPieceCounts[variant];
        m_pWreckPieces = row.wreckPieceLists[variant];
    }
}

VariantStructure::VariantStructure(WorldObject* prototype) : Structure(prototype)
{
    m_flags |= kObjectBuilding;
    auto* source = static_cast<VariantStructure*>(prototype);
    m_variant = source->m_variant;
    m_wreckPieceCount = source->m_wreckPieceCount;
    m_pWreckPieces = source->m_pWreckPieces;
}
