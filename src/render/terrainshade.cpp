// The terrain shade tables and the dither noise.
#include "render/terrainshade.h"

#include "host/hostsys.h"
#include "platform/newnew.h"

// Precomputes terrain darkening as lookup tables, plus random bytes for dithering between their
// rows. BuildTerrainShadeTables fills both tables through DarkenTerrainColour. It overwrites the
// pointers, so FreeTerrainShadeTables must run before a rebuild.
uint8_t* gTerrainShadeAlternating = nullptr;
uint8_t* gTerrainShadeClamped = nullptr;
uint8_t* gShadeNoise = nullptr;
int32_t gShadeNoiseIndex = 0;

namespace {

bool FixedColour(int c) { return (c >= 144 && c <= 175) || c >= 240; }

uint8_t* BuildTable(bool alternating)
{
    auto* t = static_cast<uint8_t*>(PoolAlloc(kTerrainShadeRows * 256));
    if (!t)
        return nullptr;
    for (int c = 0; c < 256; ++c)
        t[c] = uint8_t(c);
    for (int level = 0; level < 16; ++level)
        for (int c = 0; c < 256; ++c)
            t[(1 + level) * 256 + c] = DarkenTerrainColour(c, level, alternating);
    // Shade 255 has value 4336, row 16 with fraction 240, so dithering can reach row 17.
    for (int c = 0; c < 256; ++c)
        t[17 * 256 + c] = t[16 * 256 + c];
    return t;
}

void Release(uint8_t*& p)
{
    if (p)
        PoolFree(p);
    p = nullptr;
}

}  // namespace

// Colour 53 has base 48: level 3 gives 50, while level 8 gives 45, below the base, so 48 clamped
// or 49 alternating.
uint8_t DarkenTerrainColour(int c, int level, bool alternating)
{
    if (FixedColour(c))
        return uint8_t(c);
    int base = c & 0xF0, d = c - level;
    if (d >= base)
        return uint8_t(d);
    return uint8_t(alternating ? base + (d & 1) : base);
}

int BuildTerrainShadeTables()
{
    if (!(gTerrainShadeAlternating = BuildTable(true)))
        return 0;
    if (!(gTerrainShadeClamped = BuildTable(false)))
        return 0;
    if (!(gShadeNoise = static_cast<uint8_t*>(PoolAlloc(kShadeNoiseSize))))
        return 0;
    // Multiples of 16, like the shade fractions: 8 of the 16 possible values fall below a fraction
    // of 128.
    for (int i = 0; i < kShadeNoiseSize; ++i)
        gShadeNoise[i] = uint8_t(HostRand() & 0xF0);
    gShadeNoiseIndex = 0;
    return 1;
}

void FreeTerrainShadeTables()
{
    Release(gShadeNoise);
    Release(gTerrainShadeAlternating);
    Release(gTerrainShadeClamped);
}
