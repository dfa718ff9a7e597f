// TrueType text through SDL_ttf: the face table, glyphs drawn unantialiased into 8-bit
// surfaces, extents and the rectangle layout.
#include "host/hosttext.h"

#include "host/hostfile.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

// Opens TrueType faces with SDL_ttf and writes their glyphs as palette indices into locked 8-bit
// surfaces. HostAddFontResource records which file supplies a face and weight, and HostCreateFont
// looks there before falling back to the system's fonts, so faces must be added before fonts that
// name them are created. HostTextOut and HostDrawText get a locked target from BeginTarget, pass
// their text to Run and unlock the surface. Run also does the measuring, so widths used for
// breaking and aligning agree with the pen movement when drawing.
struct HostFont {
    TTF_Font* ttf = nullptr;
    int32_t lineHeight = 0;
    int32_t averageWidth = 1;
};

namespace {

// The table holds one entry for each pair of face, compared without case, and weight. Only the
// path is kept, not an open font.
struct FaceFile {
    std::string face;
    std::string path;
    bool bold;          // the file is already a bold face
};

// The system's fonts for "Arial" (regular, then bold), first that exists.
const char* const kArialRegular[] = {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                                     "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
                                     "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
const char* const kArialBold[] = {"/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
                                  "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
                                  "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};

// The faces the game's own font files stand for.
struct FileFace {
    const char* file;
    const char* face;
};
const FileFace kFileFaces[] = {{"neuropol.ttf", "Neuropol"}, {"lauclp__.ttf", "Lauck Linear"}};

std::vector<FaceFile> sAddedFaces;

// SDL_ttf counts its initialisations, so an existing one is reused instead of adding another.
bool EnsureTtf() { return TTF_WasInit() || TTF_Init() == 0; }

bool Readable(const char* path)
{
    if (FILE* f = fopen(path, "rb")) {
        fclose(f);
        return true;
    }
    return false;
}

std::string FirstReadable(const char* const* paths, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (Readable(paths[i]))
            return paths[i];
    return "";
}

bool StyleIsBold(TTF_Font* font)
{
    const char* style = TTF_FontFaceStyleName(font);
    // Any style name containing the word counts, such as "Bold Italic" or "SemiBold". A font
    // without a style name counts as not bold.
    return style && strcasestr(style, "bold");
}

// The file and whether it is bold already, for a face and weight.
bool ResolveFace(const char* face, bool bold, std::string* path, bool* fileIsBold)
{
    // The file of the face at the weight asked for, else the face's file of the other weight.
    for (int anyWeight = 0; anyWeight < 2; ++anyWeight)
        for (const FaceFile& f : sAddedFaces)
            if (face && (anyWeight || f.bold == bold) && strcasecmp(f.face.c_str(), face) == 0) {
                *path = f.path;
                *fileIsBold = f.bold;
                return true;
            }
    // "Arial", and any face nobody supplies.
    *path = bold ? FirstReadable(kArialBold, std::size(kArialBold)) : "";
    *fileIsBold = !path->empty();
    if (path->empty())
        *path = FirstReadable(kArialRegular, std::size(kArialRegular));
    return !path->empty();
}

// Index of the palette colour nearest to an RGB colour (red in the low byte).
uint8_t NearestColour(const HostColour colours[256], uint32_t rgb)
{
    int r = int(rgb & 0xFF), g = int((rgb >> 8) & 0xFF), b = int((rgb >> 16) & 0xFF);
    int best = 0x7FFFFFFF, index = 0;
    for (int i = 0; i < 256; ++i) {
        int dr = r - colours[i].red, dg = g - colours[i].green, db = b - colours[i].blue;
        int d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index when several palette entries are equally
        // near.
        if (d < best) {
            best = d;
            index = i;
        }
    }
    return uint8_t(index);
}

int32_t Advance(const HostFont* font, uint8_t c, int32_t* minx)
{
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0, advance = 0;
    // Control characters, and characters the font can't measure, take no width. The byte is used
    // directly as a code point, so text is read as Latin-1: 0xE9 is é.
    if (c < 32 || TTF_GlyphMetrics32(font->ttf, c, &x0, &x1, &y0, &y1, &advance) != 0)
        advance = x0 = 0;
    if (minx)
        *minx = x0;
    return advance;
}

// Valid only while the surface is locked, because desc points into its pixels. Each successful
// BeginTarget needs one HostUnlockSurface.
struct Target {
    HostSurfaceDesc desc;
    uint8_t colour;
    HostRect clip;   // already inside the surface
};

// Draws one glyph with its pen position at (x, y), the top of the line.
void DrawGlyph(const Target& t, const HostFont* font, uint8_t c, int32_t x, int32_t y, int32_t minx)
{
    if (c <= 32)
        return;
    const SDL_Color white = {255, 255, 255, 255};
    // The solid renderer yields one byte per pixel, zero for background. White only goes into the
    // glyph's own palette; what reaches the surface is t.colour.
    SDL_Surface* glyph = TTF_RenderGlyph32_Solid(font->ttf, c, white);
    if (!glyph)
        return;
    if (SDL_LockSurface(glyph) == 0) {
        // A glyph that reaches left of its pen position has a negative minx: with the pen at 20
        // and minx -2 it starts at 18. A positive minx doesn't move it.
        int32_t left = x + std::min(0, minx);
        for (int32_t row = 0; row < glyph->h; ++row) {
            int32_t sy = y + row;
            if (sy < t.clip.top || sy >= t.clip.bottom)
                continue;
            const uint8_t* src = static_cast<const uint8_t*>(glyph->pixels) + row * glyph->pitch;
            uint8_t* dst = t.desc.pixels + ptrdiff_t(sy) * t.desc.pitch;
            for (int32_t col = 0; col < glyph->w; ++col) {
                int32_t sx = left + col;
                // Background pixels are skipped, so whatever lies behind the text stays. The clip
                // test is the only bounds check on the write, which is why the clip must lie
                // inside the surface.
                if (src[col] && sx >= t.clip.left && sx < t.clip.right)
                    dst[sx] = t.colour;
            }
        }
        SDL_UnlockSurface(glyph);
    }
    SDL_FreeSurface(glyph);
}

// Width of text[from, to) laid out from x = 0, with tab stops when expanding tabs;
// draws it at (x, y) when a target is given.
int32_t Run(const HostTextStyle& style, const char* text, int32_t from, int32_t to, bool tabs, const Target* t,
            int32_t x, int32_t y)
{
    int32_t pen = 0;
    int32_t tabStop = std::max(1, 8 * style.font->averageWidth);
    for (int32_t i = from; i < to; ++i) {
        uint8_t c = uint8_t(text[i]);
        if (c == '\t' && tabs) {
            // Moves to the next stop strictly after the pen. With an average width of 7 the stops
            // are 56 apart: a pen at 60 goes to 112, and so does a pen exactly at 56.
            pen = (pen / tabStop + 1) * tabStop;
            continue;
        }
        int32_t minx = 0;
        int32_t advance = Advance(style.font, c, &minx);
        if (t)
            DrawGlyph(*t, style.font, c, x + pen, y, minx);
        // The extra spacing follows every character, the last one included: three letters 8 wide
        // with an extra of 1 measure 27. Control characters get it too, although their advance is
        // 0.
        pen += advance + style.extra;
    }
    return pen;
}

// A negative length means the text ends at its null byte.
int32_t Length(const char* text, int32_t length) { return length < 0 ? int32_t(strlen(text)) : length; }

bool BeginTarget(HostSurface* surface, const HostTextStyle& style, const HostRect* clip, Target* t)
{
    // The lock comes last in the condition, so a missing surface or font returns with nothing to
    // undo. No path that returns false leaves the surface locked.
    if (!surface || !style.font || HostLockSurface(surface, &t->desc) != HOST_S_OK)
        return false;
    if (t->desc.bitsPerPixel != 8 || !t->desc.pixels) {
        HostUnlockSurface(surface);
        return false;
    }
    HostColour colours[256];
    HostGetSurfaceColours(surface, colours);
    // Matched once per call, not per glyph, since the search runs through all 256 palette entries.
    t->colour = NearestColour(colours, style.colour);
    t->clip = {0, 0, t->desc.width, t->desc.height};
    // The rectangle can only shrink the clip: left -5 and right 700 on a surface 640 wide become 0
    // and 640. A rectangle wholly outside leaves an empty clip, and nothing is drawn.
    if (clip) {
        t->clip.left = std::max(t->clip.left, clip->left);
        t->clip.top = std::max(t->clip.top, clip->top);
        t->clip.right = std::min(t->clip.right, clip->right);
        t->clip.bottom = std::min(t->clip.bottom, clip->bottom);
    }
    return true;
}

}  // namespace

// Returns 1 when the file opens as a font, else 0. The file is opened again by each HostCreateFont
// that picks it, so it has to stay in place.
int HostAddFontResource(const char* gamePath)
{
    if (!EnsureTtf())
        return 0;
    std::string path = HostResolvePath(gamePath);
    // Opened only to read its names, so the size has no effect on the result.
    TTF_Font* probe = TTF_OpenFont(path.c_str(), 12);
    if (!probe)
        return 0;
    bool bold = StyleIsBold(probe);
    // One file per face and weight: a newer file of a face and weight already supplied takes
    // its place, so a face added again from another folder (the first one gone) still opens.
    auto add = [&](const std::string& face) {
        for (FaceFile& f : sAddedFaces)
            if (f.bold == bold && strcasecmp(f.face.c_str(), face.c_str()) == 0) {
                // Only later HostCreateFont calls see the new path; fonts already created keep the
                // file they opened.
                f.path = path;
                return;
            }
        sAddedFaces.push_back({face, path, bold});
    };
    // Without a slash rfind returns npos, and adding 1 wraps it to 0, which takes the whole path
    // as the file name.
    std::string file = path.substr(path.rfind('/') + 1);
    for (const FileFace& ff : kFileFaces)
        if (strcasecmp(ff.file, file.c_str()) == 0)
            add(ff.face);
    // Registered besides any name from kFileFaces, so the face is found under either. The string
    // belongs to the probe and must be copied before the probe is closed.
    if (const char* family = TTF_FontFaceFamilyName(probe))
        add(family);
    TTF_CloseFont(probe);
    return 1;
}

HostFont* HostCreateFont(int32_t height, int32_t weight, const char* face)
{
    if (!EnsureTtf())
        return nullptr;
    // Weights collapse to two: 500 is regular, 600 and 700 are bold.
    bool bold = weight >= 600;
    std::string path;
    bool fileIsBold = false;
    if (!ResolveFace(face, bold, &path, &fileIsBold))
        return nullptr;
    TTF_Font* ttf = nullptr;
    if (height < 0) {
        // A negative height is the font size itself, so -12 opens size 12 without checking how
        // tall the line becomes.
        ttf = TTF_OpenFont(path.c_str(), -height);
    } else {
        // A cell height: the largest size whose line fits it (0 asks for the usual size).
        int32_t cell = height ? height : 16;
        // Tries sizes downwards until the line fits. With a cell of 16, a size 16 whose line is 19
        // high is closed and 15 is tried next. Size 1 is kept even if too tall, so a font that
        // opens is still returned.
        for (int32_t size = cell; size >= 1 && !ttf; --size) {
            ttf = TTF_OpenFont(path.c_str(), size);
            if (ttf && TTF_FontHeight(ttf) > cell && size > 1) {
                TTF_CloseFont(ttf);
                ttf = nullptr;
            }
        }
    }
    if (!ttf)
        return nullptr;
    TTF_SetFontKerning(ttf, 0);
    TTF_SetFontHinting(ttf, TTF_HINTING_MONO);
    // Thickening is only for files that aren't bold already; otherwise the strokes would be
    // widened twice.
    if (bold && !fileIsBold && !StyleIsBold(ttf))
        TTF_SetFontStyle(ttf, TTF_STYLE_BOLD);
    auto* font = new HostFont;
    font->ttf = ttf;
    // Measured after hinting and style are set, since both can change the metrics. Advance reads
    // font->ttf, so that has to be assigned first as well.
    font->lineHeight = TTF_FontHeight(ttf);
    font->averageWidth = std::max(1, Advance(font, 'x', nullptr));
    return font;
}

void HostDeleteFont(HostFont* font)
{
    if (!font)
        return;
    TTF_CloseFont(font->ttf);
    delete font;
}

int32_t HostFontHeight(const HostFont* font) { return font ? font->lineHeight : 0; }

bool HostGetTextExtent(const HostTextStyle& style, const char* text, int32_t length, int32_t* width, int32_t* height)
{
    if (!style.font || !text)
        return false;
    // Tabs aren't expanded and line feeds don't break, matching HostTextOut. The height is one
    // line whatever the text contains.
    int32_t w = Run(style, text, 0, Length(text, length), false, nullptr, 0, 0);
    if (width)
        *width = w;
    if (height)
        *height = style.font->lineHeight;
    return true;
}

HostResult HostTextOut(HostSurface* surface, const HostTextStyle& style, int32_t x, int32_t y, const char* text,
                       int32_t length)
{
    Target t;
    if (!text || !BeginTarget(surface, style, nullptr, &t))
        return HOST_E_FAIL;
    Run(style, text, 0, Length(text, length), false, &t, x, y);
    HostUnlockSurface(surface);
    return HOST_S_OK;
}

// Works in two passes: the text is first split into measured lines, then the lines are either
// turned into a rectangle or drawn. Returns the height of all lines, or 0 when an argument is
// missing or the surface can't be drawn on.
int32_t HostDrawText(HostSurface* surface, const HostTextStyle& style, const char* text, int32_t length,
                     HostRect* rect, uint32_t format)
{
    if (!text || !rect || !style.font)
        return 0;
    int32_t n = Length(text, length);
    bool tabs = format & HOST_DT_EXPANDTABS;
    int32_t maxWidth = rect->right - rect->left;

    // Lines as [from, to) ranges of the text.
    struct Line {
        int32_t from, to, width;
    };
    std::vector<Line> lines;
    auto measure = [&](int32_t from, int32_t to) { return Run(style, text, from, to, tabs, nullptr, 0, 0); };
    if (format & HOST_DT_SINGLELINE) {
        lines.push_back({0, n, measure(0, n)});
    } else {
        int32_t start = 0;
        // The test includes n so that empty text still makes one empty line, and "a\n" makes two
        // lines, the second empty.
        while (start <= n) {
            int32_t end = start;
            while (end < n && text[end] != '\n')
                ++end;
            int32_t stop = end > start && text[end - 1] == '\r' ? end - 1 : end;
            // Greedy word breaks inside the paragraph [start, stop).
            int32_t from = start;
            while (true) {
                int32_t to = stop;
                // With characters 10 wide, no extra and a width of 50, "aa bb cc" measures 80 and
                // is split: "aa" fits at 20 and "aa bb" at 50, so the line ends there and "cc"
                // goes to the next round.
                if ((format & HOST_DT_WORDBREAK) && measure(from, stop) > maxWidth) {
                    int32_t fit = -1;
                    for (int32_t i = from + 1; i <= stop; ++i)
                        if ((i == stop || text[i] == ' ') && measure(from, i) <= maxWidth)
                            fit = i;
                        else if (i < stop && text[i] == ' ')
                            break;
                    // Nothing up to the first space fits. If the line itself begins with a space,
                    // the range comes out empty and the space is skipped below.
                    if (fit < 0) {
                        // A word wider than the rectangle stands on a line of its own.
                        fit = from;
                        while (fit < stop && text[fit] != ' ')
                            ++fit;
                    }
                    to = fit;
                }
                lines.push_back({from, to, measure(from, to)});
                from = to;
                // Spaces at a break belong to neither line. Skipping them also guarantees progress
                // when the range was empty, so the loop ends.
                while (from < stop && text[from] == ' ')
                    ++from;
                // Tested after the line is stored, so an empty paragraph still takes up a line.
                if (from >= stop)
                    break;
            }
            if (end >= n)
                break;
            start = end + 1;
        }
    }

    int32_t lineHeight = style.font->lineHeight;
    int32_t height = lineHeight * int32_t(lines.size());
    // Only right and bottom change, and the surface isn't touched, so it may be null here. The
    // result can be wider than the rectangle given, when a single word doesn't fit.
    if (format & HOST_DT_CALCRECT) {
        int32_t widest = 0;
        for (const Line& l : lines)
            widest = std::max(widest, l.width);
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }
    Target t;
    // Without a rectangle the text is still clipped to the surface.
    if (!BeginTarget(surface, style, (format & HOST_DT_NOCLIP) ? nullptr : rect, &t))
        return 0;
    int32_t y = rect->top;
    // Vertical placement applies to single lines only; broken text starts at the top. For top 10,
    // bottom 50 and a line height of 16, centring gives y = 10 + (40 - 16) / 2 = 22.
    if (format & HOST_DT_SINGLELINE) {
        if (format & HOST_DT_VCENTER)
            y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
        else if (format & HOST_DT_BOTTOM)
            y = rect->bottom - lineHeight;
    }
    for (const Line& l : lines) {
        int32_t x = rect->left;
        if (format & HOST_DT_CENTER)
            x = rect->left + (maxWidth - l.width) / 2;
        else if (format & HOST_DT_RIGHT)
            x = rect->right - l.width;
        Run(style, text, l.from, l.to, tabs, &t, x, y);
        y += lineHeight;
    }
    HostUnlockSurface(surface);
    return height;
}
