// Crater digging. STAND-IN: the crater a blast digs into the terrain, until the crater
// digging is built. It lowers nothing; it keeps the last call and counts them.
#pragma once
#include <cstdint>

#include "world/maths/util3d.h"

struct DigCraterCall {
    Vec3 position;
    float depth;
    int32_t radius;
};
extern DigCraterCall gLastDigCrater;
extern int32_t gDigCraterCalls;

// Lowers the terrain round the point by the depth, over the radius in terrain cells.
void DigCrater(const Vec3& position, float depth, int32_t radius);
