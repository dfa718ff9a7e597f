// STAND-IN until these buildings are built.
#include "units/buildings.h"

#include "mission/level.h"
#include "mission/missionloop.h"
#include "units/commander.h"
#include "units/unitstats.h"
#include "world/objects/obbank.h"
#include "world/objects/objtype.h"
#include "world/sides/player.h"

namespace {

// The unit type each unit building makes.
uint8_t UnitTypeOf(uint8_t buildingType)
{
    // Type 35 has no case of its own and takes the default, so it makes unit type 25, as would any
    // other code passed in.
    switch (buildingType) {
    case 32: return 22;
    case 33: return 23;
    case 34: return 24;
    default: return 25;
    }
}

}  // namespace

UnitBuilding::UnitBuilding(uint8_t type, const float halfSize[3], float radius, int32_t partCount,
                           StructurePart* parts, int32_t aimPointCount, Vec3* aimPoints, int32_t firePointCount,
                           Vec3* firePoints, Transform* model)
    : Structure(type, halfSize, radius, partCount, parts, aimPointCount, aimPoints, firePointCount, firePoints, model)
{
    m_flags |= kObjectBuilding | kObjectGetsCommander;
    SetDebrisLists(type);
}

// The commander, citadel mask and last spawn tick start from their defaults instead of being taken
// from the prototype.
UnitBuilding::UnitBuilding(WorldObject* prototype) : Structure(prototype)
{
    m_flags |= kObjectBuilding | kObjectGetsCommander;
    SetDebrisLists(m_type);
}

UnitBuilding::~UnitBuilding() { delete m_pCommander; }

void UnitBuilding::Recycle()
{
    // RemoveBuilding's result decides the commander's fate. At zero or less it is unlinked from
    // its neighbours and deleted. Above zero it lives on and this building just drops its pointer.
    if (m_pCommander && m_pCommander->RemoveBuilding(m_type) <= 0) {
        m_pCommander->UnlinkNeighbours();
        delete m_pCommander;
    }
    m_pCommander = nullptr;
    m_citadelMask = 0;
    Structure::Recycle();
}

void UnitBuilding::HandleUniverseTick()
{
    Structure::HandleUniverseTick();
    // Tested after the base tick, so a building whose hit points run out during that tick neither
    // thinks nor spawns in it.
    if (!m_pCommander || OwnerSlot() != kRebelSlot || m_hitPoints <= 0)
        return;
    m_pCommander->Think();
    // Type 32 uses the soldier rate and 33 the tank rate. Types 34 and 35 share gAavRate.
    const int32_t rate = m_type == 32 ? gSoldierRate : m_type == 33 ? gTankRate : gAavRate;
    // With a rate of 300 and a last spawn at tick 1000, ticks up to 1299 return here and tick 1300
    // goes on.
    if (gGameTick - m_lastSpawnTick < rate)
        return;
    // Soldiers come up to four at a time, other units singly. The first -1 ends the batch. If
    // nothing was spawned, m_lastSpawnTick is unchanged and the next tick tries again; after even
    // one success the full wait starts over.
    for (int attempt = 0; attempt < (m_type == 32 ? 4 : 1); ++attempt) {
        if (m_pCommander->SpawnSquadMember(this) == -1)
            break;
        m_lastSpawnTick = gGameTick;
    }
}

Unit* UnitBuilding::TakeSpawnUnit()
{
    const uint8_t type = UnitTypeOf(m_type);
    // Outside a player's tick the owner decides the variant. With no player at all it is variant
    // 0.
    Player* p = gTickingPlayer ? gTickingPlayer : OwnerPlayer();
    const int variant = p ? p->GetStat(type, kUnitStatModelVariant, 0) : 0;
    return static_cast<Unit*>(TakeObject(type, int16_t(variant)));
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
    // A variant outside the row's range keeps the zero count and null list set by the
    // initialisers.
    if (row.wreckPieceCounts && variant >= 0 && variant < row.variantCount) {
        m_wreckPieceCount = row.wreckPieceCounts[variant];
        m_pWreckPieces = row.wreckPieceLists[variant];
    }
}

VariantStructure::VariantStructure(WorldObject* prototype) : Structure(prototype)
{
    m_flags |= kObjectBuilding;
    // The cast is unchecked, so the prototype must itself be a VariantStructure. The copy points
    // at the same wreck-piece block and must not free it.
    auto* source = static_cast<VariantStructure*>(prototype);
    m_variant = source->m_variant;
    m_wreckPieceCount = source->m_wreckPieceCount;
    m_pWreckPieces = source->m_pWreckPieces;
}
