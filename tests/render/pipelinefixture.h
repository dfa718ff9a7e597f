// Polygons for the pipeline and rasteriser tests: a polygon record with its own vertices,
// vertex list and attribute arrays, and scratch cursors over blocks of exact sizes (so
// that a write past one is caught under the address sanitizer).
#pragma once
#include "render/drawbuckets.h"
#include "render/polybuffers.h"

#include <initializer_list>
#include <memory>
#include <vector>

// Vertex i carries UV (10 i, 20 i + 1), shade 5 i + 2 and second UV (100 + i, 200 + 2 i)
// unless set otherwise.
struct Shape {
    std::vector<PolyVertex> v;
    std::vector<PolyVertex*> list;
    std::vector<float> uv, shade, uv2;
    Polygon p{};

    Shape(std::initializer_list<PolyVertex> points, uint32_t flags) : v(points)
    {
        const size_t n = v.size();
        for (size_t i = 0; i < n; ++i) {
            list.push_back(&v[i]);
            uv.push_back(10.0f * float(i));
            uv.push_back(20.0f * float(i) + 1.0f);
            shade.push_back(5.0f * float(i) + 2.0f);
            uv2.push_back(100.0f + float(i));
            uv2.push_back(200.0f + 2.0f * float(i));
        }
        p.count = int32_t(n);
        p.vertices = list.data();
        p.flags = flags;
        p.attrib = (flags & kPolyTextured) ? uv.data() : (flags & kPolyShaded) ? shade.data() : nullptr;
        p.attrib2 = (flags & kPolySecondTexture) ? uv2.data() : nullptr;
    }
    Shape(const Shape&) = delete;
    Shape& operator=(const Shape&) = delete;
};

template <typename T>
struct Block {
    std::unique_ptr<T[]> storage;
    BatchCursor<T> cursor;
    explicit Block(int32_t n) : storage(new T[size_t(n)]())
    {
        cursor.base = cursor.next = storage.get();
        cursor.end = storage.get() + n;
    }
};

// Scratch storage of the given capacities (UV blocks in pairs).
struct Scratch {
    Block<Polygon> polygons;
    Block<PolyVertex> vertices;
    Block<PolyVertex*> lists;
    Block<float> uvs, uvs2, shades;
    PolyCursors cursors;

    explicit Scratch(int32_t records = 64, int32_t vertexCount = 256, int32_t listEntries = 256, int32_t uvPairs = 256,
                     int32_t uv2Pairs = 256, int32_t shadeCount = 256)
        : polygons(records), vertices(vertexCount), lists(listEntries), uvs(uvPairs * 2), uvs2(uv2Pairs * 2),
          shades(shadeCount),
          cursors{&polygons.cursor, &vertices.cursor, &lists.cursor, &uvs.cursor, &uvs2.cursor, &shades.cursor}
    {
    }
};

// The records of a list in order.
inline std::vector<Polygon*> ListOf(Polygon* head)
{
    std::vector<Polygon*> out;
    for (Polygon* p = head; p; p = p->next)
        out.push_back(p);
    return out;
}

// The object lists queued in the draw buckets this frame, each once, in the order queued
// (an object has an entry for every patch its sphere covers).
inline std::vector<const DrawBucketEntry*> QueuedObjects()
{
    std::vector<const DrawBucketEntry*> objects;
    for (int32_t i = 0; i < gDrawBucketEntryCount; ++i)
        if (objects.empty() || objects.back()->head != gDrawBucketEntries[i].head)
            objects.push_back(&gDrawBucketEntries[i]);
    return objects;
}
