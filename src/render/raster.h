// The polygon rasteriser: draws a projected, screen-clipped polygon list into an 8-bit
// frame over a 16-bit depth buffer (smaller is nearer, a pixel passes only when strictly
// nearer), and clears the depth buffer.
//
// Coverage: a pixel (x, y) belongs to a polygon when the left edge's x < x <= the right
// edge's x and the upper edge's y < y <= the lower edge's y. Polygons are wound on the
// screen from their top down the left side, across the bottom and up the right side (the
// back-face cull keeps that winding). Every float-to-integer conversion rounds down, in
// single precision; positions and attributes are stepped in 16.16 fixed point.
#pragma once
#include <cstdint>

struct Polygon;

constexpr int32_t kRasterMaxRow = 1024;       // the widest display mode
constexpr int32_t kRasterMaxPolygonVertices = 20;

// Entry k + 1 is 1 / k for k = 1 .. kRasterMaxRow + 2; the entries for k = -1 and 0 are 0.
extern float gRasterReciprocals[kRasterMaxRow + 4];
// 0xFF for every pixel of a row: the mask of a span whose pixels all pass.
extern uint8_t gOpaqueMaskRow[kRasterMaxRow + 4];
// Polygons not drawn because they had more vertices than the edge records hold, or
// positions, gradients or fixed-point values out of range, or asked for a depth buffer
// that was not given.
extern int32_t gRasterRefused;

inline float RasterReciprocal(int32_t k) { return gRasterReciprocals[k + 1]; }

// Fills the tables; returns 1.
int32_t InitRasterTables();
// Draws every polygon of the list in list order into the frame (pitch bytes a row) of
// targetWidth x targetHeight pixels, over the depth buffer (depthWidth entries a row, as
// many rows as the frame), which may be null when no polygon tests, writes or fogs by
// depth and none is a point-sprite record. Nothing outside the target is written.
void RasterizePolygons(uint8_t* bits, int32_t pitch, uint16_t* depthBuffer, int32_t depthWidth, Polygon* list,
                       int32_t targetWidth, int32_t targetHeight);
// Every byte to 0xFF: every entry the farthest depth.
void ClearDepthBuffer(uint16_t* buffer, int32_t bytes);
