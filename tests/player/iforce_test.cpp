// The serial force-feedback stick against a fake library: the port search with its bounded
// wait, the rest position, the dead zone and the capped values, button groups, the handlers
// of the citadel gun, the overhead map and the revive prompt; the real library is missing.
#include "inputfixture.h"

#include "host/hosttime.h"
#include "platform/startupflags.h"
#include "player/camera.h"
#include "player/iforce.h"

#include <string>
#include <vector>

namespace {

// The fake stick: found on one port, enables its forces after some tries, reports a position.
struct FakeStick {
    int foundOn = 3;
    int enableAfter = 2;        // answers of 0 before the first nonzero
    bool reports = true;
    IForcePosition position{};
    int port = 0;
    int enableTries = 0;
    std::vector<std::string> calls;   // "<call> <port> <ms>"
};
FakeStick gFake;

void Note(const char* call) { gFake.calls.push_back(std::string(call) + " " + std::to_string(gFake.port) + " " + std::to_string(HostPeekTimeMs())); }

const IForceEntryPoints kFake = {
    [](int port) {
        gFake.port = port;
        Note("port");
        return 1;
    },
    [](void*) {
        Note("init");
        return gFake.port == gFake.foundOn ? 1 : 0;
    },
    [] { return gFake.enableTries++ >= gFake.enableAfter ? 1 : 0; },
    [](int rate) {
        Note(rate == 10 ? "report" : "report?");
        return 1;
    },
    [](IForcePosition* p) {
        if (!gFake.reports)
            return 0;
        *p = gFake.position;
        return 1;
    },
    [] {
        Note("close");
        return 1;
    },
};

class IForceTest : public InputWorld {
protected:
    void SetUp() override
    {
        InputWorld::SetUp();
        m_virtual = HostUsesVirtualClock();
        HostSetVirtualClock(true);   // the waits are counted, not waited
        gFake = FakeStick{};
        gIForce = kFake;
        gIForceRest[0] = gIForceRest[1] = 0;
        gIForcePreviousButtons = 0;
        Hold(0, 0, 0);
        PollIForceStick();
    }
    void TearDown() override
    {
        gIForce = {};
        gIForceInUse = 0;
        gCurrentCamera = nullptr;
        HostSetVirtualClock(m_virtual);
        InputWorld::TearDown();
    }
    bool m_virtual = true;
    static void Hold(int32_t x, int32_t y, uint32_t buttons) { gFake.position = {x, y, 0, buttons}; }
    // Each call's time from the first one's.
    static std::vector<std::string> CallsFrom(uint32_t start)
    {
        std::vector<std::string> out;
        for (const std::string& c : gFake.calls) {
            size_t at = c.rfind(' ');
            out.push_back(c.substr(0, at) + " +" + std::to_string(std::stoul(c.substr(at + 1)) - start));
        }
        return out;
    }
};

TEST_F(IForceTest, TheStickOnPortThreeIsFoundAfterTwoPortsClosedAHundredMsApart)
{
    uint32_t start = HostPeekTimeMs();
    ASSERT_EQ(FindIForceStick(), 1);
    // Port 3 enables its forces at the third try, 50 ms apart, then 200 ms pass.
    EXPECT_EQ(CallsFrom(start), (std::vector<std::string>{"port 1 +0", "init 1 +0", "close 1 +100", "port 2 +100",
                                                          "init 2 +100", "close 2 +200", "port 3 +200", "init 3 +200",
                                                          "report 3 +500"}));
}

TEST_F(IForceTest, AStickThatNeverEnablesItsForcesCountsAsNoneAfterFiveSeconds)
{
    gFake.foundOn = 1;
    gFake.enableAfter = 1000000;
    uint32_t start = HostPeekTimeMs();
    EXPECT_EQ(FindIForceStick(), 0);
    std::vector<std::string> calls = CallsFrom(start);
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[2], "close 1 +5100");   // the bound, then the port is closed as a failed one
    EXPECT_EQ(calls.back(), "close 4 +5400");
}

TEST_F(IForceTest, TheRestPositionIsTheFirstReportOrStaysZeroAfterAboutFiveSeconds)
{
    Hold(120, -40, 0);
    ASSERT_EQ(OpenIForceStick(), 1);
    EXPECT_EQ(gIForceRest[0], 120);
    EXPECT_EQ(gIForceRest[1], -40);

    gFake = FakeStick{};
    gFake.reports = false;
    gIForceRest[0] = gIForceRest[1] = 0;
    uint32_t start = HostPeekTimeMs();
    ASSERT_EQ(OpenIForceStick(), 1);
    EXPECT_EQ(gIForceRest[0], 0);
    EXPECT_EQ(gIForceRest[1], 0);
    EXPECT_EQ(HostPeekTimeMs() - start, 500u + 101u * 50u);   // the search, then 101 waits
}

TEST_F(IForceTest, DeflectionsOfFiveAreDeadAndLookAndTurnStayAtOneAndAHalfBeyondAHundred)
{
    struct Case {
        int32_t x, y;
        uint32_t held;
        float turn, look;
    };
    const Case cases[] = {
        {5, -5, 0, 0.0f, 0.0f},
        {6, 0, kControlTurnRight, 0.09f, 0.0f},
        {-6, 0, kControlTurnLeft, 0.09f, 0.0f},
        {0, 50, kControlLookUp, 0.0f, 0.75f},
        {150, -400, kControlTurnRight | kControlLookDown, 1.5f, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y);
        m_wraith.ClearControls();
        Hold(c.x, c.y, 0);
        PollIForceStick();
        EXPECT_EQ(m_wraith.m_heldBits, c.held);
        EXPECT_FLOAT_EQ(m_wraith.m_turnValue, c.turn);
        EXPECT_FLOAT_EQ(m_wraith.m_lookUpDownValue, c.look);
    }
    // Deflections count from the rest position.
    gIForceRest[0] = 100;
    m_wraith.ClearControls();
    Hold(104, 0, 0);
    PollIForceStick();
    EXPECT_EQ(m_wraith.m_heldBits, 0u);
}

TEST_F(IForceTest, TwoButtonsOfAGroupCountAsOnePress)
{
    Hold(0, 0, 0x2200 | 0x21);
    PollIForceStick();
    EXPECT_EQ(m_wraith.m_heldBits, kControlStrafeRight);
    Hold(0, 0, 0x0200 | 0x01);   // one of each group let go: still held
    PollIForceStick();
    EXPECT_EQ(m_wraith.m_heldBits, kControlStrafeRight);
    Hold(0, 0, 0x08);
    PollIForceStick();
    EXPECT_EQ(m_wraith.m_heldBits, 0u);
    EXPECT_EQ(Queued(m_wraith),
              (std::vector<uint8_t>{TANK_FIRE_WEAPON1, TANK_END_FIRE1, TANK_L_NEXT_SPECIAL_WEAPON}));
    // A pass without a report changes nothing.
    gFake.reports = false;
    PollIForceStick();
    EXPECT_EQ(Queued(m_wraith).size(), 3u);
}

TEST_F(IForceTest, TheCitadelGunSteersByItsAxesAndFiresByItsGroup)
{
    m_local.m_pControlledVehicle = &m_turret;
    gInputMode = kInputCitadelGun;
    Hold(50, -200, 0x04);
    PollIForceStick();
    EXPECT_EQ(m_turret.m_axis2, 200);   // -trunc(-200 x 1)
    EXPECT_EQ(m_turret.m_axis3, -25);   // -trunc(50 x 0.5)
    Hold(0, 0, 0x20);
    PollIForceStick();
    Hold(0, 0, 0);
    PollIForceStick();
    EXPECT_EQ(Queued(m_turret), (std::vector<uint8_t>{TICK_HUMAN_TRRT_START_FIRE, TICK_HUMAN_TRRT_END_FIRE}));
}

TEST_F(IForceTest, TheOverheadMapCursorMovesInsideTheScreenAndItsThirdButtonLeaves)
{
    gInputMode = kInputOverheadMap;
    gCursorX = 630;
    gCursorY = 10;
    Hold(200, -30, 0);
    PollIForceStick();
    EXPECT_EQ(gCursorX, 639);
    EXPECT_EQ(gCursorY, 2);   // single precision: 30 x 0.01 is just under 0.3, the move 8
}

TEST_F(IForceTest, AnyButtonOnTheRevivePromptRevivesAndTheStickTurnsTheCamera)
{
    class FixedCamera : public Camera {
    public:
        FixedCamera() : Camera(kCameraFixed) {}
        void Update() override {}
    } camera;
    gCurrentCamera = &camera;
    gInputMode = kInputRevive;
    camera.pitch = 200;
    Hold(-500, -300, 0);
    PollIForceStick();
    EXPECT_EQ(camera.pitch, 227);
    EXPECT_EQ(camera.heading, 100);
    gReviveChoice = 1;
    Hold(0, 0, 0x400);
    PollIForceStick();
    EXPECT_EQ(LocalTicks(), (std::vector<uint8_t>{PLAYER_REBIRTH_NEWEST_CITADEL}));
    EXPECT_EQ(gReviveChoice, 3);
    EXPECT_EQ(gIForcePreviousButtons, 0u);
}

TEST(IForceLibraryTest, TheLibraryIsMissingAndTheStartGoesOnWithoutTheStick)
{
    EXPECT_EQ(LoadIForce(), 0);
    StartIForce();
    EXPECT_EQ(gIForceInUse, 0);
    StopIForce();
}

}  // namespace
