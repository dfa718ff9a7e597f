// STAND-IN until the saved-game code is built.
#include "mission/savegame.h"

Player* gLoadingPlayer = nullptr;
FILE* gSaveFile = nullptr;
