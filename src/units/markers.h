// Gates, pads and markers. STAND-IN: the teleport pad, the race checkpoint and the
// collector mound in the plain form, the teleporter on its billboard with the placement and
// owner the map gives it and the switch the scripts turn, with their type codes, until the
// unit code is built.
#pragma once
#include <cstdint>

#include "world/objects/staticobject.h"
#include "world/objects/plainform.h"

class BillboardModel;
class Player;

// Type 62.
class TeleportPad : public PlainFormOf<StaticObject, 62> {
public:
    using PlainFormOf::PlainFormOf;
};

// Type 76.
class Checkpoint : public PlainFormOf<StaticObject, 76> {
public:
    using PlainFormOf::PlainFormOf;
};

// Type 72.
class CollectorMound : public PlainFormOf<StaticObject, 72> {
public:
    using PlainFormOf::PlainFormOf;
};

// Type 61: half sizes and its billboard, no radius and no spheres.
class Teleporter : public StaticObject {
public:
    Teleporter(const float halfSize[3], BillboardModel* model);
    explicit Teleporter(WorldObject* prototype) : StaticObject(prototype) {}

    // Places it 350 above the ground at the pad's position, heading 0, sending to the
    // destination, active, with its pad remembered.
    int PlaceWithPad(uint32_t guid, const Vec3& padPosition, const Vec3& destination, TeleportPad* pad);
    // The owner whose colours it shows; null for none.
    void SetOwner(Player* owner) { m_pTeleportOwner = owner; }
    // On (any nonzero value, stored as given) or off; a change is heard (sound 10) where the
    // teleporter stands.
    void SetActive(int32_t on);

    Vec3 m_destination = {0.0f, 0.0f, 0.0f};
    int32_t m_active = 0;
    TeleportPad* m_pPad = nullptr;
    Player* m_pTeleportOwner = nullptr;
};
