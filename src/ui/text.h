// The text renderer: bitmap-font text drawn straight into the locked surface, in one
// colour, as a row gradient, a colour cycle, a noise ramp, shaded by pixel value or
// translucently through a blend table; control characters in the text switch between
// these modes. Also the renderer's own formatter and the printing functions.
//
// Control characters count only when the text holds at least one of them: 8 back to the
// text colour, the transparent flag and solid drawing; 9 toggles the background; 10 next
// line; 11 row gradient; 12 noise ramp; 13 colour cycle; '}' shade by pixel value; '~'
// pulsing translucency. Each font row starts translucent when the blend table has blend
// rows, else solid.
#pragma once
#include <cstdarg>
#include <cstddef>
#include <cstdint>

class BlendTable;
class CharSet;

constexpr size_t kPrintBufferSize = 576;
constexpr int kTextBlendTarget = 246;       // the default font's blend target
constexpr int kModeFontBlendTarget = 245;   // the shell fonts' blend target in a display mode

struct TextClip {
    int32_t left, top, right, bottom;   // left and top inclusive, right and bottom exclusive
};

extern CharSet* gDefaultFont;
extern CharSet* gCurrentFont;
extern BlendTable* gTextBlendTable;     // for fonts without their own table
extern int32_t gTextX, gTextY;
extern uint8_t gTextColour, gTextBackColour;
extern int32_t gTextTransparent;
extern TextClip gTextClip;
extern int32_t gTextClipOn;
extern int32_t gTextPulseLevel, gTextPulseStep;
extern uint32_t gTextFrameCounter;
extern float gTextAlpha;                // stored only; nothing draws with it

// Loads the font file (or builds the built-in font for null) as the default font and
// makes it current; makes gTextBlendTable when missing and builds its blend rows from
// the current palette toward colour 246.
CharSet* InitTextRenderer(const char* fontFile);
void FreeTextRenderer();
// Back to the start values of the renderer state (fonts and tables are kept).
void ResetTextState();
// Rebuilds gTextBlendTable's blend rows from the current palette; count and the last two
// values are not used.
void RebuildTextBlendTable(int count, int target, int unused1, int unused2);

CharSet* SetFont(CharSet* font);
void ResetFont();
CharSet* GetDefaultFont();
int GetFontHeight();
// Font of a display mode row: index 3 the default font, 0-2 the shell font of that
// index with gTextBlendTable rebuilt toward colour 245. Returns the previous font.
CharSet* SelectModeFont(int row);

void SetTextClip(int32_t left, int32_t top, int32_t right, int32_t bottom);
int32_t EnableTextClip(int32_t on);
void SetTextPos(int32_t x, int32_t y);
void MoveTextPos(int32_t dx, int32_t dy);
void SetTextColour(uint8_t colour);
void SetTextBackColour(uint8_t colour);
void SetTextTransparent(int32_t on);
void SetTextAlpha(float value);
void ResetTextAlpha();
void ResetTextAlphaValue();
// Once per frame: moves the pulse level between 1 and the blend table's mask.
void StepTextPulse();

// Draws at the text position into the locked surface (nothing without one); the
// position does not move. Returns the font height.
int DrawGlyphs(const char* text);
// The same into the given 8-bit pixels; writes stay inside width x height.
int DrawGlyphsInto(uint8_t* pixels, int32_t pitch, int32_t width, int32_t height, const char* text);
int DrawText(const char* text);
int DrawTextAt(int32_t x, int32_t y, const char* text);
int PrintText(const char* format, ...) __attribute__((format(printf, 1, 2)));
int PrintTextAt(int32_t x, int32_t y, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Sum of glyph width + 1 over every character, control codes as their glyphs.
int MeasureTextWidth(const char* text);

// The renderer's formatter: ordinary characters are copied; at '%' the conversion runs
// to the first letter ("%*d" takes the width from the arguments); e, E, f, g and G take
// a double, d, i, o, u, x and X a 32-bit integer, s a text, c a character; any other
// letter takes an integer and is copied as written. There is no "%%". Writes at most
// outSize - 1 characters and always terminates.
void FormatText(char* out, size_t outSize, const char* format, va_list args);
