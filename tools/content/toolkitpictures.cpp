// The toolkit's pictures.
#include "content/toolkitpictures.h"

#include "content/palette.h"

#include <cstdlib>
#include <string>

namespace kit {

namespace {

// A box in the colour with a darker rim, the four corner pixels transparent.
Picture Rimmed(int width, int height, uint8_t colour)
{
    // Filled with the body colour first; the rim and then the corners are painted over it, and
    // that order matters.
    Picture p(width, height, colour);
    p.colours = DemoPalette();
    for (int x = 0; x < width; ++x)
        p.At(x, 0) = p.At(x, height - 1) = 241;
    for (int y = 0; y < height; ++y)
        p.At(0, y) = p.At(width - 1, y) = 241;
    // Comes after both rim loops, which each paint the corners too and would otherwise leave them
    // opaque.
    p.At(0, 0) = p.At(width - 1, 0) = p.At(0, height - 1) = p.At(width - 1, height - 1) = kDemoTransparent;
    return p;
}

// A rounded bar: the body colour and grip lines across its middle.
Picture Bar(int width, int height)
{
    Picture p = Rimmed(width, height, kThumbColour);
    // Grip lines across the middle.
    for (int i = -1; i <= 1; ++i) {
        // The lines cross the longer side, three pixels apart around the centre, and stop three
        // pixels short of each edge to stay clear of the rim. A 12 x 24 thumb gets them at y = 9,
        // 12 and 15 from x = 3 to 8; a 24 x 10 one at x = 9, 12 and 15 from y = 3 to 6.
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
        // Grows from 0 on the first row to n / 2 - 1 on the last, n - 5 being the steps between
        // them. For n = 14, row 2 gives 0 and row 11 gives 9 * 6 / 9 = 6, so the base spans x = 0
        // to 13. The size is even, so the point is two pixels wide, x = 6 and 7.
        int half = (row - 2) * (n / 2 - 1) / (n - 5);
        // The down arrow is the same triangle mirrored top to bottom: row 2, the point, lands on y
        // = 11.
        int y = up ? row : n - 1 - row;
        for (int x = n / 2 - 1 - half; x <= n / 2 + half; ++x)
            p.At(x, y) = lit ? kArrowLitColour : kArrowColour;
    }
    return p;
}

namespace {

// The audio panel's controls under "media\\dibs\\opts\\sound\\".
bool AddAudioPanelPictures(ArchiveWriter& archive)
{
    const std::string folder = "media\\dibs\\opts\\sound\\";
    auto add = [&](const std::string& name, const Picture& p) {
        return archive.AddStored(folder + name + ".bmp", BuildBmp(p).Data());
    };
    // Once an add fails, the && chains skip the remaining ones; entries added before that stay in
    // the archive.
    bool ok = true;
    for (bool up : {true, false}) {
        const std::string arrow = up ? "uparrow" : "downarrow";
        // Roll and On share the lit picture, so a pressed arrow looks the same as a hovered one.
        ok = ok && add(arrow + "Off", ArrowPicture(up, false)) && add(arrow + "Roll", ArrowPicture(up, true)) &&
             add(arrow + "On", ArrowPicture(up, true));
    }
    // Unlike the arrows, the mode buttons have a colour of their own for each of the three states.
    for (const char* mode : {"loop", "loop1", "random"})
        ok = ok && add(std::string(mode) + "Off", Rimmed(kModeButtonWidth, kModeButtonHeight, kArrowColour)) &&
             add(std::string(mode) + "Roll", Rimmed(kModeButtonWidth, kModeButtonHeight, kArrowLitColour)) &&
             add(std::string(mode) + "On", Rimmed(kModeButtonWidth, kModeButtonHeight, kThumbColour));
    return ok && add("musicSlider", SliderThumbPicture()) && add("fxSlider", SliderThumbPicture()) &&
           add("cdlabel", Rimmed(kVolumeLabelWidth, kVolumeLabelHeight, kArrowColour)) &&
           add("fxlabel", Rimmed(kVolumeLabelWidth, kVolumeLabelHeight, kArrowColour));
}

}  // namespace

bool AddToolkitPictures(ArchiveWriter& archive)
{
    // Stops at the first entry that fails, so false can leave the archive with part of the set.
    return archive.AddStored("media\\dibs\\misc\\scrollbar.bmp", BuildBmp(ScrollThumbPicture()).Data()) &&
           archive.AddStored("media\\dibs\\misc\\scrollsw.bmp", BuildBmp(ScrollAcrossPicture()).Data()) &&
           archive.AddStored("media\\dibs\\mainmenu\\quickslider.bmp", BuildBmp(SliderThumbPicture()).Data()) &&
           archive.AddStored("media\\dibs\\misc\\up_n.bmp", BuildBmp(ArrowPicture(true, false)).Data()) &&
           archive.AddStored("media\\dibs\\misc\\up_a.bmp", BuildBmp(ArrowPicture(true, true)).Data()) &&
           archive.AddStored("media\\dibs\\misc\\dn_n.bmp", BuildBmp(ArrowPicture(false, false)).Data()) &&
           archive.AddStored("media\\dibs\\misc\\dn_a.bmp", BuildBmp(ArrowPicture(false, true)).Data()) &&
           AddAudioPanelPictures(archive);
}

}  // namespace kit
