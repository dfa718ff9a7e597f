// The toolkit's pictures.
#include "content/toolkitpictures.h"

#include "content/palette.h"

#include <cstdlib>

namespace kit {

namespace {

// A rounded bar: the body colour, a darker rim, the four corner pixels transparent.
Picture Bar(int width, int height)
{
    Picture p(width, height, kThumbColour);
    p.colours = DemoPalette();
    for (int x = 0; x < width; ++x)
        p.At(x, 0) = p.At(x, height - 1) = 241;
    for (int y = 0; y < height; ++y)
        p.At(0, y) = p.At(width - 1, y) = 241;
    // Grip lines across the middle.
    for (int i = -1; i <= 1; ++i) {
        if (width >= height) {
            int x = width / 2 + i * 3;
            for (int y = 3; y < height - 3; ++y)
                p.At(x, y) = 243;
        } else {
            int y = height / 2 + i * 3;
            for (int x = 3; x < width - 3; ++x)
                p.At(x, y) = 243;
        }
    }
    p.At(0, 0) = p.At(width - 1, 0) = p.At(0, height - 1) = p.At(width - 1, height - 1) = kDemoTransparent;
    return p;
}

}  // namespace

Picture ScrollThumbPicture() { return Bar(kScrollThumbWidth, kScrollThumbHeight); }
Picture ScrollAcrossPicture() { return Bar(kScrollAcrossWidth, kScrollAcrossHeight); }
Picture SliderThumbPicture() { return Bar(kSliderThumbWidth, kSliderThumbHeight); }

Picture ArrowPicture(bool up, bool lit)
{
    const int n = kArrowSize;
    Picture p(n, n, kDemoTransparent);
    p.colours = DemoPalette();
    // A triangle, its point at the top (up) or at the bottom.
    for (int row = 2; row < n - 2; ++row) {
        int half = (row - 2) * (n / 2 - 1) / (n - 5);
        int y = up ? row : n - 1 - row;
        for (int x = n / 2 - 1 - half; x <= n / 2 + half; ++x)
            p.At(x, y) = lit ? kArrowLitColour : kArrowColour;
    }
    return p;
}

bool AddToolkitPictures(ArchiveWriter& archive)
{
    return archive.AddStored("media\\dibs\\misc\\scrollbar.bmp", BuildBmp(ScrollThumbPicture()).Data()) &&
           archive.AddStored("media\\dibs\\misc\\scrollsw.bmp", BuildBmp(ScrollAcrossPicture()).Data()) &&
           archive.AddStored("media\\dibs\\mainmenu\\quickslider.bmp", BuildBmp(SliderThumbPicture()).Data()) &&
           archive.AddStored("media\\dibs\\misc\\up_n.bmp", BuildBmp(ArrowPicture(true, false)).Data()) &&
           archive.AddStored("media\\dibs\\misc\\up_a.bmp", BuildBmp(ArrowPicture(true, true)).Data()) &&
           archive.AddStored("media\\dibs\\misc\\dn_n.bmp", BuildBmp(ArrowPicture(false, false)).Data()) &&
           archive.AddStored("media\\dibs\\misc\\dn_a.bmp", BuildBmp(ArrowPicture(false, true)).Data());
}

}  // namespace kit
