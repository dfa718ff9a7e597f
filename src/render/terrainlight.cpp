// STAND-IN until the terrain renderer is built.
#include "render/terrainlight.h"

int GetTerrainLightLevel(const float*) { return 0; }

void DrawGroundShadow(const float*, float) {}
