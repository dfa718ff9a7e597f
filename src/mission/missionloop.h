// The mission loop. STAND-IN: the exit request the window procedure makes, the game tick
// the world reads and the last game tick the mission frame ran, until the mission loop
// parts are built.
#pragma once
#include <cstdint>

extern int gMissionExitRequested;
void RequestMissionExit();

// The current game tick: 32 ms units of the mission clock, 0 at mission initialisation.
extern int32_t gGameTick;
// The last game tick the mission frame ran.
extern int32_t gLastRunTick;
