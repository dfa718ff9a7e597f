// What the interface toolkit asks of the game (platform/hooks.h says how the hooks are
// installed): the front end's clock and menus that the widgets style and animate by, the
// game's callbacks a few widgets hand on, and a mission's part of a display-mode switch.
#pragma once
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
