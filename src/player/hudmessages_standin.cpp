// STAND-IN until the head-up display's message lines are built.
#include "player/hudmessages_standin.h"

HudMessages* gHudMessages = nullptr;

void CreateHudMessages() { gHudMessages = new HudMessages; }
