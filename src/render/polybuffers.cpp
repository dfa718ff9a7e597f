// The batch buffers, the frame polygon list and the mask rectangles.
#include "render/polybuffers.h"

#include "platform/newnew.h"
#include "ui/display.h"

#include <algorithm>

// Owns the storage that the polygon stages draw on and the rectangles that decide which polygons
// write depth. InitPolyBuffers must succeed before the cursors can supply anything; each reset
// then rewinds them, which makes earlier records free for reuse. Within a frame, a mark and a
// restore undo the takes of one polygon. Rectangles gathered by AddMaskRect apply until the next
// reset.
BatchCursor<Polygon> gBatchPolygons;
BatchCursor<PolyVertex> gBatchVertices;
BatchCursor<PolyVertex*> gBatchVertexLists;
BatchCursor<float> gBatchUVs;
BatchCursor<float> gBatchUVs2;
BatchCursor<float> gBatchShades;
const PolyCursors gBatchCursors = {&gBatchPolygons, &gBatchVertices, &gBatchVertexLists,
                                   &gBatchUVs,      &gBatchUVs2,     &gBatchShades};

MaskRect* gMaskRects = nullptr;
int32_t gMaskRectCount = 0;
Polygon* gFramePolygons = nullptr;

namespace {

template <typename T>
T* Where(const BatchCursor<T>* cursor)
{
    return cursor ? cursor->next : nullptr;
}

template <typename T>
void Back(BatchCursor<T>* cursor, T* mark)
{
    // An absent cursor was marked as null and is simply passed over.
    if (cursor)
        cursor->next = mark;
}

}  // namespace

PolyCursorMark MarkCursors(const PolyCursors& c)
{
    return {Where(c.polygons), Where(c.vertices), Where(c.vertexLists), Where(c.uvs), Where(c.uvs2), Where(c.shades)};
}

// Undoes every take since the mark, so nothing may still point to what was taken. Overflow counts
// and high-water marks are left alone.
void RestoreCursors(const PolyCursors& c, const PolyCursorMark& m)
{
    Back(c.polygons, m.polygons);
    Back(c.vertices, m.vertices);
    Back(c.vertexLists, m.vertexLists);
    Back(c.uvs, m.uvs);
    Back(c.uvs2, m.uvs2);
    Back(c.shades, m.shades);
}

int32_t InitPolyBuffers()
{
    // UV buffers count floats, so 3000 entries need 6000. After a failure the buffers already made
    // stay allocated; FreePolyBuffers copes with such a partial set.
    if (!gBatchPolygons.Allocate(kBatchPolygons) || !gBatchVertices.Allocate(kBatchEntries) ||
        !gBatchVertexLists.Allocate(kBatchEntries) || !gBatchUVs.Allocate(kBatchEntries * 2) ||
        !gBatchUVs2.Allocate(kBatchEntries * 2) || !gBatchShades.Allocate(kBatchEntries))
        return 0;
    gMaskRects = static_cast<MaskRect*>(PoolAlloc(sizeof(MaskRect) * kMaxMaskRects));
    if (!gMaskRects)
        return 0;
    gMaskRectCount = 0;
    return 1;
}

void FreePolyBuffers()
{
    gBatchPolygons.Free();
    gBatchVertices.Free();
    gBatchVertexLists.Free();
    gBatchUVs.Free();
    gBatchUVs2.Free();
    gBatchShades.Free();
    if (gMaskRects)
        PoolFree(gMaskRects);
    gMaskRects = nullptr;
    gMaskRectCount = 0;
}

void ResetPolyBuffers()
{
    gBatchPolygons.Reset();
    gBatchVertices.Reset();
    gBatchVertexLists.Reset();
    gBatchUVs.Reset();
    gBatchUVs2.Reset();
    gBatchShades.Reset();
    gMaskRectCount = 0;
}

void AddMaskRect(int32_t, const MaskRect* rect)
{
    if (!gMaskRects || gMaskRectCount >= kMaxMaskRects)
        return;
    // Edges are inclusive at zero: a rectangle whose right is 0 still counts, while one whose left
    // equals the screen width does not.
    if (rect->bottom < 0 || rect->top >= gScreenHeight || rect->right < 0 || rect->left >= gScreenWidth)
        return;
    MaskRect& r = gMaskRects[gMaskRectCount++];
    r.top = std::max<int16_t>(rect->top, 0);
    r.left = std::max<int16_t>(rect->left, 0);
    r.bottom = int16_t(std::min<int32_t>(rect->bottom, gScreenHeight));
    r.right = int16_t(std::min<int32_t>(rect->right, gScreenWidth));
}

void ApplyMaskRects(Polygon* list)
{
    if (gMaskRectCount <= 0)
        return;
    for (Polygon* p = list; p; p = p->next) {
        if (!(p->flags & kPolyMaskCandidate) || (p->flags & kPolyPointSprites))
            continue;
        for (int32_t r = 0; r < gMaskRectCount; ++r) {
            const MaskRect& m = gMaskRects[r];
            bool right = false, left = false, below = false, above = false;
            for (int32_t i = 0; i < p->count; ++i) {
                // Each flag needs just one vertex on its side of an edge, which amounts to
                // comparing bounding boxes. For a rectangle from 100 to 120, vertices at x 80 and
                // 200 overlap it across although neither lies inside.
                int32_t x = TruncateScreenCoord(p->vertices[i]->x), y = TruncateScreenCoord(p->vertices[i]->y);
                right |= x >= m.left;
                left |= x <= m.right;
                below |= y >= m.top;
                above |= y <= m.bottom;
            }
            if (right && left && below && above) {
                // One hit settles the flag, so the remaining rectangles are skipped.
                p->flags |= kPolyDepthWrite;
                break;
            }
        }
    }
}
