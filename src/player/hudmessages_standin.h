// The head-up display's message lines. STAND-IN: the one object the game-wide
// initialisation makes and its teardown frees, until the message lines are built.
#pragma once
#include "platform/newnew.h"

class HudMessages : public PoolObject {};

// Made once by the game-wide initialisation; null before and after.
extern HudMessages* gHudMessages;
void CreateHudMessages();
