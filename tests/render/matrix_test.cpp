// The matrix stacks (depth, the both-stacks push rule, pops at the bottom, the order of
// products), rotation about each axis, and polygon outlines.
#include "render/matrix.h"

#include "host/hostdisplay.h"
#include "render/polygon.h"
#include "ui/display.h"
#include "ui/draw2d.h"
#include "world/maths/util3d.h"

#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <utility>

namespace {

using Points = std::set<std::pair<int, int>>;

// Drives the two matrix stacks through push, multiply and pop, reading the result back from the
// selected stack's top, then checks axis rotations and the polygon outlines drawn into a small
// locked surface. The stacks, the selector, the locked surface's description and the clip
// rectangle are all globals, so the fixtures set them up and put them back around each test.
// Matrices are 12 floats, three rows of four with the translation last in each row, and act on
// column vectors.
struct Vec {
    float x, y, z;
};

Vec Apply(const float* m, Vec p)
{
    return {m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3], m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
            m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]};
}

void Translation(float* m, float x, float y, float z)
{
    const float t[12] = {1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z};
    for (int i = 0; i < 12; ++i)
        m[i] = t[i];
}

// With only unit x steps multiplied in, this counts the steps gathered in the selected stack's top
// slot, which tells the tests which slot they are on.
float TopX()
{
    float m[12];
    GetMatrix(m);
    return m[3];
}

class MatrixTest : public testing::Test {
protected:
    void SetUp() override
    {
        BuildTrigTables();
        ASSERT_EQ(InitRenderer(), 1);
        Translation(m_step, 1, 0, 0);
    }
    // Tests leave pushed slots and changed matrices behind, so the renderer is initialised again
    // rather than unwound.
    void TearDown() override { InitRenderer(); }
    float m_step[12];
};

// Slot 0 starts as the identity and each push copies the top, so slot i holds x = i up to slot 9.
// The tenth step then lands on slot 9 as well, making it 9 + 1 = 10, and one pop shows slot 8 with
// x = 8.
TEST_F(MatrixTest, TenPushesFillTheStackAndTheTenthIsRefused)
{
    for (int i = 1; i <= 10; ++i) {
        PushMatrix();
        MultMatrix(m_step);
    }
    // Slots 1..9 were pushed; the refused tenth push left the step on slot 9.
    EXPECT_FLOAT_EQ(TopX(), 10);
    PopMatrix();
    EXPECT_FLOAT_EQ(TopX(), 8);
    // More pops than there are slots: the extra ones must stop at slot 0, whose x is still 0.
    for (int i = 0; i < 20; ++i)
        PopMatrix();
    EXPECT_FLOAT_EQ(TopX(), 0);
}

TEST_F(MatrixTest, APushIsRefusedWhileTheOtherStackIsFull)
{
    SelectMatrixStack(1);
    // Nine pushes fill stack 1, as slot 0 is already in use.
    for (int i = 0; i < 9; ++i)
        PushMatrix();
    SelectMatrixStack(0);
    PushMatrix();
    MultMatrix(m_step);   // lands on slot 0: the push did nothing
    PopMatrix();          // at the bottom: nothing
    EXPECT_FLOAT_EQ(TopX(), 1);
    LoadIdentityMatrix();
    EXPECT_FLOAT_EQ(TopX(), 0);

    // Once stack 1 has room again, stack 0 pushes.
    SelectMatrixStack(1);
    PopMatrix();
    SelectMatrixStack(0);
    PushMatrix();
    MultMatrix(m_step);
    // This time the push took effect, so the pop discards the step with slot 1 and slot 0 stays
    // the identity.
    PopMatrix();
    EXPECT_FLOAT_EQ(TopX(), 0);
}

TEST_F(MatrixTest, AnInvalidSelectorMakesEveryOperationDoNothing)
{
    MultMatrix(m_step);
    SelectMatrixStack(2);
    PushMatrix();
    MultMatrix(m_step);
    LoadIdentityMatrix();
    float m[12] = {};
    // A marker: GetMatrix must leave the caller's buffer alone when no valid stack is selected.
    m[3] = 42;
    GetMatrix(m);
    EXPECT_FLOAT_EQ(m[3], 42);
    SelectMatrixStack(0);
    // Still the single step made before the bad selector, so none of the calls in between reached
    // stack 0.
    EXPECT_FLOAT_EQ(TopX(), 1);
}

TEST_F(MatrixTest, ProductsApplyTheNewMatrixFirst)
{
    // A quarter turn about y: x goes to -z, z to x.
    const float r[12] = {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0};
    float t[12];
    Translation(t, 10, 0, 0);
    MultMatrix(t);
    float m[12];
    GetMatrix(m);
    for (int i = 0; i < 12; ++i)
        EXPECT_FLOAT_EQ(m[i], t[i]) << i;

    LoadIdentityMatrix();
    MultMatrix(r);
    // The top becomes r * t, so a point meets t first. The other order would turn (1, 2, 3) to (3,
    // 2, -1) and then move it to (13, 2, -1).
    MultMatrix(t);
    GetMatrix(m);
    Vec p = Apply(m, {1, 2, 3});
    // Moved by T to (11, 2, 3), then turned: (3, 2, -11).
    EXPECT_FLOAT_EQ(p.x, 3);
    EXPECT_FLOAT_EQ(p.y, 2);
    EXPECT_FLOAT_EQ(p.z, -11);
}

TEST_F(MatrixTest, RotateAboutEachAxis)
{
    // An angle of 512 is a quarter turn, so 2048 make a full one. About axis 2, x becomes -y and y
    // becomes x, taking (1, 2, 3) to (-2, 1, 3); the negative angle turns it the other way.
    struct Case {
        int axis;
        int16_t angle;
        Vec expected;
    } cases[] = {
        {0, 512, {1, -3, 2}},
        {1, 512, {-3, 2, 1}},   // the opposite sense to the heading rotation
        {2, 512, {-2, 1, 3}},
        {0, 0, {1, 2, 3}},
        {2, -512, {2, -1, 3}},
        {3, 512, {9, 9, 9}},    // no such axis: the destination stays
        {-1, 512, {9, 9, 9}},
    };
    const float source[3] = {1, 2, 3};
    for (const Case& c : cases) {
        float dest[3] = {9, 9, 9};
        RotateAboutAxis(dest, source, c.angle, c.axis);
        EXPECT_NEAR(dest[0], c.expected.x, 1e-5f) << c.axis << " " << c.angle;
        EXPECT_NEAR(dest[1], c.expected.y, 1e-5f) << c.axis << " " << c.angle;
        EXPECT_NEAR(dest[2], c.expected.z, 1e-5f) << c.axis << " " << c.angle;
    }
    // In place.
    float v[3] = {1, 2, 3};
    // Source and destination are the same array, so the old x must be read before it is
    // overwritten; otherwise y would come out as -2 instead of 1.
    RotateAboutAxis(v, v, 512, 2);
    EXPECT_NEAR(v[0], -2, 1e-5f);
    EXPECT_NEAR(v[1], 1, 1e-5f);
}

// A 64 x 48 surface locked for 2D drawing.
class PolylineTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(HostCreateSurface(nullptr, 64, 48, HOST_CAPS_OFFSCREENPLAIN, &m_surface), HOST_S_OK);
        // Saved before the lock, so TearDown restores the rectangle as it was before the fixture
        // did any drawing work.
        m_savedClip = gClipRect;
        LockSurface(m_surface);
        ASSERT_NE(gSurfaceDesc.pixels, nullptr);
    }
    void TearDown() override
    {
        UnlockSurface(m_surface);
        HostReleaseSurface(m_surface);
        gClipRect = m_savedClip;
    }
    // Scans the full pitch rather than the width, so a pixel written into row padding is found
    // too. Only non-zero bytes count, so the tests draw in non-zero colours.
    static Points Written()
    {
        Points p;
        for (int y = 0; y < gSurfaceDesc.height; ++y)
            for (int x = 0; x < gSurfaceDesc.pitch; ++x)
                if (gSurfaceDesc.pixels[y * gSurfaceDesc.pitch + x])
                    p.insert({x, y});
        return p;
    }
    static uint8_t At(int x, int y) { return gSurfaceDesc.pixels[y * gSurfaceDesc.pitch + x]; }

    HostSurface* m_surface = nullptr;
    ClipRect m_savedClip{};
};

TEST_F(PolylineTest, ATriangleIsOutlinedByThreeLinesTheLastClosingIt)
{
    // Coordinates are truncated, not rounded: the corners land on (10, 10), (10, 30) and (30, 30),
    // where rounding would put the first at x = 11 and the second at y = 31.
    PolyVertex v[3] = {{10.7f, 10.2f, 5, 0}, {10.1f, 30.9f, 5, 0}, {30.5f, 30.0f, 5, 0}};
    PolyVertex* list[3] = {&v[0], &v[1], &v[2]};
    Polygon p{};
    p.count = 3;
    p.vertices = list;
    DrawPolylines(&p, 251);
    Points expected;
    for (int i = 10; i <= 30; ++i) {
        expected.insert({10, i});   // down the left
        expected.insert({i, 30});   // along the bottom
        expected.insert({i, i});    // back to the first vertex
    }
    // Comparing whole sets also catches stray pixels, not just gaps in the outline.
    EXPECT_EQ(Written(), expected);
    EXPECT_EQ(At(10, 20), 251);
}

TEST_F(PolylineTest, ColourMinusOneTakesEachPolygonsOwnColour)
{
    uint8_t texels[4] = {88, 1, 2, 3};
    NamedBitmap texture{2, 2, texels};
    float uvs[6] = {};
    float shades[3] = {99.9f, 5, 5};
    struct Case {
        uint32_t flags;
        int32_t given;
        uint8_t expected;
    } cases[] = {
        {0, -1, 77},                            // flat: the colour field
        {kPolyTextured, -1, 88},                // the first texel
        {kPolyTextured | kPolyShaded, -1, 88},  // texture before shade
        {kPolyShaded, -1, 99},                  // the first shade, truncated
        {kPolyTextured, 251, 251},              // a given colour wins
    };
    for (const Case& c : cases) {
        // Clears the previous case's outline. Two neighbouring cases expect 88, so without this
        // the second would pass even if nothing were drawn.
        memset(gSurfaceDesc.pixels, 0, size_t(gSurfaceDesc.pitch) * size_t(gSurfaceDesc.height));
        PolyVertex v[3] = {{5, 5, 1, 0}, {5, 20, 1, 0}, {20, 20, 1, 0}};
        PolyVertex* list[3] = {&v[0], &v[1], &v[2]};
        Polygon p{};
        p.count = 3;
        p.vertices = list;
        p.flags = c.flags;
        p.colour = 77;
        p.texture = &texture;
        // The one attrib pointer carries texture coordinates for textured polygons and shades
        // otherwise.
        p.attrib = c.flags & kPolyTextured ? uvs : shades;
        DrawPolylines(&p, c.given);
        // (5, 12) lies on the first edge, which runs down x = 5 from y = 5 to 20.
        EXPECT_EQ(At(5, 12), c.expected) << c.flags;
    }
}

TEST_F(PolylineTest, PointSpriteRecordsAreSkippedAndTheListIsFollowed)
{
    // Packed points, which would be wild pointers if read as vertex pointers.
    float points[9] = {1e9f, 2e9f, 3e9f, 4e9f, 5e9f, 6e9f, 7e9f, 8e9f, 9e9f};
    uint8_t on[3] = {1, 1, 1};
    Polygon a{}, b{};
    a.count = 3;
    a.vertices = reinterpret_cast<PolyVertex**>(points);
    a.attrib = reinterpret_cast<float*>(on);
    a.flags = kPolyPointSprite;
    // Copied before a.next is set, so b.next stays null and ends the list; copying afterwards
    // would link b to itself.
    b = a;
    b.flags = kPolyPointSprite2 | kPolyTextured;
    a.next = &b;
    DrawPolylines(&a, -1);
    EXPECT_TRUE(Written().empty());

    PolyVertex v[2] = {{40, 5, 1, 0}, {40, 15, 1, 0}};
    PolyVertex* list[2] = {&v[0], &v[1]};
    Polygon line{};
    line.count = 2;
    line.vertices = list;
    // A drawable record behind the two sprites shows that skipping a record still follows its next
    // pointer. With two vertices, the closing line just retraces the first.
    b.next = &line;
    DrawPolylines(&a, 9);
    EXPECT_EQ(At(40, 10), 9);
}

}  // namespace
