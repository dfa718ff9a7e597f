// The palette tables: nearest-colour searches over the display palette.
#include "render/palette.h"

#include "host/hostdisplay.h"
#include "platform/newnew.h"
#include "render/graphicsoptions.h"
#include "ui/display.h"

#include <cmath>
#include <cstring>

// Turns the palette of the primary surface into byte lookup tables by comparing each target colour
// with the palette's entries. The shade and fog builders read the palette first and give up before
// changing a table when that fails. Their results fit the palette as it was at that moment, so
// after WriteDisplayPalette they are out of date until built again. The fog table comes from the
// pool at the first build, is refilled in place by later ones and lives until FreeBlendTables. The
// colour-key and remap tables need no palette.
uint8_t gShadeTable[256 * 256] = {};
uint8_t* gFogTable = nullptr;
const uint8_t* gFogRows[256] = {};
int32_t gFogStartDepth = 0;
uint8_t gColourKeyTable[256] = {};

namespace {

constexpr int kFogRows = 8;
constexpr int kHazeColour = 240;
constexpr int kNeverHazeTo = 253;

inline bool IsRampColour(int c) { return c < 144 || (c >= 192 && c < 240); }

struct Target {
    float r, g, b;
};

inline float Clamp255(float v) { return v > 255.0f ? 255.0f : v; }

// The palette index nearest a target: candidates from 0 upward, only a strictly smaller
// distance replacing the best so far (which starts at start, with index 0), the squared
// distance weighted per channel and taken as a Distance (int32_t truncates it); skip is
// never chosen.
template <typename Distance>
uint8_t Nearest(const HostColour* pal, Target t, Target weight, Distance start, int skip = -1)
{
    // An entry must come below the start value, or index 0 is returned. Unweighted distances reach
    // at most 3 x 255 x 255 = 195075, which is under the 0x30000 (196608) of the fog search but
    // not under the 65536 of the haze search.
    Distance best = start;
    int bestIndex = 0;
    for (int j = 0; j < 256; ++j) {
        if (j == skip)
            continue;
        float dr = weight.r * std::fabs(t.r - float(pal[j].red));
        float dg = weight.g * std::fabs(t.g - float(pal[j].green));
        float db = weight.b * std::fabs(t.b - float(pal[j].blue));
        // As int32_t, distances 2.9 and 2.3 both become 2 and the lower index stays; as float the
        // 2.3 wins.
        Distance d = Distance(dr * dr + dg * dg + db * db);
        if (d < best) {
            best = d;
            bestIndex = j;
        }
    }
    return uint8_t(bestIndex);
}

constexpr Target kUnweighted = {1.0f, 1.0f, 1.0f};

// Darkening: the dominant channel counts double (blue only when red and green differ).
uint8_t NearestWeighted(const HostColour* pal, Target t)
{
    Target w = kUnweighted;
    // The weight is applied before squaring, so a doubled channel's error counts four times. The
    // comparisons are strict: in (100, 100, 50) no channel dominates and all weights stay 1.
    if (t.r > t.g && t.r > t.b)
        w.r = 2.0f;
    if (t.g > t.r && t.g > t.b)
        w.g = 2.0f;
    if (t.b > t.r && t.b > t.g && t.r != t.g)
        w.b = 2.0f;
    return Nearest<int32_t>(pal, t, w, 2147483647);
}

// Haze: the distance not truncated, never colour 253.
uint8_t NearestHaze(const HostColour* pal, Target t)
{
    return Nearest<float>(pal, t, kUnweighted, 65536.0f, kNeverHazeTo);
}

// Fog: the distance truncated.
uint8_t NearestFog(const HostColour* pal, Target t) { return Nearest<int32_t>(pal, t, kUnweighted, 0x30000); }

}  // namespace

int ReadDisplayPalette(HostColour* entries)
{
    HostPalette* palette = nullptr;
    if (!gPrimarySurface || HostGetSurfacePalette(gPrimarySurface, &palette) != HOST_S_OK)
        return 0;
    bool ok = HostGetPaletteEntries(palette, 0, 256, entries) == HOST_S_OK;
    // The palette is released whether or not its entries could be read.
    HostReleasePalette(palette);
    return ok ? 1 : 0;
}

int WriteDisplayPalette(const HostColour* entries)
{
    HostPalette* palette = nullptr;
    if (!gPrimarySurface || HostGetSurfacePalette(gPrimarySurface, &palette) != HOST_S_OK)
        return 0;
    bool ok = HostSetPaletteEntries(palette, 0, 256, entries) == HOST_S_OK;
    HostReleasePalette(palette);
    return ok ? 1 : 0;
}

int BuildPaletteShadeTables()
{
    HostColour pal[256];
    if (!ReadDisplayPalette(pal))
        return 0;

    for (int r = 0; r < 16; ++r) {
        // k falls from 1 in row 0 to 1/16 in row 15; row 8 gives (200, 100, 40) the target (100,
        // 50, 20). Row 0 is a search too, so of two equal palette colours it yields the lower
        // index.
        float k = float(16 - r) * 0.0625f;
        uint8_t* row = gShadeTable + r * 256;
        for (int i = 0; i < 256; ++i) {
            Target t = {Clamp255(float(pal[i].red) * k), Clamp255(float(pal[i].green) * k),
                        Clamp255(float(pal[i].blue) * k)};
            row[i] = NearestWeighted(pal, t);
        }
    }
    for (int r = 16; r < 48; ++r) {
        int shift = r - 32;
        uint8_t* row = gShadeTable + r * 256;
        for (int c = 0; c < 256; ++c) {
            if (!IsRampColour(c)) {
                row[c] = uint8_t(c);
                continue;
            }
            // Colour 0x35 becomes 0x3D in row 40 (shift 8) but stops at 0x3F in row 44 (shift 12).
            // v is an int, so colour 5 shifted by -16 is -11 and clamps to 0 instead of wrapping.
            int base = c & 0xF0, v = c + shift;
            row[c] = uint8_t(v < base ? base : v > base + 15 ? base + 15 : v);
        }
    }
    const HostColour& haze = pal[kHazeColour];
    for (int r = 48; r < 64; ++r) {
        // f runs from 1/16 in row 48 to 1 in row 63, where every target is the haze colour itself
        // and the whole row holds one index.
        float f = float(r - 47) * 0.0625f;
        uint8_t* row = gShadeTable + r * 256;
        for (int i = 0; i < 256; ++i) {
            Target t = {(1.0f - f) * float(pal[i].red) + f * float(haze.red),
                        (1.0f - f) * float(pal[i].green) + f * float(haze.green),
                        (1.0f - f) * float(pal[i].blue) + f * float(haze.blue)};
            row[i] = NearestHaze(pal, t);
        }
    }
    return 1;
}

int BuildBlendTables(int32_t fogColour)
{
    if (fogColour < 0 || fogColour > 255)
        fogColour = 10;
    HostColour pal[256];
    if (!ReadDisplayPalette(pal))
        return 0;
    uint8_t* table = gFogTable ? gFogTable : static_cast<uint8_t*>(PoolAlloc(kFogRows * 256));
    if (!table)
        return 0;
    gFogTable = table;

    const HostColour& fog = pal[fogColour];
    for (int k = 0; k < kFogRows; ++k) {
        float f = float(k) * 0.1428571f;
        for (int i = 0; i < 256; ++i) {
            Target t = {Clamp255(float(pal[i].red) + (float(fog.red) - float(pal[i].red)) * f),
                        Clamp255(float(pal[i].green) + (float(fog.green) - float(pal[i].green)) * f),
                        Clamp255(float(pal[i].blue) + (float(fog.blue) - float(pal[i].blue)) * f)};
            table[k * 256 + i] = NearestFog(pal, t);
        }
    }

    // For a horizon of 12000, n is 10500 >> 8 = 41: depth steps up to 41 use row 0, step 42 uses
    // row 1, and step 48 onward row 7. The start depth is 40 x 256 = 10240, one step before n, so
    // meshes ask for fog slightly before it changes a colour.
    int32_t n = (gHorizonDistance - 1500) >> 8;
    gFogStartDepth = n * 256 - 256;
    for (int32_t d = 0; d < 256; ++d) {
        int32_t row = d < n ? 0 : d < n + kFogRows ? d - n : kFogRows - 1;
        gFogRows[d] = table + row * 256;
    }
    return 1;
}

void FreeBlendTables()
{
    if (gFogTable) {
        PoolFree(gFogTable);
        gFogTable = nullptr;
        memset(gFogRows, 0, sizeof gFogRows);   // no row points into the freed table
    }
}

int InitColourKeyTable()
{
    memset(gColourKeyTable, 0xFF, sizeof gColourKeyTable);
    gColourKeyTable[254] = 0;
    return 1;
}

void BuildShadeRemap(uint8_t* table, int count, const uint8_t* newColours,
                     const uint8_t* oldColours)
{
    for (int c = 0; c < 256; ++c)
        table[c] = uint8_t(c);
    for (int i = 0; i < count; ++i)
        table[oldColours[i]] = newColours[i];
    for (int level = 1; level < kShadeLevels; ++level) {
        for (int c = 0; c < 256; ++c) {
            int colour = table[c];
            if (IsRampColour(c)) {
                // The ramp is that of the replacement colour: with 0x23 remapped to 0x52, row 3
                // would give 0x4F and is held at 0x50. Each level is computed from row 0, not from
                // the level before.
                int base = colour & 0xF0;
                colour = colour - level < base ? base : colour - level;
            }
            table[level * 256 + c] = uint8_t(colour);
        }
    }
}
