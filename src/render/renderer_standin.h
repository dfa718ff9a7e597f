// STAND-IN of the renderer's view parameters, palette tables, polygon buffers and rasteriser,
// until the renderer code is built: the names the mission frame and set-up call, doing the
// least they can. Nothing is projected or rasterised; the tables are not built.
#pragma once
#include <cstdint>

struct Polygon;

// The projection of all 3D drawing.
struct ViewParams {
    float centreX, centreY;
    float top, left, bottom, right;
    int32_t topInt, leftInt, bottomInt, rightInt;
    float aspect;
    float focal;
};
extern ViewParams gViewParams;
// Stores the centre and the edges; the aspect and the focal length from the width and height.
void SetViewParams(ViewParams* view, float centreX, float centreY, float width, float height, float top,
                   float bottom, float left, float right);

// The camera position and the four far corners of the view, and the world-to-camera matrix.
struct ViewFrustum {
    float position[3];
    float corners[4][3];
};
extern ViewFrustum gViewFrustum;
extern float gCameraView[12];

// The frame's polygon list.
extern Polygon* gFramePolygons;
void ResetPolyBuffers();
void ApplyMaskRects(Polygon* list);
void RasterizePolygons(uint8_t* bits, int32_t pitch, uint16_t* depthBuffer, int32_t width, Polygon* list);

// The palette-derived tables: each answers 1.
int BuildPaletteShadeTables();
int BuildBlendTables(int32_t fogIndex);
void FreeBlendTables();
int BuildFlashPalettes();
void FreeFlashPalettes();
void UpdatePaletteFlash();
