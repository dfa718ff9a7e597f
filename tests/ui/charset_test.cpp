// Bitmap fonts: the built-in font, measuring, ".cst" files written by the content kit
// and read back, malformed files refused, and fonts rasterised from a TrueType font.
#include "ui/charset.h"

#include "content/cstwriter.h"
#include "support/process.h"
#include "ui/blendtable.h"
#include "ui/text.h"

#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The tests check a bitmap font's tables and measurements from three sources: the built-in font,
// ".cst" files written by the kit, and a rasterised TrueType font. Each test runs with a fresh
// temporary folder as its current directory, so fonts are written through m_dir and loaded by
// relative path. Fonts that load are checked against the glyph widths, offsets, character map and
// pixel strip they should hold; files that do not load must leave the font empty but still
// measurable. The built-in font has no glyphs until a test calls BuildBuiltin.
class CharSetTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(getcwd(m_oldDir, sizeof m_oldDir), nullptr);
        ASSERT_EQ(chdir(m_dir.Path().c_str()), 0);
    }
    void TearDown() override
    {
        // The global may still point at this fixture's member, which dies with the test; left set,
        // it would dangle into the next one.
        if (gDefaultFont == &m_builtin)
            gDefaultFont = nullptr;
        // Leave the folder before m_dir is destroyed, which happens after TearDown.
        EXPECT_EQ(chdir(m_oldDir), 0);
    }

    // Two glyphs: 'A' 2 wide, 'B' 3 wide, a blank for everything else; height 2.
    static kit::CharSetWriter SmallFont()
    {
        kit::CharSetWriter w(2);
        // Pixels are given row by row, so 'A' has 1 2 in its top row and 3 4 below. Glyph numbers
        // follow the order of adding: blank 0, 'A' 1, 'B' 2.
        int blank = w.AddGlyph(1, {0, 0});
        int a = w.AddGlyph(2, {1, 2, 3, 4});
        int b = w.AddGlyph(3, {5, 6, 7, 8, 9, 10});
        // The blank goes in first and the two letters then override it; in the other order they
        // would be lost.
        w.MapAll(blank);
        w.Map('A', a);
        w.Map('B', b);
        return w;
    }

    TempDir m_dir;
    char m_oldDir[4096];
    CharSet m_builtin;
};

TEST_F(CharSetTest, BuiltinFontMapsLettersDigitsAndPunctuation)
{
    m_builtin.BuildBuiltin();
    ASSERT_FALSE(m_builtin.IsEmpty());
    EXPECT_EQ(m_builtin.m_height, 5u);
    EXPECT_EQ(m_builtin.m_glyphCount, 61u);
    struct Case {
        char c;
        int glyph;
    };
    // Upper and lower case share glyphs 0 to 25 and digits follow from 26. Characters without a
    // glyph of their own, such as the newline and code 200, fall to glyph 60. The cast to uint8_t
    // below matters because char(200) is negative where char is signed.
    for (Case c : {Case{'a', 0}, Case{'A', 0}, Case{'z', 25}, Case{'Z', 25}, Case{'0', 26}, Case{'9', 35},
                   Case{'.', 36}, Case{' ', 39}, Case{'\\', 49}, Case{'"', 53}, Case{'\'', 59}, Case{'@', 60},
                   Case{'\n', 60}, Case{char(200), 60}})
        EXPECT_EQ(m_builtin.m_charMap[uint8_t(c.c)], c.glyph) << c.c;
    // Offsets are running sums of the widths; the strip holds only 0 and 255.
    uint32_t offset = 0;
    for (uint32_t g = 0; g < m_builtin.m_glyphCount; ++g) {
        EXPECT_EQ(m_builtin.m_pGlyphOffsets[g], offset);
        EXPECT_GE(m_builtin.m_pGlyphWidths[g], 1u);
        EXPECT_LE(m_builtin.m_pGlyphWidths[g], 5u);
        offset += m_builtin.m_pGlyphWidths[g];
    }
    // After the loop the sum is the whole strip width, so there are no spare columns behind the
    // last glyph.
    EXPECT_EQ(m_builtin.m_width, offset);
    for (uint32_t i = 0; i < m_builtin.m_width * 5; ++i)
        ASSERT_TRUE(m_builtin.m_pPixels[i] == 0 || m_builtin.m_pPixels[i] == 255);
    // Every glyph but the blank has ink.
    for (uint32_t g = 0; g < m_builtin.m_glyphCount; ++g) {
        // A glyph is a column range of one shared strip, so its pixel is found at row * strip
        // width + glyph offset + column. Glyph 39 is the space; the fallback glyph 60 does have
        // ink, so an unmapped character stays visible.
        int ink = 0;
        for (uint32_t row = 0; row < 5; ++row)
            for (uint32_t col = 0; col < m_builtin.m_pGlyphWidths[g]; ++col)
                ink += m_builtin.m_pPixels[row * m_builtin.m_width + m_builtin.m_pGlyphOffsets[g] + col] != 0;
        EXPECT_EQ(ink == 0, g == 39) << "glyph " << g;
    }
}

// Each drawn character takes its glyph width plus one column of gap, the last one included. The
// text is as wide as its widest line, and every newline adds a line even when nothing follows it.
TEST_F(CharSetTest, MeasuresLinesAndTheDefaultFontsExtraRow)
{
    m_builtin.BuildBuiltin();
    // Widths are read from the font itself, so the expectations hold if a glyph is redrawn. Glyphs
    // 0, 1 and 12 are A, B and M.
    int a = int(m_builtin.m_pGlyphWidths[0]), b = int(m_builtin.m_pGlyphWidths[1]);
    int m = int(m_builtin.m_pGlyphWidths[12]);
    struct Case {
        const char* text;
        bool isDefault;
        int width, height;
    };
    // Being the default font changes only the height: the second line costs 6 rows instead of 5,
    // giving 11 for two lines. The codes \a and \b take no room, and two bare newlines make three
    // lines, 15 rows.
    const Case cases[] = {
        {"AB", false, a + 1 + b + 1, 5},
        {"AB", true, a + 1 + b + 1, 5},
        {"AB\nMMM", false, 3 * (m + 1), 5 + 5},
        {"AB\nMMM", true, 3 * (m + 1), 5 + 6},
        {"MMM\nA", true, 3 * (m + 1), 5 + 6},
        {"A\a\bB", false, a + 1 + b + 1, 5},
        {"", false, 0, 5},
        {"\n\n", false, 0, 15},
    };
    for (const Case& c : cases) {
        gDefaultFont = c.isDefault ? &m_builtin : nullptr;
        // Starting from -1 shows that both results are written even for the empty text, whose
        // width is 0.
        int32_t w = -1, h = -1;
        m_builtin.MeasureText(c.text, &w, &h);
        EXPECT_EQ(w, c.width) << c.text << " default " << c.isDefault;
        EXPECT_EQ(h, c.height) << c.text << " default " << c.isDefault;
    }
    EXPECT_EQ(m_builtin.GlyphWidth("A"), a + 1);
    EXPECT_EQ(m_builtin.GlyphWidth("\a"), 0);
    EXPECT_EQ(m_builtin.GlyphWidth("\b"), 0);
    EXPECT_EQ(m_builtin.GlyphWidth("\n"), 0);
    // The tab gets no special treatment: it takes the fallback glyph's width plus the gap, while
    // \a, \b and \n count 0.
    EXPECT_EQ(m_builtin.GlyphWidth("\t"), int(m_builtin.m_pGlyphWidths[60]) + 1);
}

TEST_F(CharSetTest, KitFontReadsBack)
{
    kit::CharSetWriter w = SmallFont();
    ASSERT_TRUE(w.Write(m_dir.File("fonts/small.cst")));
    CharSet font;
    // The file was written as "fonts/small.cst", so loading must accept backslashes and ignore
    // case, even on a case-sensitive file system.
    ASSERT_EQ(font.Load("FONTS\\Small.cst"), 1);
    EXPECT_EQ(font.m_width, 6u);
    EXPECT_EQ(font.m_height, 2u);
    EXPECT_EQ(font.m_glyphCount, 3u);
    EXPECT_EQ(font.m_charMap[uint8_t('A')], 1);
    EXPECT_EQ(font.m_charMap[uint8_t('B')], 2);
    EXPECT_EQ(font.m_charMap[uint8_t('C')], 0);
    EXPECT_EQ(font.m_pGlyphWidths[2], 3u);
    EXPECT_EQ(font.m_pGlyphOffsets[2], 3u);
    // The strip holds whole rows across all glyphs: the top row is 0, then 1 2, then 5 6 7, and
    // the second is 0, then 3 4, then 8 9 10.
    const uint8_t strip[12] = {0, 1, 2, 5, 6, 7, 0, 3, 4, 8, 9, 10};
    EXPECT_EQ(std::vector<uint8_t>(font.m_pPixels, font.m_pPixels + 12), std::vector<uint8_t>(strip, strip + 12));
    int32_t width = 0, height = 0;
    font.MeasureText("AB", &width, &height);
    EXPECT_EQ(width, 3 + 4);
    EXPECT_EQ(height, 2);
    // A failed load also drops the font that was loaded before. Measuring then still works, each
    // character counting just its one-column gap, so "AB" is 2 wide.
    EXPECT_EQ(font.Load("fonts\\missing.cst"), 0);
    EXPECT_TRUE(font.IsEmpty());
    font.MeasureText("AB", &width, &height);
    EXPECT_EQ(width, 2);
}

TEST_F(CharSetTest, MalformedFilesLeaveAnEmptyFont)
{
    std::vector<uint8_t> good = SmallFont().Build().Data();
    // A 12-byte header holds width, height and glyph count, then come 256 map bytes and a 4-byte
    // width and offset for each of the 3 glyphs. The 6 x 2 pixels start at 292 and the file ends
    // at 304.
    const size_t mapAt = 12, widthsAt = mapAt + 256, offsetsAt = widthsAt + 12, pixelsAt = offsetsAt + 12;
    ASSERT_EQ(good.size(), pixelsAt + 12);
    // Stores the value low byte first, so 600 becomes 0x58, 0x02, 0, 0.
    auto put32 = [](std::vector<uint8_t>& d, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            d[at + i] = uint8_t(v >> (8 * i));
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // The cuts fall in an empty file, in the header, the map, the widths and the offsets, right
    // before the pixels, and one byte short of the end.
    for (size_t cut : {size_t(0), size_t(7), mapAt + 100, widthsAt + 5, offsetsAt + 11, pixelsAt, good.size() - 1})
        cases.push_back({"cut short", std::vector<uint8_t>(good.begin(), good.begin() + long(cut))});
    Case mapPastGlyphs{"map entry past the glyphs", good};
    // Glyphs are 0 to 2, so 3 is the lowest bad entry.
    mapPastGlyphs.bytes[mapAt + 'Q'] = 3;
    cases.push_back(mapPastGlyphs);
    Case glyphPastStrip{"glyph past the strip", good};
    // Glyph 2 is 3 wide: at offset 3 it ends exactly at the strip's 6 columns, at offset 4 it
    // needs a seventh.
    put32(glyphPastStrip.bytes, offsetsAt + 8, 4);
    cases.push_back(glyphPastStrip);
    Case hugeOffset{"offset that wraps", good};
    // In 32 bits 0xFFFFFFFE + 3 wraps to 1, which would pass a plain check of offset plus width
    // against the strip.
    put32(hugeOffset.bytes, offsetsAt + 8, 0xFFFFFFFE);
    cases.push_back(hugeOffset);
    Case wideStrip{"strip wider than the file", good};
    put32(wideStrip.bytes, 0, 600);
    cases.push_back(wideStrip);
    Case noGlyphs{"no glyphs", good};
    put32(noGlyphs.bytes, 8, 0);
    cases.push_back(noGlyphs);
    Case tooManyGlyphs{"glyph count beyond the map", good};
    // At 4 bytes a glyph this count gives 2^32 bytes, which is 0 in 32 bits, so a size computed
    // that way would look as if it fits.
    put32(tooManyGlyphs.bytes, 8, 0x40000000);
    cases.push_back(tooManyGlyphs);
    Case zeroHeight{"zero height", good};
    put32(zeroHeight.bytes, 4, 0);
    cases.push_back(zeroHeight);
    Case hugeHeight{"huge height", good};
    put32(hugeHeight.bytes, 4, 0x7FFFFFFF);
    cases.push_back(hugeHeight);
    // The largest strip the header may name, 1 GiB, in a file of a few hundred bytes:
    // refused before a block of that size is asked for.
    Case hugeStrip{"a strip of 1 GiB in a short file", good};
    put32(hugeStrip.bytes, 0, kCharSetMaxWidth);
    put32(hugeStrip.bytes, 4, kCharSetMaxHeight);
    cases.push_back(hugeStrip);

    for (const Case& c : cases) {
        ASSERT_TRUE(kit::WriteFile(m_dir.File("bad.cst"), c.bytes));
        CharSet font;
        EXPECT_EQ(font.Load("bad.cst"), 0) << c.what;
        EXPECT_TRUE(font.IsEmpty()) << c.what;
        EXPECT_EQ(font.m_glyphCount, 0u) << c.what;
        // An empty font must still answer: no glyph width, only the gap.
        EXPECT_EQ(font.GlyphWidth("A"), 1) << c.what;
    }
}

TEST_F(CharSetTest, RasterisedFontHasTranslucentLevelsAndReadableGlyphs)
{
    std::string ttf = kit::FindFirstFile({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                          "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"});
    ASSERT_FALSE(ttf.empty()) << "no free TrueType font installed";
    kit::CharSetWriter w(12);
    ASSERT_TRUE(kit::RasteriseCharSet(ttf, 12, &w));
    ASSERT_TRUE(w.Write(m_dir.File("fonts/system12.cst")));
    CharSet font;
    ASSERT_EQ(font.Load("fonts\\system12.cst"), 1);
    EXPECT_EQ(font.m_height, 12u);
    EXPECT_EQ(font.m_glyphCount, 95u);
    // Code 0 shares the space's glyph here, whereas the built-in font sends unmapped codes to a
    // glyph with ink.
    EXPECT_EQ(font.m_charMap[0], font.m_charMap[uint8_t(' ')]);
    EXPECT_NE(font.m_charMap[uint8_t('A')], font.m_charMap[uint8_t('B')]);
    // 'W' is wider than 'i'; letters have ink; every pixel is a translucency level.
    EXPECT_GT(font.m_pGlyphWidths[font.m_charMap[uint8_t('W')]], font.m_pGlyphWidths[font.m_charMap[uint8_t('i')]]);
    for (char c : std::string("AMgx09")) {
        uint32_t g = font.m_charMap[uint8_t(c)];
        int ink = 0;
        for (uint32_t row = 0; row < font.m_height; ++row)
            for (uint32_t col = 0; col < font.m_pGlyphWidths[g]; ++col)
                ink += font.m_pPixels[row * font.m_width + font.m_pGlyphOffsets[g] + col] != 0;
        EXPECT_GT(ink, 3) << c;
    }
    // Levels run from 0 to 64, unlike the built-in font's 0 and 255.
    for (uint32_t i = 0; i < font.m_width * font.m_height; ++i)
        ASSERT_LE(font.m_pPixels[i], 64);
}

TEST_F(CharSetTest, OwnBlendTableRampFollowsTheFontHeight)
{
    m_builtin.BuildBuiltin();
    m_builtin.SetBlendColour(160, 16);
    ASSERT_NE(m_builtin.m_pBlendTable, nullptr);
    EXPECT_EQ(m_builtin.m_pBlendTable->m_rows, 5);
    // The step is 16.16 fixed point: 16 colours over 5 rows is 3.2 a row, stored as 209715. Five
    // steps come to 1048575, just under 16, so the ramp stays within its colours.
    EXPECT_EQ(m_builtin.m_pBlendTable->m_rowStep, (16 << 16) / 5);
    EXPECT_EQ(m_builtin.m_pBlendTable->m_baseColour, 160);
    m_builtin.SetBlendColour(32, 8);   // rebuilt in place
    // The mask is the colour count less one, so 7 shows that the second call's 8 replaced the 16.
    EXPECT_EQ(m_builtin.m_pBlendTable->m_mask, 7);
}

}  // namespace
