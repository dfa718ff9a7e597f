// Terrain patch meshes: the wave tables, the level choice, the shared vertex grid, the
// triangles, the texels of what shows and the region refreshes.
#include "render/patchmesh.h"

#include "platform/hooks.h"
#include "render/crater.h"
#include "render/patchcache.h"
#include "render/patchtexture.h"
#include "render/terrain.h"
#include "render/terrainwalk.h"

#include <cmath>
#include <initializer_list>

// Turns terrain patches, one at a time, into vertices and triangles in the walk's buffers. Each
// row starts with BeginPatchMeshRow and runs left to right: BuildPatchMesh takes its left border
// from sLeftColumn and its top border from the strips of the row above, then leaves its own right
// column and bottom row for later patches. Neighbours share the vertex objects themselves, so
// settling a border height also moves triangles already emitted. The cache entry decides the final
// level and the vertices used. Its pointer and a cell mask travel with each triangle, and
// BuildVisiblePatchTexels later uses them to fill the texture.
int16_t gWaveTableA[64];
int16_t gWaveTableB[64];

namespace {

// The presence bit of grid vertex (r, c) in a mesh mask; the corners are always there.
constexpr uint32_t kAlways = 0x80000000u;
// Vertices (1,1), (1,3), (3,1) and (3,3) each belong to two edge triangles, which have separate
// split bits for them. This table tests just one of the two: for (1,3) it is 0x8 from the top
// triangle, not 0x100 from the right one. A mask that set 0x100 alone would leave the vertex null
// and Triangle would drop the pieces using it.
constexpr uint32_t kVertexBits[5][5] = {
    {kAlways, 0x10, 0x2, 0x20, kAlways},
    {0x800000, 0x4, 0x40, 0x8, 0x400},
    {0x80000, 0x1000000, 0x1, 0x1000, 0x80},
    {0x400000, 0x100000, 0x40000, 0x4000, 0x800},
    {kAlways, 0x20000, 0x2000, 0x10000, kAlways},
};

// Cell masks of the triangles each edge triangle splits into (top, right, bottom, left).
constexpr uint16_t kEdgeCells[4][15] = {
    {0x006F, 0x0023, 0x004C, 0x0003, 0x0022, 0x0044, 0x000C, 0x0001, 0x0002, 0x0002, 0x0020, 0x0040, 0x0004, 0x0004,
     0x0008},
    {0x8CC8, 0x00C8, 0x8C00, 0x0088, 0x00C0, 0x0C00, 0x8800, 0x0008, 0x0080, 0x0080, 0x0040, 0x0400, 0x0800, 0x0800,
     0x8000},
    {0xF600, 0xC400, 0x3200, 0xC000, 0x4400, 0x2200, 0x3000, 0x8000, 0x4000, 0x4000, 0x0400, 0x0200, 0x2000, 0x2000,
     0x1000},
    {0x1331, 0x1300, 0x0031, 0x1100, 0x0300, 0x0030, 0x0011, 0x1000, 0x0100, 0x0100, 0x0200, 0x0020, 0x0010, 0x0010,
     0x0001},
};

// The four edge triangles: grid cells of V0 .. V8 (row, column), the shift of their bits.
struct EdgeTriangle {
    // V0 to V4 run along the patch edge, V5 to V7 lie halfway in, and V8 is the patch centre,
    // shared by the four triangles.
    int8_t cells[9][2];
    // Bit 0 of the mask is the centre vertex; each edge triangle then owns six consecutive bits,
    // so the shifts are 1, 7, 13 and 19.
    int8_t shift;
};
constexpr EdgeTriangle kEdges[4] = {
    {{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 1}, {1, 2}, {1, 3}, {2, 2}}, 1},
    {{{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {1, 3}, {2, 3}, {3, 3}, {2, 2}}, 7},
    {{{4, 4}, {4, 3}, {4, 2}, {4, 1}, {4, 0}, {3, 3}, {3, 2}, {3, 1}, {2, 2}}, 13},
    {{{4, 0}, {3, 0}, {2, 0}, {1, 0}, {0, 0}, {3, 1}, {2, 1}, {1, 1}, {2, 2}}, 19},
};
// These index kEdges, kEdgeCells and the rows of the camera offsets in EmitPatchPolygons, so the
// order must be the same in each.
enum { kTop, kRight, kBottom, kLeft };

// The grid of the patch being built, and the column the next patch of the row shares.
PolyVertex* sGrid[5][5];
PolyVertex* sLeftColumn[5];
float sGridUV[5];   // the five texture coordinates along either axis

// The wave table step of a world coordinate.
int32_t WaveStep(float v) { return TruncateToInt(v) >> 7; }

// The vertex's height with the waves of deep ground.
float TrueHeight(int32_t cx0, int32_t cz0, int r, int c, float x, float z)
{
    const TerrainCell& cell = TerrainCellAt(cx0 + c, cz0 + r);
    float y = cell.height;
    // The deep flag wins when a cell has both, giving the larger wave.
    if (cell.flags & kTerrainDeep)
        y += GetWaveOffsetA(x, z);
    else if (cell.flags & kTerrainBlocked)
        y += GetWaveOffsetB(x, z);
    return y;
}

PolyVertex* NewVertex(float x, float y, float z)
{
    PolyVertex* v = gWalkVertices.Take(1);
    if (v)
        *v = PolyVertex{x, y, z, 0.0f};
    return v;
}

// One triangle of the patch from the walk's buffers.
void Triangle(PatchCacheEntry* entry, uint32_t flags, PolyVertex* a, PolyVertex* b, PolyVertex* c, const float* uvA,
              const float* uvB, const float* uvC, uint16_t cells)
{
    if (!a || !b || !c)
        return;
    Polygon* p = gWalkPolygons.Take(1);
    if (!p)
        return;
    PolyVertex** list = gWalkVertexLists.Take(3);
    float* uv = gWalkUVs.Take(6);
    if (!list || !uv) {
        --gWalkPolygons.next;   // nothing of it is kept
        if (list)
            gWalkVertexLists.next -= 3;
        return;
    }
    list[0] = a, list[1] = b, list[2] = c;
    uv[0] = uvA[0], uv[1] = uvA[1], uv[2] = uvB[0], uv[3] = uvB[1], uv[4] = uvC[0], uv[5] = uvC[1];
    *p = Polygon{};
    p->count = 3;
    p->vertices = list;
    p->flags = flags;
    p->attrib = uv;
    p->texture = &entry->texture;
    p->patchEntry = entry;
    p->cellMask = cells;
}

// Room for a patch at its largest: every vertex, 32 triangles.
bool RoomForPatch()
{
    // 32 triangles are four edge triangles of eight leaves each; they need 3 list slots (96) and 6
    // texture coordinates (192) apiece. Testing before anything is taken keeps a patch from being
    // emitted in part.
    return gWalkVertices.base && gWalkVertices.end - gWalkVertices.next >= 25 &&
           gWalkPolygons.end - gWalkPolygons.next >= 32 && gWalkVertexLists.end - gWalkVertexLists.next >= 96 &&
           gWalkUVs.end - gWalkUVs.next >= 192;
}

// A null strip is stored as five null pointers, so a patch left out still takes up its place in
// the sequence of strips.
void AppendStrip(PolyVertex* const* strip)
{
    if (!gWalkStrips[gWalkCurrentStrips] || gWalkStripCount >= kWalkStrips)
        return;
    PatchStrip& s = gWalkStrips[gWalkCurrentStrips][gWalkStripCount++];
    for (int c = 0; c < 5; ++c)
        s[c] = strip ? strip[c] : nullptr;
}

}  // namespace

void BuildWobbleTables()
{
    // This constant lies slightly above the true quarter turn, so the sine at k = 16 falls just
    // short of 1 and the cast truncates the peaks to 99 and 39 rather than 100 and 40.
    const double step = 1.5707963705062866 / 16;   // the single-precision quarter turn
    auto build = [step](int16_t* t, double amplitude) {
        for (int k = 0; k <= 16; ++k)
            t[k] = int16_t(std::sin(double(k) * step) * amplitude);
        // Mirrors the rising quarter about entry 16: entry 17 copies 15, and entry 31 copies 1.
        for (int j = 0; j <= 14; ++j)
            t[17 + j] = t[15 - j];
        // The second half is the first negated, so this has to come after entries 0 to 31 are
        // complete.
        for (int i = 0; i < 32; ++i)
            t[32 + i] = int16_t(-t[i]);
    };
    build(gWaveTableA, 100.0);
    build(gWaveTableB, 40.0);
}

// Both axes add to the phase, so crests run diagonally. Grid vertices 512 units apart differ by
// four entries, and a tick moves the wave by one. A period spans 64 x 128 = 8192 units, which
// divides the 131072-unit map, so the waves meet where the map wraps.
int16_t GetWaveOffsetA(float x, float z) { return gWaveTableA[(WaveStep(x) + WaveStep(z) + GameTick()) & 63]; }
int16_t GetWaveOffsetB(float x, float z) { return gWaveTableB[(WaveStep(x) + WaveStep(z) + GameTick()) & 63]; }

int32_t GetPatchDetailLevel(int32_t px, int32_t pz, float camX, float camZ, int32_t* beyondFog)
{
    const float dx = 2048.0f * float(px) - camX, dz = 2048.0f * float(pz) - camZ;
    int32_t far = 0;
    // One corner outside the radius is enough, so a patch that straddles the fog limit counts as
    // beyond it.
    for (float cx : {dx, dx + 2048.0f})
        for (float cz : {dz, dz + 2048.0f})
            if (cx * cx + cz * cz > gFogRadiusSquared)
                far = 1;
    if (beyondFog)
        *beyondFog = far;
    const float ex = dx + 1024.0f, ez = dz + 1024.0f, d = ex * ex + ez * ez;
    // The limits are the squares of 3072, 6144 and 12288 units, or 1.5, 3 and 6 patch widths. A
    // centre 5000 units away gives level 1.
    return d < 9437184.0f ? 0 : d < 37748736.0f ? 1 : d < 150994944.0f ? 2 : 3;
}

void BeginPatchMeshRow()
{
    for (PolyVertex*& v : sLeftColumn)
        v = nullptr;
}

int BuildPatchMesh(PolyVertex* const* prevStrip, PolyVertex* const* nextStrip, int32_t level, int32_t px, int32_t pz,
                   const float camRel[2], int32_t beyondFog, int32_t marked)
{
    auto& g = sGrid;
    const float x0 = 2048.0f * float(px), z0 = 2048.0f * float(pz);
    // Cells are looked up with wrapped coordinates while the vertices keep the unwrapped position:
    // patch 64 reads cells from column 0 but is placed at x = 131072.
    const int32_t cx0 = (px & 63) * 4, cz0 = (pz & 63) * 4;
    PatchCacheEntry* entry = gTerrainCells ? GetCachedPatch(cx0, cz0, level) : nullptr;
    if (!entry || !RoomForPatch()) {
        // Left out: its neighbours make their own border vertices.
        BeginPatchMeshRow();
        AppendStrip(nullptr);
        return 0;
    }
    // The cache may hand back a coarser entry than requested, and the texture coordinates must fit
    // the texture actually held.
    level = entry->level;
    const uint32_t mask = entry->meshMask | kAlways;
    auto at = [&](int r, int c) { return TrueHeight(cx0, cz0, r, c, x0 + 512.0f * float(c), z0 + 512.0f * float(r)); };
    auto make = [&](int r, int c, float y) { return NewVertex(x0 + 512.0f * float(c), y, z0 + 512.0f * float(r)); };
    auto needed = [&](int r, int c) { return (mask & kVertexBits[r][c]) != 0; };

    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            g[r][c] = c == 0 ? sLeftColumn[r] : nullptr;
    if (prevStrip)
        for (int c = 0; c < 5; ++c)
            g[0][c] = prevStrip[c];
    // The patch to the right will take its top left corner from this same strip, so using it here
    // makes both patches share one vertex even when the patch directly above is absent.
    if (nextStrip)
        g[0][4] = nextStrip[0];

    // The top edge: a vertex this patch needs that the patch above lacks lies on that
    // patch's straight edge; one this patch does not need is pulled onto its own.
    bool topOnEdge[5] = {};
    // Heights made here are placeholders; settle writes the real ones once the corners are known.
    for (int c : {2, 1, 3}) {
        if (!g[0][c] && needed(0, c)) {
            g[0][c] = make(0, c, 0.0f);
            topOnEdge[c] = prevStrip != nullptr;
        } else if (g[0][c] && !needed(0, c)) {
            topOnEdge[c] = true;
        }
    }
    // A missing corner means there is no edge above to match, as with the null strip of a patch
    // left out. The flags set in the loop are withdrawn so that the true heights are used.
    if (!g[0][0]) {
        g[0][0] = make(0, 0, at(0, 0));
        topOnEdge[1] = topOnEdge[2] = topOnEdge[3] = false;
    }
    if (!g[0][4]) {
        g[0][4] = make(0, 4, at(0, 4));
        topOnEdge[1] = topOnEdge[2] = topOnEdge[3] = false;
    }
    // A vertex on a straight edge takes the mean of its two ends: between heights 100 and 300 it
    // becomes 200. The write goes through the shared pointer, so the neighbour's triangles follow
    // and no gap opens.
    auto settle = [&](PolyVertex* v, bool onEdge, const PolyVertex* a, const PolyVertex* b, float y) {
        if (v)
            v->y = onEdge && a && b ? (a->y + b->y) / 2 : y;
    };
    if (g[0][0] && g[0][4]) {
        // The middle is settled first because the quarter points average against its final height.
        settle(g[0][2], topOnEdge[2], g[0][0], g[0][4], at(0, 2));
        settle(g[0][1], topOnEdge[1], g[0][0], g[0][2], at(0, 1));
        settle(g[0][3], topOnEdge[3], g[0][2], g[0][4], at(0, 3));
    }

    // The left edge likewise against the patch to the left; the first of a row has none.
    bool leftOnEdge[5] = {};
    for (int r : {2, 1, 3}) {
        if (!g[r][0] && needed(r, 0)) {
            g[r][0] = make(r, 0, 0.0f);
            // Set even for the first patch of a row; there the bottom left corner is null as well,
            // and the test below clears the flags again.
            leftOnEdge[r] = true;
        } else if (g[r][0] && !needed(r, 0)) {
            leftOnEdge[r] = true;
        }
    }
    if (!g[4][0]) {
        g[4][0] = make(4, 0, at(4, 0));
        leftOnEdge[1] = leftOnEdge[2] = leftOnEdge[3] = false;
    }
    if (g[0][0] && g[4][0]) {
        settle(g[2][0], leftOnEdge[2], g[0][0], g[4][0], at(2, 0));
        settle(g[1][0], leftOnEdge[1], g[0][0], g[2][0], at(1, 0));
        settle(g[3][0], leftOnEdge[3], g[2][0], g[4][0], at(3, 0));
    }

    // The inner vertices, the right column and the bottom row at their true heights.
    for (int r = 1; r < 5; ++r)
        for (int c = 1; c < 5; ++c)
            g[r][c] = needed(r, c) ? make(r, c, at(r, c)) : nullptr;

    EmitPatchPolygons(entry, mask, level, camRel, beyondFog, marked);

    AppendStrip(g[4]);
    for (int r = 0; r < 5; ++r)
        sLeftColumn[r] = g[r][4];
    return 1;
}

void EmitPatchPolygons(PatchCacheEntry* entry, uint32_t mask, int32_t level, const float camRel[2], int32_t beyondFog,
                       int32_t marked)
{
    auto& g = sGrid;
    uint32_t flags = (level <= 1 ? 0x40000005u : 0x40000001u) | (marked ? kPolyDepthWrite : 0u) | (beyondFog ? kPolyFog : 0u);
    const float E = gPatchCacheLevels[level].extent;
    const float m = (E + 0.15f) * 0.5f;
    // Midpoints of the range from 0.15 to the extent. For a 32-texel edge the extent is 31.5,
    // giving 0.15, 7.9875, 15.825, 23.6625 and 31.5, which stays inside the texture.
    sGridUV[0] = 0.15f, sGridUV[1] = (m + 0.15f) * 0.5f, sGridUV[2] = m, sGridUV[3] = (m + E) * 0.5f, sGridUV[4] = E;

    // Without the centre vertex the other mask bits are ignored and the patch is two triangles.
    // The cells on the diagonal appear in both masks, since each triangle covers half of them.
    if (!(mask & 0x1)) {
        const float a[2] = {0.15f, 0.15f}, b[2] = {0.15f, E}, c[2] = {E, 0.15f}, d[2] = {E, E};
        Triangle(entry, flags, g[0][0], g[4][0], g[0][4], a, b, c, 0x137F);
        Triangle(entry, flags, g[0][4], g[4][0], g[4][4], c, b, d, 0xFEC8);
        return;
    }
    const float dx = camRel[0], dz = camRel[1];
    // The camera offset turned into each triangle's own frame: first along its edge from V0 to V4,
    // then from the edge inward.
    const float along[4][2] = {{dx, dz}, {dz, -dx}, {-dx, -dz}, {-dz, dx}};
    int order[4];
    // The patch diagonals divide the plane into four sectors. The triangle on the camera's side
    // goes first and the opposite one last: an offset of (3000, 500) gives right, top, bottom,
    // left.
    if (dz <= dx && -dx < dz)
        order[0] = kRight, order[1] = kTop, order[2] = kBottom, order[3] = kLeft;
    else if (dz <= dx)
        order[0] = kTop, order[1] = kRight, order[2] = kLeft, order[3] = kBottom;
    else if (-dx < dz)
        order[0] = kBottom, order[1] = kRight, order[2] = kLeft, order[3] = kTop;
    else
        order[0] = kLeft, order[1] = kTop, order[2] = kBottom, order[3] = kRight;
    for (int t : order) {
        const EdgeTriangle& tri = kEdges[t];
        PolyVertex* V[9];
        float UV[18];
        for (int i = 0; i < 9; ++i) {
            int r = tri.cells[i][0], c = tri.cells[i][1];
            V[i] = g[r][c];
            UV[i * 2] = sGridUV[c];
            UV[i * 2 + 1] = sGridUV[r];
        }
        EmitEdgeTriangle(V, UV, entry, (mask >> tri.shift) & 63, flags, along[t][0], along[t][1], kEdgeCells[t]);
    }
}

void EmitEdgeTriangle(PolyVertex* const* V, const float* UV, PatchCacheEntry* entry, uint32_t bits, uint32_t flags,
                      float a, float b, const uint16_t* T)
{
    auto tri = [&](int i, int j, int k, int cells) {
        Triangle(entry, flags, V[i], V[j], V[k], UV + i * 2, UV + j * 2, UV + k * 2, T[cells]);
    };
    // Bit 0 splits at V2, bits 1 and 2 split the halves at V5 and V7, and bits 3, 4 and 5 split
    // the quarters at V1, V3 and V6. A bit counts only if the splits above it were made. Bit 5 is
    // read on both sides of V6, so the two inner quarters agree along their common line.
    if (!(bits & 1)) {
        tri(0, 8, 4, 0);
        return;
    }
    // The edge lies 1024 units from the patch centre, so t is the camera's depth measured from the
    // edge itself.
    const float t = b + 1024.0f;
    auto ll = [&] {
        if (!(bits & 8))
            tri(0, 5, 2, 3);
        else
            tri(0, 5, 1, 7), tri(1, 5, 2, 8);
    };
    auto lr = [&] {
        if (!(bits & 32))
            tri(2, 5, 8, 4);
        else
            tri(2, 5, 6, 9), tri(6, 5, 8, 10);
    };
    auto rl = [&] {
        if (!(bits & 16))
            tri(2, 7, 4, 6);
        else
            tri(2, 7, 3, 13), tri(3, 7, 4, 14);
    };
    auto rr = [&] {
        if (!(bits & 32))
            tri(2, 8, 7, 5);
        else
            tri(2, 6, 7, 12), tri(6, 8, 7, 11);
    };
    auto left = [&] {
        if (!(bits & 2))
            tri(0, 8, 2, 1);
        else if (-a < t)
            lr(), ll();
        else
            ll(), lr();
    };
    auto right = [&] {
        if (!(bits & 4))
            tri(2, 8, 4, 2);
        else if (t <= a)
            rl(), rr();
        else
            rr(), rl();
    };
    if (a <= 0)
        left(), right();
    else
        right(), left();
}

void BuildVisiblePatchTexels(Polygon* list)
{
    const PatchTextureBuilder build = SelectedPatchBuilder();
    // Several triangles may ask for the same cell. The builder clears its dirty bit the first time
    // and returns the cells it built, so decals are applied for just those.
    for (Polygon* p = list; p; p = p->next)
        if (p->patchEntry)
            ApplyPatchDecals(p->patchEntry, build(p->patchEntry, p->cellMask));
}

void RefreshPatchMeshMasks(float x0, float z0, float x1, float z1)
{
    ForEachPatch(PatchRangeOf(x0, z0, x1, z1), [](int32_t px, int32_t pz) {
        ForEachCachedEntry(px, pz, [&](PatchCacheEntry* e) {
            // The mask alone changes; texels and dirty bits stay as they are. Patches without an
            // entry need nothing here, as their mask is computed when they are given one.
            e->meshMask = ComputePatchMeshMask(px * 4, pz * 4, gPatchCacheLevels[e->level].tolerance);
        });
    });
}

void RedrawDecalsInRegion(float x0, float z0, float x1, float z1)
{
    if (!gDecalLists)
        return;
    ForEachPatch(PatchRangeOf(x0, z0, x1, z1), [](int32_t px, int32_t pz) {
        const uint32_t key = PatchKey(px, pz);
        // Sixteen lists serve the whole map, so patches four apart share one: (1, 2) and (5, 2)
        // both use list 9. Hence the key comparison below.
        PockmarkDecal& head = gDecalLists[(px & 3) + (pz & 3) * 4];
        const PockmarkDecal* newest = nullptr;
        // The list is circular with the head as its end mark. Walking backwards from it reaches
        // the latest entry first, so the first match is the newest.
        for (const PockmarkDecal* d = head.listPrev; d != &head; d = d->listPrev)
            if (d->key == key) {
                newest = d;
                break;
            }
        if (!newest)
            return;
        ForEachCachedEntry(px, pz, [&](PatchCacheEntry* e) {
            DrawDecalIntoPatch(e->texture.pixels, float(e->texture.width), float(e->texture.height), newest,
                               kPatchAllCells);
        });
    });
}
