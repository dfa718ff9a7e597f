// STAND-IN until the overhead map code is built: remembers the row and loads the health-bar
// pictures, keeps the flags, finds nothing on the map and asks to leave with no citadel
// selected.
#include "player/overhead.h"

#include "host/hostfile.h"
#include "platform/archive.h"
#include "render/billboard.h"
#include "ui/display.h"
#include "world/player.h"
#include "world/tickmessage.h"

#include <cstdio>

int gOverheadMapRow = -1;
int32_t gOverheadMapFlags = 0;
Billboard* gHealthBarBillboard = nullptr;
Billboard* gEnemyHealthBarBillboard = nullptr;

namespace {

Billboard* LoadHealthBar(int row, const char* file)
{
    char path[160];
    snprintf(path, sizeof path, "%s\\%s", gDisplayModes[row].m_citadelHudFolder2, file);
    if (!ArchiveFileExists(path) && !HostFileExists(path))
        return nullptr;
    Billboard* billboard = CreateBillboard();
    if (billboard)
        billboard->LoadBitmap(16.0f, path);
    return billboard;
}

}  // namespace

void ReloadOverheadMap(int row)
{
    if (row < 0 || row >= kDisplayModeCount)
        return;
    FreeOverheadMap();
    gOverheadMapRow = row;
    gHealthBarBillboard = LoadHealthBar(row, "healthbar.bmp");
    gEnemyHealthBarBillboard = LoadHealthBar(row, "healthbarnme.bmp");
}

void FreeOverheadMap()
{
    delete gHealthBarBillboard;
    delete gEnemyHealthBarBillboard;
    gHealthBarBillboard = nullptr;
    gEnemyHealthBarBillboard = nullptr;
}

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
