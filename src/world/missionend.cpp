// STAND-IN until the mission-end code is built.
#include "world/missionend.h"

char gMissionEndText[kMissionEndTextSize] = "";
int32_t gPlayerCount = 0;
