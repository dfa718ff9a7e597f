// 2D drawing straight into the pixels of the surface locked last (gSurfaceDesc): pixels,
// solid and dotted lines, outlines, circles, filled rectangles, a scaled blit of an
// in-memory bitmap and the software cursor, all inside the 2D clip rectangle. Whatever
// the clip says, no primitive writes outside the locked surface.
#pragma once
#include <cstdint>

struct BitmapImage;

// Left and top inclusive, right and bottom exclusive.
struct ClipRect {
    int32_t left, top, right, bottom;
};

extern ClipRect gClipRect;          // starts (0, 0, 639, 479)
extern ClipRect gSavedClipRect;     // one level, for PushFullClipRect and LockSurface
extern int32_t gClipLimitWidth;     // the screen size of the current mode (start 640 x 480)
extern int32_t gClipLimitHeight;
extern int32_t gWindowOriginX;      // normally 0, 0
extern int32_t gWindowOriginY;
extern int32_t gBackBufferLocked;

void LockBackBuffer();
void UnlockBackBuffer();

void SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
void PushFullClipRect();
void PopClipRect();

// Clips a segment to the clip rectangle; 0 when nothing is left.
int ClipLine(int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1);

void PutPixel(int32_t x, int32_t y, uint8_t colour);
void DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t colour);
// Every second pixel; returns the number of steps.
int32_t DrawLineAlt(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t colour);
void DrawRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t colour);
void DrawCircle(int32_t cx, int32_t cy, int32_t radius, uint8_t colour);
// All sides inclusive; not clipped to the clip rectangle.
void FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t colour);
// Scales the whole image into the rectangle (all sides inclusive); not clipped.
void BlitScaled(int32_t left, int32_t top, int32_t right, int32_t bottom, const BitmapImage* image);
// Clamps the rectangle to the clip rectangle, then scales the image into what is left.
void BlitScaledClipped(int32_t left, int32_t top, int32_t right, int32_t bottom, const BitmapImage* image);
// The 16 x 16 cursor mask in one colour, centred on (x, y).
void DrawCursorSprite(int32_t x, int32_t y, uint8_t colour);
// Debug chart of the 256 colours of the primary surface's palette.
void DrawPaletteChart();

extern const uint8_t kCursorMask[16][16];
