// STAND-IN until the terrain code is built.
#include "render/terrain.h"

TerrainCell gTerrainCells[256 * 256];

namespace {

float CornerHeight(int cx, int cz) { return float(gTerrainCells[(cz & 255) * 256 + (cx & 255)].height); }

}  // namespace

float GetTerrainHeight(float x, float z)
{
    int ix = int(x) - (x < 0.0f ? 1 : 0);
    int iz = int(z) - (z < 0.0f ? 1 : 0);
    int cx = (ix >> 9) & 255;
    int cz = (iz >> 9) & 255;
    float fx = x - 512.0f * float(ix >> 9);
    float fz = z - 512.0f * float(iz >> 9);
    float h00 = CornerHeight(cx, cz), h10 = CornerHeight(cx + 1, cz);
    float h01 = CornerHeight(cx, cz + 1), h11 = CornerHeight(cx + 1, cz + 1);
    const float step = 0.001953125f;
    if (((cx + cz) & 1) == 0) {
        if (fz < fx)
            return h10 + (h00 - h10) * step * (512.0f - fx) + (h11 - h10) * step * fz;
        return h01 + (h11 - h01) * step * fx + (h00 - h01) * step * (512.0f - fz);
    }
    if (fz < 512.0f - fx)
        return h00 + (h10 - h00) * step * fx + (h01 - h00) * step * fz;
    return h11 + (h01 - h11) * step * (512.0f - fx) + (h10 - h11) * step * (512.0f - fz);
}
