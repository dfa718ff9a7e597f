// STAND-IN until the front-end settings code is built.
#include "shell/difficulty.h"

int32_t gDifficulty = 1;
