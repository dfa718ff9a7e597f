// STAND-IN until the terrain query code is built: the slope of the triangle the height
// query reads, turned into its unit normal.
#include "render/terrainnormal_standin.h"

#include "render/terrain.h"

#include <cmath>

void GetTerrainNormal(Vec3* normal, float x, float z)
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
    float dx, dz;   // the height's slope along x and z
    if (((cx + cz) & 1) == 0) {
        if (fz < fx) {
            dx = -(h00 - h10) * step;
            dz = (h11 - h10) * step;
        } else {
            dx = (h11 - h01) * step;
            dz = -(h00 - h01) * step;
        }
    } else if (fz < 512.0f - fx) {
        dx = (h10 - h00) * step;
        dz = (h01 - h00) * step;
    } else {
        dx = -(h01 - h11) * step;
        dz = -(h10 - h11) * step;
    }
    float length = std::sqrt(dx * dx + 1.0f + dz * dz);
    *normal = {-dx / length, 1.0f / length, -dz / length};
}
