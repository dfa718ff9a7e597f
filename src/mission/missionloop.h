// The mission loop. STAND-IN: the exit request the window procedure makes and the game
// tick the world reads, until the mission loop parts are built.
#pragma once
#include <cstdint>

extern int gMissionExitRequested;
void RequestMissionExit();

// The current game tick: 32 ms units of the mission clock, 0 at mission initialisation.
extern int32_t gGameTick;
