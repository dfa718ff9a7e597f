// Shadow and glow quads: the batch, the two textures and the two quads.
#include "render/quadbatch.h"

#include "platform/newnew.h"
#include "render/drawbuckets.h"
#include "render/graphicsoptions.h"
#include "render/pipeline.h"
#include "render/terrain.h"
#include "render/terrainheight.h"
#include "render/view.h"

#include <cmath>
#include <initializer_list>

// Builds each shadow or glow as two triangles in a private batch and passes what survives clipping
// to the draw buckets. Nothing is drawn until InitQuadBatch has supplied the blocks and textures,
// and ResetQuadBatch must rewind the cursors between frames. Both draw functions take storage with
// TakeQuad, fill four corners, link them with MakeTriangles and clip to the screen, the clippers
// being given the same cursors. The shadow starts in world space and is clipped by depth before
// projection; the glow is shaped on the screen around two projected points.
BatchCursor<Polygon> gQuadPolygons;
BatchCursor<PolyVertex> gQuadVertices;
BatchCursor<PolyVertex*> gQuadVertexLists;
BatchCursor<float> gQuadUVs;
const PolyCursors gQuadCursors = {&gQuadPolygons, &gQuadVertices, &gQuadVertexLists, &gQuadUVs, nullptr, nullptr};
TextureRef gShadowTexture = {0, 0, nullptr};
TextureRef gGlowTexture = {0, 0, nullptr};
const float gGlowKinds[4][4] = {
    {20.0f, 50.0f, 75.0f, 25.0f}, {20.0f, 30.0f, 80.0f, 20.0f}, {40.0f, 60.0f, 80.0f, 20.0f}, {40.0f, 60.0f, 100.0f, 60.0f}};
int32_t gQuadDrops = 0;

namespace {

// The fill functions take 16 as the centre and the UV constants stop just short of 32, so a new
// side means changing those too.
constexpr int kTextureSide = 32;

uint8_t* NewTexels()
{
    return static_cast<uint8_t*>(PoolAlloc(kTextureSide * kTextureSide));
}

// Distance is in units of 16 texels from texel (16, 16). Up to 0.7 the row is 24; at 0.9 it is 24
// + 24 x 0.2 = 28.8, stored as 28; from 1.0 on it is the neutral 32.
void FillShadow(uint8_t* t)
{
    for (int r = 0; r < kTextureSide; ++r)
        for (int c = 0; c < kTextureSide; ++c) {
            float dc = float(c - 16), dr = float(r - 16);
            float d = std::sqrt(dc * dc + dr * dr) * 0.0625f;
            float rim = d - 0.7f > 0.0f ? d - 0.7f : 0.0f;
            t[r * kTextureSide + c] = d < 1.0f ? uint8_t(24.0f + 24.0f * rim) : 32;
        }
}

void FillGlow(uint8_t* t)
{
    auto edge = [](int i) { return 0.9f - float((16 - i) * (16 - i)) * 0.005859375f; };
    for (int r = 0; r < kTextureSide; ++r)
        for (int c = 0; c < kTextureSide; ++c) {
            // Each factor is tested by itself because two negative ones multiply to a positive: at
            // a corner -0.6 x -0.6 = 0.36 would lighten. The centre gives 0.9 x 0.9 = 0.81, hence
            // row 44.
            float a = edge(r), b = edge(c);
            float ab = a * b < 1.0f ? a * b : 1.0f;
            t[r * kTextureSide + c] = a <= 0.0f || b <= 0.0f ? 32 : uint8_t(32.0f + 15.9f * ab);
        }
}

// A quad's own storage: two records, four vertices, six list entries and six UV pairs,
// with room for both records strictly below the end of their block (at most 104 quads a
// frame). Null records when it does not fit.
struct Quad {
    Polygon* polygons = nullptr;
    PolyVertex* vertices = nullptr;
    PolyVertex** lists = nullptr;
    float* uvs = nullptr;
};

Quad TakeQuad()
{
    Quad q;
    // With 210 records and two a quad, 104 quads leave two, and the next is refused.
    if (!gQuadPolygons.base || gQuadPolygons.end - gQuadPolygons.next <= 2) {
        ++gQuadDrops;
        return q;
    }
    // All or nothing: if one block runs out, the mark gives back what the others had already
    // handed out.
    const PolyCursorMark mark = MarkCursors(gQuadCursors);
    q.polygons = gQuadPolygons.Take(2);
    q.vertices = gQuadVertices.Take(4);
    q.lists = gQuadVertexLists.Take(6);
    q.uvs = gQuadUVs.Take(12);
    if (!q.polygons || !q.vertices || !q.lists || !q.uvs) {
        RestoreCursors(gQuadCursors, mark);
        ++gQuadDrops;
        return Quad{};
    }
    return q;
}

// The two triangles (a, b, c) and (a, d, e) of the quad's corners with their UVs.
void MakeTriangles(const Quad& q, const TextureRef* texture, const int corners[6], const float uv[12])
{
    for (int t = 0; t < 2; ++t) {
        Polygon& p = q.polygons[t];
        // Records are reused after each rewind, so old fields must be cleared first.
        p = Polygon{};
        p.count = 3;
        p.vertices = q.lists + t * 3;
        p.attrib = q.uvs + t * 6;
        p.flags = kQuadFlags;
        p.texture = const_cast<TextureRef*>(texture);
        for (int k = 0; k < 3; ++k) {
            // The triangles share vertices by pointer, so transforming the four corners once moves
            // both. UVs are stored per triangle corner instead, six pairs in the order of the
            // corners array.
            p.vertices[k] = &q.vertices[corners[t * 3 + k]];
            p.attrib[k * 2] = uv[(t * 3 + k) * 2];
            p.attrib[k * 2 + 1] = uv[(t * 3 + k) * 2 + 1];
        }
    }
    q.polygons[0].next = &q.polygons[1];
    q.polygons[1].next = nullptr;
}

void ScreenBounds(float* l, float* t, float* r, float* b)
{
    const ViewParams& v = gViewParams;
    *l = v.left - 0.5f, *t = v.top - 0.5f, *r = v.right - 1.0f, *b = v.bottom - 1.0f;
}

}  // namespace

int InitQuadBatch()
{
    // Releasing first lets a repeated call start afresh without leaking the earlier blocks.
    FreeQuadBatch();
    if (!gQuadPolygons.Allocate(kQuadPolygons) || !gQuadVertices.Allocate(kQuadEntries) ||
        !gQuadVertexLists.Allocate(kQuadEntries) || !gQuadUVs.Allocate(kQuadEntries * 2))
        return 0;
    uint8_t* shadow = NewTexels();
    if (!shadow)
        return 0;
    // Recorded before the next allocation, so that FreeQuadBatch can find these texels if the
    // glow's fail.
    gShadowTexture = TextureRef{kTextureSide, kTextureSide, shadow};
    uint8_t* glow = NewTexels();
    if (!glow)
        return 0;
    gGlowTexture = TextureRef{kTextureSide, kTextureSide, glow};
    FillShadow(shadow);
    FillGlow(glow);
    return 1;
}

void FreeQuadBatch()
{
    gQuadPolygons.Free();
    gQuadVertices.Free();
    gQuadVertexLists.Free();
    gQuadUVs.Free();
    for (TextureRef* t : {&gShadowTexture, &gGlowTexture}) {
        // The null pixels left behind also make both draw functions return early.
        if (t->pixels)
            PoolFree(t->pixels);
        *t = TextureRef{0, 0, nullptr};
    }
}

void ResetQuadBatch()
{
    gQuadPolygons.Reset();
    gQuadVertices.Reset();
    gQuadVertexLists.Reset();
    gQuadUVs.Reset();
}

void DrawGroundShadow(const float position[3], float s)
{
    if (!gTerrainCells || !gShadowTexture.pixels)
        return;
    const Quad q = TakeQuad();
    if (!q.polygons)
        return;
    const float x = position[0], z = position[2], h = s / 2;
    const float corners[4][2] = {{x - h, z - h}, {x + h, z - h}, {x + h, z + h}, {x - h, z + h}};
    for (int i = 0; i < 4; ++i)
        q.vertices[i] = PolyVertex{corners[i][0], GetTerrainHeight(corners[i][0], corners[i][1]), corners[i][1], 0};
    // Read before TransformVertices overwrites the corners with camera-space values; the bucket
    // position is in world space.
    const float centre[3] = {x, q.vertices[0].y, z};
    // Both triangles wind the same way, which CullBackFaces depends on to treat them alike.
    const int order[6] = {0, 2, 1, 0, 3, 2};
    const float uv[12] = {0.1f, 0.1f, 31.9f, 31.9f, 31.9f, 0.1f, 0.1f, 0.1f, 0.1f, 31.9f, 31.9f, 31.9f};
    MakeTriangles(q, &gShadowTexture, order, uv);

    TransformVertices(gCameraView, q.vertices, q.vertices + 4, q.vertices);
    // Depth clipping has to come before projection, which divides by z. The projected range runs
    // up to the cursor so that it also covers vertices the clipper added. The depth offset comes
    // last: applied earlier, it would shift the shadow on the screen as well.
    Polygon* list = ClipPolygonsToDepthRange(q.polygons, 2, kMeshNearDistance, float(gHorizonDistance + 512), gQuadCursors);
    const ViewParams& v = gViewParams;
    ProjectVertices(q.vertices, gQuadVertices.next, v.centreX, v.centreY, v.focal, v.aspect);
    // Nearer by 120, so that the shadow passes the depth test on the ground it lies on.
    for (PolyVertex* p = q.vertices; p < gQuadVertices.next; ++p)
        p->z -= 120.0f;
    Polygon* head = CullBackFaces(list);
    Polygon* tail = nullptr;
    float l, t, r, b;
    ScreenBounds(&l, &t, &r, &b);
    ClipPolygonsToScreen(&head, &tail, l, t, r, b, gQuadCursors);
    if (head)
        AddToDrawBuckets(centre, s, head, tail);
}

void DrawModelGlow(const float* C, const float* P, int32_t kind, float radius, const float* extents)
{
    if (!gLaserGlow || !gGlowTexture.pixels || !C || !P || !extents)
        return;
    const Quad q = TakeQuad();
    if (!q.polygons)
        return;
    // The mask keeps any kind within the table: 5 reads row 1.
    const float* g = gGlowKinds[kind & 3];
    const float rearWidth = g[0], frontWidth = g[1], rearReach = g[2], frontReach = g[3];
    const float ez = extents[2];
    // The front and rear points on the model's forward axis, in camera space, both at least
    // 10 deep when either is nearer.
    PolyVertex ends[2];
    // For kind 0 and a third extent of 10, the front point lies at 35 and the rear one at -85.
    // Only the matrix's third column and its translation matter, as local x and y are zero.
    const float local[2] = {ez + frontReach, -ez - rearReach};
    for (int i = 0; i < 2; ++i)
        ends[i] = PolyVertex{C[2] * local[i] + C[3], C[6] * local[i] + C[7], C[10] * local[i] + C[11], 0};
    // This keeps the division by z well defined for a model beside or behind the camera. The
    // farther end is pulled in too, so both get the same scale.
    if (ends[0].z < 10.0f || ends[1].z < 10.0f)
        ends[0].z = ends[1].z = 10.0f;
    const ViewParams& v = gViewParams;
    ProjectVertices(ends, ends + 2, v.centreX, v.centreY, v.focal, v.aspect);
    const float widths[2] = {frontWidth, rearWidth};
    PolyVertex candidates[8];
    for (int i = 0; i < 2; ++i) {
        const PolyVertex& e = ends[i];
        // The width is a half-extent: 50 at w = 0.01 and focal 300 gives 150 pixels to either
        // side.
        const float hw = widths[i] * e.w * v.focal, hh = v.aspect * hw;
        candidates[i * 4 + 0] = PolyVertex{e.x, e.y + hh, e.z, e.w};
        candidates[i * 4 + 1] = PolyVertex{e.x - hw, e.y, e.z, e.w};
        candidates[i * 4 + 2] = PolyVertex{e.x, e.y - hh, e.z, e.w};
        candidates[i * 4 + 3] = PolyVertex{e.x + hw, e.y, e.z, e.w};
    }
    // The extremes of the two diamonds become the quad's corners, so it encloses both ends
    // whichever way the axis points. Y grows downwards, so the lowest has the largest y.
    int lowest = 0, rightmost = 0, highest = 0, leftmost = 0;
    for (int i = 1; i < 8; ++i) {
        if (candidates[i].y > candidates[lowest].y)
            lowest = i;
        if (candidates[i].x > candidates[rightmost].x)
            rightmost = i;
        if (candidates[i].y < candidates[highest].y)
            highest = i;
        if (candidates[i].x < candidates[leftmost].x)
            leftmost = i;
    }
    q.vertices[0] = candidates[lowest];
    q.vertices[1] = candidates[rightmost];
    q.vertices[2] = candidates[highest];
    q.vertices[3] = candidates[leftmost];
    const int order[6] = {0, 1, 2, 0, 2, 3};
    // The lowest and highest points get opposite texture corners, so the glow is neutral at the
    // quad's tips and brightest midway along their shared diagonal.
    const float uv[12] = {0.5f, 0.5f, 0.5f, 31.5f, 31.5f, 31.5f, 0.5f, 0.5f, 31.5f, 31.5f, 31.5f, 0.5f};
    MakeTriangles(q, &gGlowTexture, order, uv);
    Polygon* head = q.polygons;
    Polygon* tail = nullptr;
    float l, t, r, b;
    ScreenBounds(&l, &t, &r, &b);
    ClipPolygonsToScreen(&head, &tail, l, t, r, b, gQuadCursors);
    if (head)
        AddToDrawBuckets(P, radius + rearWidth + frontWidth + rearReach + frontReach, head, tail);
}
