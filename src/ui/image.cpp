// BMP and TGA files, palettes from colour tables, and colour matching. Every field read
// from a file is checked against the file's length before it is used.
#include "ui/image.h"

#include "host/hostfile.h"
#include "platform/archive.h"
#include "platform/debuglog.h"
#include "platform/errorreport.h"
#include "platform/newnew.h"
#include "ui/display.h"
#include "ui/hooks.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The parser takes the colour table to start right at this offset and finds the pixel rows through
// the header's own offset field. With a full table of 256 four-byte entries the table ends at 54 +
// 1024 = 1078.
constexpr size_t kBmpHeaders = 54;   // 14-byte file header and 40-byte information header
constexpr size_t kTgaHeader = 18;
constexpr size_t kTgaColourMap = 768;
constexpr uint8_t kTgaTopLeftOrigin = 0x20;

// Built byte by byte, low byte first, so neither the alignment of p nor the host's byte order
// matters: the bytes 0x80, 0x02 give 0x0280 = 640. The caller must have checked that the bytes are
// there.
uint16_t U16At(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t U32At(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

// Why the last bitmap parse refused its data, and why the last game file could not be used.
char sBmpWhy[160] = "";
// Overwritten by the next failure and not cleared by a success, so the text means something only
// right after a call has failed.
char sProblem[1100] = "";

// Declared apart from its definition to carry the attribute, which lets the compiler check the
// arguments against the format.
int RefuseBmp(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Returns 0 so that a parser can note the reason and refuse in one return statement. A text longer
// than the buffer is cut, not overrun.
int RefuseBmp(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vsnprintf(sBmpWhy, sizeof sBmpWhy, format, args);
    va_end(args);
    return 0;
}

// The problem of a file that is there but unusable: its source and what is wrong.
void SetProblem(const char* path, const char* why)
{
    char source[400];
    DescribeGameFile(path, source, sizeof source);
    snprintf(sProblem, sizeof sProblem, "%s: %s", source, why);
}

// The problem of a file that is not there: where it was looked for and, when an archive is
// damaged, what the archive lost.
void SetMissing(const char* path, int archiveOnly)
{
    char loss[700];
    ExplainArchiveLoss(path, loss, sizeof loss);
    // An entry that exists although loading it failed is reported as unreadable; otherwise the
    // words depend on whether the disk was searched too.
    const char* where = ArchiveFileExists(path) ? "cannot be read"
                        : archiveOnly           ? "is in neither archive"
                                                : "is in neither archive nor on disk";
    snprintf(sProblem, sizeof sProblem, "%s %s%s%s", path, where, loss[0] ? "; " : "", loss);
}

// The header fields and the colour table; the pixel rows are not looked at.
int ParseBmpHeader(const uint8_t* data, size_t size, BmpInfo* info)
{
    *info = BmpInfo{};
    // Cleared first, so that an earlier file's reason is not left behind when this one parses.
    sBmpWhy[0] = '\0';
    // Must come before the reads at fixed offsets below, the furthest of which ends at byte 50.
    if (!data || size < kBmpHeaders)
        return RefuseBmp("cut short at byte %zu: a bitmap's headers take %zu bytes", size, kBmpHeaders);
    info->offBits = U32At(data + 10);
    info->width = int32_t(U32At(data + 18));
    info->height = int32_t(U32At(data + 22));
    info->bitCount = U16At(data + 28);
    uint32_t used = U32At(data + 46);
    // These limits keep the later arithmetic in range: the pitch cannot overflow, std::abs of the
    // height is always defined, and pitch times rows is at most 65536 * 65536, which fits the 64
    // bits ParseBmp uses.
    if (info->bitCount != 8 || info->width < 1 || info->width > 0x10000 || info->height == 0 ||
        info->height < -0x10000 || info->height > 0x10000) {
        // The tag is looked at just to choose the message once a field is out of range; a header
        // with usable fields is accepted without it.
        if (data[0] != 'B' || data[1] != 'M')
            return RefuseBmp("no bitmap: it does not begin with the tag \"BM\"");
        if (info->bitCount != 8)
            return RefuseBmp("not an 8-bit bitmap: %u bits a pixel", unsigned(info->bitCount));
        return RefuseBmp("a bitmap of %d x %d pixels", int(info->width), int(info->height));
    }
    // Zero stands for a full table in the BMP format, and a larger count is cut to the 256 entries
    // a palette has.
    info->colourCount = (used == 0 || used > 256) ? 256 : used;
    // A table of 16 colours must end by byte 54 + 64 = 118, a full one by byte 1078. TakeColours
    // relies on this when it reads up to colourCount entries.
    if (kBmpHeaders + size_t(info->colourCount) * 4 > size)
        return RefuseBmp("cut short at byte %zu: its table of %u colours runs to byte %zu", size,
                         unsigned(info->colourCount), kBmpHeaders + size_t(info->colourCount) * 4);
    // Rows are padded to a multiple of four bytes: a width of 5 gives 8, a width of 8 stays 8.
    info->pitch = (info->width + 3) & ~3;
    // Points into the caller's data, so info must not be used after that block is freed. The rows
    // pointer stays null here; ParseBmp sets it.
    info->colours = data + kBmpHeaders;
    return 1;
}

// Reads a whole disk file into a pool block.
uint8_t* ReadDiskFile(const char* path, uint32_t* size)
{
    FILE* f = HostFopen(path, "rb");
    if (!f)
        return nullptr;
    uint8_t* data = nullptr;
    long length = -1;
    if (fseek(f, 0, SEEK_END) == 0)
        length = ftell(f);
    // The upper limit keeps length + 1 and the 32-bit size in range; a failed ftell leaves -1 and
    // is turned away here as well.
    if (length >= 0 && length < 0x7FFFFFFF && fseek(f, 0, SEEK_SET) == 0) {
        // The extra byte keeps the request above zero for an empty file, which then comes back as
        // a block of size 0. The byte is not filled in and is not counted in the size.
        data = static_cast<uint8_t*>(PoolAlloc(size_t(length) + 1));
        // A short read counts as failure: the block is freed and the caller sees the same null as
        // for a file that would not open.
        if (data && fread(data, 1, size_t(length), f) != size_t(length)) {
            PoolFree(data);
            data = nullptr;
        }
    }
    fclose(f);
    if (data && size)
        *size = uint32_t(length);
    return data;
}

// 3-3-2 colours, then the table's entries (blue, green, red, 0) in palette order.
void TakeColours(HostColour colours[256], const uint8_t* table, uint32_t first, uint32_t count)
{
    // The same index is used on both sides, so entry 64 is read from byte 256 of the table and
    // lands in colour 64. The bound of 256 protects colours; that the table reaches far enough is
    // the caller's duty.
    for (uint32_t i = first; i < first + count && i < 256; ++i)
        colours[i] = HostColour{table[i * 4 + 2], table[i * 4 + 1], table[i * 4 + 0], 0};
}

HostPalette* MakePalette(HostDisplay* display, const HostColour colours[256])
{
    HostPalette* palette = nullptr;
    if (HostCreatePalette(display, colours, &palette) != HOST_S_OK)
        return nullptr;
    return palette;
}

// Takes over the palette: gPalette holds it until the next call releases it. Pass a newly made
// palette, not the one already in gPalette, because the old one is released first.
void SetGamePalette(HostPalette* palette)
{
    if (gPalette)
        HostReleasePalette(gPalette);
    gPalette = palette;
    if (gPrimarySurface)
        HostSetSurfacePalette(gPrimarySurface, palette);
}

// The colours a surface's pixels are seen through: its own palette, else the screen's.
void SurfaceColours(HostSurface* surface, HostColour colours[256])
{
    HostPalette* palette = nullptr;
    if (HostGetSurfacePalette(surface, &palette) != HOST_S_OK && gPrimarySurface)
        HostGetSurfacePalette(gPrimarySurface, &palette);
    // With no palette on either surface, or one whose entries cannot be read, the 3-3-2 defaults
    // stand in, so colours is filled either way.
    if (!palette || HostGetPaletteEntries(palette, 0, 256, colours) != HOST_S_OK)
        DefaultPaletteColours(colours);
    HostReleasePalette(palette);
}

}  // namespace

int ParseBmp(const uint8_t* data, size_t size, BmpInfo* info)
{
    if (!ParseBmpHeader(data, size, info))
        return 0;
    // Worked out in 64 bits so that a large offset cannot wrap past the check. A 5 x 3 picture at
    // offset 1078 has a pitch of 8, so its rows take 24 bytes and end at byte 1102.
    uint64_t rows = uint64_t(info->pitch) * uint64_t(std::abs(info->height));
    const uint64_t end = uint64_t(info->offBits) + rows;
    if (end > size) {
        *info = BmpInfo{};
        return RefuseBmp("cut short at byte %zu: its pixel rows run to byte %llu", size, (unsigned long long)end);
    }
    info->rows = data + info->offBits;
    return 1;
}

// The archives come first, so an archived file wins over one of the same name on disk. The size is
// written on success alone, and a null return leaves the reason in sProblem.
uint8_t* LoadGameFile(const char* path, uint32_t* size, int archiveOnly)
{
    uint32_t length = 0;
    auto* data = static_cast<uint8_t*>(LoadArchiveFile(path, &length, nullptr));
    if (data) {
        if (size)
            *size = length;
        return data;
    }
    if (!archiveOnly)
        data = ReadDiskFile(path, size);
    if (!data)
        SetMissing(path, archiveOnly);
    return data;
}

// Asks without loading anything; a miss is noted in the archive-only wording, as the disk is not
// tried.
int GameFileInArchives(const char* path)
{
    int found = ArchiveFileExists(path);
    if (!found)
        SetMissing(path, 1);
    return found;
}

// Hands out the module's own buffer, so copy the text if it has to outlast another load.
const char* GameFileProblem() { return sProblem; }

// The bitmap of a game file parsed, or its problem noted.
static int ParseGameBmp(const char* path, const uint8_t* data, size_t size, BmpInfo* info)
{
    if (ParseBmp(data, size, info))
        return 1;
    SetProblem(path, sBmpWhy);
    return 0;
}

// For callers that want just the colours: a file whose pixel rows are cut short still passes here,
// while ParseGameBmp refuses it.
static int ParseGameBmpHeader(const char* path, const uint8_t* data, size_t size, BmpInfo* info)
{
    if (ParseBmpHeader(data, size, info))
        return 1;
    SetProblem(path, sBmpWhy);
    return 0;
}

// The three outputs are written at the very end, so a failed call leaves them as they were. On
// success the caller owns the pixel block.
int ReadBmpFile(int32_t* width, int32_t* height, uint8_t** pixels, const char* path)
{
    uint32_t size = 0;
    uint8_t* data = LoadGameFile(path, &size, 0);
    if (!data)
        return 0;
    BmpInfo info;
    if (!ParseGameBmp(path, data, size, &info)) {
        PoolFree(data);
        return 0;
    }
    int32_t rows = std::abs(info.height);
    // Counts the padding too: the copy keeps the file's pitch, and users must step by the rounded
    // width.
    size_t bytes = size_t(info.pitch) * size_t(rows);
    auto* out = static_cast<uint8_t*>(PoolAlloc(bytes));
    if (!out) {
        PoolFree(data);
        return 0;
    }
    memcpy(out, info.rows, bytes);
    // Zero was refused by the parser, so this means negative. Rows are swapped in pairs from the
    // outside in: with five rows, 0 and 4, then 1 and 3, and the middle one stays.
    if (info.height < 1) {
        // A top-down file: turn it bottom-up like every other.
        for (int32_t k = 0; k < rows / 2; ++k)
            std::swap_ranges(out + size_t(k) * size_t(info.pitch), out + size_t(k + 1) * size_t(info.pitch),
                             out + size_t(rows - 1 - k) * size_t(info.pitch));
    }
    PoolFree(data);
    *width = info.width;
    *height = rows;
    *pixels = out;
    return 1;
}

int LoadBitmapImage(BitmapImage* image, const char* path)
{
    int32_t width = 0, height = 0;
    uint8_t* pixels = nullptr;
    if (!ReadBmpFile(&width, &height, &pixels, path))
        return 0;
    image->width = width;
    image->height = height;
    // ReadBmpFile does not return the pitch, so it is worked out again; this must stay the same
    // rounding as in ParseBmpHeader or the rows come out skewed.
    image->pitch = (width + 3) & ~3;
    image->pixels = pixels;
    return 1;
}

int LoadLevelBitmapImage(BitmapImage* image, const char* path)
{
    if (!LoadBitmapImage(image, path))
        return 0;
    // From here the block belongs to the level's bookkeeping, so the caller must not free it as
    // well. The hook's initial value does nothing, so the game's hooks have to be installed before
    // this is used.
    gWidgetHooks.TrackLevelBlock(image->pixels);
    return 1;
}

int CopyScreenRect(ScreenImage* image, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (!gSurfaceDesc.pixels)
        return 0;
    // The rectangle is clipped to the surface, so the image may be smaller than asked for: left
    // -10 and right 50 give a width of 50. Use the size in the image, not the one requested.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, gSurfaceDesc.width);
    bottom = std::min(bottom, gSurfaceDesc.height);
    int32_t width = right - left, height = bottom - top;
    // Rejects a rectangle that lies wholly outside, and sizes that the 16-bit fields of
    // ScreenImage could not hold.
    if (width < 1 || height < 1 || width > 0xFFFF || height > 0xFFFF)
        return 0;
    auto* pixels = static_cast<uint8_t*>(PoolAlloc(size_t(width) * size_t(height)));
    if (!pixels)
        return 0;
    // Screen rows are read from the bottom up: for top 10 and bottom 13 they are 12, 11, 10. They
    // are packed at exactly width bytes, without the padding of a BitmapImage, which is the layout
    // WriteTgaFile expects.
    for (int32_t i = 0; i < height; ++i)
        memcpy(pixels + size_t(i) * size_t(width),
               gSurfaceDesc.pixels + ptrdiff_t(bottom - 1 - i) * gSurfaceDesc.pitch + left, size_t(width));
    image->width = uint16_t(width);
    image->height = uint16_t(height);
    image->pixels = pixels;
    return 1;
}

int ReadTgaFile(int32_t* width, int32_t* height, uint8_t** pixels, const char* path)
{
    FILE* f = HostFopen(path, "rb");
    if (!f)
        return 0;
    // The same twelve bytes WriteTgaFile puts first; change the two together, or the game can no
    // longer read its own files.
    static const uint8_t kExpected[12] = {0, 1, 1, 0, 0, 0, 1, 24, 0, 0, 0, 0};
    uint8_t header[kTgaHeader];
    uint8_t* out = nullptr;
    int32_t w = 0, h = 0;
    bool ok = fread(header, 1, sizeof header, f) == sizeof header && memcmp(header, kExpected, 12) == 0 &&
              header[16] == 8;
    // The pixels must be in the file before a block of their size is asked for.
    long length = -1;
    if (ok && fseek(f, 0, SEEK_END) == 0)
        length = ftell(f);
    if (ok) {
        w = U16At(header + 12);
        h = U16At(header + 14);
        // The headers and colour map take 18 + 768 = 786 bytes, so a 320 x 200 picture needs a
        // file of at least 64786. The seek then skips the colour map, which is not returned.
        ok = w > 0 && h > 0 && length >= 0 &&
             uint64_t(length) >= kTgaHeader + kTgaColourMap + uint64_t(w) * uint64_t(h) &&
             fseek(f, long(kTgaHeader + kTgaColourMap), SEEK_SET) == 0;
    }
    if (ok) {
        size_t count = size_t(w) * size_t(h);
        out = static_cast<uint8_t*>(PoolAlloc(count));
        ok = out && fread(out, 1, count, f) == count;
        // The top-left origin bit (the host's captures) says the top row came first: the
        // rows are turned so that the picture comes back bottom row first like any other.
        // Any other descriptor bit means inverted values.
        if (ok && (header[17] & kTgaTopLeftOrigin))
            for (int32_t top = 0, bottom = h - 1; top < bottom; ++top, --bottom)
                std::swap_ranges(out + size_t(top) * size_t(w), out + size_t(top + 1) * size_t(w),
                                 out + size_t(bottom) * size_t(w));
        if (ok && (header[17] & ~kTgaTopLeftOrigin) != 0)
            for (size_t i = 0; i < count; ++i)
                out[i] = uint8_t(255 - out[i]);
    }
    fclose(f);
    // Failures after the open all meet here, so the file is closed and a partly filled block is
    // freed in one place.
    if (!ok) {
        if (out)
            PoolFree(out);
        return 0;
    }
    *width = w;
    *height = h;
    *pixels = out;
    return 1;
}

int WriteTgaFile(int32_t width, int32_t height, const uint8_t* pixels, const char* path)
{
    // The header has two bytes for each dimension, hence the limit of 0xFFFF.
    if (!pixels || width < 1 || height < 1 || width > 0xFFFF || height > 0xFFFF)
        return 0;
    HostPalette* palette = nullptr;
    HostColour colours[256];
    // The colours are those of the primary surface, wherever the pixels came from. They are
    // fetched before the file is opened, so a failure here does not truncate an existing file.
    if (HostGetSurfacePalette(gPrimarySurface, &palette) != HOST_S_OK ||
        HostGetPaletteEntries(palette, 0, 256, colours) != HOST_S_OK) {
        HostReleasePalette(palette);
        return 0;
    }
    HostReleasePalette(palette);
    FILE* f = HostFopen(path, "wb");
    if (!f)
        return 0;
    // Sizes go low byte first: 640 becomes 0x80, 0x02. The closing 0 is the descriptor, which
    // tells ReadTgaFile neither to turn the rows nor to invert the values.
    uint8_t header[kTgaHeader] = {0, 1, 1, 0, 0, 0, 1, 24, 0, 0, 0, 0,
                                  uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8), 8, 0};
    uint8_t map[kTgaColourMap];
    for (int i = 0; i < 256; ++i) {
        map[i * 3 + 0] = colours[i].blue;
        map[i * 3 + 1] = colours[i].green;
        map[i * 3 + 2] = colours[i].red;
    }
    size_t count = size_t(width) * size_t(height);
    bool ok = fwrite(header, 1, sizeof header, f) == sizeof header && fwrite(map, 1, sizeof map, f) == sizeof map &&
              fwrite(pixels, 1, count, f) == count;
    // fclose stands first so that it runs even after a failed write; its own result counts because
    // buffered data may reach the disk only then.
    ok = fclose(f) == 0 && ok;
    return ok ? 1 : 0;
}

int SaveScreenshot(const char* path)
{
    ScreenImage image;
    // The copy is already unpadded and bottom row first, so it goes to the writer unchanged.
    if (!CopyScreenRect(&image, 0, 0, gScreenWidth, gScreenHeight))
        return 0;
    int ok = WriteTgaFile(image.width, image.height, image.pixels, path);
    PoolFree(image.pixels);
    return ok;
}

int CopyDibPixels(const HostSurfaceDesc* target, int32_t x, int32_t y, const BmpInfo* info)
{
    if (!target || !target->pixels || !info || info->bitCount != 8 || !info->rows)
        return 0;
    int32_t rows = std::abs(info->height);
    // Clips the picture to the target. At x = -3 a picture 10 wide covers target columns 0 to 6,
    // and the copy below starts 3 bytes into each source row.
    int32_t left = std::max(x, 0), top = std::max(y, 0);
    int32_t right = std::min(x + info->width, target->width), bottom = std::min(y + rows, target->height);
    if (left >= right || top >= bottom)
        return 0;
    for (int32_t ty = top; ty < bottom; ++ty) {
        int32_t fromTop = ty - y;
        // Turns a row counted from the picture's top into its place in the file: in a bottom-up
        // picture of 4 rows the top row is stored row 3, while in a top-down one it is row 0.
        int32_t stored = info->height > 0 ? rows - 1 - fromTop : fromTop;
        memcpy(target->pixels + ptrdiff_t(ty) * target->pitch + left,
               info->rows + size_t(stored) * size_t(info->pitch) + size_t(left - x), size_t(right - left));
    }
    return 1;
}

// A picture the program goes on without (the widget stays empty): said once.
void NoteMissingPicture()
{
    // Relies on sProblem still describing this picture, so call it before anything else can fail
    // to load.
    DebugLog("Picture missing: %s\n", sProblem);
    NoteContentOnce("pictures", "A picture cannot be loaded, and what shows it stays empty: %s", sProblem);
}

HostSurface* LoadBitmapToSurface(HostDisplay* display, const char* path, int32_t, int32_t, uint32_t colourKey,
                                 int systemMemory)
{
    uint32_t size = 0;
    uint8_t* data = LoadGameFile(path, &size, 1);
    if (!data) {
        NoteMissingPicture();
        return nullptr;
    }
    BmpInfo info;
    if (!ParseGameBmp(path, data, size, &info)) {
        NoteMissingPicture();
        PoolFree(data);
        return nullptr;
    }
    int32_t rows = std::abs(info.height);
    HostSurface* surface = nullptr;
    uint32_t caps = HOST_CAPS_OFFSCREENPLAIN | (systemMemory ? HOST_CAPS_SYSTEMMEMORY : HOST_CAPS_VIDEOMEMORY);
    // If the surface cannot be had in the memory asked for, system memory is tried before giving
    // up.
    if (HostCreateSurface(display, info.width, rows, caps, &surface) != HOST_S_OK &&
        HostCreateSurface(display, info.width, rows, HOST_CAPS_OFFSCREENPLAIN | HOST_CAPS_SYSTEMMEMORY, &surface) !=
            HOST_S_OK) {
        PoolFree(data);
        return nullptr;
    }
    HostSurfaceDesc desc;
    if (HostLockSurface(surface, &desc) != HOST_S_OK) {
        HostReleaseSurface(surface);
        PoolFree(data);
        return nullptr;
    }
    CopyDibPixels(&desc, 0, 0, &info);
    HostUnlockSurface(surface);
    PoolFree(data);
    // The key is used directly as a palette index, its low byte, and is not matched as an RGB
    // colour; SetSurfaceColourKey does the matching.
    if (colourKey != kInvalidColour)
        HostSetColourKey(surface, int32_t(colourKey & 0xFF));
    return surface;
}

HostResult ReloadBitmapToSurface(HostSurface* surface, const char* path)
{
    uint32_t size = 0;
    uint8_t* data = LoadGameFile(path, &size, 1);
    if (!data)
        return HOST_E_FAIL;
    BmpInfo info;
    HostResult result = HOST_E_FAIL;
    HostSurfaceDesc desc;
    // The order matters: the file is parsed before the surface is touched, and the surface is
    // restored before it is locked. The surface keeps its size, so CopyDibPixels crops a larger
    // picture and leaves the rest of the surface alone under a smaller one.
    if (surface && ParseGameBmp(path, data, size, &info) && HostRestoreSurface(surface) == HOST_S_OK &&
        HostLockSurface(surface, &desc) == HOST_S_OK) {
        CopyDibPixels(&desc, 0, 0, &info);
        HostUnlockSurface(surface);
        result = HOST_S_OK;
    }
    PoolFree(data);
    return result;
}

// The index is read as three bits of red, three of green and two of blue, each stretched to 0-255.
// Index 37 (binary 001 001 01) gives red 36, green 36 and blue 85.
void DefaultPaletteColours(HostColour colours[256])
{
    for (int i = 0; i < 256; ++i)
        colours[i] = HostColour{uint8_t((i >> 5) * 255 / 7), uint8_t(((i >> 2) & 7) * 255 / 7),
                                uint8_t((i & 3) * 255 / 3), 0};
}

namespace {

// The default colours with the bitmap's own laid over them (the defaults alone when there is
// no such file); false when the file is there but is not a bitmap.
bool BitmapPaletteColours(const char* name, HostColour colours[256])
{
    DefaultPaletteColours(colours);
    uint32_t size = 0;
    uint8_t* data = LoadGameFile(name, &size, 1);
    if (!data)
        return true;
    BmpInfo info;
    const int ok = ParseGameBmpHeader(name, data, size, &info);
    // A table with fewer than 256 colours replaces just the first entries; the defaults remain
    // above them.
    if (ok)
        TakeColours(colours, info.colours, 0, info.colourCount);
    PoolFree(data);
    return ok != 0;
}

}  // namespace

HostPalette* MakePaletteFromBitmap(HostDisplay* display, const char* name)
{
    HostColour colours[256];
    if (!BitmapPaletteColours(name, colours))
        return nullptr;
    return MakePalette(display, colours);
}

HostPalette* MakeLevelPalette(HostDisplay* display, const char* base, const char* level)
{
    HostColour colours[256];
    if (!BitmapPaletteColours(base, colours))
        return nullptr;
    // A level file that cannot be opened is no error here: the palette is then the base bitmap's
    // alone. SetPaletteFromFile tests for the file beforehand because of this.
    if (FILE* f = HostFopen(level, "rb")) {
        // The two headers and a whole 256-entry colour table.
        uint8_t head[kBmpHeaders + 1024];
        size_t got = fread(head, 1, sizeof head, f);
        fclose(f);
        BmpInfo info;
        if (!ParseGameBmpHeader(level, head, got, &info))
            return nullptr;
        // ParseBmpHeader is content with a shorter table if the header declares one, but the rows
        // taken below reach entry 239, so the full 1078 bytes are required whatever the header
        // says.
        if (got != sizeof head) {
            char why[120];
            snprintf(why, sizeof why, "cut short at byte %zu: a palette's headers and colours take %zu bytes", got,
                     sizeof head);
            SetProblem(level, why);
            return nullptr;
        }
        TakeColours(colours, info.colours, 64, 16);
        TakeColours(colours, info.colours, 208, 16);
        TakeColours(colours, info.colours, 224, 16);
    }
    return MakePalette(display, colours);
}

int SetPaletteFromBitmap(const char* path)
{
    // Checked first because MakePaletteFromBitmap answers a missing file with the default colours,
    // which would replace the screen's palette instead of reporting failure.
    if (!GameFileInArchives(path))
        return 0;
    HostPalette* palette = MakePaletteFromBitmap(gDirectDraw, path);
    if (!palette)
        return 0;
    SetGamePalette(palette);
    return 1;
}

int SetScreenPalette(const HostColour colours[256])
{
    HostPalette* palette = MakePalette(gDirectDraw, colours);
    if (!palette)
        return 0;
    SetGamePalette(palette);
    return 1;
}

int SetPaletteFromFile(const char* base, const char* level)
{
    // Opened just to see that it is there, since MakeLevelPalette would quietly go on without it.
    FILE* f = HostFopen(level, "rb");
    if (!f) {
        snprintf(sProblem, sizeof sProblem, "%s cannot be opened", level);
        return 0;
    }
    fclose(f);
    HostPalette* palette = MakeLevelPalette(gDirectDraw, base, level);
    if (!palette)
        return 0;
    SetGamePalette(palette);
    return 1;
}

uint32_t MatchSurfaceColour(HostSurface* surface, uint32_t colour)
{
    if (!surface)
        return kInvalidColour;
    uint8_t nearest = 0;
    if (colour != kInvalidColour) {
        HostColour colours[256];
        SurfaceColours(surface, colours);
        int red = int(colour & 0xFF), green = int((colour >> 8) & 0xFF), blue = int((colour >> 16) & 0xFF);
        // Above any possible distance, the largest being 3 * 255 * 255 = 195075, so the first
        // entry is always taken.
        int best = 1 << 30;
        for (int i = 0; i < 256; ++i) {
            int dr = colours[i].red - red, dg = colours[i].green - green, db = colours[i].blue - blue;
            int distance = dr * dr + dg * dg + db * db;
            // Strictly less, so among equally near entries the lowest index wins.
            if (distance < best) {
                best = distance;
                nearest = uint8_t(i);
            }
        }
    }
    // The colour goes into the top-left pixel and is read back as the surface stores it;
    // the pixel is put back afterwards.
    HostSurfaceDesc desc;
    if (HostLockSurface(surface, &desc) != HOST_S_OK)
        return kInvalidColour;
    uint8_t remembered = desc.pixels[0];
    if (colour != kInvalidColour)
        desc.pixels[0] = nearest;
    // Keeps as many low bits as a pixel has: at 8 bits the mask is 255 and the result is a palette
    // index.
    uint32_t value = desc.pixels[0] & ((1u << desc.bitsPerPixel) - 1);
    desc.pixels[0] = remembered;
    HostUnlockSurface(surface);
    return value;
}

HostResult SetSurfaceColourKey(HostSurface* surface, uint32_t colour)
{
    // Passing kInvalidColour makes the surface's present top-left pixel the key. The same value
    // coming back means there was no surface or it could not be locked.
    uint32_t key = MatchSurfaceColour(surface, colour);
    if (key == kInvalidColour)
        return HOST_E_FAIL;
    HostSetColourKey(surface, int32_t(key));
    return HOST_S_OK;
}
