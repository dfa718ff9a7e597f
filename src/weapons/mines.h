// Mines. STAND-IN: the mine layer, tactical nuke, mine, mine canister and mole mine in the
// forms the object bank makes them in, with their type codes, and the laying of a mine the
// map places, until the weapon code is built.
#pragma once
#include <cstdint>

#include "world/staticobject.h"
#include "world/plainform.h"

// Type 7.
class MineLayer : public PlainFormOf<StaticObject, 7> {
public:
    using PlainFormOf::PlainFormOf;
};

// Type 8.
class TacticalNuke : public PlainFormOf<StaticObject, 8> {
public:
    using PlainFormOf::PlainFormOf;
};

// Type 16.
class WeaponRecord;

class Mine : public PlainFormOf<StaticObject, 16> {
public:
    using PlainFormOf::PlainFormOf;

    // Keeps the kind and the weapon record, puts the mine on the ground, notes the tick
    // and places it.
    int Lay(uint32_t guid, const Vec3& position, uint16_t heading, int32_t, int32_t, WeaponRecord* record, uint8_t kind);

    WeaponRecord* m_pRecord = nullptr;
    uint8_t m_kind = 0;
    int32_t m_layTick = 0;
};

// Type 70.
class MineCanister : public PlainFormOf<StaticObject, 70> {
public:
    using PlainFormOf::PlainFormOf;
};

// Type 6: the plain form, its blade model and three zeros. The prototype owns the blades;
// each clone draws its own copy.
class MoleMine : public StaticObject {
public:
    MoleMine(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model,
             Transform* blades, int32_t, int32_t, int32_t);
    explicit MoleMine(WorldObject* prototype);
    ~MoleMine() override;

    Transform* m_pBlades;
};
