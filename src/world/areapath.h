// The area pathfinder. STAND-IN until the pathfinder code is built.
#pragma once
#include "world/route.h"

class AreaPathfinder {
public:
    void Reset() {}
    RouteSearch m_search;
};

extern AreaPathfinder gAreaPathfinder;
