// STAND-IN until the weapon damage code is built.
#include "weapons/damagetable.h"

float DamageMultiplier(int, int) { return 1.0f; }
