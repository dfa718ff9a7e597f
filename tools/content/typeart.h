// The placeholder art of every model the object type table names, each in the kind its type
// loads (for the programs that link the game's type table: the tests and mkdemo).
#pragma once
#include "content/unitart.h"
#include "world/objects/objtype.h"

namespace kit {

inline bool IsTurretedType(int type)
{
    for (int t : {21, 23, 26, 27, 28, 29, 30, 47, 50, 51, 52})
        if (t == type)
            return true;
    return false;
}

inline bool IsStructureType(int type) { return (type >= 32 && type <= 46) || type == 77 || type == 80; }

// The types whose rows' model names are plain model files.
inline bool IsPlainType(int type)
{
    for (int t : {0, 1, 2, 4, 6, 7, 8, 9, 11, 13, 15, 16, 18, 19, 24, 25, 31, 48, 49, 53, 68, 70, 71, 72, 76, 108, 127})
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
