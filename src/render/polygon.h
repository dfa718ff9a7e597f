// The records every drawn thing reaches the polygon pipeline as: vertices, texture
// descriptors and polygons, with the polygon flag bits. Plain data; whoever allocates a
// record owns it.
#pragma once
#include <cstdint>

#include "ui/namedbitmap.h"

// One vertex: camera space before projection, screen x, y and depth (w = 1 / z) after.
struct PolyVertex {
    float x, y, z, w;
};

// A texture as the rasteriser sees it: rows of width texels, row v at pixels + v * width,
// bottom row first. The named-bitmap records are the textures of models and sprites.
// Texture coordinates are in texels.
using TextureRef = NamedBitmap;

struct Polygon {
    int32_t count;              // vertices
    PolyVertex** vertices;      // count pointers
    uint32_t flags;
    Polygon* next;
    float* attrib;              // (u, v) per vertex with kPolyTextured, shades with kPolyShaded
    TextureRef* texture;        // with kPolyTextured
    uint8_t colour;             // without kPolyTextured: the flat colour (of the points too)
    float* attrib2;             // (u, v) per vertex in the second texture
    TextureRef* texture2;
    const uint8_t* shadeTable;  // kPolyShadeTable
    const uint8_t* blendTable;  // kPolySecondTexture
};

constexpr uint32_t kPolyTextured = 0x1;
constexpr uint32_t kPolyShaded = 0x2;
constexpr uint32_t kPolyPerspective = 0x4;
constexpr uint32_t kPolyDepthWrite = 0x8;
constexpr uint32_t kPolyDepthTest = 0x10;
constexpr uint32_t kPolyDepthRelief = 0x20;
constexpr uint32_t kPolySecondTexture = 0x40;
constexpr uint32_t kPolyBlendDefault = 0x80;
constexpr uint32_t kPolyColourKey = 0x100;
constexpr uint32_t kPolyShadeTable = 0x200;
constexpr uint32_t kPolyFog = 0x400;
constexpr uint32_t kPolyTranslucent = 0x800;
constexpr uint32_t kPolyPointSprite = 0x1000;   // either bit: a list of points, not a polygon
constexpr uint32_t kPolyPointSprite2 = 0x2000;
constexpr uint32_t kPolyMaskCandidate = 0x40000000;

// The default tables of shade-table and blend options: the identity map and 256 zeros.
extern const uint8_t gIdentityTable[256];
extern const uint8_t gZeroTable[256];
