// STAND-IN until the effect-polygon rasteriser is built: both fills pixel by pixel.
#include "render/effectpoly_standin.h"

#include "render/view.h"
#include "ui/display.h"
#include "world/util3d.h"

#include <algorithm>
#include <cmath>

// Paints a colour-ramp rectangle and a rotated textured disc into the locked surface, working out
// every pixel from its own position instead of stepping along the row. The two functions share no
// state and need only a surface with pixels. The rectangle is cut to the view and the surface, the
// disc to the surface alone.
void FillGradientRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t c0, uint8_t c1)
{
    uint8_t* bits = gSurfaceDesc.pixels;
    if (!bits || x1 < x0)
        return;
    int32_t left = std::max(x0, int32_t(gViewParams.left)), right = std::min(x1, int32_t(gViewParams.right) - 1);
    left = std::max(left, 0);
    right = std::min(right, gSurfaceDesc.width - 1);
    int32_t top = std::max({y0, int32_t(gViewParams.top), 0});
    int32_t bottom = std::min({y1, int32_t(gViewParams.bottom) - 1, gSurfaceDesc.height - 1});
    int64_t span = int64_t(x1) - x0 + 1;
    for (int32_t y = top; y <= bottom; ++y)
        for (int32_t x = left; x <= right; ++x) {
            // Measured from x0, not from the clipped left, so clipping does not shift the ramp.
            // Colours 0 to 10 over ten columns end on 9.
            int64_t value = (int64_t(c0) << 16) + ((int64_t(c1) - c0) << 16) * (x - x0) / span;
            bits[size_t(y) * size_t(gSurfaceDesc.pitch) + size_t(x)] = uint8_t(value >> 16);
        }
}

void DrawRotatedDisc(int32_t cx, int32_t cy, int32_t r, int32_t rowLength, const uint8_t* texels,
                     int32_t textureHeight, int32_t tu, int32_t tv, float scale, int32_t angle)
{
    uint8_t* bits = gSurfaceDesc.pixels;
    if (!bits || !texels || r < 1 || rowLength < 1 || textureHeight < 1)
        return;
    float s = scale / float(r), sine = SineOf(angle & kAngleMask), cosine = CosineOf(angle & kAngleMask);
    for (int32_t dy = -r; dy <= r; ++dy) {
        int32_t y = cy + dy;
        if (y < 0 || y >= gSurfaceDesc.height)
            continue;
        // Half the chord on this row: radius 5 at dy 3 gives 4, so nine pixels.
        int32_t half = int32_t(std::sqrt(float(r * r - dy * dy)));
        for (int32_t dx = -half; dx <= half; ++dx) {
            int32_t x = cx + dx;
            if (x < 0 || x >= gSurfaceDesc.width)
                continue;
            // Floor keeps coordinates just below zero out of texel 0 until the clamp.
            int32_t u = int32_t(std::floor(float(tu) + s * (float(dx) * cosine + float(dy) * sine)));
            int32_t v = int32_t(std::floor(float(tv) + s * (float(dx) * sine - float(dy) * cosine)));
            u = std::clamp(u, 0, rowLength - 1);
            v = std::clamp(v, 0, textureHeight - 1);
            bits[size_t(y) * size_t(gSurfaceDesc.pitch) + size_t(x)] = texels[size_t(v) * size_t(rowLength) + size_t(u)];
        }
    }
}
