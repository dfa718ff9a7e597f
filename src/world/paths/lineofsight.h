// Terrain line of sight, ground-hit tracing and the obstacle-map line test. Terrain
// cells are 512 units (256 x 256, wrapping); heights come from the terrain height field.
#pragma once

#include "world/maths/util3d.h"

// Where the last HasLineOfSight test was blocked; (-1, -1, -1) when it was clear.
extern Vec3 gLineOfSightHit;

// The signed height of the terrain cell under the point, without interpolation.
float GetCellHeight(float x, float z);
// 1 when the terrain leaves the line from a to b clear; 0 when blocked or when the span
// passes 18000 units in x or z.
int HasLineOfSight(const Vec3& a, const Vec3& b);
// Casts a 12000-unit ray from p along heading and pitch; 1 with the blocking point in out.
int FindGroundHit(const Vec3& p, int heading, int pitch, Vec3* out);
int FindGroundHitDir(const Vec3& p, int angle1, int angle2, float maxDistance, Vec3* out);
// Steps 512 units at a time along the direction until the ground is reached.
int TraceGroundHit(const Vec3& p, const Vec3& direction, float maxDistance, Vec3* out);
// 1 when no cell of the obstacle map blocks the straight line between two points.
int IsGridLineClear(const Vec3& a, const Vec3& b);
