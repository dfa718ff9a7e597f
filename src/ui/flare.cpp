// Flare pictures and their cache.
#include "ui/flare.h"

#include "platform/newnew.h"

#include <cmath>

// Builds round, domed brightness pictures and keeps each one in a linked list, so that asking
// again with the same four parameters returns the same picture. The list owns the entries and
// their pixels, and returned pointers stay good until FreeFlareCache.
FlareEntry* gFlareCache = nullptr;

uint8_t* MakeFlareBitmap(int32_t width, int32_t height, int32_t diameter, float peak)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    uint8_t* pixels = static_cast<uint8_t*>(PoolAlloc(size_t(width) * size_t(height)));
    if (!pixels)
        return nullptr;
    // The centre comes out near peak / 4, so 1020 is the largest peak that still fits a byte
    // (255).
    if (peak > 1020.0f)
        peak = 1020.0f;
    int32_t r = diameter / 2;
    float r2 = float(r) * float(r);
    float scale = r > 0 ? peak / float(r) * 0.25f : 0.0f;
    for (int32_t i = 0; i < height; ++i) {
        float y = float(height / 2 - i) + 0.5f;
        for (int32_t j = 0; j < width; ++j) {
            float x = float(width / 2 - j) + 0.5f;
            float d2 = x * x + y * y;
            uint8_t v = 0;
            // The height of a half sphere over the pixel. With diameter 64 and peak 400, r is 32
            // and scale 3.125, so the middle is 99 and the rim falls to 0.
            if (r > 0 && d2 <= r2)
                v = uint8_t(int32_t(sqrtf(r2 - d2) * scale));
            pixels[size_t(i) * size_t(width) + size_t(j)] = v;
        }
    }
    return pixels;
}

NamedBitmap* GetFlareBitmap(int32_t width, int32_t height, int32_t diameter, float peak)
{
    for (FlareEntry* e = gFlareCache; e; e = e->next)
        if (e->width == width && e->height == height && e->diameter == diameter && e->peak == peak)
            return &e->picture;
    uint8_t* pixels = MakeFlareBitmap(width, height, diameter, peak);
    if (!pixels)
        return nullptr;
    FlareEntry* e = static_cast<FlareEntry*>(PoolAlloc(sizeof(FlareEntry)));
    if (!e) {
        // The entry was never linked, so nothing else would free the pixels.
        PoolFree(pixels);
        return nullptr;
    }
    e->width = width;
    e->height = height;
    e->diameter = diameter;
    e->peak = peak;
    e->picture = {uint16_t(width), uint16_t(height), pixels};
    e->next = gFlareCache;
    gFlareCache = e;
    return &e->picture;
}

// Forgets the entries without freeing them, unlike FreeFlareCache.
void ResetFlareCache() { gFlareCache = nullptr; }

void FreeFlareCache()
{
    while (gFlareCache) {
        FlareEntry* e = gFlareCache;
        gFlareCache = e->next;
        PoolFree(e->picture.pixels);
        PoolFree(e);
    }
}
