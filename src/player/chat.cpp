// STAND-IN until the chat code is built.
#include "player/chat.h"

int32_t gIgnoreArmour = 0;
