// The head-up display's two 2D fills of the effect rasteriser. STAND-IN: a colour-ramp
// rectangle and a rotated textured disc drawn pixel by pixel into the locked surface with
// the same texture orientation, until the effect-polygon rasteriser is built.
#pragma once
#include <cstdint>

// Rows y0 .. y1 and columns x0 .. x1 (inclusive), the colour ramping from c0 at x0 to c1 at
// x1, within the view's rows and columns.
void FillGradientRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t c0, uint8_t c1);
// A disc of radius r at (cx, cy) showing the texture (rowLength x textureHeight texels, row
// v at texels + v * rowLength) round its texel (tu, tv), scale texels to the radius, turned
// by the angle (2048ths): the pixel (dx, dy) off the centre shows the texel
// (tu + (dx cos + dy sin) scale / r, tv + (dx sin - dy cos) scale / r).
void DrawRotatedDisc(int32_t cx, int32_t cy, int32_t r, int32_t rowLength, const uint8_t* texels,
                     int32_t textureHeight, int32_t tu, int32_t tv, float scale, int32_t angle);
