// The point sequence: whole ticks per segment at the speed, points where the object
// stands passed without a tick, and the lists it cannot fly.
#include "weapons/pointseq.h"

#include "world/objects/ballisticobject.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

struct Flight {
    std::vector<Vec3> velocities;   // one a tick
    int ticks = 0;
};

// The owner moves by its velocity each tick, then the sequence steps, until it is done.
Flight Fly(BallisticObject& owner, PointSequence& seq, int limit = 100)
{
    Flight f;
    for (int t = 0; t < limit; ++t) {
        f.velocities.push_back(owner.m_velocity);
        owner.m_position.x += owner.m_velocity.x;
        owner.m_position.y += owner.m_velocity.y;
        owner.m_position.z += owner.m_velocity.z;
        ++f.ticks;
        if (seq.Step())
            break;
    }
    return f;
}

TEST(PointSequenceTest, EachSegmentTakesWholeTicksAtTheSpeed)
{
    BallisticObject owner;
    owner.m_position = {1000, 50, 2000};
    const Vec3 points[] = {{0, 100, 0}, {100, 100, 0}};
    PointSequence seq;
    seq.Start(&owner, points, 2, 7, 10.0f);
    EXPECT_EQ(seq.m_value, 7);
    const Flight f = Fly(owner, seq);
    ASSERT_EQ(f.ticks, 20);
    for (int t = 0; t < 10; ++t) {
        EXPECT_FLOAT_EQ(f.velocities[size_t(t)].y, 10.0f) << t;
        EXPECT_FLOAT_EQ(f.velocities[size_t(t + 10)].x, 10.0f) << t;
        EXPECT_FLOAT_EQ(f.velocities[size_t(t + 10)].y, 0.0f) << t;
    }
    EXPECT_FLOAT_EQ(owner.m_position.x, 1100.0f);
    EXPECT_FLOAT_EQ(owner.m_position.y, 150.0f);
}

TEST(PointSequenceTest, APointWhereTheOwnerStandsIsPassedWithoutATick)
{
    BallisticObject owner;
    owner.m_position = {0, 0, 0};
    // The first point is the start itself, the last the point before it.
    const Vec3 points[] = {{0, 0, 0}, {0, 0, 50}, {0, 0, 50}};
    PointSequence seq;
    seq.Start(&owner, points, 3, 0, 10.0f);
    EXPECT_EQ(seq.m_index, 1);
    EXPECT_EQ(seq.m_ticksLeft, 5);
    const Flight f = Fly(owner, seq);
    // Five ticks to the second point; the third, already reached, costs its one tick.
    EXPECT_EQ(f.ticks, 6);
    EXPECT_FLOAT_EQ(owner.m_position.z, 50.0f);
    EXPECT_FLOAT_EQ(f.velocities.back().z, 0.0f);
}

TEST(PointSequenceTest, ASegmentOfTwoAndAHalfTicksTakesTwoAtAHigherSpeed)
{
    BallisticObject owner;
    owner.m_position = {0, 0, 0};
    const Vec3 points[] = {{25, 0, 0}};
    PointSequence seq;
    seq.Start(&owner, points, 1, 0, 10.0f);
    const Flight f = Fly(owner, seq);
    EXPECT_EQ(f.ticks, 2);
    EXPECT_FLOAT_EQ(f.velocities[0].x, 12.5f);
    EXPECT_FLOAT_EQ(owner.m_position.x, 25.0f);
}

TEST(PointSequenceTest, NoPointsOrNoSpeedFinishAtOnceStandingStill)
{
    const Vec3 points[] = {{0, 100, 0}};
    struct Case {
        const Vec3* points;
        int32_t count;
        float speed;
    };
    for (const Case& c : {Case{points, 1, 0.0f}, Case{points, 1, -3.0f}, Case{points, 0, 10.0f},
                          Case{nullptr, 1, 10.0f}}) {
        BallisticObject owner;
        owner.m_position = {10, 20, 30};
        owner.m_velocity = {5, 5, 5};
        PointSequence seq;
        seq.Start(&owner, c.points, c.count, 0, c.speed);
        EXPECT_EQ(owner.m_velocity.x, 0.0f);
        EXPECT_EQ(owner.m_velocity.y, 0.0f);
        EXPECT_EQ(seq.Step(), 1) << c.count << " " << c.speed;
        EXPECT_EQ(seq.Step(), 1);
    }
}

}  // namespace
