// STAND-IN until the mission loop code is built.
#include "mission/missionloop.h"

int gMissionExitRequested = 0;
int32_t gGameTick = 0;
int32_t gLastRunTick = 0;

void RequestMissionExit() { gMissionExitRequested = 1; }
