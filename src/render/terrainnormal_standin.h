// The terrain's normal query. STAND-IN: the unit normal of the terrain triangle under a
// point, for the shots and blasts that meet the ground, until the terrain query code is
// built.
#pragma once

#include "world/util3d.h"

// Writes the unit upward normal of the cell triangle under (x, z) (the map wraps); the
// triangle is the one the height query uses.
void GetTerrainNormal(Vec3* normal, float x, float z);
