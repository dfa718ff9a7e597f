// The overhead map. STAND-IN: the reload for a new display mode and the waypoint markers,
// until the overhead map code is built.
#pragma once

void ReloadOverheadMap(int row);
extern int gOverheadMapRow;   // the row the stand-in was last reloaded for, -1 before

constexpr int kWaypointMarkers = 15;
struct WaypointMarker {
    float x, z;
};
// The overhead map's waypoint markers; saved with every human player.
extern WaypointMarker gWaypointMarkers[kWaypointMarkers];
