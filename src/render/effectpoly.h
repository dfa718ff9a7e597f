// The effect-polygon rasteriser: convex polygons that effects have projected to the screen
// themselves, drawn straight into the back buffer after the scene and the halos, each with a
// flat colour, a colour ramp, or a translucent shift of the pixels already there, with or
// without the depth buffer; and two 2D fills of the head-up display built on the same 16.16
// stepping (a colour-ramp rectangle and the radar's rotated textured disc).
//
// Polygons are drawn when their corners run clockwise on the screen (y down); their bottom
// row is never drawn and both ends of every span are. Only the view's left and right edges
// clip them, and the target's size.
#pragma once
#include <cstdint>

struct PolyVertex;

// The low 32 bits of (a x b) >> 16.
int32_t MulFixed(int32_t a, int32_t b);
// Entry n (1 .. 1023) is 65536 / n rounded down, entry 0 is 0; null outside a mission.
extern uint32_t* gEffectRecipTable;
constexpr int32_t kEffectRecipEntries = 1024;
// 1, or 0 when the block cannot be had; mission set-up.
int BuildEffectRecipTable();
// Returns 1; mission teardown.
int FreeEffectRecipTable();
// 65536 / n rounded down by the table's rule for any count (0 for none).
uint32_t EffectReciprocal(int32_t n);

constexpr uint32_t kEffectDepth = 0x18;           // either bit: depth-tested
constexpr uint32_t kEffectShaded = 0x20000000;    // the corner values are colours, interpolated
constexpr uint32_t kEffectTranslucent = 0x800;    // row 16 + value of the shade table on the frame
constexpr int32_t kEffectMaxCorners = 8;

struct EffectPolygon {
    int8_t count;
    int16_t indices[9];       // corners in vertices, in drawing order
    PolyVertex* vertices;     // screen x, y and depth z of each
    uint8_t values[8];        // per corner: colour, or translucency level
    uint32_t flags;
    EffectPolygon* next;
};

extern EffectPolygon* gEffectPolygonHead;
extern EffectPolygon* gEffectPolygonTail;
void ResetEffectPolygons();
void AddEffectPolygon(EffectPolygon* polygon);

// Draws every record from first on, in list order, into the frame (pitch bytes a row) of
// width x height pixels over the depth buffer (depthPitch entries a row). A record of more
// than 8 corners or a corner outside 16 bits is skipped; without the reciprocal table
// nothing is drawn.
void DrawEffectPolygons(uint8_t* bits, int32_t pitch, uint16_t* depth, int32_t depthPitch, EffectPolygon* first,
                        int32_t width, int32_t height);

// One corner as the fillers take it: screen position and depth truncated, and its value.
struct EffectCorner {
    int16_t x, y;
    uint16_t z;
    uint8_t value;
};
void FillEffectFlat(uint8_t* bits, int32_t pitch, const EffectCorner* corners, int32_t count, int32_t width,
                    int32_t height);
void FillEffectShaded(uint8_t* bits, int32_t pitch, const EffectCorner* corners, int32_t count, int32_t width,
                      int32_t height);
void FillEffectTranslucent(uint8_t* bits, int32_t pitch, const EffectCorner* corners, int32_t count, int32_t width,
                           int32_t height);
void FillEffectFlatDepth(uint8_t* bits, int32_t pitch, uint16_t* depth, int32_t depthPitch,
                         const EffectCorner* corners, int32_t count, int32_t width, int32_t height);
void FillEffectShadedDepth(uint8_t* bits, int32_t pitch, uint16_t* depth, int32_t depthPitch,
                           const EffectCorner* corners, int32_t count, int32_t width, int32_t height);
void FillEffectTranslucentDepth(uint8_t* bits, int32_t pitch, uint16_t* depth, int32_t depthPitch,
                                const EffectCorner* corners, int32_t count, int32_t width, int32_t height);

// Into the locked surface: rows y0 .. y1 and columns x0 .. x1 (inclusive), the colour
// ramping from c0 at x0 to c1 at x1, within the view's rows and columns.
void FillGradientRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t c0, uint8_t c1);
// Into the locked surface: a disc of radius r at (cx, cy) showing the texture (rowLength x
// textureHeight texels) round its texel (tu, tv), scale texels to the radius, turned by the
// angle (2048ths).
void DrawRotatedDisc(int32_t cx, int32_t cy, int32_t r, int32_t rowLength, const uint8_t* texels,
                     int32_t textureHeight, int32_t tu, int32_t tv, float scale, int32_t angle);
// One row of the locked surface from column xl to xr, the texture coordinates (16.16)
// running from (ul, vl) to (ur, vr); every texel written, none read outside the texture.
void DrawTexturedSpan(uint8_t* row, const uint8_t* texels, int32_t rowLength, int32_t textureHeight, int32_t xl,
                      int32_t xr, int32_t ul, int32_t vl, int32_t ur, int32_t vr);
