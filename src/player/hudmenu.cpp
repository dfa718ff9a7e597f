// STAND-IN until the popup menu and call-in panel code is built: the weapon cycle, a menu
// that is never opened (its area is the whole screen), no buttons and nothing drawn.
#include "player/hudmenu.h"

#include "mission/missionloop.h"
#include "player/input.h"
#include "player/wraith.h"
#include "ui/display.h"
#include "weapons/weapon.h"

int32_t gWeaponCycleCount = 11;
const int32_t gWeaponButtonKinds[kWeaponButtonRows] = {0, 1, 11, 12, 13, 4, 6, 5, 7, 8, 10,
                                                       9, 2, 14, 15, 16, 17, 18, 19, 3, 20};
int32_t gHudMenuOpen = 0;
int32_t gHudMenuCloseTick = 0;

namespace {

int RowOf(int32_t kind)
{
    for (int row = 0; row < kWeaponButtonRows; ++row)
        if (gWeaponButtonKinds[row] == kind)
            return row;
    return 0;
}

int CycleCount() { return gWeaponCycleCount < 1 ? 1 : (gWeaponCycleCount > kWeaponButtonRows ? kWeaponButtonRows : gWeaponCycleCount); }

bool Usable(const WraithUnit* wraith, int row)
{
    const Weapon* w = wraith->WeaponOfType(gWeaponButtonKinds[row]);
    return w && w->m_ammunition != 0;
}

}  // namespace

int32_t NextWeaponSlot(const WraithUnit* wraith)
{
    if (!wraith)
        return 0;
    int count = CycleCount();
    int i = RowOf(wraith->m_selectedTypes[1]) + 1;
    while (i < count && !Usable(wraith, i))
        ++i;
    return gWeaponButtonKinds[i % count];
}

int32_t PrevWeaponSlot(const WraithUnit* wraith)
{
    if (!wraith)
        return 0;
    int count = CycleCount();
    int i = (RowOf(wraith->m_selectedTypes[1]) - 1) % count;
    if (i < 0)
        i = count - 1;
    while (i > 0 && !Usable(wraith, i))
        --i;
    return gWeaponButtonKinds[i];
}

void ShowHudMenuBriefly() { gHudMenuCloseTick = gGameTick; }
void OpenHudMenu() {}
void CloseHudMenu() { gHudMenuOpen = 0; }
int IsHudMenuOpen() { return gHudMenuOpen; }
int HudMenuMouseDown() { return 0; }
int HudMenuMouseUp() { return 0; }

void ClampMouseToMenuRect(int32_t* dx, int32_t* dy)
{
    int32_t x = gCursorX < 0 ? 0 : (gCursorX > gScreenWidth - 1 ? gScreenWidth - 1 : gCursorX);
    int32_t y = gCursorY < 0 ? 0 : (gCursorY > gScreenHeight - 1 ? gScreenHeight - 1 : gCursorY);
    *dx = gCursorX - x;
    *dy = gCursorY - y;
    gCursorX = x;
    gCursorY = y;
}

int IsHudMenuShown() { return 0; }
void BuildHudButtons() {}
void FreeHudButtons() {}
void LayoutCallInButtons() {}
void LayoutWeaponButtons() {}
void DrawCallInPanel() {}
HudButton* WeaponButtonOfType(int32_t) { return nullptr; }
void DrawWeaponButton(HudButton*, int32_t, int32_t, int32_t) {}
const int32_t gWeaponGridOrigin[5][2] = {{6, 38}, {97, 47}, {97, 47}, {100, 49}, {135, 54}};
