#include "weapons/ordnancesupport.h"

#include "render/terrainheight.h"

#include <cmath>

namespace {
int Steps(float radians) { return int(radians * (2048.0f / 6.2831853f)); }
}  // namespace

void TerrainPitchRoll(float x, float z, int heading, int* pitch, int* roll)
{
    float n[3];
    GetTerrainNormal(n, x, z);
    float sh = SineOf(heading), ch = CosineOf(heading);
    // The normal along the heading and across it: pitch puts the nose down a downhill slope,
    // roll tilts the right side down a slope falling to the right.
    float along = n[0] * sh + n[2] * ch;
    float across = n[0] * ch - n[2] * sh;
    float up = n[1] > 0.0f ? n[1] : 0.0f;
    int p = Steps(std::atan2(along, up));
    float cp = std::cos(std::atan2(along, up));
    int r = Steps(std::atan2(-across, up * cp + along * std::sin(std::atan2(along, up))));
    *pitch = p;
    *roll = r;
}
