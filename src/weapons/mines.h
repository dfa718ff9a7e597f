// Mines. STAND-IN: the mine layer, tactical nuke, mine, mine canister and mole mine in the
// forms the object bank makes them in, with their type codes, until the weapon code is
// built.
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
class Mine : public PlainFormOf<StaticObject, 16> {
public:
    using PlainFormOf::PlainFormOf;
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
