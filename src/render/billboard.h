// A camera-facing textured quad: sprites of soldiers and effects, smoke, flares. It owns
// its four vertices, its texture descriptor and a ready polygon record, so drawing one
// allocates nothing. Billboards are embedded in billboard models and sprite models.
#pragma once
#include <cstdint>

#include "platform/newnew.h"
#include "render/polygon.h"

constexpr uint32_t kBillboardDefaultFlags = 0x119;  // textured, depth write and test, colour key
constexpr uint32_t kBillboardGlow = 0x20;           // second texture: the flare picture
constexpr uint32_t kBillboardShadeTable = 0x200;
constexpr uint32_t kBillboardMirror = 0x80000000u;  // texture mirrored left to right

class Billboard : public PoolObject {
public:
    // The vertex, uv and texture pointers wired to its own members; an empty texture,
    // radius 0, the default flags.
    Billboard();
    Billboard(const Billboard&) = delete;
    Billboard& operator=(const Billboard&) = delete;

    // Radius 0 (before a containing object sets the billboard up).
    void Clear() { m_radius = 0.0f; }
    void ResetFlags() { m_polygon.flags = kBillboardDefaultFlags; }
    // flags |= bits (without 0x04); 0x800 clears depth writing; 0x200 sets the shade table
    // (null: the identity), 0x40 or 0x80 the blend table (null: zeros), 0x20 the second
    // texture. Returns the billboard.
    Billboard* SetOptions(uint32_t bits, TextureRef* texture2, const uint8_t* shadeTable, const uint8_t* blendTable);
    void ClearFlags(uint32_t bits) { m_polygon.flags &= ~bits; }
    // Texture size and world size: height = texture height / texture width x size.
    void SetSize(int16_t textureWidth, int16_t textureHeight, float size);
    void SetSizeFloat(float size);
    void SetBitmap(uint8_t* texels) { m_texture.pixels = texels; }
    // The texture from the bitmap (freed with the level) at the world size; a bitmap that
    // cannot be read ends the program (151617) after saying which.
    void LoadBitmap(float size, const char* name);
    // Translucent (0x4800), the colour value kept in every vertex's w.
    void SetColour(int32_t value);
    // Places the quad at the world position, turned by the billboard spin, and queues it in
    // the draw buckets; nothing for a texture without texels, width or height.
    void Project(const float position[3]);
    // At the screen position (pixels), turned by the angle, rasterised at once into the
    // frame (pitch bytes a row) of width x height pixels: without the depth buffer, or with
    // the game view's at the depth. Texel row 0 lies along the quad's top.
    void DrawNow(float x, float y, int16_t angle, uint8_t* bits, int32_t pitch, int32_t width, int32_t height);
    void DrawNowAtDepth(float x, float y, int16_t angle, uint8_t* bits, int32_t pitch, float depth, int32_t width,
                        int32_t height);

    PolyVertex m_vertices[4];
    PolyVertex* m_vertexPtrs[4];
    float m_uv[8];
    float m_uv2[8];
    TextureRef m_texture;
    Polygon m_polygon;
    float m_size;
    float m_height;
    float m_radius;
};

// A new billboard, or null when memory runs out.
Billboard* CreateBillboard();

constexpr int kExitBillboardBitmap = 151617;

// The spin every projected billboard is turned by: the camera sets it to minus its roll.
extern float gBillboardSpinSin;
extern float gBillboardSpinCos;
void SetBillboardSpin(int16_t angle);
