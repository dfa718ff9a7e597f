// The popup menu, the weapon cycle and the call-in panel.
#include "player/hudmenu.h"

#include "mission/missionloop.h"
#include "player/headsup.h"
#include "player/hudmessages.h"
#include "player/input.h"
#include "player/target.h"
#include "player/wraith.h"
#include "render/effectpoly.h"
#include "sound/soundman.h"
#include "ui/display.h"
#include "ui/draw2d.h"
#include "ui/text.h"
#include "units/citadel.h"
#include "units/upgrade.h"
#include "weapons/weapon.h"
#include "world/sides/humanplayer.h"
#include "world/objects/objtype.h"
#include "world/objects/tickmessage.h"
#include "world/objects/weapontable.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Two fixed tables tie pictures and types to buttons, which BuildHudButtons creates and the two
// button lists own. The layout functions place them from the entry for the HUD's resolution; the
// draw functions then work out from the local player's buildings, free units and ammunition what
// is enabled, and store that in the buttons, where the next mouse event finds it. A press goes
// through the button's value to one of the callbacks at the end, which sends a command.
// gHudMenuOpen and gHudMenuCloseTick decide whether the menu is shown and whether it takes the
// cursor. Buttons must be built before they are laid out.
CallInRow gCallInButtonTable[kCallInRows] = {
    {"inf", 22, nullptr, 0, 0, 0, 0, 0, 0},  {"ltk", 51, nullptr, 0, 0, 0, 0, 0, 0},
    {"htk", 23, nullptr, 0, 0, 0, 0, 0, 0},  {"aav", 24, nullptr, 0, 0, 0, 0, 0, 0},
    {"bmr", 25, nullptr, 0, 0, 0, 0, 0, 0},  {"erg2", 67, nullptr, 0, 0, 0, 0, 0, 0},
};

// The row order is the cycle order and differs from the weapon type: "recon" is row 2 but type 11.
// Each type from 0 to 20 has one row, which MapRows relies on.
WeaponButtonRow gWeaponButtonTable[kWeaponButtonRows] = {
    {"laser", 0, nullptr},     {"robo", 1, nullptr},      {"recon", 11, nullptr},  {"health", 12, nullptr},
    {"helix", 13, nullptr},    {"marauder", 4, nullptr},  {"mole", 6, nullptr},    {"ds", 5, nullptr},
    {"minelayer", 7, nullptr}, {"tacNuke", 8, nullptr},   {"cpd", 10, nullptr},    {"tomahawk", 9, nullptr},
    {"mortar", 2, nullptr},    {"spline", 14, nullptr},   {"cupid", 15, nullptr},  {"mine", 16, nullptr},
    {"flame", 17, nullptr},    {"frisbee", 18, nullptr},  {"health", 19, nullptr}, {"sizzleball", 3, nullptr},
    {"minder", 20, nullptr},
};

// The values follow the field order of HudMenuLayout. Entries 1 and 2 are equal.
const HudMenuLayout gHudMenuLayouts[5] = {
    {{6, 12}, {7, 200}, 31, {30, 20}, {21, 13}, {6, 3}, {18, 3}, {6, 38}, {31, 21}, {18, 3}, 6},
    {{97, 9}, {11, 419}, 49, {48, 28}, {32, 22}, {11, 3}, {34, 4}, {97, 47}, {49, 30}, {34, 4}, 6},
    {{97, 9}, {11, 419}, 49, {48, 28}, {32, 22}, {11, 3}, {34, 4}, {97, 47}, {49, 30}, {34, 4}, 6},
    {{106, 11}, {11, 540}, 49, {48, 28}, {32, 22}, {11, 3}, {34, 4}, {100, 49}, {49, 30}, {34, 4}, 6},
    {{135, 10}, {16, 696}, 66, {64, 38}, {38, 24}, {16, 7}, {45, 6}, {135, 54}, {66, 40}, {45, 6}, 6},
};

int32_t gWeaponCycleCount = 11;
HudButtonList gCallInButtons;
HudButtonList gWeaponButtons;
int32_t gHudMenuOpen = 0;
int32_t gHudMenuCloseTick = 0;

namespace {

constexpr int kWeaponKinds = 21;
constexpr int16_t kWeaponButtonSound = 73;
constexpr uint8_t kCursorColour = 246;
constexpr uint8_t kBarEmptyColour = 148;

// The weapon type's row, filled with the table.
int sRowOfKind[kWeaponKinds];
bool sRowsMapped = false;

void MapRows()
{
    if (sRowsMapped)
        return;
    std::fill(std::begin(sRowOfKind), std::end(sRowOfKind), 0);
    // Going from the last row to the first lets the earliest row win if a type were listed twice.
    // A type without a row would keep row 0 from the fill above.
    for (int row = kWeaponButtonRows - 1; row >= 0; --row)
        sRowOfKind[gWeaponButtonTable[row].kind] = row;
    sRowsMapped = true;
}

const HudMenuLayout& Layout()
{
    // A resolution index out of range uses layout 1.
    int mode = gHudRes >= 0 && gHudRes < kHudLayoutModes ? gHudRes : 1;
    return gHudMenuLayouts[mode];
}

// At least 1 keeps the modulo in the cycle functions from dividing by zero; at most the table size
// keeps the row index inside the table.
int CycleCount() { return std::clamp(gWeaponCycleCount, int32_t(1), int32_t(kWeaponButtonRows)); }

// The cast is unchecked: gLocalPlayer has to be a HumanPlayer or null.
HumanPlayer* LocalHuman() { return static_cast<HumanPlayer*>(gLocalPlayer); }

WraithUnit* LocalWraith()
{
    HumanPlayer* local = LocalHuman();
    return local ? local->m_pWraith : nullptr;
}

bool Usable(const WraithUnit* wraith, int row)
{
    const Weapon* w = wraith->WeaponOfType(gWeaponButtonTable[row].kind);
    // Tests for nonzero, not positive, because -1 stands for unlimited ammunition.
    return w && w->m_ammunition != 0;
}

HudLayoutRect MenuArea() { return HudRect(gInputMode == 2 ? 37 : 12); }

void ForEachButton(void (*apply)(HudButton*))
{
    for (HudButtonList* list : {&gCallInButtons, &gWeaponButtons})
        for (int i = 0; i < list->m_count; ++i)
            if (list->m_buttons[i])
                apply(list->m_buttons[i]);
}

void DisableAll()
{
    ForEachButton([](HudButton* b) { b->SetEnabled(0); });
}

// What a call-in row can give now: whether it is available, the smallest charge time left
// (percent) of the buildings serving it, 0 when one is ready, and the free units.
struct CallInState {
    bool available = false;
    int32_t percentLeft = 0;
    int32_t freeUnits = 0;
};

CallInState CallInStateOf(const HumanPlayer* local, int row)
{
    CallInState state;
    int32_t type = gCallInButtonTable[row].type;
    int32_t smallest = 100;
    bool ready = false;
    // The walk starts behind the list's head, and pad 0 is not looked at. One ready building ends
    // both loops, since nothing can beat it.
    for (const CitadelSite* site = local->m_claimedCitadels.m_pNext; site && !ready; site = site->m_pNext)
        for (int pad = 1; pad < site->PadsInUse() && !ready; ++pad) {
            Upgrade* upgrade = site->m_pPadUpgrades[pad];
            if (!upgrade || upgrade->GetUnitType() != type)
                continue;
            state.available = true;
            // The clamp makes an overdue charge count as ready. Buildings with 40 and 70 percent
            // left give 40; a third with 0 gives 0.
            int32_t p = std::clamp(upgrade->ChargePercentLeft(), int32_t(0), int32_t(100));
            if (p == 0)
                ready = true;
            else
                smallest = std::min(smallest, p);
        }
    // 0 means ready as well as unavailable, so callers have to look at available too.
    state.percentLeft = ready || !state.available ? 0 : smallest;
    int slot = type < kObjectTypeCount ? gObjectTypes[type].freeUnitSlot : -1;
    if (slot >= 0 && slot < kReadyUnitCounts)
        state.freeUnits = local->m_readyUnits[slot];
    // Free units are enough by themselves, even without a building that makes the type.
    if (state.freeUnits != 0)
        state.available = true;
    return state;
}

}  // namespace

int WeaponButtonRowOf(int32_t kind)
{
    // The map is filled on first use, so this works before any buttons are built.
    MapRows();
    return kind >= 0 && kind < kWeaponKinds ? sRowOfKind[kind] : 0;
}

int32_t NextWeaponSlot(const WraithUnit* wraith)
{
    if (!wraith)
        return 0;
    int count = CycleCount();
    // With 11 rows in use and row 2 selected, the search starts at row 3; if that is empty and row
    // 4 is usable, row 4's type 13 is returned. From row 10 the search starts at 11, the loop
    // doesn't run and 11 % 11 gives row 0.
    int i = WeaponButtonRowOf(wraith->m_selectedTypes[1]) + 1;
    while (i < count && !Usable(wraith, i))
        ++i;
    return gWeaponButtonTable[i % count].kind;
}

int32_t PrevWeaponSlot(const WraithUnit* wraith)
{
    if (!wraith)
        return 0;
    int count = CycleCount();
    // From row 0 this is -1 % count, which stays -1 in C++ and is turned into the last row. The
    // search down stops at row 0 without testing it.
    int i = (WeaponButtonRowOf(wraith->m_selectedTypes[1]) - 1) % count;
    if (i < 0)
        i = count - 1;
    while (i > 0 && !Usable(wraith, i))
        --i;
    return gWeaponButtonTable[i].kind;
}

// ---- Buttons

void BuildHudButtons(int mode)
{
    // Old buttons go first, so a second build can't fill the lists twice. After an invalid mode
    // the lists are empty and the table pointers null, which the layout and draw functions allow
    // for.
    FreeHudButtons();
    if (mode < 0 || mode >= kDisplayModeCount)
        return;
    MapRows();
    const char* common = gDisplayModes[mode].m_citadelHudFolder2;
    char path[260];
    for (int i = 0; i < kCallInRows; ++i) {
        snprintf(path, sizeof path, "%s\\%s", common, gCallInButtonTable[i].picture);
        // Style 2 appends its endings to the path, so "inf" is loaded from "inf-off.bmp",
        // "inf-on.bmp" and "inf-dis.bmp".
        auto* button = new ToggleHudButton(path, CallInButtonPressed, nullptr, 2, 0);
        // The press value is the row index that CallInButtonPressed switches on; weapon buttons
        // carry the weapon type instead.
        button->SetPressValue(i);
        const char* name = gObjectTypes[gCallInButtonTable[i].type].displayName;
        button->SetTooltip(name ? name : "");
        gCallInButtonTable[i].button = button;
        gCallInButtons.Add(button);
    }
    for (int i = 0; i < kWeaponButtonRows; ++i) {
        snprintf(path, sizeof path, "%s\\wepbuttons\\%s", common, gWeaponButtonTable[i].picture);
        auto* button = new ToggleHudButton(path, WeaponButtonPressed, nullptr, 2, 0);
        int32_t kind = gWeaponButtonTable[i].kind;
        button->SetPressValue(kind);
        const char* name = gWeaponTable[kind].shortName ? gWeaponTable[kind].shortName : gWeaponTable[kind].displayName;
        button->SetTooltip(name ? name : "");
        gWeaponButtonTable[i].button = button;
        gWeaponButtons.Add(button);
    }
}

void FreeHudButtons()
{
    // The tables point at the same buttons as the lists. They are deleted once, through the lists,
    // and the table pointers are then cleared so nothing draws a freed button.
    gCallInButtons.DeleteAll();
    gWeaponButtons.DeleteAll();
    for (CallInRow& row : gCallInButtonTable)
        row.button = nullptr;
    for (WeaponButtonRow& row : gWeaponButtonTable)
        row.button = nullptr;
}

void LayoutCallInButtons()
{
    const HudMenuLayout& layout = Layout();
    const int32_t* start = gHudView == 0 ? layout.callInWraith : layout.callInOther;
    for (int i = 0; i < kCallInRows; ++i) {
        CallInRow& row = gCallInButtonTable[i];
        int32_t x = start[0] + i * layout.callInStep, y = start[1];
        // The far edges are one less than position plus size, because edges count as inside. In
        // layout 1 with view 0, row 2 starts at x 97 + 2 * 49 = 195, so its button spans 195..242
        // by 9..36 and its bar 227..237 by 31..33.
        if (row.button)
            row.button->SetRect(x, y, x + layout.buttonSize[0] - 1, y + layout.buttonSize[1] - 1);
        row.barLeft = x + layout.barOffset[0];
        row.barTop = y + layout.barOffset[1];
        row.barRight = row.barLeft + layout.barSize[0] - 1;
        row.barBottom = row.barTop + layout.barSize[1] - 1;
        row.countX = x + layout.countOffset[0];
        row.countY = y + layout.countOffset[1];
    }
}

void LayoutWeaponButtons()
{
    const HudMenuLayout& layout = Layout();
    for (int i = 0; i < kWeaponButtonRows; ++i) {
        HudButton* button = gWeaponButtonTable[i].button;
        if (!button)
            continue;
        int32_t c = i % layout.weaponColumns + (i >= layout.weaponColumns ? 1 : 0), r = i / layout.weaponColumns;
        int32_t x = layout.weaponOrigin[0] + c * layout.weaponStep[0];
        int32_t y = layout.weaponOrigin[1] + r * layout.weaponStep[1];
        button->SetRect(x, y, x + layout.buttonSize[0] - 1, y + layout.buttonSize[1] - 1);
    }
}

HudButton* WeaponButtonOfType(int32_t weaponType)
{
    // Tested here because WeaponButtonRowOf answers row 0 for an unknown type, which would hand
    // out the laser's button.
    if (weaponType < 0 || weaponType >= kWeaponKinds)
        return nullptr;
    return gWeaponButtonTable[WeaponButtonRowOf(weaponType)].button;
}

void DrawCallInPanel()
{
    HumanPlayer* local = LocalHuman();
    if (!local)
        return;
    // The first row's width serves for each bar, as the layout gives them the same size.
    // LayoutCallInButtons must have run.
    int32_t barWidth = gCallInButtonTable[0].barRight - gCallInButtonTable[0].barLeft + 1;
    for (int i = 0; i < kCallInRows; ++i) {
        CallInRow& row = gCallInButtonTable[i];
        CallInState state = CallInStateOf(local, i);
        if (row.button) {
            // Set before Draw, which picks the picture by it; the next mouse press is accepted or
            // refused by it as well.
            row.button->SetEnabled(state.available ? 1 : 0);
            row.button->Draw();
        }
        LockBackBuffer();
        if (!state.available || state.percentLeft == 0) {
            FillRect(row.barLeft, row.barTop, row.barRight, row.barBottom, 0);
        } else {
            // The filled part grows as the charge time runs down: 40 percent left on a bar 11 wide
            // gives 6.6, cut to 6, so the gradient ends at barLeft + 6 and the empty colour starts
            // at barLeft + 7.
            int32_t w = int32_t(double(100 - state.percentLeft) * double(barWidth) * 0.01);
            // The fill keeps to the view's rectangle: the whole screen for the panel.
            PushFullScreenViewClip();
            FillGradientRect(row.barLeft, row.barTop, row.barLeft + w, row.barBottom, 0, 15);
            PopViewClip();
            // Near the end the gradient already reaches barRight: 1 percent left gives w 10 on a
            // bar 11 wide, and nothing remains to fill.
            if (row.barLeft + w + 1 <= row.barRight)
                FillRect(row.barLeft + w + 1, row.barTop, row.barRight, row.barBottom, kBarEmptyColour);
        }
        if (state.freeUnits != 0)
            PrintTextAt(row.countX, row.countY, "%d", int(state.freeUnits));
        UnlockBackBuffer();
    }
}

void DrawWeaponButton(HudButton* button, int32_t weaponType, int32_t x, int32_t y)
{
    if (!button)
        return;
    // The move is for this draw alone. The old corner comes back at the end, so mouse hits keep to
    // the button's place in the grid.
    int32_t oldLeft = button->m_left, oldTop = button->m_top;
    if (x != -1)
        button->MoveTo(x, y);
    WraithUnit* wraith = LocalWraith();
    const Weapon* weapon = wraith ? wraith->WeaponOfType(weaponType) : nullptr;
    int32_t ammunition = weapon ? weapon->m_ammunition : 0;
    button->SetEnabled(ammunition != 0 ? 1 : 0);
    button->Draw();
    // A weapon the Wraith lacks shows no number, while one it has emptied shows 0 on a disabled
    // button.
    if (weapon && ammunition != -1) {
        const HudMenuLayout& layout = Layout();
        CharSet* previous = SetFont(GetDefaultFont());
        LockBackBuffer();
        PrintTextAt(button->m_left + layout.ammoOffset[0], button->m_top + layout.ammoOffset[1], "%3d",
                    int(ammunition));
        UnlockBackBuffer();
        SetFont(previous);
    }
    if (x != -1)
        button->MoveTo(oldLeft, oldTop);
}

// ---- The menu

void ResetHudMenu()
{
    gHudMenuOpen = 0;
    gHudMenuCloseTick = 0;
}

void ShowHudMenuBriefly()
{
    gHudMenuOpen = 1;
    gHudMenuCloseTick = gGameTick;
}

void OpenHudMenu()
{
    if (WraithUnit* wraith = LocalWraith())
        wraith->IssueCommand(TANK_END_BOTH_FIRE);
    // Buttons refuse the mouse while disabled, so they are enabled here to react before the first
    // draw works out their real state.
    if (gInputMode != 2)
        for (int i = 0; i < gWeaponButtons.m_count; ++i)
            gWeaponButtons.m_buttons[i]->SetEnabled(1);
    for (int i = 0; i < gCallInButtons.m_count; ++i)
        gCallInButtons.m_buttons[i]->SetEnabled(1);
    gHudMenuOpen = 1;
    int32_t dx = 0, dy = 0;
    ClampMouseToMenuRect(&dx, &dy);
    // 0 marks the menu as taking the cursor and keeps DrawHudMenu from closing it by time, even if
    // it was shown briefly before.
    gHudMenuCloseTick = 0;
}

void CloseHudMenu()
{
    DisableAll();
    // Dropping the hover times makes the tooltip delay start afresh when the menu opens again.
    gCallInButtons.ResetStates();
    gWeaponButtons.ResetStates();
    gHudMenuOpen = 0;
}

int IsHudMenuOpen() { return gHudMenuOpen; }
int IsHudMenuShown() { return gHudMenuOpen; }

int HudMenuMouseDown()
{
    if (!gHudMenuOpen)
        return 0;
    // Both lists get the event before the answers are joined; a direct || would keep it from the
    // call-in buttons once a weapon button took it.
    bool weapon = gWeaponButtons.MouseDown(gCursorX, gCursorY) != nullptr;
    bool callIn = gCallInButtons.MouseDown(gCursorX, gCursorY) != nullptr;
    return weapon || callIn ? 1 : 0;
}

int HudMenuMouseUp()
{
    if (!gHudMenuOpen)
        return 0;
    bool weapon = gWeaponButtons.MouseUp(gCursorX, gCursorY) != nullptr;
    bool callIn = gCallInButtons.MouseUp(gCursorX, gCursorY) != nullptr;
    return weapon || callIn ? 1 : 0;
}

void ClampMouseToMenuRect(int32_t* dx, int32_t* dy)
{
    HudLayoutRect area = MenuArea();
    // std::clamp requires the low bound not to exceed the high one; the max ensures that for an
    // area of negative size. For an area of 97..400, a cursor at 650 goes to 400 and dx is 250.
    int32_t x = std::clamp(gCursorX, area.left, std::max(area.left, area.right));
    int32_t y = std::clamp(gCursorY, area.top, std::max(area.top, area.bottom));
    *dx = gCursorX - x;
    *dy = gCursorY - y;
    gCursorX = x;
    gCursorY = y;
}

void DrawHudMenu()
{
    if (!gHudMenuOpen)
        return;
    bool takesCursor = gHudMenuCloseTick == 0;
    if (takesCursor) {
        gWeaponButtons.MouseMove(gCursorX, gCursorY);
        gCallInButtons.MouseMove(gCursorX, gCursorY);
        // Has to follow the moves, which disabled buttons ignore. The drawing below enables again
        // what can be used, so buttons it leaves out stay closed to the mouse.
        DisableAll();
    }
    HudLayoutRect area = MenuArea();
    SetClipRect(area.left, area.top, area.right, area.bottom);
    SetTextClip(area.left, area.top, area.right, area.bottom);
    int32_t clip = EnableTextClip(1);
    if (gInputMode != 2) {
        WraithUnit* wraith = LocalWraith();
        // Without a Wraith, -1 matches no row and no button is lit.
        int current = wraith ? WeaponButtonRowOf(wraith->m_selectedTypes[1]) : -1;
        int count = CycleCount();
        for (int i = 0; i < kWeaponButtonRows; ++i) {
            auto* button = static_cast<ToggleHudButton*>(gWeaponButtonTable[i].button);
            if (!button)
                continue;
            if (i < count) {
                button->SetPressed(i == current ? 1 : 0);
                DrawWeaponButton(button, gWeaponButtonTable[i].kind, -1, -1);
            } else {
                // Rows outside the cycle are not drawn, and disabling them keeps a click on their
                // place from selecting them.
                button->SetEnabled(0);
            }
        }
    }
    DrawCallInPanel();
    // The cursor comes after the buttons so that it lies on top of them.
    if (takesCursor) {
        LockBackBuffer();
        DrawCursorSprite(gCursorX, gCursorY, kCursorColour);
        UnlockBackBuffer();
    }
    // What is drawn after the menu (the tooltip above all) is not held to its area.
    EnableTextClip(clip);
    SetClipRect(0, 0, gScreenWidth - 1, gScreenHeight - 1);
    if (takesCursor)
        return;
    // Tested after drawing: a menu shown at tick 1000 is still drawn at tick 1061, where 1061 >
    // 1060 closes it.
    if (gGameTick > gHudMenuCloseTick + kHudMenuBriefTicks)
        gHudMenuOpen = 0;
}

void CallInButtonPressed(int32_t index)
{
    HumanPlayer* local = LocalHuman();
    if (!local)
        return;
    switch (index) {
    case 0: local->SendTickByte(PLAYER_CALL_SOLDIER, 3); break;
    case 1: local->SendTick(PLAYER_CALL_LIGHTTANK); break;
    case 2: local->SendTick(PLAYER_CALL_AI_TANK); break;
    case 3: local->SendTick(PLAYER_CALL_AAV); break;
    case 4:
    case 5: {
        float x = 0.0f, z = 0.0f;
        // These two calls need a place. Without a target point no command is sent and the player
        // gets a message instead.
        if (GetTargetPoint(&x, &z, nullptr)) {
            uint32_t xBits, zBits;
            // The coordinates travel as their raw float bits, so 1.0f is sent as 0x3F800000; a
            // plain conversion would cut off the fraction.
            memcpy(&xBits, &x, sizeof xBits);
            memcpy(&zBits, &z, sizeof zBits);
            local->SendTickPosGUID(index == 4 ? PLAYER_CALL_BOMBER : PLAYER_CALL_KILLER_SAT, xBits, zBits, 0);
        } else if (gHudMessages) {
            gHudMessages->Post("no target found", 1);
        }
        break;
    }
    default: break;
    }
}

void WeaponButtonPressed(int32_t kind)
{
    if (gSoundMan)
        gSoundMan->PlaySound(kWeaponButtonSound, 0.0f, 1.0f, 0, 0, 0);
    if (WraithUnit* wraith = LocalWraith())
        wraith->IssueCommandBytes(TANK_R_NTH_SPECIAL_WEAPON, uint8_t(kind));
}
