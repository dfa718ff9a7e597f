// The sprite sequences shared by effect classes, cleared by the game-wide initialisation.
#include "weapons/effecttables.h"

Sequence* gEffectSprites[3] = {};
