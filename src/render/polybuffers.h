// The per-frame batch buffers the polygon pipeline takes its scratch records from, the
// frame polygon list, and the mask rectangles that make terrain write depth under halos
// and beams. The buffers are made once at game start and emptied, not freed, each frame.
#pragma once
#include <cstdint>

#include "platform/newnew.h"
#include "render/polygon.h"

#include <cstddef>

// Storage taken forward from a block during a frame. A take that does not fit is refused
// (null) and counted, so that nothing is written past the block; the high-water mark is the
// most elements any frame asked for, refused takes included.
template <typename T>
struct BatchCursor {
    T* base = nullptr;
    T* next = nullptr;
    T* end = nullptr;
    int32_t overflows = 0;
    int32_t highWater = 0;

    T* Take(int32_t n)
    {
        int32_t used = int32_t(next - base);
        if (used + n > highWater)
            highWater = used + n;
        if (!base || n > int32_t(end - next)) {
            ++overflows;
            return nullptr;
        }
        T* p = next;
        next += n;
        return p;
    }
    void Reset() { next = base; }
    // A block of n elements from the pool; false when it cannot be had.
    bool Allocate(int32_t n)
    {
        base = next = static_cast<T*>(PoolAlloc(sizeof(T) * size_t(n)));
        end = base ? base + n : nullptr;
        return base != nullptr;
    }
    void Free()
    {
        if (base)
            PoolFree(base);
        base = next = end = nullptr;
    }
};

// The cursors a pipeline stage takes from; one an attribute no polygon carries may be null.
// UV cursors count floats, two to a pair.
struct PolyCursors {
    BatchCursor<Polygon>* polygons;
    BatchCursor<PolyVertex>* vertices;
    BatchCursor<PolyVertex*>* vertexLists;
    BatchCursor<float>* uvs;
    BatchCursor<float>* uvs2;
    BatchCursor<float>* shades;
};

// Where each cursor stands, so that a polygon dropped half made gives its storage back.
struct PolyCursorMark {
    Polygon* polygons;
    PolyVertex* vertices;
    PolyVertex** vertexLists;
    float* uvs;
    float* uvs2;
    float* shades;
};
PolyCursorMark MarkCursors(const PolyCursors& cursors);
void RestoreCursors(const PolyCursors& cursors, const PolyCursorMark& mark);

constexpr int32_t kBatchPolygons = 700;
constexpr int32_t kBatchEntries = 3000;   // of each array: vertices, lists, UV pairs, shades
constexpr int32_t kMaxMaskRects = 50;

extern BatchCursor<Polygon> gBatchPolygons;
extern BatchCursor<PolyVertex> gBatchVertices;
extern BatchCursor<PolyVertex*> gBatchVertexLists;
extern BatchCursor<float> gBatchUVs;
extern BatchCursor<float> gBatchUVs2;
extern BatchCursor<float> gBatchShades;
extern const PolyCursors gBatchCursors;   // all six frame buffers

extern MaskRect* gMaskRects;
extern int32_t gMaskRectCount;

// Head of the list the mission frame rasterises, drawn strictly in order.
extern Polygon* gFramePolygons;

// The seven buffers in order (polygons, vertices, vertex lists, UV pairs, second UV pairs,
// shades, mask rectangles); 0 at the first that cannot be allocated. At game start.
int32_t InitPolyBuffers();
// At game exit.
void FreePolyBuffers();
// Every cursor back to its buffer's start and no mask rectangle; once per frame.
void ResetPolyBuffers();
// Stores the rectangle clamped to the screen, unless 50 are stored or it lies wholly off
// the screen. The first argument is not read.
void AddMaskRect(int32_t unused, const MaskRect* rect);
// Polygons of a projected list with kPolyMaskCandidate whose box touches or overlaps a
// stored rectangle gain kPolyDepthWrite.
void ApplyMaskRects(Polygon* list);
