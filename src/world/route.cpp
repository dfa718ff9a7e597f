// STAND-IN until the route code is built.
#include "world/route.h"

void InitRoutePools(int, int) {}
void FreeRoutePools() {}
