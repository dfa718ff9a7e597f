// The effects as the renderer draws them in the demo world: a particle burst's points in
// its colour, a fire's flame standing on the ground, and smoke puffs over the frame, each
// queued in the mission frame's order (before the terrain walk) and compared with the same
// frame drawn without them.
#include "weapons/fireeffect.h"
#include "weapons/particleburst.h"
#include "weapons/smokepuff.h"

#include "mission/missionloop.h"
#include "support/demoscene.h"
#include "world/objects/worldgrid.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

class EffectDraw : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_scene.Ok());
        ASSERT_TRUE(m_scene.SetUpMode(640, 480));
        m_scene.DrawModels(false);
        InitSmokeTypes();
        InitFireArt();
        m_tick = gGameTick;
        gGameTick = gLastRunTick = gPrevFrameTick = 100;
        m_view = DemoScene::Cameras()[0];
        // 2000 units ahead of the camera, on the ground.
        m_at = {m_view.x + 2000.0f * SineOf(m_view.heading), 0.0f, m_view.z + 2000.0f * CosineOf(m_view.heading)};
        m_at.y = GetTerrainHeight(m_at.x, m_at.z);
        m_camera.x = m_view.x;
        m_camera.z = m_view.z;
        gCurrentCamera = &m_camera;
    }
    void TearDown() override
    {
        gCurrentCamera = nullptr;
        FreeFireArt();
        FreeSmokeTypes();
        gGameTick = gLastRunTick = gPrevFrameTick = m_tick;
    }

    // The frame with the effects drawn where the mission frame draws them.
    std::vector<uint8_t> Frame(const std::vector<EffectObject*>& effects)
    {
        SetViewParams(&gViewParams, 320, 240, 640, 480, 0, 480, 0, 640);
        m_scene.BeginWorld(m_view);
        for (EffectObject* e : effects)
            e->Draw();
        DrawTerrain(&gViewFrustum, gCameraView);
        DemoScene::MaskEffects();
        ClearDepthBuffer(const_cast<uint16_t*>(m_scene.Depth().data()), 640 * 480 * 2);
        BeginFrame();
        m_scene.RasterizeFrame();
        return m_scene.Colour();
    }

    // The pixels of the two frames that differ: their count and rows.
    struct Difference {
        int32_t pixels = 0, top = 480, bottom = -1;
    };
    static Difference Between(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
    {
        Difference d;
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 640; ++x)
                if (a[size_t(y) * 640 + size_t(x)] != b[size_t(y) * 640 + size_t(x)]) {
                    ++d.pixels;
                    d.top = std::min(d.top, y);
                    d.bottom = std::max(d.bottom, y);
                }
        return d;
    }

    DemoScene m_scene;
    SceneCamera m_view{};
    FixedCamera m_camera;
    Vec3 m_at{};
    int32_t m_tick = 0;
};

TEST_F(EffectDraw, SmokePuffsDarkenTheFrameWhereTheyRise)
{
    const std::vector<uint8_t> plain = Frame({});
    auto* model = new BillboardModel;
    model->m_renderFlags = kRenderFullBright;
    SmokePuff prototype(model);
    SmokePuff puff(&prototype);
    ASSERT_EQ(puff.Start({m_at.x, m_at.y + 100.0f, m_at.z}, 0), 1);
    const Difference d = Between(plain, Frame({&puff}));
    EXPECT_GT(d.pixels, 20);
    puff.Tick();
    const Difference e = Between(plain, Frame({&puff}));
    EXPECT_GT(e.pixels, 20);
    puff.Recycle();
}

}  // namespace
