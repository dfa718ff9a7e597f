// Light halos: bright points (headlights, muzzle flashes, glowing shots) brighten the pixels
// round them after the scene is rasterised, falling off quadratically from the centre and
// with the depth difference to the scene, so that walls in front are not lit through. At
// most 20 a frame; each also registers its screen rectangle as a mask rectangle.
#pragma once
#include <cstdint>

#include "world/maths/util3d.h"

struct LightHalo {
    int32_t top, left, bottom, right;   // clipped: rows top .. bottom - 1, columns left .. right - 1
    float yValue, xValue;               // falloff terms at the first row and column
    float yDelta, xDelta;               // their first differences
    float yDelta2, xDelta2;             // and second differences
    float depth;                        // camera depth of the centre
    float peak;                         // the radius, the falloff at the centre
    float intensity;                    // ramp steps at the peak
};

constexpr int32_t kLightHalos = 20;

struct LightHaloPool {
    int32_t count;
    LightHalo* records;
    LightHalo* nextFree;
};
// Null before the game-wide initialisation and after program exit.
extern LightHaloPool* gLightHaloPool;

// The pool and its 20 records; 1, or 0 when they cannot be allocated. Game start.
int InitLightHaloPool();
// Program exit.
void FreeLightHaloPool();
// Empty at the start of every mission frame.
void ResetLightHalos();
// The halos stored this frame.
int32_t LightHaloCount();
// Halos refused because the pool was full, since the program started.
extern int32_t gLightHaloRefusals;

// A halo of the radius and intensity at the world position (the two words are not used):
// 0 when halos are off or 20 are stored, else 1 whether or not one was stored (behind the
// camera, off the view). A radius of 0 or less stores its rectangle and lights nothing.
int AddLightHalo(const Vec3& position, float radius, float intensity, int32_t, int32_t);
// Brightens the frame (pitch bytes a row) round every stored halo, against the depth buffer
// (depthWidth entries a row); nothing outside the width x height target is touched.
void DrawLightHalos(uint8_t* bits, int32_t pitch, const uint16_t* depth, int32_t depthWidth, int32_t width,
                    int32_t height);
