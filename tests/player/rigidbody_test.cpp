// The rigid body: the bell of a point contact over its life, the rounding of weighted
// components, the three contacts of each kind, and the spin of a segment contact.
#include "host/hosttime.h"
#include "player/rigidbody.h"

#include <gtest/gtest.h>

namespace {

class RigidBodyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BuildTrigTables();
        HostSetVirtualClock(true);
        HostSetVirtualTime(1000);
    }
    // The step at a time after the contact was made at 1000.
    Matrix34 StepAt(RigidBody& body, uint32_t age)
    {
        HostSetVirtualTime(1000 + age);
        Matrix34 m;
        body.Step(&m);
        return m;
    }
};

TEST_F(RigidBodyTest, APointContactPushesByOneThroughTheMiddleHalfOfItsLifeAndThenEnds)
{
    RigidBody body;
    ASSERT_EQ(body.AddPointContact({1.0f, 0.0f, 0.0f}, 100), 1);
    struct Case {
        uint32_t age;
        float x;
    };
    const Case cases[] = {{0, 0.0f},  {10, 0.0f}, {24, 0.0f}, {25, 1.0f}, {50, 1.0f},
                          {75, 1.0f}, {76, 0.0f}, {99, 0.0f}, {100, 0.0f}};
    for (const Case& c : cases) {
        Matrix34 m = StepAt(body, c.age);
        EXPECT_EQ(m.m[0][3], c.x) << c.age;
        EXPECT_EQ(m.m[1][3], 0.0f) << c.age;
        EXPECT_EQ(body.m_pointCount, 1) << c.age;
    }
    StepAt(body, 101);
    EXPECT_EQ(body.m_pointCount, 0);
}

TEST_F(RigidBodyTest, WeightedComponentsRoundUpFromAHalfAndNegativeOnesAlwaysFloor)
{
    const float cases[][2] = {{0.49f, 0.0f}, {0.5f, 1.0f}, {1.2f, 1.0f}, {-0.01f, -1.0f}, {-0.5f, -1.0f},
                              {-1.5f, -2.0f}, {-2.0f, -2.0f}, {2.7f, 3.0f}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundContactComponent(c[0]), c[1]) << c[0];
    // A small push: at its middle the weight is 1, so (0.4, -0.4, 0) moves (0, -1, 0).
    RigidBody body;
    body.AddPointContact({0.4f, -0.4f, 0.0f}, 100);
    Matrix34 m = StepAt(body, 50);
    EXPECT_EQ(m.m[0][3], 0.0f);
    EXPECT_EQ(m.m[1][3], -1.0f);
}

TEST_F(RigidBodyTest, AFourthContactOfAKindIsRefusedAndNoContactIsTheIdentity)
{
    RigidBody body;
    Matrix34 m = StepAt(body, 0);
    const float identity[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(m.m[r][c], identity[r][c]) << r << " " << c;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(body.AddPointContact({1, 0, 0}, 100), 1);
        EXPECT_EQ(body.AddSegmentContact({0, 0, 1}, {1, 0, 0}, 100), 1);
    }
    EXPECT_EQ(body.AddPointContact({1, 0, 0}, 100), 0);
    EXPECT_EQ(body.AddSegmentContact({0, 0, 1}, {1, 0, 0}, 100), 0);
    EXPECT_EQ(body.m_pointCount, 3);
    EXPECT_EQ(body.m_segmentCount, 3);
    // Removing the first moves the others down.
    body.m_pointContacts[1].vector.x = 7.0f;
    body.RemovePointContact(0);
    EXPECT_EQ(body.m_pointCount, 2);
    EXPECT_EQ(body.m_pointContacts[0].vector.x, 7.0f);
}

TEST_F(RigidBodyTest, ASegmentContactSpinsAboutTheAxisOfOffsetAcrossForce)
{
    RigidBody body;
    body.m_spinScale = 0.0003f;
    // Offset along x, force along z: the torque is about -y.
    body.AddSegmentContact({0.0f, 0.0f, 1000.0f}, {300.0f, 0.0f, 0.0f}, 200);
    Matrix34 m = StepAt(body, 29);   // t = 0.29, near the largest weight
    EXPECT_FLOAT_EQ(body.m_spin.y, -1.0f);
    EXPECT_LT(m.m[0][0], 1.0f);      // turned about the vertical: x and z mix
    EXPECT_NE(m.m[0][2], 0.0f);
    EXPECT_FLOAT_EQ(m.m[1][1], 1.0f);
    EXPECT_EQ(m.m[0][3], 0.0f);
    // A contact too short to have a middle turns and pushes nothing.
    RigidBody brief;
    brief.AddSegmentContact({0.0f, 0.0f, 1000.0f}, {300.0f, 0.0f, 0.0f}, 1);
    brief.AddPointContact({50.0f, 0.0f, 0.0f}, 1);
    m = StepAt(brief, 0);
    EXPECT_EQ(m.m[0][0], 1.0f);
    EXPECT_EQ(m.m[0][3], 0.0f);
}

}  // namespace
