// The patch texture builders: the inner loop of terrain drawing. Each texture row is made
// in two plain passes: the shade-table row of every texel (the shade stepped by one
// addition a texel, with the dither compare), which the vectoriser takes, then the tile
// texels through those rows, one loop per rotation and one for the magnified tiles.
#include "render/patchtexture.h"

#include "render/graphicsoptions.h"
#include "render/hooks.h"
#include "render/patchcache.h"
#include "render/terrain.h"
#include "render/terrainshade.h"
#include "render/tilepack.h"

#include <cstring>

namespace {

constexpr int32_t kMaxCellTexels = 64;   // T at the largest texture

// Table row offsets (row << 8) of n texels whose shade starts at v and steps by step.
void PlainRowOffsets(uint16_t* __restrict off, int32_t n, int32_t v, int32_t step)
{
    for (int32_t j = 0; j < n; ++j) {
        off[j] = uint16_t(TerrainShadeRow(v) << 8);
        v += step;
    }
}

// The same, each texel rounding up one row when its noise byte is below its fraction.
void DitheredRowOffsets(uint16_t* __restrict off, const uint8_t* __restrict noise, int32_t n, int32_t v, int32_t step)
{
    for (int32_t j = 0; j < n; ++j) {
        off[j] = uint16_t(DitheredTerrainShadeRow(v, noise[j]) << 8);
        v += step;
    }
}

// The row's noise from the running index, wrapping at the table's end; the index then
// moves on by the row's length.
void NoisyRowOffsets(uint16_t* off, int32_t n, int32_t v, int32_t step)
{
    int32_t at = gShadeNoiseIndex & (kShadeNoiseSize - 1);
    int32_t first = n < kShadeNoiseSize - at ? n : kShadeNoiseSize - at;
    DitheredRowOffsets(off, gShadeNoise + at, first, v, step);
    if (first < n)
        DitheredRowOffsets(off + first, gShadeNoise, n - first, v + first * step, step);
    gShadeNoiseIndex = (at + n) & (kShadeNoiseSize - 1);
}

// One texture row of a cell: out[j] = table[off[j] + tile texel j of the row], the tile
// read along the row's direction for rotation R (n x n texels; each texel twice over when
// magnified).
template <int R, bool kMagnified>
void TileRow(uint8_t* __restrict out, const uint16_t* __restrict off, const uint8_t* __restrict table,
             const uint8_t* __restrict tile, int32_t n, int32_t texels, int32_t y)
{
    const int32_t ty = kMagnified ? y >> 1 : y;
    const uint8_t* src;
    ptrdiff_t stride;
    if constexpr (R == 0) {
        src = tile + ptrdiff_t(ty) * n;
        stride = 1;
    } else if constexpr (R == 1) {
        src = tile + (n - 1 - ty);
        stride = n;
    } else if constexpr (R == 2) {
        src = tile + ptrdiff_t(n - 1 - ty) * n + (n - 1);
        stride = -1;
    } else {
        src = tile + ptrdiff_t(n - 1) * n + ty;
        stride = -ptrdiff_t(n);
    }
    for (int32_t j = 0; j < texels; ++j)
        out[j] = table[off[j] + src[(kMagnified ? j >> 1 : j) * stride]];
}

using TileRowFn = void (*)(uint8_t*, const uint16_t*, const uint8_t*, const uint8_t*, int32_t, int32_t, int32_t);
constexpr TileRowFn kTileRows[2][4] = {
    {TileRow<0, false>, TileRow<1, false>, TileRow<2, false>, TileRow<3, false>},
    {TileRow<0, true>, TileRow<1, true>, TileRow<2, true>, TileRow<3, true>}};

// How a texture of edge E is made: T texels a cell side (2^shift) from tiles of table
// tiles (n x n texels), magnified when a tile texel covers 2 x 2.
struct Layout {
    int32_t T, shift, table, n;
    bool magnified;
};

Layout LayoutFor(int32_t edge, bool hiRes)
{
    if (edge <= 32)
        return {8, 3, 2, 8, false};
    if (edge <= 64)
        return {16, 4, 1, 16, false};
    if (edge <= 128 || !hiRes)
        return {32, 5, 0, 32, false};
    return {64, 6, 0, 32, true};
}

const uint8_t* TileTexels(const TextureRef* table, uint16_t word)
{
    int32_t index = word & kTileIndexMask;
    if (index >= gTileCount)
        index = 0;
    return table[index].pixels;
}

// Copies cell (r, c)'s borders (origin o, T texels a side, pitch E) onto the neighbours of
// the patch that were stale when the build began.
void CopyBorders(uint8_t* o, int32_t E, int32_t T, int r, int c, uint32_t stale)
{
    const int k = 4 * r + c;
    if (r > 0 && (stale & (1u << (k - 4))))
        memcpy(o - E, o, size_t(T));
    if (r < 3 && (stale & (1u << (k + 4))))
        memcpy(o + ptrdiff_t(T) * E, o + ptrdiff_t(T - 1) * E, size_t(T));
    if (c < 3 && (stale & (1u << (k + 1))))
        for (int32_t y = 0; y < T; ++y)
            o[ptrdiff_t(y) * E + T] = o[ptrdiff_t(y) * E + T - 1];
    if (c > 0 && (stale & (1u << (k - 1))))
        for (int32_t y = 0; y < T; ++y)
            o[ptrdiff_t(y) * E - 1] = o[ptrdiff_t(y) * E];
}

uint32_t BuildPatch(PatchCacheEntry* entry, uint32_t wanted, bool hiRes, bool dither)
{
    if (!entry)
        return 0;
    uint32_t built = wanted & kPatchAllCells & entry->dirty;
    const uint32_t stale = entry->dirty;
    if (!built)
        return 0;
    const uint8_t* shades = dither && *gRenderHooks.randDcOn ? gTerrainShadeAlternating : gTerrainShadeClamped;
    const int32_t E = entry->texture.width;
    const Layout lay = LayoutFor(E, hiRes);
    uint8_t* texels = entry->texture.pixels;
    const TextureRef* tiles = gTileTables[lay.table];
    if (!shades || !texels || !tiles || !gTerrainCells || (dither && !gShadeNoise) || E < 4 * lay.T ||
        entry->texture.height < E)
        return 0;

    // The corner grid: 5 x 5 cells from the patch's first, wrapping at the map's edge.
    const int32_t cx0 = PatchKeyX(entry->key) * 4, cz0 = PatchKeyZ(entry->key) * 4;
    int32_t shade[5][5];
    uint16_t tile[4][4];
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) {
            const TerrainCell& cell = TerrainCellAt(cx0 + c, cz0 + r);
            shade[r][c] = TerrainShadeValue(cell.shade);
            if (r < 4 && c < 4)
                tile[r][c] = cell.tile;
        }

    uint16_t off[kMaxCellTexels];
    const int32_t T = lay.T, s = lay.shift;
    for (int k = 0; k < 16; ++k) {
        if (!(built & (1u << k)))
            continue;
        const int r = k >> 2, c = k & 3;
        const uint8_t* src = TileTexels(tiles, tile[r][c]);
        if (!src) {
            built &= ~(1u << k);
            continue;
        }
        entry->dirty &= ~(1u << k);
        const TileRowFn row = kTileRows[lay.magnified][tile[r][c] >> 14];
        int32_t L = shade[r][c], R = shade[r][c + 1];
        const int32_t dL = (shade[r + 1][c] - L) >> s, dR = (shade[r + 1][c + 1] - R) >> s;
        uint8_t* o = texels + ptrdiff_t(r * T) * E + c * T;
        for (int32_t y = 0; y < T; ++y) {
            const int32_t step = (R - L) >> s;
            if (dither)
                NoisyRowOffsets(off, T, L, step);
            else
                PlainRowOffsets(off, T, L, step);
            row(o + ptrdiff_t(y) * E, off, shades, src, lay.n, T, y);
            L += dL;
            R += dR;
        }
        CopyBorders(o, E, T, r, c, stale);
    }
    return built;
}

}  // namespace

uint32_t BuildPatchTextureHiDither(PatchCacheEntry* entry, uint32_t wanted) { return BuildPatch(entry, wanted, true, true); }
uint32_t BuildPatchTextureHi(PatchCacheEntry* entry, uint32_t wanted) { return BuildPatch(entry, wanted, true, false); }
uint32_t BuildPatchTextureLoDither(PatchCacheEntry* entry, uint32_t wanted) { return BuildPatch(entry, wanted, false, true); }
uint32_t BuildPatchTextureLo(PatchCacheEntry* entry, uint32_t wanted) { return BuildPatch(entry, wanted, false, false); }

PatchTextureBuilder SelectedPatchBuilder()
{
    if (gHiResTextures)
        return *gRenderHooks.ditherOn ? BuildPatchTextureHiDither : BuildPatchTextureHi;
    return *gRenderHooks.ditherOn ? BuildPatchTextureLoDither : BuildPatchTextureLo;
}
