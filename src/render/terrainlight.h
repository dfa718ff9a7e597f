// Terrain light and ground shadows. STAND-IN: the light level of the terrain under a point
// and the round shadow drawn on the ground, until the terrain renderer is built.
#pragma once

// The light level (0..4) of the terrain at the position; 0 here.
int GetTerrainLightLevel(const float position[3]);
// Queues a round ground shadow of the radius at the position; nothing here.
void DrawGroundShadow(const float position[3], float radius);
