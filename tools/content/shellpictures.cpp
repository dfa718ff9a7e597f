// The front end's pictures, palettes and sequences.
#include "content/shellpictures.h"

#include "content/palette.h"
#include "content/sqcwriter.h"
#include "content/toolkitpictures.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace kit {

void Fill(Picture& p, int left, int top, int right, int bottom, uint8_t colour)
{
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (x >= 0 && y >= 0 && x < p.width && y < p.height)
                p.At(x, y) = colour;
}

void Outline(Picture& p, int left, int top, int right, int bottom, uint8_t colour)
{
    Fill(p, left, top, right, top, colour);
    Fill(p, left, bottom, right, bottom, colour);
    Fill(p, left, top, left, bottom, colour);
    Fill(p, right, top, right, bottom, colour);
}

Picture Blank(int width, int height, uint8_t fill)
{
    Picture p(width, height, fill);
    p.colours = ShellPalette();
    return p;
}

namespace {

void Disc(Picture& p, float cx, float cy, float radius, uint8_t colour)
{
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy) < radius)
                p.At(x, y) = colour;
}

// Block letters of 5 x 7 cells, for the title and the logos.
void Letters(Picture& p, const char* text, int x, int y, int cell, uint8_t colour)
{
    static const struct {
        char c;
        const char* rows[7];
    } kGlyphs[] = {
        {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
        {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
        {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
        {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
        {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
        {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
        {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
        {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
        {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
        {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
    };
    for (const char* c = text; *c; ++c, x += 6 * cell) {
        for (const auto& g : kGlyphs) {
            if (g.c != *c)
                continue;
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (g.rows[row][col] == '#')
                        Fill(p, x + col * cell, y + row * cell, x + col * cell + cell - 1, y + row * cell + cell - 1,
                             colour);
        }
    }
}

// The palette files: the shell palette in a picture that shows its 256 colours.
Picture PalettePicture()
{
    Picture p = Blank(16, 16, 0);
    for (int i = 0; i < 256; ++i)
        p.At(i % 16, i / 16) = uint8_t(i);
    return p;
}

Picture MainMenuBackground()
{
    Picture p = Blank(640, 480, kShellBackdrop);
    // Darker bands at the top and bottom, the areas of the title, the menu column, the
    // sub-screen panel and the side button framed.
    Fill(p, 0, 0, 639, 20, 97);
    Fill(p, 0, 465, 639, 479, 97);
    Outline(p, 140, 30, 580, 100, 242);
    for (int row = 0; row < 4; ++row) {
        const int tops[4] = {150, 240, 325, 410};
        Outline(p, 90, tops[row] - 5, 270, tops[row] + 45, 241);
    }
    Outline(p, 350, 145, 580, 455, 241);
    Outline(p, 596, 236, 634, 304, 241);
    Fill(p, 90, 120, 580, 121, 242);
    return p;
}

Picture LogoButton(bool lit)
{
    Picture p = Blank(kShellLogoWidth, kShellLogoHeight, kDemoTransparent);
    Fill(p, 2, 2, kShellLogoWidth - 3, kShellLogoHeight - 3, 243);
    Outline(p, 2, 2, kShellLogoWidth - 3, kShellLogoHeight - 3, 245);
    Letters(p, "T2", 8, 6, 4, lit ? 244 : 246);
    for (int i = 0; i < 4; ++i)
        Fill(p, 70 + i * 16, 10, 78 + i * 16, 29, lit ? 244 : 242);
    return p;
}

// A full-screen picture: a colour ramp behind a word in block letters.
Picture Still(uint8_t fill, const char* word, int cell, uint8_t letters)
{
    Picture p = Blank(640, 480, fill);
    for (int y = 0; y < 480; ++y)
        Fill(p, 0, y, 639, y, uint8_t((fill & 0xF0) + (fill & 0x0F) * (480 - y / 2) / 480));
    Fill(p, 40, 200, 599, 280, fill);
    const int width = int(strlen(word)) * 6 * cell - cell;
    Letters(p, word, (640 - width) / 2, 240 - 7 * cell / 2, cell, letters);
    return p;
}

// The publisher's still: nested diamonds; the maker's: rings.
Picture PublisherLogo()
{
    Picture p = Still(kPublisherLogoColour, "", 1, 0);
    for (int r = 150; r > 0; r -= 30)
        for (int y = -r; y <= r; ++y) {
            const int half = r - std::abs(y);
            Fill(p, 320 - half, 240 + y, 320 + half, 240 + y, uint8_t(r / 30 % 2 ? 47 : kPublisherLogoColour));
        }
    return p;
}

Picture MakerLogo()
{
    Picture p = Still(kMakerLogoColour, "", 1, 0);
    for (int r = 160; r > 0; r -= 32)
        Disc(p, 320.0f, 240.0f, float(r), uint8_t(r / 32 % 2 ? 95 : kMakerLogoColour));
    return p;
}

// A slide: its number in bars and a frame, over its own colour.
Picture Slide(int index)
{
    Picture p = Blank(640, 480, kSlideColours[index]);
    Outline(p, 20, 20, 619, 459, 246);
    for (int bar = 0; bar <= index; ++bar)
        Fill(p, 80 + bar * 60, 360, 120 + bar * 60, 420, 245);
    char digit[2] = {char('1' + index), 0};
    Letters(p, digit, 290, 150, 12, 246);
    return p;
}

std::vector<uint8_t> Transparent(int w, int h) { return std::vector<uint8_t>(size_t(w) * size_t(h), kDemoTransparent); }

void Put(std::vector<uint8_t>& f, int w, int h, int x, int y, uint8_t colour)
{
    if (x >= 0 && y >= 0 && x < w && y < h)
        f[size_t(y) * size_t(w) + size_t(x)] = colour;
}

// A bracket that slides in from one side over the frames: its edge at fromLeft ? the
// left : the right, reaching its place at the last frame.
SequenceWriter SlidingBracket(int w, int h, bool fromLeft, int frames)
{
    SequenceWriter s{uint32_t(w), uint32_t(h)};
    for (int f = 0; f < frames; ++f) {
        std::vector<uint8_t> frame = Transparent(w, h);
        const int shift = (w * (frames - 1 - f)) / (frames - 1);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // A "D" of a thick rim: the straight side at the screen's edge.
                const float nx = float(x) / float(w - 1), ny = (float(y) - float(h) / 2.0f) / (float(h) / 2.0f);
                const float side = fromLeft ? nx : 1.0f - nx;
                const float r = std::sqrt(side * side + ny * ny * 0.8f);
                if (r > 0.55f && r < 0.95f) {
                    const int sx = fromLeft ? x - shift : x + shift;
                    Put(frame, w, h, sx, y, uint8_t(r < 0.7f ? 243 : 242));
                }
            }
        s.AddFrame(frame);
    }
    return s;
}

SequenceWriter Screen(int index)
{
    // A row of three indicator lights blinking in turn. The menu puts these pieces on the
    // edges of its buttons and sub-menu entries, a few pixels from their labels, so they stay
    // small enough to sit between a frame line and the text.
    const int w = 6, h = 3;
    SequenceWriter s{uint32_t(w), uint32_t(h)};
    for (int f = 0; f < 16; ++f) {
        std::vector<uint8_t> frame(size_t(w * h), kShellBackdrop);
        for (int light = 0; light < 3; ++light) {
            const bool on = ((f / 2 + light + index) % 3) == 0;
            for (int y = 1; y < h; ++y)
                frame[size_t(y * w + light * 2)] = uint8_t(80 + (on ? 12 : 4));
        }
        s.AddFrame(frame);
    }
    return s;
}

// A rising puff on the backdrop.
SequenceWriter Steam()
{
    const int w = 28, h = 36;
    SequenceWriter s{uint32_t(w), uint32_t(h)};
    for (int f = 0; f < 16; ++f) {
        std::vector<uint8_t> frame(size_t(w * h), kShellBackdrop);
        const float cy = float(h - 6) - float(f) * 1.6f, radius = 3.0f + float(f) * 0.5f;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (std::hypot(float(x) - float(w) / 2.0f, float(y) - cy) < radius)
                    frame[size_t(y * w + x)] = uint8_t(f < 12 ? 8 + f / 3 : 6);
        s.AddFrame(frame);
    }
    return s;
}

// A dot that swells and fades.
SequenceWriter Pulse(uint8_t colour)
{
    const int n = 12;
    SequenceWriter s{uint32_t(n), uint32_t(n)};
    for (int f = 0; f < 30; ++f) {
        std::vector<uint8_t> frame = Transparent(n, n);
        const float radius = 1.5f + 4.0f * std::sin(float(f) * 3.14159f / 29.0f);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                if (std::hypot(float(x) + 0.5f - n / 2.0f, float(y) + 0.5f - n / 2.0f) < radius)
                    frame[size_t(y * n + x)] = colour;
        s.AddFrame(frame);
    }
    return s;
}

// A turning bar.
SequenceWriter ExitThingy()
{
    const int n = 30;
    SequenceWriter s{uint32_t(n), uint32_t(n)};
    for (int f = 0; f < 16; ++f) {
        std::vector<uint8_t> frame = Transparent(n, n);
        const float a = float(f) * 3.14159f / 16.0f;
        for (float t = -12.0f; t <= 12.0f; t += 0.5f)
            for (int d = -1; d <= 1; ++d)
                Put(frame, n, n, int(n / 2 + t * std::cos(a) - d * std::sin(a)), int(n / 2 + t * std::sin(a) + d * std::cos(a)),
                    245);
        s.AddFrame(frame);
    }
    return s;
}

// ---- the campaign screens

// A campaign's map: land of the campaign's palette row, rivers and a faint grid; the dim
// copy in the row's dark shades (behind the research and support pages).
Picture CampaignMap(int index, bool dim)
{
    static const int kRows[3] = {12, 8, 6};
    const int row = kRows[index % 3];
    const int base = dim ? 1 : 4;
    Picture p = Blank(640, 480, uint8_t(row * 16 + base));
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const float wave = std::sin(float(x) * 0.02f + float(index)) * 30.0f + std::sin(float(y) * 0.03f) * 20.0f;
            if (int(float(y) + wave) % 97 < 6)
                p.At(x, y) = uint8_t(6 * 16 + (dim ? 2 : 8));   // a river
            else if ((x % 40 == 0 || y % 40 == 0))
                p.At(x, y) = uint8_t(row * 16 + base + 2);
        }
    Letters(p, index == 0 ? "1" : index == 1 ? "2" : "3", 600, 10, 3, uint8_t(dim ? 241 : 245));
    return p;
}

// A campaign's button on the select screen: a disc on the key colour, lit while hovered,
// bright and framed while pressed.
Picture CampaignSelectButton(int index, int state)
{
    // The second button's caption stands at its left, under its top: its disc keeps right.
    const int width = index == 1 ? 180 : 120, cx = index == 1 ? 125 : 60;
    Picture p = Blank(width, 110, kDemoTransparent);
    static const int kRows[3] = {12, 8, 6};
    Disc(p, float(cx), 55.0f, 45.0f, uint8_t(kRows[index] * 16 + (state == 0 ? 5 : state == 1 ? 9 : 12)));
    Letters(p, index == 0 ? "1" : index == 1 ? "2" : "3", cx - 12, 34, 4, 246);
    if (state == 2)
        Outline(p, cx - 50, 5, cx + 50, 105, 244);
    return p;
}

// An emitter arm that unfolds frame by frame from its left (or right) end.
SequenceWriter Emitter(bool fromLeft)
{
    const int w = 100, h = 12;
    SequenceWriter s{uint32_t(w), uint32_t(h)};
    for (int f = 0; f < 30; ++f) {
        std::vector<uint8_t> frame = Transparent(w, h);
        const int length = 4 + (w - 4) * f / 29;
        for (int y = 3; y < h - 3; ++y)
            for (int x = 0; x < length; ++x)
                frame[size_t(y * w + (fromLeft ? x : w - 1 - x))] = uint8_t(x % 8 < 5 ? 245 : 243);
        s.AddFrame(frame);
    }
    return s;
}

// A marker that turns through a half turn in 30 frames.
SequenceWriter ExitMarker(uint8_t colour)
{
    const int n = 24;
    SequenceWriter s{uint32_t(n), uint32_t(n)};
    for (int f = 0; f < 30; ++f) {
        std::vector<uint8_t> frame = Transparent(n, n);
        const float a = float(f) * 3.14159f / 30.0f;
        for (float t = -10.0f; t <= 10.0f; t += 0.5f)
            for (int d = -1; d <= 1; ++d)
                Put(frame, n, n, int(n / 2 + t * std::cos(a) - d * std::sin(a)), int(n / 2 + t * std::sin(a) + d * std::cos(a)),
                    colour);
        s.AddFrame(frame);
    }
    return s;
}

bool AddSequence(ArchiveWriter& archive, const std::string& name, const SequenceWriter& s)
{
    return archive.AddStored("sprites\\" + name + ".sqc", s.Build().Data());
}

}  // namespace

Picture ShellBlank(int width, int height, uint8_t fill) { return Blank(width, height, fill); }
void ShellLetters(Picture& p, const char* text, int x, int y, int cell, uint8_t colour) { Letters(p, text, x, y, cell, colour); }
void ShellFill(Picture& p, int left, int top, int right, int bottom, uint8_t colour) { Fill(p, left, top, right, bottom, colour); }
void ShellOutline(Picture& p, int left, int top, int right, int bottom, uint8_t colour)
{
    Outline(p, left, top, right, bottom, colour);
}
bool AddShellPulse(ArchiveWriter& archive, const std::string& name, uint8_t colour)
{
    return AddSequence(archive, name, Pulse(colour));
}

std::vector<Rgb> ShellPalette()
{
    std::vector<Rgb> p = DemoPalette();
    const Rgb ui[10] = {
        {48, 96, 150},    // 240 grid panels
        {30, 44, 70},     // 241 frame dark
        {90, 130, 180},   // 242 frame light
        {80, 150, 220},   // 243 pressed buttons, list and slider frames
        {255, 200, 64},   // 244 highlight
        {200, 230, 255},  // 245 text, button frames
        {255, 255, 255},  // 246 shell texts and frames, the text blend target
        {160, 220, 160},  // 247 green text
        {255, 110, 80},   // 248 warning text
        {128, 128, 144},  // 249 disabled text
    };
    for (int i = 0; i < 10; ++i)
        p[size_t(240 + i)] = ui[i];
    p[251] = Rgb{60, 255, 60};
    return p;
}

bool AddShellSequences(ArchiveWriter& archive)
{
    bool ok = AddSequence(archive, "mediumD", SlidingBracket(90, 80, true, 30)) &&
              AddSequence(archive, "largeD", SlidingBracket(140, 110, true, 30)) &&
              AddSequence(archive, "mmUpperS", SlidingBracket(60, 30, false, 30)) &&
              AddSequence(archive, "mmLowerS", SlidingBracket(60, 30, false, 30));
    for (int i = 1; ok && i <= 6; ++i)
        ok = AddSequence(archive, "screen" + std::to_string(i), Screen(i));
    for (int i = 1; ok && i <= 3; ++i)
        ok = AddSequence(archive, "steam" + std::to_string(i), Steam());
    return ok && AddSequence(archive, "mmUpperPulse", Pulse(244)) && AddSequence(archive, "mmLowerPulse", Pulse(251)) &&
           AddSequence(archive, "mmExitThingy", ExitThingy()) && AddSequence(archive, "campLeftS", Emitter(true)) &&
           AddSequence(archive, "campRightS", Emitter(false)) &&
           AddSequence(archive, "campLowerPulse", Pulse(251)) && AddSequence(archive, "campUpperPulse", Pulse(244)) &&
           AddSequence(archive, "topExit", ExitMarker(245)) && AddSequence(archive, "bottomExit", ExitMarker(244));
}

bool AddShellPictures(ArchiveWriter& archive)
{
    const Bytes palette = BuildBmp(PalettePicture());
    bool ok = true;
    for (const char* name : {"shellpal", "titlepal", "logoVexpal", "logokestrompal", "slide1pal", "slide2pal",
                             "slide3pal", "creditspal"})
        ok = ok && archive.AddStored(std::string("media\\palettes\\") + name + ".bmp", palette.Data());
    ok = ok && archive.AddPacked("media\\dibs\\mainmenu\\mainmenu.bmp", BuildBmp(MainMenuBackground()).Data()) &&
         archive.AddStored("media\\dibs\\mainmenu\\shelllogo.bmp", BuildBmp(LogoButton(false)).Data()) &&
         archive.AddStored("media\\dibs\\mainmenu\\shelllogo2.bmp", BuildBmp(LogoButton(true)).Data()) &&
         archive.AddPacked("media\\dibs\\intros\\logoVex.bmp", BuildBmp(PublisherLogo()).Data()) &&
         archive.AddPacked("media\\dibs\\intros\\logokestrom.bmp", BuildBmp(MakerLogo()).Data()) &&
         archive.AddPacked("media\\dibs\\intros\\titlescreen.bmp",
                           BuildBmp(Still(kTitleColour, "TESSAROK 2", 8, 246)).Data());
    for (int i = 0; ok && i < 3; ++i)
        ok = archive.AddPacked("media\\dibs\\intros\\slide" + std::to_string(i + 1) + ".bmp", BuildBmp(Slide(i)).Data());
    // The controls screen's slider knob and the arrows of the graphics and customize lists.
    ok = ok && archive.AddStored("media\\dibs\\opts\\kbd\\knob.bmp", BuildBmp(SliderThumbPicture()).Data());
    for (bool up : {true, false}) {
        const std::string arrow = std::string("media\\dibs\\customize\\") + (up ? "upArrow" : "downArrow");
        ok = ok && archive.AddStored(arrow + "Off.bmp", BuildBmp(ArrowPicture(up, false)).Data()) &&
             archive.AddStored(arrow + "On.bmp", BuildBmp(ArrowPicture(up, true)).Data());
    }
    // The campaign screens: the three maps and their dim copies, the select screen, its
    // buttons, and the support page's folded emitters.
    const std::string campaign = "media\\dibs\\campaign\\";
    for (int i = 0; ok && i < 3; ++i) {
        const std::string n = std::to_string(i + 1);
        ok = archive.AddPacked(campaign + "campaign" + n + ".bmp", BuildBmp(CampaignMap(i, false)).Data()) &&
             archive.AddPacked(campaign + "campaign" + n + "Dim.bmp", BuildBmp(CampaignMap(i, true)).Data());
        const char* states[3] = {"Off", "Roll", "On"};
        for (int st = 0; ok && st < 3; ++st)
            ok = archive.AddStored(campaign + "campaignSelect" + n + states[st] + ".bmp",
                                   BuildBmp(CampaignSelectButton(i, st)).Data());
    }
    Picture select = Blank(640, 480, kShellBackdrop);
    for (int y = 0; y < 480; y += 24)
        Fill(select, 0, y, 639, y, 240);
    Picture folded = Blank(40, 12, kDemoTransparent);
    Fill(folded, 0, 3, 39, 8, 243);
    Outline(folded, 0, 3, 39, 8, 245);
    return ok && archive.AddPacked(campaign + "campaignSelect.bmp", BuildBmp(select).Data()) &&
           archive.AddStored(campaign + "foldedEmitter.bmp", BuildBmp(folded).Data());
}

}  // namespace kit
