// The overhead map. STAND-IN: the reload for a new display mode, the waypoint markers, the
// mission's load and release, the reveal around the Wraith, the map's own frame (a cleared
// frame), its entry and selection and the upgrade message of its panels, until the overhead
// map code is built.
#pragma once

struct Vec3;

void ReloadOverheadMap(int row);
extern int gOverheadMapRow;   // the row the stand-in was last reloaded for, -1 before

constexpr int kWaypointMarkers = 15;
struct WaypointMarker {
    float x, z;
};
// The overhead map's waypoint markers; saved with every human player.
extern WaypointMarker gWaypointMarkers[kWaypointMarkers];

// Mission set-up and teardown.
void LoadOverheadMap(const char* mapName, int row);
void FreeOverheadMap();
void RevealOverheadMapCircle(const Vec3& centre, float radius);
// The overhead map's frame in place of the mission's: draws and flips.
void OverheadMap();
// The local player enters the map (input mode 7); the map's selection is dropped.
void EnterOverheadMap();
void ResetOverheadMapSelection();
// The message of an upgrade call's result for the upgrade kind; the stand-in keeps both.
void ShowUpgradeMessage(int result, int kind);
extern int gLastUpgradeMessage[2];
