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

}  // namespace kit
