// Ground shadows and model glows. STAND-IN: the round shadow drawn on the ground and the
// glow stretched along a model's forward axis, until the shadow and glow quads are built.
// The glow keeps what it was asked for.
#pragma once
#include <cstdint>

// Queues a round ground shadow of the radius at the position; nothing here.
void DrawGroundShadow(const float position[3], float radius);

// The glow of one model node: C its model-to-camera matrix, P its world position, the kind
// 0..3, the part's radius and extents. Here each call is noted.
void DrawModelGlow(const float* C, const float* P, int32_t kind, float radius, const float* extents);

struct ModelGlowCall {
    float position[3];
    int32_t kind;
    float radius;
    float extentZ;
};
constexpr int32_t kModelGlowCallsKept = 16;
extern ModelGlowCall gModelGlowCalls[kModelGlowCallsKept];   // the first calls since the count was cleared
extern int32_t gModelGlowCallCount;
