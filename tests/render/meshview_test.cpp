// The demo tank through the mesh path from three cameras (seen whole, cut by the near
// plane, cut by the view's edges), outlined as the model viewer's wireframe draws it into
// the back buffer, shown and captured: no pixel outside the view rectangle, and the
// polygon counts the cameras should see.
#include "content/palette.h"
#include "palettefixture.h"
#include "pipelinefixture.h"
#include "render/drawbuckets.h"
#include "render/matrix.h"
#include "render/pipeline.h"
#include "render/view.h"
#include "support/demomodels.h"
#include "support/process.h"
#include "ui/draw2d.h"
#include "world/maths/util3d.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace {

constexpr int kLeft = 80, kTop = 60, kRight = 560, kBottom = 420;   // view size 0.75
constexpr uint8_t kOutline = 251;

struct CameraCase {
    const char* name;
    float x, y, z;
    int16_t heading, pitch;
    size_t polygons;
    bool nearCut, edgeCut;
};

// Polygons of the frame's bucketed lists.
std::vector<Polygon*> Bucketed()
{
    std::vector<Polygon*> all;
    for (const DrawBucketEntry* object : QueuedObjects()) {
        std::vector<Polygon*> list = ListOf(object->head);
        all.insert(all.end(), list.begin(), list.end());
    }
    return all;
}

TEST(MeshView, TheDemoTankSeenFromThreeCamerasStaysInsideTheView)
{
    DemoModelArchive archive;
    ASSERT_TRUE(archive.Ok());
    ModelNode* tank = LoadDemoTank();
    ASSERT_NE(tank, nullptr);
    MeshFaces faces(tank);

    TestPalette palette;
    std::vector<kit::Rgb> demo = kit::DemoPalette();
    for (int i = 0; i < 256; ++i)
        palette.Set(i, demo[size_t(i)].red, demo[size_t(i)].green, demo[size_t(i)].blue);
    ShowPalette(palette.entries);
    BuildTrigTables();
    gHalfFov = 30.0f;
    ASSERT_EQ(InitRenderer(), 1);
    ASSERT_EQ(InitPolyBuffers(), 1);
    ASSERT_EQ(AllocDrawBucketPools(), 1);
    SetViewParams(&gViewParams, 320, 240, 480, 360, kTop, kBottom, kLeft, kRight);
    float left, top, right, bottom;
    GetViewClipBounds(&left, &top, &right, &bottom);

    TempDir dir;
    ASSERT_TRUE(HostSetCaptureRequest(("frames=all;dir=" + dir.Path()).c_str()));
    // The tank is the kit's blocks in three nodes (the hull's track runs, fenders, body and
    // glacis; the turret, its bustle and hatch; the gun's mantlet, barrel and brake, the
    // latter two nodes at the hull's origin as loaded), two triangles a side.
    const CameraCase cameras[] = {
        // Above, behind and to the right: three sides of each block.
        {"whole", 600, 300, -900, -196, 88, 72, false, false},
        // Beside the hull at mid height, looking along it: the near track run's side cut by
        // the near plane, and what shows of the blocks beyond it.
        {"near plane", 130, 35, 0, 0, 0, 16, true, true},
        // Close in front, above the hull: the fronts and tops of the blocks, the hull wider
        // than the view.
        {"view edges", 0, 80, -350, 0, 0, 58, false, true},
    };
    const float placement[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    int frame = 0;
    for (const CameraCase& c : cameras) {
        ResetPolyBuffers();
        ResetDrawBuckets();
        faces.Restore();
        SetCameraView(gCameraView, c.x, c.y, c.z, 0, c.pitch, c.heading);
        QueueModel(tank, placement, 0x19, 17512.0f, 200.0f);
        std::vector<Polygon*> seen = Bucketed();

        EXPECT_EQ(seen.size(), c.polygons) << c.name;

        // Every drawn vertex inside the clip bounds and no nearer than the near plane; the
        // edges reached where the tank is larger than the view.
        bool onEdge = false;
        float nearest = 1e9f;
        for (Polygon* p : seen) {
            for (int i = 0; i < p->count; ++i) {
                const PolyVertex* v = p->vertices[i];
                EXPECT_GE(v->x, left) << c.name;
                EXPECT_LE(v->x, right) << c.name;
                EXPECT_GE(v->y, top) << c.name;
                EXPECT_LE(v->y, bottom) << c.name;
                nearest = std::min(nearest, v->z);
                onEdge |= v->x == left || v->x == right || v->y == top || v->y == bottom;
            }
        }
        EXPECT_GE(nearest, kMeshNearDistance * 0.9999f) << c.name;
        EXPECT_EQ(onEdge, c.edgeCut) << c.name;
        // The tank's own vertices (their depth kept through the projection) reach nearer
        // than the near plane only where the camera cuts it.
        float nearestModel = 1e9f;
        for (ModelNode* n = tank; n; n = NextInSubtree(n, tank))
            for (int32_t i = 0; n->m_pPart && i < n->m_pPart->m_vertexCount; ++i)
                nearestModel = std::min(nearestModel, n->m_pPart->m_pVertexSlots[i].z);
        EXPECT_EQ(nearestModel < kMeshNearDistance, c.nearCut) << c.name << " " << nearestModel;

        BeginFrame();
        LockBackBuffer();
        ClipRect saved = gClipRect;
        SetClipRect(kLeft, kTop, kRight, kBottom);
        for (const DrawBucketEntry* object : QueuedObjects())
            DrawPolylines(object->head, kOutline);
        gClipRect = saved;
        UnlockBackBuffer();
        FlipDisplay();
        ++frame;

        int32_t w = 0, h = 0;
        std::vector<uint8_t> pixels = CapturedFrame(dir.Path(), frame, &w, &h);
        ASSERT_FALSE(pixels.empty()) << c.name;
        int inside = 0, outside = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (pixels[size_t(y) * size_t(w) + size_t(x)] != kOutline)
                    continue;
                bool in = x >= kLeft && x < kRight && y >= kTop && y < kBottom;
                (in ? inside : outside)++;
            }
        }
        EXPECT_GT(inside, 100) << c.name;
        EXPECT_EQ(outside, 0) << c.name;
    }
    HostSetCaptureRequest("");
    FreePolyBuffers();
    FreeDrawBucketPools();
    delete tank;
}

}  // namespace
