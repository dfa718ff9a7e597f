// What the interface toolkit asks of the game (platform/hooks.h says how the hooks are
// installed): the front end's clock and menus that the widgets style and animate by, the
// game's callbacks a few widgets hand on, a mission's part of a display-mode switch, and the
// key map the key-binding list shows and edits.
#pragma once
#include <cstddef>
#include <cstdint>

class UiObject;

struct WidgetHooks {
    const uint32_t* shellTime;   // gShellTime, the front end's clock (shell/shell.cpp)
    // Whether the front end's menus object exists (gShellMenus; shell/shellmenus.cpp): the
    // widgets take the front end's styles and colours then, the mission's otherwise.
    int (*HasShellMenus)();
    // Whether the multiplayer screen exists (gMultiplayerScreen; net/mpscreen.cpp).
    int (*HasMultiplayerScreen)();
    // The palette chart's switches for drawing index numbers: gShellPaletteNumbers
    // (shell/shell.cpp) and gInputPaletteNumbers (player/input.cpp).
    const int32_t* shellPaletteNumbers;
    const int32_t* inputPaletteNumbers;
    // The campaign map's mission panel chooses its mission (mission/campaignmap.cpp).
    int32_t (*ChooseCampaignMission)(UiObject* caller, int32_t message, uint32_t missionId);
    // A spin box's up arrow shows the technology text while hovered (shell/techlist.cpp;
    // null: no text).
    int32_t (*FillUpgradeText)(UiObject* box, int32_t which, const void* table);
    int32_t (*FillTechDescription)(UiObject* box, int32_t which, const void* table);
    // Escape in a text entry goes to the front end's Escape handler (shell/shellkeys.cpp).
    int32_t (*ShellEscapeKey)(int32_t code, int32_t flags, uint32_t data);
    // A level bitmap's pixels are freed with the level (world/objects/levelblocks.cpp).
    void (*TrackLevelBlock)(void* block);
};
extern WidgetHooks gWidgetHooks;

inline uint32_t ShellTime() { return *gWidgetHooks.shellTime; }

// What a display-mode switch does for a mission that is set up (display).
struct DisplayHooks {
    // Whether a session's mission is set up or running (gSessionState; net/session.cpp).
    int (*HasMission)();
    // The level's palette file and sky picture (gLevelPaletteName, gLevelSkyName; empty for
    // none; mission/level.cpp).
    const char* levelPaletteName;
    const char* levelSkyName;
    void (*ReloadHud)(int mode);            // player/headsup.cpp
    void (*ReloadOverheadMap)(int row);     // player/overhead.cpp
    void (*SetCentreViewRect)();            // mission/viewrect.cpp
    void (*UseFullViewHeight)();            // player/headsup.cpp
};
extern DisplayHooks gDisplayHooks;

// The key map as the key-binding list (keybindlist) shows and edits it: the rows of the
// current configuration mode's table, each a bindable command and the key or joystick button
// bound to it (player/keymap.cpp, over gKeyCommands, gJoystickCommands, gKeyActions,
// gJoystickButtons and gKeyNames).
struct KeyMapHooks {
    int32_t (*GetKeyConfigMode)();              // 1 keyboard, 0 joystick (player/input.cpp)
    uint32_t (*RowCount)();                     // rows in the current mode's table
    int (*RowShown)(uint32_t row);              // whether the list shows the row (row < RowCount)
    const char* (*RowName)(uint32_t row);       // the command's name (row < RowCount)
    int32_t (*RowKey)(uint32_t row);            // the key or button bound to a shown row
    // The label of a key or button: the key's name, "BUTTON n", or "---" for none.
    void (*KeyLabel)(int32_t code, char* text, size_t size);
    // Binds the key or button to a shown row: 1 when bound, 0 when the map refuses it. Each
    // other row that loses it is first handed to cleared with the key it shows now.
    int32_t (*Rebind)(uint32_t row, int32_t code, void (*cleared)(void* list, uint32_t row, int32_t code), void* list);
    // Escape on the list inside a mission: the pause menus' options page (player/pausemenu.cpp).
    int32_t (*ToggleOptionsMenu)(int32_t zero, int32_t a, int32_t b);
};
extern KeyMapHooks gKeyMapHooks;
