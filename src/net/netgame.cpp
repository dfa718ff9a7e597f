// STAND-IN until the multiplayer Parts are built.
#include "net/netgame.h"

NetGame* gNetGame = nullptr;
int gIsMultiplayer = 0;
int gIsHost = 1;
