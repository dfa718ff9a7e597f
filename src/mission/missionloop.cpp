// STAND-IN until the mission loop Parts are built.
#include "mission/missionloop.h"

int gMissionExitRequested = 0;

void RequestMissionExit() { gMissionExitRequested = 1; }
