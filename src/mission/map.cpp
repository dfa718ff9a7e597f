// STAND-IN until the map reader code is built.
#include "mission/map.h"

CitadelSite** gCitadelSites = nullptr;
int16_t gCitadelCount = 0;
