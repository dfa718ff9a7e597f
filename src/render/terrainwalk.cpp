// The terrain walk: the view footprint, the row scan with its patch records, the
// projection stage on the walk's own buffers, the objects attached to their patches and
// the back-to-front linking in either view axis.
#include "render/terrainwalk.h"

#include "platform/newnew.h"
#include "render/drawbuckets.h"
#include "render/graphicsoptions.h"
#include "render/patchcache.h"
#include "render/patchmesh.h"
#include "render/pipeline.h"
#include "render/terrain.h"
#include "render/view.h"

#include <algorithm>
#include <climits>

BatchCursor<PolyVertex> gWalkVertices;
BatchCursor<PolyVertex*> gWalkVertexLists;
BatchCursor<float> gWalkUVs;
BatchCursor<Polygon> gWalkPolygons;
const PolyCursors gWalkCursors = {&gWalkPolygons, &gWalkVertices, &gWalkVertexLists, &gWalkUVs, nullptr, nullptr};
PatchStrip* gWalkStrips[2] = {nullptr, nullptr};
int32_t gWalkStripCount = 0;
int32_t gWalkCurrentStrips = 0;
PatchRecord* gPatchRecords = nullptr;
int32_t gPatchRecordCount = 0;
float gFogRadiusSquared = 0.0f;
TerrainWalkCounts gTerrainWalkCounts = {};
int32_t gTerrainWalkDroppedPatches = 0;
void (*gTerrainWalkStageMark)(int32_t stage) = nullptr;

namespace {

template <typename T>
void FreeBlock(T*& p)
{
    if (p)
        PoolFree(p);
    p = nullptr;
}

// The integer part rounded down, as the truncated value less one for every negative value.
int32_t Floorp(float v)
{
    int32_t t = TruncateToInt(v);
    return v < 0 ? t - 1 : t;
}

void Mark(int32_t stage)
{
    if (gTerrainWalkStageMark)
        gTerrainWalkStageMark(stage);
}

// The x extent of the last footprint (patch units) and the row of its camera, for a
// footprint that lies in one row.
float sFootprintMinX = 0, sFootprintMaxX = 0;
int32_t sFootprintRow = 0;
bool sFootprintKnown = false;   // set by BuildViewFootprint for the next walk

// The rows visited this frame: each row's records are consecutive.
struct RowSpan {
    int32_t first, count;
};
struct Walk {
    RowSpan rows[kWalkRows];
    int32_t rowCount, firstRow;
    int32_t minCol, maxCol;
    int32_t cpx, cpz;
    bool cut;
    int32_t windowLo, windowHi;
    int32_t footLo, footHi;   // the footprint's first and last column
    int32_t prevFirst, prevLast;
    float camX, camZ, dz;
};
Walk sWalk;

// The row's patches from first to last, in increasing x; their records read from the
// row's ends toward the camera column.
void VisitRow(int32_t row, int32_t first, int32_t last)
{
    Walk& w = sWalk;
    const int32_t current = gWalkCurrentStrips;
    auto finish = [&](int32_t f, int32_t l) {
        gWalkCurrentStrips = 1 - current;
        w.dz -= 2048.0f;
        w.prevFirst = f;
        w.prevLast = l;
    };
    gWalkStripCount = 0;
    BeginPatchMeshRow();
    if (w.rowCount >= kWalkRows) {
        ++gTerrainWalkCounts.droppedRows;
        finish(1, -1);
        return;
    }
    RowSpan& span = w.rows[w.rowCount++];
    span = {gPatchRecordCount, 0};
    // An edge that ends within the row is followed to the row's far boundary, past its end;
    // nearly level in z it would reach far outside the footprint, which bounds every row.
    first = std::max(first, w.footLo);
    last = std::min(last, w.footHi);
    if (w.cut) {
        gTerrainWalkCounts.cutColumns += std::max(0, w.windowLo - first) + std::max(0, last - w.windowHi);
        first = std::max(first, w.windowLo);
        last = std::min(last, w.windowHi);
    }
    if (first > last) {
        finish(1, -1);
        return;
    }
    const int32_t n = last - first + 1;
    if (n > kWalkStrips || gPatchRecords == nullptr || gPatchRecordCount + n > kWalkPatchRecords) {
        gTerrainWalkCounts.droppedPatches += n;
        finish(1, -1);
        return;
    }
    w.minCol = std::min(w.minCol, first);
    w.maxCol = std::max(w.maxCol, last);
    const int32_t base = gPatchRecordCount;
    gPatchRecordCount += n;
    span.count = n;

    PatchStrip* previous = gWalkStrips[1 - current];
    float dx = w.camX - (2048.0f * float(first) + 1024.0f);
    for (int32_t c = first; c <= last; ++c, dx -= 2048.0f) {
        int32_t index;
        if (last <= w.cpx)
            index = c - first;
        else if (first >= w.cpx)
            index = n - 1 - (c - first);
        else
            index = c < w.cpx ? c - first : n - 1 - (c - w.cpx);
        PolyVertex* const* prevStrip =
            previous && c >= w.prevFirst && c <= w.prevLast ? previous[c - w.prevFirst] : nullptr;
        PolyVertex* const* nextStrip =
            previous && c + 1 >= w.prevFirst && c + 1 <= w.prevLast ? previous[c + 1 - w.prevFirst] : nullptr;
        int32_t beyondFog = 0;
        const int32_t level = GetPatchDetailLevel(c, row, w.camX, w.camZ, &beyondFog);
        const int32_t marked = IsPatchMarked(c, row);
        const float camRel[2] = {dx, w.dz};
        Polygon* made = gWalkPolygons.next;
        if (!BuildPatchMesh(prevStrip, nextStrip, level, c, row, camRel, beyondFog, marked))
            ++gTerrainWalkCounts.droppedPatches;
        Polygon* end = gWalkPolygons.next;
        for (Polygon* p = made; p < end; ++p)
            p->next = p + 1 < end ? p + 1 : nullptr;
        gPatchRecords[base + index] = PatchRecord{c, row, beyondFog, made < end ? made : nullptr,
                                                  made < end ? end - 1 : nullptr, nullptr, nullptr};
    }
    finish(first, last);
}

void AdvanceToRowBoundary(FootprintEdge& e) { e.x += (float(Floorp(e.zStart) + 1) - e.zStart) * e.slope; }

// The objects queued for the record's patch follow its terrain.
void Attach(PatchRecord& r)
{
    Polygon* tail = nullptr;
    Polygon* objects = CollectPatchObjects(r.px, r.pz, &tail);
    if (!objects)
        return;
    if (!r.head)
        r.head = objects;
    else
        r.tail->next = objects;
    r.tail = tail;
}

struct Linker {
    Polygon* head = nullptr;
    Polygon* tail = nullptr;
    void Add(PatchRecord& r)
    {
        if (!r.head)
            return;
        if (tail)
            tail->next = r.head;
        else
            head = r.head;
        tail = r.tail;
        ++gTerrainWalkCounts.patches;
    }
};

// The rows 0 .. n - 1 in the orders of a view along z.
template <typename Fn>
void RowsInOrder(int32_t from, int32_t to, Fn fn)
{
    if (from <= to)
        for (int32_t i = from; i <= to; ++i)
            fn(i);
    else
        for (int32_t i = from; i >= to; --i)
            fn(i);
}

void LinkAlongZ(Linker& link)
{
    const Walk& w = sWalk;
    const int32_t n = w.rowCount, k = w.cpz - w.firstRow, zLast = w.firstRow + n - 1;
    const bool below = w.firstRow < w.cpz, inside = below && w.cpz < zLast;
    auto collectRow = [&](int32_t i) {
        const RowSpan& s = w.rows[i];
        for (int32_t r = s.first + s.count - 1; r >= s.first; --r)
            Attach(gPatchRecords[r]);
    };
    auto linkRow = [&](int32_t i) {
        const RowSpan& s = w.rows[i];
        for (int32_t r = s.first; r < s.first + s.count; ++r)
            link.Add(gPatchRecords[r]);
    };
    if (inside) {
        RowsInOrder(k, n - 1, collectRow);
        RowsInOrder(k - 1, 0, collectRow);
        RowsInOrder(0, k - 1, linkRow);
        RowsInOrder(n - 1, k, linkRow);
    } else if (below) {
        RowsInOrder(n - 1, 0, collectRow);
        RowsInOrder(0, n - 1, linkRow);
    } else {
        RowsInOrder(0, n - 1, collectRow);
        RowsInOrder(n - 1, 0, linkRow);
    }
}

void LinkAlongX(Linker& link)
{
    const Walk& w = sWalk;
    PatchRecord* heads[kWalkColumns] = {};
    PatchRecord* tails[kWalkColumns] = {};
    for (int32_t i = 0; i < gPatchRecordCount; ++i) {
        PatchRecord* r = &gPatchRecords[i];
        const int32_t j = r->px - w.minCol;
        if (j < 0 || j >= kWalkColumns)
            continue;
        if (!heads[j]) {
            heads[j] = tails[j] = r;
            r->next = r->prev = nullptr;
        } else if (r->pz > w.cpz) {
            r->prev = tails[j];
            r->next = nullptr;
            tails[j]->next = r;
            tails[j] = r;
        } else {
            r->next = heads[j];
            r->prev = nullptr;
            heads[j]->prev = r;
            heads[j] = r;
        }
    }
    const int32_t kc = w.cpx - w.minCol, J = std::min(w.maxCol - w.minCol, kWalkColumns - 1);
    auto collectColumn = [&](int32_t j) {
        for (PatchRecord* r = heads[j]; r; r = r->next)
            Attach(*r);
    };
    auto linkColumn = [&](int32_t j) {
        for (PatchRecord* r = tails[j]; r; r = r->prev)
            link.Add(*r);
    };
    if (w.minCol < w.cpx && w.maxCol <= w.cpx) {
        RowsInOrder(J, 0, collectColumn);
        RowsInOrder(0, J, linkColumn);
    } else if (w.minCol < w.cpx) {
        RowsInOrder(kc, J, collectColumn);
        RowsInOrder(kc - 1, 0, collectColumn);
        RowsInOrder(0, kc - 1, linkColumn);
        RowsInOrder(J, kc, linkColumn);
    } else {
        RowsInOrder(0, J, collectColumn);
        RowsInOrder(J, 0, linkColumn);
    }
}

}  // namespace

int AllocTerrainWalkBuffers()
{
    FreeTerrainWalkBuffers();
    if (!gWalkVertices.Allocate(kWalkVertices) || !gWalkVertexLists.Allocate(kWalkVertexListEntries) ||
        !gWalkUVs.Allocate(kWalkUVFloats) || !gWalkPolygons.Allocate(kWalkPolygons))
        return 0;
    for (PatchStrip*& strips : gWalkStrips)
        if (!(strips = static_cast<PatchStrip*>(PoolAlloc(sizeof(PatchStrip) * kWalkStrips))))
            return 0;
    gPatchRecords = static_cast<PatchRecord*>(PoolAlloc(sizeof(PatchRecord) * kWalkPatchRecords));
    return gPatchRecords ? 1 : 0;
}

void FreeTerrainWalkBuffers()
{
    gWalkVertices.Free();
    gWalkVertexLists.Free();
    gWalkUVs.Free();
    gWalkPolygons.Free();
    FreeBlock(gWalkStrips[0]);
    FreeBlock(gWalkStrips[1]);
    FreeBlock(gPatchRecords);
    gPatchRecordCount = 0;
}

void DrawTerrain(ViewFrustum* frustum, float* cameraView)
{
    gWalkVertices.Reset();
    gWalkVertexLists.Reset();
    gWalkUVs.Reset();
    gWalkPolygons.Reset();
    gPatchRecordCount = 0;
    gFramePolygons = nullptr;
    if (!frustum || !cameraView || !gWalkVertices.base || !gPatchRecords || !gTerrainCells)
        return;
    ++gPatchCacheFrame;
    FootprintEdge edges[8];
    const int n = BuildViewFootprint(edges, frustum);
    WalkTerrain(cameraView, edges, n, frustum->position[0], frustum->position[2]);
}

int MakeFootprintEdge(FootprintEdge* edge, const float* p, const float* q)
{
    const float a = p[2] * 0.00048828125f, b = q[2] * 0.00048828125f;
    if (Floorp(a) == Floorp(b))
        return 0;
    const float* lo = a < b ? p : q;
    const float* hi = a < b ? q : p;
    edge->zStart = lo[2] * 0.00048828125f;
    const float zEnd = hi[2] * 0.00048828125f;
    edge->lastRow = Floorp(zEnd);
    edge->xEnd = hi[0] * 0.00048828125f;
    edge->x = lo[0] * 0.00048828125f;
    edge->slope = (edge->xEnd - edge->x) / (zEnd - edge->zStart);
    return 1;
}

int BuildViewFootprint(FootprintEdge* edges, const ViewFrustum* frustum)
{
    const float* C = frustum->position;
    const float* Q1 = frustum->corners[0];
    const float* Q2 = frustum->corners[1];
    const float* Q3 = frustum->corners[2];
    const float* Q4 = frustum->corners[3];
    const float o = (Q2[2] - Q1[2]) * (Q4[0] - Q1[0]) - (Q4[2] - Q1[2]) * (Q2[0] - Q1[0]);
    uint32_t m = o > 0 ? 0xF0 : 0;
    // Sides of the corner quadrilateral the camera lies outside of give way to the two
    // segments from their ends to the camera.
    auto cross = [C](const float* a, const float* b) {
        return (b[2] - C[2]) * (a[0] - C[0]) - (a[2] - C[2]) * (b[0] - C[0]) > 0;
    };
    if (cross(Q1, Q2))
        m ^= 0x13;
    if (cross(Q3, Q4))
        m ^= 0x4C;
    if (cross(Q4, Q1))
        m ^= 0x89;
    if (cross(Q2, Q3))
        m ^= 0x26;
    const struct {
        uint32_t bit;
        const float *p, *q;
    } kSides[] = {{0x80, Q4, Q1}, {0x10, Q1, Q2}, {0x20, Q2, Q3}, {0x40, Q4, Q3},
                  {0x01, Q1, C},  {0x02, Q2, C},  {0x04, Q3, C},  {0x08, Q4, C}};
    int n = 0;
    for (const auto& s : kSides)
        if ((m & s.bit) && MakeFootprintEdge(&edges[n], s.p, s.q))
            ++n;
    // Neighbours swap only when the first starts higher: equal starts keep their order.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j + 1 < n - i; ++j)
            if (edges[j].zStart > edges[j + 1].zStart)
                std::swap(edges[j], edges[j + 1]);

    sFootprintMinX = sFootprintMaxX = C[0] * 0.00048828125f;
    for (const float* p : {Q1, Q2, Q3, Q4}) {
        sFootprintMinX = std::min(sFootprintMinX, p[0] * 0.00048828125f);
        sFootprintMaxX = std::max(sFootprintMaxX, p[0] * 0.00048828125f);
    }
    sFootprintRow = Floorp(C[2] * 0.00048828125f);
    sFootprintKnown = true;
    return n;
}

void WalkTerrain(const float* cameraView, FootprintEdge* edges, int32_t edgeCount, float camX, float camZ)
{
    Walk& w = sWalk;
    gTerrainWalkCounts = {};
    gFramePolygons = nullptr;
    const float fog = float(gHorizonDistance - 1500);
    gFogRadiusSquared = fog * fog;
    w.rowCount = 0;
    w.minCol = INT_MAX;
    w.maxCol = INT_MIN;
    w.cpx = Floorp(camX / 2048);
    w.cpz = Floorp(camZ / 2048);
    w.camX = camX;
    w.camZ = camZ;
    w.prevFirst = 1;
    w.prevLast = -1;

    // The footprint's extent: its corners (an edge within one row is not kept, so the
    // edges alone may miss one), else the camera and the edges' ends. A footprint wider
    // than the column tables keeps the 64 columns round the camera's.
    float minX = camX * 0.00048828125f, maxX = minX;
    if (sFootprintKnown) {
        minX = std::min(minX, sFootprintMinX);
        maxX = std::max(maxX, sFootprintMaxX);
    }
    sFootprintKnown = false;
    for (int32_t i = 0; i < edgeCount; ++i) {
        minX = std::min({minX, edges[i].x, edges[i].xEnd});
        maxX = std::max({maxX, edges[i].x, edges[i].xEnd});
    }
    w.footLo = Floorp(minX);
    w.footHi = Floorp(maxX);
    w.cut = int64_t(w.footHi) - w.footLo + 1 > kWalkColumns;
    w.windowLo = w.cpx - kWalkColumns / 2 + 1;
    w.windowHi = w.cpx + kWalkColumns / 2;

    if (edgeCount < 2) {
        // Every side within one row: that row, from the footprint's smallest column to its largest.
        w.firstRow = sFootprintRow;
        w.dz = camZ - (2048.0f * float(sFootprintRow) + 1024.0f);
        VisitRow(sFootprintRow, Floorp(minX), Floorp(maxX));
    } else {
        const float lower0 = edges[0].x, lower1 = edges[1].x;
        AdvanceToRowBoundary(edges[0]);
        AdvanceToRowBoundary(edges[1]);
        FootprintEdge* R = &edges[0];
        FootprintEdge* L = &edges[1];
        float rightStart = lower0, leftStart = lower1;
        if (edges[1].x > edges[0].x) {
            std::swap(R, L);
            std::swap(rightStart, leftStart);
        }
        int32_t next = 2;
        // The chain's next edge for the row after `row`. One that began below that row is
        // brought up to that row's far boundary, its x on the way widening the row's start:
        // left where it lagged a row behind, the patches along it (under the camera, when it
        // ends there) would be missed.
        auto take = [&](int32_t row, float& start, bool left) -> FootprintEdge* {
            if (next >= edgeCount)
                return nullptr;
            FootprintEdge* e = &edges[next++];
            AdvanceToRowBoundary(*e);
            for (int32_t top = Floorp(e->zStart) + 1; top < row + 2 && top <= e->lastRow; ++top) {
                start = left ? std::min(start, e->x) : std::max(start, e->x);
                e->x += e->slope;
            }
            return e;
        };
        int32_t row = Floorp(R->zStart);
        w.firstRow = row;
        w.dz = camZ - (2048.0f * float(row) + 1024.0f);
        for (int32_t guard = 0; R && L && guard <= kWalkRows; ++guard) {
            if (R->x < L->x)
                std::swap(R, L);
            VisitRow(row, Floorp(std::min(leftStart, L->x)), Floorp(std::max(rightStart, R->x)));
            if (R->lastRow <= row) {
                rightStart = std::max(R->xEnd, R->x);
                R = take(row, rightStart, false);
            } else {
                rightStart = R->x;
                R->x += R->slope;
            }
            if (L->lastRow <= row) {
                leftStart = std::min(L->xEnd, L->x);
                L = take(row, leftStart, true);
            } else {
                leftStart = L->x;
                L->x += L->slope;
            }
            ++row;
        }
        // One row beyond the footprint's top.
        VisitRow(row, Floorp(leftStart), Floorp(rightStart));
    }
    gTerrainWalkCounts.rows = w.rowCount;
    gTerrainWalkDroppedPatches += gTerrainWalkCounts.droppedPatches;
    Mark(0);

    // Camera space, the depth range, the screen.
    TransformVertices(cameraView, gWalkVertices.base, gWalkVertices.next, gWalkVertices.base);
    const float farZ = float(gHorizonDistance + 512);
    for (int32_t i = 0; i < gPatchRecordCount; ++i) {
        PatchRecord& r = gPatchRecords[i];
        if (r.head)
            r.head = ClipPolygonListToDepthRange(r.head, kMeshNearDistance, farZ, gWalkCursors);
    }
    const ViewParams& v = gViewParams;
    ProjectVertices(gWalkVertices.base, gWalkVertices.next, v.centreX, v.centreY, v.focal, v.aspect);
    for (int32_t i = 0; i < gPatchRecordCount; ++i) {
        PatchRecord& r = gPatchRecords[i];
        r.tail = nullptr;
        if (!r.head)
            continue;
        PremultiplyPolygonUVs(r.head);
        r.head = CullBackFaces(r.head);
        ClipPolygonsToScreen(&r.head, &r.tail, v.left - 0.5f, v.top - 0.5f, v.right - 1.0f, v.bottom - 1.0f,
                             gWalkCursors);
    }
    Mark(1);
    for (int32_t i = 0; i < gPatchRecordCount; ++i)
        BuildVisiblePatchTexels(gPatchRecords[i].head);
    Mark(2);

    Linker link;
    if (gViewAxis == 1)
        LinkAlongZ(link);
    else
        LinkAlongX(link);
    if (link.tail)
        link.tail->next = nullptr;
    gFramePolygons = link.head;
    Mark(3);
}
