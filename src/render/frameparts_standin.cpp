// STAND-IN until the terrain walk, pockmark, effect polygon and quad code is built.
#include "render/frameparts_standin.h"

#include "render/polybuffers.h"

EffectPolygon* gEffectPolygonHead = nullptr;
EffectPolygon* gEffectPolygonTail = nullptr;

int InitTerrainRenderer() { return 1; }
int LoadPockmarkBitmap() { return 1; }
void FreePockmarkBitmap() {}
void DrawTerrain(ViewFrustum*, float*) { gFramePolygons = nullptr; }
int BuildEffectRecipTable() { return 1; }
int FreeEffectRecipTable() { return 1; }
void ResetEffectPolygons() { gEffectPolygonHead = gEffectPolygonTail = nullptr; }
void DrawEffectPolygons(uint8_t*, int32_t, uint16_t*, int32_t, EffectPolygon*) {}
void ResetQuadBatch() {}
