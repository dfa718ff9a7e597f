// The overhead map's waypoint markers, which the mission scripts set as navigation points.
#include "player/overhead.h"

#include "world/maths/util3d.h"

#include <cmath>

namespace {

// The sentinel lies outside the world, and InWorld turns negative coordinates away, so no placed
// marker can be mistaken for a free slot.
constexpr WaypointMarker kFree{-1.0f, -1.0f};
constexpr float kNearSquared = 4096.0f * 4096.0f;

bool IsFree(const WaypointMarker& m) { return m.x == kFree.x && m.z == kFree.z; }

// The finite test turns away NaN and infinities; both edges, 0 and kWorldSize, count as inside.
bool InWorld(float v) { return std::isfinite(v) && v >= 0.0f && v <= kWorldSize; }

}  // namespace

WaypointMarker gWaypointMarkers[kWaypointMarkers] = {kFree, kFree, kFree, kFree, kFree, kFree, kFree, kFree,
                                                     kFree, kFree, kFree, kFree, kFree, kFree, kFree};

// An index in range overwrites that slot even when it is taken; any other index asks for the
// lowest free one. Returns the slot used, or -1 when the point is outside the world or no slot is
// free.
int SetWaypointMarker(float x, float z, int32_t i)
{
    // Scripts and peers name the point: one outside the world is no marker.
    if (!InWorld(x) || !InWorld(z))
        return -1;
    if (i < 0 || i >= kWaypointMarkers) {
        i = -1;
        for (int n = 0; n < kWaypointMarkers && i < 0; ++n)
            if (IsFree(gWaypointMarkers[n]))
                i = n;
        if (i < 0)
            return -1;
    }
    gWaypointMarkers[i] = {x, z};
    return i;
}

// The comparison is strict and on squared distances: a marker exactly 4096 units away stays, and
// of two equally near the lower slot goes.
int RemoveNearestWaypointMarker(float x, float z)
{
    int nearest = -1;
    float best = kNearSquared;
    for (int n = 0; n < kWaypointMarkers; ++n) {
        const WaypointMarker& m = gWaypointMarkers[n];
        if (IsFree(m))
            continue;
        float dx = m.x - x, dz = m.z - z;
        float d = dx * dx + dz * dz;
        if (d < best) {
            best = d;
            nearest = n;
        }
    }
    if (nearest < 0)
        return 0;
    gWaypointMarkers[nearest] = kFree;
    return 1;
}

void ClearWaypointMarker(int32_t i)
{
    if (i >= 0 && i < kWaypointMarkers)
        gWaypointMarkers[i] = kFree;
}

// A point within 4096 units of a marker removes that one instead of adding another.
int ToggleWaypointMarker(float x, float z)
{
    if (RemoveNearestWaypointMarker(x, z))
        return 1;
    return SetWaypointMarker(x, z, -1) >= 0 ? 1 : 0;
}

void ClearWaypointMarkers()
{
    for (WaypointMarker& m : gWaypointMarkers)
        m = kFree;
}
