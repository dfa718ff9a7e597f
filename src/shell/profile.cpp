// STAND-IN until the profile code is built: no profile is read.
#include "shell/profile.h"

PlayerProfile* gProfile = nullptr;
