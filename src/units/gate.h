// Gates. STAND-IN: the segment state that the collision queries read, until the gate code
// is built.
#pragma once

class WorldObject;

constexpr int kGateLowered = 1;   // fully lowered: mobile objects pass

// The state of a gate segment (type 63); no gates exist yet, so 0.
int GetGateState(const WorldObject& gate);
