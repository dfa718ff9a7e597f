// The batch buffers and mask rectangles: the allocation order and its failure at each
// buffer, the frame reset, rectangles clamped to the screen or refused, and the polygons
// that gain depth writing under them.
#include "render/polybuffers.h"

#include "pipelinefixture.h"
#include "platform/newnew.h"
#include "ui/display.h"

#include <gtest/gtest.h>

namespace {

// Gives each test freshly allocated batch buffers and a 640 by 480 screen, the size the clamping
// cases are worked out for. The screen size and the buffers are globals, so the old size is saved
// before it is overwritten and put back afterwards.
class PolyBufferTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_width = gScreenWidth;
        m_height = gScreenHeight;
        gScreenWidth = 640;
        gScreenHeight = 480;
        // A failure here skips the test body, but TearDown still runs and restores the globals.
        ASSERT_EQ(InitPolyBuffers(), 1);
    }
    void TearDown() override
    {
        // Cleared first, so that a test that ends early cannot leave allocation failures switched
        // on for later tests.
        gPoolFailAfter = -1;
        FreePolyBuffers();
        gScreenWidth = m_width;
        gScreenHeight = m_height;
    }
    int32_t m_width = 0, m_height = 0;
};

TEST_F(PolyBufferTest, InitStopsAtTheFirstBufferThatCannotBeAllocated)
{
    // SetUp has already allocated everything; the null checks below need to start from empty
    // pointers.
    FreePolyBuffers();
    // made is the number of allocations that succeed before one fails, so 0 to 6 makes each of the
    // seven buffers the failing one in turn.
    for (int32_t made = 0; made < 7; ++made) {
        gPoolFailAfter = made;
        EXPECT_EQ(InitPolyBuffers(), 0) << made;
        gPoolFailAfter = -1;
        // The buffers before the failed one exist, none after it was tried.
        const bool made7[7] = {gBatchPolygons.base != nullptr, gBatchVertices.base != nullptr,
                               gBatchVertexLists.base != nullptr, gBatchUVs.base != nullptr,
                               gBatchUVs2.base != nullptr, gBatchShades.base != nullptr, gMaskRects != nullptr};
        // The array above lists the buffers in allocation order. With made = 3 the polygons,
        // vertices and vertex lists must exist and the other four must be null.
        for (int32_t i = 0; i < 7; ++i)
            EXPECT_EQ(made7[i], i < made) << made << " " << i;
        // Frees a partly built set, and returns the pointers to null for the next round.
        FreePolyBuffers();
    }
    ASSERT_EQ(InitPolyBuffers(), 1);
    EXPECT_EQ(gBatchPolygons.end - gBatchPolygons.base, kBatchPolygons);
    EXPECT_EQ(gBatchVertices.end - gBatchVertices.base, kBatchEntries);
    EXPECT_EQ(gBatchVertexLists.end - gBatchVertexLists.base, kBatchEntries);
    // Two floats, u and v, for each entry.
    EXPECT_EQ(gBatchUVs.end - gBatchUVs.base, kBatchEntries * 2);
    EXPECT_EQ(gBatchUVs2.end - gBatchUVs2.base, kBatchEntries * 2);
    EXPECT_EQ(gBatchShades.end - gBatchShades.base, kBatchEntries);
    EXPECT_NE(gMaskRects, nullptr);
}

TEST_F(PolyBufferTest, AfterAResetTheNextVertexTakesTheFirstSlot)
{
    PolyVertex* first = gBatchVertices.Take(1);
    EXPECT_EQ(first, gBatchVertices.base);
    gBatchVertices.Take(10);
    gBatchPolygons.Take(3);
    // The order is top, left, bottom, right: rows come before columns.
    const MaskRect r = {0, 0, 10, 10};
    AddMaskRect(0, &r);
    ResetPolyBuffers();
    EXPECT_EQ(gBatchVertices.Take(1), first);
    EXPECT_EQ(gBatchPolygons.Take(1), gBatchPolygons.base);
    EXPECT_EQ(gMaskRectCount, 0);
}

// The limits are the screen size itself, not the last pixel: a bottom of 480 or a right of 640 is
// kept, while a top of 480 or a left of 640 is refused. An edge at 0 still counts as on the
// screen.
TEST_F(PolyBufferTest, MaskRectanglesAreClampedToTheScreenOrRefused)
{
    struct Case {
        MaskRect in;
        bool stored;
        MaskRect out;
    } cases[] = {
        {{10, 20, 30, 40}, true, {10, 20, 30, 40}},
        {{-5, -7, 500, 700}, true, {0, 0, 480, 640}},
        {{479, 639, 480, 640}, true, {479, 639, 480, 640}},
        {{-10, 5, -1, 50}, false, {}},     // above the screen
        {{480, 5, 490, 50}, false, {}},    // below
        {{5, -30, 50, -1}, false, {}},     // left of it
        {{5, 640, 50, 700}, false, {}},    // right of it
        {{-10, -10, 0, 0}, true, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Empties the list so that the case's rectangle lands in slot 0.
        ResetPolyBuffers();
        AddMaskRect(12345, &c.in);
        ASSERT_EQ(gMaskRectCount, c.stored ? 1 : 0) << c.in.top << " " << c.in.left;
        if (!c.stored)
            continue;
        EXPECT_EQ(gMaskRects[0].top, c.out.top);
        EXPECT_EQ(gMaskRects[0].left, c.out.left);
        EXPECT_EQ(gMaskRects[0].bottom, c.out.bottom);
        EXPECT_EQ(gMaskRects[0].right, c.out.right);
    }
    ResetPolyBuffers();
    // Rectangle i has top i, so slot 49 holding 49 shows that the fiftieth was stored in order and
    // that the last call did not overwrite it.
    for (int i = 0; i < 51; ++i) {
        const MaskRect r = {int16_t(i), 0, int16_t(i + 1), 10};
        AddMaskRect(0, &r);
    }
    EXPECT_EQ(gMaskRectCount, kMaxMaskRects);
    EXPECT_EQ(gMaskRects[49].top, 49);
}

TEST_F(PolyBufferTest, PolygonsWhoseBoxTouchesARectangleGainDepthWriting)
{
    // The first covers x 100 to 140 and y 100 to 120, both ends included.
    const MaskRect rects[] = {{100, 100, 120, 140}, {300, 300, 310, 310}};
    for (const MaskRect& r : rects)
        AddMaskRect(0, &r);
    struct Case {
        float x0, y0, x1, y1;   // the box of a triangle
        uint32_t flags;
        bool gains;
    } cases[] = {
        {110, 105, 130, 115, kPolyMaskCandidate, true},   // inside the first
        {140.9f, 50, 200, 99.5f, kPolyMaskCandidate, false},   // truncated to 140, but above it
        {140.9f, 50, 200, 100.5f, kPolyMaskCandidate, true},   // touches the corner (140, 100)
        {141, 110, 150, 115, kPolyMaskCandidate, false},   // right of it
        {10, 10, 600, 450, kPolyMaskCandidate, true},      // covers both
        {305, 305, 306, 306, kPolyMaskCandidate, true},    // inside the second
        {110, 105, 130, 115, kPolyTextured, false},        // not a candidate
        {-0.9f, 0, 99.9f, 400, kPolyMaskCandidate, false}, // right edge truncated to 99
    };
    for (const Case& c : cases) {
        // Three corners are enough to span the whole box from (x0, y0) to (x1, y1).
        Shape s({{c.x0, c.y0, 1, 1}, {c.x0, c.y1, 1, 1}, {c.x1, c.y1, 1, 1}}, c.flags);
        ApplyMaskRects(&s.p);
        EXPECT_EQ((s.p.flags & kPolyDepthWrite) != 0, c.gains) << c.x0 << " " << c.y0 << " " << c.x1 << " " << c.y1;
        // The polygon's other flags must come through unchanged.
        EXPECT_EQ(s.p.flags & ~kPolyDepthWrite, c.flags);
    }

    // The whole list is walked; with no rectangle nothing changes.
    Shape a({{110, 105, 1, 1}, {110, 115, 1, 1}, {130, 115, 1, 1}}, kPolyMaskCandidate);
    // The same box as a, second in the list: checking b shows that the walk goes past the head.
    Shape b({{110, 105, 1, 1}, {110, 115, 1, 1}, {130, 115, 1, 1}}, kPolyMaskCandidate);
    a.p.next = &b.p;
    // Drops the two rectangles added above, which would otherwise match both triangles.
    ResetPolyBuffers();
    ApplyMaskRects(&a.p);
    EXPECT_EQ(b.p.flags, kPolyMaskCandidate);
    AddMaskRect(0, &rects[0]);
    ApplyMaskRects(&a.p);
    EXPECT_EQ(b.p.flags, kPolyMaskCandidate | kPolyDepthWrite);
}

}  // namespace
