// Vehicle controls: the paired control bits, the axes, the chase camera's look steps, and
// commands stamped with the real clock that run at their tick.
#include "world/sides/pilotcontrols.h"

#include "host/hosttime.h"
#include "mission/missionloop.h"
#include "net/netgame.h"
#include "support/recordingnet.h"
#include "platform/gameclock.h"
#include "player/camera.h"
#include "world/objects/tickmessage.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// A vehicle that notes the commands it runs: kind, tick and the game tick they ran in.
struct Ran {
    uint8_t kind;
    int32_t stamp;
    // The game tick at execution, kept beside the stamp so that a test can tell a command that ran
    // on time from one that ran late.
    int32_t ranAt;
    int16_t value;
};

// Gives PilotControls the overrides it needs to be created and copies the fields of each command
// it is handed, so the checks can look at them after the queue has let go of the message.
class TestVehicle : public PilotControls {
public:
    void ApplyControls(int32_t) override {}
    int SendMoveState(int32_t) override { return 0; }
    void ExecuteCommand(TickMessage* m) override
    {
        ran.push_back({m->m_kind, m->m_tick, gGameTick, m->GetShort(0)});
    }
    uint32_t GetOwnerGuid() override { return 0x41; }
    std::vector<Ran> ran;
};

// The pools, cameras, clock and network game are globals shared by all tests, so SetUp and
// TearDown both put them in a known state.
class PilotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Issuing a command takes a message node from one of these pools, so they are filled
        // before a test touches the vehicle.
        gSmallMessagePool.Init(6, kNodeSmallTickMessage, 4, 0);
        gMediumMessagePool.Init(6, kNodeMediumTickMessage, 4, 0);
        gLargeMessagePool.Init(3, kNodeLargeTickMessage, 1, 0);
        gCurrentCamera = nullptr;
        gChaseCamera = nullptr;
        gGameTick = 0;
        SetRealTick(0);
    }
    void TearDown() override
    {
        // Queued nodes belong to the pools, so the queue gives them back before FreeAll. The
        // vehicle itself is destroyed after TearDown, too late for this.
        v.ClearCommands();
        // The tests point these globals at cameras and a network game on their own stack, which
        // are gone by now; a pointer left set would dangle into the next test.
        gCurrentCamera = nullptr;
        gChaseCamera = nullptr;
        gIsMultiplayer = 0;
        gNetGame = nullptr;
        gGameTick = 0;
        gSmallMessagePool.FreeAll();
        gMediumMessagePool.FreeAll();
        gLargeMessagePool.FreeAll();
    }
    // Moves the mission clock's base so that the real clock's tick is now t.
    static void SetRealTick(int32_t t) { gGameClockBase = HostTimeMs() - uint32_t(t) * 32u - 5u; }

    TestVehicle v;
};

TEST_F(PilotTest, PairedControlBitsExcludeTheirPartner)
{
    // Forward held, back pressed: back is effective, forward only held; the move value is
    // back's. Releasing back keeps its value while forward is still held.
    v.StartMoveForward(1.0f);
    v.StartMoveBack(0.5f);
    EXPECT_EQ(v.m_heldBits, kControlMoveForward | kControlMoveBack);
    EXPECT_EQ(v.m_effectiveBits, kControlMoveBack);
    EXPECT_EQ(v.m_moveValue, 0.5f);
    v.StopMoveBack();
    EXPECT_EQ(v.m_heldBits, kControlMoveForward);
    // Forward does not become effective again by itself, although its key is still down.
    EXPECT_EQ(v.m_effectiveBits, 0u);
    EXPECT_EQ(v.m_moveValue, 0.5f);
    v.StopMoveForward();
    EXPECT_EQ(v.m_heldBits, 0u);
    // The value falls to zero when the last key of the pair is released.
    EXPECT_EQ(v.m_moveValue, 0.0f);
}

TEST_F(PilotTest, EveryStartSetsItsBitClearsItsPartnerAndStoresItsValue)
{
    // Member pointers let one loop drive all the start and stop pairs.
    struct Case {
        void (PilotControls::*start)(float);
        void (PilotControls::*stop)();
        uint32_t bit;
        uint32_t partner;
        // Both directions of a pair write the same field with the same sign, so the direction is
        // carried by the effective bit alone.
        float PilotControls::*value;
    };
    const Case cases[] = {
        {&PilotControls::StartMoveForward, &PilotControls::StopMoveForward, 1, 2, &PilotControls::m_moveValue},
        {&PilotControls::StartMoveBack, &PilotControls::StopMoveBack, 2, 1, &PilotControls::m_moveValue},
        {&PilotControls::StartTurnRight, &PilotControls::StopTurnRight, 4, 8, &PilotControls::m_turnValue},
        {&PilotControls::StartTurnLeft, &PilotControls::StopTurnLeft, 8, 4, &PilotControls::m_turnValue},
        {&PilotControls::StartStrafeRight, &PilotControls::StopStrafeRight, 16, 32, &PilotControls::m_strafeValue},
        {&PilotControls::StartStrafeLeft, &PilotControls::StopStrafeLeft, 32, 16, &PilotControls::m_strafeValue},
        {&PilotControls::StartLookUp, &PilotControls::StopLookUp, 64, 128, &PilotControls::m_lookUpDownValue},
        {&PilotControls::StartLookDown, &PilotControls::StopLookDown, 128, 64, &PilotControls::m_lookUpDownValue},
        {&PilotControls::StartLookRight, &PilotControls::StopLookRight, 0x100, 0x200,
         &PilotControls::m_lookSidewaysValue},
        {&PilotControls::StartLookLeft, &PilotControls::StopLookLeft, 0x200, 0x100,
         &PilotControls::m_lookSidewaysValue},
    };
    for (const Case& c : cases) {
        TestVehicle t;
        // The partner is made effective but not held: the start has a bit to clear (for forward, 2
        // becomes 1), and the stop finds no held partner that would keep the value.
        t.m_effectiveBits = c.partner;
        (t.*c.start)(0.75f);
        EXPECT_EQ(t.m_heldBits, c.bit) << c.bit;
        EXPECT_EQ(t.m_effectiveBits, c.bit) << c.bit;
        EXPECT_EQ(t.*c.value, 0.75f) << c.bit;
        (t.*c.stop)();
        EXPECT_EQ(t.m_heldBits, 0u) << c.bit;
        EXPECT_EQ(t.m_effectiveBits, 0u) << c.bit;
        EXPECT_EQ(t.*c.value, 0.0f) << c.bit;
    }
}

TEST_F(PilotTest, WithTheChaseCameraCurrentLookKeysTurnItByTwelve)
{
    ChaseCamera chase(nullptr);
    chase.pitch = 0;
    chase.heading = 5;
    gChaseCamera = &chase;
    // The look keys go to the camera when the current camera is the chase camera, so both pointers
    // must name the same object.
    gCurrentCamera = &chase;
    v.StartLookUp(1.0f);
    // The step is a fixed 12 per start; the 1.0 passed in does not scale it.
    EXPECT_EQ(chase.pitch, -12);
    v.StartLookDown(1.0f);
    v.StartLookDown(1.0f);
    EXPECT_EQ(chase.pitch, 12);
    v.StartLookRight(1.0f);
    // Headings wrap within 0 to 2047: 5 - 12 = -7 becomes 2041.
    EXPECT_EQ(chase.heading, (5 - 12) & 2047);
    v.StartLookLeft(1.0f);
    v.StartLookLeft(1.0f);
    // Two steps back from 2041 give 2065, which wraps to 17.
    EXPECT_EQ(chase.heading, 17);
    // With the camera taking the keys, the starts leave no bit behind on the vehicle, so no stop
    // is needed.
    EXPECT_EQ(v.m_heldBits, 0u);
    EXPECT_EQ(v.m_effectiveBits, 0u);
    EXPECT_EQ(v.m_lookUpDownValue, 0.0f);

    // Axes 2 and 3 turn the camera too; axis 1 stays with the vehicle.
    v.AddAxisYZ(3, 4);
    v.AddAxisX(6);
    // Axis amounts are added as they are, not in steps of 12: pitch 12 + 3 and heading 17 + 4.
    EXPECT_EQ(chase.pitch, 15);
    EXPECT_EQ(chase.heading, 21);
    EXPECT_EQ(v.m_axis2, 0);
    EXPECT_EQ(v.m_axis3, 0);
    EXPECT_EQ(v.m_axis1, 6);
}

TEST_F(PilotTest, AxesWrapAtSixteenBitsAndAverageByIntegerDivision)
{
    v.AddAxisX(32767);
    v.AddAxisX(2);
    // 32767 + 2 = 32769, which as a signed 16-bit value is 32769 - 65536 = -32767.
    EXPECT_EQ(v.m_axis1, -32767);
    v.ClearAxes();
    v.AddAxisX(7);
    v.AddAxisYZ(-7, 9);
    v.AverageAxes(1);
    // A count of 0 must leave the sums alone rather than divide by zero; a count of 1 changes
    // nothing either.
    v.AverageAxes(0);
    EXPECT_EQ(v.m_axis1, 7);
    EXPECT_EQ(v.m_axis2, -7);
    v.AverageAxes(2);
    EXPECT_EQ(v.m_axis1, 3);
    // Division truncates toward zero, so -7 / 2 gives -3 and not -4, matching 7 / 2 = 3 on the
    // other side.
    EXPECT_EQ(v.m_axis2, -3);
    EXPECT_EQ(v.m_axis3, 4);
    v.ClearAxes();
    EXPECT_EQ(v.m_axis1 | v.m_axis2 | v.m_axis3, 0);
}

TEST_F(PilotTest, CommandsAreStampedWithTheRealClockAndRunAtTheirTick)
{
    // A tick is 32 ms and the helper adds 5 ms, so 389 ms have elapsed: 389 / 32 = 12, with about
    // 27 ms left before the clock reads 13.
    SetRealTick(12);
    // The game lags the real clock by two ticks, so a stamp of 12 cannot have come from gGameTick.
    gGameTick = 10;
    v.IssueCommand(TANK_FIRE_WEAPON1);
    int16_t values[2] = {100, 200};
    v.IssueCommandBlock(TANK_MOVE, 3, 2, values);
    ASSERT_NE(v.m_commandHead, nullptr);
    EXPECT_EQ(v.m_commandHead->m_tick, 12);
    EXPECT_EQ(v.m_commandHead->m_owner, 0x41u);
    EXPECT_EQ(v.m_commandHead->m_firstGuid, 0u);
    EXPECT_EQ(v.m_commandTail->m_sizeClass, kTickLarge);
    EXPECT_EQ(v.m_commandTail->GetByte(0), 3);
    // Offsets count bytes: the leading byte sits at 0 and the shorts follow unpadded at 1 and 3.
    EXPECT_EQ(v.m_commandTail->GetShort(1), 100);
    EXPECT_EQ(v.m_commandTail->GetShort(3), 200);

    // The loop steps the global itself, which the queue compares with the stamps. Ticks 10 and 11
    // must run nothing, 12 runs both, and 13 shows that neither runs twice.
    for (gGameTick = 10; gGameTick <= 13; ++gGameTick)
        v.RunDueCommands();
    ASSERT_EQ(v.ran.size(), 2u);
    EXPECT_EQ(v.ran[0].kind, TANK_FIRE_WEAPON1);   // issued first, runs first
    EXPECT_EQ(v.ran[0].ranAt, 12);
    EXPECT_EQ(v.ran[1].kind, TANK_MOVE);
    EXPECT_EQ(v.ran[1].ranAt, 12);
    EXPECT_EQ(v.m_commandHead, nullptr);
    EXPECT_EQ(v.m_commandTail, nullptr);
}

TEST_F(PilotTest, ALateCommandRunsAtOnceAndDoesNotHoldBackTheOthers)
{
    SetRealTick(20);
    v.IssueCommandWords(TICK_HUMAN_TRRT_MOVE, 1, 2);   // stamped 20
    // A peer's command stamped 5 arrives while the game is at tick 7.
    TickMessage* late = TakeTickMessage(kTickMedium);
    late->m_tick = 5;
    late->m_kind = TICK_HUMAN_TRRT_START_FIRE;
    late->m_owner = 0x41;
    v.QueueCommand(late);
    // The queue is ordered by stamp, not arrival: 5 goes ahead of the 20 queued before it. At the
    // tail it would wait behind that command.
    EXPECT_EQ(v.m_commandHead, late);

    // Tick 7 is already past the stamp of 5, so a command is due once its stamp is reached or
    // passed; a test for equality would never run this one.
    gGameTick = 7;
    v.RunDueCommands();
    ASSERT_EQ(v.ran.size(), 1u);
    EXPECT_EQ(v.ran[0].kind, TICK_HUMAN_TRRT_START_FIRE);
    EXPECT_EQ(v.ran[0].ranAt, 7);
    gGameTick = 20;
    v.RunDueCommands();
    ASSERT_EQ(v.ran.size(), 2u);
    EXPECT_EQ(v.ran[1].kind, TICK_HUMAN_TRRT_MOVE);
    EXPECT_EQ(v.ran[1].value, 1);
}

TEST_F(PilotTest, InMultiplayerEveryIssuedCommandGoesToTheNetworkGame)
{
    RecordingNetGame net;
    gNetGame = &net;
    SetRealTick(3);
    v.IssueCommandBytes(TANK_SET_CAMERA, 2);
    // The network game is already set here, so it is gIsMultiplayer that decides about sending,
    // not the pointer.
    EXPECT_TRUE(net.m_sentCommands.empty());   // single player sends nothing
    gIsMultiplayer = 1;
    v.IssueCommandInts(TANK_POWER_SHIFT_ON, 0, 0x3F800000);
    ASSERT_EQ(net.m_sentCommands.size(), 1u);
    const SentCommand& c = net.m_sentCommands[0];
    EXPECT_EQ(c.kind, TANK_POWER_SHIFT_ON);
    EXPECT_EQ(c.owner, 0x41u);
    EXPECT_EQ(c.tick, 3);
    // The second integer starts at byte 4, low byte first: 0x3F800000 is stored as 00 00 80 3F, so
    // byte 4 is 00 and byte 7 is 3F.
    EXPECT_EQ(c.data[4], 0x00);
    EXPECT_EQ(c.data[7], 0x3F);
    // The node itself stays in the vehicle's own queue.
    EXPECT_EQ(v.m_commandTail->m_kind, TANK_POWER_SHIFT_ON);
}

TEST_F(PilotTest, ClearingTheQueueReturnsEveryCommand)
{
    int32_t freeBefore = gSmallMessagePool.m_freeCount;
    v.IssueCommand(TANK_CLEAR);
    v.IssueCommand(TANK_CLEAR);
    // Commands without data take small nodes, so two of them lower this pool's count by two.
    EXPECT_EQ(gSmallMessagePool.m_freeCount, freeBefore - 2);
    v.ClearCommands();
    EXPECT_EQ(gSmallMessagePool.m_freeCount, freeBefore);
    EXPECT_EQ(v.m_commandHead, nullptr);
    // The stamps are near 0, so at tick 100 a command left in the queue would be due and show up
    // in ran.
    gGameTick = 100;
    v.RunDueCommands();
    EXPECT_TRUE(v.ran.empty());
}

}  // namespace
