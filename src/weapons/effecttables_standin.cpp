// STAND-IN until the spline and flachette projectiles are built: no table is filled.
#include "weapons/effecttables.h"

Sequence* gEffectSprites[3] = {};

void BuildSplineBasisTable() {}
void InitFlachetteTables() {}
