// STAND-IN until the multiplayer code is built.
#include "net/netgame.h"

NetGame* gNetGame = nullptr;
int gIsMultiplayer = 0;
int gIsHost = 1;
int gReceivingNetMessage = 0;
