// A movement path of the map. STAND-IN: the record the scripts hand to a unit, until the
// map reader code is built.
#pragma once
#include <cstdint>

#include "world/util3d.h"

struct MovementPath {
    Vec3* m_pPoints;      // the path's points
    int32_t m_pointCount;
    int32_t m_mode;       // 0 once, 1 round for ever, 2 there and back once, 3 there and back for ever
};
