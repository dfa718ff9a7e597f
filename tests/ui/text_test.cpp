// The text renderer on memory surfaces: golden bytes of every drawing mode and of the
// control codes, clipping, the pulse, blend tables, and the formatter.
#include "ui/text.h"

#include "content/cstwriter.h"
#include "host/hostdisplay.h"
#include "host/hostsys.h"
#include "platform/newnew.h"
#include "support/process.h"
#include "ui/blendtable.h"
#include "ui/charset.h"
#include "ui/display.h"
#include "ui/shellfonts.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kW = 8, kH = 6;
constexpr uint8_t kBack = 0x10;

std::string Format(const char* format, ...)
{
    char out[kPrintBufferSize];
    va_list args;
    va_start(args, format);
    FormatText(out, sizeof out, format, args);
    va_end(args);
    return out;
}

// A memory surface (its rows padded to a pitch of 32) that DrawGlyphs reaches through
// LockSurface, shown as rows of hex bytes; the padding must stay untouched.
struct Surface {
    HostSurface* surface = nullptr;
    Surface()
    {
        EXPECT_EQ(HostCreateSurface(nullptr, kW, kH, HOST_CAPS_OFFSCREENPLAIN, &surface), HOST_S_OK);
        HostRect all = {0, 0, kW, kH};
        HostColourFill(surface, &all, kBack);
    }
    ~Surface() { HostReleaseSurface(surface); }
    int Draw(const char* text)
    {
        LockSurface(surface);
        int height = DrawGlyphs(text);
        UnlockSurface(surface);
        return height;
    }
    std::vector<std::string> Rows() const
    {
        HostSurfaceDesc d;
        EXPECT_EQ(HostLockSurface(surface, &d), HOST_S_OK);
        EXPECT_GT(d.pitch, kW);
        std::vector<std::string> rows;
        for (int y = 0; y < kH; ++y) {
            std::string row;
            for (int x = 0; x < kW; ++x) {
                char b[4];
                snprintf(b, sizeof b, x ? " %02X" : "%02X", d.pixels[y * d.pitch + x]);
                row += b;
            }
            for (int x = kW; x < d.pitch; ++x)
                if (d.pixels[y * d.pitch + x] != 0)
                    row += " (padding written)";
            rows.push_back(row);
        }
        HostUnlockSurface(surface);
        return rows;
    }
};

uint8_t* PoolBytes(size_t n)
{
    uint8_t* p = static_cast<uint8_t*>(PoolAlloc(n));
    memset(p, 0, n);
    return p;
}

class TextTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(getcwd(m_oldDir, sizeof m_oldDir), nullptr);
        ASSERT_EQ(chdir(m_dir.Path().c_str()), 0);
        // 'A' is 2 wide (pixels 64 0 / 1 200), 'B' 1 wide (9 / 0); height 2.
        kit::CharSetWriter w(2);
        int blank = w.AddGlyph(1, {0, 0});
        int a = w.AddGlyph(2, {64, 0, 1, 200});
        int b = w.AddGlyph(1, {9, 0});
        w.MapAll(blank);
        w.Map('A', a);
        w.Map('B', b);
        ASSERT_TRUE(w.Write(m_dir.File("test.cst")));
        ASSERT_EQ(m_font.Load("test.cst"), 1);

        // A table whose every entry shows where it came from: blend [c][k] = c + 0x40 + 2k;
        // base 0x20, 4 cycle colours 0x40-0x43, noise rows [r][i] = 0x60 + 16r + (i & 15).
        m_table.m_count = 4;
        m_table.m_mask = 3;
        m_table.m_baseColour = 0x20;
        m_table.m_rowStep = (4 << 16) / 2;
        m_table.m_rows = 2;
        m_table.m_pCycleColours = PoolBytes(4);
        for (int i = 0; i < 4; ++i)
            m_table.m_pCycleColours[i] = uint8_t(0x40 + i);
        m_table.m_pRowTables = PoolBytes(2 * 256);
        for (int r = 0; r < 2; ++r)
            for (int i = 0; i < 256; ++i)
                m_table.m_pRowTables[r * 256 + i] = uint8_t(0x60 + 16 * r + (i & 15));
        m_table.m_pBlendRows = PoolBytes(256 * 16);
        for (int c = 0; c < 256; ++c)
            for (int k = 0; k < 16; ++k)
                m_table.m_pBlendRows[c * 16 + k] = uint8_t(c + 0x40 + 2 * k);

        ResetTextState();
        gTextBlendTable = &m_table;
        SetFont(&m_font);
        SetTextColour(0xC0);
        SetTextBackColour(0x01);
        SetTextPos(1, 1);
    }
    void TearDown() override
    {
        gTextBlendTable = nullptr;
        gCurrentFont = nullptr;
        ResetTextState();
        EXPECT_EQ(chdir(m_oldDir), 0);
    }

    TempDir m_dir;
    char m_oldDir[4096];
    CharSet m_font;
    BlendTable m_table;
};

using Rows = std::vector<std::string>;

TEST_F(TextTest, EveryModeDrawsItsGoldenBytes)
{
    struct Case {
        const char* mode;
        const char* text;
        uint32_t frameCounter;
        Rows rows;   // rows 1 and 2; the others stay the background
    };
    const Case cases[] = {
        {"solid (code 8)", "\bAB", 0, {"10 C0 10 10 C0 10 10 10", "10 C0 C0 10 10 10 10 10"}},
        {"row gradient (11)", "\vAB", 0, {"10 20 10 10 20 10 10 10", "10 22 22 10 10 10 10 10"}},
        {"colour cycle (13)", "\rAB", 0, {"10 40 10 10 42 10 10 10", "10 43 40 10 10 10 10 10"}},
        {"noise ramp (12)", "\fAB", 0, {"10 61 10 10 64 10 10 10", "10 71 72 10 10 10 10 10"}},
        {"shade by value (})", "}AB", 0, {"10 2F 10 10 22 10 10 10", "10 20 51 10 10 10 10 10"}},
        // 200 is past the blend depth and takes its last level, like 64.
        {"translucent (start of row)", "AB", 0, {"10 6E 10 10 54 10 10 10", "10 50 6E 10 10 10 10 10"}},
        {"pulsing translucency, rising (~)", "~AB", 4, {"10 5A 10 10 5A 10 10 10", "10 5A 5A 10 10 10 10 10"}},
        {"pulsing translucency, falling (~)", "~AB", 20, {"10 64 10 10 64 10 10 10", "10 64 64 10 10 10 10 10"}},
    };
    for (const Case& c : cases) {
        Surface s;
        gTextFrameCounter = c.frameCounter;
        EXPECT_EQ(s.Draw(c.text), 2) << c.mode;
        Rows expected(kH, "10 10 10 10 10 10 10 10");
        expected[1] = c.rows[0];
        expected[2] = c.rows[1];
        EXPECT_EQ(s.Rows(), expected) << c.mode;
    }
    EXPECT_EQ(gTextX, 1);   // the position does not move
}

TEST_F(TextTest, ControlCodesGoldenBytes)
{
    struct Case {
        const char* what;
        const char* text;
        int transparent;
        Rows rows;
    };
    const Case cases[] = {
        // Opaque: empty pixels and the gap before more text take the back colour.
        {"opaque", "\bAB", 0,
         {"10 10 10 10 10 10 10 10", "10 C0 01 01 C0 10 10 10", "10 C0 C0 01 01 10 10 10", "10 10 10 10 10 10 10 10",
          "10 10 10 10 10 10 10 10", "10 10 10 10 10 10 10 10"}},
        // 9 makes the rest transparent until the next 9 or 8.
        {"code 9", "\bA\tB", 0,
         {"10 10 10 10 10 10 10 10", "10 C0 01 01 C0 10 10 10", "10 C0 C0 01 10 10 10 10", "10 10 10 10 10 10 10 10",
          "10 10 10 10 10 10 10 10", "10 10 10 10 10 10 10 10"}},
        {"code 9 twice", "\bA\t\tB", 0,
         {"10 10 10 10 10 10 10 10", "10 C0 01 01 C0 10 10 10", "10 C0 C0 01 01 10 10 10", "10 10 10 10 10 10 10 10",
          "10 10 10 10 10 10 10 10", "10 10 10 10 10 10 10 10"}},
        // 8 goes back to the text colour, the transparent flag and solid drawing.
        {"code 8", "\v\tA\bB", 1,
         {"10 10 10 10 10 10 10 10", "10 20 01 01 C0 10 10 10", "10 22 22 01 10 10 10 10", "10 10 10 10 10 10 10 10",
          "10 10 10 10 10 10 10 10", "10 10 10 10 10 10 10 10"}},
        // 10 draws the next line one font height lower, from the text x.
        {"code 10", "\bAB\nBA", 1,
         {"10 10 10 10 10 10 10 10", "10 C0 10 10 C0 10 10 10", "10 C0 C0 10 10 10 10 10", "10 C0 10 C0 10 10 10 10",
          "10 10 10 C0 C0 10 10 10", "10 10 10 10 10 10 10 10"}},
    };
    for (const Case& c : cases) {
        Surface s;
        SetTextTransparent(c.transparent);
        s.Draw(c.text);
        EXPECT_EQ(s.Rows(), c.rows) << c.what;
    }
}

TEST_F(TextTest, ControlCharactersCountOnlyWhenTheTextHasOne)
{
    // Without any control character, a '{' is just a glyph (the blank); with one, the
    // same text changes mode at '}'.
    Surface plain;
    plain.Draw("A{B");
    Rows expected = {"10 10 10 10 10 10 10 10", "10 6E 10 10 10 10 54 10", "10 50 6E 10 10 10 10 10",
                     "10 10 10 10 10 10 10 10", "10 10 10 10 10 10 10 10", "10 10 10 10 10 10 10 10"};
    EXPECT_EQ(plain.Rows(), expected);
    Surface shaded;
    shaded.Draw("A}B");
    expected[1] = "10 6E 10 10 22 10 10 10";
    EXPECT_EQ(shaded.Rows(), expected);
}

TEST_F(TextTest, ClippingSkipsRowsAboveAndColumnsOutside)
{
    struct Case {
        const char* what;
        TextClip clip;
        int x, y;
        Rows rows;
    };
    const Case cases[] = {
        {"first row above the clip", {0, 2, 8, 6}, 1, 1,
         {"10 10 10 10 10 10 10 10", "10 10 10 10 10 10 10 10", "10 C0 C0 10 10 10 10 10", "10 C0 10 C0 10 10 10 10",
          "10 10 10 C0 C0 10 10 10", "10 10 10 10 10 10 10 10"}},
        {"second row at the clip bottom", {0, 0, 8, 2}, 1, 1,
         {"10 10 10 10 10 10 10 10", "10 C0 10 10 C0 10 10 10", "10 10 10 10 10 10 10 10", "10 10 10 10 10 10 10 10",
          "10 10 10 10 10 10 10 10", "10 10 10 10 10 10 10 10"}},
        {"columns left and right of the clip", {2, 0, 4, 6}, 1, 1,
         {"10 10 10 10 10 10 10 10", "10 10 10 10 10 10 10 10", "10 10 C0 10 10 10 10 10", "10 10 10 C0 10 10 10 10",
          "10 10 10 C0 10 10 10 10", "10 10 10 10 10 10 10 10"}},
        {"a next line below the clip", {0, 0, 8, 3}, 1, 1,
         {"10 10 10 10 10 10 10 10", "10 C0 10 10 C0 10 10 10", "10 C0 C0 10 10 10 10 10", "10 10 10 10 10 10 10 10",
          "10 10 10 10 10 10 10 10", "10 10 10 10 10 10 10 10"}},
        // With the clip off the surface itself still bounds every write.
        {"off the surface", {0, 0, 0, 0}, 7, 5,
         {"10 10 10 10 10 10 10 10", "10 10 10 10 10 10 10 10", "10 10 10 10 10 10 10 10", "10 10 10 10 10 10 10 10",
          "10 10 10 10 10 10 10 10", "10 10 10 10 10 10 10 C0"}},
    };
    for (const Case& c : cases) {
        Surface s;
        if (c.clip.right)
            SetTextClip(c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
        else
            EnableTextClip(0);
        SetTextPos(c.x, c.y);
        s.Draw("\bAB\nBA");
        EXPECT_EQ(s.Rows(), c.rows) << c.what;
    }
    // Far outside in every direction: nothing is written.
    EnableTextClip(0);
    const int far[][2] = {{-100, 1}, {100, 1}, {1, -100}, {1, 100}, {-100, -100}, {-12, -6}, {8, 6}};
    for (const auto& at : far) {
        Surface s;
        SetTextPos(at[0], at[1]);
        s.Draw("\bAB\nBA\nAAAA");
        EXPECT_EQ(s.Rows(), Surface().Rows()) << at[0] << "," << at[1];
    }
}

TEST_F(TextTest, NothingIsDrawnWithoutALockedSurface)
{
    ASSERT_EQ(gSurfaceDesc.pixels, nullptr);
    uint32_t counter = gTextFrameCounter;
    EXPECT_EQ(DrawGlyphs("AB"), 2);
    EXPECT_EQ(PrintTextAt(0, 0, "%d", 5), 2);
    EXPECT_EQ(gTextFrameCounter, counter);
}

TEST_F(TextTest, PrintTextFormatsIntoItsBoundedBuffer)
{
    // Past 576 characters the text is cut; the visible start is drawn as formatted.
    std::string many(2000, 'B');
    Surface s;
    LockSurface(s.surface);
    EXPECT_EQ(PrintTextAt(1, 1, "%s%s", "A", many.c_str()), 2);
    UnlockSurface(s.surface);
    EXPECT_EQ(s.Rows()[1], "10 6E 10 10 54 10 54 10");
    EXPECT_EQ(gTextX, 1);
    EXPECT_EQ(gTextY, 1);
}

TEST_F(TextTest, PulseRunsBetweenOneAndTheMask)
{
    std::vector<int> levels;
    for (int i = 0; i < 9; ++i) {
        StepTextPulse();
        levels.push_back(gTextPulseLevel);
    }
    EXPECT_EQ(levels, (std::vector<int>{0, 1, 2, 3, 2, 1, 0, 1, 2}));
    // The gradient follows the pulse level.
    gTextPulseLevel = 1;
    Surface s;
    s.Draw("\vA");
    EXPECT_EQ(s.Rows()[1], "10 21 10 10 10 10 10 10");
    EXPECT_EQ(s.Rows()[2], "10 23 23 10 10 10 10 10");
}

TEST_F(TextTest, FontsOwnTableWinsAndMissingTablesDrawSolid)
{
    // A font without tables, with no shared table: every mode falls back to the colour.
    gTextBlendTable = nullptr;
    for (const char* text : {"AB", "\vAB", "\rAB", "\fAB", "}AB", "~AB"}) {
        Surface s;
        s.Draw(text);
        EXPECT_EQ(s.Rows()[1], "10 C0 10 10 C0 10 10 10") << text;
    }
    // The font's own table (ramp only, no blend rows): rows start solid; the shade uses its base.
    m_font.SetBlendColour(0x80, 16);
    Surface s;
    s.Draw("A}A");
    EXPECT_EQ(s.Rows()[1], "10 C0 10 10 8F 10 10 10");
}

TEST_F(TextTest, MeasureTextWidthCountsEveryCharacterAsAGlyph)
{
    EXPECT_EQ(MeasureTextWidth("AB"), 3 + 2);
    EXPECT_EQ(MeasureTextWidth("A\nB"), 3 + 2 + 2);   // code 10 as the blank glyph
    EXPECT_EQ(GetFontHeight(), 2);
    CharSet* previous = SetFont(nullptr);
    EXPECT_EQ(previous, &m_font);
    EXPECT_EQ(MeasureTextWidth("AB"), 0);
}

TEST(BlendTableTest, BlendRowsTakeTheNearestColourButNever253)
{
    std::vector<HostColour> palette(256, HostColour{200, 0, 200, 0});
    palette[0] = {0, 0, 0, 0};
    palette[1] = {255, 255, 255, 0};
    palette[2] = {128, 128, 128, 0};
    palette[3] = {64, 64, 64, 0};
    palette[253] = {192, 192, 192, 0};   // the exact three-quarter mix, but never chosen
    palette[4] = {180, 180, 180, 0};
    BlendTable t;
    t.Build(palette.data(), 1);
    const uint8_t* black = t.BlendRow(0);
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(black[15], 1);   // all the way to white
    EXPECT_EQ(black[7], 2);    // half way: 127.5
    EXPECT_EQ(black[3], 3);    // a quarter: 63.75
    EXPECT_EQ(black[11], 4);   // three quarters: 191.25, 253 left out
    EXPECT_EQ(t.BlendRow(1)[0], 1);
    EXPECT_EQ(t.m_targetColour, 1);
}

TEST(BlendTableTest, RampsStayInsideTheirRanges)
{
    HostSrand(12345);
    BlendTable t;
    EXPECT_EQ(t.m_count, 160);
    EXPECT_EQ(t.m_mask, 0);
    EXPECT_EQ(t.m_baseColour, 16);
    t.BuildRamp(8, 160, 16);
    EXPECT_EQ(t.m_count, 16);
    EXPECT_EQ(t.m_mask, 15);
    EXPECT_EQ(t.m_rowStep, (16 << 16) / 8);
    ASSERT_NE(t.m_pCycleColours, nullptr);
    for (int i = 0; i < 16; ++i) {
        EXPECT_GE(t.m_pCycleColours[i], 160);
        EXPECT_LT(t.m_pCycleColours[i], 176);
    }
    for (int r = 0; r < 8; ++r) {
        int lo = r * 16 / 8, hi = std::min((r + 1) * 16 / 8 + 3, 16);
        const uint8_t* row = t.RowTable(r);
        for (int i = 0; i < 256; ++i) {
            EXPECT_GE(row[i], 160 + lo) << r;
            EXPECT_LT(row[i], 160 + std::max(hi, lo + 1)) << r;
        }
    }
    // The same seed gives the same ramp.
    std::vector<uint8_t> first(t.m_pRowTables, t.m_pRowTables + 8 * 256);
    HostSrand(12345);
    t.BuildRamp(8, 160, 16);
    EXPECT_EQ(std::vector<uint8_t>(t.m_pRowTables, t.m_pRowTables + 8 * 256), first);
}

TEST(FormatTextTest, ConversionsAsTheCFormatterGivesThem)
{
    EXPECT_EQ(Format("%5.1f", 3.14159), "  3.1");
    EXPECT_EQ(Format("%*d", 4, 7), "   7");
    EXPECT_EQ(Format("%-*d|", 3, 7), "7  |");
    EXPECT_EQ(Format("%.*f", 2, 2.5), "2.50");
    EXPECT_EQ(Format("%s has %d of %u", "Kestrel", -3, 10u), "Kestrel has -3 of 10");
    EXPECT_EQ(Format("%03x %X %o %c %e", 255, 171, 8, 'Q', 1500.0), "0ff AB 10 Q 1.500000e+03");
    EXPECT_EQ(Format("%g %G", 0.5, 1e-10), "0.5 1E-10");
    EXPECT_EQ(Format("%s", static_cast<const char*>(nullptr)), "(null)");
    EXPECT_EQ(Format("no conversions"), "no conversions");
    EXPECT_EQ(Format("\v255%3d", 12), "\v255 12");
}

TEST(FormatTextTest, OddConversionsNeverReachTheCFormatter)
{
    // There is no "%%": a '%' runs to the next letter.
    EXPECT_EQ(Format("100% done", 42), "100 42one");
    // Other letters take an argument and are copied as written (so "%n" writes nothing).
    int written = 77;
    EXPECT_EQ(Format("a%nb%d", &written, 5), "a%nb5");
    EXPECT_EQ(written, 77);
    EXPECT_EQ(Format("%ld", 9), "%ld");
    // A '*' anywhere but right before the letter is not passed on.
    EXPECT_EQ(Format("%*.*f|%d", 5, 2.0, 3), "%*.*f|3");
    // A trailing '%' without a letter is copied.
    EXPECT_EQ(Format("50%"), "50%");
    EXPECT_EQ(Format("x%5"), "x%5");
}

TEST(FormatTextTest, OutputIsBoundedAndTerminated)
{
    std::string longText(1000, 'x');
    std::string out = Format("%s", longText.c_str());
    EXPECT_EQ(out.size(), kPrintBufferSize - 1);
    out = Format("%s%s%d", longText.c_str(), longText.c_str(), 5);
    EXPECT_EQ(out.size(), kPrintBufferSize - 1);
    out = Format((std::string(700, 'y') + "%d").c_str(), 5);
    EXPECT_EQ(out, std::string(kPrintBufferSize - 1, 'y'));
    char small[4];
    auto format4 = [&](const char* f, ...) {
        va_list args;
        va_start(args, f);
        FormatText(small, sizeof small, f, args);
        va_end(args);
        return std::string(small);
    };
    EXPECT_EQ(format4("%d%d", 12345, 6), "123");
    EXPECT_EQ(format4("abcdef"), "abc");
    EXPECT_EQ(format4("%s", "ab"), "ab");
}

}  // namespace

namespace {

// The renderer's start-up and the display mode fonts, with a palette on the screen.
class TextRendererTest : public testing::Test {
protected:
    void SetUp() override
    {
        HostColour colours[256];
        for (int i = 0; i < 256; ++i)
            colours[i] = HostColour{uint8_t(i), uint8_t(i), uint8_t(255 - i), 0};
        ASSERT_EQ(HostCreatePalette(nullptr, colours, &m_palette), HOST_S_OK);
        m_savedPalette = gPalette;
        gPalette = m_palette;
        ResetTextState();
    }
    void TearDown() override
    {
        FreeTextRenderer();
        for (CharSet*& font : gShellCharSets) {
            delete font;
            font = nullptr;
        }
        gPalette = m_savedPalette;
        HostReleasePalette(m_palette);
    }
    HostPalette* m_palette = nullptr;
    HostPalette* m_savedPalette = nullptr;
};

TEST_F(TextRendererTest, DefaultFontAndBlendRowsTowardColour246)
{
    CharSet* font = InitTextRenderer(nullptr);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(GetDefaultFont(), font);
    EXPECT_EQ(gCurrentFont, font);
    EXPECT_EQ(font->m_glyphCount, 61u);
    ASSERT_NE(gTextBlendTable, nullptr);
    EXPECT_EQ(gTextBlendTable->m_targetColour, 246);
    EXPECT_EQ(gTextBlendTable->BlendRow(0)[15], 246);
    EXPECT_EQ(gTextBlendTable->BlendRow(246)[0], 246);
    EXPECT_EQ(gTextBlendTable->BlendRow(0)[7], 123);   // half way from 0 to 246
    // The default font's lines are one pixel further apart.
    int32_t w = 0, h = 0;
    font->MeasureText("A\nB", &w, &h);
    EXPECT_EQ(h, 5 + 6);
    // Drawn on a locked surface the built-in font's pixels (255) take the last blend level.
    HostSurface* surface = nullptr;
    ASSERT_EQ(HostCreateSurface(nullptr, 8, 6, HOST_CAPS_OFFSCREENPLAIN, &surface), HOST_S_OK);
    LockSurface(surface);
    EXPECT_EQ(DrawTextAt(0, 0, "I"), 5);
    EXPECT_EQ(gSurfaceDesc.pixels[1], 246);   // the middle of the I's top bar
    UnlockSurface(surface);
    HostReleaseSurface(surface);

    // A missing font file keeps an empty default font.
    CharSet* empty = InitTextRenderer("fonts\\nothere.cst");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->IsEmpty());
    EXPECT_EQ(gCurrentFont, empty);
}

TEST_F(TextRendererTest, ModeFontsAreTheDefaultOrAShellFont)
{
    InitTextRenderer(nullptr);
    for (CharSet*& font : gShellCharSets) {
        font = new CharSet;
        font->BuildBuiltin();
    }
    CharSet* previous = SelectModeFont(2);   // row 2 uses shell font 0
    EXPECT_EQ(previous, gDefaultFont);
    EXPECT_EQ(gCurrentFont, GetCharSet(0));
    EXPECT_EQ(gTextBlendTable->m_targetColour, 245);
    previous = SelectModeFont(4);
    EXPECT_EQ(previous, GetCharSet(0));
    EXPECT_EQ(gCurrentFont, GetCharSet(0));
    EXPECT_EQ(SelectModeFont(0), GetCharSet(0));   // row 0 uses the default font
    EXPECT_EQ(gCurrentFont, gDefaultFont);
    EXPECT_EQ(SelectModeFont(9), gDefaultFont);     // not a row: nothing changes
    EXPECT_EQ(gCurrentFont, gDefaultFont);
    RebuildTextBlendTable(256, 246, 0, 0);
    EXPECT_EQ(gTextBlendTable->m_targetColour, 246);
    SetFont(GetCharSet(1));
    ResetFont();
    EXPECT_EQ(gCurrentFont, gDefaultFont);
}

}  // namespace
