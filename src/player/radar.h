// The radar. STAND-IN: its range and its keys, the size of its picture and its diameter on
// screen are kept, but no picture is made and nothing is drawn, until the radar is built.
#pragma once
#include <cstdint>

// The range in world-grid cells, even, 2..16; 10 when the HUD loads. Half of it.
extern int32_t gRadarRange;
extern int32_t gRadarHalfRange;
void IncreaseRadarRange();
void DecreaseRadarRange();

extern int32_t gRadarPictureSize;   // the side of the square picture
extern int32_t gRadarDiameter;      // on screen
void InitRadarPicture(int32_t size);
void FreeRadarPicture();
void SetRadarDiameter(int32_t diameter);
// The whole radar but its frame.
void DrawRadarBlips();
