// The host's TrueType text on memory surfaces: faces by name, extents with the extra
// spacing, unantialiased glyphs in the nearest palette colour, and the rectangle layout
// with word breaks and tab stops.
#include "host/hosttext.h"

#include "content/kitfile.h"
#include "support/process.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// Draws and measures text through the host calls and judges the result by reading pixels back.
// SetUp builds a 200 by 60 surface filled with index 3 and a palette whose entry 77 is the one
// near yellow, so the pixel counts of 3 and 77 separate background from text. Width sends
// measurements through HostGetTextExtent and checks the height on the way. Histogram takes the
// surface lock itself, so a test that holds the lock must give it back first.
class HostTextTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_font = HostCreateFont(-12, HOST_FW_NORMAL, "Arial");
        ASSERT_NE(m_font, nullptr);
        ASSERT_EQ(HostCreateSurface(nullptr, 200, 60, HOST_CAPS_OFFSCREENPLAIN, &m_surface), HOST_S_OK);
        HostColour colours[256];
        // The first component climbs from 0 to 255 with the others at 0, so the ramp stays far
        // from yellow. For (255, 240, 10) the closest ramp entry is off by 240 in the second
        // component, while entry 77 is off by 5, 10 and 0.
        for (int i = 0; i < 256; ++i)
            colours[i] = HostColour{uint8_t(i), 0, 0, 0};
        colours[77] = HostColour{250, 250, 10, 0};   // the nearest to a yellow
        ASSERT_EQ(HostCreatePalette(nullptr, colours, &m_palette), HOST_S_OK);
        HostSetSurfacePalette(m_surface, m_palette);
        // Index 3 is not zero, so a fill that ran into the row padding would be noticed by
        // Histogram.
        HostColourFill(m_surface, nullptr, 3);
    }
    void TearDown() override
    {
        HostDeleteFont(m_font);
        HostReleaseSurface(m_surface);
        HostReleasePalette(m_palette);
    }
    // Pixel values and their counts inside the surface, and whether the padding was touched.
    std::vector<int> Histogram(bool* paddingTouched = nullptr) const
    {
        HostSurfaceDesc d;
        // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
        EXPECT_EQ(HostLockSurface(m_surface, &d), HOST_S_OK);
        std::vector<int> counts(256, 0);
        bool touched = false;
        // Each row is walked to its pitch, not its width. Bytes past the width are padding and are
        // expected to hold 0, so a stray 77 there shows up, while a stray 0 would not.
        for (int y = 0; y < d.height; ++y)
            for (int x = 0; x < d.pitch; ++x) {
                uint8_t v = d.pixels[y * d.pitch + x];
                if (x < d.width)
                    ++counts[v];
                else if (v)
                    touched = true;
            }
        HostUnlockSurface(m_surface);
        if (paddingTouched)
            *paddingTouched = touched;
        return counts;
    }
    int32_t Width(const char* text, int32_t extra, HostFont* font = nullptr) const
    {
        int32_t w = -1, h = -1;
        // A length of -1 measures up to the terminator. Both results start at -1, so a call that
        // leaves them alone fails the height check, which also applies to an empty string.
        EXPECT_TRUE(HostGetTextExtent({font ? font : m_font, 0, extra}, text, -1, &w, &h));
        EXPECT_EQ(h, HostFontHeight(font ? font : m_font));
        return w;
    }

    HostFont* m_font = nullptr;
    HostSurface* m_surface = nullptr;
    HostPalette* m_palette = nullptr;
};

TEST_F(HostTextTest, ExtentsCountTheExtraSpacingOfEveryCharacter)
{
    EXPECT_GT(Width("Hello", 0), 20);
    // The extra pixels follow the last character too: five letters with 3 extra grow by 15, not
    // 12.
    EXPECT_EQ(Width("Hello", 1), Width("Hello", 0) + 5);
    EXPECT_EQ(Width("Hello", 3), Width("Hello", 0) + 15);
    EXPECT_EQ(Width("", 1), 0);
    EXPECT_EQ(Width("He", 0) + Width("llo", 0), Width("Hello", 0));   // no kerning
    int32_t w = 0;
    // An explicit length of 2 stops after "He", and the height may be left out with a null
    // pointer.
    EXPECT_TRUE(HostGetTextExtent({m_font, 0, 1}, "Hello", 2, &w, nullptr));
    EXPECT_EQ(w, Width("He", 1));
    // A requested -12 may give a line of 12 to 16 pixels, so the layout test takes its line height
    // from HostFontHeight.
    EXPECT_GE(HostFontHeight(m_font), 12);
    EXPECT_LE(HostFontHeight(m_font), 16);
}

TEST_F(HostTextTest, FacesWeightsAndTheGamesFontFiles)
{
    HostFont* bold = HostCreateFont(-12, HOST_FW_BOLD, "arial");
    // A name that matches no face still yields a font, and it measures the same as Arial below.
    HostFont* unknown = HostCreateFont(-12, HOST_FW_NORMAL, "No Such Face");
    HostFont* big = HostCreateFont(-24, HOST_FW_NORMAL, "Arial");
    ASSERT_NE(bold, nullptr);
    ASSERT_NE(unknown, nullptr);
    ASSERT_NE(big, nullptr);
    EXPECT_GT(Width("MMMM", 0, bold), Width("MMMM", 0));
    EXPECT_EQ(Width("MMMM", 0, unknown), Width("MMMM", 0));
    EXPECT_GT(HostFontHeight(big), HostFontHeight(m_font) + 8);
    HostDeleteFont(bold);
    HostDeleteFont(unknown);
    HostDeleteFont(big);

    // A font file answers to the face it stands for and to its own family name.
    TempDir dir;
    std::vector<uint8_t> notAFont(2000, 'x');
    ASSERT_TRUE(kit::WriteFile(dir.File("fonts/junk.ttf"), notAFont));
    // The result is 0 for a refused file, whether it is absent or present with unusable contents,
    // and 1 for an added one.
    EXPECT_EQ(HostAddFontResource((dir.Path() + "/fonts/missing.ttf").c_str()), 0);
    EXPECT_EQ(HostAddFontResource((dir.Path() + "/fonts/junk.ttf").c_str()), 0);
    std::string demo = std::string(TESSAROK_DEMO_DIR) + "/fonts/neuropol.ttf";
    {
        // The face first added from a folder that is gone by the time it is drawn with: the
        // file added again from elsewhere takes its place.
        TempDir gone;
        std::ifstream in(demo, std::ios::binary);
        // The inner parentheses keep this from being parsed as a function declaration. A stream
        // that failed to open gives an empty vector, which the next line catches.
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(bytes.empty());
        ASSERT_TRUE(kit::WriteFile(gone.File("fonts/neuropol.ttf"), bytes));
        ASSERT_EQ(HostAddFontResource((gone.Path() + "/fonts/neuropol.ttf").c_str()), 1);
    }
    ASSERT_EQ(HostAddFontResource(demo.c_str()), 1);
    HostFont* neuropol = HostCreateFont(-12, HOST_FW_NORMAL, "Neuropol");
    HostFont* family = HostCreateFont(-12, HOST_FW_NORMAL, "DejaVu Sans");
    ASSERT_NE(neuropol, nullptr);
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(Width("Neuropol MMMM", 0, neuropol), Width("Neuropol MMMM", 0, family));
    // Guards the check above: had both names fallen back as an unknown face does, their widths
    // would equal Arial's.
    EXPECT_NE(Width("Neuropol MMMM", 0, neuropol), Width("Neuropol MMMM", 0));
    HostDeleteFont(neuropol);
    HostDeleteFont(family);
}

TEST_F(HostTextTest, GlyphsAreOneNearestColourOnATransparentBackground)
{
    // The colour is packed with red in the low byte: 0x0AF0FF splits into 0x0A blue, 0xF0 green
    // and 0xFF red. The 1 is the extra spacing.
    HostTextStyle style{m_font, 0x0AF0FF, 1};   // RGB(255, 240, 10): nearest is 77
    ASSERT_EQ(HostTextOut(m_surface, style, 4, 4, "Tessarok 2", -1), HOST_S_OK);
    std::vector<int> counts = Histogram();
    EXPECT_GT(counts[77], 60);
    // The two counts must fill all 12000 pixels, so a blended edge pixel of another index would
    // make the sum fall short.
    EXPECT_EQ(counts[77] + counts[3], 200 * 60) << "only the text colour over the untouched background";
    // Partly and wholly off the surface: nothing outside it is written.
    for (int x : {-30, 180, 1000, -1000})
        for (int y : {-8, 55, 1000, -1000})
            ASSERT_EQ(HostTextOut(m_surface, style, x, y, "Wjg|", -1), HOST_S_OK);
    // Starts as true so that the check below passes only if Histogram really wrote the flag.
    bool touched = true;
    counts = Histogram(&touched);
    EXPECT_FALSE(touched);
    EXPECT_EQ(counts[77] + counts[3], 200 * 60);
    // A locked surface is refused.
    HostSurfaceDesc d;
    ASSERT_EQ(HostLockSurface(m_surface, &d), HOST_S_OK);
    // The two calls report refusal differently: HostTextOut by a result other than HOST_S_OK,
    // HostDrawText by a height of 0.
    EXPECT_NE(HostTextOut(m_surface, style, 4, 4, "x", -1), HOST_S_OK);
    HostRect small = {0, 0, 10, 10};
    EXPECT_EQ(HostDrawText(m_surface, style, "x", -1, &small, 0), 0);
    HostUnlockSurface(m_surface);
}

TEST_F(HostTextTest, RectangleLayoutBreaksWordsAndExpandsTabs)
{
    HostTextStyle style{m_font, 0x0AF0FF, 1};
    int32_t line = HostFontHeight(m_font);
    const char* text = "one two three four five six";
    struct Case {
        const char* what;
        const char* text;
        int32_t width;
        uint32_t format;
        int lines;
    };
    // In "two per line" the width just holds the widest pair, giving "one two", "three four" and
    // "five six". In "a long word alone" the middle word is wider than the rectangle and still
    // gets a line to itself, so the count is 3. A carriage return with its line feed counts as one
    // break.
    const Case cases[] = {
        {"fits", text, 400, HOST_DT_WORDBREAK, 1},
        {"no word breaks", text, 60, 0, 1},
        {"single line", "a\nb", 60, HOST_DT_SINGLELINE, 1},
        {"line feeds", "a\nb\r\nc", 200, 0, 3},
        {"two per line", text, Width("three four", 1) + 1, HOST_DT_WORDBREAK, 3},
        {"a long word alone", "a incomprehensibilities b", Width("a", 1) * 3, HOST_DT_WORDBREAK, 3},
    };
    for (const Case& c : cases) {
        // Measuring moves the bottom edge to fit the text, so drawing gets a fresh rectangle.
        // Three lines of at most 16 from a top of 5 end at 53, inside the 55 given.
        HostRect measured = {10, 5, 10 + c.width, 55};
        EXPECT_EQ(HostDrawText(m_surface, style, c.text, -1, &measured, c.format | HOST_DT_CALCRECT), c.lines * line)
            << c.what;
        EXPECT_EQ(measured.bottom, 5 + c.lines * line) << c.what;
        HostRect rect = {10, 5, 10 + c.width, 55};
        EXPECT_EQ(HostDrawText(m_surface, style, c.text, -1, &rect, c.format), c.lines * line) << c.what;
    }
    // Tab stops every eight average character widths; without expansion a tab is a
    // character of no width (with its extra pixel).
    HostRect tabbed = {0, 0, 200, 20}, plain = {0, 0, 200, 20};
    HostDrawText(m_surface, style, "\tX", -1, &tabbed, HOST_DT_EXPANDTABS | HOST_DT_CALCRECT);
    HostDrawText(m_surface, style, "\tX", -1, &plain, HOST_DT_CALCRECT);
    EXPECT_EQ(plain.right, 1 + Width("X", 1));
    // The tab ends exactly on the stop and adds no extra pixel of its own, unlike the unexpanded
    // tab above. The width of "x" stands for the average character width.
    EXPECT_EQ(tabbed.right, 8 * (Width("x", 0)) + Width("X", 1));
    // Drawing stays inside the rectangle.
    HostColourFill(m_surface, nullptr, 3);
    // The rectangle is 20 high, less than two lines of at least 12, so wrapped text has to be cut
    // at the bottom as well.
    HostRect clip = {20, 10, 60, 30};
    HostDrawText(m_surface, style, text, -1, &clip, HOST_DT_WORDBREAK);
    HostSurfaceDesc d;
    ASSERT_EQ(HostLockSurface(m_surface, &d), HOST_S_OK);
    int inside = 0, outside = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
            if (d.pixels[y * d.pitch + x] == 77)
                (x >= 20 && x < 60 && y >= 10 && y < 30 ? inside : outside)++;
    HostUnlockSurface(m_surface);
    EXPECT_GT(inside, 30);
    EXPECT_EQ(outside, 0);
}

}  // namespace
