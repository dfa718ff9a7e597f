// The text renderer's state, glyph drawing with its modes and control codes, the
// formatter and the printing functions.
#include "ui/text.h"

#include "host/hostdisplay.h"
#include "ui/blendtable.h"
#include "ui/charset.h"
#include "ui/display.h"
#include "ui/shellfonts.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

// Draws bitmap-font text into 8-bit pixels, steered by global state: current font, position,
// colours, clip and pulse level. The printing functions format the text or set the position, then
// go through DrawGlyphs, which hands the gSurfaceDesc pixels to DrawGlyphsInto, where the clipping
// and the modes are worked out. InitTextRenderer comes first, since without a current font nothing
// is drawn and measurements are 0. The state outlives each call, so callers that change the font
// or clip must put it back themselves.
CharSet* gDefaultFont = nullptr;
CharSet* gCurrentFont = nullptr;
BlendTable* gTextBlendTable = nullptr;
int32_t gTextX = 0, gTextY = 0;
uint8_t gTextColour = 255, gTextBackColour = 0;
int32_t gTextTransparent = 1;
TextClip gTextClip = {0, 0, 320, 240};
int32_t gTextClipOn = 0;
int32_t gTextPulseLevel = 0, gTextPulseStep = 0;
uint32_t gTextFrameCounter = 0;
float gTextAlpha = 0.5f;

namespace {

// Four glyph pixel values share one blend level: 1 to 4 give level 0, and 61 to 64 give level 15.
constexpr int kTranslucentDepth = 64;

// How a non-zero glyph pixel gets its colour. A mode whose table is missing falls back to the
// plain text colour.
enum TextMode {
    kModeSolid = 0,
    kModeGradient = 1,
    kModeCycle = 2,
    kModeNoise = 3,
    kModeShade = 4,
    kModeTranslucent = 5,
    kModePulse = 6,
};

// The current font's own table wins over the shared one, so the result can change with every
// SetFont.
BlendTable* CurrentBlendTable()
{
    if (gCurrentFont && gCurrentFont->m_pBlendTable)
        return gCurrentFont->m_pBlendTable;
    return gTextBlendTable;
}

}  // namespace

void ResetTextState()
{
    gTextX = gTextY = 0;
    gTextColour = 255;
    gTextBackColour = 0;
    gTextTransparent = 1;
    gTextClip = {0, 0, 320, 240};
    gTextClipOn = 0;
    gTextPulseLevel = gTextPulseStep = 0;
    gTextFrameCounter = 0;
    gTextAlpha = 0.5f;
}

CharSet* SetFont(CharSet* font)
{
    // The previous font is returned so that a caller can restore it after drawing.
    CharSet* previous = gCurrentFont;
    gCurrentFont = font;
    return previous;
}

void ResetFont() { gCurrentFont = gDefaultFont; }
CharSet* GetDefaultFont() { return gDefaultFont; }
int GetFontHeight() { return gCurrentFont ? int(gCurrentFont->m_height) : 0; }

void SetTextClip(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // Stored as given, even if it reaches past the surface; DrawGlyphsInto cuts it down when
    // drawing.
    gTextClip = {left, top, right, bottom};
    gTextClipOn = 1;
}

int32_t EnableTextClip(int32_t on)
{
    int32_t was = gTextClipOn;
    gTextClipOn = on;
    return was;
}

void SetTextPos(int32_t x, int32_t y)
{
    gTextX = x;
    gTextY = y;
}

void MoveTextPos(int32_t dx, int32_t dy)
{
    gTextX += dx;
    gTextY += dy;
}

void SetTextColour(uint8_t colour) { gTextColour = colour; }
void SetTextBackColour(uint8_t colour) { gTextBackColour = colour; }
void SetTextTransparent(int32_t on) { gTextTransparent = on; }
void SetTextAlpha(float value) { gTextAlpha = value; }
void ResetTextAlpha() { gTextAlpha = 0.5f; }
void ResetTextAlphaValue() { gTextAlpha = 0.5f; }

// The level bounces between 0 and the mask. From the reset state the first call only sets the
// step; with mask 3 the level then runs 1, 2, 3, 2, 1, 0, 1.
void StepTextPulse()
{
    BlendTable* t = CurrentBlendTable();
    int32_t mask = t ? t->m_mask : 0;
    gTextPulseLevel += gTextPulseStep;
    if (gTextPulseLevel >= mask)
        gTextPulseStep = -1;
    else if (gTextPulseLevel < 1)
        gTextPulseStep = 1;
}

int DrawGlyphsInto(uint8_t* pixels, int32_t pitch, int32_t width, int32_t height, const char* text)
{
    CharSet* font = gCurrentFont;
    if (!font)
        return 0;
    int32_t fontHeight = int32_t(font->m_height);
    // The height is still returned when nothing can be drawn, so callers can go on laying out
    // lines.
    if (!pixels || font->IsEmpty())
        return fontHeight;
    // Lines of the default font are set one pixel further apart; the returned height does not
    // include that pixel.
    int32_t lineHeight = fontHeight + (font == gDefaultFont ? 1 : 0);
    BlendTable* t = CurrentBlendTable();
    const uint8_t* blendRows = t ? t->m_pBlendRows : nullptr;
    ++gTextFrameCounter;
    bool controls = strpbrk(text, "\b\t\n\v\f\r}~") != nullptr;

    // The text clip when on, always within the surface.
    int32_t left = 0, top = 0, right = width, bottom = height;
    // Pixels are written without any other bounds check, so the clip may only narrow the surface
    // limits, never widen them.
    if (gTextClipOn) {
        left = std::max(left, gTextClip.left);
        top = std::max(top, gTextClip.top);
        right = std::min(right, gTextClip.right);
        bottom = std::min(bottom, gTextClip.bottom);
    }

    // The pulsing translucency level, counted up and down by bit 4 of the frame counter.
    int pulseLevel = int(gTextFrameCounter & 15);
    // Counts 15 and 16 both give level 15, 17 gives 14, and 31 and 32 both give 0. The counter
    // moves once per drawing call, not per frame, so several texts in a frame speed up the pulse.
    if (gTextFrameCounter & 16)
        pulseLevel = 15 - pulseLevel;
    // The colour cycle counter runs over the whole call, one step per glyph column drawn.
    uint32_t cycle = uint32_t(gTextPulseLevel);

    // The whole text is walked once for each font row. Colour, mode, transparency and position
    // therefore start afresh in every row, and the control codes replay identically in each.
    for (int32_t r = 0; r < fontHeight; ++r) {
        int32_t y = gTextY + r;
        if (y >= bottom)
            break;
        // A row above the clip is still walked, because a line feed in the text may bring a later
        // line into view.
        bool drawRow = y >= top;
        uint8_t* dst = drawRow ? pixels + ptrdiff_t(y) * pitch : nullptr;
        uint8_t colour = gTextColour;
        bool transparent = gTextTransparent != 0;
        int mode = blendRows ? kModeTranslucent : kModeSolid;
        int32_t x = gTextX;
        const uint8_t* fontRow = font->m_pPixels + size_t(r) * font->m_width;
        // Font rows past the table's m_rows have no noise ramp and are drawn in the text colour.
        const uint8_t* rowTable = t && r < t->m_rows ? t->RowTable(r) : nullptr;
        for (const char* p = text; *p; ++p) {
            uint8_t c = uint8_t(*p);
            if (controls) {
                bool isControl = true;
                switch (c) {
                case 8:
                    colour = gTextColour;
                    transparent = gTextTransparent != 0;
                    mode = kModeSolid;
                    break;
                case 9: transparent = !transparent; break;
                case 10:
                    // Moves this font row down to the next text line. With gTextY 10, row 3 and a
                    // default font 8 high, y goes from 13 to 22.
                    y += lineHeight;
                    x = gTextX;
                    drawRow = y >= top && y < bottom;
                    dst = drawRow ? pixels + ptrdiff_t(y) * pitch : nullptr;
                    break;
                case 11: mode = kModeGradient; break;
                case 12: mode = kModeNoise; break;
                case 13: mode = kModeCycle; break;
                case '}': mode = kModeShade; break;
                case '~': mode = kModePulse; break;
                default: isControl = false; break;
                }
                // Outside the switch, so this ends the walk over the text: later lines would lie
                // even lower.
                if (c == 10 && y >= bottom)
                    break;
                if (isControl)
                    continue;
            }
            uint32_t glyph = font->m_charMap[c];
            int32_t glyphWidth = int32_t(font->m_pGlyphWidths[glyph]);
            const uint8_t* src = fontRow + font->m_pGlyphOffsets[glyph];
            for (int32_t col = 0; col < glyphWidth; ++col) {
                int32_t sx = x + col;
                // Clipped columns also skip the cycle step below, so clipping shifts the colours
                // of a cycling text.
                if (!drawRow || sx < left || sx >= right)
                    continue;
                uint8_t v = src[col];
                uint8_t& s = dst[sx];
                if (v) {
                    uint8_t out = colour;
                    switch (mode) {
                    case kModeGradient:
                        // m_rowStep is 16.16 fixed point: a step of 32768 moves one colour every
                        // two rows. Adding the pulse level makes the gradient travel as
                        // StepTextPulse runs.
                        if (t)
                            out = uint8_t(t->m_baseColour + ((((r * t->m_rowStep) >> 16) + gTextPulseLevel) & t->m_mask));
                        break;
                    case kModeCycle:
                        if (t && t->m_pCycleColours)
                            out = t->m_pCycleColours[cycle & uint32_t(t->m_mask)];
                        break;
                    case kModeNoise:
                        if (rowTable)
                            out = rowTable[sx & 255];
                        break;
                    case kModeShade:
                        if (t)
                            out = uint8_t(((v - 1) >> 2) + t->m_baseColour);
                        break;
                    case kModeTranslucent:
                        // Pixel values past the blend depth take its last level.
                        if (blendRows)
                            out = blendRows[s * kBlendLevels + ((std::min<int>(v, kTranslucentDepth) - 1) >> 2)];
                        break;
                    case kModePulse:
                        if (blendRows)
                            out = blendRows[s * kBlendLevels + pulseLevel];
                        break;
                    default: break;
                    }
                    s = out;
                } else if (!transparent) {
                    s = gTextBackColour;
                }
                // Background columns count too, and the counter is not restarted per row, so the
                // colours usually start at a different point in each row.
                ++cycle;
            }
            x += glyphWidth;
            // The one-pixel gap between glyphs gets the background colour as well, or opaque text
            // would show stripes. No gap is filled after the last character.
            if (!transparent && p[1] && drawRow && x >= left && x < right)
                dst[x] = gTextBackColour;
            x += 1;
        }
    }
    return fontHeight;
}

int DrawText(const char* text) { return DrawGlyphs(text); }

int DrawTextAt(int32_t x, int32_t y, const char* text)
{
    // The position stays set after the call and is where the next DrawText starts.
    SetTextPos(x, y);
    return DrawGlyphs(text);
}

int PrintText(const char* format, ...)
{
    char buffer[kPrintBufferSize];
    va_list args;
    va_start(args, format);
    // Longer results are cut to 575 characters plus the terminator.
    FormatText(buffer, sizeof buffer, format, args);
    va_end(args);
    return DrawGlyphs(buffer);
}

int PrintTextAt(int32_t x, int32_t y, const char* format, ...)
{
    char buffer[kPrintBufferSize];
    va_list args;
    va_start(args, format);
    FormatText(buffer, sizeof buffer, format, args);
    va_end(args);
    SetTextPos(x, y);
    return DrawGlyphs(buffer);
}

int MeasureTextWidth(const char* text)
{
    if (!gCurrentFont)
        return 0;
    int width = 0;
    // The gap after the last glyph is counted too: widths 5 and 7 give 14.
    for (const char* p = text; *p; ++p)
        width += gCurrentFont->RawGlyphWidth(uint8_t(*p)) + 1;
    return width;
}

int DrawGlyphs(const char* text)
{
    return DrawGlyphsInto(gSurfaceDesc.pixels, gSurfaceDesc.pitch, gSurfaceDesc.width, gSurfaceDesc.height, text);
}

namespace {

// The palette the screen shows; false when there is none yet.
bool CurrentPalette(HostColour colours[256])
{
    // The primary surface's palette is preferred. gPalette serves only when that one cannot be
    // obtained; a failed read of its entries returns false without trying gPalette.
    HostPalette* palette = nullptr;
    if (gPrimarySurface && HostGetSurfacePalette(gPrimarySurface, &palette) == HOST_S_OK) {
        bool ok = HostGetPaletteEntries(palette, 0, 256, colours) == HOST_S_OK;
        HostReleasePalette(palette);
        return ok;
    }
    return gPalette && HostGetPaletteEntries(gPalette, 0, 256, colours) == HOST_S_OK;
}

void BuildTextBlendRows(int target)
{
    if (!gTextBlendTable)
        gTextBlendTable = new BlendTable;
    HostColour colours[256];
    // Without a palette the build is skipped and the table keeps the contents it had.
    if (gTextBlendTable && CurrentPalette(colours))
        gTextBlendTable->Build(colours, target);
}

}  // namespace

CharSet* InitTextRenderer(const char* fontFile)
{
    // Must come before the delete, or gCurrentFont would point at a freed font.
    if (gCurrentFont == gDefaultFont)
        gCurrentFont = nullptr;
    delete gDefaultFont;
    gDefaultFont = new CharSet;
    if (gDefaultFont) {
        if (fontFile)
            gDefaultFont->Load(fontFile);
        else
            gDefaultFont->BuildBuiltin();
    }
    gCurrentFont = gDefaultFont;
    BuildTextBlendRows(kTextBlendTarget);
    return gDefaultFont;
}

void FreeTextRenderer()
{
    // A current font other than the default one stays selected; only the pointer about to dangle
    // is cleared.
    if (gCurrentFont == gDefaultFont)
        gCurrentFont = nullptr;
    delete gDefaultFont;
    gDefaultFont = nullptr;
    delete gTextBlendTable;
    gTextBlendTable = nullptr;
}

void RebuildTextBlendTable(int, int target, int, int) { BuildTextBlendRows(target); }

CharSet* SelectModeFont(int row)
{
    CharSet* previous = gCurrentFont;
    // A bad row, like an unknown font index below, leaves the current font as it is.
    if (row < 0 || row >= kDisplayModeCount)
        return previous;
    int index = gDisplayModes[row].m_fontIndex;
    if (index == 3) {
        gCurrentFont = gDefaultFont;
    } else if (index >= 0 && index < kShellCharSetCount) {
        // The table is shared, so this also changes the translucency of every other font without
        // its own table, the default font included.
        RebuildTextBlendTable(256, kModeFontBlendTarget, 0, 0);
        gCurrentFont = GetCharSet(index);
    }
    return previous;
}
