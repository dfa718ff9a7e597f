// TrueType text on 8-bit surfaces: fonts made by face name, height and weight, drawn
// without antialiasing in the palette colour nearest to an RGB colour, with a transparent
// background and extra pixels after every character; text extents; text laid into a
// rectangle with word breaks and tab stops.
//
// Faces: "Arial" is Liberation Sans (the system's fonts-liberation2). Font files the game
// adds (HostAddFontResource) answer to their own family name and to the face they stand
// for: "fonts\neuropol.ttf" is "Neuropol", "fonts\lauclp__.ttf" is "Lauck Linear". An
// unknown face falls back to Arial's font. Texts are 8-bit, one character per byte.
#pragma once
#include <cstdint>
#include "host/hostdisplay.h"

struct HostFont;

// Layout flags of HostDrawText, with the platform's values.
constexpr uint32_t HOST_DT_LEFT = 0x000;
constexpr uint32_t HOST_DT_CENTER = 0x001;
constexpr uint32_t HOST_DT_RIGHT = 0x002;
constexpr uint32_t HOST_DT_VCENTER = 0x004;      // with HOST_DT_SINGLELINE
constexpr uint32_t HOST_DT_BOTTOM = 0x008;       // with HOST_DT_SINGLELINE
constexpr uint32_t HOST_DT_WORDBREAK = 0x010;
constexpr uint32_t HOST_DT_SINGLELINE = 0x020;
constexpr uint32_t HOST_DT_EXPANDTABS = 0x040;
constexpr uint32_t HOST_DT_NOCLIP = 0x100;
constexpr uint32_t HOST_DT_CALCRECT = 0x400;     // measure only: the rectangle's right and bottom are set

// Font weights.
constexpr int32_t HOST_FW_NORMAL = 400;
constexpr int32_t HOST_FW_BOLD = 700;

// Makes the faces of a TrueType file (a game path) known; 1 when it could be read, else 0.
int HostAddFontResource(const char* gamePath);
// height < 0: the character height in pixels; > 0: the cell height (ascent + descent).
// Weights of 600 and more are bold. Null when no font file can be opened.
HostFont* HostCreateFont(int32_t height, int32_t weight, const char* face);
void HostDeleteFont(HostFont* font);
// The font's line height in pixels (ascent + descent).
int32_t HostFontHeight(const HostFont* font);

struct HostTextStyle {
    HostFont* font;
    uint32_t colour;    // RGB, red in the low byte
    int32_t extra;      // pixels added after every character
};

// Width (every advance plus the extra spacing) and height of length characters
// (length < 0: up to the terminator).
bool HostGetTextExtent(const HostTextStyle& style, const char* text, int32_t length, int32_t* width,
                       int32_t* height);
// Draws one line with its top left at (x, y); the surface must not be locked. Pixels stay
// inside the surface.
HostResult HostTextOut(HostSurface* surface, const HostTextStyle& style, int32_t x, int32_t y, const char* text,
                       int32_t length);
// Lays the text into rect with the layout flags and draws it (clipped to rect unless
// HOST_DT_NOCLIP); returns the height of the text laid out, 0 on failure.
int32_t HostDrawText(HostSurface* surface, const HostTextStyle& style, const char* text, int32_t length,
                     HostRect* rect, uint32_t format);
