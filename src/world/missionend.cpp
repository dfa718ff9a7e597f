// STAND-IN until the mission-end code is built.
#include "world/missionend.h"

char gMissionEndText[kMissionEndTextSize] = "";
uint16_t gLastMissionPlayers = 0;
