// The point queries of the terrain: height, normal, triangle, level-1 tile and light level
// under any world x, z (the grid wraps; every query is valid while the cell grid exists
// and never fails). Each cell is split along a diagonal chosen by the parity of cx + cz.
#pragma once
#include <cstdint>

#include "render/polygon.h"

// The terrain's y at the point: the plane of the cell triangle under it. The terrain
// line-of-sight test uses the same function.
float GetTerrainHeight(float x, float z);
// The unit upward normal (x, y, z) of the triangle under the point.
void GetTerrainNormal(float normal[3], float x, float z);
// The triangle's three corners as nine floats (x, y, z each); corners in the next column or
// row of the world seam have coordinate 0, not 131072.
void GetTerrainTriangle(float corners[9], float x, float z);
// The level-1 tile of the cell under the point; null before tiles are loaded.
TextureRef* GetTerrainAttrib(float x, float z);
// The light level 0..4 for an object at (x, y, z): the interpolated loaded shade / 16 near
// the ground, fading out from 3000 to 4000 units above it.
uint8_t GetTerrainLightLevel(float x, float y, float z);
