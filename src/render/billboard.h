// STAND-IN: the renderer's camera-facing quad, until the renderer code is built. It keeps
// what the sprite code sets (texels, size, flags, second texture) and draws nothing.
#pragma once
#include <cstdint>

constexpr uint32_t kBillboardDefaultFlags = 0x119;
constexpr uint32_t kBillboardGlow = 0x20;           // second texture: the flare picture
constexpr uint32_t kBillboardShadeTable = 0x200;
constexpr uint32_t kBillboardMirror = 0x80000000u;

struct Billboard {
    int16_t textureWidth = 0;
    int16_t textureHeight = 0;
    const uint8_t* texels = nullptr;
    uint32_t flags = kBillboardDefaultFlags;
    const void* secondTexture = nullptr;
    const uint8_t* shadeTable = nullptr;
    const uint8_t* blendTable = nullptr;
    float size = 0.0f;
    float height = 0.0f;
    float radius = 0.0f;

    void Clear() { radius = 0.0f; }
    void ResetFlags() { flags = kBillboardDefaultFlags; }
    Billboard* SetOptions(uint32_t bits, const void* second, const uint8_t* shade, const uint8_t* blend);
    void ClearFlags(uint32_t bits) { flags &= ~bits; }
    void SetBitmap(const uint8_t* pixels) { texels = pixels; }
    void SetSize(int16_t width, int16_t height, float worldSize);
    void Project(const float* position) {}
};
