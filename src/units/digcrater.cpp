// Crater digging over the terrain cells.
#include "units/digcrater.h"

#include "render/patchmesh.h"
#include "render/terrain.h"

#include <algorithm>
#include <cmath>

namespace {

// Lowers the terrain heights round a blast point. It clips a square of cells to the map, digs
// those inside the circle deepest at the centre, and limits each by its own allowance. The patch
// meshes are refreshed last, once the shared cells hold their new heights.
int ClampCell(int v) { return std::clamp(v, 0, kTerrainSize - 1); }

}  // namespace

void DigCrater(const Vec3& position, float strength, int32_t radiusCells)
{
    if (!gTerrainCells)
        return;
    const int r = radiusCells;
    const int cx = TruncateToInt(position.x) >> 9, cz = TruncateToInt(position.z) >> 9;
    // The point can lie between two columns, so the far side takes one extra.
    const int x0 = ClampCell(cx - r), x1 = ClampCell(cx + r + 1);
    const int z0 = ClampCell(cz - r), z1 = ClampCell(cz + r + 1);
    const float rim = float(r * kTerrainCellUnits);
    for (int row = z0; row <= z1; ++row) {
        for (int col = x0; col <= x1; ++col) {
            TerrainCell& cell = gTerrainCells[(row << 8) | col];
            // A cell that takes no craters ends the crater's row.
            if (cell.flags & kTerrainNoCraters)
                break;
            const int b = cell.digAllowance;
            if (b == 0)
                continue;
            const float dx = position.x - float(col * kTerrainCellUnits);
            const float dz = position.z - float(row * kTerrainCellUnits);
            const float left = rim * rim - (dx * dx + dz * dz);
            if (left <= 0.0f)
                continue;
            int v = TruncateToInt(std::sqrt(left) * strength) >> 7;
            // With radius 2, strength 1 and the point on the corner, 1024 >> 7 gives 8; an
            // allowance of 3 cuts that to 6 and ends at 0.
            v = std::clamp(v, 1, 2 * b);
            cell.height = int16_t(std::max(int(cell.height) - v, int(kLowestDugHeight)));
            cell.digAllowance = uint8_t(b - v / 2);
        }
    }
    RefreshPatchMeshMasks(float(x0 * kTerrainCellUnits), float(z0 * kTerrainCellUnits),
                          float(x1 * kTerrainCellUnits), float(z1 * kTerrainCellUnits));
}
