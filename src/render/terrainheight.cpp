// The terrain's point queries. Every one locates the point the same way: the cell by
// truncation (minus one below zero) and an arithmetic shift, the position inside it as a
// float, then the triangle by the cell's parity.
#include "render/terrainheight.h"

#include "render/terrain.h"
#include "render/tilepack.h"

#include <cmath>

namespace {

// Answers point queries on a wrapping grid of 256 by 256 cells, each 512 units wide and split into
// two triangles. Locate turns x, z into a CellPoint, and every query works from that. HeightAt,
// GetTerrainNormal and GetTerrainTriangle each repeat the triangle choice, so a change to the
// split or its tie on the diagonal must be made in all three.
constexpr float kStep = 0.001953125f;   // 1/512

struct CellPoint {
    int cx, cz;
    float fx, fz;   // 0 <= f <= 512 inside the cell
    float h00, h10, h01, h11;
    bool even;
};

// The offsets use the unmasked cell number, so they stay within the cell for points outside the
// map; only the grid indices wrap. An exact negative multiple lands on the previous cell's far
// edge: x = -512 gives ix = -513, cx = 254 and fx = 512.
inline CellPoint Locate(float x, float z)
{
    int ix = TruncateToInt(x) - (x < 0.0f ? 1 : 0);
    int iz = TruncateToInt(z) - (z < 0.0f ? 1 : 0);
    CellPoint p;
    p.cx = (ix >> 9) & 255;
    p.cz = (iz >> 9) & 255;
    p.fx = x - 512.0f * float(ix >> 9);
    p.fz = z - 512.0f * float(iz >> 9);
    const TerrainCell* row0 = gTerrainCells + (p.cz << 8);
    const TerrainCell* row1 = gTerrainCells + (((p.cz + 1) & 255) << 8);
    int cx1 = (p.cx + 1) & 255;
    p.h00 = row0[p.cx].height;
    p.h10 = row0[cx1].height;
    p.h01 = row1[p.cx].height;
    p.h11 = row1[cx1].height;
    p.even = ((p.cx + p.cz) & 1) == 0;
    return p;
}

// Starts at the triangle's right-angled corner and adds the slope along each side. Even cell, fx =
// 384, fz = 128, h00, h10, h11 = 100, 200, 400: 200 - 25 + 50 = 225. Both formulas agree on the
// diagonal.
inline float HeightAt(const CellPoint& p)
{
    if (p.even) {
        if (p.fz < p.fx)
            return p.h10 + (p.h00 - p.h10) * kStep * (512.0f - p.fx) + (p.h11 - p.h10) * kStep * p.fz;
        return p.h01 + (p.h11 - p.h01) * kStep * p.fx + (p.h00 - p.h01) * kStep * (512.0f - p.fz);
    }
    if (p.fz < 512.0f - p.fx)
        return p.h00 + (p.h10 - p.h00) * kStep * p.fx + (p.h01 - p.h00) * kStep * p.fz;
    return p.h11 + (p.h01 - p.h11) * kStep * (512.0f - p.fx) + (p.h10 - p.h11) * kStep * (512.0f - p.fz);
}

}  // namespace

float GetTerrainHeight(float x, float z) { return HeightAt(Locate(x, z)); }

void GetTerrainNormal(float normal[3], float x, float z)
{
    CellPoint p = Locate(x, z);
    // Two edges leaving the base corner, corners at (i x 512, h, j x 512) in the cell.
    float e1[3], e2[3];
    auto edge = [](float* e, float dx, float dy, float dz) {
        e[0] = dx;
        e[1] = dy;
        e[2] = dz;
    };
    if (p.even) {
        if (p.fx <= p.fz) {
            edge(e1, 0.0f, p.h01 - p.h00, 512.0f);
            edge(e2, 512.0f, p.h11 - p.h00, 512.0f);
        } else {
            edge(e1, 512.0f, p.h11 - p.h00, 512.0f);
            edge(e2, 512.0f, p.h10 - p.h00, 0.0f);
        }
    } else if (p.fz >= 512.0f - p.fx) {
        edge(e1, -512.0f, p.h01 - p.h10, 512.0f);
        edge(e2, 0.0f, p.h11 - p.h10, 512.0f);
    } else {
        edge(e1, -512.0f, p.h00 - p.h10, 0.0f);
        edge(e2, -512.0f, p.h01 - p.h10, 512.0f);
    }
    // The edge order makes ny 512 * 512 in all four cases, so the normal points up and its length
    // is never zero.
    float nx = e1[1] * e2[2] - e1[2] * e2[1];
    float ny = e1[2] * e2[0] - e1[0] * e2[2];
    float nz = e1[0] * e2[1] - e1[1] * e2[0];
    float inverse = 1.0f / std::sqrt(nx * nx + ny * ny + nz * nz);
    normal[0] = nx * inverse;
    normal[1] = ny * inverse;
    normal[2] = nz * inverse;
}

void GetTerrainTriangle(float corners[9], float x, float z)
{
    CellPoint p = Locate(x, z);
    auto corner = [&p](float* out, int i, int j) {
        // Built from the wrapped cell: x = -100 gives column coordinates 130560 and 0.
        out[0] = float(((p.cx + i) & 255) * 512);
        out[1] = i ? (j ? p.h11 : p.h10) : (j ? p.h01 : p.h00);
        out[2] = float(((p.cz + j) & 255) * 512);
    };
    static const int kOrder[4][3][2] = {
        {{0, 0}, {1, 0}, {0, 1}},   // odd, fz < 512 - fx
        {{1, 0}, {0, 1}, {1, 1}},   // odd, otherwise
        {{0, 0}, {1, 0}, {1, 1}},   // even, fz < fx
        {{0, 0}, {0, 1}, {1, 1}},   // even, otherwise
    };
    // The winding differs between the rows of kOrder, so corner order does not tell which side
    // faces up.
    int k = p.even ? (p.fz < p.fx ? 2 : 3) : (p.fz < 512.0f - p.fx ? 0 : 1);
    for (int n = 0; n < 3; ++n)
        corner(corners + 3 * n, kOrder[k][n][0], kOrder[k][n][1]);
}

TextureRef* GetTerrainAttrib(float x, float z)
{
    if (!gTileTables[0] || gTileCount < 1)
        return nullptr;
    CellPoint p = Locate(x, z);
    int index = TerrainCellAt(p.cx, p.cz).tile & kTileIndexMask;
    // An index beyond the loaded tiles falls back to tile 0.
    return &gTileTables[0][index < gTileCount ? index : 0];
}

uint8_t GetTerrainLightLevel(float x, float y, float z)
{
    CellPoint p = Locate(x, z);
    float d = y - HeightAt(p);
    if (d >= 4000.0f)
        return 0;
    float s00 = TerrainCellAt(p.cx, p.cz).loadedShade, s10 = TerrainCellAt(p.cx + 1, p.cz).loadedShade;
    float s01 = TerrainCellAt(p.cx, p.cz + 1).loadedShade, s11 = TerrainCellAt(p.cx + 1, p.cz + 1).loadedShade;
    float u = p.fx / 512.0f, v = p.fz / 512.0f;
    // Blends all four corners, ignoring the triangle split.
    float left = s00 + (s01 - s00) * v;
    float right = s10 + (s11 - s10) * v;
    float level = (left + (right - left) * u) * 0.0625f;
    // Shade 64 at every corner and d = 3500 give 4 * 0.5 = 2. Below ground d is negative and
    // nothing fades.
    if (d > 3000.0f)
        level *= (4000.0f - d) * 0.001f;
    int truncated = TruncateToInt(level);
    return uint8_t(truncated > 4 ? 4 : truncated < 0 ? 0 : truncated);
}
