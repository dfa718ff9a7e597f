// The demo content's fonts on the screen of a headless run: the seven TrueType fonts and
// the three bitmap fonts drawn into the back buffer, flipped, and read back from the
// captured frame.
#include "host/hostdisplay.h"
#include "host/hosttext.h"
#include "platform/archive.h"
#include "platform/newnew.h"
#include "platform/startup.h"
#include "support/process.h"
#include "ui/charset.h"
#include "ui/draw2d.h"
#include "ui/image.h"
#include "ui/shellfonts.h"
#include "ui/text.h"
#include "uifixture.h"

#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Draws text with several font kinds into one 640x480 frame, has the flip write it to a TGA file,
// and judges the result by counting palette indices in rectangles. SetUp opens the display, enters
// the demo directory and loads palette and fonts; TearDown releases them and returns to the old
// directory. The test reads the file into m_frame, which both Ink overloads scan, so they mean
// something only after that step.
class TextCaptureTest : public testing::Test {
protected:
    void SetUp() override
    {
        OpenTestDisplay();
        ASSERT_NE(getcwd(m_oldDir, sizeof m_oldDir), nullptr);
        // The data paths below are relative, so the directory changes before anything is loaded.
        ASSERT_EQ(chdir(TESSAROK_DEMO_DIR), 0);
        LoadArchiveDirectories();
        ASSERT_EQ(SetPaletteFromBitmap("data\\bg.bmp"), 1);
        ResetTextState();
        // Cleared so that the test's check for 1 reflects this InitShellFonts call and not an
        // earlier one.
        gShellFontsReady = 0;
        InitShellFonts();
        // Comes after the palette is set, since the blend rows are worked out from its colours.
        InitTextRenderer(nullptr);
    }
    void TearDown() override
    {
        FreeTextRenderer();
        FreeShellFonts();
        gShellFontsReady = 0;
        HostSetCaptureRequest("");
        FreeArchiveDirectories();
        CloseArchiveFiles();
        EXPECT_EQ(chdir(m_oldDir), 0);
    }

    // Ink of the colour inside [left, right) x [top, bottom) of the captured frame.
    int Ink(uint8_t colour, int left, int top, int right, int bottom) const
    {
        // The frame is stored bottom row first: screen row 0 starts at 479 * 640 = 306560 and row
        // 479 at 0. Nothing checks the bounds, so callers stay within 640x480.
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                n += m_frame[size_t(479 - y) * 640 + size_t(x)] == colour;
        return n;
    }
    // With no colour given, every pixel that differs from the background index counts as ink.
    int Ink(int left, int top, int right, int bottom) const
    {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                n += m_frame[size_t(479 - y) * 640 + size_t(x)] != m_background;
        return n;
    }

    TempDir m_shots;
    char m_oldDir[4096];
    std::vector<uint8_t> m_frame;
    // Serves both as the clear colour and as what Ink treats as blank, so the two cannot drift
    // apart.
    uint8_t m_background = 240;
};

TEST_F(TextCaptureTest, DemoFontsDrawReadableTextIntoACapturedFrame)
{
    ASSERT_EQ(gShellFontsReady, 1);
    for (int i = 0; i < kGdiFontCount; ++i)
        ASSERT_NE(GetGdiFont(i), nullptr) << kGdiFonts[i].face;
    for (int i = 0; i < kShellCharSetCount; ++i) {
        ASSERT_NE(GetCharSet(i), nullptr);
        ASSERT_FALSE(GetCharSet(i)->IsEmpty()) << kShellCharSetFiles[i];
    }
    // The character heights the fonts were asked for, give or take the faces' line gaps.
    const int lineHeights[kGdiFontCount][2] = {{9, 14}, {10, 15}, {9, 14}, {12, 18}, {14, 20}, {15, 22}, {50, 70}};
    for (int i = 0; i < kGdiFontCount; ++i) {
        EXPECT_GE(HostFontHeight(GetGdiFont(i)), lineHeights[i][0]) << i;
        EXPECT_LE(HostFontHeight(GetGdiFont(i)), lineHeights[i][1]) << i;
    }

    ASSERT_TRUE(HostSetCaptureRequest(("frames=1;dir=" + m_shots.Path()).c_str()));
    // Set ahead of BeginFrame so that the untouched parts of the frame hold the index Ink leaves
    // out.
    SetClearColour(m_background);
    BeginFrame();
    // TrueType text straight onto the back buffer, each line in its own colour.
    struct Line {
        int font;
        const char* text;
        uint32_t rgb;
        int y;
    };
    const Line lines[] = {
        {6, "TESSAROK 2", MakeRgb(255, 200, 64), 10},      {5, "Lauck Linear 15 bold", MakeRgb(200, 220, 255), 80},
        {4, "Neuropol 14: the quick brown fox", MakeRgb(160, 200, 160), 110},
        {3, "Neuropol 12 bold", MakeRgb(255, 96, 64), 135},
        {2, "Neuropol 9 jumps over", MakeRgb(255, 255, 255), 155},
        {1, "Arial 10: 0123456789", MakeRgb(255, 255, 255), 172},
        {0, "Arial 9: the lazy dog", MakeRgb(255, 255, 200), 188},
    };
    int32_t titleWidth = 0;
    for (const Line& l : lines) {
        HostTextStyle style{GetGdiFont(l.font), l.rgb, 1};
        ASSERT_EQ(HostTextOut(gBackBuffer, style, 20, l.y, l.text, -1), HOST_S_OK) << l.text;
        if (l.font == 6)
            HostGetTextExtent(style, l.text, -1, &titleWidth, nullptr);
    }
    // Word-wrapped text in a rectangle, with a tab.
    HostRect box = {360, 80, 620, 200};
    HostTextStyle boxStyle{GetGdiFont(1), MakeRgb(200, 220, 255), 1};
    int32_t boxHeight = HostDrawText(gBackBuffer, boxStyle,
                                     "Word-wrapped text in a box:\tthe front end's descriptions are laid out like this.",
                                     -1, &box, HOST_DT_WORDBREAK | HOST_DT_EXPANDTABS);
    // At least two lines tall, which shows that the text wrapped within the 260 pixel width.
    EXPECT_GE(boxHeight, 2 * HostFontHeight(GetGdiFont(1)));

    // The three bitmap fonts, solid and translucent, and the built-in font.
    LockBackBuffer();
    SetTextColour(255);
    const char* names[kShellCharSetCount] = {"nasal8: solid text and", "system12: solid text and",
                                             "nasal14: solid text and"};
    for (int i = 0; i < kShellCharSetCount; ++i) {
        SetFont(GetCharSet(i));
        // Code 8 selects solid drawing in the text colour, here 255; a line without it starts
        // translucent, as the DrawTextAt below does.
        PrintTextAt(20, 230 + 30 * i, "\b%s", names[i]);
        FillRect(300, 226 + 30 * i, 620, 250 + 30 * i, 243);
        DrawTextAt(310, 230 + 30 * i, "translucent text toward 245");
    }
    ResetFont();
    DrawTextAt(20, 330, "\bTHE BUILT-IN FONT: 0123456789 (OK?) [A-Z]");
    UnlockBackBuffer();
    FlipDisplay();

    int32_t w = 0, h = 0;
    uint8_t* pixels = nullptr;
    ASSERT_EQ(ReadTgaFile(&w, &h, &pixels, (m_shots.Path() + "/frame_0001.tga").c_str()), 1);
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 480);
    // One byte per pixel, a palette index. The copy lets the pool buffer be freed at once.
    m_frame.assign(pixels, pixels + 640 * 480);
    PoolFree(pixels);

    HostColour colours[256];
    HostGetSurfaceColours(gBackBuffer, colours);
    // Smallest squared distance over the palette, with red in the low byte of rgb. The strict
    // comparison keeps the lowest index on a tie, and 1 << 30 exceeds the largest possible
    // distance, 3 * 255 * 255 = 195075.
    auto nearest = [&](uint32_t rgb) {
        int best = 1 << 30, index = 0;
        for (int i = 0; i < 256; ++i) {
            int dr = int(rgb & 255) - colours[i].red, dg = int((rgb >> 8) & 255) - colours[i].green,
                db = int((rgb >> 16) & 255) - colours[i].blue;
            if (dr * dr + dg * dg + db * db < best) {
                best = dr * dr + dg * dg + db * db;
                index = i;
            }
        }
        return uint8_t(index);
    };
    // The title: unantialiased ink in the one nearest colour, within its measured width.
    uint8_t gold = nearest(MakeRgb(255, 200, 64));
    EXPECT_GT(Ink(gold, 20, 10, 20 + titleWidth, 75), 1500);
    // Two pixels of slack past the measured width; the rows stop at 78, short of the next text at
    // 80.
    EXPECT_EQ(Ink(gold, 20 + titleWidth + 2, 0, 640, 78), 0);
    // The first call takes four arguments and counts any ink, the second only gold. Equal counts
    // mean that no pixel has an in-between colour.
    EXPECT_EQ(Ink(0, 10, 20 + titleWidth, 75) - Ink(gold, 0, 10, 20 + titleWidth, 75), 0) << "antialiased edges";
    // The right edge of 340 keeps the wrapped box, which starts at 360, out of the count.
    for (const Line& l : lines)
        EXPECT_GT(Ink(nearest(l.rgb), 20, l.y, 340, l.y + 20), 40) << l.text;
    EXPECT_GT(Ink(360, 80, 620, 80 + boxHeight), 150);
    // Ends at row 226, where the first light box begins.
    EXPECT_EQ(Ink(360, 80 + boxHeight + 1, 640, 226), 0);
    for (int i = 0; i < kShellCharSetCount; ++i) {
        EXPECT_GT(Ink(255, 20, 230 + 30 * i, 300, 250 + 30 * i), 60) << kShellCharSetFiles[i];
        // Translucent glyph pixels mix the light box they lie on toward the dark 245.
        int mixed = 0, brightness = colours[243].red + colours[243].green + colours[243].blue;
        // Both ends are included, unlike in Ink, so the loop covers columns 300 to 620 and, for i
        // = 0, rows 226 to 250.
        for (int y = 226 + 30 * i; y <= 250 + 30 * i; ++y)
            for (int x = 300; x <= 620; ++x) {
                const HostColour& c = colours[m_frame[size_t(479 - y) * 640 + size_t(x)]];
                if (m_frame[size_t(479 - y) * 640 + size_t(x)] != 243) {
                    ++mixed;
                    EXPECT_LT(c.red + c.green + c.blue, brightness);
                }
            }
        EXPECT_GT(mixed, 100) << kShellCharSetFiles[i];
    }
    EXPECT_GT(Ink(255, 20, 330, 300, 336), 150);
    // Nothing strays below the text.
    EXPECT_EQ(Ink(0, 340, 640, 480), 0);
}

}  // namespace
