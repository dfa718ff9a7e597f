// The renderer's game-wide set-ups and releases. STAND-IN: the light halo pool and the
// shadow and glow quad batch, as the game-wide initialisation and teardown call them, until
// the renderer builds them. They allocate nothing; each answers 1 unless a test names it as
// failing.
#pragma once
#include <cstdint>

int InitLightHaloPool();
void FreeLightHaloPool();
// Also called AllocTerrainDecalBuffers and FreeTerrainDecalBuffers.
int InitQuadBatch();
void FreeQuadBatch();

// Tests: the name of the one set-up above that answers 0 (null: none).
extern const char* gRenderInitFailing;
