// The polygon pipeline: transform, depth clip, projection, cull, screen clip, and the
// mesh entry points.
#include "render/pipeline.h"

#include "render/drawbuckets.h"
#include "render/view.h"

#include <algorithm>
#include <cmath>

// Carries polygon records from model points to screen-ready lists. Both mesh entry points
// transform the points, deal with polygons that break the depth limits, project vertices in place,
// then cull and clip on the screen. That order matters: the depth stage must come before the
// division by z, while the cull and the screen clip read projected positions. Polygons hold
// pointers to vertices, so neighbours can share one and projecting it once serves them both. One
// clipping pass serves the depth planes and the screen edges alike; a polygon that fails on the
// way is left out of the list and the cursors are rewound to where they stood before it.
int32_t gClipVertexDrops = 0;

namespace {

enum Axis { kAxisX, kAxisY, kAxisZ };

// The per-vertex arrays a polygon's flags say it carries (and it has: a mesh can be given
// a flag its faces hold no array for).
struct Carried {
    // uv and shade cannot both be set, because both would live in attrib: two floats per vertex
    // for uv, one for shade.
    bool uv, shade, uv2;
};

Carried CarriedBy(const Polygon& p)
{
    bool textured = p.flags & kPolyTextured;
    bool attrib = p.attrib != nullptr;
    return {textured && attrib, !textured && (p.flags & kPolyShaded) && attrib,
            (p.flags & kPolySecondTexture) && p.attrib2};
}

inline float Coord(const PolyVertex* v, int axis) { return axis == kAxisX ? v->x : axis == kAxisY ? v->y : v->z; }

// A polygon's vertices and attributes as a clipping pass emits them.
struct ClipWork {
    int32_t n = 0;
    // Holding the output here leaves the polygon's own arrays readable during the pass, and lets
    // the final arrays be taken at their exact size.
    PolyVertex* v[kClipVertexCapacity];
    float uv[kClipVertexCapacity * 2];
    float shade[kClipVertexCapacity];
    float uv2[kClipVertexCapacity * 2];
};

inline float Lerp(float a, float b, float t) { return a + t * (b - a); }

// n elements from a cursor that may be absent.
template <typename T>
T* Take(BatchCursor<T>* cursor, int32_t n)
{
    return cursor ? cursor->Take(n) : nullptr;
}

// One Sutherland-Hodgman pass against coordinate axis = bound; inside means >= bound when
// keepAbove, else <= bound. A pass that made crossing points gives the polygon new arrays
// from the cursors. False when the polygon is to be dropped: nothing left inside, more
// vertices than a clipper holds, or no room in the cursors.
bool ClipPass(Polygon* p, int axis, float bound, bool keepAbove, const PolyCursors& cursors)
{
    const Carried carried = CarriedBy(*p);
    const int32_t n = p->count;
    PolyVertex** in = p->vertices;
    ClipWork w;
    int32_t crossings = 0;
    // Tells a full work array from an exhausted cursor. The first adds to gClipVertexDrops below;
    // the second is counted by the cursor itself.
    bool full = false;

    auto inside = [&](int32_t i) {
        float q = Coord(in[i], axis);
        return keepAbove ? q >= bound : q <= bound;
    };
    // Room for one more vertex in the work arrays.
    auto room = [&]() {
        if (w.n < kClipVertexCapacity)
            return true;
        full = true;
        return false;
    };
    auto emit = [&](int32_t i) {
        if (!room())
            return false;
        // An inside vertex is passed on by pointer, not copied, so it stays shared with other
        // polygons that use it.
        w.v[w.n] = in[i];
        if (carried.uv) {
            w.uv[w.n * 2] = p->attrib[i * 2];
            w.uv[w.n * 2 + 1] = p->attrib[i * 2 + 1];
        } else if (carried.shade) {
            w.shade[w.n] = p->attrib[i];
        }
        if (carried.uv2) {
            w.uv2[w.n * 2] = p->attrib2[i * 2];
            w.uv2[w.n * 2 + 1] = p->attrib2[i * 2 + 1];
        }
        ++w.n;
        return true;
    };
    // The point where the edge from a to b meets the plane.
    auto cross = [&](int32_t ia, int32_t ib) {
        if (!room())
            return false;
        PolyVertex* nv = Take(cursors.vertices, 1);
        if (!nv)
            return false;
        const PolyVertex* a = in[ia];
        const PolyVertex* b = in[ib];
        // The divisor cannot be zero, since one end is inside and the other strictly outside. With
        // bound 10, a->z 4 and b->z 24, t is 6 / 20 = 0.3, so x running from 0 to 10 becomes 3.
        float t = (bound - Coord(a, axis)) / (Coord(b, axis) - Coord(a, axis));
        if (axis == kAxisZ) {
            nv->x = Lerp(a->x, b->x, t);
            nv->y = Lerp(a->y, b->y, t);
            // Stored as the bound itself, because an interpolated value could round to just
            // outside the plane.
            nv->z = bound;
            nv->w = 0.0f;   // the projection sets it
        } else {
            nv->x = axis == kAxisX ? bound : Lerp(a->x, b->x, t);
            nv->y = axis == kAxisY ? bound : Lerp(a->y, b->y, t);
            nv->z = Lerp(a->z, b->z, t);
            // These passes run after projection, where w is 1 / z. That varies linearly across the
            // screen for a flat polygon, so a plain blend is right.
            nv->w = Lerp(a->w, b->w, t);
        }
        w.v[w.n] = nv;
        if (carried.uv) {
            w.uv[w.n * 2] = Lerp(p->attrib[ia * 2], p->attrib[ib * 2], t);
            w.uv[w.n * 2 + 1] = Lerp(p->attrib[ia * 2 + 1], p->attrib[ib * 2 + 1], t);
        } else if (carried.shade) {
            w.shade[w.n] = Lerp(p->attrib[ia], p->attrib[ib], t);
        }
        if (carried.uv2) {
            w.uv2[w.n * 2] = Lerp(p->attrib2[ia * 2], p->attrib2[ib * 2], t);
            w.uv2[w.n * 2 + 1] = Lerp(p->attrib2[ia * 2 + 1], p->attrib2[ib * 2 + 1], t);
        }
        ++w.n;
        ++crossings;
        return true;
    };

    bool ok = true;
    // Vertex 0 is read without a check, so callers must make sure that count is at least 1.
    bool previousIn = inside(0);
    if (previousIn)
        ok = emit(0);
    for (int32_t i = 1; ok && i < n; ++i) {
        bool currentIn = inside(i);
        if (currentIn) {
            // On the way in, the crossing point goes out before the vertex, which keeps the
            // winding order.
            if (!previousIn)
                ok = cross(i - 1, i);
            ok = ok && emit(i);
        } else if (previousIn) {
            ok = cross(i - 1, i);
        }
        previousIn = currentIn;
    }
    // The closing edge, from the last vertex back to vertex 0. Vertex 0 itself was handled at the
    // start, so only a crossing can be added here.
    if (ok && previousIn != inside(0))
        ok = cross(n - 1, 0);
    if (full)
        ++gClipVertexDrops;
    if (!ok || w.n == 0)
        return false;
    // Something is left and no edge crossed the plane, so every vertex is inside; the record keeps
    // its arrays and nothing is taken from the cursors.
    if (crossings == 0)
        return true;

    PolyVertex** list = Take(cursors.vertexLists, w.n);
    if (!list)
        return false;
    float* attrib = nullptr;
    float* attrib2 = nullptr;
    if (carried.uv || carried.shade) {
        attrib = carried.uv ? Take(cursors.uvs, w.n * 2) : Take(cursors.shades, w.n);
        if (!attrib)
            return false;
    }
    if (carried.uv2 && !(attrib2 = Take(cursors.uvs2, w.n * 2)))
        return false;
    std::copy(w.v, w.v + w.n, list);
    if (carried.uv)
        std::copy(w.uv, w.uv + w.n * 2, attrib);
    else if (carried.shade)
        std::copy(w.shade, w.shade + w.n, attrib);
    if (carried.uv2)
        std::copy(w.uv2, w.uv2 + w.n * 2, attrib2);
    // The record changes only from here on, after each take has succeeded. A failed pass therefore
    // leaves it as it was, though storage already taken stays taken until the caller rewinds the
    // cursors.
    p->count = w.n;
    p->vertices = list;
    if (attrib)
        p->attrib = attrib;
    if (attrib2)
        p->attrib2 = attrib2;
    return true;
}

// The near and far passes; false when the polygon is gone.
bool ClipToDepth(Polygon* p, float nearZ, float farZ, const PolyCursors& cursors)
{
    // A convex polygon can gain one vertex per plane: 25 vertices with one outside become 24 plus
    // 2 crossings, 26, which the pass itself refuses for lack of room.
    if (p->count > kClipVertexCapacity) {
        ++gClipVertexDrops;
        return false;
    }
    return p->count > 0 && ClipPass(p, kAxisZ, nearZ, true, cursors) && ClipPass(p, kAxisZ, farZ, false, cursors);
}

// Clips one polygon to the depth range and puts it, or its triangles, in front of head.
void ClipAndLink(Polygon* p, float nearZ, float farZ, const PolyCursors& cursors, Polygon** head)
{
    // Taken before the first pass, so that a failure in either pass or in the split gives back
    // everything this polygon used.
    PolyCursorMark mark = MarkCursors(cursors);
    if (!ClipToDepth(p, nearZ, farZ, cursors)) {
        RestoreCursors(cursors, mark);
        return;
    }
    // Perspective polygons stay whole. For the others the triangle records take the place of p,
    // which is itself not linked.
    if (p->count >= 4 && !(p->flags & kPolyPerspective)) {
        Polygon* triangles = SplitIntoTriangles(p, *head, cursors);
        if (!triangles) {
            RestoreCursors(cursors, mark);
            return;
        }
        *head = triangles;
        return;
    }
    p->next = *head;
    *head = p;
}

// The first k whose corner k, k + 1, k + 2 has both a horizontal and a vertical edge
// longer than 0.1 pixel; -1 when none has.
int32_t FirstCorner(const Polygon& p)
{
    const int32_t n = p.count;
    for (int32_t k = 0; k < n; ++k) {
        const PolyVertex* a = p.vertices[k];
        const PolyVertex* b = p.vertices[(k + 1) % n];
        const PolyVertex* c = p.vertices[(k + 2) % n];
        // The two edges meet at b; one must supply the width and the other the height. For (0,0),
        // (0,5), (8,5) the second edge is 8 wide and the first 5 high, so the corner qualifies. A
        // polygon flatter than 0.1 pixel in either direction has no such corner.
        if ((std::fabs(c->x - b->x) > 0.1f && std::fabs(a->y - b->y) > 0.1f) ||
            (std::fabs(a->x - b->x) > 0.1f && std::fabs(c->y - b->y) > 0.1f))
            return k;
    }
    return -1;
}

// Turns the arrays in place, which keeps the winding: with k = 1, vertices 0 1 2 3 become 1 2 3 0.
// Attributes must turn by the same number of vertices, hence k * 2 floats for UV pairs. If no pass
// made new arrays, the ones turned are those the record came with.
void RotateToCorner(Polygon* p, int32_t k)
{
    const Carried carried = CarriedBy(*p);
    const int32_t n = p->count;
    std::rotate(p->vertices, p->vertices + k, p->vertices + n);
    if (carried.uv)
        std::rotate(p->attrib, p->attrib + k * 2, p->attrib + n * 2);
    else if (carried.shade)
        std::rotate(p->attrib, p->attrib + k, p->attrib + n);
    if (carried.uv2)
        std::rotate(p->attrib2, p->attrib2 + k * 2, p->attrib2 + n * 2);
}

// One bit per screen edge the vertex is beyond: 1 left, 2 top, 4 right, 8 bottom, so beyond both
// left and bottom gives 9. A vertex exactly on an edge sets no bit, in agreement with the
// inclusive test in ClipPass.
uint32_t Outcode(const PolyVertex* v, float left, float top, float right, float bottom)
{
    return (v->x < left ? 1u : 0u) | (v->y < top ? 2u : 0u) | (v->x > right ? 4u : 0u) | (v->y > bottom ? 8u : 0u);
}

// The screen passes and the first corner for one polygon; false when it is dropped.
bool ClipToScreen(Polygon* p, float left, float top, float right, float bottom, const PolyCursors& cursors)
{
    // With at most one extra vertex per edge for a convex polygon, 21 vertices and four edges
    // reach 25, just what the work arrays hold.
    if (p->count > kScreenClipMaxIn) {
        ++gClipVertexDrops;
        return false;
    }
    if (p->count <= 0)
        return false;
    // The codes are joined so that a pass runs only for an edge some vertex is beyond. Crossing
    // points lie between existing vertices, so one pass does not create work for an edge that had
    // none.
    uint32_t codes = 0;
    for (int32_t i = 0; i < p->count; ++i)
        codes |= Outcode(p->vertices[i], left, top, right, bottom);
    if (((codes & 1) && !ClipPass(p, kAxisX, left, true, cursors)) ||
        ((codes & 2) && !ClipPass(p, kAxisY, top, true, cursors)) ||
        ((codes & 4) && !ClipPass(p, kAxisX, right, false, cursors)) ||
        ((codes & 8) && !ClipPass(p, kAxisY, bottom, false, cursors)))
        return false;
    // The clipper holds more vertices than the rasteriser takes, so the result needs its own
    // check.
    if (p->count > kRasterMaxVertices) {
        ++gClipVertexDrops;
        return false;
    }
    int32_t k = FirstCorner(*p);
    if (k < 0)
        return false;
    if (k > 0)
        RotateToCorner(p, k);
    return true;
}

}  // namespace

// The matrix is three rows of four floats, with the translation at m[3], m[7] and m[11].
void TransformPoints(const float* m, const float* first, const float* end, PolyVertex* out)
{
    for (const float* p = first; p < end; p += 3, ++out) {
        float x = p[0], y = p[1], z = p[2];
        out->x = m[0] * x + m[1] * y + m[2] * z + m[3];
        out->y = m[4] * x + m[5] * y + m[6] * z + m[7];
        out->z = m[8] * x + m[9] * y + m[10] * z + m[11];
    }
}

void TransformVertices(const float* m, const PolyVertex* first, const PolyVertex* end, PolyVertex* out)
{
    for (const PolyVertex* v = first; v < end; ++v, ++out) {
        // All three coordinates are read before any is written, which is what lets out be the same
        // array as first.
        float x = v->x, y = v->y, z = v->z;
        out->x = m[0] * x + m[1] * y + m[2] * z + m[3];
        out->y = m[4] * x + m[5] * y + m[6] * z + m[7];
        out->z = m[8] * x + m[9] * y + m[10] * z + m[11];
    }
}

Polygon* SplitIntoTriangles(Polygon* p, Polygon* rest, const PolyCursors& cursors)
{
    const Carried carried = CarriedBy(*p);
    // A fan around vertex 0: five vertices give the three triangles 0 1 2, 0 2 3 and 0 3 4.
    const int32_t triangles = p->count - 2;
    Polygon* records = Take(cursors.polygons, triangles);
    if (!records)
        return nullptr;
    for (int32_t i = 0; i < triangles; ++i) {
        const int32_t corners[3] = {0, i + 1, i + 2};
        Polygon& t = records[i];
        t = *p;
        t.count = 3;
        t.next = i + 1 < triangles ? &records[i + 1] : rest;
        // The record copy brought the whole polygon's array pointers along; they are cleared so
        // that a triangle has only arrays of its own.
        t.attrib = nullptr;
        t.attrib2 = nullptr;
        if (!carried.uv2)
            t.texture2 = nullptr;
        // Returning null part way leaves earlier takes in place; ClipAndLink rewinds them with its
        // mark.
        if (!(t.vertices = Take(cursors.vertexLists, 3)))
            return nullptr;
        if (carried.uv || carried.shade) {
            t.attrib = carried.uv ? Take(cursors.uvs, 6) : Take(cursors.shades, 3);
            if (!t.attrib)
                return nullptr;
        }
        if (carried.uv2 && !(t.attrib2 = Take(cursors.uvs2, 6)))
            return nullptr;
        for (int c = 0; c < 3; ++c) {
            int32_t s = corners[c];
            // The corners share the polygon's vertices, so splitting adds none to project.
            t.vertices[c] = p->vertices[s];
            if (carried.uv) {
                t.attrib[c * 2] = p->attrib[s * 2];
                t.attrib[c * 2 + 1] = p->attrib[s * 2 + 1];
            } else if (carried.shade) {
                t.attrib[c] = p->attrib[s];
            }
            if (carried.uv2) {
                t.attrib2[c * 2] = p->attrib2[s * 2];
                t.attrib2[c * 2 + 1] = p->attrib2[s * 2 + 1];
            }
        }
    }
    return records;
}

Polygon* ClipPolygonsToDepthRange(Polygon* polygons, int32_t count, float nearZ, float farZ,
                                  const PolyCursors& cursors)
{
    Polygon* head = nullptr;
    for (int32_t i = 0; i < count; ++i)
        ClipAndLink(&polygons[i], nearZ, farZ, cursors, &head);
    return head;
}

Polygon* ClipPolygonListToDepthRange(Polygon* list, float nearZ, float farZ, const PolyCursors& cursors)
{
    Polygon* head = nullptr;
    for (Polygon* p = list; p;) {
        // Read first, because linking p into the new list overwrites next.
        Polygon* following = p->next;
        bool outside = false;
        // The limits are inclusive, as in ClipPass: a vertex exactly at nearZ or farZ does not
        // send the polygon to the clipper.
        for (int32_t i = 0; i < p->count && !outside; ++i)
            outside = p->vertices[i]->z < nearZ || p->vertices[i]->z > farZ;
        if (outside) {
            ClipAndLink(p, nearZ, farZ, cursors, &head);
        } else {
            p->next = head;
            head = p;
        }
        p = following;
    }
    return head;
}

// One vertex too near loses the whole polygon: with nearZ 10, depths 12, 9 and 15 drop it. No
// vertices are made, so the caller has none beyond its own to project.
Polygon* RejectNearPolygons(Polygon* polygons, int32_t count, float nearZ)
{
    Polygon* head = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        Polygon* p = &polygons[i];
        bool keep = true;
        for (int32_t v = 0; v < p->count && keep; ++v)
            keep = p->vertices[v]->z >= nearZ;
        if (keep) {
            p->next = head;
            head = p;
        }
    }
    return head;
}

// Replaces camera x and y by screen positions, keeps z and stores 1 / z in w, so a vertex must go
// through only once. The mesh paths also send points nearer than the near plane; their results are
// not used, since no surviving polygon refers to them.
void ProjectVertices(PolyVertex* first, PolyVertex* end, float centreX, float centreY, float focal, float aspect)
{
    for (PolyVertex* v = first; v < end; ++v) {
        v->w = 1.0f / v->z;
        ProjectToScreen(centreX, centreY, focal, aspect, v->x, v->y, v->w, &v->x, &v->y);
    }
}

// Needs w, so it must follow projection, and it must run once per list because it multiplies in
// place. At depth 20, w is 0.05 and a u of 64 becomes 3.2.
void PremultiplyPolygonUVs(Polygon* list)
{
    for (Polygon* p = list; p; p = p->next) {
        if ((p->flags & (kPolyPerspective | kPolyTextured)) != (kPolyPerspective | kPolyTextured))
            continue;
        for (int32_t i = 0; i < p->count; ++i) {
            float w = p->vertices[i]->w;
            p->attrib[i * 2] *= w;
            p->attrib[i * 2 + 1] *= w;
        }
    }
}

// Takes the sign of the cross product of the two edges at vertex 1. On a screen with y downwards,
// (5,0), (0,5), (5,10) gives 5 * 5 - 5 * (-5) = 50 and stays; the opposite winding gives -50 and
// goes. Zero, when the first three vertices lie on one line, is dropped too.
Polygon* CullBackFaces(Polygon* list)
{
    Polygon* head = nullptr;
    for (Polygon* p = list; p;) {
        Polygon* following = p->next;
        if (p->count >= 3) {
            const PolyVertex* v0 = p->vertices[0];
            const PolyVertex* v1 = p->vertices[1];
            const PolyVertex* v2 = p->vertices[2];
            if ((v0->x - v1->x) * (v2->y - v1->y) - (v2->x - v1->x) * (v0->y - v1->y) > 0.0f) {
                p->next = head;
                head = p;
            }
        }
        p = following;
    }
    return head;
}

void ClipPolygonsToScreen(Polygon** head, Polygon** tail, float left, float top, float right, float bottom,
                          const PolyCursors& cursors)
{
    Polygon* out = nullptr;
    Polygon* last = nullptr;
    for (Polygon* p = *head; p;) {
        Polygon* following = p->next;
        PolyCursorMark mark = MarkCursors(cursors);
        if (ClipToScreen(p, left, top, right, bottom, cursors)) {
            p->next = out;
            out = p;
            // Each kept polygon goes in front, so the first one kept ends up as the tail: A B C
            // comes out as C B A with tail A.
            if (!last)
                last = p;
        } else {
            RestoreCursors(cursors, mark);
        }
        p = following;
    }
    *head = out;
    *tail = last;
}

// The margins differ by side: a view from 0 to 640 across gives bounds of -0.5 and 639.
void GetViewClipBounds(float* left, float* top, float* right, float* bottom)
{
    *left = gViewParams.left - 0.5f;
    *top = gViewParams.top - 0.5f;
    *right = gViewParams.right - 1.0f;
    *bottom = gViewParams.bottom - 1.0f;
}

// Culling first means that back faces take no clipping storage.
void CullAndClipToView(Polygon* list, Polygon** head, Polygon** tail)
{
    *head = CullBackFaces(list);
    *tail = nullptr;
    float left, top, right, bottom;
    GetViewClipBounds(&left, &top, &right, &bottom);
    ClipPolygonsToScreen(head, tail, left, top, right, bottom, gBatchCursors);
}

void PrependToFramePolygons(Polygon* head, Polygon* tail)
{
    if (!head || !tail)
        return;
    // Having the tail lets the whole list be joined without walking it. The new polygons come
    // before those already queued.
    tail->next = gFramePolygons;
    gFramePolygons = head;
}

void QueueMeshPolygons(const float* matrix, uint32_t flags, float farZ, const float* position, float radius,
                       const float* points, PolyVertex* out, int32_t pointCount, Polygon* polygons,
                       int32_t polygonCount, const uint8_t* shadeTable, const uint8_t* blendTable)
{
    TransformPoints(matrix, points, points + size_t(pointCount) * 3, out);
    // Vertices made by the depth clip lie in one run from here to madeEnd, since dropped polygons
    // rewind the cursor. They are outside the mesh's own array and need a projection of their own.
    PolyVertex* made = gBatchVertices.next;
    Polygon* list = ClipPolygonsToDepthRange(polygons, polygonCount, kMeshNearDistance, farZ, gBatchCursors);
    PolyVertex* madeEnd = gBatchVertices.next;

    // A table passed in wins; otherwise a flag that calls for one gets a neutral stand-by table,
    // and without the flag the pointer is null.
    const uint8_t* shade = shadeTable ? shadeTable : (flags & kPolyShadeTable) ? gIdentityTable : nullptr;
    const uint8_t* blend = blendTable ? blendTable : (flags & (kPolyLightMap | kPolyBlendDefault)) ? gZeroTable : nullptr;
    for (Polygon* p = list; p; p = p->next) {
        p->shadeTable = shade;
        p->blendTable = blend;
        // Only the colour key bit of each record survives. The depth clip has already read the old
        // flags; the screen clip reads these to decide which attributes follow the vertices.
        p->flags = (p->flags & kPolyColourKey) | (flags & ~kPolyDepthRelief);
    }

    const ViewParams& v = gViewParams;
    ProjectVertices(out, out + pointCount, v.centreX, v.centreY, v.focal, v.aspect);
    ProjectVertices(made, madeEnd, v.centreX, v.centreY, v.focal, v.aspect);
    Polygon *head, *tail;
    CullAndClipToView(list, &head, &tail);
    if (head)
        AddToDrawBuckets(position, radius, head, tail);
}

void QueueMeshPolygonsDirect(const float* matrix, uint32_t, const float*, float, const float* points,
                             PolyVertex* out, int32_t pointCount, Polygon* polygons, int32_t polygonCount)
{
    TransformPoints(matrix, points, points + size_t(pointCount) * 3, out);
    Polygon* list = RejectNearPolygons(polygons, polygonCount, kMeshNearDistance);
    for (Polygon* p = list; p; p = p->next) {
        // With these flags the screen clip carries the first UV set and neither shades nor second
        // UVs.
        p->flags = kPolyTextured | kPolyDepthWrite | kPolyDepthTest | kPolyColourKey;
        p->shadeTable = nullptr;
        p->blendTable = nullptr;
    }
    const ViewParams& v = gViewParams;
    ProjectVertices(out, out + pointCount, v.centreX, v.centreY, v.focal, v.aspect);
    Polygon *head, *tail;
    CullAndClipToView(list, &head, &tail);
    PrependToFramePolygons(head, tail);
}

float ProjectPoint(float* point)
{
    const float* m = gCameraView;
    float x = point[0], y = point[1], z = point[2];
    float depth = m[8] * x + m[9] * y + m[10] * z + m[11];
    // Behind the camera, or in its plane where the scale has no bound.
    if (!(depth > 0.0f)) {
        point[0] = point[1] = point[2] = -1000.0f;
        return 0.0f;
    }
    float w = 1.0f / depth;
    const ViewParams& v = gViewParams;
    ProjectToScreen(v.centreX, v.centreY, v.focal, v.aspect, m[0] * x + m[1] * y + m[2] * z + m[3],
                    m[4] * x + m[5] * y + m[6] * z + m[7], w, &point[0], &point[1]);
    point[2] = depth;
    // The size on screen of one unit at that depth: focal 400 at depth 200 gives 2.
    return v.focal / depth;
}
