// The local pathfinder. STAND-IN: the reset start-up calls and the obstacle map the world's
// straight-line tests read, until the pathfinder code is built.
#pragma once
#include <cstdint>

#include "world/route.h"

class LocalPathfinder {
public:
    void Reset() {}
    RouteSearch m_search;
    // 256 x 256 bits, one per terrain cell: bit (x & 7) of byte z * 32 + (x >> 3); set = blocked.
    uint8_t m_obstacleMap[8192] = {};
};

extern LocalPathfinder gLocalPathfinder;

// Nonzero when the obstacle map blocks the cell; cells outside 0..255 count as blocked.
int IsObstacleCell(int cellX, int cellZ);
