// The in-game pause menus. STAND-IN: the calls the pause clock and the mission make, the open
// page, the menu cursor, the options page toggle and a confirm box never open, until the
// pause menu parts are built.
// In a single-player mission the first frame that draws the shown main page takes the
// confirmed EXIT MISSION path, so any pause ends the mission ("Mission Aborted.").
#pragma once
#include <cstdint>

#include "platform/hooks.h"

extern int32_t gPauseMenuPage;   // the page shown, 0 when no menu is open
extern int32_t gMenuCursorX;     // the software cursor drawn over the menus
extern int32_t gMenuCursorY;

// The page commands; kPauseMenuBuild (0) and kPauseMenuShow (1), which the game clock sends
// too, are in platform/hooks.h.
constexpr int kPauseMenuHide = 2;
constexpr int kPauseMenuDraw = 3;
constexpr int kPauseMenuClose = 4;
constexpr int kPauseMenuRefresh = 5;

// The main page's handler: build makes it the open page, show shows it, close closes it.
int MainPauseMenu(int command);
void CloseAllPauseMenus();
// Closes every open page; draws the open page.
void PopPauseMenus();
void DrawPauseMenu();
// From the current pause page to the options page, or back from it; (0, -1, -1) from the
// key-binding list's Escape. The stand-in counts the calls and answers 1.
int32_t ToggleOptionsMenu(int32_t zero, int32_t a, int32_t b);
extern int gOptionsMenuToggles;
// The options page's label of the key or joystick configuration, after a switch; the
// stand-in counts the calls.
void UpdateControlsModeLabel();
extern int gControlsModeLabelUpdates;
// How often each was called; read by tests until the menus exist.
extern int gPauseMenuOpens;
extern int gPauseMenuCloses;

// Whether the confirm box is open; it never opens yet.
int IsConfirmBoxOpen();
