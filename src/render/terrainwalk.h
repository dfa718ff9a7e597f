// The terrain walk: once a frame, after the objects have queued their polygons in the draw
// buckets, it finds the terrain patches the view footprint covers, row by row, has each
// patch's mesh built, transforms, clips and projects them, textures what shows, attaches
// every object to one patch and links it all back to front into gFramePolygons.
//
// The walk's buffers are made once at game start and used from their start every frame;
// every take checks the room left, and a patch that does not fit is left out of the frame
// and counted.
#pragma once
#include <cstdint>

#include "render/polybuffers.h"

struct ViewFrustum;

// One patch visited this frame: its list is its terrain, then the objects attached to it.
struct PatchRecord {
    int32_t px, pz;         // unwrapped patch coordinates
    int32_t beyondFog;
    Polygon* head;
    Polygon* tail;
    PatchRecord* next;      // column list links (view across x)
    PatchRecord* prev;
};

// One side of the view footprint in patch units (world / 2048), from its lower z end up.
struct FootprintEdge {
    float zStart;
    int32_t lastRow;        // the row of its upper end
    float xEnd;             // x at its upper end
    float x;                // x at the lower end, then at the far boundary of the current row
    float slope;            // dx / dz
};

constexpr int32_t kWalkVertices = 4500;
constexpr int32_t kWalkPolygons = 6000;
constexpr int32_t kWalkVertexListEntries = 3 * kWalkPolygons;
constexpr int32_t kWalkUVFloats = 6 * kWalkPolygons;
constexpr int32_t kWalkPatchRecords = 500;
constexpr int32_t kWalkStrips = 64;      // strips of 5 vertex pointers a buffer
constexpr int32_t kWalkColumns = 64;     // the widest footprint, in patches
constexpr int32_t kWalkRows = 128;

using PatchStrip = PolyVertex* [5];

extern BatchCursor<PolyVertex> gWalkVertices;
extern BatchCursor<PolyVertex*> gWalkVertexLists;
extern BatchCursor<float> gWalkUVs;
extern BatchCursor<Polygon> gWalkPolygons;
extern const PolyCursors gWalkCursors;
// The bottom strips of the patches of the current row (appended by the mesh builder) and of
// the previous row.
extern PatchStrip* gWalkStrips[2];
extern int32_t gWalkStripCount;
extern int32_t gWalkCurrentStrips;   // 0 or 1: the buffer the current row appends to
extern PatchRecord* gPatchRecords;
extern int32_t gPatchRecordCount;

// The fog radius squared: (horizon distance - 1500)^2, for the patches' fog flag.
extern float gFogRadiusSquared;

// What a frame had to leave out: patches for want of patch records, rows, columns or mesh
// room; and the rows visited, the patches and the polygons linked into the frame.
struct TerrainWalkCounts {
    int32_t droppedPatches;
    int32_t droppedRows;
    int32_t cutColumns;
    int32_t rows;
    int32_t patches;
    int32_t polygons;
};
extern TerrainWalkCounts gTerrainWalkCounts;    // this frame
extern int32_t gTerrainWalkDroppedPatches;      // every frame so far

// Called with 0 after the rows and meshes, 1 after the clipping and projection, 2 after the
// texels were built and 3 after the linking, when set (the frame benchmark times them).
extern void (*gTerrainWalkStageMark)(int32_t stage);

// The seven buffers by element count; 1, or 0 when one cannot be allocated. Game start.
// (Also called AllocTerrainDrawBuffers and FreeTerrainDrawBuffers.)
int AllocTerrainWalkBuffers();
// Frees them and clears their pointers; program exit.
void FreeTerrainWalkBuffers();

// The frame's terrain from the frustum and camera view matrix (gViewFrustum, gCameraView):
// the buffers from their start, the footprint, the walk. Its result is gFramePolygons.
void DrawTerrain(ViewFrustum* frustum, float* cameraView);
// The footprint's edges that cross a row boundary, sorted by their lower end; their count.
int BuildViewFootprint(FootprintEdge* edges, const ViewFrustum* frustum);
// The edge from p to q (world x, y, z); 0 when both lie in one patch row.
int MakeFootprintEdge(FootprintEdge* edge, const float* p, const float* q);
// Visits the rows between the edges' two chains and links the frame's list.
void WalkTerrain(const float* cameraView, FootprintEdge* edges, int32_t edgeCount, float camX, float camZ);
