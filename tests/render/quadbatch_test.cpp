// Shadow and glow quads: their textures, the ground shadow's corners on the terrain and its
// bucket, a glow whose front lies behind the camera, the option, and the 104 quads a frame.
#include "patchfixture.h"
#include "pipelinefixture.h"
#include "render/drawbuckets.h"
#include "render/quadbatch.h"
#include "render/terrainheight.h"
#include "world/maths/util3d.h"

namespace {

class QuadBatch : public PatchWorld {
protected:
    void SetUp() override
    {
        PatchWorld::SetUp();
        BuildTrigTables();
        ASSERT_EQ(InitQuadBatch(), 1);
        Init(false);   // the draw buckets
        SetViewParams(&gViewParams, 320, 240, 640, 480, 0, 480, 0, 640);
        m_glow = gLaserGlow;
        for (int z = 0; z < kTerrainSize; ++z)
            for (int x = 0; x < kTerrainSize; ++x)
                TerrainCellAt(x, z).height = int16_t(3 * x + 5 * z);
        // Looking along +z at (1000, 0, 1000) from 3000 back and 1500 up.
        SetCameraView(gCameraView, 1000, 1500, -2000, 0, 128, 0);
        SetViewFrustum(&gViewFrustum, 1000, 1500, -2000, 0, 128, 0, 17000);
    }
    void TearDown() override
    {
        FreeQuadBatch();
        gLaserGlow = m_glow;
        PatchWorld::TearDown();
    }
    int32_t m_glow = 1;
};

TEST_F(QuadBatch, TheTexturesHoldTheirShadeRows)
{
    auto shadow = [](int r, int c) { return gShadowTexture.pixels[r * 32 + c]; };
    auto glow = [](int r, int c) { return gGlowTexture.pixels[r * 32 + c]; };
    EXPECT_EQ(shadow(16, 16), 24);
    EXPECT_EQ(shadow(0, 0), 32);
    EXPECT_EQ(shadow(31, 31), 32);
    EXPECT_EQ(shadow(16, 29), 26);   // d = 13/16: the rim rising from 24 toward 31
    EXPECT_EQ(glow(16, 16), 44);
    for (int r : {0, 1, 2, 3, 29, 30, 31})
        for (int c = 0; c < 32; ++c)
            EXPECT_EQ(glow(r, c), 32) << r << ", " << c;
    EXPECT_EQ(glow(8, 16), 39);
}

TEST_F(QuadBatch, AShadowLiesOnTheTerrainAtItsCornersAndReachesTheBuckets)
{
    const float at[3] = {1000, 99999, 1000};
    DrawGroundShadow(at, 400);
    ASSERT_EQ(gQuadVertices.next - gQuadVertices.base >= 4, true);
    std::vector<const DrawBucketEntry*> queued = QueuedObjects();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0]->head->flags, kQuadFlags);
    EXPECT_EQ(queued[0]->head->texture, &gShadowTexture);
    // Patch range of the centre (1000, 1000) with side 400 as radius: patch 0 only.
    EXPECT_EQ(queued[0]->xStart, 0);
    EXPECT_EQ(queued[0]->xEnd, 1);
    // With an identity view the corners project from their own x, y, z: a shadow asked for
    // at y 99999 lies on the ground at each corner, its depth 120 nearer.
    ResetQuadBatch();
    float saved[12];
    std::copy(gCameraView, gCameraView + 12, saved);
    const float identity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    std::copy(identity, identity + 12, gCameraView);
    DrawGroundShadow(at, 400);
    const PolyVertex* v = gQuadVertices.base;
    struct Corner {
        float x, z;
    };
    const Corner corners[4] = {{800, 800}, {1200, 800}, {1200, 1200}, {800, 1200}};
    const ViewParams& view = gViewParams;
    for (int i = 0; i < 4; ++i) {
        const float height = GetTerrainHeight(corners[i].x, corners[i].z);
        EXPECT_FLOAT_EQ(v[i].z + 120.0f, corners[i].z) << i;
        EXPECT_FLOAT_EQ(v[i].y, view.centreY - height * (1.0f / corners[i].z) * view.focal * view.aspect) << i;
        EXPECT_FLOAT_EQ(v[i].x, view.centreX - corners[i].x * (1.0f / corners[i].z) * view.focal) << i;
    }
    std::copy(saved, saved + 12, gCameraView);
}

TEST_F(QuadBatch, AGlowWithItsFrontBehindTheCameraSitsAtDepthTenAndNeedsItsOption)
{
    // The node a little ahead of the camera, facing it: its front point is behind.
    SetCameraView(gCameraView, 0, 0, 0, 0, 0, 0);
    const float C[12] = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 40};
    const float P[3] = {0, 0, 40};
    const float extents[3] = {0, 0, 10};
    gLaserGlow = 1;
    DrawModelGlow(C, P, 0, 5, extents);
    ASSERT_EQ(gQuadPolygons.next - gQuadPolygons.base, 2);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(gQuadVertices.base[i].z, 10.0f) << i;
    ASSERT_EQ(QueuedObjects().size(), 1u);
    EXPECT_EQ(QueuedObjects()[0]->head->texture, &gGlowTexture);

    ResetQuadBatch();
    ResetDrawBuckets();
    gLaserGlow = 0;
    DrawModelGlow(C, P, 0, 5, extents);
    EXPECT_EQ(gQuadPolygons.next, gQuadPolygons.base);
    EXPECT_TRUE(QueuedObjects().empty());
}

TEST_F(QuadBatch, TheHundredAndFifthQuadOfAFrameIsDropped)
{
    const float at[3] = {1000, 0, 1000};
    const int32_t drops = gQuadDrops;
    for (int i = 0; i < 104; ++i)
        DrawGroundShadow(at, 50);
    EXPECT_EQ(gQuadDrops, drops);
    DrawGroundShadow(at, 50);
    EXPECT_EQ(gQuadDrops, drops + 1);
    ResetQuadBatch();
    DrawGroundShadow(at, 50);
    EXPECT_EQ(gQuadDrops, drops + 1);
    EXPECT_EQ(gQuadPolygons.next - gQuadPolygons.base, 2);
}

TEST_F(QuadBatch, ABatchThatCannotBeMadeIsReportedAndFreedSafely)
{
    FreeQuadBatch();
    for (int32_t fail : {0, 2, 5}) {
        gPoolFailAfter = fail;
        EXPECT_EQ(InitQuadBatch(), 0) << fail;
        gPoolFailAfter = -1;
        const float at[3] = {1000, 0, 1000};
        DrawGroundShadow(at, 50);
        FreeQuadBatch();
        EXPECT_EQ(gShadowTexture.pixels, nullptr);
    }
}

}  // namespace
