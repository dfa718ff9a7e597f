// STAND-IN of the terrain renderer's mission tables and walk, the pockmark bitmap, the effect
// polygons and the shadow and glow quads' frame reset, until their renderer code is built:
// the calls of the mission's frame, set-up and teardown, drawing nothing (the walk leaves an
// empty frame list and no effect polygon is queued).
#pragma once
#include <cstdint>

struct ViewFrustum;

int InitTerrainRenderer();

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
