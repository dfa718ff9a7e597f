// The placeholder art of every model the object type table names, each in the kind its type
// loads (for the programs that link the game's type table: the tests and mkdemo).
#pragma once
#include "content/unitart.h"
#include "world/objects/objtype.h"

namespace kit {

inline bool IsTurretedType(int type)
{
    for (int t : {kTypeWraith, kTypeHeavyTank, kTypeTurret, kTypeSamSite, kTypeLightTurret, kTypeHeavyTurret,
                  kTypeCitadelTurret, kTypeBmsLauncher, kTypeSwarmLightTank, kTypeLightTank, kTypeSwarmHeavyTank})
        if (t == type)
            return true;
    return false;
}

inline bool IsStructureType(int type)
{
    return (type >= kTypeSoldierBuilding && type <= kTypeEnergyBuilding) || type == kTypeHealthBuilding ||
           type == kTypeNeutralBuilding;
}

// The types whose rows' model names are plain model files.
inline bool IsPlainType(int type)
{
    for (int t : {kTypeLaserShot, kTypeHeatSeekingMissile, kTypeShrapnelGrenade, kTypeHiveMissile, kTypeMoleMine,
                  kTypeMineLayer, kTypeTacticalNuke, kTypeTomahawkMissile, kTypeReconProbe, kTypeHelixMissile,
                  kTypeCupidMissile, kTypeMine, kTypeDisc, kTypeAnvil, kTypeAav, kTypeBomber, kTypeConvoyTruck,
                  kTypeTransportShip, kTypeJammer, kTypeBallisticMissile, kTypeBomberMissile, kTypeMineCanister,
                  kTypeSwarmCollector, kTypeCollectorMound, kTypeCheckpoint, kTypeScenery, kTypeArtifact})
        if (t == type)
            return true;
    return false;
}

// Every model name of the type table (BuildObjectTypeTable must have run), with its kind.
inline std::vector<NamedModel> TypeTableModels()
{
    std::vector<NamedModel> models;
    for (int type = 0; type < kObjectTypeCount; ++type) {
        const ObjectTypeInfo& row = gObjectTypes[type];
        if (!row.modelNames)
            continue;
        for (int v = 0; v < row.variantCount; ++v) {
            if (IsTurretedType(type))
                models.push_back({row.modelNames[v], ModelKind::Turreted});
            else if (IsStructureType(type))
                models.push_back({row.modelNames[v], ModelKind::Structure});
            else if (IsPlainType(type))
                models.push_back({row.modelNames[v], ModelKind::Plain});
        }
    }
    return models;
}

}  // namespace kit
