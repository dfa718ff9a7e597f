// The head-up display: everything drawn over the 3D view while the player drives the
// Wraith, mans a citadel gun or looks through the object camera. Its layout comes from one
// table with a rectangle per row and display mode; its pictures from the art folders of
// the display mode it is loaded for; what it shows from the view set the current camera
// chose (0 the Wraith, 1 a citadel gun, 2 the remote camera).
#pragma once
#include <cstdint>

#include "player/msglog.h"

class CharSet;

struct HudLayoutRect {
    int32_t left, top, right, bottom;   // a row used as a point has only left and top
};

constexpr int kHudLayoutRows = 38;
constexpr int kHudLayoutModes = 5;
constexpr int32_t kNoHudLoaded = 5;
constexpr int kAutoCallModes = 17;

// Rows 35-37 are filled at program start-up (InitHudLayoutRows); rows 13 and 14 are unused.
extern HudLayoutRect gHudLayoutTable[kHudLayoutRows][kHudLayoutModes];
void InitHudLayoutRows();
// The row for the display mode the HUD is loaded for; for a given mode. Empty for a row or
// a mode outside the table.
HudLayoutRect HudRect(int row);
HudLayoutRect HudRectForMode(int row, int mode);

extern int32_t gHudRes;               // the display mode the art is loaded for; 5 for none
extern int32_t gHudView;              // the view set
extern int32_t gHudMode;              // the HUD option: 0 hidden, 1 or 2 shown
extern int32_t gShownCommandPoints;   // -1 until first shown
extern const char* const gAutoCallLabels[kAutoCallModes];

// Everything for the display mode: pictures, buttons, identification icons, the radar.
void LoadHud(int mode);
// The object view's top and bottom insets of the 3D view: the layout table holds none, so 0.
extern float gObjectViewTopInset;
extern float gObjectViewBottomInset;
void FreeHud();
// For a new display mode: the art of that mode, the view set kept, the message lines reset.
void ReloadHud(int mode);
// A new view set re-lays out the call-in buttons.
void SetHudView(int32_t view);
int32_t GetHudView();

// Once a frame in the driving, popup-menu and citadel-gun input modes, after the world.
void DrawHud();
void ShowWeaponPanel();
void DrawCitadelHudPanel();

// The HUD option key: shown and hidden in turn ((gHudMode + 1) mod 2).
void CycleScreenSize();
// The HUD option, a value above 2 (or below 0) becoming 0. Also called SetHudStyle. Both
// keep the value in the profile and reset the view's bottom inset so that the 3D view is
// recomputed.
void SetScreenSize(int32_t value);
// Resets the view's bottom inset (SetViewShift(0.0)).
void UseFullViewHeight();

// The renderer's view rectangle saved and set to the whole screen, and put back: around the
// HUD pieces drawn through the polygon rasteriser.
void PushFullScreenViewClip();
void PopViewClip();

// Keep and put back the input code's three speed-burst values across input modes.
void SaveSpeedBurstState();
void RestoreSpeedBurstState();

// A health bar in the locked back buffer: the health-bar picture (flag 2: the enemy one)
// filling fraction of the bar from its right edge, and with flag 1 an outline round it.
void DrawHealthBar(int32_t left, int32_t top, int32_t right, int32_t bottom, float fraction, int32_t flags);
// Mirrors every row of a square picture left to right in place; rows pitch bytes apart (0:
// the side). Nothing for a side below 1 or a pitch below the side.
void MirrorSquareImageRows(uint8_t* pixels, int32_t size, int32_t pitch = 0);
CharSet* GetDefaultHudFont();
