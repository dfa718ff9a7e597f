// STAND-IN until the renderer's set-ups are built: nothing is allocated or filled.
#include "render/renderinit_standin.h"

#include <cstring>

const char* gRenderInitFailing = nullptr;

namespace {

int Answer(const char* name) { return gRenderInitFailing && strcmp(gRenderInitFailing, name) == 0 ? 0 : 1; }

}  // namespace

int InitLightHaloPool() { return Answer("InitLightHaloPool"); }
void FreeLightHaloPool() {}
int InitQuadBatch() { return Answer("InitQuadBatch"); }
void FreeQuadBatch() {}
