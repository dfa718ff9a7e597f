// The terrain's height query. STAND-IN: the height under a point that the world code reads,
// until the terrain query code is built.
#pragma once

// The terrain's y at a point: the plane of the cell triangle under it (any x, z; the map
// wraps). Valid while the cell grid exists.
float GetTerrainHeight(float x, float z);
