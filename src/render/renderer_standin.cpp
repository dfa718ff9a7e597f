// STAND-IN until the renderer code is built.
#include "render/renderer_standin.h"

#include <cmath>

// Keeps the shared view state, starting with an identity camera matrix and no polygons, and
// computes only the projection values; the table builders answer 1 and the drawing calls do
// nothing.
ViewParams gViewParams = {};
ViewFrustum gViewFrustum = {};
float gCameraView[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
Polygon* gFramePolygons = nullptr;

void SetViewParams(ViewParams* view, float centreX, float centreY, float width, float height, float top,
                   float bottom, float left, float right)
{
    view->centreX = centreX;
    view->centreY = centreY;
    view->top = top;
    view->bottom = bottom;
    view->left = left;
    view->right = right;
    view->topInt = int32_t(top);
    view->bottomInt = int32_t(bottom);
    view->leftInt = int32_t(left);
    view->rightInt = int32_t(right);
    // 640 by 480 gives 1; a width of zero or less also gives 1, which avoids a division by zero.
    view->aspect = width > 0.0f ? height * 4.0f / (width * 3.0f) : 1.0f;
    // The tangent is of 30 degrees, half the horizontal view: width 640 gives about 554.
    view->focal = width * 0.5f / std::tan(30.0f * 0.01745330555555556f);
}

void ResetPolyBuffers() { gFramePolygons = nullptr; }
void ApplyMaskRects(Polygon*) {}
void RasterizePolygons(uint8_t*, int32_t, uint16_t*, int32_t, Polygon*) {}

int BuildPaletteShadeTables() { return 1; }
int BuildBlendTables(int32_t) { return 1; }
void FreeBlendTables() {}
int BuildFlashPalettes() { return 1; }
void FreeFlashPalettes() {}
void UpdatePaletteFlash() {}
