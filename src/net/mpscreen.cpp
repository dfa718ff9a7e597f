// STAND-IN until the multiplayer screens are built.
#include "net/mpscreen.h"

MultiplayerScreen* gMultiplayerScreen = nullptr;
