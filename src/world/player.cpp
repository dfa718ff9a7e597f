// STAND-IN until the player code is built.
#include "world/player.h"

Player* gPlayers[10] = {};
