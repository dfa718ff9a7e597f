// Images and palettes: 8-bit BMP files into memory or into surfaces, palettes from their
// colour tables (the mission palette mixes in three colour rows of the level's palette),
// colour-mapped TGA files (screenshots) and the pixel value of an RGB colour on a surface.
#pragma once
#include <cstddef>
#include <cstdint>
#include "host/hostdisplay.h"

// Rows stored bottom-up: the first row in memory is the picture's bottom row.
struct BitmapImage {
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;   // width rounded up to 4
    uint8_t* pixels = nullptr;
};

// A rectangle copied from the screen, bottom row first.
struct ScreenImage {
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t* pixels = nullptr;
};

// The fields of an 8-bit BMP the game uses, checked against the file's length.
struct BmpInfo {
    uint32_t offBits = 0;
    int32_t width = 0;
    int32_t height = 0;      // negative: rows stored top-down
    uint16_t bitCount = 0;
    uint32_t colourCount = 0;   // entries of the colour table, at most 256
    int32_t pitch = 0;          // width rounded up to 4
    const uint8_t* colours = nullptr;   // colourCount entries of blue, green, red, 0
    const uint8_t* rows = nullptr;      // |height| rows of pitch bytes as stored
};

// Fills info from a whole file; 0 for a short file, a picture that is not 8-bit, or one
// whose colour table or rows pass the file's end.
int ParseBmp(const uint8_t* data, size_t size, BmpInfo* info);

// RGB colours as the system writes them: red in the low byte.
constexpr uint32_t kInvalidColour = 0xFFFFFFFFu;
constexpr uint32_t MakeRgb(uint8_t red, uint8_t green, uint8_t blue)
{
    return uint32_t(red) | (uint32_t(green) << 8) | (uint32_t(blue) << 16);
}

// The whole of a game file in a new pool block (the caller frees it), or null: from the
// archives, or with archiveOnly 0 from the disk when the archives do not hold it.
uint8_t* LoadGameFile(const char* path, uint32_t* size, int archiveOnly);
int GameFileInArchives(const char* path);
// Why the last game file this module could not give or use failed, for the diagnostic of a
// caller that cannot go on: the file (for data from an archive, the archive and the entry)
// and what is wrong with it, or where it was looked for and what a damaged archive lost.
const char* GameFileProblem();

int ReadBmpFile(int32_t* width, int32_t* height, uint8_t** pixels, const char* path);
int LoadBitmapImage(BitmapImage* image, const char* path);
// As LoadBitmapImage; the pixels are freed at level end.
int LoadLevelBitmapImage(BitmapImage* image, const char* path);
// Right and bottom exclusive; 0 when no surface is locked.
int CopyScreenRect(ScreenImage* image, int32_t left, int32_t top, int32_t right, int32_t bottom);
// A colour-mapped 8-bit TGA as the game writes it, pixels bottom row first; 0 for another
// layout or a file shorter than its header says (checked before the pixels are allocated).
// A descriptor with the top-left origin bit (0x20) has its rows turned; any other bit of
// the descriptor means each value is stored inverted (255 - v).
int ReadTgaFile(int32_t* width, int32_t* height, uint8_t** pixels, const char* path);
int WriteTgaFile(int32_t width, int32_t height, const uint8_t* pixels, const char* path);
// The whole screen (the back buffer must be locked) as a TGA file.
int SaveScreenshot(const char* path);

// A surface of the bitmap's size holding the bitmap (from the archives); colourKey
// kInvalidColour means none. The wanted size is ignored.
HostSurface* LoadBitmapToSurface(HostDisplay* display, const char* path, int32_t width, int32_t height,
                                 uint32_t colourKey, int systemMemory);
// 0, or a failure code.
HostResult ReloadBitmapToSurface(HostSurface* surface, const char* path);
// Copies an 8-bit bitmap into a locked surface at (x, y), upright.
int CopyDibPixels(const HostSurfaceDesc* target, int32_t x, int32_t y, const BmpInfo* info);

// The colours of a bitmap in the archives over the default 3-3-2 palette.
HostPalette* MakePaletteFromBitmap(HostDisplay* display, const char* name);
// The mission palette: the base bitmap's colours with rows 4, 13 and 14 (64-79, 208-223,
// 224-239) from the level's palette file; null when that file is no 8-bit bitmap.
HostPalette* MakeLevelPalette(HostDisplay* display, const char* base, const char* level);
int SetPaletteFromBitmap(const char* path);
// The screen's palette, entries 0-255, from the colours; 0 when no palette could be made.
int SetScreenPalette(const HostColour colours[256]);
int SetPaletteFromFile(const char* base, const char* level);
// The default 3-3-2 palette.
void DefaultPaletteColours(HostColour colours[256]);

// The pixel value the colour becomes on the surface; kInvalidColour reads the top-left pixel.
uint32_t MatchSurfaceColour(HostSurface* surface, uint32_t colour);
HostResult SetSurfaceColourKey(HostSurface* surface, uint32_t colour);
