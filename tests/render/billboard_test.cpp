// Billboards: the projected quad's size, place and texture coordinates, the depth range,
// fog, mirror, the screen drawing either way up over and under the depth buffer, textures
// with nothing to show; billboard models choosing the view angle and stopping with their
// sequence.
#include "content/sqcwriter.h"
#include "mission/missionloop.h"
#include "pipelinefixture.h"
#include "player/camera.h"
#include "rasterfixture.h"
#include "render/billboard.h"
#include "render/billboardmodel.h"
#include "render/drawbuckets.h"
#include "render/graphicsoptions.h"
#include "render/palette.h"
#include "render/view.h"
#include "support/process.h"
#include "ui/display.h"
#include "ui/sequence.h"
#include "world/objects/levelblocks.h"
#include "world/maths/util3d.h"
#include "world/objects/worldobject.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class Billboards : public testing::Test {
protected:
    void SetUp() override
    {
        BuildTrigTables();
        ASSERT_EQ(InitPolyBuffers(), 1);
        ASSERT_EQ(AllocDrawBucketPools(), 1);
        ASSERT_EQ(InitRasterTables(), 1);
        InitColourKeyTable();
        ResetPolyBuffers();
        ResetDrawBuckets();
        SetViewParams(&gViewParams, 320, 240, 640, 480, 0, 480, 0, 640);
        SetCameraView(gCameraView, 0, 0, 0, 0, 0, 0);
        SetBillboardSpin(0);
        m_fog = gFogStartDepth;
        m_horizon = gHorizonDistance;
        gHorizonDistance = 17000;
        gFogStartDepth = 15104;
        // A 64 x 32 texture whose texel (u, v) is v (its row).
        m_texels.resize(64 * 32);
        for (int v = 0; v < 32; ++v)
            for (int u = 0; u < 64; ++u)
                m_texels[size_t(v * 64 + u)] = uint8_t(v);
        m_board.m_texture.pixels = m_texels.data();
        m_board.SetSize(64, 32, 100);
    }
    void TearDown() override
    {
        FreePolyBuffers();
        FreeDrawBucketPools();
        gFogStartDepth = m_fog;
        gHorizonDistance = m_horizon;
    }
    static const Polygon* Queued()
    {
        std::vector<const DrawBucketEntry*> q = QueuedObjects();
        return q.empty() ? nullptr : q[0]->head;
    }
    Billboard m_board;
    std::vector<uint8_t> m_texels;
    int32_t m_fog = 0, m_horizon = 17000;
};

TEST_F(Billboards, AProjectedBillboardIsItsWorldSizeOnTheScreenUpright)
{
    EXPECT_FLOAT_EQ(m_board.m_height, 50);
    EXPECT_NEAR(m_board.m_radius, 122.474f, 0.001f);
    const float at[3] = {0, 0, 1000};
    m_board.Project(at);
    const Polygon* p = Queued();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->count, 4);
    const float half = 554.256f * 0.1f / 2, halfHigh = half / 2;
    // Vertex 0 top right on the screen, then top left, bottom left, bottom right.
    const float expected[4][2] = {{320 + half, 240 - halfHigh},
                                  {320 - half, 240 - halfHigh},
                                  {320 - half, 240 + halfHigh},
                                  {320 + half, 240 + halfHigh}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(p->vertices[i]->x, expected[i][0], 0.01f) << i;
        EXPECT_NEAR(p->vertices[i]->y, expected[i][1], 0.01f) << i;
        EXPECT_FLOAT_EQ(p->vertices[i]->z, 1000) << i;
    }
    // The top right takes the texture's last row and column: rows are stored bottom up.
    EXPECT_FLOAT_EQ(p->attrib[0], 63.5f);
    EXPECT_FLOAT_EQ(p->attrib[1], 31.5f);
    EXPECT_FLOAT_EQ(p->attrib[4], 0.5f);
    EXPECT_FLOAT_EQ(p->attrib[5], 0.5f);
    EXPECT_EQ(p->flags, kBillboardDefaultFlags);

    // Mirrored, left and right exchange their columns.
    ResetDrawBuckets();
    m_board.SetOptions(kBillboardMirror, nullptr, nullptr, nullptr);
    m_board.Project(at);
    ASSERT_NE(Queued(), nullptr);
    EXPECT_FLOAT_EQ(Queued()->attrib[0], 0.5f);
    EXPECT_FLOAT_EQ(Queued()->attrib[2], 63.5f);
}

TEST_F(Billboards, OnlyDepthsBetweenTenAndTheHorizonDrawAndFarOpaqueOnesFog)
{
    struct Case {
        float depth;
        bool translucent, queued, fog;
    };
    const Case cases[] = {
        {10.0f, false, false, false}, {10.01f, false, true, false}, {17511.9f, false, true, true},
        {17512.0f, false, false, false}, {16000.0f, false, true, true}, {16000.0f, true, true, false},
        {15104.0f, false, true, false},
    };
    for (const Case& c : cases) {
        ResetPolyBuffers();
        ResetDrawBuckets();
        Billboard b;
        b.m_texture.pixels = m_texels.data();
        b.SetSize(64, 32, 100);
        if (c.translucent)
            b.SetOptions(kPolyTranslucent, nullptr, nullptr, nullptr);
        const float at[3] = {0, 0, c.depth};
        b.Project(at);
        EXPECT_EQ(Queued() != nullptr, c.queued) << c.depth;
        EXPECT_EQ((b.m_polygon.flags & kPolyFog) != 0, c.fog) << c.depth;
    }
    // The fog goes again when the billboard comes nearer.
    const float far[3] = {0, 0, 16000}, near[3] = {0, 0, 2000};
    m_board.Project(far);
    EXPECT_NE(m_board.m_polygon.flags & kPolyFog, 0u);
    m_board.Project(near);
    EXPECT_EQ(m_board.m_polygon.flags & kPolyFog, 0u);
}

TEST_F(Billboards, ATextureWithNothingToShowIsNotDrawn)
{
    struct Case {
        uint16_t width, height;
        bool texels;
    };
    for (Case c : {Case{0, 32, true}, Case{64, 0, true}, Case{64, 32, false}}) {
        ResetDrawBuckets();
        Billboard b;
        b.SetSize(int16_t(c.width), int16_t(c.height), 100);
        b.m_texture.pixels = c.texels ? m_texels.data() : nullptr;
        EXPECT_EQ(b.m_height, c.width ? 100.0f * float(c.height) / float(c.width) : 0.0f);
        const float at[3] = {0, 0, 1000};
        b.Project(at);
        EXPECT_EQ(Queued(), nullptr);
        Canvas canvas(64, 48, 200);
        b.DrawNow(32, 24, 0, canvas.Bits(), canvas.pitch, 64, 48);
        EXPECT_EQ(std::count(canvas.frame.begin(), canvas.frame.end(), 200), 64 * 48);
    }
}

TEST_F(Billboards, DrawnAtOnceTheTopRowIsTheTexturesFirstAndTheDepthBufferHidesItsFarSide)
{
    SetViewParams(&gViewParams, 32, 24, 64, 48, 0, 48, 0, 64);
    // 32 x 16 pixels at (32, 24): rows 16 .. 31.
    m_board.SetSize(64, 32, 32);
    Canvas canvas(64, 48, 200);
    m_board.DrawNow(32, 24, 0, canvas.Bits(), canvas.pitch, 64, 48);
    // 32 texel rows over pixel rows 17 .. 32: the first rows at the top, the last at the
    // bottom.
    EXPECT_EQ(canvas.At(32, 16), 200);
    EXPECT_LE(canvas.At(32, 17), 2);
    EXPECT_GE(canvas.At(32, 32), 29);
    for (int y = 18; y <= 32; ++y)
        EXPECT_GT(canvas.At(32, y), canvas.At(32, y - 1)) << y;
    EXPECT_EQ(canvas.At(32, 12), 200);
    EXPECT_TRUE(canvas.CanariesIntact());

    // At depth 500 over a depth buffer whose left half is nearer (400).
    Canvas depthCanvas(64, 48, 200);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            depthCanvas.DepthAt(x, y) = x < 32 ? 400 : 0xFFFF;
    uint16_t* savedDepth = gDepthBuffer;
    const int32_t savedW = gDepthBufferWidth, savedH = gDepthBufferHeight;
    gDepthBuffer = depthCanvas.Depth();
    gDepthBufferWidth = depthCanvas.depthWidth;
    gDepthBufferHeight = 48;
    m_board.DrawNowAtDepth(32, 24, 0, depthCanvas.Bits(), depthCanvas.pitch, 500, 64, 48);
    gDepthBuffer = savedDepth;
    gDepthBufferWidth = savedW;
    gDepthBufferHeight = savedH;
    EXPECT_EQ(depthCanvas.At(20, 20), 200);
    EXPECT_EQ(depthCanvas.At(40, 20), canvas.At(32, 20));
    EXPECT_EQ(depthCanvas.DepthAt(40, 20), 500);
    EXPECT_TRUE(depthCanvas.CanariesIntact());
}

TEST_F(Billboards, SetColourMakesItTranslucentWithTheValueInItsCorners)
{
    m_board.SetColour(77);
    EXPECT_EQ(m_board.m_polygon.flags & 0x4800u, 0x4800u);
    for (const PolyVertex& v : m_board.m_vertices)
        EXPECT_FLOAT_EQ(v.w, 77.0f);
}

TEST(BillboardBitmap, AMissingBitmapEndsTheGameNamingIt)
{
    TempDir dir;
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    Billboard b;
    EXPECT_EXIT(b.LoadBitmap(10, "bitmaps\\nothere.bmp"), testing::ExitedWithCode(151617 & 0xFF), "nothere\\.bmp");
    EXPECT_EQ(chdir(old), 0);
}

// A world object standing still with a heading, for the directional sprites.
class Standing : public WorldObject {
public:
    explicit Standing(uint16_t heading) { m_heading = heading; }
};

class BillboardModels : public Billboards {
protected:
    void SetUp() override
    {
        Billboards::SetUp();
        ASSERT_NE(getcwd(m_old, sizeof m_old), nullptr);
        ASSERT_EQ(chdir(m_dir.Path().c_str()), 0);
        ASSERT_TRUE(kit::MakeFolders(m_dir.File("sprites")));
        // 8 angles stored as 5, 2 frames each; frame (a, f) all of colour 10 a + f.
        kit::SequenceWriter eight{8, 8};
        for (int a = 0; a < 5; ++a)
            for (int f = 0; f < 2; ++f)
                eight.AddFrame(std::vector<uint8_t>(64, uint8_t(10 * a + f)));
        ASSERT_TRUE(eight.Write(m_dir.File("sprites/eight.sqc")));
        BeginLevelBlocks();
        m_camera.x = 0, m_camera.z = 0;
        m_savedCamera = gCurrentCamera;
        gCurrentCamera = &m_camera;
        m_tick = gGameTick;
    }
    void TearDown() override
    {
        gCurrentCamera = m_savedCamera;
        gGameTick = m_tick;
        FreeLevelBlocks();
        EXPECT_EQ(chdir(m_old), 0);
        Billboards::TearDown();
    }
    TempDir m_dir;
    char m_old[4096] = "";
    FixedCamera m_camera;
    Camera* m_savedCamera = nullptr;
    int32_t m_tick = 0;
};

TEST_F(BillboardModels, TheViewAngleFollowsTheOwnersHeadingAndAnEndedSequenceShowsNothing)
{
    Sequence* sequence = Sequence::InitFromName("eight", 2, 8, 10, 100.0f, 0);
    ASSERT_NE(sequence, nullptr);
    BillboardModel model;
    model.m_renderFlags = kRenderFullBright;
    model.SetAnimation(sequence);
    model.m_matrix[11] = 1000;   // straight ahead of the camera: bearing 0
    gGameTick = 100;
    model.RestartAnimation();
    gGameTick = 101;

    // Without an owner the view angle is 0: stored angle 0.
    model.Render();
    ASSERT_NE(Queued(), nullptr);
    EXPECT_EQ(model.m_billboard.m_texture.pixels[0], 0);
    // An owner heading along the bearing: angle 1024, the stored angle 4.
    Standing owner(0);
    model.m_pOwner = &owner;
    ResetDrawBuckets();
    model.Render();
    EXPECT_EQ(model.m_billboard.m_texture.pixels[0], 40);

    // Past its end a sequence that neither loops nor holds queues nothing until restarted.
    gGameTick = 101 + 100;
    ResetDrawBuckets();
    model.Render();
    EXPECT_EQ(Queued(), nullptr);
    model.RestartAnimation();
    gGameTick += 1;
    model.Render();
    EXPECT_NE(Queued(), nullptr);

    // Without a sequence nothing is drawn.
    BillboardModel empty;
    ResetDrawBuckets();
    empty.Render();
    EXPECT_EQ(Queued(), nullptr);
    delete sequence;
}

}  // namespace
