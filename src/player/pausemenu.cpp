// STAND-IN until the pause menu code is built: counts the calls.
#include "player/pausemenu.h"

int32_t gPauseMenuPage = 0;
int32_t gMenuCursorX = 0;
int32_t gMenuCursorY = 0;
int gPauseMenuOpens = 0;
int gPauseMenuCloses = 0;
int gOptionsMenuToggles = 0;

int MainPauseMenu(int command)
{
    if (command == kPauseMenuShow)
        ++gPauseMenuOpens;
    return 1;
}

void CloseAllPauseMenus() { ++gPauseMenuCloses; }

void PopPauseMenus() { gPauseMenuPage = 0; }
void DrawPauseMenu() {}
int32_t ToggleOptionsMenu(int32_t, int32_t, int32_t)
{
    ++gOptionsMenuToggles;
    return 1;
}
