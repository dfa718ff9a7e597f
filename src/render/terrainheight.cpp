// STAND-IN until the terrain query code is built: the height of the cell's triangle, the
// diagonal chosen by the cell's parity.
#include "render/terrainheight.h"

#include "render/terrain.h"

float GetTerrainHeight(float x, float z)
{
    int ix = int(x) - (x < 0.0f ? 1 : 0);
    int iz = int(z) - (z < 0.0f ? 1 : 0);
    int cx = (ix >> 9) & 255;
    int cz = (iz >> 9) & 255;
    float fx = x - 512.0f * float(ix >> 9);
    float fz = z - 512.0f * float(iz >> 9);
    float h00 = TerrainCellAt(cx, cz).height, h10 = TerrainCellAt(cx + 1, cz).height;
    float h01 = TerrainCellAt(cx, cz + 1).height, h11 = TerrainCellAt(cx + 1, cz + 1).height;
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
