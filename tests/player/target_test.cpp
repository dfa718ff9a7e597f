// Target choice and lock: the line-of-sight scores, the cameras that pick nothing and the
// lock's 320 ticks.
#include "wraithworld.h"
#include "player/camera.h"
#include "player/target.h"
#include "render/view.h"

#include <vector>

namespace {

class TargetTest : public WraithWorld {
protected:
    void SetUp() override
    {
        WraithWorld::SetUp();
        // The cockpit at the origin looking along +z; the chase camera's view the same.
        m_cockpit.matrix = Matrix34{};
        m_cockpit.matrix.m[0][0] = m_cockpit.matrix.m[1][1] = m_cockpit.matrix.m[2][2] = 1.0f;
        for (float& v : gCameraView)
            v = 0.0f;
        gCameraView[8] = 0.0f;
        gCameraView[9] = 0.0f;
        gCameraView[10] = 1.0f;
        m_chase.x = m_chase.y = m_chase.z = 0.0f;
        // Straight up: no ground point can be traced, so only the candidate decides.
        m_cockpit.pitch = m_chase.pitch = 512;
        gCurrentCamera = &m_cockpit;
        gTargetLocked = 0;
        ResetTargetCandidate();
    }
    void TearDown() override
    {
        gCurrentCamera = nullptr;
        gTarget = nullptr;
        gTargetGuid = 0;
        gTargetLocked = 0;
        ResetTargetCandidate();
        WraithWorld::TearDown();
    }

    WorldObject* Object(float x, float z, float radius)
    {
        auto& o = m_objects.emplace_back(std::make_unique<WorldObject>());
        o->m_position = Vec3{x, 0.0f, z};
        o->m_radius = radius;
        o->m_guid = m_human->NewGlobalGuid();
        return o.get();
    }

    CockpitCamera m_cockpit{nullptr};
    ChaseCamera m_chase{nullptr};
    std::vector<std::unique_ptr<WorldObject>> m_objects;
};

TEST_F(TargetTest, TheCockpitTakesWhatLiesWithin45DegreesAndTheChaseCameraNothingNearerThan1028)
{
    struct Case {
        bool chase;
        float x, z, radius;
        bool taken;
    };
    const Case cases[] = {
        {false, 100.0f, 100.0f, 90.0f, true},     // along = across: in, missing by 10 over 100
        {false, 100.5f, 100.0f, 90.0f, false},    // just past 45 degrees
        {false, 0.0f, -100.0f, 200.0f, false},    // behind
        {false, 200.0f, 0.0f, 500.0f, false},     // along 0 is not scored
        {true, 0.0f, 1027.0f, 10.0f, false},      // the chase camera's minimum
        {true, 0.0f, 1028.0f, 10.0f, true},
        {true, 201.0f, 1600.0f, 10.0f, false},    // wider than an eighth
        {true, 200.0f, 1600.0f, 300.0f, true},    // an eighth exactly
    };
    for (const Case& c : cases) {
        gCurrentCamera = c.chase ? static_cast<Camera*>(&m_chase) : &m_cockpit;
        ResetTargetCandidate();
        WorldObject* o = Object(c.x, c.z, c.radius);
        ConsiderTargetCandidate(o);
        EXPECT_EQ(gTargetCandidate == o, c.taken) << c.chase << " " << c.x << " " << c.z;
    }
}

TEST_F(TargetTest, SphereHitsScoreMinusOneTheNearestWinsAndATieKeepsTheFirst)
{
    WorldObject* far = Object(0.0f, 2000.0f, 50.0f);
    WorldObject* nearHit = Object(10.0f, 1000.0f, 50.0f);
    WorldObject* twin = Object(-10.0f, 1000.0f, 50.0f);
    WorldObject* miss = Object(30.0f, 600.0f, 5.0f);   // scores 25/600, above a hit's
    for (WorldObject* o : {far, nearHit, twin, miss})
        ConsiderTargetCandidate(o);
    EXPECT_EQ(gTargetCandidate, nearHit);
    EXPECT_FLOAT_EQ(gTargetCandidateScore, -1.0f / 1000.0f);
    // Cameras that pick no target drop the frame's candidate.
    FixedCamera fixed;
    DeathCamera death;
    for (Camera* camera : {static_cast<Camera*>(&fixed), static_cast<Camera*>(&death)}) {
        gCurrentCamera = &m_cockpit;
        ConsiderTargetCandidate(nearHit);
        ASSERT_NE(gTargetCandidate, nullptr);
        gCurrentCamera = camera;
        ConsiderTargetCandidate(far);
        EXPECT_EQ(gTargetCandidate, nullptr);
        UpdateTarget();
        EXPECT_EQ(gTarget, nullptr);
    }
}

TEST_F(TargetTest, TheLockHoldsThroughTick320AndEndsAt321OrWhenTheTargetIsRecycled)
{
    WorldObject* first = Object(0.0f, 1000.0f, 50.0f);
    WorldObject* second = Object(0.0f, 800.0f, 50.0f);
    ConsiderTargetCandidate(first);
    UpdateTarget();
    ASSERT_EQ(gTarget, first);
    EXPECT_EQ(gTargetGuid, first->m_guid);
    const int32_t t = gGameTick;
    ToggleTargetLock();
    ASSERT_EQ(gTargetLocked, 1);
    // The second one is nearer, but the lock holds the first.
    for (int32_t tick : {t, t + 100, t + 320}) {
        SetTick(tick);
        ResetTargetCandidate();
        ConsiderTargetCandidate(second);
        UpdateTarget();
        EXPECT_EQ(gTarget, first) << tick - t;
    }
    // The frame of t + 321 ends the lock; nothing was scored while it held, so the next
    // frame picks the nearer one.
    auto frame = [&](WorldObject* offered) {
        ResetTargetCandidate();
        ConsiderTargetCandidate(offered);
        UpdateTarget();
    };
    SetTick(t + 321);
    frame(second);
    EXPECT_EQ(gTarget, nullptr);
    EXPECT_EQ(gTargetLocked, 0);
    frame(second);
    EXPECT_EQ(gTarget, second);
    // A second toggle lets go at once; a recycled target (new GUID) ends the lock.
    ToggleTargetLock();
    ToggleTargetLock();
    EXPECT_EQ(gTargetLocked, 0);
    ToggleTargetLock();
    ASSERT_EQ(gTargetLocked, 1);
    second->m_guid = m_human->NewGlobalGuid();
    EXPECT_FALSE(IsTargetValid());
    frame(first);
    EXPECT_EQ(gTargetLocked, 0);
    frame(first);
    EXPECT_EQ(gTarget, first);
    // Without a target there is nothing to lock.
    gTarget = nullptr;
    ToggleTargetLock();
    EXPECT_EQ(gTargetLocked, 0);
}

}  // namespace
