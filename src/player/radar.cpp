// STAND-IN until the radar is built: keeps the range, the picture size and the diameter.
#include "player/radar.h"

#include <algorithm>

int32_t gRadarRange = 10;
int32_t gRadarHalfRange = 5;
int32_t gRadarPictureSize = 0;
int32_t gRadarDiameter = 0;

void IncreaseRadarRange()
{
    gRadarRange = std::min(gRadarRange + 2, 16);
    gRadarHalfRange = gRadarRange / 2;
}

void DecreaseRadarRange()
{
    gRadarRange = std::max(gRadarRange - 2, 2);
    gRadarHalfRange = gRadarRange / 2;
}

void InitRadarPicture(int32_t size) { gRadarPictureSize = size; }
void FreeRadarPicture() { gRadarPictureSize = 0; }
void SetRadarDiameter(int32_t diameter) { gRadarDiameter = diameter; }
void DrawRadarBlips() {}
