// STAND-IN until the level reader code is built.
#include "mission/level.h"

char gLevelName[128] = "";
char gLevelPaletteName[128] = "";
char gLevelSkyName[128] = "";
int32_t gImperiumMinePercentChance = 66;
int32_t gEnvironmentType = 0;
