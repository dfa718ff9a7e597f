// Gates, pads and markers. STAND-IN: the teleport pad, the race checkpoint and the
// collector mound in the plain form, the teleporter on its billboard, with their type
// codes, until the unit code is built.
#pragma once
#include <cstdint>

#include "world/staticobject.h"
#include "world/plainform.h"

class BillboardModel;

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
};
