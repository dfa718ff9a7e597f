// STAND-IN until the overhead map code is built: remembers the row.
#include "player/overhead.h"

#include "player/input.h"
#include "ui/display.h"

int gOverheadMapRow = -1;

void ReloadOverheadMap(int row) { gOverheadMapRow = row; }

WaypointMarker gWaypointMarkers[kWaypointMarkers];

void LoadOverheadMap(const char*, int row) { gOverheadMapRow = row; }
void FreeOverheadMap() { gOverheadMapRow = -1; }
void RevealOverheadMapCircle(const Vec3&, float) {}

void OverheadMap()
{
    BeginFrame();
    FlipDisplay();
}

int gLastUpgradeMessage[2] = {0, 0};

void EnterOverheadMap() { SetInputMode(kInputOverheadMap); }
void ResetOverheadMapSelection() {}

void ShowUpgradeMessage(int result, int kind)
{
    gLastUpgradeMessage[0] = result;
    gLastUpgradeMessage[1] = kind;
}
