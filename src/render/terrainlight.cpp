// STAND-IN until the shadow and glow quads are built.
#include "render/terrainlight.h"

void DrawGroundShadow(const float*, float) {}
