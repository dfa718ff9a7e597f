// The in-game pause menus. STAND-IN: the calls the pause clock and the mission make, the open
// page and the menu cursor, until the pause menu parts are built.
#pragma once
#include <cstdint>

extern int32_t gPauseMenuPage;   // the page shown, 0 when no menu is open
extern int32_t gMenuCursorX;     // the software cursor drawn over the menus
extern int32_t gMenuCursorY;

constexpr int kPauseMenuBuild = 1;
constexpr int kPauseMenuShow = 2;
constexpr int kPauseMenuRefresh = 5;

int MainPauseMenu(int command);
void CloseAllPauseMenus();
// Closes every open page; draws the open page.
void PopPauseMenus();
void DrawPauseMenu();
// How often each was called; read by tests until the menus exist.
extern int gPauseMenuOpens;
extern int gPauseMenuCloses;
