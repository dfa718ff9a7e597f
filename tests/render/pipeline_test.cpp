// The polygon pipeline: near and far clipping with fan splits, clipped vertices on their
// planes with the attributes each polygon's flags name, the reversed output orders, the
// first-corner rule, the cull, the point projection, the mesh entry points, and polygons
// dropped and counted when the storage or the clippers' vertex capacity runs out.
#include "render/pipeline.h"

#include "pipelinefixture.h"
#include "render/drawbuckets.h"
#include "render/view.h"
#include "world/maths/util3d.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// A 640 x 480 view of the whole screen.
void FullView()
{
    // Half of the 640 pixel width over the tangent of 30 degrees is 554.2563, the scale that the
    // projection test below passes in by hand and expects back from ProjectPoint.
    gHalfFov = 30.0f;
    SetViewParams(&gViewParams, 320, 240, 640, 480, 0, 480, 0, 640);
}

// The triangle cut by the near plane: v0 (in front of the camera's plane) is nearer than 10.
Shape* NearCutTriangle(uint32_t flags)
{
    // With the near plane at 10, both edges that leave v0 run from z 0 to z 20 and so are cut at t
    // = 0.5. That gives (20, 2, 10) on v0-v1 and (2, 20, 10) on v2-v0. The caller owns the
    // returned Shape, and its polygon's arrays live only as long as it does.
    return new Shape({{0, 0, 0, 0}, {40, 4, 20, 0}, {4, 40, 20, 0}}, flags);
}

// Leaves w out, because the depth clipper does not set it.
void ExpectVertex(const PolyVertex* v, float x, float y, float z, const char* what)
{
    EXPECT_FLOAT_EQ(v->x, x) << what;
    EXPECT_FLOAT_EQ(v->y, y) << what;
    EXPECT_FLOAT_EQ(v->z, z) << what;
}

// Compares only as many entries as the expected list holds, so a longer array passes on its first
// entries. The index has already moved on when a failure message is built, hence i - 1.
void ExpectFloats(const float* got, std::initializer_list<float> expected, const char* what)
{
    int i = 0;
    for (float e : expected)
        EXPECT_FLOAT_EQ(got[i++], e) << what << " entry " << i - 1;
}

// The cut leaves the quad c01, v1, v2, c20. Its fan turns about the first corner and gives (c01,
// v1, v2) and (c01, v2, c20).
TEST(DepthClip, ANearCutTriangleBecomesAQuadAndThenTwoFanTriangles)
{
    std::unique_ptr<Shape> s(NearCutTriangle(kPolyTextured | kPolyColourKey));
    Scratch scratch;
    Polygon* list = ClipPolygonsToDepthRange(&s->p, 1, 10, 1000, scratch.cursors);
    std::vector<Polygon*> out = ListOf(list);
    ASSERT_EQ(out.size(), 2u);
    // The fan's triangles are new records taken from the scratch storage in order, so their
    // addresses show both where they came from and which was made first.
    EXPECT_EQ(out[0], &scratch.polygons.storage[0]);
    EXPECT_EQ(out[1], &scratch.polygons.storage[1]);
    const PolyVertex* c01 = out[0]->vertices[0];
    const PolyVertex* c20 = out[1]->vertices[2];
    ExpectVertex(c01, 20, 2, 10, "crossing of the first edge");
    ExpectVertex(c20, 2, 20, 10, "crossing of the closing edge");
    // Corners that were not cut stay pointers to the caller's vertices instead of copies, so a
    // later change to such a vertex shows in every polygon that shares it.
    EXPECT_EQ(out[0]->vertices[1], &s->v[1]);
    EXPECT_EQ(out[0]->vertices[2], &s->v[2]);
    EXPECT_EQ(out[1]->vertices[0], c01);
    EXPECT_EQ(out[1]->vertices[1], &s->v[2]);
    // The fixture's UVs are (0, 1), (10, 21) and (20, 41) for v0, v1 and v2. Halfway along v0-v1
    // is (5, 11), and halfway along v2-v0 is (10, 21).
    ExpectFloats(out[0]->attrib, {5, 11, 10, 21, 20, 41}, "first triangle UVs");
    ExpectFloats(out[1]->attrib, {5, 11, 20, 41, 10, 21}, "second triangle UVs");
    for (Polygon* t : out) {
        EXPECT_EQ(t->count, 3);
        EXPECT_EQ(t->flags, kPolyTextured | kPolyColourKey);
    }

    // Perspective polygons are never split.
    std::unique_ptr<Shape> q(NearCutTriangle(kPolyTextured | kPolyPerspective));
    list = ClipPolygonsToDepthRange(&q->p, 1, 10, 1000, scratch.cursors);
    // The caller's own record comes back, with its count raised from 3 to 4 and its vertex and
    // attribute pointers now leading to the clipped arrays.
    ASSERT_EQ(ListOf(list), std::vector<Polygon*>{&q->p});
    ASSERT_EQ(q->p.count, 4);
    ExpectVertex(q->p.vertices[0], 20, 2, 10, "quad corner 0");
    EXPECT_EQ(q->p.vertices[1], &q->v[1]);
    EXPECT_EQ(q->p.vertices[2], &q->v[2]);
    ExpectVertex(q->p.vertices[3], 2, 20, 10, "quad corner 3");
    ExpectFloats(q->p.attrib, {5, 11, 10, 21, 20, 41, 10, 21}, "quad UVs");
}

// The two clippers differ only for a polygon that crosses neither plane: the array version still
// turns a quad without the perspective flag into a fan, while the list version hands it back as it
// came.
TEST(DepthClip, AnUnclippedQuadIsSplitByTheArrayClipperAndPassedByTheListClipper)
{
    Shape a({{0, 0, 20, 0}, {10, 0, 30, 0}, {10, 10, 30, 0}, {0, 10, 20, 0}}, kPolyShaded);
    Scratch scratch;
    std::vector<Polygon*> out = ListOf(ClipPolygonsToDepthRange(&a.p, 1, 10, 1000, scratch.cursors));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0]->vertices[0], &a.v[0]);
    EXPECT_EQ(out[0]->vertices[2], &a.v[2]);
    EXPECT_EQ(out[1]->vertices[1], &a.v[2]);
    EXPECT_EQ(out[1]->vertices[2], &a.v[3]);
    // The shades of the four corners are 2, 7, 12 and 17. The second triangle uses corners 0, 2
    // and 3, so 7 is the one missing.
    ExpectFloats(out[1]->attrib, {2, 12, 17}, "second triangle shades");

    Shape b({{0, 0, 20, 0}, {10, 0, 30, 0}, {10, 10, 30, 0}, {0, 10, 20, 0}}, kPolyShaded);
    Scratch untouched;
    ASSERT_EQ(ListOf(ClipPolygonListToDepthRange(&b.p, 10, 1000, untouched.cursors)), std::vector<Polygon*>{&b.p});
    EXPECT_EQ(b.p.count, 4);
    // Comparing the pointers, not the contents, shows that the record still refers to the caller's
    // arrays and was not moved to copies in the scratch storage.
    EXPECT_EQ(b.p.vertices, b.list.data());
    EXPECT_EQ(b.p.attrib, b.shade.data());
    EXPECT_EQ(untouched.vertices.cursor.next, untouched.vertices.cursor.base);
    EXPECT_EQ(untouched.polygons.cursor.next, untouched.polygons.cursor.base);

    // A list polygon that does cross a plane is clipped and split like any other.
    std::unique_ptr<Shape> c(NearCutTriangle(kPolyTextured));
    EXPECT_EQ(ListOf(ClipPolygonListToDepthRange(&c->p, 10, 1000, untouched.cursors)).size(), 2u);
}

TEST(DepthClip, PolygonsWhollyOutsideTheRangeAreDropped)
{
    // The first two cases lie wholly nearer than 10 and the last two wholly beyond 1000. The
    // values 9.99 and 1000.01 come close to the planes without reaching them.
    struct Case {
        float z0, z1, z2;
    } cases[] = {{0, 5, 9.99f}, {-50, -10, 0}, {1000.5f, 2000, 5000}, {2000, 1000.01f, 1500}};
    for (const Case& c : cases) {
        Shape a({{0, 0, c.z0, 0}, {10, 0, c.z1, 0}, {0, 10, c.z2, 0}}, kPolyTextured);
        Shape b({{0, 0, c.z0, 0}, {10, 0, c.z1, 0}, {0, 10, c.z2, 0}}, kPolyTextured);
        Scratch scratch;
        EXPECT_EQ(ClipPolygonsToDepthRange(&a.p, 1, 10, 1000, scratch.cursors), nullptr) << c.z0;
        EXPECT_EQ(ClipPolygonListToDepthRange(&b.p, 10, 1000, scratch.cursors), nullptr) << c.z0;
        // RejectNearPolygons tests the near plane alone, so the two cases beyond 1000 come through
        // it. It is given the record the list clipper has just dropped, and therefore relies on
        // that drop leaving the corners as they were.
        EXPECT_EQ(RejectNearPolygons(&b.p, 1, 10), c.z0 >= 10 ? &b.p : nullptr) << c.z0;
        EXPECT_EQ(scratch.vertices.cursor.next, scratch.vertices.cursor.base);
    }
}

// A crossing point lies exactly on its plane; the other coordinates and the attributes the
// polygon's flags name come from the same t (here 0.5 on both cut edges).
TEST(Clipping, ClippedVerticesLieOnTheirPlaneWithTheirAttributesAtTheSameT)
{
    enum Plane { kNear, kFar, kLeft, kTop, kRight, kBottom };
    struct PlaneCase {
        Plane plane;
        int axis;            // 0 x, 1 y, 2 z
        // Vertex 0 gets the outside value and the other two the inside value. The bound is the
        // mean of the two, as in (1100 + 900) / 2 = 1000, which puts both crossings at t = 0.5 for
        // every plane.
        float outside, inside, bound;
    } planes[] = {
        {kNear, 2, 0, 20, 10},     {kFar, 2, 1100, 900, 1000}, {kLeft, 0, -20, 20, 0},
        {kTop, 1, -20, 20, 0},     {kRight, 0, 120, 80, 100},  {kBottom, 1, 100, 60, 80},
    };
    const uint32_t flagSets[] = {kPolyTextured, kPolyShaded, kPolyTextured | kPolyShaded,
                                 kPolyTextured | kPolyDepthRelief, kPolyShaded | kPolyLightMap, 0};
    for (const PlaneCase& pc : planes) {
        for (uint32_t flags : flagSets) {
            PolyVertex base[3] = {{0, 0, 40, 1}, {40, 4, 60, 3}, {4, 40, 80, 5}};
            for (int i = 0; i < 3; ++i) {
                // Indexes the vertex as an array of floats, which needs x, y, z and w to stay next
                // to each other in that order.
                float* c = &base[i].x;
                c[pc.axis] = i == 0 ? pc.outside : pc.inside;
            }
            bool depth = pc.axis == 2;
            // Without the perspective flag the depth clipper would split the quad into a fan, and
            // the four corners could not be read from one record. The screen clipper keeps the
            // polygon whole without it.
            Shape s({base[0], base[1], base[2]}, flags | (depth ? kPolyPerspective : 0));
            Scratch scratch;
            Polygon* result = nullptr;
            if (depth) {
                result = ClipPolygonsToDepthRange(&s.p, 1, 10, 1000, scratch.cursors);
            } else {
                // The screen clipper works on a list through its head and tail pointers and
                // rewrites both. With a single polygon in the list they must end up equal.
                Polygon* tail = nullptr;
                result = &s.p;
                ClipPolygonsToScreen(&result, &tail, 0, 0, 100, 80, scratch.cursors);
                EXPECT_EQ(tail, result);
            }
            ASSERT_EQ(result, &s.p) << pc.plane << " " << flags;
            ASSERT_EQ(s.p.count, 4) << pc.plane << " " << flags;
            const PolyVertex* c01 = s.p.vertices[0];
            const PolyVertex* c20 = s.p.vertices[3];
            EXPECT_EQ(s.p.vertices[1], &s.v[1]);
            EXPECT_EQ(s.p.vertices[2], &s.v[2]);
            // Midpoints of v0-v1 and of v2-v0, the clipped coordinate on the plane.
            float m01[4] = {20, 2, 50, 2}, m20[4] = {2, 20, 60, 3};
            // The plane replaces the midpoint on the tested axis, because vertex 0 was moved off
            // its base position there. The other components keep the midpoints of the base
            // triangle.
            m01[pc.axis] = m20[pc.axis] = pc.bound;
            const int checked = depth ? 3 : 4;   // the depth clipper leaves w to the projection
            for (int k = 0; k < checked; ++k) {
                if (depth && k == 2) {
                    // The depth clipper must put z on the bound exactly, so this compares without
                    // the tolerance used for the other components.
                    EXPECT_EQ((&c01->x)[k], pc.bound);
                    EXPECT_EQ((&c20->x)[k], pc.bound);
                    continue;
                }
                EXPECT_FLOAT_EQ((&c01->x)[k], m01[k]) << pc.plane << " " << flags << " component " << k;
                EXPECT_FLOAT_EQ((&c20->x)[k], m20[k]) << pc.plane << " " << flags << " component " << k;
            }
            // When a polygon has both the textured and the shaded flag, its main attributes are UV
            // pairs. With neither flag the pointer stays null. Shades are single floats: halfway
            // from 2 to 7 is 4.5, and halfway from 12 to 2 is 7.
            if (flags & kPolyTextured)
                ExpectFloats(s.p.attrib, {5, 11, 10, 21, 20, 41, 10, 21}, "UVs");
            else if (flags & kPolyShaded)
                ExpectFloats(s.p.attrib, {4.5f, 7, 12, 7}, "shades");
            else
                EXPECT_EQ(s.p.attrib, nullptr);
            // The second UVs depend on their own flags, whatever the main attributes are. The
            // corners hold (100, 200), (101, 202) and (102, 204), so the first crossing is (100.5,
            // 201).
            if (flags & kPolySecondTexture)
                ExpectFloats(s.p.attrib2, {100.5f, 201, 101, 202, 102, 204, 101, 202}, "second UVs");
            else
                EXPECT_EQ(s.p.attrib2, nullptr);
        }
    }
}

TEST(Clipping, EveryStageReturnsItsInputReversedAndTrianglesInFanOrder)
{
    Shape a({{0, 0, 20, 0}, {10, 0, 20, 0}, {0, 10, 20, 0}}, kPolyTextured);
    std::unique_ptr<Shape> b(NearCutTriangle(kPolyTextured));
    Shape c({{5, 5, 30, 0}, {15, 5, 30, 0}, {5, 15, 30, 0}}, kPolyTextured);
    // Copies the records but not the arrays behind them, so the three Shapes must outlive the
    // clipped list.
    Polygon records[3] = {a.p, b->p, c.p};
    Scratch scratch;
    std::vector<Polygon*> depth = ListOf(ClipPolygonsToDepthRange(records, 3, 10, 1000, scratch.cursors));
    ASSERT_EQ(depth.size(), 4u);
    // Each record's result goes in front of the list, so the last record comes out first. A fan
    // goes in as a unit with its triangles in their own order.
    EXPECT_EQ(depth[0], &records[2]);
    EXPECT_EQ(depth[1], &scratch.polygons.storage[0]);   // b's fan: first triangle first
    EXPECT_EQ(depth[2], &scratch.polygons.storage[1]);
    EXPECT_EQ(depth[3], &records[0]);

    // Screen space, every one front-facing and inside.
    Shape p({{10, 10, 5, 0}, {10, 30, 5, 0}, {30, 30, 5, 0}}, 0);
    Shape q({{40, 10, 5, 0}, {40, 30, 5, 0}, {60, 30, 5, 0}}, 0);
    Shape r({{70, 10, 5, 0}, {70, 30, 5, 0}, {90, 30, 5, 0}}, 0);
    p.p.next = &q.p;
    q.p.next = &r.p;
    // The cull reverses the list to r, q, p, and the screen clipper reverses it again, so the two
    // together restore the order p, q, r.
    std::vector<Polygon*> culled = ListOf(CullBackFaces(&p.p));
    EXPECT_EQ(culled, (std::vector<Polygon*>{&r.p, &q.p, &p.p}));
    Polygon* head = culled[0];
    Polygon* tail = nullptr;
    ClipPolygonsToScreen(&head, &tail, 0, 0, 639, 479, scratch.cursors);
    EXPECT_EQ(ListOf(head), (std::vector<Polygon*>{&p.p, &q.p, &r.p}));
    // The tail must be the true last polygon with a null next, or a list joined on behind it would
    // lose polygons or run on into old links.
    EXPECT_EQ(tail, &r.p);
    EXPECT_EQ(tail->next, nullptr);

    // For an empty list the tail, which still points at r from the call before, must be cleared as
    // well.
    Polygon* none = nullptr;
    ClipPolygonsToScreen(&none, &tail, 0, 0, 639, 479, scratch.cursors);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(tail, nullptr);
}

// The first line has no height and the second no width. In the third polygon the largest
// difference is 0.1 itself, which shows that a difference equal to the limit does not count.
TEST(Clipping, TheFirstCornerNeedsAHorizontalAndAVerticalEdgeOfMoreThanATenthOfAPixel)
{
    // All on one line, or a corner whose edges are all 0.1 pixel or less: dropped.
    const std::vector<std::vector<PolyVertex>> dropped = {
        {{10, 5, 1, 1}, {20, 5, 1, 1}, {30, 5, 1, 1}},
        {{7, 5, 1, 1}, {7, 50, 1, 1}, {7, 20, 1, 1}},
        {{0, 0, 1, 1}, {0.1f, 0.1f, 1, 1}, {0, 0.1f, 1, 1}},
    };
    for (const auto& points : dropped) {
        Shape s({points[0], points[1], points[2]}, kPolyTextured);
        Scratch scratch;
        Polygon* head = &s.p;
        // Starts at the polygon rather than at null, so that the check below proves the clipper
        // cleared it.
        Polygon* tail = &s.p;
        ClipPolygonsToScreen(&head, &tail, 0, 0, 639, 479, scratch.cursors);
        EXPECT_EQ(head, nullptr);
        EXPECT_EQ(tail, nullptr);
    }

    // The edge from vertex 0 to 1 is a tenth of a pixel: vertex 1 becomes vertex 0, and
    // every array turns with the vertices.
    for (uint32_t flags : {kPolyTextured | kPolyLightMap, kPolyShaded}) {
        Shape s({{0, 0, 1, 1}, {0.1f, 0.1f, 1, 1}, {0, 30, 1, 1}, {30, 30, 1, 1}}, flags);
        Scratch scratch;
        Polygon* head = &s.p;
        Polygon* tail = nullptr;
        ClipPolygonsToScreen(&head, &tail, 0, 0, 639, 479, scratch.cursors);
        ASSERT_EQ(head, &s.p);
        // The corners now run 1, 2, 3, 0: the start moves but the winding stays. If an attribute
        // array kept its old order, each corner would take the values of its neighbour.
        EXPECT_EQ(s.p.vertices[0], &s.v[1]);
        EXPECT_EQ(s.p.vertices[1], &s.v[2]);
        EXPECT_EQ(s.p.vertices[3], &s.v[0]);
        if (flags & kPolyTextured) {
            ExpectFloats(s.p.attrib, {10, 21, 20, 41, 30, 61, 0, 1}, "UVs");
            ExpectFloats(s.p.attrib2, {101, 202, 102, 204, 103, 206, 100, 200}, "second UVs");
        } else {
            ExpectFloats(s.p.attrib, {7, 12, 17, 2}, "shades");
        }
    }
}

// The sign of the cross product of a-b and a-c decides. With y growing downwards the first case
// gives 0 * 20 - 20 * 20 = -400 and is kept, the second gives 400 and is dropped, and points on
// one line give 0 and are dropped too.
TEST(Cull, TheOtherWindingIsDropped)
{
    struct Case {
        PolyVertex a, b, c;
        bool kept;
    } cases[] = {
        {{10, 10, 1, 1}, {10, 30, 1, 1}, {30, 30, 1, 1}, true},    // top, down the left, across
        {{10, 10, 1, 1}, {30, 30, 1, 1}, {10, 30, 1, 1}, false},   // the other way round
        {{10, 10, 1, 1}, {20, 20, 1, 1}, {30, 30, 1, 1}, false},   // no area
    };
    for (const Case& c : cases) {
        Shape s({c.a, c.b, c.c}, 0);
        EXPECT_EQ(CullBackFaces(&s.p), c.kept ? &s.p : nullptr);
    }
    // Two corners enclose no area, so such a polygon is dropped like the degenerate triangle.
    Shape line({{10, 10, 1, 1}, {30, 30, 1, 1}}, 0);
    EXPECT_EQ(CullBackFaces(&line.p), nullptr);
}

TEST(Projection, ProjectVerticesAndPointsUseTheViewAndCamera)
{
    BuildTrigTables();
    FullView();
    PolyVertex v[2] = {{10, 0, 100, 0}, {0, 20, 50, 0}};
    // The second argument is one past the last vertex. Camera x grows to the left and y upwards,
    // so both are subtracted from the centre: 10 * 554.2563 / 100 = 55.42563 pixels left of 320. w
    // becomes 1 / z, and z keeps its depth.
    ProjectVertices(v, v + 2, 320, 240, 554.2563f, 1.0f);
    EXPECT_FLOAT_EQ(v[0].w, 0.01f);
    EXPECT_NEAR(v[0].x, 320 - 55.42563f, 0.001f);
    EXPECT_FLOAT_EQ(v[0].y, 240);
    EXPECT_FLOAT_EQ(v[0].z, 100);
    EXPECT_NEAR(v[1].y, 240 - 221.7025f, 0.001f);

    SetCameraView(gCameraView, 0, 0, 0, 0, 0, 0);
    struct Case {
        float z, scale;
    } cases[] = {{-5, 0}, {0, 0}, {-0.0f, 0}, {100, 5.542563f}, {0.5f, 1108.5126f}};
    // A depth of zero, negative zero or less gives scale 0 and moves the point to -1000 on all
    // axes. There is no near plane here: z = 0.5 still projects, with 554.2563 / 0.5 = 1108.5126.
    for (const Case& c : cases) {
        float p[3] = {10, 5, c.z};
        float scale = ProjectPoint(p);
        EXPECT_NEAR(scale, c.scale, 0.001f) << c.z;
        if (c.scale == 0) {
            EXPECT_EQ(p[0], -1000.0f);
            EXPECT_EQ(p[1], -1000.0f);
            EXPECT_EQ(p[2], -1000.0f);
        } else {
            // ProjectPoint overwrites the point, so the expected position is worked out from the
            // literal inputs 10 and 5.
            EXPECT_NEAR(p[0], 320 - 10 * c.scale, 0.01f);
            EXPECT_NEAR(p[1], 240 - 5 * c.scale, 0.01f);
            EXPECT_FLOAT_EQ(p[2], c.z);
        }
    }
}

TEST(Capacity, APolygonThatDoesNotFitItsStorageIsDroppedAndCounted)
{
    // Two near-cut triangles, each needing 2 vertices, 4 list entries and 4 attribute
    // entries for its quad, then 2 records, 6 list entries and 6 attribute entries for
    // its fan. Each case gives one block room for the first polygon only.
    struct Case {
        const char* block;
        uint32_t flags;
        // The first polygon takes 4 + 6 = 10 entries, so 13 leaves 3, one too few for the next
        // quad. With 3 vertices or 3 records, one is left where two are needed.
        int32_t records, vertices, lists, uvs, uvs2, shades;
    } cases[] = {
        {"records", kPolyTextured, 3, 64, 64, 64, 64, 64},
        {"vertices", kPolyTextured, 64, 3, 64, 64, 64, 64},
        {"vertex lists", kPolyTextured, 64, 64, 13, 64, 64, 64},
        {"UV pairs", kPolyTextured, 64, 64, 64, 13, 64, 64},
        {"second UV pairs", kPolyShaded | kPolyLightMap, 64, 64, 64, 64, 13, 64},
        {"shades", kPolyShaded, 64, 64, 64, 64, 64, 13},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Shape> a(NearCutTriangle(c.flags));
        std::unique_ptr<Shape> b(NearCutTriangle(c.flags));
        Polygon records[2] = {a->p, b->p};
        Scratch s(c.records, c.vertices, c.lists, c.uvs, c.uvs2, c.shades);
        std::vector<Polygon*> out = ListOf(ClipPolygonsToDepthRange(records, 2, 10, 1000, s.cursors));
        EXPECT_EQ(out.size(), 2u) << c.block;   // the first polygon's fan only
        // The clipper writes the quad back to the input record before it makes the fan, so the
        // record's first corner is the crossing that both triangles start from.
        for (Polygon* t : out)
            EXPECT_EQ(t->vertices[0], records[0].vertices[0]) << c.block;
        int32_t overflows = s.polygons.cursor.overflows + s.vertices.cursor.overflows + s.lists.cursor.overflows +
                            s.uvs.cursor.overflows + s.uvs2.cursor.overflows + s.shades.cursor.overflows;
        // Work on a polygon stops at the first block that refuses, so a dropped polygon is counted
        // once and not once for each block.
        EXPECT_EQ(overflows, 1) << c.block;
        // Nothing of the dropped polygon stays taken.
        EXPECT_EQ(s.vertices.cursor.next - s.vertices.cursor.base, 2) << c.block;
        EXPECT_EQ(s.polygons.cursor.next - s.polygons.cursor.base, 2) << c.block;
    }
    // A cursor without storage refuses every request but still counts it. The high-water mark
    // includes refused requests, so it tells how much room would have been needed.
    BatchCursor<float> none;
    EXPECT_EQ(none.Take(1), nullptr);
    EXPECT_EQ(none.overflows, 1);
    EXPECT_EQ(none.highWater, 1);
}

TEST(Capacity, PolygonsBeyondTheClippersVertexCapacityAreDroppedAndCounted)
{
    // A fan of n vertices around (50, 40) with radius r, wound as the cull keeps.
    auto circle = [](int n, float r, float z) {
        std::vector<PolyVertex> v;
        // Vertex 0 is at the top, at y = 40 - r, and the rest are evenly spaced. A radius of 30
        // keeps y within 10 to 70, inside the screen bounds used below.
        for (int i = 0; i < n; ++i) {
            float a = float(i) * 6.2831853f / float(n);
            v.push_back({50 + r * std::sin(a), 40 - r * std::cos(a), z, 1});
        }
        return v;
    };
    struct Case {
        int vertices;
        float radius;
        bool screen;   // else depth, at z from 0 upwards
        bool kept;
    } cases[] = {
        {20, 30, true, true},  {21, 30, true, false}, {22, 30, true, false},
        {20, 41, true, false},   // one vertex cut off at the top and one at the bottom: 22 come out
        {19, 30, true, true},  {25, 30, false, true}, {26, 30, false, false},
    };
    for (const Case& c : cases) {
        // A depth of 20 lies between both planes, so in the depth cases the number of corners
        // alone decides: 25 pass and 26 do not.
        std::vector<PolyVertex> v = circle(c.vertices, c.radius, 20);
        std::vector<PolyVertex*> list;
        for (PolyVertex& p : v)
            list.push_back(&p);
        Polygon p{};
        p.count = c.vertices;
        p.vertices = list.data();
        // Keeps the depth clipper from making a fan, so the result is one polygon or none.
        p.flags = kPolyPerspective;
        Scratch s;
        // The drop counter is global and runs on from test to test, so only its change is
        // compared.
        int32_t before = gClipVertexDrops;
        Polygon* head = &p;
        if (c.screen) {
            Polygon* tail = nullptr;
            // With the bottom at 79 and radius 41, the top vertex at y = -1 and the bottom one at
            // y = 81 are cut off. Their neighbours, at about 1 and 79, just stay inside. Each cut
            // swaps one corner for two, so 20 become 22.
            ClipPolygonsToScreen(&head, &tail, 0, 0, 639, 79, s.cursors);
        } else {
            head = ClipPolygonsToDepthRange(&p, 1, 10, 1000, s.cursors);
        }
        EXPECT_EQ(head != nullptr, c.kept) << c.vertices << " " << c.radius;
        EXPECT_EQ(gClipVertexDrops - before, c.kept ? 0 : 1) << c.vertices << " " << c.radius;
        if (head && c.screen) {
            EXPECT_LE(head->count, kRasterMaxVertices);
        }
    }
    // A 25-vertex polygon with one vertex nearer than the near plane would come out with 26.
    std::vector<PolyVertex> v = circle(25, 30, 20);
    // The count that comes in is allowed here. The one cut corner becomes two crossings, which
    // takes the polygon from 25 to 26.
    v[0].z = 0;
    std::vector<PolyVertex*> list;
    for (PolyVertex& p : v)
        list.push_back(&p);
    Polygon p{};
    p.count = 25;
    p.vertices = list.data();
    p.flags = kPolyPerspective;
    Scratch s;
    int32_t before = gClipVertexDrops;
    EXPECT_EQ(ClipPolygonsToDepthRange(&p, 1, 10, 1000, s.cursors), nullptr);
    EXPECT_EQ(gClipVertexDrops - before, 1);
}

// The mesh paths through the frame's own buffers.
class MeshPathTest : public testing::Test {
protected:
    void SetUp() override
    {
        BuildTrigTables();
        FullView();
        SetCameraView(gCameraView, 0, 0, 0, 0, 0, 0);
        // A failed assertion here skips the test body, but googletest still runs TearDown, so the
        // free functions can be called after only part of the set-up.
        ASSERT_EQ(InitPolyBuffers(), 1);
        ASSERT_EQ(AllocDrawBucketPools(), 1);
        ResetPolyBuffers();
        ResetDrawBuckets();
        gFramePolygons = nullptr;
    }
    void TearDown() override
    {
        FreePolyBuffers();
        FreeDrawBucketPools();
        // One test links a polygon from its own stack into this global list, and the pointer must
        // not outlive that test.
        gFramePolygons = nullptr;
    }
    // Three rows of four, the last column being the translation. With the camera at the origin and
    // unturned, mesh points are already camera-space points.
    static constexpr float kIdentity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
};

// Two front-facing triangles in camera space, 100 in front; the second one also reaching
// nearer than the near plane.
struct Mesh {
    float points[5 * 3] = {0, 0, 100, -20, 0, 100, 0, -20, 100, 20, 20, 5, 20, -20, 100};
    PolyVertex out[5];
    // Points into out of the same object, as the faces point into corners and uvs. A copied Mesh
    // would still refer to the original's arrays.
    PolyVertex* corners[6];
    float uvs[12] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    Polygon faces[2] = {};
    Mesh(uint32_t own0, uint32_t own1)
    {
        // Face 0 uses points 0, 2, 1 and face 1 uses 3, 4, 0. They share the vertex made from
        // point 0, and point 3, at z = 5, is the one nearer than the near plane.
        const int index[6] = {0, 2, 1, 3, 4, 0};
        for (int i = 0; i < 6; ++i)
            corners[i] = &out[index[i]];
        for (int f = 0; f < 2; ++f) {
            faces[f].count = 3;
            faces[f].vertices = corners + f * 3;
            faces[f].attrib = uvs + f * 6;
        }
        faces[0].flags = own0;
        faces[1].flags = own1;
    }
};

TEST_F(MeshPathTest, QueueMeshPolygonsKeepsOnlyTheOwnColourKeyAndFillsTheDefaultTables)
{
    struct Case {
        uint32_t given;
        const uint8_t* shade;
        const uint8_t* blend;
        const uint8_t* expectedShade;
        const uint8_t* expectedBlend;
    };
    // Only the addresses matter, since the checks below compare pointers and not contents.
    static const uint8_t myShade[256] = {}, myBlend[256] = {};
    const Case cases[] = {
        {0x19 | kPolyShadeTable | kPolyLightMap | kPolyDepthRelief, nullptr, nullptr, gIdentityTable, gZeroTable},
        {0x19 | kPolyBlendDefault, nullptr, nullptr, nullptr, gZeroTable},
        {0x19 | kPolyShadeTable, myShade, myBlend, myShade, myBlend},
        {0x19, nullptr, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // Both resets are needed for each case, because the entry counts below assume an empty
        // frame. The Mesh is built anew because queueing rewrites the flags and tables in its
        // records.
        ResetPolyBuffers();
        ResetDrawBuckets();
        Mesh mesh(kPolyTextured | kPolyColourKey | kPolyFog, kPolyTextured | kPolyTranslucent);
        const float position[3] = {1, 2, 3};
        QueueMeshPolygons(kIdentity, c.given, 1000, position, 77, mesh.points, mesh.out, 5, mesh.faces, 2, c.shade,
                          c.blend);
        // The sphere at (1, 2, 3) of radius 77 covers patches 63 and 0 along x and z.
        ASSERT_EQ(QueuedObjects().size(), 1u);
        // Two patches along x and two along z make four entries for the one object. The end is one
        // past the last patch and the range wraps, so the start, 63, can be greater than the end,
        // 1.
        ASSERT_EQ(gDrawBucketEntryCount, 4);
        const DrawBucketEntry& entry = gDrawBucketEntries[0];
        EXPECT_EQ(entry.xStart, 63);
        EXPECT_EQ(entry.xEnd, 1);
        EXPECT_EQ(entry.zStart, 63);
        EXPECT_EQ(entry.zEnd, 1);
        std::vector<Polygon*> out = ListOf(entry.head);
        ASSERT_EQ(out.size(), 3u);   // face 0, and face 1's fan of two
        EXPECT_EQ(entry.tail, out.back());
        for (Polygon* p : out) {
            // Face 0 is not cut and stays in its own record. The other two records are the fan of
            // face 1, which has no colour key of its own.
            uint32_t own = p == &mesh.faces[0] ? kPolyColourKey : 0;
            EXPECT_EQ(p->flags, own | (c.given & ~kPolyDepthRelief)) << c.given;
            EXPECT_EQ(p->shadeTable, c.expectedShade) << c.given;
            EXPECT_EQ(p->blendTable, c.expectedBlend) << c.given;
            // Every vertex, the clipper's too, is projected inside the view.
            for (int i = 0; i < p->count; ++i) {
                const PolyVertex* v = p->vertices[i];
                EXPECT_GT(v->w, 0.0f);
                // The crossing at x = 20 and z = 10 projects to 320 - 20 * 55.42563, about -788,
                // so this bound holds only if screen clipping follows the projection.
                EXPECT_GE(v->x, -0.5f);
                EXPECT_LE(v->x, 639.0f);
                EXPECT_GE(v->z, 10.0f);
            }
        }
    }
}

TEST_F(MeshPathTest, QueueMeshPolygonsDirectPrependsItsListWithTheBillboardFlags)
{
    Polygon earlier{};
    // Stands for polygons queued earlier in the frame, which must stay linked behind the new ones.
    gFramePolygons = &earlier;
    Mesh mesh(kPolyTextured | kPolyFog, kPolyTextured);
    QueueMeshPolygonsDirect(kIdentity, 0x400, nullptr, 0, mesh.points, mesh.out, 5, mesh.faces, 2);
    // Face 1 reaches nearer than the near plane and is left out whole.
    std::vector<Polygon*> out = ListOf(gFramePolygons);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], &mesh.faces[0]);
    EXPECT_EQ(out[1], &earlier);
    // Neither the face's own flags nor the 0x400 passed in decide this value alone: 0x400 is not
    // part of 0x119.
    EXPECT_EQ(mesh.faces[0].flags, 0x119u);
    EXPECT_EQ(mesh.faces[0].shadeTable, nullptr);
    // This path links straight into the frame's list and makes no draw bucket entry.
    EXPECT_EQ(gDrawBucketEntryCount, 0);
}

TEST_F(MeshPathTest, AFrameBeyondTheBatchBuffersDropsAndCountsWithoutWritingPastThem)
{
    // 400 small triangles cut by the near plane, all on the screen: each takes 2 vertices,
    // 2 records, 10 vertex-list entries and 10 UV pairs, so the 3000 list entries run out
    // after 300 of them.
    const int n = 400;
    std::vector<float> points;
    // These arrays get their full size before the loop, because the corners and faces keep
    // pointers into them and a later growth would leave those dangling. The points may grow, as
    // their address is taken only after the loop.
    std::vector<PolyVertex> out(size_t(n) * 3);
    std::vector<PolyVertex*> corners(size_t(n) * 3);
    std::vector<float> uvs(size_t(n) * 6, 0.5f);
    std::vector<Polygon> faces(size_t(n), Polygon{});
    for (int f = 0; f < n; ++f) {
        // All on one side of the camera's axis, so that every one faces it.
        float x = float(f % 20) * 0.2f, y = float(f / 20) * 0.2f;
        // At z = 10 the scale is about 55.4, so the largest offset, 3.8, lands about 210 pixels
        // from the centre. No screen edge cuts a triangle, which would take more entries and upset
        // the count of 10 each.
        const float tri[9] = {x, y, 5, x, y - 0.5f, 100, x - 0.5f, y, 100};
        points.insert(points.end(), tri, tri + 9);
        for (int c = 0; c < 3; ++c)
            corners[size_t(f) * 3 + size_t(c)] = &out[size_t(f) * 3 + size_t(c)];
        faces[size_t(f)].count = 3;
        faces[size_t(f)].vertices = &corners[size_t(f) * 3];
        faces[size_t(f)].attrib = &uvs[size_t(f) * 6];
        faces[size_t(f)].flags = kPolyTextured;
    }
    const int32_t lists = gBatchVertexLists.overflows, uv = gBatchUVs.overflows, records = gBatchPolygons.overflows,
                  vertices = gBatchVertices.overflows;
    const float position[3] = {0, 0, 0};
    QueueMeshPolygons(kIdentity, 0x19, 1000, position, 100, points.data(), out.data(), n * 3, faces.data(), n,
                      nullptr, nullptr);
    // The other three counters stay unchanged because each dropped triangle is refused at its
    // vertex list and asks for nothing after that.
    EXPECT_EQ(gBatchVertexLists.overflows - lists, n - 300);
    EXPECT_EQ(gBatchUVs.overflows - uv, 0);
    EXPECT_EQ(gBatchPolygons.overflows - records, 0);
    EXPECT_EQ(gBatchVertices.overflows - vertices, 0);
    // The first refused request was for a quad's 4 entries on top of a full buffer, and the mark
    // includes it.
    EXPECT_GE(gBatchVertexLists.highWater, kBatchEntries + 4);
    // 300 triangles of 10 entries fill the 3000 exactly, so no gap is left at the end.
    EXPECT_EQ(gBatchVertexLists.next, gBatchVertexLists.end);
    EXPECT_EQ(gBatchVertices.next - gBatchVertices.base, 600);   // the dropped ones gave theirs back
    ASSERT_EQ(QueuedObjects().size(), 1u);
    EXPECT_EQ(ListOf(QueuedObjects()[0]->head).size(), 600u);

    // The next frame starts from the first slots again.
    ResetPolyBuffers();
    EXPECT_EQ(gBatchPolygons.next, gBatchPolygons.base);
    EXPECT_EQ(gBatchVertices.next, gBatchVertices.base);
    EXPECT_EQ(gBatchVertexLists.next, gBatchVertexLists.base);
}

}  // namespace
