// Gates. STAND-IN: the segment state that the collision queries read and the gate in the
// plain form the object bank makes it in, until the gate code is built.
#pragma once
#include <cstdint>

#include "world/objects/mobileobject.h"
#include "world/objects/plainform.h"

class WorldObject;

constexpr int kGateLowered = 1;   // fully lowered: mobile objects pass

// The state of a gate segment (type 63); no gates exist yet, so 0.
int GetGateState(const WorldObject& gate);

class Gate : public PlainFormOf<MobileObject, 63> {
public:
    using PlainFormOf::PlainFormOf;
};
