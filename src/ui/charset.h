// Bitmap fonts (".cst"): a horizontal strip of glyph pixels with a 256-entry map from
// character codes to glyphs, and the small built-in font used when no font file is given.
//
// A ".cst" file, little-endian with no header: strip width W, height H, glyph count N
// (u32 each), the 256-byte character map, N glyph widths (u32), N strip offsets (u32),
// then W x H pixel bytes row by row (0 = no pixel; 1-64 for translucent drawing).
// Loading checks every map entry against N, every glyph against the strip, and that the
// file holds the whole strip before any table is allocated; a file that fails leaves the
// font empty.
#pragma once
#include "platform/newnew.h"

#include <cstdint>

class BlendTable;

constexpr uint32_t kCharSetMaxWidth = 1u << 20;
constexpr uint32_t kCharSetMaxHeight = 1024;
constexpr int kBuiltinGlyphCount = 61;
constexpr int kBuiltinHeight = 5;

class CharSet : public PoolObject {
public:
    CharSet();
    ~CharSet();
    CharSet(const CharSet&) = delete;
    CharSet& operator=(const CharSet&) = delete;

    // Reads a ".cst" file ("rb"); 1, or 0 with the font left empty.
    int Load(const char* fileName);
    // The built-in 5-pixel font from the compiled-in patterns.
    void BuildBuiltin();
    // Frees tables, pixels and the own blend table; the font is empty afterwards.
    void Free();

    // Advance of the character: glyph width + 1; 0 for the codes 7, 8 and 10.
    int GlyphWidth(const char* c) const;
    // Widest line and total height (code 10 ends a line; 7 and 8 count nothing).
    void MeasureText(const char* text, int32_t* width, int32_t* height) const;
    // Gives the font its own blend table (made when missing) with a ramp of count
    // colours from base over the font's height.
    void SetBlendColour(int base, int count);

    bool IsEmpty() const { return m_pPixels == nullptr; }
    // Width of the glyph that code c maps to (0 for an empty font).
    int RawGlyphWidth(uint8_t c) const { return m_pGlyphWidths ? int(m_pGlyphWidths[m_charMap[c]]) : 0; }

    uint32_t m_width = 0;        // strip width in pixels
    uint32_t m_height = 0;
    uint32_t m_glyphCount = 0;
    uint8_t m_charMap[256];
    uint32_t* m_pGlyphWidths = nullptr;
    uint32_t* m_pGlyphOffsets = nullptr;
    uint8_t* m_pPixels = nullptr;        // m_width x m_height
    BlendTable* m_pBlendTable = nullptr;
};

// A new CharSet holding the built-in font.
CharSet* BuildBuiltinCharSet();
