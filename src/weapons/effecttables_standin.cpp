// STAND-IN until the flame gun is built: no table is filled.
#include "weapons/effecttables.h"

Sequence* gEffectSprites[3] = {};

void InitFlachetteTables() {}
