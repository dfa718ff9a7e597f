// Particle bursts: when a spawn starts one, its life and its flight out of the world, the
// points' start along their heading and pitch from the shared table at the system's own
// index, their flight, damping and end at the unit sphere, the colour's fixed point, the
// instance matrix, and the point list the renderer gets.
#include "weapons/particleburst.h"

#include "render/drawbuckets.h"
#include "render/view.h"
#include "weaponworld.h"

#include <cmath>
#include <cstring>

namespace {

// One point flying straight out at 0.25 a tick from the centre, for 180 ticks, colours 198
// to 202 over 30 steps.
ParticleBurstDesc OnePoint()
{
    return {0, 0.25f, 0.25f, 0.0f, 0.0f, 90.0f, 90.0f, 0.0f, 0.0f, 1, 180, 198, 202, 30};
}

float Length(const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

class ParticleTest : public WeaponWorld {
protected:
    // A burst started at the point, or null.
    ParticleBurst* Spawned(const ParticleBurstDesc& desc, Vec3 at = {60000, 100, 60000}, Vec3 v = {0, 0, 0},
                           float size = 200.0f)
    {
        const size_t before = Bursts().size();
        if (!SpawnParticleBurst(at, v, size, &desc, 0, 0, 0))
            return nullptr;
        EXPECT_EQ(Bursts().size(), before + 1);
        return Bursts()[0];
    }
};

TEST_F(ParticleTest, ASpawnNeedsTheCameraTheOptionRoomFromTheEdgeAndABurstFromTheBank)
{
    const ParticleBurstDesc desc = OnePoint();
    struct Case {
        const char* what;
        Vec3 at;
        float size;
        int option;
        int started;
    };
    const Case cases[] = {
        {"near the camera", {60000, 0, 60000}, 200, 1, 1},
        {"the option off", {60000, 0, 60000}, 200, 0, 0},
        {"beyond 24576 of the camera", {60000 + 24577, 0, 60000}, 200, 1, 0},
    };
    for (const Case& c : cases) {
        SetGraphicsOption(13, c.option);
        EXPECT_EQ(SpawnParticleBurst(c.at, {0, 0, 0}, c.size, &desc, 0, 0, 0), c.started) << c.what;
    }
    SetGraphicsOption(13, 1);
    m_camera.x = 100.0f;
    EXPECT_EQ(SpawnParticleBurst({199, 0, 60000}, {0, 0, 0}, 200, &desc, 0, 0, 0), 0);
    EXPECT_EQ(SpawnParticleBurst({200, 0, 60000}, {0, 0, 0}, 200, &desc, 0, 0, 0), 1);
    m_camera.x = 131000.0f;
    EXPECT_EQ(SpawnParticleBurst({131072 - 199, 0, 60000}, {0, 0, 0}, 200, &desc, 0, 0, 0), 0);
    EXPECT_EQ(SpawnParticleBurst({60000, 0, 60000}, {0, 0, 0}, 200, nullptr, 0, 0, 0), 0);
    m_camera.x = 60000.0f;
    const size_t live = Bursts().size();
    EXPECT_EQ(live, 2u);
    // The free list is empty and the bank can make no more: nothing starts.
    gPoolFailAfter = 0;
    EXPECT_EQ(SpawnParticleBurst({60000, 0, 60000}, {0, 0, 0}, 200, &desc, 0, 0, 0), 0);
    gPoolFailAfter = -1;
    EXPECT_EQ(Bursts().size(), live);
}

TEST_F(ParticleTest, ABurstRecyclesInTheFirstFrameWhoseClockPlusElapsedReachesItsLife)
{
    ParticleBurst* burst = Spawned(OnePoint());
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->m_startTick, 1000);
    EffectFrame(100);
    EffectFrame(79);
    EXPECT_EQ(burst->m_live, 1);
    EffectFrame(1);   // 1179 + 1 = 1180
    EXPECT_EQ(burst->m_live, 0);
    EXPECT_TRUE(Bursts().empty());
    // The walk never ticks a burst: it steps its elapsed ticks itself.
    ParticleBurst* again = Spawned(OnePoint());
    ASSERT_EQ(again, burst);   // from the free list
    EXPECT_EQ(again->CatchUp(gPrevFrameTick, 3), 1);
}

TEST_F(ParticleTest, ABurstFliesFallsUnderGravityIsDampedAndRecyclesOutsideTheWorld)
{
    struct Case {
        uint32_t flags;
        int32_t elapsed;
        Vec3 velocity;   // after the step, from (1, 8, -2)
    };
    const float d2 = 0.99f * 0.99f;
    const Case cases[] = {{0, 2, {1, 8, -2}},
                          {kBurstFalls, 3, {1, 8.0f - 0.7f * 3, -2}},
                          {kBurstDamped, 2, {d2, 8 * d2, -2 * d2}},
                          {kBurstFalls | kBurstDamped, 2, {d2, 8 * d2 - 0.7f * 2, -2 * d2}}};
    for (const Case& c : cases) {
        ParticleBurstDesc desc = OnePoint();
        desc.flags = c.flags;
        ParticleBurst* burst = Spawned(desc, {60000, 100, 60000}, {1, 8, -2});
        ASSERT_NE(burst, nullptr);
        burst->CatchUp(gPrevFrameTick, c.elapsed);
        // The position moves by the velocity before it changes.
        EXPECT_FLOAT_EQ(burst->m_position.y, 100.0f + 8.0f * float(c.elapsed)) << c.flags;
        EXPECT_FLOAT_EQ(burst->m_velocity.x, c.velocity.x) << c.flags;
        EXPECT_FLOAT_EQ(burst->m_velocity.y, c.velocity.y) << c.flags;
        EXPECT_FLOAT_EQ(burst->m_velocity.z, c.velocity.z) << c.flags;
        burst->Recycle();
    }
    // Out over the edge of the world: back to its free list.
    m_camera.x = 131000.0f;
    ParticleBurst* leaving = Spawned(OnePoint(), {131072 - 250, 100, 60000}, {60, 0, 0});
    ASSERT_NE(leaving, nullptr);
    leaving->CatchUp(gPrevFrameTick, 4);
    EXPECT_EQ(leaving->m_live, 1);
    leaving->CatchUp(gPrevFrameTick + 4, 1);
    EXPECT_EQ(leaving->m_live, 0);
    EXPECT_EQ(leaving->m_pPrototype->m_next, leaving);
}

TEST_F(ParticleTest, PointsStartAlongTheirHeadingAndPitchAndGoAtTheUnitSphere)
{
    struct Case {
        float heading, pitch;   // degrees
        Vec3 along;
    };
    // Heading turns from +z toward +x; a negative pitch points up.
    const Case cases[] = {{0, 0, {0, 0, 1}}, {90, 0, {1, 0, 0}}, {180, 0, {0, 0, -1}}, {0, -90, {0, 1, 0}},
                          {90, 45, {0.70710677f, -0.70710677f, 0}}};
    for (const Case& c : cases) {
        const ParticleBurstDesc desc = {0, 0.25f, 0.25f, 0.5f, 0.5f, c.heading, c.heading, c.pitch, c.pitch,
                                        1, 180, 10, 10, 0};
        ParticleBurst* burst = Spawned(desc);
        ASSERT_NE(burst, nullptr);
        const ParticleSystem* s = burst->System();
        EXPECT_NEAR(s->m_pPositions[0].x, 0.5f * c.along.x, 1e-3f) << c.heading << " " << c.pitch;
        EXPECT_NEAR(s->m_pPositions[0].y, 0.5f * c.along.y, 1e-3f) << c.heading << " " << c.pitch;
        EXPECT_NEAR(s->m_pPositions[0].z, 0.5f * c.along.z, 1e-3f) << c.heading << " " << c.pitch;
        EXPECT_NEAR(Length(s->m_pVelocities[0]), 0.25f, 1e-5f);
        burst->Recycle();
    }

    // From the centre at 0.25 a tick: alive at 0.75, gone on reaching 1.
    ParticleBurst* burst = Spawned(OnePoint());
    ASSERT_NE(burst, nullptr);
    ParticleSystem* s = burst->System();
    EXPECT_EQ(s->m_pAlive[0], 255);
    EXPECT_EQ(s->m_pAlive[1], 0);   // beyond the descriptor's count
    s->Step(3);
    EXPECT_EQ(s->m_pAlive[0], 255);
    s->Step(1);
    EXPECT_EQ(s->m_pAlive[0], 0);
    // A gone point moves no more; the burst lives on.
    const Vec3 stopped = s->m_pPositions[0];
    s->Step(5);
    EXPECT_EQ(s->m_pPositions[0].x, stopped.x);
    EXPECT_EQ(burst->m_live, 1);
}

TEST_F(ParticleTest, ConsecutivePointsShareThreeRandomValuesAtTheSystemsOwnIndex)
{
    // Radius and speed each the table's value itself: point i's speed is point i + 1's
    // start radius.
    const ParticleBurstDesc desc = {0, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 360.0f, -90.0f, 90.0f, 8, 180, 10, 10, 0};
    ParticleBurst* burst = Spawned(desc);
    ASSERT_NE(burst, nullptr);
    ParticleSystem* s = burst->System();
    for (int i = 0; i + 1 < 8; ++i)
        EXPECT_NEAR(Length(s->m_pVelocities[i]), Length(s->m_pPositions[i + 1]), 1e-5f) << i;
    EXPECT_NEAR(Length(s->m_pPositions[0]), gRandomTable[2], 1e-5f);
    EXPECT_EQ(s->m_randomIndex, 8);
    // The shared index is the world's and is left alone.
    EXPECT_EQ(gRandomIndex, 0);

    // Past 1020 the index starts again at 0.
    burst->Recycle();
    s->m_randomIndex = 1019;
    ParticleBurstDesc three = desc;
    three.count = 3;
    ASSERT_EQ(Spawned(three), burst);
    EXPECT_NEAR(Length(s->m_pPositions[0]), gRandomTable[1021], 1e-5f);
    EXPECT_NEAR(Length(s->m_pPositions[2]), gRandomTable[2], 1e-5f);
    EXPECT_EQ(s->m_randomIndex, 1);
}

TEST_F(ParticleTest, ADescriptorAskingForMoreThanTheCapacityGetsOneHundredPoints)
{
    ParticleBurstDesc desc = OnePoint();
    desc.count = 150;
    ParticleBurst* burst = Spawned(desc);
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->System()->m_pointCount, 100u);
    EXPECT_EQ(burst->System()->m_pAlive[99], 255);
}

TEST_F(ParticleTest, TheColourRunsInFixedPointAndStopsWithItsSteps)
{
    struct Case {
        uint8_t from, to;
        int16_t steps;
        int32_t step;        // 16.16 a tick
        int32_t colourEnd;   // the index after every step
    };
    // 262144 / 30 truncates, so 202 is never reached; no steps, no change.
    const Case cases[] = {{198, 202, 30, 8738, 201}, {175, 160, 12, -81920, 160}, {47, 37, 18, -36408, 37},
                          {90, 200, 0, 0, 90}};
    for (const Case& c : cases) {
        ParticleBurstDesc desc = OnePoint();
        desc.startColour = c.from;
        desc.endColour = c.to;
        desc.colourSteps = c.steps;
        ParticleBurst* burst = Spawned(desc);
        ASSERT_NE(burst, nullptr);
        ParticleSystem* s = burst->System();
        EXPECT_EQ(s->m_colourStep, c.step) << int(c.from);
        // Frames of 7 ticks: the last one takes only the steps that are left.
        for (int i = 0; i < 8; ++i)
            s->Step(7);
        EXPECT_EQ(s->m_colour >> 16, c.colourEnd) << int(c.from);
        EXPECT_EQ(s->m_colour, int32_t(c.from) * 65536 + c.step * c.steps) << int(c.from);
        burst->Recycle();
    }
}

TEST_F(ParticleTest, TheInstanceMatrixIsTheSizeTimesTheTurnAtThePosition)
{
    struct Case {
        uint16_t heading, pitch, roll;
        Vec3 x, z;   // where the local x and z axes point
    };
    const Case cases[] = {{0, 0, 0, {1, 0, 0}, {0, 0, 1}},
                          {512, 0, 0, {0, 0, -1}, {1, 0, 0}},
                          {0, 512, 0, {1, 0, 0}, {0, -1, 0}},
                          {0, 0, 512, {0, 1, 0}, {0, 0, 1}}};
    const ParticleBurstDesc desc = OnePoint();
    for (const Case& c : cases) {
        ASSERT_EQ(SpawnParticleBurst({60000, 100, 60000}, {0, 0, 0}, 10.0f, &desc, c.heading, c.pitch, c.roll), 1);
        const float* m = Bursts()[0]->m_pInstance->m_matrix;
        const float expected[12] = {10 * c.x.x, 0, 10 * c.z.x, 60000, 10 * c.x.y, 0, 10 * c.z.y, 100,
                                    10 * c.x.z, 0, 10 * c.z.z, 60000};
        for (int i : {0, 2, 3, 4, 6, 7, 8, 10, 11})
            EXPECT_NEAR(m[i], expected[i], 1e-4f) << c.heading << " " << c.pitch << " " << c.roll << " [" << i << "]";
        Bursts()[0]->Recycle();
    }
}

TEST_F(ParticleTest, RenderingQueuesTheLivePointsInViewSpaceWithTheColourIndex)
{
    ASSERT_EQ(AllocDrawBucketPools(), 1);
    ResetDrawBuckets();
    const float view[12] = {1, 0, 0, -60000, 0, 1, 0, -100, 0, 0, 1, -59000};
    memcpy(gCameraView, view, sizeof view);
    ParticleBurstDesc desc = OnePoint();
    desc.count = 2;
    ParticleBurst* burst = Spawned(desc, {60000, 100, 60000}, {0, 0, 0}, 200.0f);
    ASSERT_NE(burst, nullptr);
    ParticleSystem* s = burst->System();
    s->m_pPositions[0] = {0.5f, 0.0f, 0.0f};
    s->m_pAlive[1] = 0;
    burst->Draw();
    EXPECT_EQ(s->m_pointList.count, 2);
    EXPECT_EQ(s->m_pointList.flags, 4096u);
    EXPECT_EQ(s->m_pointList.colour, 198);
    EXPECT_EQ(s->m_pointList.pointShown, s->m_pAlive);
    // The point at half the unit sphere along x: 100 units right of the burst, 1000 ahead.
    EXPECT_FLOAT_EQ(s->m_pViewPositions[0].x, 100.0f);
    EXPECT_FLOAT_EQ(s->m_pViewPositions[0].y, 0.0f);
    EXPECT_FLOAT_EQ(s->m_pViewPositions[0].z, 1000.0f);
    EXPECT_GT(gDrawBucketEntryCount, 0);
    memcpy(gCameraView, kIdentityMatrix, sizeof view);
    FreeDrawBucketPools();
}

}  // namespace
