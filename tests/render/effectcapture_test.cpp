// The last drawing steps of a frame on the headless display, shown and captured: a billboard
// drawn at once without and with the depth buffer (whose left half is nearer), a halo over a
// matching and a nearer depth, a polygon of each effect filler, and a ground shadow laid on
// flat terrain through its draw bucket. Each captured frame holds exactly the pixels the
// same calls draw into memory, and those are the pixels the steps must give.
#include "content/palette.h"
#include "palettefixture.h"
#include "patchfixture.h"
#include "rasterfixture.h"
#include "render/billboard.h"
#include "render/drawbuckets.h"
#include "render/effectpoly.h"
#include "render/lighthalo.h"
#include "render/palette.h"
#include "render/quadbatch.h"
#include "render/terrainwalk.h"
#include "support/process.h"
#include "ui/display.h"
#include "ui/draw2d.h"
#include "world/maths/util3d.h"

#include <functional>

namespace {

// A scene draws into a frame (bits, pitch, 640 x 480) over a depth buffer of 640 a row.
using SceneFn = std::function<void(uint8_t* bits, int32_t pitch, uint16_t* depth)>;

class EffectCapture : public PatchWorld {
protected:
    void SetUp() override
    {
        PatchWorld::SetUp();
        TestPalette palette;
        std::vector<kit::Rgb> demo = kit::DemoPalette();
        for (int i = 0; i < 256; ++i)
            palette.Set(i, demo[size_t(i)].red, demo[size_t(i)].green, demo[size_t(i)].blue);
        ShowPalette(palette.entries);
        ASSERT_EQ(BuildPaletteShadeTables(), 1);
        BuildTrigTables();
        ASSERT_EQ(InitRasterTables(), 1);
        InitColourKeyTable();
        ASSERT_EQ(InitPolyBuffers(), 1);
        ASSERT_EQ(InitLightHaloPool(), 1);
        ASSERT_EQ(InitQuadBatch(), 1);
        ASSERT_EQ(BuildEffectRecipTable(), 1);
        ASSERT_EQ(AllocTerrainWalkBuffers(), 1);
        Init(false);
        SetViewParams(&gViewParams, 320, 240, 640, 480, 0, 480, 0, 640);
        ASSERT_EQ(gScreenWidth, 640);
        ASSERT_EQ(gScreenHeight, 480);
    }
    void TearDown() override
    {
        FreeTerrainWalkBuffers();
        FreeEffectRecipTable();
        FreeQuadBatch();
        FreeLightHaloPool();
        FreePolyBuffers();
        PatchWorld::TearDown();
    }
    // The depth buffer of a scene: the left half at `left`, the right half at `right`.
    static std::vector<uint16_t> Depth(uint16_t left, uint16_t right)
    {
        std::vector<uint16_t> d(640 * 480);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                d[size_t(y) * 640 + size_t(x)] = x < 320 ? left : right;
        return d;
    }
    // The scene into memory (colour 3 everywhere first) and into the shown back buffer;
    // the captured frame must equal the memory one, which is returned.
    std::vector<uint8_t> Show(const char* name, uint16_t leftDepth, uint16_t rightDepth, const SceneFn& scene)
    {
        std::vector<uint8_t> memory(640 * 480, 3);
        std::vector<uint16_t> depth = Depth(leftDepth, rightDepth);
        scene(memory.data(), 640, depth.data());

        depth = Depth(leftDepth, rightDepth);
        SetClearColour(3);
        BeginFrame();
        LockBackBuffer();
        EXPECT_NE(gSurfaceDesc.pixels, nullptr);
        scene(gSurfaceDesc.pixels, gSurfaceDesc.pitch, depth.data());
        UnlockBackBuffer();
        FlipDisplay();
        ++m_frame;
        int32_t w = 0, h = 0;
        std::vector<uint8_t> captured = CapturedFrame(m_dir.Path(), m_frame, &w, &h);
        EXPECT_EQ(w, 640) << name;
        EXPECT_EQ(h, 480) << name;
        EXPECT_EQ(captured, memory) << name;
        return memory;
    }
    static uint8_t At(const std::vector<uint8_t>& f, int x, int y) { return f[size_t(y) * 640 + size_t(x)]; }
    TempDir m_dir;
    int m_frame = 0;
};

TEST_F(EffectCapture, TheFramesLastStepsAreShownWithTheirExactPixels)
{
    ASSERT_TRUE(HostSetCaptureRequest(("frames=all;dir=" + m_dir.Path()).c_str()));

    // A billboard at once, 16 x 8 pixels from a texture whose row r is colour 100 + r, over
    // (12.5, 6.5) - (28.5, 14.5): columns 13 .. 28, rows 7 .. 14, texture row 0 on top.
    std::vector<uint8_t> texels(16 * 8);
    for (int v = 0; v < 8; ++v)
        for (int u = 0; u < 16; ++u)
            texels[size_t(v * 16 + u)] = uint8_t(100 + v);
    Billboard board;
    board.m_texture.pixels = texels.data();
    board.SetSize(16, 8, 16);
    std::vector<uint8_t> f = Show("billboard", 0xFFFF, 0xFFFF, [&](uint8_t* bits, int32_t pitch, uint16_t*) {
        board.DrawNow(20.5f, 10.5f, 0, bits, pitch, 640, 480);
    });
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            bool inside = x >= 13 && x <= 28 && y >= 7 && y <= 14;
            ASSERT_EQ(At(f, x, y), inside ? 100 + (y - 7) : 3) << x << ", " << y;
        }

    // The same at depth 500 across the halves' border: the nearer left half (400) hides it.
    f = Show("billboard at depth", 400, 0xFFFF, [&](uint8_t* bits, int32_t pitch, uint16_t* depth) {
        uint16_t* saved = gDepthBuffer;
        const int32_t sw = gDepthBufferWidth, sh = gDepthBufferHeight;
        gDepthBuffer = depth, gDepthBufferWidth = 640, gDepthBufferHeight = 480;
        board.DrawNowAtDepth(320.5f, 10.5f, 0, bits, pitch, 500, 640, 480);
        gDepthBuffer = saved, gDepthBufferWidth = sw, gDepthBufferHeight = sh;
    });
    for (int y = 7; y <= 14; ++y)
        for (int x = 313; x <= 328; ++x)
            ASSERT_EQ(At(f, x, y), x < 320 ? 3 : 100 + (y - 7)) << x << ", " << y;

    // A halo at depth 1000 on the view's axis over the border: it lifts the right half (the
    // scene at its depth) up to 15 steps of each ramp and leaves the nearer left half.
    SetCameraView(gCameraView, 0, 0, 0, 0, 0, 0);
    ResetLightHalos();
    ASSERT_EQ(AddLightHalo(Vec3{0, 0, 1000}, 40, 15, 0, 0), 1);
    f = Show("halo", 100, 1000, [&](uint8_t* bits, int32_t pitch, uint16_t* depth) {
        DrawLightHalos(bits, pitch, depth, 640, 640, 480);
    });
    EXPECT_EQ(At(f, 321, 240), 15);   // colour 3 lifted to its ramp's top
    EXPECT_EQ(At(f, 319, 240), 3);
    int lifted = 0;
    for (uint8_t p : f)
        lifted += p != 3;
    EXPECT_GT(lifted, 100);

    // Each filler on its own quad; the depth-tested ones across the border of a nearer left
    // half, so that only their right parts show.
    struct Quad {
        uint32_t flags;
        uint8_t value;
        int x0, y0;
        uint8_t expected;   // over colour 3
    };
    const Quad quads[] = {
        {0, 40, 100, 100, 40},                               // flat
        {kEffectShaded, 41, 160, 100, 41},                   // shaded, one value at every corner
        {kEffectTranslucent, 20, 220, 100, 7},               // 4 steps up colour 3's ramp
        {0x08, 42, 300, 200, 42},                            // flat with depth
        {kEffectShaded | 0x10, 43, 300, 260, 43},            // shaded with depth
        {kEffectTranslucent | 0x08, 12, 300, 320, 0},        // 4 steps down, to its ramp's base
    };
    std::vector<PolyVertex> vertices;
    std::vector<EffectPolygon> records(std::size(quads));
    vertices.reserve(std::size(quads) * 4);
    ResetEffectPolygons();
    for (size_t i = 0; i < std::size(quads); ++i) {
        const Quad& q = quads[i];
        const size_t first = vertices.size();
        for (auto [dx, dy] : {std::pair{0, 0}, std::pair{40, 0}, std::pair{40, 20}, std::pair{0, 20}})
            vertices.push_back({float(q.x0 + dx), float(q.y0 + dy), 300, 0});
        EffectPolygon& r = records[i];
        r = EffectPolygon{};
        r.count = 4;
        for (int k = 0; k < 4; ++k) {
            r.indices[k] = int16_t(k);
            r.values[k] = q.value;
        }
        r.vertices = &vertices[first];
        r.flags = q.flags;
        AddEffectPolygon(&r);
    }
    f = Show("effect polygons", 100, 1000, [&](uint8_t* bits, int32_t pitch, uint16_t* depth) {
        DrawEffectPolygons(bits, pitch, depth, 640, gEffectPolygonHead, 640, 480);
    });
    ResetEffectPolygons();
    for (const Quad& q : quads)
        for (int y = q.y0 - 2; y < q.y0 + 22; ++y)
            for (int x = q.x0 - 2; x < q.x0 + 43; ++x) {
                const bool covered = x >= q.x0 && x <= q.x0 + 40 && y >= q.y0 && y < q.y0 + 20 &&
                                     (!(q.flags & kEffectDepth) || x >= 320);
                ASSERT_EQ(At(f, x, y), covered ? q.expected : 3) << q.flags << " at " << x << ", " << y;
            }

    // A ground shadow on flat terrain of colour 0x48, from its bucket through the terrain
    // walk: the ground under its centre three steps down the ramp... eight: row 24.
    SetTile(0, [](int, int) { return uint8_t(0x48); });
    const float cameraX = 65536, cameraZ = 65536;
    SetViewFrustum(&gViewFrustum, cameraX, 800, cameraZ - 1500, 0, 200, 0, 17000);
    SetCameraView(gCameraView, cameraX, 800, cameraZ - 1500, 0, 200, 0);
    SetViewAxis(0);
    f = Show("ground shadow", 0xFFFF, 0xFFFF, [&](uint8_t* bits, int32_t pitch, uint16_t* depth) {
        ResetPolyBuffers();
        ResetDrawBuckets();
        ResetQuadBatch();
        const float at[3] = {cameraX, 0, cameraZ};
        DrawGroundShadow(at, 400);
        ++gPatchCacheFrame;
        DrawTerrain(&gViewFrustum, gCameraView);
        RasterizePolygons(bits, pitch, depth, 640, gFramePolygons, 640, 480);
    });
    // The shadow's centre on the screen, where the ground is darkened 8 steps.
    float centre[3] = {cameraX, 0, cameraZ};
    ProjectPoint(centre);
    EXPECT_EQ(At(f, int(centre[0]), int(centre[1])), 0x40);
    EXPECT_EQ(At(f, 5, 475), 0x48);
    HostSetCaptureRequest("");
}

}  // namespace
