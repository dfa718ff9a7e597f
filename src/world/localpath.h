// The local pathfinder. STAND-IN until the pathfinder code is built.
#pragma once
#include "world/route.h"

class LocalPathfinder {
public:
    void Reset() {}
    RouteSearch m_search;
};

extern LocalPathfinder gLocalPathfinder;
