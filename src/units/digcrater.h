// Crater digging: a blast with a crater radius lowers the terrain heights round its point,
// spending each cell's dig depth so that no cell sinks without end.
#pragma once
#include <cstdint>

#include "world/maths/util3d.h"

// The lowest height a dug cell is taken to; digging never wraps a height round.
constexpr int16_t kLowestDugHeight = INT16_MIN;

// Lowers the cells round the point over the radius (in 512-unit cells) by up to the
// strength's share of the distance to the rim; refreshes the patches over the area.
void DigCrater(const Vec3& position, float strength, int32_t radiusCells);
