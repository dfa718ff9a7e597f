// STAND-IN of the light halos, the terrain renderer's tables and walk, the pockmark bitmap,
// the effect polygons, the shadow and glow quads and the draw buckets, until their renderer
// code is built: the calls of the mission frame and set-up, doing nothing but keep the state
// the frame reads (the halos and effect polygons queued this frame: none).
#pragma once
#include <cstdint>

struct ViewFrustum;

extern int32_t gLightHalosUsed;   // halo records taken this frame
void ResetLightHalos();
void DrawLightHalos(uint8_t* bits, int32_t pitch, uint16_t* depthBuffer, int32_t width);

int InitTerrainRenderer();
void FreeTerrainTables();

int LoadPockmarkBitmap();
void FreePockmarkBitmap();

// The terrain walk: leaves the frame's polygon list in gFramePolygons.
void DrawTerrain(ViewFrustum* frustum, float* cameraView);

struct EffectPolygon {
    EffectPolygon* next;
};
extern EffectPolygon* gEffectPolygonHead;
extern EffectPolygon* gEffectPolygonTail;
int BuildEffectRecipTable();
int FreeEffectRecipTable();
void ResetEffectPolygons();
void DrawEffectPolygons(uint8_t* bits, int32_t pitch, uint16_t* depthBuffer, int32_t depthPitch, EffectPolygon* first);

void ResetQuadBatch();
void ResetDrawBuckets();
