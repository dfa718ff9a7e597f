// Terrain patch meshes: for each patch the terrain walk visits, the level of detail, the
// grid of up to 5 x 5 vertices (its left column and top row shared with the patches built
// before it, and pulled onto the straight edge where a neighbour lacks a vertex, so that
// no cracks open), the triangles of its mesh detail mask emitted nearest first, and the
// texels of what survives clipping. Deep ground moves with the game tick by two wave
// tables. Also the refreshes of cached patches after the terrain changed under them.
#pragma once
#include <cstdint>

struct PatchCacheEntry;
struct Polygon;
struct PolyVertex;

// One sine period of 64 entries, amplitude 100 (cells with flag 0x10) and 40 (0x40).
extern int16_t gWaveTableA[64];
extern int16_t gWaveTableB[64];
// Builds both tables; once at game start. (Also called the wobble tables.)
void BuildWobbleTables();
// The offsets of the vertex at world (x, z) at the current game tick.
int16_t GetWaveOffsetA(float x, float z);
int16_t GetWaveOffsetB(float x, float z);

// The level (0 nearest) of patch (px, pz) seen from (camX, camZ), by its centre's distance,
// and whether a corner lies beyond the fog radius.
int32_t GetPatchDetailLevel(int32_t px, int32_t pz, float camX, float camZ, int32_t* beyondFog);

// A new row of patches: the first has no left neighbour.
void BeginPatchMeshRow();
// Builds patch (px, pz) (unwrapped) after the one to its left: prevStrip and nextStrip are
// the bottom strips of patches (px, pz - 1) and (px + 1, pz - 1), null when they were not
// built; camRel the camera's offset from the patch centre (x, z). Appends its vertices and
// polygons to the walk's buffers and its bottom strip to the current strip buffer. 0 when
// the patch did not fit (nothing of it is drawn).
int BuildPatchMesh(PolyVertex* const* prevStrip, PolyVertex* const* nextStrip, int32_t level, int32_t px, int32_t pz,
                   const float camRel[2], int32_t beyondFog, int32_t marked);
// The triangles of the built grid for the entry's mask.
void EmitPatchPolygons(PatchCacheEntry* entry, uint32_t mask, int32_t level, const float camRel[2], int32_t beyondFog,
                       int32_t marked);
// One edge triangle of the grid as a bintree on its nine vertices V (UV their texture
// coordinates, two each), split as bits asks, nearest first from the camera offsets a
// (along the edge) and b (toward the inside); T its 15 cell masks.
void EmitEdgeTriangle(PolyVertex* const* V, const float* UV, PatchCacheEntry* entry, uint32_t bits, uint32_t flags,
                      float a, float b, const uint16_t* T);
// For each polygon of a patch's clipped list, the texels of its cells built and their
// decals drawn.
void BuildVisiblePatchTexels(Polygon* list);

// Every cached entry of the patches of the world rectangle gets its mesh detail mask
// again, with its level's tolerance.
void RefreshPatchMeshMasks(float x0, float z0, float x1, float z1);
// For every patch of the world rectangle, its newest pockmark decal is drawn whole into
// each of its cached textures; nothing for a patch without decals.
void RedrawDecalsInRegion(float x0, float z0, float x1, float z1);
