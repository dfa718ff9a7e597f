// Effect records: the frame's effect step and its clock, starting inside and outside the
// world, recycling onto the free list, the teardown, and the ground splash.
#include "weapons/effectobject.h"

#include "weaponworld.h"

#include <vector>

namespace {

// An effect that notes the clock of every tick it is stepped, and may step itself or end.
class Counting : public EffectObject {
public:
    using EffectObject::EffectObject;
    void Tick() override
    {
        m_ticks.push_back(gPrevFrameTick);
        if (int(m_ticks.size()) == m_endAfter)
            Recycle();
    }
    int CatchUp(int32_t effectTick, int32_t elapsed) override
    {
        m_catchUps.push_back({effectTick, elapsed});
        return m_stepsItself;
    }
    std::vector<int32_t> m_ticks;
    std::vector<std::pair<int32_t, int32_t>> m_catchUps;
    int m_stepsItself = 0;
    int m_endAfter = -1;
};

class EffectTest : public WeaponWorld {
protected:
    // A live effect of a prototype, started at a point and put on the active list.
    Counting* Started(Vec3 at)
    {
        auto* e = new Counting(&m_prototype);
        m_effects.emplace_back(e);
        EXPECT_EQ(e->Start(at), 1);
        e->AddToList(&gActiveEffects);
        return e;
    }
    Counting m_prototype;
    std::vector<std::unique_ptr<Counting>> m_effects;

    void TearDown() override
    {
        m_effects.clear();
        WeaponWorld::TearDown();
    }
};

TEST_F(EffectTest, TheFrameStepsEachEffectOncePerElapsedTickAtThatTick)
{
    Counting* ticked = Started({5000, 0, 5000});
    Counting* self = Started({6000, 0, 6000});
    self->m_stepsItself = 1;
    Counting* ending = Started({7000, 0, 7000});
    ending->m_endAfter = 2;

    gPrevFrameTick = 1000;
    gLastRunTick = 1004;
    RunTickObjects(4);
    EXPECT_EQ(ticked->m_ticks, (std::vector<int32_t>{1000, 1001, 1002, 1003}));
    ASSERT_EQ(ticked->m_catchUps.size(), 1u);
    EXPECT_EQ(ticked->m_catchUps[0], std::make_pair(1000, 4));
    // An effect that steps itself gets no ticks; one that ends is stepped no more.
    EXPECT_TRUE(self->m_ticks.empty());
    EXPECT_EQ(self->m_catchUps[0], std::make_pair(1000, 4));
    EXPECT_EQ(ending->m_ticks, (std::vector<int32_t>{1000, 1001}));
    EXPECT_EQ(ending->m_live, 0);
    // The clock is back where the walk found it; the frame moves it on.
    EXPECT_EQ(gPrevFrameTick, 1000);

    // The next frame starts from the frame's tick and skips the effect that ended.
    gPrevFrameTick = 1004;
    gLastRunTick = 1005;
    RunTickObjects(1);
    EXPECT_EQ(ticked->m_ticks.back(), 1004);
    EXPECT_EQ(ticked->m_ticks.size(), 5u);
    EXPECT_EQ(ending->m_ticks.size(), 2u);
    EXPECT_EQ(ending->m_catchUps.size(), 1u);
}

TEST_F(EffectTest, AStartOutsideTheWorldGoesBackToTheFreeList)
{
    struct Case {
        Vec3 at;
        int started;
    };
    const Case cases[] = {{{-1, 0, 5000}, 0}, {{5000, 0, 131072}, 0}, {{131072, 0, 1}, 0},
                          {{0, 0, 0}, 1},      {{131071, 9e9f, 131071}, 1}};
    for (const Case& c : cases) {
        auto* e = new Counting(&m_prototype);
        m_effects.emplace_back(e);
        EXPECT_EQ(e->Start(c.at), c.started) << c.at.x << ", " << c.at.z;
        EXPECT_EQ(e->m_live, c.started);
        if (c.started) {
            ObjectRoot* cell = gWorldGrid.GetCell(kLayerEffects, int(c.at.x) >> 12, int(c.at.z) >> 12);
            EXPECT_EQ(cell->m_next, e);
            e->Recycle();
        }
        // Back at the head of its prototype's free list either way.
        EXPECT_EQ(m_prototype.m_next, e);
        EXPECT_EQ(e->m_position.x, 0.0f);
    }
}

TEST_F(EffectTest, RecycledEffectsLeaveTheListAndTeardownDeletesTheRest)
{
    Counting* a = Started({5000, 0, 5000});
    Counting* b = Started({5000, 0, 5000});
    Counting* c = Started({5000, 0, 5000});
    EXPECT_EQ(gActiveEffects.m_pListNext, c);
    b->Recycle();
    EXPECT_EQ(c->m_pListNext, a);
    EXPECT_EQ(a->m_pListPrev, c);
    EXPECT_EQ(c->NextLive(), a);
    // A non-live effect still on the list is passed over.
    a->m_live = 0;
    EXPECT_EQ(c->NextLive(), nullptr);
    a->m_live = 1;

    // The live ones are the teardown's to delete; b waits on the free list.
    for (auto& e : m_effects)
        e.release();
    m_effects.clear();
    FreeTickObjects();
    EXPECT_EQ(gActiveEffects.m_pListNext, nullptr);
    EXPECT_EQ(gWorldGrid.GetCell(kLayerEffects, 1, 1)->m_next, nullptr);
    delete b;
}

TEST_F(EffectTest, GroundSplashesNeedTheDebrisOptionAndANearCamera)
{
    Dummy* shot = Target(0, kTypeShrapnelGrenade, {60000, 0, 60000});
    SetGraphicsOption(12, 0);
    SpawnGroundSplash(0x10, shot);
    SetGraphicsOption(12, 1);
    EXPECT_TRUE(Bursts().empty());
    m_camera.x = 60000.0f + 30000.0f;
    SpawnGroundSplash(0x10, shot);
    EXPECT_TRUE(Bursts().empty());
    EXPECT_TRUE(m_sounds.Ids().empty());
    m_camera.x = 60000.0f;
    SpawnGroundSplash(0x10, shot);
    ASSERT_EQ(Bursts().size(), 1u);
    // The burst stands on the ground under the object, twice its radius, thrown upward.
    const ParticleBurst* burst = Bursts()[0];
    EXPECT_EQ(burst->m_position.y, 0.0f);
    EXPECT_EQ(burst->m_size, 200.0f);
    EXPECT_EQ(burst->m_velocity.y, 8.0f);
    EXPECT_EQ(m_sounds.Ids(), (std::vector<uint16_t>{31}));
}

}  // namespace
