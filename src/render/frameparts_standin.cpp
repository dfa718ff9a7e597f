// STAND-IN until the halo, terrain walk, effect polygon, quad and bucket code is built.
#include "render/frameparts_standin.h"

#include "render/renderer_standin.h"

int32_t gLightHalosUsed = 0;
EffectPolygon* gEffectPolygonHead = nullptr;
EffectPolygon* gEffectPolygonTail = nullptr;

void ResetLightHalos() { gLightHalosUsed = 0; }
void DrawLightHalos(uint8_t*, int32_t, uint16_t*, int32_t) {}
int InitTerrainRenderer() { return 1; }
void FreeTerrainTables() {}
int LoadPockmarkBitmap() { return 1; }
void FreePockmarkBitmap() {}
void DrawTerrain(ViewFrustum*, float*) { gFramePolygons = nullptr; }
int BuildEffectRecipTable() { return 1; }
int FreeEffectRecipTable() { return 1; }
void ResetEffectPolygons() { gEffectPolygonHead = gEffectPolygonTail = nullptr; }
void DrawEffectPolygons(uint8_t*, int32_t, uint16_t*, int32_t, EffectPolygon*) {}
void ResetQuadBatch() {}
void ResetDrawBuckets() {}
