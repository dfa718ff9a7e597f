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
    // The clouds' level at texel (x, y) of the centre: periodic across the picture, so that
    // neighbouring quads and the drifting copies meet without a seam.
    auto level = [](int x, int y) {
        float a = float(x) * 6.2831853f / kSize, b = float(y) * 6.2831853f / kSize;
        float cloud = std::sin(a * 2 + std::sin(b * 3)) + std::sin(b * 2 + 1.3f) + 0.5f * std::sin(a * 5 + b * 4);
        int l = 10 + int(cloud * 1.6f);
        return l < 4 ? 4 : l > 15 ? 15 : l;
    };
    Picture p(kSize, kSize);
    p.colours = DemoPalette();
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // A ring quad is twice a centre quad's size and takes the same texel coordinates:
            // the ring holds the centre's clouds at half the detail, twice over each way, so
            // that the clouds run on from the centre into the ring at the same scale and the
            // layer's wrap by one centre quad shows nowhere.
            int l = ring ? level((2 * x) % kSize, (2 * y) % kSize) : level(x, y);
            p.At(x, y) = uint8_t(14 * 16 + l);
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
