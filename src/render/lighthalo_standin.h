// Light halos. STAND-IN: the halo a large blast adds round itself each frame, the frame's
// reset and drawing of the pool, until the halo drawing is built. It draws nothing; it keeps
// the last call and counts them, in all and since the frame's reset.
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
// The mission frame: the pool emptied before the objects are drawn, the halos drawn after
// the polygons; the halos added since the reset.
void ResetLightHalos();
void DrawLightHalos(uint8_t* bits, int32_t pitch, uint16_t* depthBuffer, int32_t depthWidth);
extern int32_t gLightHalosThisFrame;
