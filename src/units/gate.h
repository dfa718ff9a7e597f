// Gates. STAND-IN: the segment state that the collision queries read, the gate in the plain
// form the object bank makes it in, and the map's gate lines (their names and points; no
// gates are placed), until the gate code is built.
#pragma once
#include <cstdint>

#include "platform/newnew.h"
#include "world/mobileobject.h"
#include "world/plainform.h"

class WorldObject;

constexpr int kGateLowered = 1;   // fully lowered: mobile objects pass

// The state of a gate segment (type 63); no gates exist yet, so 0.
int GetGateState(const WorldObject& gate);

class Gate : public PlainFormOf<MobileObject, 63> {
public:
    using PlainFormOf::PlainFormOf;
};

// A gate line of the map, made from a path whose name begins with "gate". It copies the
// points it is given.
class GateLine : public PoolObject {
public:
    GateLine(const Vec3* points, int32_t count, const char* name);
    ~GateLine();
    GateLine(const GateLine&) = delete;
    GateLine& operator=(const GateLine&) = delete;

    char m_name[32];
    Vec3* m_pPoints;          // null when the copy could not be made
    int32_t m_pointCount;
    int32_t m_state = 1;      // 1 raised, 0 lowered
};

// The level's gate lines, exactly gGateLineCount of them; null when there are none.
extern GateLine** gGateLines;
extern int32_t gGateLineCount;
// Count 0 and no array (mission script start).
void ResetGateLines();
// Deletes every line and the array.
void FreeGateLines();
