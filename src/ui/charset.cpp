// Bitmap fonts: ".cst" reading with its checks, the built-in font, measuring.
#include "ui/charset.h"

#include "host/hostfile.h"
#include "platform/debuglog.h"
#include "ui/blendtable.h"
#include "ui/text.h"

#include <cstdio>
#include <cstring>

namespace {

// The built-in font: 61 glyphs of 5 x 5 cells, row by row. '#' is a pixel, '.' an empty
// pixel, '-' a column the glyph does not use (its width is the count of used columns of
// the first row).
const char* const kBuiltinPatterns[kBuiltinGlyphCount][kBuiltinHeight] = {
    {".#.--", "#.#--", "###--", "#.#--", "#.#--"},  // A
    {"##.--", "#.#--", "##.--", "#.#--", "##.--"},  // B
    {".##--", "#..--", "#..--", "#..--", ".##--"},  // C
    {"##.--", "#.#--", "#.#--", "#.#--", "##.--"},  // D
    {"###--", "#..--", "##.--", "#..--", "###--"},  // E
    {"###--", "#..--", "##.--", "#..--", "#..--"},  // F
    {".##.-", "#...-", "#.##-", "#..#-", ".##.-"},  // G
    {"#.#--", "#.#--", "###--", "#.#--", "#.#--"},  // H
    {"###--", ".#.--", ".#.--", ".#.--", "###--"},  // I
    {"..#--", "..#--", "..#--", "#.#--", ".#.--"},  // J
    {"#..#-", "#.#.-", "##..-", "#.#.-", "#..#-"},  // K
    {"#..--", "#..--", "#..--", "#..--", "###--"},  // L
    {"#...#", "##.##", "#.#.#", "#...#", "#...#"},  // M
    {"#..#-", "##.#-", "#.##-", "#..#-", "#..#-"},  // N
    {".##.-", "#..#-", "#..#-", "#..#-", ".##.-"},  // O
    {"##.--", "#.#--", "##.--", "#..--", "#..--"},  // P
    {".##.-", "#..#-", "#..#-", "#.#.-", ".#.#-"},  // Q
    {"##.--", "#.#--", "##.--", "#.#--", "#.#--"},  // R
    {".##--", "#..--", ".#.--", "..#--", "##.--"},  // S
    {"###--", ".#.--", ".#.--", ".#.--", ".#.--"},  // T
    {"#.#--", "#.#--", "#.#--", "#.#--", "###--"},  // U
    {"#.#--", "#.#--", "#.#--", "#.#--", ".#.--"},  // V
    {"#...#", "#...#", "#.#.#", "##.##", "#...#"},  // W
    {"#.#--", "#.#--", ".#.--", "#.#--", "#.#--"},  // X
    {"#.#--", "#.#--", ".#.--", ".#.--", ".#.--"},  // Y
    {"###--", "..#--", ".#.--", "#..--", "###--"},  // Z
    {".#.--", "#.#--", "#.#--", "#.#--", ".#.--"},  // 0
    {".#.--", "##.--", ".#.--", ".#.--", "###--"},  // 1
    {"##.--", "..#--", ".#.--", "#..--", "###--"},  // 2
    {"##.--", "..#--", ".#.--", "..#--", "##.--"},  // 3
    {"#.#--", "#.#--", "###--", "..#--", "..#--"},  // 4
    {"###--", "#..--", "##.--", "..#--", "##.--"},  // 5
    {".##--", "#..--", "###--", "#.#--", "###--"},  // 6
    {"###--", "..#--", ".#.--", ".#.--", ".#.--"},  // 7
    {"###--", "#.#--", "###--", "#.#--", "###--"},  // 8
    {"###--", "#.#--", "###--", "..#--", "##.--"},  // 9
    {".----", ".----", ".----", ".----", "#----"},  // .
    {"#----", "#----", "#----", ".----", "#----"},  // !
    {"##.--", "..#--", ".#.--", "...--", ".#.--"},  // ?
    {"..---", "..---", "..---", "..---", "..---"},  // blank
    {".#---", "#.---", "#.---", "#.---", ".#---"},  // (
    {"#.---", ".#---", ".#---", ".#---", "#.---"},  // )
    {"..#--", "..#--", ".#.--", "#..--", "#..--"},  // /
    {"..---", "..---", "..---", ".#---", "#.---"},  // ,
    {".----", "#----", ".----", "#----", ".----"},  // :
    {"...--", "...--", "###--", "...--", "...--"},  // -
    {"#.#--", ".#.--", "###--", ".#.--", "#.#--"},  // *
    {"##---", "#.---", "#.---", "#.---", "##---"},  // [
    {"##---", ".#---", ".#---", ".#---", "##---"},  // ]
    {"#..--", "#..--", ".#.--", "..#--", "..#--"},  // backslash
    {"..#--", ".#.--", "#..--", ".#.--", "..#--"},  // <
    {"#..--", ".#.--", "..#--", ".#.--", "#..--"},  // >
    {"...--", "...--", "...--", "...--", "###--"},  // _
    {"#.#--", "#.#--", "...--", "...--", "...--"},  // double quote
    {"...--", "###--", "...--", "###--", "...--"},  // =
    {"...--", ".#.--", "###--", ".#.--", "...--"},  // +
    {"#.#--", "..#--", ".#.--", "#..--", "#.#--"},  // %
    {".###-", "##..-", ".##.-", "..##-", "###.-"},  // $
    {".#.#.", "#####", ".#.#.", "#####", ".#.#."},  // #
    {"#----", "#----", ".----", ".----", ".----"},  // apostrophe
    {"###--", "#.#--", "#.#--", "#.#--", "###--"},  // any other code
};

// Glyphs 36 to 59 in order.
const char kBuiltinPunctuation[] = ".!? ()/,:-*[]\\<>_\"=+%$#'";

// Puts the value together from single bytes, lowest first, so the result does not depend on the
// machine's own byte order: 10 02 00 00 (hex) gives 528. On a short read *v keeps its old value.
bool ReadU32(FILE* f, uint32_t* v)
{
    uint8_t b[4];
    if (fread(b, 1, 4, f) != 4)
        return false;
    *v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

// Stops at the first short read with the earlier entries already written, so after false the
// caller has to discard the whole table, as Load does.
bool ReadU32s(FILE* f, uint32_t* out, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i)
        if (!ReadU32(f, &out[i]))
            return false;
    return true;
}

}  // namespace

// m_charMap is the one member without an initialiser in the class. Zeroed, it sends every code to
// glyph 0, and RawGlyphWidth still returns 0 because there is no width table yet.
CharSet::CharSet() { memset(m_charMap, 0, sizeof m_charMap); }

CharSet::~CharSet() { Free(); }

// Load and BuildBuiltin call this first, so a font object can be filled again without leaking its
// earlier tables. The pointers are set to null because IsEmpty and RawGlyphWidth decide by them
// whether there is a font.
void CharSet::Free()
{
    PoolFree(m_pGlyphWidths);
    PoolFree(m_pGlyphOffsets);
    PoolFree(m_pPixels);
    m_pGlyphWidths = nullptr;
    m_pGlyphOffsets = nullptr;
    m_pPixels = nullptr;
    // The blend table goes with the glyphs, since its ramp was built for the old height. After a
    // new Load or BuildBuiltin, SetBlendColour has to be called again.
    delete m_pBlendTable;
    m_pBlendTable = nullptr;
    m_width = m_height = m_glyphCount = 0;
    memset(m_charMap, 0, sizeof m_charMap);
}

int CharSet::Load(const char* fileName)
{
    Free();
    FILE* f = HostFopen(fileName, "rb");
    if (!f)
        return 0;
    // Every table the header sizes must be in the file before a block is asked for it.
    long length = -1;
    // If the seek fails, length stays -1, and ftell also reports failure as -1. The length >= 0
    // test below catches both before the cast to uint64_t would turn -1 into a huge size.
    if (fseek(f, 0, SEEK_END) == 0)
        length = ftell(f);
    rewind(f);
    // The reads follow the file order and stop at the first failure. They go straight into the
    // members, so a bad file leaves partial values there until the Free at the end clears them.
    bool ok = length >= 0 && ReadU32(f, &m_width) && ReadU32(f, &m_height) && ReadU32(f, &m_glyphCount) &&
              fread(m_charMap, 1, 256, f) == 256;
    // The 8 bytes per glyph are its width and its offset. For W = 300, H = 12, N = 61 the file
    // needs 12 + 256 + 488 + 3600 = 4356 bytes; a longer one is accepted and the extra bytes are
    // not read. The limits on W and H come first and keep the product at 2^30 or less.
    ok = ok && m_width > 0 && m_width <= kCharSetMaxWidth && m_height > 0 && m_height <= kCharSetMaxHeight &&
         m_glyphCount > 0 && m_glyphCount <= 256 &&
         uint64_t(length) >= 12 + 256 + 8 * uint64_t(m_glyphCount) + uint64_t(m_width) * m_height;
    // RawGlyphWidth uses a map entry as an index without a test of its own, so an entry of N or
    // more must not get past this point.
    for (int c = 0; ok && c < 256; ++c)
        ok = m_charMap[c] < m_glyphCount;
    if (ok) {
        m_pGlyphWidths = static_cast<uint32_t*>(PoolAlloc(m_glyphCount * sizeof(uint32_t)));
        m_pGlyphOffsets = static_cast<uint32_t*>(PoolAlloc(m_glyphCount * sizeof(uint32_t)));
        ok = m_pGlyphWidths && m_pGlyphOffsets && ReadU32s(f, m_pGlyphWidths, m_glyphCount) &&
             ReadU32s(f, m_pGlyphOffsets, m_glyphCount);
    }
    // The offset is tested first so that the subtraction cannot go below zero. Adding offset and
    // width instead could wrap at 32 bits and let a bad glyph through. In a strip of 300, a glyph
    // at offset 290 may be at most 10 wide.
    for (uint32_t g = 0; ok && g < m_glyphCount; ++g)
        ok = m_pGlyphOffsets[g] <= m_width && m_pGlyphWidths[g] <= m_width - m_pGlyphOffsets[g];
    if (ok) {
        size_t size = size_t(m_width) * m_height;
        m_pPixels = static_cast<uint8_t*>(PoolAlloc(size));
        ok = m_pPixels && fread(m_pPixels, 1, size, f) == size;
    }
    fclose(f);
    // Every failure after the open ends here, whichever step it came from. Free drops whatever was
    // allocated so far and resets the header values, so IsEmpty is true again.
    if (!ok) {
        DebugLog("Bad font file %s\n", fileName);
        Free();
        return 0;
    }
    return 1;
}

// Works in two passes: the first adds up the glyph widths, because the strip has to be allocated
// in one block, and the second copies the patterns into it. If an allocation fails the font stays
// empty, which the caller can see only through IsEmpty.
void CharSet::BuildBuiltin()
{
    Free();
    uint32_t widths[kBuiltinGlyphCount];
    uint32_t total = 0;
    for (int g = 0; g < kBuiltinGlyphCount; ++g) {
        uint32_t w = 0;
        // Counts the used columns: 3 for A, 5 for M, 1 for the exclamation mark. The copy below
        // takes columns 0 to w - 1, so the dashes of a pattern must stand at its right end.
        for (int col = 0; col < 5; ++col)
            if (kBuiltinPatterns[g][0][col] != '-')
                ++w;
        widths[g] = w;
        total += w;
    }
    m_pGlyphWidths = static_cast<uint32_t*>(PoolAlloc(kBuiltinGlyphCount * sizeof(uint32_t)));
    m_pGlyphOffsets = static_cast<uint32_t*>(PoolAlloc(kBuiltinGlyphCount * sizeof(uint32_t)));
    m_pPixels = static_cast<uint8_t*>(PoolAlloc(size_t(total) * kBuiltinHeight));
    if (!m_pGlyphWidths || !m_pGlyphOffsets || !m_pPixels) {
        Free();
        return;
    }
    // The sizes are set only once all three blocks exist, so they never describe a strip that is
    // not there.
    m_width = total;
    m_height = kBuiltinHeight;
    m_glyphCount = kBuiltinGlyphCount;
    uint32_t offset = 0;
    for (int g = 0; g < kBuiltinGlyphCount; ++g) {
        m_pGlyphWidths[g] = widths[g];
        m_pGlyphOffsets[g] = offset;
        // The glyphs lie side by side in one strip, so a row of one glyph is total bytes away from
        // its next row. B starts at offset 3, after A; its row 1, column 2 lands at total + 5.
        for (int row = 0; row < kBuiltinHeight; ++row)
            for (uint32_t col = 0; col < widths[g]; ++col)
                m_pPixels[row * total + offset + col] = kBuiltinPatterns[g][row][col] == '#' ? 255 : 0;
        offset += widths[g];
    }
    // Every code first gets the last glyph, number 60, and the loops below then overwrite the
    // codes the font knows. The fill therefore has to come before them.
    memset(m_charMap, kBuiltinGlyphCount - 1, sizeof m_charMap);
    // Small and capital letters share one glyph, so the built-in font draws and measures both
    // alike.
    for (int i = 0; i < 26; ++i) {
        m_charMap['a' + i] = uint8_t(i);
        m_charMap['A' + i] = uint8_t(i);
    }
    for (int i = 0; i < 10; ++i)
        m_charMap['0' + i] = uint8_t(26 + i);
    // The string and the patterns from index 36 on must keep the same order: '?' is at position 2
    // and gets glyph 38. A character added to one needs its partner at the same place in the
    // other.
    for (int i = 0; kBuiltinPunctuation[i]; ++i)
        m_charMap[uint8_t(kBuiltinPunctuation[i])] = uint8_t(36 + i);
}

// The caller owns the font. It can be non-null and still empty, when the object was made but one
// of its tables could not be allocated.
CharSet* BuildBuiltinCharSet()
{
    CharSet* font = new CharSet;
    if (font)
        font->BuildBuiltin();
    return font;
}

// The extra 1 is the empty column between neighbouring glyphs, so a built-in A advances by 4. With
// an empty font every code other than 7, 8 and 10 still advances by 1.
int CharSet::GlyphWidth(const char* c) const
{
    uint8_t code = uint8_t(*c);
    if (code == 7 || code == 8 || code == 10)
        return 0;
    return RawGlyphWidth(code) + 1;
}

// In the built-in font "AB", a code 10 and "I" give rows of 8 and 4, so the width is 8, with the
// gap after the last glyph counted. The height is 5 + 5 = 10, or 11 if it is the default font. An
// empty text has width 0 and the height of one row.
void CharSet::MeasureText(const char* text, int32_t* width, int32_t* height) const
{
    // The default font gets one extra pixel between rows. The first row counts only m_height, so a
    // single row is no taller than the glyphs.
    int32_t lineHeight = int32_t(m_height) + (this == gDefaultFont ? 1 : 0);
    int32_t widest = 0, line = 0, total = int32_t(m_height);
    for (const char* p = text; *p; ++p) {
        uint8_t code = uint8_t(*p);
        if (code == 7 || code == 8)
            continue;
        if (code == 10) {
            if (line > widest)
                widest = line;
            line = 0;
            total += lineHeight;
            continue;
        }
        // This must stay the same advance as in GlyphWidth, because WrapText compares sums of the
        // one with widths from the other.
        line += RawGlyphWidth(code) + 1;
    }
    // The last row has no code 10 after it, so it is compared here.
    if (line > widest)
        widest = line;
    if (width)
        *width = widest;
    if (height)
        *height = total;
}

// The ramp uses the height the font has now, so the font must be filled first. Later calls rebuild
// the ramp in the same table.
void CharSet::SetBlendColour(int base, int count)
{
    if (!m_pBlendTable)
        m_pBlendTable = new BlendTable;
    if (m_pBlendTable)
        m_pBlendTable->BuildRamp(int(m_height), base, count);
}
