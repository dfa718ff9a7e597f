// What start-up (startup.cpp) sets for the rest of the program to read: the command-line
// flags, whether the application is active, whether the front end's fonts are loaded, and
// the main window's procedure that the display creates the window with. The rest of
// start-up (startup.h) is main.cpp's alone.
#pragma once
#include <cstdint>
#include "host/hostwindow.h"

extern int32_t gAppActive;
extern int32_t gMemoryClass;
extern int32_t gShowIntro;
extern int32_t gUseTerrainPaks;        // the tile packs' gUseTilePacks: read the packs
extern int32_t gGenerateTerrainPaks;   // the tile packs' gWriteTilePacks: write them
extern int32_t gTestScript;
extern int32_t gUseIForce;
extern int32_t gIForceRest[2];
extern int32_t gShellFontsReady;
void SetShellFontsReady();

LRESULT MainWndProc(HostWindow* window, uint32_t message, WPARAM wParam, LPARAM lParam);
