// STAND-IN until the mission-end Parts are built.
#include "world/missionend.h"

char gMissionEndText[256] = "";
