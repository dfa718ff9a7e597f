// STAND-IN until the spline gun is built: no table is filled.
#include "weapons/effecttables.h"

Sequence* gEffectSprites[3] = {};

void BuildSplineBasisTable() {}
