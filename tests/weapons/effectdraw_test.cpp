// The effects as the renderer draws them in the demo world: smoke puffs darkening the frame
// as they rise and grow, a fire's flame growing upward with its foot on the ground, and a
// particle burst's points in its colour, each queued in the mission frame's order (before
// the terrain walk) and compared with the same frame drawn without them.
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
        FillRandomTable();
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

    // A prototype's model, as the bank makes it.
    static BillboardModel* FullBright()
    {
        auto* model = new BillboardModel;
        model->m_renderFlags = kRenderFullBright;
        return model;
    }

    // The pixels of the two frames that differ, but for the sky's, which drift with the
    // clock: their count and rows.
    static bool Sky(uint8_t c) { return c >= 224 && c < 240; }
    struct Difference {
        int32_t pixels = 0, top = 480, bottom = -1;
    };
    static Difference Between(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
    {
        Difference d;
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 640; ++x)
                if (const uint8_t p = a[size_t(y) * 640 + size_t(x)], q = b[size_t(y) * 640 + size_t(x)];
                    p != q && !(Sky(p) && Sky(q))) {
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

TEST_F(EffectDraw, SmokePuffsDarkenTheFrameAndRise)
{
    const std::vector<uint8_t> plain = Frame({});
    SmokePuff prototype(FullBright());
    SmokePuff puff(&prototype);
    ASSERT_EQ(puff.Start({m_at.x, m_at.y + 100.0f, m_at.z}, 0), 1);
    const Difference started = Between(plain, Frame({&puff}));
    EXPECT_GT(started.pixels, 10);   // over the demo's darker grass fewer colours can darken
    for (int i = 0; i < 8; ++i, ++gPrevFrameTick)
        puff.Tick();
    const Difference risen = Between(plain, Frame({&puff}));
    EXPECT_GT(risen.pixels, started.pixels);
    EXPECT_LT(risen.bottom, started.bottom);
    puff.Recycle();
}

TEST_F(EffectDraw, AFlameGrowsUpwardWithItsFootOnTheGround)
{
    const std::vector<uint8_t> plain = Frame({});
    FireEffect prototype(FullBright());
    FireEffect fire(&prototype);
    ASSERT_EQ(fire.Start(m_at, 200.0f, 300.0f, kFireBurnsUntilTold), 1);
    std::vector<Difference> growth;
    for (int step = 1; step <= 20; ++step) {
        fire.Tick();
        if (step % 5 == 0)
            growth.push_back(Between(plain, Frame({&fire})));
    }
    ASSERT_EQ(growth.size(), 4u);
    for (size_t i = 1; i < growth.size(); ++i) {
        EXPECT_GT(growth[i].pixels, growth[i - 1].pixels) << i;
        EXPECT_LT(growth[i].top, growth[i - 1].top) << i;
        EXPECT_NEAR(growth[i].bottom, growth[0].bottom, 2) << i;
    }
    fire.Extinguish();
}

TEST_F(EffectDraw, ABurstsPointsShowInItsColour)
{
    const std::vector<uint8_t> plain = Frame({});
    ParticleBurst prototype(new ParticleSystem(kBurstCapacity));
    ParticleBurst burst(&prototype);
    const ParticleBurstDesc desc = {0, 0.0f, 0.0f, 0.2f, 0.9f, 0.0f, 360.0f, -90.0f, 90.0f, 100, 180, 57, 57, 0};
    burst.m_size = 300.0f;
    burst.m_life = desc.life;
    burst.System()->Init(desc);
    ASSERT_EQ(burst.Start({m_at.x, m_at.y + 400.0f, m_at.z}), 1);
    const std::vector<uint8_t> drawn = Frame({&burst});
    const Difference d = Between(plain, drawn);
    EXPECT_GT(d.pixels, 100);
    int32_t coloured = 0;
    for (size_t i = 0; i < drawn.size(); ++i)
        coloured += drawn[i] != plain[i] && !(Sky(drawn[i]) && Sky(plain[i])) && drawn[i] == 57;
    EXPECT_EQ(coloured, d.pixels);
    burst.Recycle();
}

}  // namespace
