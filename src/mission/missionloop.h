// The mission loop. STAND-IN: the exit request the window procedure makes and the last
// game tick the mission frame ran, until the mission loop parts are built.
#pragma once
#include <cstdint>

extern int gMissionExitRequested;
void RequestMissionExit();
extern int32_t gLastRunTick;
