// Gates. STAND-IN: the segment state that the collision queries read, the gate in the plain
// form the object bank makes it in, and the raising and lowering a gate line's first segment
// is asked for (gates do not move), until the gate code is built.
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
    // Start raising, or lowering, this segment and the chain behind it; the stand-in keeps
    // what it was asked last (2 raise, 3 lower).
    void Close() { m_requestedMove = 2; }
    void Open() { m_requestedMove = 3; }
    int32_t m_requestedMove = 0;
};
