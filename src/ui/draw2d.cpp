// The 2D primitives. Each one writes through gSurfaceDesc and keeps its writes inside
// both the clip rectangle (where it is clipped) and the locked surface's real size.
#include "ui/draw2d.h"

#include "host/hostdisplay.h"
#include "ui/hooks.h"
#include "ui/text.h"
#include "ui/display.h"
#include "ui/image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>

// Software drawing into 8-bit surface memory, one byte per pixel. LockBackBuffer copies the locked
// surface's description into gSurfaceDesc, the write addresses come from its pixels and pitch, and
// UnlockBackBuffer clears the pointer so that later drawing has no effect. Pixels, lines,
// outlines, circles and the cursor are held to SafeClip, while FillRect and BlitScaled look only
// at the surface size. PixelAt, Span and Column check nothing, so their callers must clip first.
// The clip rectangle is shared state: a change stays in force for later drawing until it is set or
// popped again.
ClipRect gClipRect = {0, 0, 639, 479};
ClipRect gSavedClipRect = {0, 0, 639, 479};
int32_t gClipLimitWidth = 640;
int32_t gClipLimitHeight = 480;
int32_t gWindowOriginX = 0;
int32_t gWindowOriginY = 0;
int32_t gBackBufferLocked = 0;

// Rows 0..13 from the top; columns set in each.
const uint8_t kCursorMask[16][16] = {
    {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0},
    {0, 0, 1, 0, 0, 1, 1, 1, 1, 1, 0, 0, 1, 0, 0, 0},
    {0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 0},
    {0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 0},
    {0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 0},
    {0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 0},
    {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0},
    {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0},
    {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0},
    {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0},
    {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0},
    {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0},
    {},
    {},
};

namespace {

// The clip rectangle cut to the locked surface; empty when nothing is locked.
ClipRect SafeClip()
{
    // With no pixels the empty rectangle makes Inside and ClipLine refuse everything, so their
    // callers need no null test of their own.
    if (!gSurfaceDesc.pixels)
        return ClipRect{0, 0, 0, 0};
    ClipRect c = gClipRect;
    c.left = std::max(c.left, 0);
    c.top = std::max(c.top, 0);
    // A clip of 640 over a 320-wide surface becomes 320. A clip wholly off the surface ends with
    // left >= right, which counts as empty.
    c.right = std::min(c.right, gSurfaceDesc.width);
    c.bottom = std::min(c.bottom, gSurfaceDesc.height);
    return c;
}

// The pitch, not the width, leads from row to row. There is no range check here.
inline uint8_t* PixelAt(int32_t x, int32_t y)
{
    return gSurfaceDesc.pixels + ptrdiff_t(y) * gSurfaceDesc.pitch + x;
}

inline bool Inside(const ClipRect& c, int32_t x, int32_t y)
{
    return x >= c.left && x < c.right && y >= c.top && y < c.bottom;
}

int32_t Sign(int32_t v) { return (v > 0) - (v < 0); }

// Both ends are included, so xa == xb writes one byte. The swap keeps the length from turning
// negative and wrapping in size_t.
void Span(int32_t xa, int32_t xb, int32_t y, uint8_t colour)
{
    if (xa > xb)
        std::swap(xa, xb);
    memset(PixelAt(xa, y), colour, size_t(xb - xa + 1));
}

void Column(int32_t x, int32_t ya, int32_t yb, uint8_t colour)
{
    if (ya > yb)
        std::swap(ya, yb);
    uint8_t* p = PixelAt(x, ya);
    for (int32_t y = ya; y <= yb; ++y, p += gSurfaceDesc.pitch)
        *p = colour;
}

}  // namespace

// A call while the lock is held does nothing. Locks are not counted, so the first UnlockBackBuffer
// ends the lock for every caller.
void LockBackBuffer()
{
    if (gBackBufferLocked || !gBackBuffer)
        return;
    HostSurfaceDesc desc;
    if (HostLockSurface(gBackBuffer, &desc) != HOST_S_OK)
        return;
    // The primitives store one byte per pixel, so a surface of another depth is given back and
    // gSurfaceDesc keeps its former content.
    if (desc.bitsPerPixel != 8) {
        HostUnlockSurface(gBackBuffer);
        return;
    }
    gSurfaceDesc = desc;
    gBackBufferLocked = 1;
}

void UnlockBackBuffer()
{
    if (gBackBuffer && gBackBufferLocked)
        HostUnlockSurface(gBackBuffer);
    gBackBufferLocked = 0;
    gSurfaceDesc.pixels = nullptr;
}

// Each side is held between the window origin and the screen limit: with origin 0 and limit 640,
// left -20 becomes 0 and right 700 becomes 640. Sides in the wrong order are not swapped; they
// make an empty clip.
void SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    gClipRect.left = std::max(gWindowOriginX, std::min(left, gClipLimitWidth));
    gClipRect.right = std::max(gWindowOriginX, std::min(right, gClipLimitWidth));
    gClipRect.top = std::max(gWindowOriginY, std::min(top, gClipLimitHeight));
    gClipRect.bottom = std::max(gWindowOriginY, std::min(bottom, gClipLimitHeight));
}

// There is only one saved rectangle, so a second push before the pop loses the first one.
void PushFullClipRect()
{
    gSavedClipRect = gClipRect;
    gClipRect = ClipRect{gWindowOriginX, gWindowOriginY, gClipLimitWidth, gClipLimitHeight};
}

void PopClipRect() { gClipRect = gSavedClipRect; }

// Moves the end points in place to the part of the segment inside the clip. When it returns 0 the
// caller's values are untouched, which DrawRect needs because it goes on using its corners.
int ClipLine(int32_t* px0, int32_t* py0, int32_t* px1, int32_t* py1)
{
    const ClipRect c = SafeClip();
    if (c.left >= c.right || c.top >= c.bottom)
        return 0;
    int32_t x0 = *px0, y0 = *py0, x1 = *px1, y1 = *py1;
    // One bit for each side a point lies beyond. No bits in either point means the segment is
    // wholly inside; a bit common to both means it is wholly beyond that side.
    auto code = [&c](int32_t x, int32_t y) {
        return (x < c.left ? 1 : 0) | (x >= c.right ? 2 : 0) | (y < c.top ? 4 : 0) | (y >= c.bottom ? 8 : 0);
    };
    int code0 = code(x0, y0), code1 = code(x1, y1);
    if ((code0 | code1) == 0)
        return 1;
    if (code0 & code1)
        return 0;

    // Liang-Barsky against x = left, x = right - 1, y = top, y = bottom - 1.
    float dx = float(x1 - x0), dy = float(y1 - y0);
    // Each p is the movement towards one side and each q the distance to it, so q / p is the
    // fraction of the segment at which that side is crossed.
    float p[4] = {-dx, dx, -dy, dy};
    float q[4] = {float(x0 - c.left), float(c.right - 1 - x0), float(y0 - c.top), float(c.bottom - 1 - y0)};
    float tEnter = 0.0f, tExit = 1.0f;
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this side: it is either outside for its whole length or not
        // limited by it. This also avoids dividing by zero.
        if (p[i] == 0.0f) {
            if (q[i] < 0.0f)
                return 0;
            continue;
        }
        float t = q[i] / p[i];
        // A negative p means the segment is coming in across the side, a positive one that it is
        // going out. From x = -100 to 100 with left 0, p is -200 and q is -100, so it enters at
        // 0.5 and x0 becomes 0.
        if (p[i] < 0.0f)
            tEnter = std::max(tEnter, t);
        else
            tExit = std::min(tExit, t);
    }
    if (tEnter > tExit)
        return 0;
    // Both new ends are measured from the original start, so it is kept before x0 and y0 change.
    // The clamps afterwards absorb float rounding, which could otherwise leave an end just
    // outside.
    int32_t sx = x0, sy = y0;
    if (tExit < 1.0f) {
        x1 = sx + int32_t(dx * tExit);
        y1 = sy + int32_t(dy * tExit);
    }
    if (tEnter > 0.0f) {
        x0 = sx + int32_t(dx * tEnter);
        y0 = sy + int32_t(dy * tEnter);
    }
    *px0 = std::clamp(x0, c.left, c.right - 1);
    *py0 = std::clamp(y0, c.top, c.bottom - 1);
    *px1 = std::clamp(x1, c.left, c.right - 1);
    *py1 = std::clamp(y1, c.top, c.bottom - 1);
    return 1;
}

void PutPixel(int32_t x, int32_t y, uint8_t colour)
{
    if (Inside(SafeClip(), x, y))
        *PixelAt(x, y) = colour;
}

namespace {

// The pixels of a clipped line, stepping along its longer axis: a solid line writes each pixel
// before its step, a dotted one every other pixel after it. The steps taken (0 when none of
// the line is inside the clip).
template <bool kDotted>
int32_t WalkLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t colour)
{
    if (!ClipLine(&x0, &y0, &x1, &y1))
        return 0;
    int32_t dx = x1 - x0, dy = y1 - y0;
    int32_t ax = std::abs(dx), ay = std::abs(dy);
    int32_t steps = std::max(ax, ay);
    int32_t stepX = Sign(dx);
    ptrdiff_t stepY = ptrdiff_t(Sign(dy)) * gSurfaceDesc.pitch;
    // Each axis adds its own length every round and moves one pixel when the sum passes the step
    // count. With ax = 10 and ay = 5, ey runs 5, 10, 15, so the row first changes in the third
    // round.
    int32_t ex = 0, ey = 0;
    uint8_t* p = PixelAt(x0, y0);
    for (int32_t i = 0; i <= steps; ++i) {
        if constexpr (!kDotted)
            *p = colour;
        ex += ax;
        if (ex > steps) {
            ex -= steps;
            p += stepX;
        }
        ey += ay;
        if (ey > steps) {
            ey -= steps;
            p += stepY;
        }
        if constexpr (kDotted)
            if ((i & 1) == 0)
                *p = colour;
    }
    return steps;
}

}  // namespace

void DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t colour)
{
    WalkLine<false>(x0, y0, x1, y1, colour);
}

int32_t DrawLineAlt(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t colour)
{
    return WalkLine<true>(x0, y0, x1, y1, colour);
}

void DrawRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t colour)
{
    // The corners are shared: what one edge's clip changes, the next edges use.
    if (ClipLine(&x0, &y0, &x1, &y0))
        Span(x0, x1, y0, colour);
    // The bottom edge draws the corner pixels of its own row, so the side edges stop one row above
    // it.
    int32_t yEnd = y1 - 1;
    if (ClipLine(&x1, &y0, &x1, &yEnd))
        Column(x1, y0, yEnd, colour);
    if (ClipLine(&x0, &y1, &x1, &y1))
        Span(x0, x1, y1, colour);
    // Clipping the right edge may have shortened yEnd, so it is taken from y1 again.
    yEnd = y1 - 1;
    if (ClipLine(&x0, &y0, &x0, &yEnd))
        Column(x0, y0, yEnd, colour);
}

// Walks one eighth of the circle, from x = 0 until x passes y, and mirrors each point eight ways.
// The sign of d tells when y must shrink: radius 3 gives (0, 3), then (1, 2), then stops. Each
// point is tested against the clip by itself, and a negative radius draws nothing.
void DrawCircle(int32_t cx, int32_t cy, int32_t radius, uint8_t colour)
{
    const ClipRect c = SafeClip();
    if (cx + radius < c.left || cx - radius >= c.right || cy + radius < c.top || cy - radius >= c.bottom)
        return;
    int32_t x = 0, y = radius, d = 1 - radius;
    auto plot = [&c, colour](int32_t px, int32_t py) {
        if (Inside(c, px, py))
            *PixelAt(px, py) = colour;
    };
    while (x <= y) {
        plot(cx + x, cy + y);
        plot(cx - x, cy + y);
        plot(cx + x, cy - y);
        plot(cx - x, cy - y);
        plot(cx + y, cy + x);
        plot(cx - y, cy + x);
        plot(cx + y, cy - x);
        plot(cx - y, cy - x);
        x += 1;
        d += 2 * x + 1;
        if (d >= 0) {
            y -= 1;
            d -= 2 * y;
        }
    }
}

void FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t colour)
{
    if (!gSurfaceDesc.pixels)
        return;
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, gSurfaceDesc.width - 1);
    bottom = std::min(bottom, gSurfaceDesc.height - 1);
    // This must come before the width is computed, since a negative width would become a huge
    // size_t.
    if (top > bottom || left > right)
        return;
    uint8_t* row = PixelAt(left, top);
    size_t width = size_t(right - left + 1);
    for (int32_t y = top; y <= bottom; ++y, row += gSurfaceDesc.pitch)
        memset(row, colour, width);
}

void BlitScaled(int32_t left, int32_t top, int32_t right, int32_t bottom, const BitmapImage* image)
{
    if (!gSurfaceDesc.pixels || !image || !image->pixels || image->width < 1 || image->height < 1)
        return;
    int32_t w = right - left + 1, h = bottom - top + 1;
    if (w < 1 || h < 1)
        return;
    // Source steps in fixed point with 12 fraction bits: a 64-wide image over 32 columns steps
    // 8192, two pixels each. Rounding down keeps the last column, sx * (w - 1), inside the image.
    int64_t sx = (int64_t(image->width) << 12) / w;
    int64_t sy = (int64_t(image->height) << 12) / h;
    // The rectangle keeps its scale; only the rows and columns on the surface are written.
    int32_t firstCol = std::max(0, -left), lastCol = std::min(w - 1, gSurfaceDesc.width - 1 - left);
    int32_t firstRow = std::max(0, -top), lastRow = std::min(h - 1, gSurfaceDesc.height - 1 - top);
    if (firstCol > lastCol || firstRow > lastRow)
        return;
    // Bottom-up rows: the first target row takes the image's top row.
    int64_t position = sy * (h - 1) - sy * firstRow;
    for (int32_t row = firstRow; row <= lastRow; ++row, position -= sy) {
        // The fraction of the row is masked off before multiplying by the pitch; otherwise it
        // would be scaled up and shift the column.
        int64_t rowOffset = (position & ~int64_t(0xFFF)) * image->pitch;
        uint8_t* out = PixelAt(left, top + row);
        for (int32_t col = firstCol; col <= lastCol; ++col)
            out[col] = image->pixels[(rowOffset + sx * col) >> 12];
    }
}

// The rectangle shrinks before the scale is worked out, so the image is squeezed, not cropped:
// columns 600..699 with a clip right of 639 become 600..638, and the full image width goes into 39
// columns.
void BlitScaledClipped(int32_t left, int32_t top, int32_t right, int32_t bottom, const BitmapImage* image)
{
    const ClipRect& c = gClipRect;
    if (left >= c.right || right < c.left || top >= c.bottom || bottom < c.top)
        return;
    left = std::clamp(left, c.left, c.right - 1);
    right = std::clamp(right, c.left, c.right - 1);
    top = std::clamp(top, c.top, c.bottom - 1);
    bottom = std::clamp(bottom, c.top, c.bottom - 1);
    BlitScaled(left, top, right, bottom, image);
}

void DrawCursorSprite(int32_t x, int32_t y, uint8_t colour)
{
    for (int32_t row = 0; row < 16; ++row)
        for (int32_t col = 0; col < 16; ++col)
            if (kCursorMask[row][col])
                PutPixel(x + col - 8, y + row - 8, colour);
}

void DrawPaletteChart()
{
    HostPalette* palette = nullptr;
    HostColour entries[256];
    if (HostGetSurfacePalette(gPrimarySurface, &palette) != HOST_S_OK ||
        HostGetPaletteEntries(palette, 0, 256, entries) != HOST_S_OK) {
        HostReleasePalette(palette);
        return;
    }
    SetTextClip(0, 0, gScreenWidth, gScreenHeight);
    LockBackBuffer();
    int32_t cellWidth = gScreenWidth / 16, cellHeight = gScreenHeight / 16;
    bool numbers = *gWidgetHooks.shellPaletteNumbers || *gWidgetHooks.inputPaletteNumbers;
    for (int32_t i = 0; i < 256; ++i) {
        // Sixteen cells to a row. At 640 x 480 a cell is 40 x 30, so colour 17 starts at (40, 30)
        // and fills 41..78 by 31..58, leaving a one-pixel margin.
        int32_t left = (i % 16) * cellWidth, top = (i / 16) * cellHeight;
        FillRect(left + 1, top + 1, left + cellWidth - 2, top + cellHeight - 2, uint8_t(i));
        if (numbers) {
            int32_t boxLeft = left + cellWidth / 2 - 6;
            FillRect(boxLeft, top, boxLeft + 12, top + 4, 0);
            // The literal is in two pieces because a hex escape takes in all hex digits that
            // follow it.
            PrintTextAt(boxLeft, top, "\x0b" "255%3d", i);
        }
    }
    UnlockBackBuffer();
    HostReleasePalette(palette);
}
