// STAND-IN until the overhead map code is built: remembers the row, keeps the flags, finds
// nothing on the map and asks to leave with no citadel selected.
#include "player/overhead.h"

#include "world/player.h"
#include "world/tickmessage.h"

int gOverheadMapRow = -1;
int32_t gOverheadMapFlags = 0;

void ReloadOverheadMap(int row) { gOverheadMapRow = row; }

WaypointMarker gWaypointMarkers[kWaypointMarkers];

int OverheadMapToWorld(int32_t, int32_t, float*, float*) { return 0; }
int ClickOverheadMap(int32_t, int32_t) { return 0; }
int OverheadButtonsMouseDown(int32_t, int32_t) { return 1; }
int OverheadButtonsMouseUp(int32_t, int32_t) { return 1; }
void SetOverheadMapFlags(int32_t bits) { gOverheadMapFlags |= bits; }

void RequestLeaveOverhead(int32_t destination)
{
    if (gLocalPlayer)
        gLocalPlayer->SendTickTwoBytes(PLAYER_LEAVE_OVERHEAD, uint8_t(destination), uint8_t(destination));
}

void ResetOverheadMapSelection() {}
CitadelSite* FindHomeCitadel(int32_t) { return nullptr; }
void ShowUpgradeMessage(int32_t, int32_t) {}
