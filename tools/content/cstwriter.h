// The bitmap font writer (".cst"), little-endian with no header: strip width W, height H,
// glyph count N (u32 each), the 256-byte character map, N glyph widths (u32), N strip
// offsets (u32), then W x H pixel bytes row by row (0 = no pixel, 1-64 translucent levels).
// Glyphs are laid side by side in the strip in the order they were added.
#pragma once
#include "content/kitfile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kit {

class CharSetWriter {
public:
    explicit CharSetWriter(uint32_t height) : m_height(height) { m_map.assign(256, 0); }

    // pixels: width x height bytes, row by row. Returns the glyph's index.
    int AddGlyph(uint32_t width, const std::vector<uint8_t>& pixels);
    void Map(uint8_t code, int glyph) { m_map[code] = uint8_t(glyph); }
    void MapAll(int glyph) { m_map.assign(256, uint8_t(glyph)); }

    uint32_t Height() const { return m_height; }
    int GlyphCount() const { return int(m_glyphs.size()); }
    uint32_t GlyphWidth(int glyph) const { return m_glyphs[size_t(glyph)].width; }
    uint8_t MapOf(uint8_t code) const { return m_map[code]; }

    Bytes Build() const;
    bool Write(const std::string& path) const;

private:
    struct Glyph {
        uint32_t width;
        std::vector<uint8_t> pixels;
    };
    uint32_t m_height;
    std::vector<uint8_t> m_map;
    std::vector<Glyph> m_glyphs;
};

// The printable characters 32-126 of a TrueType font, drawn at the largest size whose
// letters and digits fit the height; pixel values 1-64 follow the glyph's coverage. Every
// other code maps to the blank. False when the font cannot be opened.
bool RasteriseCharSet(const std::string& ttfPath, uint32_t height, CharSetWriter* out);

// The first of the paths that exists, or an empty string.
std::string FindFirstFile(const std::vector<std::string>& paths);
// Copies a file as it is, making the destination's folders.
bool CopyFile(const std::string& from, const std::string& to);

}  // namespace kit
