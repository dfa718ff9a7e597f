// Light halos. STAND-IN: the halo a large blast adds round itself each frame, until the
// halo drawing is built. It draws nothing; it keeps the last call and counts them.
#pragma once
#include <cstdint>

#include "world/util3d.h"

struct LightHaloCall {
    Vec3 point;
    float size;
    float strength;
};
extern LightHaloCall gLastLightHalo;
extern int32_t gLightHaloCalls;

// A halo for this frame at the world point.
void AddLightHalo(const Vec3& point, float size, float strength, int32_t a, int32_t b);
