// The view: projection parameters of the mission frame's rectangles, the view-axis
// thresholds, the camera matrix as the inverse of the frustum's placement, the directions
// heading, pitch and roll turn the view, and the view shift's clip edge.
#include "render/view.h"

#include "player/headsup.h"
#include "ui/display.h"
#include "ui/draw2d.h"
#include "world/maths/util3d.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Sets the projection, view axis, frustum and camera matrix from chosen rectangles and angles and
// compares them with values worked out by hand. The frustum and the matrix are built separately
// from the same position and angles, so sending the frustum's corners through the matrix checks
// one against the other. Angles count 2048 to a full turn, and SetUp builds the trig tables before
// any are used. The results live in globals that outlast a test, so SetUp also puts the half field
// of view back to 30 degrees.
class ViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        BuildTrigTables();
        gHalfFov = 30.0f;
    }
};

// The mission frame's rectangle for a w x h screen at view size s, without insets.
void MissionView(float w, float h, float s)
{
    // The rectangle shrinks about the screen's centre: 640 x 480 at size 0.5 gives left 160 and
    // top 120, hence right 480 and bottom 360. SetViewParams takes the edges in the order top,
    // bottom, left, right.
    float left = w / 2 * (1 - s), top = h / 2 * (1 - s);
    SetViewParams(&gViewParams, w / 2, h / 2, w * s, h * s, top, h - top, left, w - left);
}

struct Vec {
    float x, y, z;
};

// Multiplies a point by a matrix of three rows of four, stored row after row, with the translation
// in the fourth column. There is no perspective division; ProjectToScreen does that part.
Vec Apply(const float* m, Vec p)
{
    return {m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3], m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
            m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]};
}

TEST_F(ViewTest, MissionFrameRectanglesGiveCentreEdgesAspectAndFocal)
{
    // The focal length is half the rectangle's width over the tangent of the half angle: 320 / tan
    // 30 = 554.2563, and half of that at size 0.5.
    struct Case {
        float s;
        float left, top, right, bottom;
        float focal;
    } cases[] = {
        {1.0f, 0, 0, 640, 480, 554.2563f},
        {0.5f, 160, 120, 480, 360, 277.1281f},
    };
    for (const Case& c : cases) {
        MissionView(640, 480, c.s);
        EXPECT_FLOAT_EQ(gViewParams.centreX, 320) << c.s;
        EXPECT_FLOAT_EQ(gViewParams.centreY, 240) << c.s;
        EXPECT_FLOAT_EQ(gViewParams.left, c.left) << c.s;
        EXPECT_FLOAT_EQ(gViewParams.top, c.top) << c.s;
        EXPECT_FLOAT_EQ(gViewParams.right, c.right) << c.s;
        EXPECT_FLOAT_EQ(gViewParams.bottom, c.bottom) << c.s;
        EXPECT_EQ(gViewParams.leftInt, int(c.left)) << c.s;
        EXPECT_EQ(gViewParams.topInt, int(c.top)) << c.s;
        EXPECT_EQ(gViewParams.rightInt, int(c.right)) << c.s;
        EXPECT_EQ(gViewParams.bottomInt, int(c.bottom)) << c.s;
        EXPECT_FLOAT_EQ(gViewParams.aspect, 1.0f) << c.s;
        EXPECT_NEAR(gViewParams.focal, c.focal, 0.001f) << c.s;
    }
    // A wider field of view shortens the focal length; edges are truncated toward zero.
    gHalfFov = 45.0f;
    SetViewParams(&gViewParams, 100, 50, 200, 100, 10.75f, 90.5f, -0.5f, 199.9f);
    // Half the width is 100 and tan 45 is 1, so the focal length is 100 as well.
    EXPECT_NEAR(gViewParams.focal, 100.0f, 0.001f);
    EXPECT_FLOAT_EQ(gViewParams.aspect, 100.0f * 4 / (200.0f * 3));
    EXPECT_EQ(gViewParams.topInt, 10);
    // The left edge of -0.5 becomes 0; rounding down would give -1.
    EXPECT_EQ(gViewParams.leftInt, 0);
    EXPECT_EQ(gViewParams.bottomInt, 90);
    EXPECT_EQ(gViewParams.rightInt, 199);
}

TEST_F(ViewTest, ViewAxisThresholds)
{
    // Axis 1 is z and 0 is x. The exact diagonals 256, 768, 1280 and 1792 all go to z, and x
    // begins one unit inside them. A heading of -512 points the same way as 1536 but gives 1, so
    // the heading is not wrapped into 0..2047 first.
    struct Case {
        int16_t heading;
        int32_t axis;
    } cases[] = {{0, 1},    {256, 1},  {257, 0},  {512, 0},  {767, 0},  {768, 1},  {1024, 1},
                 {1280, 1}, {1281, 0}, {1536, 0}, {1791, 0}, {1792, 1}, {2047, 1}, {-512, 1}};
    for (const Case& c : cases) {
        // 7 is neither axis, so a call that leaves the value alone fails instead of passing on the
        // previous case's result.
        gViewAxis = 7;
        SetViewAxis(c.heading);
        EXPECT_EQ(gViewAxis, c.axis) << c.heading;
    }
}

TEST_F(ViewTest, IdentityCameraProjectsAPointToTheRightOfItLeftOfCentre)
{
    MissionView(640, 480, 1.0f);
    SetCameraView(gCameraView, 0, 0, 0, 0, 0, 0);
    const float identity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    for (int i = 0; i < 12; ++i)
        EXPECT_FLOAT_EQ(gCameraView[i], identity[i]) << i;

    // Camera x grows toward the screen's left: the point lands at 320 - 554.2563 * 10 / 100 =
    // 264.57. The depth is passed as its reciprocal.
    Vec p = Apply(gCameraView, {10, 0, 100});
    float sx = 0, sy = 0;
    const ViewParams& v = gViewParams;
    ProjectToScreen(v.centreX, v.centreY, v.focal, v.aspect, p.x, p.y, 1.0f / p.z, &sx, &sy);
    EXPECT_NEAR(sx, 320 - 55.42563f, 0.001f);
    EXPECT_FLOAT_EQ(sy, 240);
    // Up in camera space is up on the screen.
    ProjectToScreen(v.centreX, v.centreY, v.focal, v.aspect, 0, 10, 1.0f / 100, &sx, &sy);
    EXPECT_NEAR(sy, 240 - 55.42563f, 0.001f);
}

// The camera matrix takes the frustum's far corners back to camera space: the view is the
// inverse of the placement, whatever the angles.
TEST_F(ViewTest, CameraViewInvertsTheFrustumPlacement)
{
    // The cases include negative angles, pitches beyond a quarter turn and positions out to
    // 131072, where neighbouring floats are 1/64 apart. The tolerances below leave room for that
    // rounding.
    struct Case {
        int16_t heading, pitch, roll;
        float x, y, z;
    } cases[] = {
        {0, 0, 0, 0, 0, 0},           {512, 0, 0, 1000, 50, -300}, {300, 100, 0, 65536, 900, 12345},
        {1800, -200, 77, -5, 5, 5},   {1024, 511, 1023, 7, 8, 9},  {-700, 1500, -40, 131072, 0, 131072},
        {2047, 2047, 2047, 1, -1, 1},
    };
    const float d = 17000.0f;
    // Half the side of the far rectangle: 17000 * tan 30 = 9814.96.
    const float t = 9814.96f;
    // The corner order in camera space, starting at +x +y and going round. Corners 0 and 2 are
    // therefore opposite, which the direction test relies on too.
    const Vec expected[4] = {{t, t, d}, {-t, t, d}, {-t, -t, d}, {t, -t, d}};
    for (const Case& c : cases) {
        SetViewFrustum(&gViewFrustum, c.x, c.y, c.z, c.roll, c.pitch, c.heading, d);
        SetCameraView(gCameraView, c.x, c.y, c.z, c.roll, c.pitch, c.heading);
        EXPECT_FLOAT_EQ(gViewFrustum.position[0], c.x);
        EXPECT_FLOAT_EQ(gViewFrustum.position[1], c.y);
        EXPECT_FLOAT_EQ(gViewFrustum.position[2], c.z);
        // The camera's own position must land on the origin, which checks the translation apart
        // from the rotation.
        Vec origin = Apply(gCameraView, {c.x, c.y, c.z});
        EXPECT_NEAR(origin.x, 0, 0.05f) << c.heading;
        EXPECT_NEAR(origin.y, 0, 0.05f) << c.heading;
        EXPECT_NEAR(origin.z, 0, 0.05f) << c.heading;
        for (int k = 0; k < 4; ++k) {
            const float* w = gViewFrustum.corners[k];
            Vec back = Apply(gCameraView, {w[0], w[1], w[2]});
            EXPECT_NEAR(back.x, expected[k].x, 0.1f) << c.heading << " corner " << k;
            EXPECT_NEAR(back.y, expected[k].y, 0.1f) << c.heading << " corner " << k;
            EXPECT_NEAR(back.z, expected[k].z, 0.1f) << c.heading << " corner " << k;
        }
    }
}

// Heading h looks towards (sin h, 0, cos h); positive pitch looks down; positive roll turns
// the camera's x axis (the screen's left) towards +y.
TEST_F(ViewTest, AnglesTurnTheViewAsTheCameraConventionsSay)
{
    struct Case {
        int16_t heading, pitch, roll;
        Vec forward, left;
    } cases[] = {
        {0, 0, 0, {0, 0, 1}, {1, 0, 0}},
        {512, 0, 0, {1, 0, 0}, {0, 0, -1}},
        {1024, 0, 0, {0, 0, -1}, {-1, 0, 0}},
        {0, 512, 0, {0, -1, 0}, {1, 0, 0}},
        {0, 0, 512, {0, 0, 1}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        // With the frustum at the origin, the corners are pure offsets from the camera and need no
        // position subtracted.
        SetViewFrustum(&gViewFrustum, 0, 0, 0, c.roll, c.pitch, c.heading, 1000.0f);
        const auto& k = gViewFrustum.corners;
        // Corners 0 and 2 are opposite, so their sideways parts cancel in the sum and twice the
        // distance of 1000 along the view remains. Dividing by 2000 gives a unit vector.
        Vec forward = {(k[0][0] + k[2][0]) / 2000, (k[0][1] + k[2][1]) / 2000, (k[0][2] + k[2][2]) / 2000};
        float t = std::tan(30.0f * float(kDegreesToRadians)) * 1000.0f;
        // Corners 0 and 1 differ only along the camera's x axis, by the full side 2t, about
        // 1154.7, so the quotient is a unit vector too.
        Vec left = {(k[0][0] - k[1][0]) / (2 * t), (k[0][1] - k[1][1]) / (2 * t), (k[0][2] - k[1][2]) / (2 * t)};
        EXPECT_NEAR(forward.x, c.forward.x, 1e-4f) << c.heading << " " << c.pitch << " " << c.roll;
        EXPECT_NEAR(forward.y, c.forward.y, 1e-4f) << c.heading << " " << c.pitch << " " << c.roll;
        EXPECT_NEAR(forward.z, c.forward.z, 1e-4f) << c.heading << " " << c.pitch << " " << c.roll;
        EXPECT_NEAR(left.x, c.left.x, 1e-4f) << c.heading << " " << c.pitch << " " << c.roll;
        EXPECT_NEAR(left.y, c.left.y, 1e-4f) << c.heading << " " << c.pitch << " " << c.roll;
        EXPECT_NEAR(left.z, c.left.z, 1e-4f) << c.heading << " " << c.pitch << " " << c.roll;
    }
}

// The far rectangle is as high as it is wide, with 17000 * tan 30 on each side of the axis; the
// screen's 4 to 3 shape plays no part in it.
TEST_F(ViewTest, FrustumFarRectangleIsSquareAtTheHorizon)
{
    SetViewFrustum(&gViewFrustum, 0, 0, 0, 0, 0, 0, 17000.0f);
    EXPECT_NEAR(gViewFrustum.corners[0][0], 9814.96f, 0.01f);
    EXPECT_NEAR(gViewFrustum.corners[0][1], 9814.96f, 0.01f);
    EXPECT_FLOAT_EQ(gViewFrustum.corners[0][2], 17000.0f);
    EXPECT_NEAR(gViewFrustum.corners[2][0], -9814.96f, 0.01f);
    EXPECT_NEAR(gViewFrustum.corners[2][1], -9814.96f, 0.01f);
}

TEST_F(ViewTest, ViewShiftMovesTheClipBottomAndTheHudResetsIt)
{
    // The fixture does not restore these two globals, so the test saves them here and puts them
    // back at its end.
    int32_t savedHeight = gScreenHeight;
    ClipRect savedClip = gClipRect;
    gScreenHeight = 480;
    SetViewShift(31.7f);
    EXPECT_FLOAT_EQ(gViewShift, 31.7f);
    // A shift of 31.7 takes 31 whole rows off the bottom, 480 - 31 = 449; the fraction does not
    // cost another row.
    EXPECT_EQ(gClipRect.bottom, 449);
    UseFullViewHeight();
    EXPECT_FLOAT_EQ(gViewShift, 0.0f);
    EXPECT_EQ(gClipRect.bottom, 480);

    // Shifts the view again so that the clip bottom is no longer 480; otherwise the check after
    // SetScreenSize could not tell that the call resets it.
    SetViewShift(20.0f);
    SetScreenSize(2);
    EXPECT_EQ(gHudMode, 2);
    EXPECT_EQ(gClipRect.bottom, 480);
    SetScreenSize(3);
    EXPECT_EQ(gHudMode, 0);
    gScreenHeight = savedHeight;
    gClipRect = savedClip;
}

TEST_F(ViewTest, InitViewFovDoublesTheHalfAngle)
{
    gHalfFov = 22.5f;
    // Cleared first, so that the 45 below can only come from InitViewFov.
    gFieldOfView = 0;
    InitViewFov();
    EXPECT_FLOAT_EQ(gFieldOfView, 45.0f);
    // SetUp restores the half angle but not gFieldOfView, so the doubled value is brought back to
    // 60 here for whatever runs next.
    gHalfFov = 30.0f;
    InitViewFov();
}

}  // namespace
