// The bitmap font writer and the rasteriser that makes fonts from free TrueType fonts.
#include "content/cstwriter.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace kit {

// Pads short pixel data with zeros and cuts long data to width x height, so Build can copy each
// row without checking lengths.
int CharSetWriter::AddGlyph(uint32_t width, const std::vector<uint8_t>& pixels)
{
    Glyph g{width, pixels};
    g.pixels.resize(size_t(width) * m_height, 0);
    m_glyphs.push_back(std::move(g));
    return int(m_glyphs.size()) - 1;
}

// Offsets are running sums of the widths: glyphs 5, 3 and 4 wide start at 0, 5 and 8 in a strip 12
// wide.
Bytes CharSetWriter::Build() const
{
    uint32_t stripWidth = 0;
    for (const Glyph& g : m_glyphs)
        stripWidth += g.width;
    Bytes b;
    b.U32(stripWidth);
    b.U32(m_height);
    b.U32(uint32_t(m_glyphs.size()));
    b.Raw(m_map.data(), 256);
    for (const Glyph& g : m_glyphs)
        b.U32(g.width);
    uint32_t offset = 0;
    for (const Glyph& g : m_glyphs) {
        b.U32(offset);
        offset += g.width;
    }
    // The strip is stored as one wide image, so each of its rows gathers the matching row of every
    // glyph in turn.
    for (uint32_t row = 0; row < m_height; ++row)
        for (const Glyph& g : m_glyphs)
            b.Raw(g.pixels.data() + size_t(row) * g.width, g.width);
    return b;
}

bool CharSetWriter::Write(const std::string& path) const { return WriteFile(path, Build().Data()); }

bool RasteriseCharSet(const std::string& ttfPath, uint32_t height, CharSetWriter* out)
{
    if (!TTF_WasInit() && TTF_Init() != 0)
        return false;
    // The largest size whose letters and digits, from the highest ink to the lowest, fit
    // the height; the strip starts at that highest row (other marks may be cut).
    TTF_Font* font = nullptr;
    int topRow = 0;
    // Tries sizes downward from twice the height and stops at the first that fits, as font then
    // stays set. Size 4 is taken even if too tall.
    for (int size = int(height) * 2; size >= 4 && !font; --size) {
        font = TTF_OpenFont(ttfPath.c_str(), size);
        if (!font)
            continue;
        int top = 1 << 20, bottom = -(1 << 20);
        for (int code = 33; code <= 126; ++code) {
            if (!isalnum(code))
                continue;
            int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
            if (TTF_GlyphMetrics(font, Uint16(code), &minx, &maxx, &miny, &maxy, &advance) != 0)
                continue;
            // Metrics count upward from the baseline; subtracting from the ascent turns them into
            // rows from the top. Ascent 20 with maxy 15 and miny -4 gives rows 5 and 24, a span of
            // 19.
            top = std::min(top, TTF_FontAscent(font) - maxy);
            bottom = std::max(bottom, TTF_FontAscent(font) - miny);
        }
        if (bottom - top > int(height) && size > 4) {
            TTF_CloseFont(font);
            font = nullptr;
        } else {
            topRow = std::max(0, top);
        }
    }
    if (!font)
        return false;
    TTF_SetFontKerning(font, 0);
    const SDL_Color white = {255, 255, 255, 255}, black = {0, 0, 0, 255};
    int blank = -1;
    for (int code = 32; code <= 126; ++code) {
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (TTF_GlyphMetrics(font, Uint16(code), &minx, &maxx, &miny, &maxy, &advance) != 0)
            advance = 1;
        // The renderer puts one pixel after every glyph; ink past the advance is kept.
        int inkRight = maxx - std::min(minx, 0);
        // An advance of 9 with ink up to 7 gives 8, the renderer adding the ninth pixel. Ink up to
        // 10 widens the glyph to 10. The 1 keeps a glyph without metrics from having no width.
        uint32_t width = uint32_t(std::max({advance - 1, inkRight, 1}));
        std::vector<uint8_t> pixels(size_t(width) * height, 0);
        SDL_Surface* s = code == 32 ? nullptr : TTF_RenderGlyph_Shaded(font, Uint16(code), white, black);
        if (s && SDL_LockSurface(s) == 0) {
            int xstart = minx < 0 ? -minx : 0;
            for (uint32_t row = 0; row < height && int(row) + topRow < s->h; ++row)
                for (uint32_t col = 0; col < width && int(col) + xstart < s->w; ++col) {
                    // The shaded surface holds one byte a pixel, rising with coverage. The
                    // threshold 64 becomes 1 + 4159 / 255 = 17 and full coverage 255 becomes 64; 0
                    // stays reserved for no pixel.
                    uint8_t coverage =
                        static_cast<uint8_t*>(s->pixels)[(int(row) + topRow) * s->pitch + int(col) + xstart];
                    // Faint edges are left out; the rest become translucency levels 1-64.
                    if (coverage >= 64)
                        pixels[row * width + col] = uint8_t(1 + (coverage * 63 + 127) / 255);
                }
            SDL_UnlockSurface(s);
        }
        if (s)
            SDL_FreeSurface(s);
        int glyph = out->AddGlyph(width, pixels);
        if (code == 32)
            blank = glyph;
        out->Map(uint8_t(code), glyph);
    }
    // Runs after the loop above because the space's glyph index is known only then.
    for (int code = 0; code < 256; ++code)
        if (code < 32 || code > 126)
            out->Map(uint8_t(code), blank);
    TTF_CloseFont(font);
    return true;
}

// Tests by opening for reading, so a file that exists but can't be read is passed over.
std::string FindFirstFile(const std::vector<std::string>& paths)
{
    for (const std::string& p : paths)
        if (FILE* f = fopen(p.c_str(), "rb")) {
            fclose(f);
            return p;
        }
    return "";
}

bool CopyFile(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    if (!in)
        return false;
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration. An empty source counts as a failure, and nothing is written.
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return !data.empty() && WriteFile(to, data);
}

}  // namespace kit
