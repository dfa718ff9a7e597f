// STAND-IN until the shadow and glow quads are built.
#include "render/terrainlight.h"

ModelGlowCall gModelGlowCalls[kModelGlowCallsKept];
int32_t gModelGlowCallCount = 0;

void DrawGroundShadow(const float*, float) {}

void DrawModelGlow(const float*, const float* P, int32_t kind, float radius, const float* extents)
{
    if (gModelGlowCallCount < kModelGlowCallsKept)
        gModelGlowCalls[gModelGlowCallCount] = {{P[0], P[1], P[2]}, kind, radius, extents[2]};
    ++gModelGlowCallCount;
}
