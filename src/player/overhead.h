// The overhead map. STAND-IN: the reload for a new display mode with the level's picture and
// the health-bar pictures the HUD draws too, the mission's load and release, the message
// log's place on it, the waypoint markers (freed at every load) with their diamonds, a reveal
// around the Wraith that reveals nothing, the map's own frame (a cleared frame), its entry,
// and a map whose area holds no pixel, whose buttons take nothing, that leaves through the
// player's command, that finds no home citadel and that keeps the last upgrade message, until
// the overhead map code is built.
#pragma once
#include <cstdint>

#include "player/headsup.h"

class Billboard;
class SaveStream;
class CitadelSite;
struct Vec3;

// Mission set-up and teardown: the map of the level for the display mode.
void LoadOverheadMap(const char* mapName, int row);
void RevealOverheadMapCircle(const Vec3& centre, float radius);
// The overhead map's frame in place of the mission's: draws and flips.
void OverheadMap();
// The local player enters the map (input mode 7).
void EnterOverheadMap();

// Loads the level's picture and the health-bar pictures of the row's common folder (those
// that exist); every waypoint marker is freed.
void ReloadOverheadMap(int row);
void FreeOverheadMap();
// The map's saved-game block, only while the level has fog of war: the revealed picture's
// pixels as one raw block, then each citadel record's centre and seen flag. 1 when read, 0
// refuses the saved game.
void SaveOverheadMap(SaveStream& stream);
int LoadOverheadMapState(SaveStream& stream);
extern int gOverheadMapRow;   // the row the stand-in was last reloaded for, -1 before
// Row 28 (the message log's place) of the map's layout for its display mode; other rows
// are empty.
HudLayoutRect OverheadRect(int row);

// The level's overhead picture, row 0 the top: "grids\gohs\<level>" with the level file's
// ".lfl" replaced by "_height.tga" under graphics option 7 when that file exists, else its
// "lfl" by "tga"; no pixels when there is none.
struct OverheadPicture {
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t* pixels = nullptr;
};
extern OverheadPicture gOverheadLevelPicture;

// A diamond of radius r round (x, y), blinking every 16 ticks between the colour and 0,
// with an 'n' in its middle unless in a racing game.
void DrawDiamondMarker(int32_t x, int32_t y, int32_t r, uint8_t colour);
// "healthbar.bmp" and "healthbarnme.bmp", size 16; null when not loaded.
extern Billboard* gHealthBarBillboard;
extern Billboard* gEnemyHealthBarBillboard;

constexpr int kWaypointMarkers = 15;
struct WaypointMarker {
    float x, z;
};
// The overhead map's waypoint markers (the scripts' navigation points); saved with every
// human player. (-1, -1) is free.
extern WaypointMarker gWaypointMarkers[kWaypointMarkers];
// The marker i (0-14) is set to the point, or for any other i the first free marker: its
// index, or -1 when none is free.
int SetWaypointMarker(float x, float z, int32_t i);
// Frees the set marker nearest the point when it lies nearer than 4096 units: 1, else 0.
int RemoveNearestWaypointMarker(float x, float z);
// Frees marker i; any other number than 0-14 is ignored.
void ClearWaypointMarker(int32_t i);

// A screen pixel on the map area as a world point: 1, or 0 outside the area.
int OverheadMapToWorld(int32_t px, int32_t py, float* x, float* z);
// 1 when the click selected or jumped.
int ClickOverheadMap(int32_t x, int32_t y);
int OverheadButtonsMouseDown(int32_t x, int32_t y);
int OverheadButtonsMouseUp(int32_t x, int32_t y);
extern int32_t gOverheadMapFlags;
void SetOverheadMapFlags(int32_t bits);
// PLAYER_LEAVE_OVERHEAD for the local player, with the destination kind and no citadel.
void RequestLeaveOverhead(int32_t destination);
void ResetOverheadMapSelection();
// The local player's citadel that can take the upgrade kind (0 any), nearest the vehicle.
CitadelSite* FindHomeCitadel(int32_t kind);
// The refusal of an upgrade call by its check result; the stand-in keeps both.
void ShowUpgradeMessage(int32_t result, int32_t kind);
extern int gLastUpgradeMessage[2];
