// Shadow and glow quads: soft translucent quads that darken or lighten what lies behind
// them, a ground shadow laid on the terrain under a point and a glow stretched along a
// model's forward axis. Each texel of their 32 x 32 textures is a shade-table row applied to
// the frame (rows below 32 darken, above lighten). Their polygons come from a batch of their
// own, rewound every frame, and reach the frame through the draw buckets.
#pragma once
#include <cstdint>

#include "render/polybuffers.h"

constexpr int32_t kQuadPolygons = 210;
constexpr int32_t kQuadEntries = 840;   // vertices, vertex-list entries and UV pairs
constexpr uint32_t kQuadFlags = 0x811;  // textured, depth-tested, translucent

extern BatchCursor<Polygon> gQuadPolygons;
extern BatchCursor<PolyVertex> gQuadVertices;
extern BatchCursor<PolyVertex*> gQuadVertexLists;
extern BatchCursor<float> gQuadUVs;     // floats, two a pair
extern const PolyCursors gQuadCursors;
extern TextureRef gShadowTexture;
extern TextureRef gGlowTexture;
// Rear width, front width, rear reach, front reach (world units) of the four glow kinds.
extern const float gGlowKinds[4][4];
// Quads a frame refused for want of room, every frame so far.
extern int32_t gQuadDrops;

// The six blocks (polygons, vertices, vertex lists, UV pairs, the two textures) and both
// textures; 1, or 0 at the first block that cannot be had (the earlier ones stay for the
// release). Game start; also called AllocTerrainDecalBuffers.
int InitQuadBatch();
void FreeQuadBatch();
// The four cursors back to their blocks' starts; at the start of every frame.
void ResetQuadBatch();

// A shadow square of the side (world units) centred on the position's x and z, its corners
// on the terrain; the position's y is not read.
void DrawGroundShadow(const float position[3], float size);
// The glow of a model node: C its model-to-camera matrix, P its world position, the kind
// 0..3, the part's radius and extents (the third is read). Nothing while model glows are off.
void DrawModelGlow(const float* C, const float* P, int32_t kind, float radius, const float* extents);
