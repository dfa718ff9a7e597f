// STAND-IN until the mission loop code is built.
#include "mission/missionloop.h"

int gMissionExitRequested = 0;

void RequestMissionExit() { gMissionExitRequested = 1; }
