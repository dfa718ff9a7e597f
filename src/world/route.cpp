// STAND-IN until the route Parts are built.
#include "world/route.h"

void InitRoutePools(int, int) {}
void FreeRoutePools() {}
