// Surfaces, the flip chain, blits and palettes in memory; the backends only show the
// frames this code hands them.
#include "host/hostdisplay.h"

#include "host/hostbackend.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

// Keeps 8-bit surfaces as plain byte vectors and does locks, fills, blits and palettes on them in
// memory, so drawing needs no backend. Pixels reach the screen through Show, which HostFlip and
// HostPresent call after updating the front buffer; it snapshots that buffer with its colours and
// hands the copy to the backend, if one is set. A display knows its primary, and the primary links
// to its back buffers through attached. Off-screen surfaces are not tracked by the display yet
// keep a raw pointer to it, so they must be released before HostCloseDisplay. Palettes are shared
// between surfaces by reference count.
struct HostPalette {
    int refs = 1;
    HostColour entries[256];
};

// One 8-bit image. storage holds pitch * height bytes, so the pixel at (x, y) is at y * pitch + x
// and the bytes past width in a row are padding.
struct HostSurface {
    HostDisplay* display = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;
    uint32_t caps = 0;
    std::vector<uint8_t> storage;
    // Either HOST_NO_COLOUR_KEY or a value from 0 to 255; HostSetColourKey keeps it in that range.
    int32_t colourKey = HOST_NO_COLOUR_KEY;
    bool locked = false;
    // Holds one counted reference while set, given back when the palette is replaced or the
    // surface is released.
    HostPalette* palette = nullptr;
    HostSurface* attached = nullptr;   // next buffer of a flip chain
    bool inChain = false;              // a back buffer, owned by its primary
};

struct HostDisplay {
    HostWindow* window = nullptr;
    int32_t width = 640;
    int32_t height = 480;
    int32_t previousWidth = 640;
    int32_t previousHeight = 480;
    uint32_t cooperativeLevel = 0;
    // The front buffer, or null. HostReleaseSurface clears it, so a primary released by the caller
    // is not released again by HostCloseDisplay.
    HostSurface* primary = nullptr;
};

namespace {

// Checked only when a primary is created; a chain that already exists is not affected by a later
// change.
int32_t sMaxBackBuffers = 2;

// A private copy of the last frame. Its rows are packed at width bytes without pitch padding,
// unlike those in a surface, and a count of 0 means that nothing has been shown yet.
struct ShownFrame {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;
    HostColour palette[256];
    uint32_t count = 0;
};
// One frame for the whole process, not one per display. HostCloseDisplay leaves it alone, so the
// last frame can still be read afterwards.
ShownFrame sShown;

// Rows are padded to 32 bytes, so code that steps rows by the width instead of the pitch
// shows its fault on any surface whose width is not a multiple of 32.
int32_t PitchFor(int32_t width) { return (width + 31) & ~31; }

// Takes its sizes as already checked by the caller. The new surface has no palette, no colour key
// and no attached buffer.
HostSurface* MakeSurface(HostDisplay* display, int32_t width, int32_t height, uint32_t caps)
{
    auto* s = new HostSurface;
    s->display = display;
    s->width = width;
    s->height = height;
    // A width of 100 gives a pitch of 128, while 640 stays 640.
    s->pitch = PitchFor(width);
    s->caps = caps;
    s->storage.assign(size_t(s->pitch) * size_t(height), 0);
    return s;
}

// Resolves a null rectangle to the whole surface; false when it is empty or not inside.
bool ResolveRect(const HostSurface* s, const HostRect* in, HostRect* out)
{
    *out = in ? *in : HostRect{0, 0, s->width, s->height};
    return out->left >= 0 && out->top >= 0 && out->right <= s->width && out->bottom <= s->height &&
           out->left < out->right && out->top < out->bottom;
}

// Reads the index as three bits of red, three of green and two of blue, each scaled to 0..255.
// Index 37 (binary 001 001 01) becomes red 36, green 36, blue 85.
void DefaultColours(HostColour out[256])
{
    for (int i = 0; i < 256; ++i)
        out[i] = HostColour{uint8_t((i >> 5) * 255 / 7), uint8_t(((i >> 2) & 7) * 255 / 7), uint8_t((i & 3) * 255 / 3), 0};
}

// Takes the frame as it is now; later drawing or palette changes stay invisible until the next
// call. Without a primary it does nothing and the count does not move.
void Show(HostDisplay* display)
{
    HostSurface* front = display->primary;
    if (!front)
        return;
    sShown.width = front->width;
    sShown.height = front->height;
    sShown.pixels.resize(size_t(front->width) * size_t(front->height));
    // Copied row by row because the surface steps by pitch and the shown frame by width.
    for (int32_t y = 0; y < front->height; ++y)
        memcpy(&sShown.pixels[size_t(y) * size_t(front->width)], &front->storage[size_t(y) * size_t(front->pitch)],
               size_t(front->width));
    if (front->palette)
        memcpy(sShown.palette, front->palette->entries, sizeof sShown.palette);
    else
        DefaultColours(sShown.palette);
    // Counted before the backend is asked for, so frames add up even when no backend is set.
    ++sShown.count;
    if (HostBackendOps* ops = HostGetBackendOps())
        ops->Present(display->window, sShown.pixels.data(), sShown.width, sShown.height, sShown.palette);
}

// Copies r of src to (x, y) of dest at the same size. It checks no bounds, so callers must first
// have resolved the rectangle against both surfaces.
void CopyRows(HostSurface* dest, int32_t x, int32_t y, const HostSurface* src, const HostRect& r, bool keyed)
{
    // A surface copied onto itself is read from a snapshot, so overlapping rectangles work.
    std::vector<uint8_t> snapshot;
    const uint8_t* from = src->storage.data();
    if (src == dest) {
        snapshot = src->storage;
        from = snapshot.data();
    }
    int32_t w = r.right - r.left;
    // With no key set this wraps to 255, which does no harm: the value is used only for keyed
    // copies, and CheckBlit refuses those without a key.
    uint8_t key = uint8_t(src->colourKey);
    for (int32_t row = 0; row < r.bottom - r.top; ++row) {
        const uint8_t* s = from + size_t(r.top + row) * size_t(src->pitch) + size_t(r.left);
        uint8_t* d = dest->storage.data() + size_t(y + row) * size_t(dest->pitch) + size_t(x);
        if (!keyed) {
            memcpy(d, s, size_t(w));
            continue;
        }
        for (int32_t i = 0; i < w; ++i)
            if (s[i] != key)
                d[i] = s[i];
    }
}

// What a copy between two surfaces asks first: both there and unlocked, and a colour key on
// the source of a keyed copy. HOST_S_OK with whether the copy is keyed, else the refusal.
HostResult CheckBlit(const HostSurface* dest, const HostSurface* src, uint32_t flags, bool* keyed)
{
    // Null has to be ruled out first, since the checks below read both surfaces.
    if (!dest || !src)
        return HOST_E_INVALIDARG;
    if (dest->locked || src->locked)
        return DDERR_SURFACEBUSY;
    *keyed = (flags & HOST_BLT_SRCCOLORKEY) != 0;
    if (*keyed && src->colourKey == HOST_NO_COLOUR_KEY)
        return HOST_E_INVALIDARG;
    return HOST_S_OK;
}

}  // namespace

// ---- display and modes

HostResult HostOpenDisplay(HostWindow* window, HostDisplay** display)
{
    if (!display)
        return HOST_E_INVALIDARG;
    auto* d = new HostDisplay;
    d->window = window;
    *display = d;
    return HOST_S_OK;
}

// Releases the primary with its back buffers while the display still exists, because
// HostReleaseSurface writes to display->primary. Pointers the caller still holds to those buffers
// are invalid afterwards.
void HostCloseDisplay(HostDisplay* display)
{
    if (!display)
        return;
    HostReleaseSurface(display->primary);
    if (HostBackendOps* ops = HostGetBackendOps())
        ops->ReleaseScreen(display->window);
    delete display;
}

HostResult HostSetCooperativeLevel(HostDisplay* display, HostWindow* window, uint32_t flags)
{
    if (!display)
        return DDERR_INVALIDOBJECT;
    display->window = window;
    display->cooperativeLevel = flags;
    return HOST_S_OK;
}

// Changes only the recorded size; existing surfaces keep theirs, and a primary created later takes
// the new one.
HostResult HostSetDisplayMode(HostDisplay* display, int32_t width, int32_t height, int32_t bits)
{
    if (!display)
        return DDERR_INVALIDOBJECT;
    if (bits != 8 || width < 1 || height < 1 || width > 4096 || height > 4096)
        return DDERR_UNSUPPORTEDMODE;
    HostBackendOps* ops = HostGetBackendOps();
    // The backend is asked before any field changes, so a refused mode leaves the current and
    // previous sizes as they were. Without a backend the mode is simply recorded.
    if (ops && !ops->SetScreenSize(display->window, width, height))
        return DDERR_UNSUPPORTEDMODE;
    // Only one step is remembered: going from 640x480 to 800x600 and then 1024x768 makes a restore
    // return to 800x600.
    display->previousWidth = display->width;
    display->previousHeight = display->height;
    display->width = width;
    display->height = height;
    return HOST_S_OK;
}

// Leaves the previous size in place, so a second restore asks for the same size again.
HostResult HostRestoreDisplayMode(HostDisplay* display)
{
    if (!display)
        return DDERR_INVALIDOBJECT;
    HostBackendOps* ops = HostGetBackendOps();
    if (ops && !ops->SetScreenSize(display->window, display->previousWidth, display->previousHeight))
        return DDERR_UNSUPPORTEDMODE;
    display->width = display->previousWidth;
    display->height = display->previousHeight;
    return HOST_S_OK;
}

// ---- the primary and its flip chain

HostResult HostCreatePrimarySurface(HostDisplay* display, int32_t backBufferCount, uint32_t caps,
                                    HostSurface** primary)
{
    if (!display || !primary)
        return HOST_E_INVALIDARG;
    *primary = nullptr;
    // A display has one primary at a time; it must be released before another can be created, for
    // instance after a mode change.
    if (display->primary)
        return DDERR_PRIMARYSURFACEALREADYEXISTS;
    if (backBufferCount < 0 || backBufferCount > sMaxBackBuffers)
        return DDERR_NOFLIPHW;
    if (backBufferCount > 0 && !(caps & HOST_CAPS_FLIP))
        return DDERR_INVALIDCAPS;
    HostSurface* front = MakeSurface(display, display->width, display->height, caps);
    HostSurface* last = front;
    for (int32_t i = 0; i < backBufferCount; ++i) {
        // Back buffers take the size of the front, which lets HostFlip swap storage and
        // HostPresent reuse one rectangle for both.
        HostSurface* back = MakeSurface(display, display->width, display->height, caps & ~HOST_CAPS_PRIMARYSURFACE);
        // Makes HostReleaseSurface ignore this buffer when it is passed in directly; it goes only
        // with its primary.
        back->inChain = true;
        last->attached = back;
        last = back;
    }
    display->primary = front;
    *primary = front;
    return HOST_S_OK;
}

// The pointer is lent, without a reference to give back. At the end of the chain *attached is set
// to null and the result is HOST_E_FAIL.
HostResult HostGetAttachedSurface(HostSurface* surface, HostSurface** attached)
{
    if (!surface || !attached)
        return HOST_E_INVALIDARG;
    *attached = surface->attached;
    return surface->attached ? HOST_S_OK : HOST_E_FAIL;
}

// Only the storage moves; each surface object keeps its place in the chain, its palette and its
// colour key. A pixel pointer from an earlier lock follows the old buffer to another surface, so
// lock again after a flip.
HostResult HostFlip(HostSurface* primary)
{
    if (!primary || !primary->display || primary->display->primary != primary)
        return DDERR_INVALIDOBJECT;
    if (!primary->attached)
        return DDERR_NOFLIPHW;
    // The whole chain is checked before the first swap, so a refusal leaves every buffer
    // untouched.
    for (HostSurface* s = primary; s; s = s->attached)
        if (s->locked)
            return DDERR_SURFACEBUSY;
    // Swapping neighbours from the front rotates the chain: A, B, C becomes B, A, C and then B, C,
    // A. No pixels are copied.
    for (HostSurface* s = primary; s->attached; s = s->attached)
        std::swap(s->storage, s->attached->storage);
    Show(primary->display);
    return HOST_S_OK;
}

HostResult HostPresent(HostDisplay* display, const HostRect* rect)
{
    if (!display || !display->primary)
        return DDERR_INVALIDOBJECT;
    HostSurface* front = display->primary;
    // With no back buffer the rectangle is ignored and the front is shown as it stands.
    if (HostSurface* back = front->attached) {
        HostRect r;
        if (!ResolveRect(back, rect, &r))
            return DDERR_INVALIDRECT;
        CopyRows(front, r.left, r.top, back, r, false);
    }
    Show(display);
    return HOST_S_OK;
}

// ---- surfaces

HostResult HostCreateSurface(HostDisplay* display, int32_t width, int32_t height, uint32_t caps,
                             HostSurface** surface)
{
    if (!surface)
        return HOST_E_INVALIDARG;
    *surface = nullptr;
    if (width < 1 || height < 1 || width > 16384 || height > 16384)
        return DDERR_INVALIDRECT;
    *surface = MakeSurface(display, width, height, caps);
    return HOST_S_OK;
}

// Back buffers are ignored here because their primary owns them. For a primary the loop walks the
// chain and deletes each buffer with it.
void HostReleaseSurface(HostSurface* surface)
{
    if (!surface || surface->inChain)
        return;
    // Clears the display's pointer before the delete, so it never dangles and a new primary can be
    // created.
    if (surface->display && surface->display->primary == surface)
        surface->display->primary = nullptr;
    HostSurface* s = surface;
    while (s) {
        // Read before the delete, as s cannot be used after it.
        HostSurface* next = s->attached;
        if (s->palette)
            HostReleasePalette(s->palette);
        delete s;
        s = next;
    }
}

uint32_t HostGetSurfaceCaps(const HostSurface* surface) { return surface ? surface->caps : 0; }

// The record is cleared first, so a null surface gives zero sizes and null pixels. desc itself
// must not be null.
void HostGetSurfaceDesc(const HostSurface* surface, HostSurfaceDesc* desc)
{
    *desc = HostSurfaceDesc{};
    if (!surface)
        return;
    desc->width = surface->width;
    desc->height = surface->height;
    desc->pitch = surface->pitch;
    desc->bitsPerPixel = 8;
    desc->pixels = surface->locked ? const_cast<uint8_t*>(surface->storage.data()) : nullptr;
}

// Locks do not nest: a second lock is refused until HostUnlockSurface. While locked, the surface
// is also refused by fills, blits and flips.
HostResult HostLockSurface(HostSurface* surface, HostSurfaceDesc* desc)
{
    if (!surface || !desc)
        return HOST_E_INVALIDARG;
    if (surface->locked)
        return DDERR_SURFACEBUSY;
    // Must be set before the description is taken, since HostGetSurfaceDesc gives the pixels only
    // for a locked surface.
    surface->locked = true;
    HostGetSurfaceDesc(surface, desc);
    return HOST_S_OK;
}

HostResult HostUnlockSurface(HostSurface* surface)
{
    if (!surface || !surface->locked)
        return HOST_E_INVALIDARG;
    surface->locked = false;
    return HOST_S_OK;
}

bool HostIsSurfaceLost(const HostSurface*) { return false; }
HostResult HostRestoreSurface(HostSurface* surface) { return surface ? HOST_S_OK : HOST_E_INVALIDARG; }

// Any negative key removes the key; otherwise only the low byte counts, so 0x1FF becomes 0xFF.
void HostSetColourKey(HostSurface* surface, int32_t key)
{
    if (surface)
        surface->colourKey = key < 0 ? HOST_NO_COLOUR_KEY : (key & 0xFF);
}

int32_t HostGetColourKey(const HostSurface* surface) { return surface ? surface->colourKey : HOST_NO_COLOUR_KEY; }

// ---- fills and blits

HostResult HostColourFill(HostSurface* dest, const HostRect* rect, uint8_t colour)
{
    if (!dest)
        return HOST_E_INVALIDARG;
    if (dest->locked)
        return DDERR_SURFACEBUSY;
    HostRect r;
    if (!ResolveRect(dest, rect, &r))
        return DDERR_INVALIDRECT;
    // Filled row by row, so pixels outside the rectangle and the row padding stay as they were.
    for (int32_t y = r.top; y < r.bottom; ++y)
        memset(&dest->storage[size_t(y) * size_t(dest->pitch) + size_t(r.left)], colour, size_t(r.right - r.left));
    return HOST_S_OK;
}

HostResult HostBltFast(HostSurface* dest, int32_t x, int32_t y, HostSurface* src, const HostRect* srcRect,
                       uint32_t flags)
{
    bool keyed = false;
    if (HostResult refused = CheckBlit(dest, src, flags, &keyed); refused != HOST_S_OK)
        return refused;
    HostRect r;
    if (!ResolveRect(src, srcRect, &r))
        return DDERR_INVALIDRECT;
    // The target has the source's size and is not clipped: a copy 10 wide at x = 635 on a surface
    // 640 wide ends at 645 and is refused whole.
    HostRect target{x, y, x + (r.right - r.left), y + (r.bottom - r.top)};
    HostRect checked;
    if (!ResolveRect(dest, &target, &checked))
        return DDERR_INVALIDRECT;
    CopyRows(dest, x, y, src, r, keyed);
    return HOST_S_OK;
}

HostResult HostBlt(HostSurface* dest, const HostRect* destRect, HostSurface* src, const HostRect* srcRect,
                   uint32_t flags)
{
    bool keyed = false;
    if (HostResult refused = CheckBlit(dest, src, flags, &keyed); refused != HOST_S_OK)
        return refused;
    HostRect s, d;
    if (!ResolveRect(src, srcRect, &s) || !ResolveRect(dest, destRect, &d))
        return DDERR_INVALIDRECT;
    int32_t sw = s.right - s.left, sh = s.bottom - s.top;
    int32_t dw = d.right - d.left, dh = d.bottom - d.top;
    // Equal sizes need no scaling, so CopyRows does the work, with whole-row copies when there is
    // no key.
    if (sw == dw && sh == dh) {
        CopyRows(dest, d.left, d.top, src, s, keyed);
        return HOST_S_OK;
    }
    std::vector<uint8_t> snapshot;
    const uint8_t* from = src->storage.data();
    // As in CopyRows, a surface stretched onto itself is read from a copy, or rows already written
    // would be read again as source.
    if (src == dest) {
        snapshot = src->storage;
        from = snapshot.data();
    }
    uint8_t key = uint8_t(src->colourKey);
    for (int32_t row = 0; row < dh; ++row) {
        // Nearest-pixel scaling, rounded down: 3 source rows over 6 target rows give 0, 0, 1, 1,
        // 2, 2, and 4 over 2 give 0, 2. As row stays below dh, the result stays below sh. Columns
        // work the same way.
        int32_t sy = s.top + int32_t(int64_t(row) * sh / dh);
        const uint8_t* srow = from + size_t(sy) * size_t(src->pitch);
        uint8_t* drow = dest->storage.data() + size_t(d.top + row) * size_t(dest->pitch);
        for (int32_t col = 0; col < dw; ++col) {
            uint8_t v = srow[s.left + int32_t(int64_t(col) * sw / dw)];
            if (!keyed || v != key)
                drow[d.left + col] = v;
        }
    }
    return HOST_S_OK;
}

// ---- palettes

HostResult HostCreatePalette(HostDisplay*, const HostColour entries[256], HostPalette** palette)
{
    if (!entries || !palette)
        return HOST_E_INVALIDARG;
    auto* p = new HostPalette;
    memcpy(p->entries, entries, sizeof p->entries);
    *palette = p;
    return HOST_S_OK;
}

void HostAddPaletteRef(HostPalette* palette)
{
    if (palette)
        ++palette->refs;
}

void HostReleasePalette(HostPalette* palette)
{
    if (palette && --palette->refs == 0)
        delete palette;
}

HostResult HostGetPaletteEntries(const HostPalette* palette, int32_t first, int32_t count, HostColour* out)
{
    if (!palette || !out || first < 0 || count < 0 || first + count > 256)
        return HOST_E_INVALIDARG;
    memcpy(out, palette->entries + first, size_t(count) * sizeof(HostColour));
    return HOST_S_OK;
}

// Changes the palette for every surface that shares it. The shown frame holds its own copy of the
// colours, so the screen follows at the next flip or present.
HostResult HostSetPaletteEntries(HostPalette* palette, int32_t first, int32_t count, const HostColour* entries)
{
    if (!palette || !entries || first < 0 || count < 0 || first + count > 256)
        return HOST_E_INVALIDARG;
    memcpy(palette->entries + first, entries, size_t(count) * sizeof(HostColour));
    return HOST_S_OK;
}

HostResult HostSetSurfacePalette(HostSurface* surface, HostPalette* palette)
{
    if (!surface)
        return HOST_E_INVALIDARG;
    // The new reference is taken before the old one is dropped. Attaching the same palette again
    // with a count of 1 goes 1, 2, 1; the other order would delete it. A null palette just
    // detaches the old one.
    HostAddPaletteRef(palette);
    if (surface->palette)
        HostReleasePalette(surface->palette);
    surface->palette = palette;
    return HOST_S_OK;
}

HostResult HostGetSurfacePalette(HostSurface* surface, HostPalette** palette)
{
    if (!surface || !palette)
        return HOST_E_INVALIDARG;
    *palette = surface->palette;
    if (!surface->palette)
        return HOST_E_FAIL;
    HostAddPaletteRef(surface->palette);
    return HOST_S_OK;
}

void HostGetSurfaceColours(const HostSurface* surface, HostColour colours[256])
{
    // A null surface, or one without a display, falls through to the default colours.
    const HostPalette* palette = surface ? surface->palette : nullptr;
    if (!palette && surface && surface->display && surface->display->primary)
        palette = surface->display->primary->palette;
    if (palette)
        memcpy(colours, palette->entries, 256 * sizeof(HostColour));
    else
        DefaultColours(colours);
}

// ---- what the screen shows

void HostConvertToArgb(const uint8_t* pixels, int width, int height, const HostColour* palette, uint32_t* out,
                       int outPitch)
{
    // The palette is turned into 32-bit values once, so each pixel costs one lookup. Red 36, green
    // 36, blue 85 becomes 0xFF242455, with alpha always full.
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = 0xFF000000u | (uint32_t(palette[i].red) << 16) | (uint32_t(palette[i].green) << 8) |
                     palette[i].blue;
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = pixels + size_t(y) * size_t(width);
        // outPitch counts bytes, not pixels, hence the step through a byte pointer. The source is
        // packed at width bytes a row, as in the shown frame.
        uint32_t* dst = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(out) + size_t(y) * size_t(outPitch));
        for (int x = 0; x < width; ++x)
            dst[x] = colours[src[x]];
    }
}

// Each output may be null, so a caller can ask for the size first and then pass a buffer of width
// * height bytes.
bool HostGetShownFrame(int32_t* width, int32_t* height, uint8_t* pixels, HostColour palette[256])
{
    if (sShown.count == 0)
        return false;
    if (width)
        *width = sShown.width;
    if (height)
        *height = sShown.height;
    if (pixels)
        memcpy(pixels, sShown.pixels.data(), sShown.pixels.size());
    if (palette)
        memcpy(palette, sShown.palette, sizeof sShown.palette);
    return true;
}

uint32_t HostShownFrameCount() { return sShown.count; }

bool HostSetCaptureRequest(const char* request)
{
    HostBackendOps* ops = HostGetBackendOps();
    return ops && ops->SetCaptureRequest(request);
}

// ---- cursor

void HostGetCursorPos(int32_t* x, int32_t* y)
{
    // These zeros are the answer when no backend is set.
    int cx = 0, cy = 0;
    if (HostBackendOps* ops = HostGetBackendOps())
        ops->GetCursorPos(&cx, &cy);
    *x = cx;
    *y = cy;
}

void HostWarpCursor(int32_t x, int32_t y)
{
    if (HostBackendOps* ops = HostGetBackendOps())
        ops->WarpCursor(x, y);
}

void HostConfineCursor(const HostRect* rect)
{
    if (HostBackendOps* ops = HostGetBackendOps())
        ops->ConfineCursor(rect);
}

// A negative count becomes 0, which still allows a primary without back buffers.
void HostLimitBackBuffers(int32_t count) { sMaxBackBuffers = std::max(0, count); }
