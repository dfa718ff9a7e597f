// The HUD's popup menu, weapon cycle and call-in panel. STAND-IN: the weapon cycle over the
// weapon button table (with its brief display noted, not drawn) and a popup menu that is
// never opened, until the popup menu and call-in panel code is built.
#pragma once
#include <cstdint>

class WraithUnit;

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
