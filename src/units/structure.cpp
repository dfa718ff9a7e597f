// STAND-IN until the building code is built.
#include "units/structure.h"

#include "platform/newnew.h"
#include "world/objtype.h"

Structure::Structure(uint8_t type, const float halfSize[3], float radius, int32_t partCount, StructurePart* parts,
                     int32_t pointCountA, Vec3* pointsA, int32_t pointCountB, Vec3* pointsB, Transform* model)
    : StaticObject(halfSize, radius, nullptr, 0, model), m_partCount(partCount), m_pParts(parts),
      m_pointCountA(pointCountA), m_pPointsA(pointsA), m_pointCountB(pointCountB), m_pPointsB(pointsB),
      m_ownsArrays(1)
{
    m_type = type;
    m_flags |= kObjectBuilding;
}

Structure::Structure(WorldObject* prototype) : StaticObject(prototype)
{
    auto* source = static_cast<Structure*>(prototype);
    m_partCount = source->m_partCount;
    m_pParts = source->m_pParts;
    m_pointCountA = source->m_pointCountA;
    m_pPointsA = source->m_pPointsA;
    m_pointCountB = source->m_pointCountB;
    m_pPointsB = source->m_pPointsB;
    m_ownsArrays = 0;
}

Structure::~Structure()
{
    if (!m_ownsArrays)
        return;
    FreeStructureParts(m_pParts, m_partCount);
    PoolFree(m_pPointsA);
    PoolFree(m_pPointsB);
}

VariantStructure::VariantStructure(uint8_t type, int16_t variant, const float halfSize[3], float radius,
                                   int32_t partCount, StructurePart* parts, int32_t pointCountA, Vec3* pointsA,
                                   int32_t pointCountB, Vec3* pointsB, Transform* model)
    : Structure(type, halfSize, radius, partCount, parts, pointCountA, pointsA, pointCountB, pointsB, model),
      m_variant(variant), m_wreckPieceCount(0), m_pWreckPieces(nullptr)
{
    const ObjectTypeInfo& row = gObjectTypes[type];
    if (row.wreckPieceCounts && variant >= 0 && variant < row.variantCount) {
        m_wreckPieceCount = row.wreckPieceCounts[variant];
        m_pWreckPieces = row.wreckPieceLists[variant];
    }
}

VariantStructure::VariantStructure(WorldObject* prototype) : Structure(prototype)
{
    auto* source = static_cast<VariantStructure*>(prototype);
    m_variant = source->m_variant;
    m_wreckPieceCount = source->m_wreckPieceCount;
    m_pWreckPieces = source->m_pWreckPieces;
}
