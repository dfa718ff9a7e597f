// The HUD's popup menu, weapon cycle and call-in panel. STAND-IN: the weapon cycle over the
// weapon button table (with its brief display noted, not drawn), a popup menu that is
// never opened or shown, no buttons built and nothing drawn, until the popup menu and
// call-in panel code is built.
#pragma once
#include <cstdint>

class WraithUnit;

// A HUD button; none is made yet.
class HudButton {
public:
    int32_t pressed = 0;
};

// The rows of the weapon button table in use (11; a hidden chat command makes it 21). Also
// called gWeaponSlotCount.
extern int32_t gWeaponCycleCount;
constexpr int kWeaponButtonRows = 21;
// The weapon type of each row of the weapon button table, in cycle order.
extern const int32_t gWeaponButtonKinds[kWeaponButtonRows];

// The weapon type after (before) the Wraith's group-1 type in the cycle, passing rows the
// Wraith lacks or has emptied; past the end it wraps to the laser (row 0), which is not
// tested.
int32_t NextWeaponSlot(const WraithUnit* wraith);
int32_t PrevWeaponSlot(const WraithUnit* wraith);

extern int32_t gHudMenuOpen;
extern int32_t gHudMenuCloseTick;   // 0 while the menu takes the cursor, else when shown briefly
void ShowHudMenuBriefly();
void OpenHudMenu();
void CloseHudMenu();
int IsHudMenuOpen();
// The press and release at the cursor for the open menu; 1 when a button took it.
int HudMenuMouseDown();
int HudMenuMouseUp();
// Clamps the cursor into the menu area and gives the overshoot.
void ClampMouseToMenuRect(int32_t* dx, int32_t* dy);

// Whether the popup menu is on screen.
int IsHudMenuShown();
// The call-in and weapon button lists, made and freed with the HUD.
void BuildHudButtons();
void FreeHudButtons();
// The call-in buttons' places for the HUD's display mode and view set.
void LayoutCallInButtons();
// The weapon buttons' places in the popup menu's grid.
void LayoutWeaponButtons();
void DrawCallInPanel();
// The weapon type's button of the weapon button table, null without one.
HudButton* WeaponButtonOfType(int32_t weaponType);
// The button (moved to x, y unless x is -1) with the local Wraith's ammunition of the type.
void DrawWeaponButton(HudButton* button, int32_t weaponType, int32_t x, int32_t y);
// Where the weapon grid starts in each display mode.
extern const int32_t gWeaponGridOrigin[5][2];
