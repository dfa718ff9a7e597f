// The HUD's popup menu, weapon cycle and call-in panel. Six call-in buttons show whether
// each unit kind can be called in now, the production of the player's buildings and the
// free units; the weapon buttons show the Wraith's weapons with their ammunition. In the
// Wraith's view set the current weapon's button and the call-in panel are always drawn; a
// key opens the menu with every weapon button beside it and gives it the cursor, and a
// change of weapon by command shows it briefly. The weapon table's order is the weapon cycle.
#pragma once
#include <cstdint>

#include "player/hudbutton.h"

class WraithUnit;

constexpr int kCallInRows = 6;
constexpr int kWeaponButtonRows = 21;
constexpr int32_t kHudMenuBriefTicks = 60;

struct CallInRow {
    const char* picture;   // its base name in the HUD's common folder
    int32_t type;          // the object type it calls in
    HudButton* button;
    // Placed by LayoutCallInButtons: the production bar (edges inside) and the count's point.
    int32_t barLeft, barTop, barRight, barBottom;
    int32_t countX, countY;
};
extern CallInRow gCallInButtonTable[kCallInRows];

struct WeaponButtonRow {
    const char* picture;   // its base name in the common folder's "wepbuttons"
    int32_t kind;          // the weapon type
    HudButton* button;
};
extern WeaponButtonRow gWeaponButtonTable[kWeaponButtonRows];
// The row of a weapon type; a type outside 0..20 reads row 0.
int WeaponButtonRowOf(int32_t kind);

// The rows of the weapon button table in use (11; a hidden chat command makes it 21). Also
// called gWeaponSlotCount.
extern int32_t gWeaponCycleCount;

// The weapon type after (before) the Wraith's group-1 type in the cycle, passing rows the
// Wraith lacks or has emptied; past the end it wraps to the laser (row 0), which is not
// tested.
int32_t NextWeaponSlot(const WraithUnit* wraith);
int32_t PrevWeaponSlot(const WraithUnit* wraith);

// The two button lists, made by LoadHud from the common folder of its display mode, and
// freed with the HUD.
extern HudButtonList gCallInButtons;
extern HudButtonList gWeaponButtons;
void BuildHudButtons(int mode);
void FreeHudButtons();
// The call-in buttons' places for the HUD's display mode and view set.
void LayoutCallInButtons();
// The weapon buttons' places in the menu's grid.
void LayoutWeaponButtons();
// Each call-in button enabled by what can be called in, drawn, with its bar and count.
void DrawCallInPanel();
// The button (moved to x, y for the draw unless x is -1) enabled by the local Wraith's
// ammunition of the type, which it shows unless unlimited.
void DrawWeaponButton(HudButton* button, int32_t weaponType, int32_t x, int32_t y);
// The weapon type's button, null without one.
HudButton* WeaponButtonOfType(int32_t weaponType);

extern int32_t gHudMenuOpen;
extern int32_t gHudMenuCloseTick;   // 0 while the menu takes the cursor, else when shown briefly
// Mission start: closed (also called ResetCommandMenu).
void ResetHudMenu();
void ShowHudMenuBriefly();
void OpenHudMenu();
void CloseHudMenu();
int IsHudMenuOpen();
// Also called IsCommandMenuOpen.
int IsHudMenuShown();
// The press and release at the cursor for the open menu; 1 when a button took it.
int HudMenuMouseDown();
int HudMenuMouseUp();
// Clamps the cursor into the menu area and gives the overshoot.
void ClampMouseToMenuRect(int32_t* dx, int32_t* dy);
// Each frame while the menu is open (also called DrawCommandMenu).
void DrawHudMenu();
void CallInButtonPressed(int32_t index);
void WeaponButtonPressed(int32_t kind);

// The layout of one display mode.
struct HudMenuLayout {
    int32_t callInWraith[2];   // the call-in row's start in the Wraith's view set
    int32_t callInOther[2];    // in the other view sets
    int32_t callInStep;
    int32_t buttonSize[2];     // of the call-in and the weapon buttons
    int32_t barOffset[2];
    int32_t barSize[2];
    int32_t countOffset[2];
    int32_t weaponOrigin[2];
    int32_t weaponStep[2];
    int32_t ammoOffset[2];
    int32_t weaponColumns;
};
extern const HudMenuLayout gHudMenuLayouts[5];
