// The renderer's demo bitmaps, drawn from code.
#include "content/renderart.h"

#include "content/palette.h"

#include <cmath>

namespace kit {

Picture PockmarkPicture()
{
    constexpr int kSize = 32;
    Picture p(kSize, kSize, kDemoTransparent);
    p.colours = DemoPalette();
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float dx = float(x) - 15.5f, dy = float(y) - 15.5f;
            float r = std::sqrt(dx * dx + dy * dy);
            float angle = std::atan2(dy, dx);
            // A ragged edge: the splat's radius wobbles with the angle.
            float edge = 11.0f + 2.5f * std::sin(5.0f * angle) + 1.5f * std::sin(11.0f * angle + 1.0f);
            if (r < edge)
                p.At(x, y) = uint8_t(r < edge * 0.45f ? 1 : r < edge * 0.8f ? 2 : 4);   // grey ramp, darkest inside
        }
    return p;
}

Picture SkyDomePicture(bool ring)
{
    constexpr int kSize = 64;
    Picture p(kSize, kSize);
    p.colours = DemoPalette();
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Periodic across the picture, so that the drifting copies meet without a seam.
            float a = float(x) * 6.2831853f / kSize, b = float(y) * 6.2831853f / kSize;
            float cloud = std::sin(a * 2 + std::sin(b * 3)) + std::sin(b * 2 + 1.3f) + 0.5f * std::sin(a * 5 + b * 4);
            int level = 10 + int(cloud * 1.6f) - (ring ? 2 : 0);
            p.At(x, y) = uint8_t(14 * 16 + (level < 4 ? 4 : level > 15 ? 15 : level));
        }
    return p;
}

Picture SkyHorizonPicture()
{
    constexpr int kWidth = 128, kHeight = 32;
    Picture p(kWidth, kHeight, kDemoTransparent);
    p.colours = DemoPalette();
    for (int x = 0; x < kWidth; ++x) {
        float a = float(x) * 6.2831853f / kWidth;
        // The skyline stays in the upper third: below the middle row the dome, cut at depth
        // 14000, no longer shows through the transparent colour.
        int top = 7 + int(2.5f * std::sin(a * 3) + 1.5f * std::sin(a * 7 + 1.0f));
        for (int y = top; y < kHeight; ++y)
            p.At(x, y) = uint8_t(6 * 16 + 3 + (y - top) / 4);   // distant blue hills, darker below
    }
    return p;
}

}  // namespace kit
