// The Wraith's driving model on shaped ground: driving and turning on the flat from held
// keys, traction and slide by the tilt, the no-climbing scales, landings, the keyboard's
// diagonal, wading, steps too high, the support pivot of a still Wraith, the slide search
// and its reversal, and the push back at the world's edge.
#include "wraithworld.h"

#include "host/hostinput.h"
#include "host/hostkeys.h"
#include "player/keymap.h"

namespace {

using WraithDriveTest = WraithWorld;

// A Wraith that counts its wall tests (one before the slide search and one per trial).
class CountingWraith : public WraithUnit {
public:
    explicit CountingWraith(WorldObject* prototype) : WraithUnit(prototype) {}
    int TestTerrainWall() override
    {
        ++wallTests;
        return WraithUnit::TestTerrainWall();
    }
    int wallTests = 0;
};

TEST_F(WraithDriveTest, HeldKeysDriveAndTurnTheDrawnStateByTheNumbersOnFlatGround)
{
    // The real key path: the record through the input code to the Wraith's controls.
    HostInputFocus(true);
    ASSERT_EQ(InitInput(nullptr, nullptr), 1);
    SetDefaultKeyMap();
    gMissionFrameDrawn = 1;
    gInputMode = kInputWraith;
    HostInputKey(0x11, true);   // W
    PollInput(nullptr);
    ASSERT_TRUE(m_wraith->m_heldBits & kControlMoveForward);

    // Thrust 10 a tick, friction 3.5 a tick, the limit 60 + 0.5 x 60 x 0.333333.
    const float limit = 69.99999f;
    const float expected[] = {0.0f, 10.0f, 26.5f, 49.5f, 79.0f, 115.0f, 157.5f, 206.5f, 262.0f, 324.0f, 392.5f,
                              392.5f + limit, 392.5f + 2 * limit, 392.5f + 3 * limit};
    const float z0 = m_wraith->m_renderPosition.z;
    for (size_t n = 0; n < std::size(expected); ++n) {
        DriveFrame(1);
        EXPECT_NEAR(m_wraith->m_renderPosition.z - z0, expected[n], 0.01f) << "after " << n + 1 << " ticks";
        EXPECT_EQ(m_wraith->m_renderPosition.y, kHover) << n;
        EXPECT_EQ(m_wraith->m_renderHeading, 0) << n;
    }
    EXPECT_NEAR(m_wraith->m_velocity.z, limit, 0.0001f);
    EXPECT_FLOAT_EQ(m_wraith->m_speed, limit);
    // The world state follows through the move state.
    RunQueuedCommands();
    EXPECT_EQ(int(m_wraith->m_position.z) >> 1, int(m_wraith->m_renderPosition.z) >> 1);

    // Let go: friction stops it.
    HostInputKey(0x11, false);
    PollInput(nullptr);
    for (int i = 0; i < 30; ++i)
        DriveFrame(1);
    EXPECT_EQ(m_wraith->m_velocity.z, 0.0f);

    // Q held: 18 a tick to the left, from the tick after the press.
    HostInputKey(0x10, true);
    PollInput(nullptr);
    for (int n = 1; n <= 5; ++n) {
        DriveFrame(1);
        EXPECT_EQ(m_wraith->m_renderHeading, 18 * (n - 1)) << n;
    }
    EXPECT_EQ(m_wraith->m_turnRate, 18);
    HostInputKey(0x10, false);
    PollInput(nullptr);
    DriveFrame(1);
    EXPECT_EQ(m_wraith->m_turnRate, 0);
    ReleaseInput();
    gMissionFrameDrawn = 0;
}

TEST_F(WraithDriveTest, TractionIsFullUpTo30DegreesAndGoneAt60WithASlideDownhill)
{
    struct Case {
        int pitch;           // the tilt of the body, 2048ths
        float traction;
    };
    const Case cases[] = {{0, 1.0f}, {170, 1.0f}, {255, 0.437f}, {341, 0.0f}, {400, 0.0f}};
    for (const Case& c : cases) {
        BuildOrientationMatrix(&m_wraith->m_bodyOrientation, 0, c.pitch, 0, Vec3{0, 0, 0});
        m_wraith->m_velocity = {0.0f, 0.0f, 0.0f};
        m_wraith->m_stateFlags = kWraithOnGround;
        m_wraith->StartMoveForward(1.0f);
        m_wraith->ApplyDriveControls();
        float up = SineOf(c.pitch);   // the horizontal part of the body's up axis
        float e = std::fmax(0.0f, up - SineOf(170)) / (SineOf(341) - SineOf(170));
        float traction = std::fmin(1.0f, std::fmax(0.0f, 1.0f - e));
        EXPECT_NEAR(traction, c.traction, 0.02f) << c.pitch;
        // Thrust and slide, within the top speed that the tilt cuts down to a tenth.
        float top = m_wraith->m_speed * std::fmin(1.0f, std::fmax(0.1f, 1.0f - e));
        float expected = std::fmin(10.0f * traction * CosineOf(c.pitch) + 16.0f * e * up, top);
        EXPECT_NEAR(m_wraith->m_velocity.z, expected, 0.001f) << c.pitch;
    }
    // At 60 degrees the slide alone, 16 x the up axis, where the top speed allows it.
    BuildOrientationMatrix(&m_wraith->m_bodyOrientation, 0, 341, 0, Vec3{0, 0, 0});
    m_wraith->m_velocity = {0.0f, 0.0f, 0.0f};
    m_wraith->m_speed = 200.0f;
    m_wraith->StopMoveForward();
    m_wraith->ApplyDriveControls();
    EXPECT_FLOAT_EQ(m_wraith->m_velocity.z, 16.0f * SineOf(341));
}

// The gun pitches down at most 40 degrees (227) and up at most 70 (-398), both less the
// gun's own offset: a step that reaches a bound keeps it, one past it stops there.
TEST_F(WraithDriveTest, TheGunPitchStopsAt40DegreesDownAnd70UpLessItsOffset)
{
    struct Case {
        int offset, from, step, to;
    };
    const Case cases[] = {
        {0, 214, 12, 226},   {0, 215, 12, 227},   {0, 216, 12, 227},   {0, 227, 12, 227},
        {0, -385, -12, -397}, {0, -386, -12, -398}, {0, -387, -12, -398},
        {10, 205, 12, 217},  {10, 206, 12, 217},  {10, -396, -12, -408}, {10, -397, -12, -408},
    };
    for (const Case& c : cases) {
        m_wraith->m_renderPosition = {kCentre, kHover, kCentre};
        m_wraith->m_velocity = {0.0f, 0.0f, 0.0f};
        m_wraith->m_gunPitchOffset = int16_t(c.offset);
        m_wraith->m_drawnGunPitch = int16_t(c.from);
        m_wraith->m_axis2 = int16_t(c.step);
        m_wraith->m_axis3 = 0;
        m_wraith->StepMotion();
        EXPECT_EQ(m_wraith->m_drawnGunPitch, c.to) << c.offset << " " << c.from << " " << c.step;
    }
    m_wraith->m_axis2 = 0;
    m_wraith->m_gunPitchOffset = 0;
}

// Climbing stops at 60 degrees of tilt: just under it the thrust still adds a little to the
// slide downhill, at and past it the slide alone is left; under 30 degrees the thrust is whole.
TEST_F(WraithDriveTest, ThrustFadesFrom30DegreesAndIsGoneFrom60)
{
    struct Case {
        int pitch;
        int thrust;   // -1 none left, 0 some, 1 all
    };
    const Case cases[] = {{169, 1}, {170, 1}, {172, 0}, {339, 0}, {340, 0}, {342, -1}, {360, -1}};
    for (const Case& c : cases) {
        auto drive = [&](bool forward) {
            BuildOrientationMatrix(&m_wraith->m_bodyOrientation, 0, c.pitch, 0, Vec3{0, 0, 0});
            m_wraith->m_velocity = {0.0f, 0.0f, 0.0f};
            m_wraith->m_speed = 200.0f;
            m_wraith->m_stateFlags = kWraithOnGround;
            if (forward)
                m_wraith->StartMoveForward(1.0f);
            else
                m_wraith->StopMoveForward();
            m_wraith->ApplyDriveControls();
            return m_wraith->m_velocity.z;
        };
        const float slide = drive(false), driven = drive(true);
        const float whole = 10.0f * CosineOf(c.pitch);
        if (c.thrust == 1) {
            EXPECT_EQ(slide, 0.0f) << c.pitch;
            EXPECT_FLOAT_EQ(driven, whole) << c.pitch;
        } else if (c.thrust == 0) {
            EXPECT_GT(slide, 0.0f) << c.pitch;
            EXPECT_GT(driven - slide, 0.0f) << c.pitch;
            EXPECT_LT(driven - slide, whole) << c.pitch;
        } else {
            EXPECT_GT(slide, 0.0f) << c.pitch;
            EXPECT_EQ(driven, slide) << c.pitch;
        }
    }
    m_wraith->StopMoveForward();
}

TEST_F(WraithDriveTest, ClimbingInANoClimbingCellTakesAllTractionAndNineTenthsOfTheSpeed)
{
    // Ground rising along +z, cells flagged no climbing ahead of the Wraith.
    for (int cz = Cell(kCentre); cz < Cell(kCentre) + 4; ++cz)
        for (int cx = Cell(kCentre) - 3; cx <= Cell(kCentre) + 3; ++cx) {
            SetCellHeight(cx, cz + 1, int16_t(20 * (cz + 1 - Cell(kCentre))));
            SetCellFlags(cx, cz, 0x04);
        }
    Vec3 before = m_wraith->m_renderPosition;
    m_wraith->m_renderPosition.z += 40.0f;
    EXPECT_EQ(m_wraith->TestClimbBlocked(before), 1);
    EXPECT_EQ(m_wraith->TestClimbBlocked(m_wraith->m_renderPosition), 0);   // not moved
    Vec3 ahead = m_wraith->m_renderPosition;
    ahead.z += 40.0f;
    EXPECT_EQ(m_wraith->TestClimbBlocked(ahead), 0);   // going downhill
    m_wraith->m_renderPosition = before;

    m_wraith->m_velocity = {0.0f, 0.0f, 30.0f};
    m_wraith->ApplyControls(0);
    EXPECT_EQ(m_wraith->m_tractionSlopeScale, 1000.0f);
    EXPECT_EQ(m_wraith->m_speedSlopeScale, 100.0f);
    // With those scales any tilt past 30 degrees drives nothing, and the limit is a tenth.
    BuildOrientationMatrix(&m_wraith->m_bodyOrientation, 0, 180, 0, Vec3{0, 0, 0});
    m_wraith->m_velocity = {0.0f, 0.0f, 60.0f};
    m_wraith->m_stateFlags = kWraithOnGround;
    m_wraith->StartMoveForward(1.0f);
    m_wraith->ApplyDriveControls();
    float e = (SineOf(180) - SineOf(170)) / (SineOf(341) - SineOf(170));
    ASSERT_GT(e, 0.0f);
    EXPECT_NEAR(m_wraith->m_velocity.z, 0.1f * m_wraith->m_speed, 0.001f);
}

TEST_F(WraithDriveTest, AHardLandingSoundsBySurfaceAndAGentleOneIsSilent)
{
    struct Case {
        uint8_t flags;
        float vy, vx;
        int sound;   // -1 none
    };
    const Case cases[] = {{0x00, -100.0f, 100.0f, 6}, {0x10, -100.0f, 100.0f, 31}, {0x40, -90.0f, 120.0f, 31},
                          {0x00, -60.0f, 200.0f, -1}, {0x00, -100.0f, 10.0f, -1}};
    for (const Case& c : cases) {
        SetCellFlags(Cell(kCentre), Cell(kCentre), c.flags);
        m_wraith->m_renderPosition = {kCentre, kHover + 50.0f, kCentre};
        m_wraith->m_velocity = {c.vx, c.vy, 0.0f};
        m_wraith->m_stateFlags = 0;
        size_t six = m_sounds.Count(6), water = m_sounds.Count(31);
        m_wraith->StepMotion();
        EXPECT_EQ(m_sounds.Count(6) - six, c.sound == 6 ? 1u : 0u) << c.flags << " " << c.vy;
        EXPECT_EQ(m_sounds.Count(31) - water, c.sound == 31 ? 1u : 0u) << c.flags << " " << c.vy;
        EXPECT_TRUE(m_wraith->m_stateFlags & kWraithOnGround);
        // It lands and keeps pressing down by 4 plus what it sank into the ground.
        EXPECT_EQ(m_wraith->m_renderPosition.y, kHover);
        EXPECT_FLOAT_EQ(m_wraith->m_velocity.y, -4.0f - 50.0f);
    }
    SetCellFlags(Cell(kCentre), Cell(kCentre), 0);
}

TEST_F(WraithDriveTest, KeysDrivingDiagonallyGiveEachThrust0707AndAStickItsOwnValues)
{
    struct Case {
        int32_t joystick;
        float expected;
    };
    const Case cases[] = {{0, 7.07f}, {1, 10.0f}};
    for (const Case& c : cases) {
        gJoystickPresent = c.joystick;
        BuildOrientationMatrix(&m_wraith->m_bodyOrientation, 0, 0, 0, Vec3{0, 0, 0});
        m_wraith->m_velocity = {0.0f, 0.0f, 0.0f};
        m_wraith->m_stateFlags = kWraithOnGround;
        m_wraith->StartMoveForward(1.0f);
        m_wraith->StartStrafeRight(1.0f);
        m_wraith->ApplyDriveControls();
        EXPECT_NEAR(m_wraith->m_velocity.z, c.expected, 0.001f) << c.joystick;
        EXPECT_NEAR(m_wraith->m_velocity.x, -c.expected, 0.001f) << c.joystick;
        m_wraith->ClearControls();
    }
    gJoystickPresent = 0;
    // One key alone is the whole thrust.
    m_wraith->m_velocity = {0.0f, 0.0f, 0.0f};
    m_wraith->StartMoveForward(1.0f);
    m_wraith->ApplyDriveControls();
    EXPECT_NEAR(m_wraith->m_velocity.z, 10.0f, 0.001f);
}

TEST_F(WraithDriveTest, WadingSlowsTheWraithToAStopAtTheLimitAndADeepWraithNeverWadesDeeper)
{
    EXPECT_FLOAT_EQ(gWraithWadeLimit, -116.48f);
    // Depth levels over the squares around the centre: 15 (-120) to the west, 14 (-112) east.
    const int X = int(kCentre) >> 8, Z = int(kCentre) >> 8;
    auto fill = [&](int level) {
        for (int x = X - 12; x <= X + 12; ++x)
            for (int z = Z - 12; z <= Z + 12; ++z)
                SetDepthCellAt(x, z, level);
    };
    struct Case {
        int level;
        float moved;   // of a velocity of 100
    };
    const Case cases[] = {{15, 0.0f}, {14, 100.0f * (1.0f - 112.0f / 116.48f)}, {0, 100.0f}};
    for (const Case& c : cases) {
        fill(c.level);
        m_wraith->m_renderPosition = {kCentre, kHover, kCentre};
        m_wraith->m_velocity = {100.0f, 0.0f, 0.0f};
        m_wraith->StepMotion();
        EXPECT_NEAR(m_wraith->m_renderPosition.x - kCentre, c.moved, 0.01f) << c.level;
    }
    // A Wraith sitting deeper than its hover height moves only where it is no deeper.
    const float hover = gWraithHoverExtents[1];
    gWraithHoverExtents[1] = 100.0f;
    fill(13);
    for (int x = X + 1; x <= X + 12; ++x)
        for (int z = Z - 12; z <= Z + 12; ++z)
            SetDepthCellAt(x, z, 14);
    const float centreOfSquare = float(X * 256 + 128);
    for (float vx : {2000.0f, -2000.0f}) {
        m_wraith->m_renderPosition = {centreOfSquare, 100.0f, float(Z * 256 + 128)};
        m_wraith->m_velocity = {vx, 0.0f, 0.0f};
        m_wraith->StepMotion();
        float k = 1.0f - 104.0f / 116.48f;
        EXPECT_NEAR(m_wraith->m_renderPosition.x, vx > 0 ? centreOfSquare : centreOfSquare + k * vx, 0.01f) << vx;
    }
    gWraithHoverExtents[1] = hover;
}

TEST_F(WraithDriveTest, AStepHigherThanTwiceTheHoverHeightStopsTheWraith)
{
    for (int cz = Cell(kCentre) + 2; cz < Cell(kCentre) + 6; ++cz)
        for (int cx = Cell(kCentre) - 2; cx <= Cell(kCentre) + 2; ++cx)
            SetCellHeight(cx, cz, 1000);
    struct Case {
        float vz;
        bool moves;
    };
    const Case cases[] = {{100.0f, true}, {600.0f, false}};
    for (const Case& c : cases) {
        m_wraith->m_renderPosition = {kCentre, kHover, kCentre};
        m_wraith->m_velocity = {0.0f, 0.0f, c.vz};
        m_wraith->StepMotion();
        EXPECT_EQ(m_wraith->m_renderPosition.z, c.moves ? kCentre + c.vz : kCentre) << c.vz;
        EXPECT_EQ(m_wraith->m_velocity.z, c.moves ? c.vz : 0.0f) << c.vz;
    }
}

TEST_F(WraithDriveTest, AStillWraithRestsOnTheCornerOppositeItsLowestAndItsTwoNeighbours)
{
    // One terrain vertex lowered: in the cell under the Wraith it sinks two of the corners.
    for (int lowered : {0, 1}) {
        for (int cx = 120; cx < 136; ++cx)
            for (int cz = 120; cz < 136; ++cz)
                SetCellHeight(cx, cz, 0);
        SetCellHeight(Cell(kCentre) + 1 - lowered, Cell(kCentre) + lowered, -200);
        m_wraith->m_renderPosition = {kCentre, kHover - 50.0f, kCentre};   // down on the ground
        m_wraith->m_velocity = {0.0f, 0.0f, 0.0f};
        m_wraith->m_turnRate = 0;
        m_wraith->m_stateFlags = kWraithOnGround;
        m_wraith->StepMotion();
        Vec3 corner[4];
        int lo = 0;
        for (int i = 0; i < 4; ++i) {
            const Vec3& c = m_wraith->m_contactCorners[i];
            corner[i] = {kCentre + c.x, 0.0f, kCentre + c.z};
            corner[i].y = GetTerrainHeight(corner[i].x, corner[i].z);
            if (corner[i].y < corner[lo].y)
                lo = i;
        }
        int pivot = (lo + 2) & 3;
        const Vec3& n = m_wraith->m_groundNormal;
        auto offPlane = [&](int i) {
            return n.x * (corner[i].x - corner[pivot].x) + n.y * (corner[i].y - corner[pivot].y) +
                   n.z * (corner[i].z - corner[pivot].z);
        };
        EXPECT_NEAR(offPlane((pivot + 1) & 3), 0.0f, 0.5f) << lowered;
        EXPECT_NEAR(offPlane((pivot + 3) & 3), 0.0f, 0.5f) << lowered;
        EXPECT_LT(offPlane(lo), -1.0f) << lowered;   // the lowest corner lies below the plane
    }
}

TEST_F(WraithDriveTest, ABlockedWraithTriesAtMost28SlidesThenBouncesBackAndTheEdgePushesItIn)
{
    // Impassable all round: every way it tries meets a wall.
    for (int cx = Cell(kCentre) - 4; cx <= Cell(kCentre) + 4; ++cx)
        for (int cz = Cell(kCentre) - 4; cz <= Cell(kCentre) + 4; ++cz)
            SetCellFlags(cx, cz, 0x02);
    gWorldGrid.Unregister(m_wraith);
    CountingWraith boxed(m_wraith->m_pPrototype);
    boxed.m_hitPoints = 100;
    ASSERT_EQ(boxed.Place(m_human->NewGlobalGuid(), Vec3{kCentre, kHover, kCentre}, 0, 0, 0), 1);
    boxed.m_velocity = {0.0f, 0.0f, 50.0f};
    Vec3 before = boxed.m_renderPosition;
    boxed.ApplyControls(0);
    EXPECT_EQ(boxed.wallTests, 29);   // the check, the straight trial, 9 + 9 turned and 9 pitched
    EXPECT_TRUE(boxed.m_stateFlags & kWraithCollided);
    EXPECT_LT(boxed.m_velocity.z, 0.0f);
    EXPECT_EQ(boxed.m_renderPosition.z, before.z);   // it stays where it was for this tick
    gWorldGrid.Unregister(&boxed);

    // Outside the world's margin: the driving keys let go and it is pushed back in.
    ASSERT_EQ(boxed.Place(m_human->NewGlobalGuid(), Vec3{200.0f, kHover, kCentre}, 0, 0, 0), 1);
    boxed.StartMoveForward(1.0f);
    boxed.StartStrafeLeft(1.0f);
    boxed.StartTurnLeft(1.0f);
    boxed.m_velocity = {-10.0f, 0.0f, 0.0f};
    boxed.ApplyControls(0);
    EXPECT_EQ(boxed.m_heldBits, uint32_t(kControlTurnLeft));
    EXPECT_FLOAT_EQ(boxed.m_velocity.x, boxed.m_speed);   // 100, held to the top speed
    gWorldGrid.Unregister(&boxed);
}

}  // namespace
