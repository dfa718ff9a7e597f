// The display: 8-bit surfaces in memory with a row pitch, the primary surface with its
// back buffers and flip, colour fills, locks, colour-keyed, fast and stretched blits,
// 256-entry palettes, the cursor, and the one way to show a frame (flip or present).
// What the screen shows is the primary's front buffer seen through the primary's palette,
// taken at each flip or present.
#pragma once
#include <cstdint>
#include "host/hostresult.h"

struct HostWindow;
struct HostDisplay;
struct HostSurface;
struct HostPalette;

// A rectangle with right and bottom exclusive.
struct HostRect {
    int32_t left, top, right, bottom;
};

// What a lock gives: the size, the row pitch in bytes, the pixel format's bits and the
// pixels (null when the surface is not locked).
struct HostSurfaceDesc {
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;
    int32_t bitsPerPixel = 0;
    uint8_t* pixels = nullptr;
};

// One palette entry.
struct HostColour {
    uint8_t red, green, blue, flags;
};

// Surface capabilities asked for at creation; kept and reported, the memory is the same.
constexpr uint32_t HOST_CAPS_OFFSCREENPLAIN = 0x0040;
constexpr uint32_t HOST_CAPS_PRIMARYSURFACE = 0x0200;
constexpr uint32_t HOST_CAPS_SYSTEMMEMORY = 0x0800;
constexpr uint32_t HOST_CAPS_FLIP = 0x0010;
constexpr uint32_t HOST_CAPS_COMPLEX = 0x0008;
constexpr uint32_t HOST_CAPS_VIDEOMEMORY = 0x4000;
constexpr uint32_t HOST_CAPS_MODEX = 0x00200000;

// Cooperative levels.
constexpr uint32_t HOST_COOP_FULLSCREEN = 0x01;
constexpr uint32_t HOST_COOP_ALLOWMODEX = 0x40;
constexpr uint32_t HOST_COOP_EXCLUSIVE = 0x10;

// Blit flags.
constexpr uint32_t HOST_BLT_SRCCOLORKEY = 0x01;

constexpr int32_t HOST_NO_COLOUR_KEY = -1;

// The display object of a window.
HostResult HostOpenDisplay(HostWindow* window, HostDisplay** display);
void HostCloseDisplay(HostDisplay* display);
HostResult HostSetCooperativeLevel(HostDisplay* display, HostWindow* window, uint32_t flags);
// Sets the screen size; only 8 bits per pixel is offered (sizes up to 4096 x 4096).
HostResult HostSetDisplayMode(HostDisplay* display, int32_t width, int32_t height, int32_t bits);
// Back to the previous mode (before any mode: the start size, 640 x 480).
HostResult HostRestoreDisplayMode(HostDisplay* display);

// The primary surface at the current mode's size with backBufferCount back buffers
// (refused above the device's limit, 2 unless HostLimitBackBuffers says otherwise).
HostResult HostCreatePrimarySurface(HostDisplay* display, int32_t backBufferCount, uint32_t caps,
                                    HostSurface** primary);
// The next buffer of a flip chain (the back buffer of the primary, then the second).
HostResult HostGetAttachedSurface(HostSurface* surface, HostSurface** attached);
// The front buffer takes the first back buffer's pixels, each back buffer the next one's,
// the last the old front; then the new front is shown. Refused while any buffer is locked.
HostResult HostFlip(HostSurface* primary);
// Copies the back buffer (all, or one rectangle of it) to the front and shows the front
// at once, without a flip.
HostResult HostPresent(HostDisplay* display, const HostRect* rect);

// An off-screen surface of width x height, its pixels set to 0.
HostResult HostCreateSurface(HostDisplay* display, int32_t width, int32_t height, uint32_t caps,
                             HostSurface** surface);
// Releases a surface; the primary takes its back buffers with it. Null is ignored.
void HostReleaseSurface(HostSurface* surface);
uint32_t HostGetSurfaceCaps(const HostSurface* surface);
// Size, pitch and format; the pixels only while locked.
void HostGetSurfaceDesc(const HostSurface* surface, HostSurfaceDesc* desc);
HostResult HostLockSurface(HostSurface* surface, HostSurfaceDesc* desc);
HostResult HostUnlockSurface(HostSurface* surface);
// Surfaces in memory are never lost; restoring one always works.
bool HostIsSurfaceLost(const HostSurface* surface);
HostResult HostRestoreSurface(HostSurface* surface);

// The source colour key: pixels of that value are not copied by keyed blits.
void HostSetColourKey(HostSurface* surface, int32_t key);
int32_t HostGetColourKey(const HostSurface* surface);
// Fills a rectangle (null = the whole surface) with a colour index.
HostResult HostColourFill(HostSurface* dest, const HostRect* rect, uint8_t colour);
// Copies srcRect (null = all of src) to (x, y) of dest; both must lie inside their surfaces.
HostResult HostBltFast(HostSurface* dest, int32_t x, int32_t y, HostSurface* src, const HostRect* srcRect,
                       uint32_t flags);
// Copies srcRect to destRect (null = the whole surface), stretched when their sizes differ.
HostResult HostBlt(HostSurface* dest, const HostRect* destRect, HostSurface* src, const HostRect* srcRect,
                   uint32_t flags);

// Palettes of 256 entries, counted references.
HostResult HostCreatePalette(HostDisplay* display, const HostColour entries[256], HostPalette** palette);
void HostAddPaletteRef(HostPalette* palette);
void HostReleasePalette(HostPalette* palette);
HostResult HostGetPaletteEntries(const HostPalette* palette, int32_t first, int32_t count, HostColour* out);
HostResult HostSetPaletteEntries(HostPalette* palette, int32_t first, int32_t count, const HostColour* entries);
// Attaches a palette to a surface (takes a reference); the primary's palette colours the
// whole shown image from the next flip or present on.
HostResult HostSetSurfacePalette(HostSurface* surface, HostPalette* palette);
// The attached palette with a new reference for the caller, or HOST_E_FAIL without one.
HostResult HostGetSurfacePalette(HostSurface* surface, HostPalette** palette);
// The colours a surface's pixel values stand for: its own palette, else the palette of
// its display's primary, else the default 3-3-2 colours.
void HostGetSurfaceColours(const HostSurface* surface, HostColour colours[256]);

// What the screen shows: the last frame flipped or presented and its palette. False
// before the first. pixels (width x height bytes, top row first) may be null.
bool HostGetShownFrame(int32_t* width, int32_t* height, uint8_t* pixels, HostColour palette[256]);
// Number of frames shown so far.
uint32_t HostShownFrameCount();
// A capture request in the syntax of TESSAROK_CAPTURE (README); headless runs only.
bool HostSetCaptureRequest(const char* request);

// The cursor, in screen pixels of the current mode relative to the window.
void HostGetCursorPos(int32_t* x, int32_t* y);
void HostWarpCursor(int32_t x, int32_t y);
// Keeps the cursor inside rect (null = free).
void HostConfineCursor(const HostRect* rect);

// Tests: the device accepts at most this many back buffers (start: 2).
void HostLimitBackBuffers(int32_t count);
