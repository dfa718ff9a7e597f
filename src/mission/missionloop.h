// The mission loop. STAND-IN: the exit request the window procedure makes and the game
// tick the world reads, until the mission loop parts are built.
#pragma once
#include <cstdint>

extern int gMissionExitRequested;
void RequestMissionExit();

extern int32_t gGameTick;   // the current game tick of the running mission
