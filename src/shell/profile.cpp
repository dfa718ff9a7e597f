// STAND-IN until the player profile code is built: no profile is ever loaded.
#include "shell/profile.h"

PlayerProfile* gProfile = nullptr;
