// The overhead map: the mission's tactical page. The level's picture seen from above, hidden
// by fog of war where the level asks for it and uncovered round the player's Wraith; the
// units as coloured squares, the citadels as outlines, the waypoint markers, the tank icon,
// a small live 3D view, the money; and the citadel panels (overheadpanels.cpp): selecting a
// citadel, its four pads with health bars, selling, repairing and calling upgrades.
#pragma once
#include <cstdint>

#include "player/headsup.h"

class Billboard;
class HudButton;
class HudButtonList;
class SaveStream;
class CitadelSite;
struct HostSurface;
struct SurfaceImage;
struct Vec3;
class WorldObject;

// ---- Layout

constexpr int kOverheadLayoutRows = 29;
// Rows of {left, top, right, bottom} per display mode; a point uses left and top.
extern const HudLayoutRect OverheadLayoutTable[kOverheadLayoutRows][kHudLayoutModes];
// The row for the map's display mode gOverheadRes; empty outside the table.
HudLayoutRect OverheadRect(int row);
extern int32_t gOverheadRes;   // the display mode the map is loaded for, -1 before

// ---- Pictures and state

// The level's overhead picture, row 0 the top.
struct OverheadPicture {
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t* pixels = nullptr;
};
extern OverheadPicture gOverheadLevelPicture;
// What the player may see of it: colour 0 where it is still fogged.
extern HostSurface* gOverheadMapSurface;
constexpr int32_t kOverheadPictureLimit = 4096;   // the largest side a level picture may have

// One per citadel site of the level, in the sites' order; all in map pixels.
struct CitadelMapRecord {
    int32_t centreX, centreY;
    int32_t left, top, right, bottom;          // the claim rectangle
    int32_t iconLeft, iconTop, iconRight, iconBottom;
    int32_t seen;
};
extern CitadelMapRecord* gCitadelMapRecords;
extern int32_t gCitadelMapRecordCount;

extern int32_t gOverheadMapFlags;   // bit 1: the next frame selects the citadel the vehicle stands in
extern int32_t gHighlightedPlayer;  // -1 or 0-9
extern float gTankIconX, gTankIconY;   // the tank icon's map position, -1 when unset

// "healthbar.bmp" and "healthbarnme.bmp" of the HUD's common folder and the tank icon, size
// 16; null when not loaded.
extern Billboard* gHealthBarBillboard;
extern Billboard* gEnemyHealthBarBillboard;
extern Billboard* gTankIconBillboard;

// ---- Lifecycle

// Loads the map of the level for the display mode: the picture "grids\gohs\<level>" (the
// name's ".lfl" or ".slk" becomes "_height.tga" under graphics option 7 when that file
// exists, else its last three characters "tga"), the surface, the billboards, the templates,
// the citadel records and the buttons. 1, or 0 after the debug log says what failed.
int LoadOverheadMap(const char* levelName, int mode);
void FreeOverheadMap();
// Loads the map again for a new display mode (nothing when it is the loaded one).
void ReloadOverheadMap(int mode);
// The local player enters the map (input mode 7).
void EnterOverheadMap();
// The map's frame in place of the mission's, each frame in input mode 7: draws and flips.
// Also called OverheadMap.
void UpdateOverheadMap();

// The citadel records of the level's sites at the display mode, none seen.
void MakeCitadelMapRecords();

// ---- Map and world

// A world point as a map pixel (mirrored: world x 0 at the area's right edge): 1, or 0 for
// a point outside the world.
int WorldToOverheadMap(float x, float z, int32_t* px, int32_t* py);
// A map pixel as a world point: 1, or 0 outside the map area (its edges included).
int OverheadMapToWorld(int32_t px, int32_t py, float* x, float* z);
// Whether the map pixel shows revealed picture (the surface locked by the frame).
bool IsOverheadPixelRevealed(int32_t px, int32_t py);
// Uncovers the picture within the radius (world units) round the point, only under fog of
// war, and marks the citadels inside as seen.
void RevealOverheadMapCircle(const Vec3& centre, float radius);

// ---- Drawing

// The icon squares of the objects of the list (its head) in the player's colour, where the
// map is revealed; the type name of the one under the cursor becomes the tooltip.
void DrawObjectIcons(WorldObject* listHead, int slot);
// The rectangle's edges pixel by pixel where revealed: 1 when any pixel was drawn.
int DrawSiteOutline(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t colour);
// A diamond of radius r round (x, y), blinking every 16 ticks between the colour and 0,
// with an 'n' in its middle unless in a racing game.
void DrawDiamondMarker(int32_t x, int32_t y, int32_t r, uint8_t colour);
// Into the locked back buffer, where the map is revealed: the unit icons, the citadel outlines
// (a citadel drawn is seen; the local player's with a weak or missing tower blinks), the
// selected citadel's frame and connector, the allied Wraiths and the waypoint markers.
void DrawOverheadMapMarks();
// The tank icon at the map position of the vehicle the local player drives.
void DrawOverheadTankIcon();

// ---- Saved games

// Only under fog of war: the picture's width and height (tagged), the revealed pixels as
// one raw block, then each citadel record's centre and seen flag.
void SaveOverheadMap(SaveStream& stream);
// Reads what SaveOverheadMap wrote. A block of another size than the loaded picture's is
// skipped and the map stays fogged. 1 when read, 0 refuses the saved game.
int LoadOverheadMapState(SaveStream& stream);

// ---- Waypoint markers (waypoints.cpp)

constexpr int kWaypointMarkers = 15;
struct WaypointMarker {
    float x, z;
};
// The scripts' navigation points, also shown on the radar; saved with every human player.
// (-1, -1) is free.
extern WaypointMarker gWaypointMarkers[kWaypointMarkers];
// The marker i (0-14) is set to the point, or for any other i the first free marker: its
// index, or -1 when none is free or the point is not finite and inside the world.
int SetWaypointMarker(float x, float z, int32_t i);
// Frees the set marker nearest the point when it lies nearer than 4096 units: 1, else 0.
int RemoveNearestWaypointMarker(float x, float z);
// Frees marker i; any other number than 0-14 is ignored.
void ClearWaypointMarker(int32_t i);
// Removes the marker near the point, else sets a new one there: 1 when either happened.
int ToggleWaypointMarker(float x, float z);
void ClearWaypointMarkers();

// ---- Citadel panels (overheadpanels.cpp)

constexpr int kOverheadButtonRecords = 19;
constexpr int kPadPictureSets = 15;
using OverheadCallback = void (*)(int32_t value);
struct OverheadButtonRecord {
    const char* picture;
    OverheadCallback press;
    int32_t value;          // an upgrade's kind
    int32_t releaseValue;
    int32_t type;           // an upgrade's object type
    uint32_t tooltip;       // string id
    HudLayoutRect rects[kHudLayoutModes];
};
extern const OverheadButtonRecord gOverheadButtonRecords[kOverheadButtonRecords];
extern HudButtonList* gPlatformButtons;
extern HudButtonList* gPadButtons;
extern HudButtonList* gUpgradeButtons;
// The pad picture sets: up, down and disabled of each.
extern SurfaceImage* gPadPictures[kPadPictureSets][3];
extern CitadelSite* gSelectedCitadel;
extern int32_t gSelectedPad;            // 0-3, -1 none
extern int32_t gLastCitadelClickTick;   // -1 none

void BuildOverheadButtons();
void FreeOverheadButtons();
int OverheadButtonsMouseDown(int32_t x, int32_t y);
int OverheadButtonsMouseUp(int32_t x, int32_t y);
// 1 when the click selected or jumped.
int ClickOverheadMap(int32_t x, int32_t y);
void SelectPad(int32_t pad);
void RequestLeaveOverhead(int32_t destination);
void ResetOverheadMapSelection();
void SetOverheadMapFlags(int32_t bits);
// The local player's home citadel, else its citadel nearest the vehicle that can take the
// upgrade kind (0 any); null when none.
CitadelSite* FindHomeCitadel(int32_t kind);
// The refusal of an upgrade call by its check result, as a message with its sound.
void ShowUpgradeMessage(int32_t result, int32_t kind);
void SellPadUpgrade(int32_t unused);
void RepairPadUpgrade(int32_t unused);
void RepairAllUpgrades(int32_t unused);
void CallUpgradeButton(int32_t kind);
void UpdatePadButtons();
void UpdatePlatformButtons();
void UpdateUpgradeButtons();
// A picture of the map keyed on 254, or null when it cannot be loaded; freed with its record.
SurfaceImage* LoadOverheadPicture(const char* path);
void FreeOverheadPicture(SurfaceImage*& image);
// The table index of a site, -1 for one the level does not have.
int32_t CitadelIndexOf(const CitadelSite* site);
