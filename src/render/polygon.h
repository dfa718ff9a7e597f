// The records every drawn thing reaches the polygon pipeline as: vertices, texture
// descriptors, polygons with their flag bits, and the mask rectangles. Plain data; whoever
// allocates a record owns it, and the pipeline's own records live in the batch buffers
// (render/polybuffers) until the next frame.
#pragma once
#include <cstdint>

#include "ui/namedbitmap.h"

struct PatchCacheEntry;

// One vertex: camera space before projection; screen x and y (y grows downwards), the
// unchanged camera depth z and w = 1 / z after.
struct PolyVertex {
    float x, y, z, w;
};

// A texture as the rasteriser sees it: rows of width texels, row v at pixels + v * width,
// bottom row first. The named-bitmap records are the textures of models and sprites.
// Texture coordinates are in texels and are never wrapped.
using TextureRef = NamedBitmap;

struct Polygon {
    int32_t count;                  // vertices, or points of a point-sprite record
    PolyVertex** vertices;          // count pointers
    const float* points;            // point sprites: count camera-space points (x, y, z)
    uint32_t flags;
    Polygon* next;                  // null at the end of a list
    float* attrib;                  // count (u, v) pairs with kPolyTextured (u w, v w with
                                    // kPolyPerspective once premultiplied), else count
                                    // shades with kPolyShaded (palette index units)
    const uint8_t* pointShown;      // point sprites: one byte per point, 0 = not drawn
    TextureRef* texture;            // with kPolyTextured
    uint8_t colour;                 // without kPolyTextured: the flat colour (of points too)
    float* attrib2;                 // count (u, v) pairs in texture2 (0x20 or 0x40)
    TextureRef* texture2;
    const uint8_t* shadeTable;      // 256-byte remap applied last (kPolyShadeTable)
    PatchCacheEntry* patchEntry;    // terrain: the patch texture the polygon draws from
    const uint8_t* blendTable;      // second-texture texels to shade rows (kPolyLightMap)
    uint16_t cellMask;              // terrain: the patch cells the polygon covers
};

constexpr uint32_t kPolyTextured = 0x1;       // colour from texture at (u, v)
constexpr uint32_t kPolyShaded = 0x2;         // Gouraud: the shade's integer part; not with 0x1
constexpr uint32_t kPolyPerspective = 0x4;    // perspective-correct texture; never split
constexpr uint32_t kPolyDepthWrite = 0x8;
constexpr uint32_t kPolyDepthTest = 0x10;     // drawn only where nearer than the stored depth
constexpr uint32_t kPolyDepthRelief = 0x20;   // 4 x the second texture's texel off the depth
constexpr uint32_t kPolyLightMap = 0x40;      // the second texture picks a shade row per pixel
constexpr uint32_t kPolyBlendDefault = 0x80;  // asks the mesh path for the default blend table
constexpr uint32_t kPolyColourKey = 0x100;    // colour 254 writes neither colour nor depth
constexpr uint32_t kPolyShadeTable = 0x200;
constexpr uint32_t kPolyFog = 0x400;
constexpr uint32_t kPolyTranslucent = 0x800;  // the colour picks the shade row for the frame
constexpr uint32_t kPolyPointSprite = 0x1000; // either bit: a list of points, not a polygon
constexpr uint32_t kPolyPointSprite2 = 0x2000;
constexpr uint32_t kPolyMaskCandidate = 0x40000000;   // may gain 0x8 under a mask rectangle
constexpr uint32_t kPolyRasterFlags = 0x1FFFFFFF;     // bits 29-31 are the producers' own
constexpr uint32_t kPolySecondTexture = kPolyDepthRelief | kPolyLightMap;
constexpr uint32_t kPolyPointSprites = kPolyPointSprite | kPolyPointSprite2;

// A screen rectangle under a light halo or a beam, clamped to the screen (bottom and right
// may equal the screen's height and width).
struct MaskRect {
    int16_t top, left, bottom, right;
};

// A screen coordinate truncated toward zero; values no screen holds (and NaN) are pinned
// far outside any screen instead of overflowing.
inline int32_t TruncateScreenCoord(float v)
{
    if (!(v > -1.0e8f))
        return -100000000;
    return v > 1.0e8f ? 100000000 : int32_t(v);
}

// The default tables of shade-table and blend options: the identity map and 256 zeros.
extern const uint8_t gIdentityTable[256];
extern const uint8_t gZeroTable[256];
