// Light halos: what is stored (behind the near limit, the 21st, across the view's edge with
// its falloff terms moved to the clipped row and column, no radius), and the brightening
// against the depth buffer with its ramp rows capped.
#include "rasterfixture.h"
#include "render/graphicsoptions.h"
#include "render/lighthalo.h"
#include "render/polybuffers.h"
#include "render/view.h"
#include "world/maths/util3d.h"

#include <gtest/gtest.h>

namespace {

class LightHalos : public testing::Test {
protected:
    void SetUp() override
    {
        BuildTrigTables();
        ASSERT_EQ(InitLightHaloPool(), 1);
        ASSERT_EQ(InitPolyBuffers(), 1);
        ResetPolyBuffers();
        SetViewParams(&gViewParams, 32, 24, 64, 48, 0, 48, 0, 64);
        SetCameraView(gCameraView, 0, 0, 0, 0, 0, 0);
        m_lighting = gDynamicLighting;
        gDynamicLighting = 1;
    }
    void TearDown() override
    {
        FreeLightHaloPool();
        FreePolyBuffers();
        gDynamicLighting = m_lighting;
    }
    static const LightHalo& Halo(int i) { return gLightHaloPool->records[i]; }
    int32_t m_lighting = 1;
};

TEST_F(LightHalos, HalosNearerThan100OrPastTheTwentiethAreNotStored)
{
    struct Case {
        float depth;
        int stored;
    };
    for (Case c : {Case{100.0f, 0}, Case{100.5f, 1}, Case{-500.0f, 0}}) {
        ResetLightHalos();
        EXPECT_EQ(AddLightHalo(Vec3{0, 0, c.depth}, 1, 5, 0, 0), 1) << c.depth;
        EXPECT_EQ(LightHaloCount(), c.stored) << c.depth;
    }
    ResetLightHalos();
    const int32_t refused = gLightHaloRefusals;
    for (int i = 0; i < kLightHalos; ++i)
        EXPECT_EQ(AddLightHalo(Vec3{0, 0, 1000}, 10, 5, 0, 0), 1);
    EXPECT_EQ(gLightHaloRefusals, refused);
    EXPECT_EQ(AddLightHalo(Vec3{0, 0, 1000}, 10, 5, 0, 0), 0);
    EXPECT_EQ(LightHaloCount(), kLightHalos);
    EXPECT_EQ(gLightHaloRefusals, refused + 1);
    // Off with the option: not a refusal of the pool.
    ResetLightHalos();
    gDynamicLighting = 0;
    EXPECT_EQ(AddLightHalo(Vec3{0, 0, 1000}, 10, 5, 0, 0), 0);
    EXPECT_EQ(LightHaloCount(), 0);
    EXPECT_EQ(gLightHaloRefusals, refused + 1);
}

TEST_F(LightHalos, AHaloAcrossTheViewsEdgeKeepsTheFalloffOfItsClippedRowAndColumn)
{
    // Focal 55.43 at 64 wide; radius 200 at depth 1000: 11.1 pixels, centred 20 pixels left
    // of the view's centre... across the left edge when the centre is at x = 5.
    const float focal = gViewParams.focal;
    const float X = (32.0f - 5.0f) * 1000.0f / focal;   // screen x = 32 - focal X / z = 5
    ASSERT_EQ(AddLightHalo(Vec3{X, 0, 1000}, 200, 5, 0, 0), 1);
    ASSERT_EQ(LightHaloCount(), 1);
    const LightHalo& h = Halo(0);
    const float rx = 200 * focal / 1000, sx = 32 - focal * X / 1000;
    const int32_t left = int32_t(sx - rx), right = int32_t(sx + rx) + 1;
    ASSERT_LT(left, 0);
    EXPECT_EQ(h.left, 0);
    EXPECT_EQ(h.right, right);
    // The column term at the clipped column: R - u^2 R with u = 2 (0 - left) / W - 1.
    const float hx = 2.0f / float(right - left), ux = hx * float(0 - left) - 1.0f;
    EXPECT_FLOAT_EQ(h.xValue, 200 - ux * ux * 200);
    EXPECT_FLOAT_EQ(h.xDelta2, -2.0f * 200 * hx * hx);
    EXPECT_GT(gMaskRectCount, 0);
    EXPECT_EQ(gMaskRects[gMaskRectCount - 1].left, 0);

    // Wholly left of the view: nothing stored.
    ResetLightHalos();
    EXPECT_EQ(AddLightHalo(Vec3{X * 3, 0, 1000}, 200, 5, 0, 0), 1);
    EXPECT_EQ(LightHaloCount(), 0);
}

TEST_F(LightHalos, HalosLiftPixelsByTheirFalloffAndDepthAndNoMoreThanTheTopRow)
{
    ShadeTableGuard shades;
    ShadeTableGuard::Synthetic();
    struct Case {
        const char* what;
        float radius, intensity;
        uint16_t depth;   // of the whole depth buffer
        int centre;       // the centre pixel's shift: 15 at row 47, 0 for untouched
    };
    const Case cases[] = {
        {"intensity 0", 15, 0, 1000, 0},
        {"radius and intensity 15", 15, 15, 1000, 15},
        {"intensity past the ramp", 15, 60, 1000, 15},
        {"scene far nearer", 15, 15, 900, 0},
        {"no radius", 0, 15, 1000, 0},
        {"negative radius", -5, 15, 1000, 0},
    };
    for (const Case& c : cases) {
        ResetLightHalos();
        Canvas canvas(64, 48, 0);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                canvas.DepthAt(x, y) = c.depth;
        const int32_t masks = gMaskRectCount;
        AddLightHalo(Vec3{0, 0, 1000}, c.radius, c.intensity, 0, 0);
        EXPECT_EQ(LightHaloCount(), 1) << c.what;
        EXPECT_EQ(gMaskRectCount, masks + 1) << c.what;
        DrawLightHalos(canvas.Bits(), canvas.pitch, canvas.Depth(), canvas.depthWidth, 64, 48);
        EXPECT_EQ(canvas.At(32, 24), c.centre) << c.what;
        int lifted = 0, tooHigh = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                lifted += canvas.At(x, y) != 0;
                tooHigh += canvas.At(x, y) > 15;
            }
        EXPECT_EQ(tooHigh, 0) << c.what;
        if (c.centre == 0) {
            EXPECT_EQ(lifted, 0) << c.what;
        }
        EXPECT_TRUE(canvas.CanariesIntact()) << c.what;
    }
}

TEST_F(LightHalos, APoolThatCannotBeMadeIsReportedAndFreedSafely)
{
    FreeLightHaloPool();
    for (int32_t fail : {0, 1}) {
        gPoolFailAfter = fail;
        EXPECT_EQ(InitLightHaloPool(), 0) << fail;
        gPoolFailAfter = -1;
        EXPECT_EQ(gLightHaloPool, nullptr);
        EXPECT_EQ(AddLightHalo(Vec3{0, 0, 1000}, 10, 5, 0, 0), 0);
        FreeLightHaloPool();
    }
}

}  // namespace
