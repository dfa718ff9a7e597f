// STAND-IN: the renderer's camera-facing quad, until the renderer code is built.
#include "render/billboard.h"

#include <cmath>

Billboard* Billboard::SetOptions(uint32_t bits, const void* second, const uint8_t* shade, const uint8_t* blend)
{
    flags |= bits & ~uint32_t(0x04);
    if (bits & 0x800)
        flags &= ~uint32_t(0x08);
    if (bits & kBillboardShadeTable)
        shadeTable = shade;
    if (bits & 0xC0)
        blendTable = blend;
    if (bits & kBillboardGlow)
        secondTexture = second;
    return this;
}

void Billboard::SetSize(int16_t width, int16_t h, float worldSize)
{
    textureWidth = width;
    textureHeight = h;
    size = worldSize;
    height = width ? float(h) * (1.0f / float(width)) * worldSize : 0.0f;
    radius = worldSize * sqrtf(1.5f);
}
