// The renderer's game-wide set-ups and releases. STAND-IN: the terrain walk's buffers, the
// terrain wave tables, the light halo pool and the shadow and glow quad batch, as the
// game-wide initialisation and teardown call them, until the renderer builds them. They allocate nothing; each answers 1 unless a test names it as
// failing.
#pragma once
#include <cstdint>

// Also called AllocTerrainDrawBuffers and FreeTerrainDrawBuffers.
int AllocTerrainWalkBuffers();
void FreeTerrainWalkBuffers();
// The two 64-entry wave tables of deep ground (gWaveTableA, gWaveTableB).
void BuildWobbleTables();
int InitLightHaloPool();
void FreeLightHaloPool();
// Also called AllocTerrainDecalBuffers and FreeTerrainDecalBuffers.
int InitQuadBatch();
void FreeQuadBatch();

// Tests: the name of the one set-up above that answers 0 (null: none).
extern const char* gRenderInitFailing;
