// The map's citadel list. STAND-IN: the list the pathfinders read, until the map reader code
// is built.
#pragma once
#include <cstdint>

class CitadelSite;

extern CitadelSite** gCitadelSites;   // by site id
extern int16_t gCitadelCount;
