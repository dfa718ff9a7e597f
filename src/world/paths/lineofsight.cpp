// Terrain line of sight, ground-hit tracing and the obstacle-map line test.
#include "world/paths/lineofsight.h"

#include "render/terrain.h"
#include "render/terrainheight.h"
#include "world/paths/localpath.h"

#include <cmath>
#include <cstdlib>

// Tests straight lines against the terrain and the obstacle map. The sight test compares the
// line's height with the ground at grid line crossings and leaves the contact point in this shared
// global, which FindGroundHit reads straight after a blocked result, before another call
// overwrites it. TraceGroundHit samples its ray at fixed steps and does not use the global; the
// obstacle test looks at cells, not heights. Three values of -1 stand for no hit.
Vec3 gLineOfSightHit = {-1.0f, -1.0f, -1.0f};

namespace {

// Terrain and obstacle cell of a world coordinate, wrapped to the map.
int CellOf(float v) { return (int(v) >> 9) & 255; }

// The sight line's crossings of the grid lines across one axis (u: x when alongX, else z),
// from grid line us to ue; the other axis (v) follows the line. 0 with gLineOfSightHit set
// where the ground reaches the line's height, else 1.
template <bool alongX>
int ClearAcrossLines(float au, float bu, float du, float av, float dv, float ay, float dy, int us, int ue)
{
    float step = du > 0.0f ? 512.0f : -512.0f;
    float last = float(ue * 512);
    for (float u = float(us * 512); du > 0.0f ? u <= last : (u >= last && u >= bu); u += step) {
        float v = av + (u - au) * dv / du;
        // Height follows the share of dv covered, so dv must not be 0: from 100 with dy = -40 and
        // dv = 200, 50 units along give 90.
        float lineHeight = ay + dy / std::fabs(dv) * std::fabs(v - av);
        float x = alongX ? u : v;
        float z = alongX ? v : u;
        float ground = GetTerrainHeight(x, z);
        if (ground >= lineHeight) {
            gLineOfSightHit = {x, ground, z};
            return 0;
        }
    }
    return 1;
}

}  // namespace

float GetCellHeight(float x, float z)
{
    // The cast rounds towards zero, so negatives are lowered by 1 first; otherwise -0.5 would land
    // in cell 0 instead of -1.
    int ix = int(x) - (x < 0.0f ? 1 : 0);
    int iz = int(z) - (z < 0.0f ? 1 : 0);
    return float(TerrainCellAt(ix >> 9, iz >> 9).height);
}

int HasLineOfSight(const Vec3& a, const Vec3& b)
{
    gLineOfSightHit = {-1.0f, -1.0f, -1.0f};
    float dx = b.x - a.x;
    float dy = b.y - a.y;
    float dz = b.z - a.z;
    // Too far apart counts as blocked, yet the hit stays at -1, so a 0 alone does not prove that
    // ground was met.
    if (std::fabs(dx) > 18000.0f || std::fabs(dz) > 18000.0f)
        return 0;
    if (dx == 0.0f)
        dx = 1.0f;
    if (dz == 0.0f)
        dz = 1.0f;

    int xs = dx > 0.0f ? (int(a.x) >> 9) + 1 : (int(a.x) >> 9) - 1;
    int xe = int(b.x) >> 9;
    int zs = dz > 0.0f ? (int(a.z) >> 9) + 1 : (int(a.z) >> 9) - 1;
    int ze = int(b.z) >> 9;
    if (xe == xs && ze == zs)
        return 1;

    if (xe != xs && !ClearAcrossLines<true>(a.x, b.x, dx, a.z, dz, a.y, dy, xs, xe))
        return 0;
    if (ze != zs && !ClearAcrossLines<false>(a.z, b.z, dz, a.x, dx, a.y, dy, zs, ze))
        return 0;
    return 1;
}

int FindGroundHit(const Vec3& p, int heading, int pitch, Vec3* out)
{
    float cp = CosineOf(pitch);
    // Positive pitch points down. A reach of 12000 stays under the 18000 limit of HasLineOfSight,
    // so a blocked line here comes with a real hit point.
    Vec3 end = {p.x + SineOf(heading) * cp * 12000.0f, p.y + -SineOf(pitch) * 12000.0f,
                p.z + CosineOf(heading) * cp * 12000.0f};
    if (!HasLineOfSight(p, end)) {
        *out = gLineOfSightHit;
        return 1;
    }
    *out = {-1.0f, -1.0f, -1.0f};
    return 0;
}

int FindGroundHitDir(const Vec3& p, int angle1, int angle2, float maxDistance, Vec3* out)
{
    // The horizontal part has length 1 and y is the slope, so maxDistance is measured
    // horizontally.
    Vec3 direction = {SineOf(angle2), -SineOf(angle1) / CosineOf(angle1), CosineOf(angle2)};
    return TraceGroundHit(p, direction, maxDistance, out);
}

int TraceGroundHit(const Vec3& p, const Vec3& direction, float maxDistance, Vec3* out)
{
    float above = p.y - GetTerrainHeight(p.x, p.z);
    if (above < 1.0f) {
        *out = p;
        return 1;
    }
    Vec3 prev = p;
    for (float t = 512.0f; t < maxDistance + 512.0f; t += 512.0f) {
        Vec3 q = {p.x + direction.x * t, p.y + direction.y * t, p.z + direction.z * t};
        if (q.x < 0.0f || q.z < 0.0f || q.x > kWorldSize || q.z > kWorldSize)
            break;
        float h = GetTerrainHeight(q.x, q.z);
        if (h >= q.y) {
            float below = h - q.y;
            if (above <= 0.0f)
                break;
            // Interpolates between the last two samples: 30 above before and 10 below now give f =
            // 0.25, a quarter of the step back from q.
            float f = below / (below + above);
            *out = {q.x - (q.x - prev.x) * f, q.y - (q.y - prev.y) * f, q.z - (q.z - prev.z) * f};
            return 1;
        }
        above = q.y - h;
        if (above <= 0.0f)
            above = 1.0f;
        prev = q;
    }
    *out = {-1.0f, -1.0f, -1.0f};
    return 0;
}

int IsGridLineClear(const Vec3& a, const Vec3& b)
{
    int ax = CellOf(a.x), az = CellOf(a.z);
    int bx = CellOf(b.x), bz = CellOf(b.z);
    if (IsObstacleCell(ax, az))
        return 0;
    if (ax == bx && az == bz)
        return 1;
    if (IsObstacleCell(bx, bz))
        return 0;

    if (ax == bx) {
        int step = bz > az ? 1 : -1;
        for (int z = az + step; z != bz; z += step)
            if (IsObstacleCell(ax, z))
                return 0;
        return 1;
    }
    if (az == bz) {
        int step = bx > ax ? 1 : -1;
        for (int x = ax + step; x != bx; x += step)
            if (IsObstacleCell(x, az))
                return 0;
        return 1;
    }

    int cellDx = bx - ax;
    int cellDz = bz - az;
    // Only diagonals where both coordinates change the same way are taken here; a difference of
    // (3, -3) goes to the sampled walk below.
    if (cellDx == cellDz) {
        int step = cellDx > 0 ? 1 : -1;
        int x = ax, z = az;
        while (x != bx) {
            int nx = x + step, nz = z + step;
            if (IsObstacleCell(nx, nz) || IsObstacleCell(x, nz) || IsObstacleCell(nx, z))
                return 0;
            x = nx;
            z = nz;
        }
        return 1;
    }

    // The major axis is the one with the larger cell difference; z wins a tie.
    bool zMajor = std::abs(cellDz) >= std::abs(cellDx);
    int n = zMajor ? std::abs(cellDz) : std::abs(cellDx);
    float majorStart = zMajor ? a.z : a.x;
    float majorStep = (zMajor ? (b.z > a.z) : (b.x > a.x)) ? 512.0f : -512.0f;
    float minorStart = zMajor ? a.x : a.z;
    float minorSpan = zMajor ? b.x - a.x : b.z - a.z;
    int px = ax, pz = az;
    for (int i = 1; i <= n; ++i) {
        float major = majorStart + float(i) * majorStep;
        float minor = minorStart + float(i) * minorSpan / float(n);
        int cx = CellOf(zMajor ? minor : major);
        int cz = CellOf(zMajor ? major : minor);
        if (IsObstacleCell(cx, cz))
            return 0;
        // Both coordinates changed since the last sample, so the line passed a corner and the two
        // cells beside it must be clear as well.
        if (cx != px && cz != pz && (IsObstacleCell(cx, pz) || IsObstacleCell(px, cz)))
            return 0;
        px = cx;
        pz = cz;
    }
    return 1;
}
