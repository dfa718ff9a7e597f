// The in-game pause menus. STAND-IN: the calls the pause clock makes, until the pause
// menu parts are built.
#pragma once

constexpr int kPauseMenuBuild = 1;
constexpr int kPauseMenuShow = 2;
constexpr int kPauseMenuRefresh = 5;

int MainPauseMenu(int command);
void CloseAllPauseMenus();
// How often each was called; read by tests until the menus exist.
extern int gPauseMenuOpens;
extern int gPauseMenuCloses;
