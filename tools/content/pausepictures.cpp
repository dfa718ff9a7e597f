// The pause menus' and the sound options' pictures.
#include "content/pausepictures.h"

#include "content/palette.h"
#include "content/shellpictures.h"

#include <cstdlib>

namespace kit {

namespace {

// Draws the pictures of the pause menus and sound options in code and stores them as bitmaps in an
// archive. Each picture function starts from Blank, so what it leaves unpainted stays transparent,
// and paints over that with Fill, Outline, Triangle or loops of its own. Where a picture has
// states, StateColour turns the state number into a palette index. AddPauseMenuPictures and
// AddSoundOptionPictures pair the pictures with their archive names and stop at the first one that
// fails to store.
Picture Blank(int width, int height)
{
    Picture p(width, height, kDemoTransparent);
    p.colours = DemoPalette();
    return p;
}

uint8_t StateColour(int state)
{
    // Any state other than 1 or 2 gets the normal colour.
    return state == 2 ? kPauseArtOnColour : state == 1 ? kPauseArtLitColour : kPauseArtColour;
}

// A triangle with its point at (px, py) and its base across the other side of the box.
void Triangle(Picture& p, int direction, uint8_t colour)
{
    // direction 0 left, 1 right, 2 up, 3 down
    const bool across = direction < 2;
    const int length = across ? p.width : p.height, breadth = across ? p.height : p.width;
    // The first and last steps are left out, so the point and the base each keep a transparent
    // line beside them.
    for (int i = 1; i < length - 1; ++i) {
        // The half breadth grows evenly from the point. For a 16 by 24 carousel arrow, i = 1 gives
        // 0, a point two pixels thick, and i = 14 gives 11, the full 24 pixels.
        const int half = (i * (breadth / 2 - 1)) / (length - 2);
        for (int j = breadth / 2 - 1 - half; j <= breadth / 2 + half; ++j) {
            // Left and up have their point at the low end; the other two directions count from the
            // far end to mirror the shape.
            const int along = direction == 0 || direction == 2 ? i : length - 1 - i;
            if (across)
                p.At(along, j) = colour;
            else
                p.At(j, along) = colour;
        }
    }
}

std::string SoundName(const char* name) { return std::string("media\\dibs\\opts\\sound\\") + name + ".bmp"; }

}  // namespace

Picture EmitterPicture(bool right, bool small)
{
    const int w = small ? kEmitterWidth320 : kEmitterWidth640, h = small ? kEmitterHeight320 : kEmitterHeight640;
    Picture p = Blank(w, h);
    // A bracket hanging from the top of the screen, its lens pointing down at the panel.
    const int lensX = right ? w / 4 : w - w / 4 - 1;
    // The bracket touches the top row but starts at column 1, which keeps the top-left pixel
    // transparent.
    Fill(p, 1, 0, w - 2, h / 3, kEmitterColour);
    Outline(p, 1, 0, w - 2, h / 3, kEmitterRimColour);
    Fill(p, lensX - w / 8, h / 3, lensX + w / 8, h - 2, kEmitterColour);
    Outline(p, lensX - w / 8, h / 3, lensX + w / 8, h - 2, kEmitterRimColour);
    // Drawn last because it covers the middle of the arm's lower rim.
    Fill(p, lensX - 1, h - 3, lensX + 1, h - 1, kEmitterLensColour);
    return p;
}

Picture CarouselArrowPicture(bool left, int state)
{
    Picture p = Blank(kCarouselArrowWidth, kCarouselArrowHeight);
    Triangle(p, left ? 0 : 1, StateColour(state));
    return p;
}

Picture CheckBoxPicture(int state)
{
    const int n = kCheckBoxSize;
    Picture p = Blank(n, n);
    Fill(p, 1, 1, n - 2, n - 2, 240);
    // A checked box has the lit frame; the pressed colour is kept for the cross.
    Outline(p, 1, 1, n - 2, n - 2, StateColour(state == 2 ? 1 : state));
    // With a box of 10 the cross spans rows 3 to 6, clear of the frame.
    if (state == 2)
        for (int i = 3; i <= n - 4; ++i)
            p.At(i, i) = p.At(n - 1 - i, i) = kPauseArtOnColour;
    return p;
}

Picture CdModePicture(int mode, int state)
{
    const int w = kCdModeWidth, h = kCdModeHeight;
    Picture p = Blank(w, h);
    const uint8_t colour = StateColour(state);
    Fill(p, 1, 1, w - 2, h - 2, 240);
    Outline(p, 1, 1, w - 2, h - 2, colour);
    // The mode's sign: a ring (loop), a ring with a bar (loop1), a zigzag (random).
    const int cx = w / 2, cy = h / 2, r = h / 2 - 4;
    if (mode < 2) {
        // Comparing squared distances avoids a root. At the height of 18, r is 5 and the ring
        // takes distances from 16 to 27; the extra 2 lets in pixels such as (1, 5) at 26.
        for (int y = -r; y <= r; ++y)
            for (int x = -r - 2; x <= r + 2; ++x) {
                const int d = x * x + y * y;
                if (d >= (r - 1) * (r - 1) && d <= r * r + 2)
                    p.At(cx + x, cy + y) = colour;
            }
        if (mode == 1)
            Fill(p, cx, cy - r + 1, cx, cy + r - 1, colour);
    } else {
        for (int x = 6; x < w - 6; ++x) {
            // The wave repeats every 8 columns. With r = 5 it is at row 4 for x = 12 and at row 14
            // for x = 8. Multiplying by r before halving keeps the odd radius from being rounded
            // down first.
            const int y = cy - r + std::abs((x % 8) - 4) * r / 2;
            p.At(x, y) = colour;
        }
    }
    return p;
}

Picture TrackArrowPicture(bool up, int state)
{
    Picture p = Blank(kTrackArrowWidth, kTrackArrowHeight);
    Triangle(p, up ? 2 : 3, StateColour(state));
    return p;
}

Picture VolumeThumbPicture(bool small)
{
    const int w = small ? kVolumeThumbWidth320 : kVolumeThumbWidth, h = small ? kVolumeThumbHeight320 : kVolumeThumbHeight;
    Picture p = Blank(w, h);
    Fill(p, 1, 0, w - 2, h - 1, 242);
    Outline(p, 1, 0, w - 2, h - 1, 241);
    // A bright grip line two pixels wide, columns 5 and 6 of the 12-wide thumb.
    Fill(p, w / 2 - 1, 2, w / 2, h - 3, 244);
    return p;
}

Picture VolumeCaptionPicture(bool cd, bool small)
{
    const int w = small ? kVolumeCaptionWidth320 : kVolumeCaptionWidth;
    const int h = small ? kVolumeCaptionHeight320 : kVolumeCaptionHeight;
    Picture p = Blank(w, h);
    // A speaker and, for the CD, a disc; for the effects, sound waves.
    const uint8_t colour = kPauseArtColour;
    Fill(p, 2, h / 3, 5, h - h / 3 - 1, colour);
    // The cone gains a row above and below with each column: at height 16 it opens from rows 5 to
    // 10 up to rows 1 to 14.
    for (int i = 0; i < h / 3; ++i)
        Fill(p, 6 + i, h / 3 - i, 6 + i, h - h / 3 - 1 + i, colour);
    const int cx = w / 2 + 6, cy = h / 2, r = h / 2 - 1;
    for (int y = -r; y <= r; ++y)
        for (int x = -r; x <= r; ++x) {
            const int d = x * x + y * y;
            // The disc leaves out distances below 4 as its hole. The effects sign keeps just the
            // right half of a thin ring, an arc opening away from the speaker.
            const bool on = cd ? (d <= r * r && d >= 4) : (d <= r * r && d >= (r - 1) * (r - 1) && x > 0);
            if (on)
                p.At(cx + x, cy + y) = cd ? kPauseArtLitColour : colour;
        }
    return p;
}

bool AddPauseMenuPictures(ArchiveWriter& archive)
{
    auto add = [&](const std::string& name, const Picture& p) { return archive.AddStored(name, BuildBmp(p).Data()); };
    const std::string emitters = "media\\dibs\\ingame\\";
    const std::string arrows = "media\\dibs\\pause\\graphics\\bmp640\\";
    const std::string checks = "media\\dibs\\pause\\allies\\bmp320\\";
    // The chain stops at the first failure and returns false, but pictures stored before it are
    // not taken back out.
    return add(emitters + "emitterLeft320.bmp", EmitterPicture(false, true)) &&
           add(emitters + "emitterRight320.bmp", EmitterPicture(true, true)) &&
           add(emitters + "emitterLeft640.bmp", EmitterPicture(false, false)) &&
           add(emitters + "emitterRight640.bmp", EmitterPicture(true, false)) &&
           add(arrows + "leftoff.bmp", CarouselArrowPicture(true, 0)) &&
           add(arrows + "lefton.bmp", CarouselArrowPicture(true, 1)) &&
           add(arrows + "rightoff.bmp", CarouselArrowPicture(false, 0)) &&
           add(arrows + "righton.bmp", CarouselArrowPicture(false, 1)) &&
           add(checks + "checkoff.bmp", CheckBoxPicture(0)) && add(checks + "checkroll.bmp", CheckBoxPicture(1)) &&
           add(checks + "check.bmp", CheckBoxPicture(2));
}

bool AddSoundOptionPictures(ArchiveWriter& archive)
{
    auto add = [&](const char* name, const Picture& p) { return archive.AddStored(SoundName(name), BuildBmp(p).Data()); };
    // The order must match the mode and state numbers, since the loop counters choose both name
    // and drawing: m = 1 and s = 2 store "loop1On" with CdModePicture(1, 2).
    const char* modes[3] = {"loop", "loop1", "random"};
    const char* states[3] = {"Off", "Roll", "On"};
    bool ok = true;
    for (int m = 0; m < 3 && ok; ++m)
        for (int s = 0; s < 3 && ok; ++s)
            ok = add((std::string(modes[m]) + states[s]).c_str(), CdModePicture(m, s));
    for (int s = 0; s < 3 && ok; ++s)
        ok = add((std::string("uparrow") + states[s]).c_str(), TrackArrowPicture(true, s)) &&
             add((std::string("downarrow") + states[s]).c_str(), TrackArrowPicture(false, s));
    // musicSlider and fxSlider are the same drawing under two names.
    return ok && add("slider320", VolumeThumbPicture(true)) && add("musicSlider", VolumeThumbPicture(false)) &&
           add("fxSlider", VolumeThumbPicture(false)) && add("cdlabel320", VolumeCaptionPicture(true, true)) &&
           add("fxlabel320", VolumeCaptionPicture(false, true)) && add("cdlabel", VolumeCaptionPicture(true, false)) &&
           add("fxlabel", VolumeCaptionPicture(false, false));
}

}  // namespace kit
