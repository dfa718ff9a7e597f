// STAND-IN until the particle and missile effect code is built.
#include "weapons/unitsparks.h"

void SpawnUnitSparks(float, const Vec3&, float) {}
