// STAND-IN until the level reader code is built.
#include "mission/level.h"

char gLevelName[128] = "";
char gLevelPaletteName[128] = "";
char gLevelSkyName[128] = "";
char gSlkFileName[128] = "";
int32_t gLevelHasScript = 0;
int32_t gNoMapCitadelsForHumans = 0;
float gSkySpeed = 1.0f;
int32_t gDitherOn = 1;
int32_t gRandDcOn = 0;
int32_t gImperiumMinePercentChance = 66;
int32_t gStartSlotOwner[kStartSlots] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int32_t gImperiumInPlay = 0;
int32_t gRebelsInPlay = 0;
int32_t gStartTechCredits = 0;
int32_t gTechCreditsLeft = 0;
int32_t gEnvironmentType = 0;
