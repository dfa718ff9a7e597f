// Process start-up, the main window's message handling, the two thread hooks and the
// exit handler that frees every global resource however the process ends.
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

int ProgramMain(void* instance, int argc, char** argv);
void ParseCommandLine(int argc, char** argv);
void ProgramExitHandler();
LRESULT MainWndProc(HostWindow* window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT CbtHook(int code, WPARAM wParam, LPARAM lParam);
LRESULT GetMessageHook(int code, WPARAM wParam, LPARAM lParam);
// A new pool string with the root of the game's CD, or null; the caller frees it.
char* FindCdRoot();
void SetShellFontsReady();

// Start-up trace: each step's name goes to standard error while TESSAROK_TRACE is set.
void TraceStep(const char* step);
