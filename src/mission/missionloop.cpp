// STAND-IN until the mission loop code is built.
#include "mission/missionloop.h"

int gMissionExitRequested = 0;
int32_t gGameTick = 0;
int32_t gLastRunTick = 0;
int32_t gMissionFrameRun = 0;
int32_t gPrevFrameTick = 0;
float gNetTickLead = 0.0f;
int32_t gNetTickLeadTick = 0;
float gNetTickLeadOffset = 0.0f;

void RequestMissionExit() { gMissionExitRequested = 1; }
