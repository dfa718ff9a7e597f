// Reading and routing input: sequence order, the drop before the game runs, the routes of
// each input mode, the pause and pause-menu rules, key capture, the revive banner, lost and
// overflowed reads, and the set-up's report of a failed step. What a record did shows in
// the vehicles' controls and queues, the local player's ticks and the captured keys.
#include "inputfixture.h"

#include "player/headsup.h"

#include <algorithm>
#include <string>

namespace {

using InputTest = InputWorld;

constexpr uint8_t kW = 0x11, kEsc = 0x01, kP = 0x19, kSpace = 57, kSysRq = 0xB7, kH = 35;

TEST_F(InputTest, KeyboardAndMouseRecordsAreTakenStrictlyBySequence)
{
    // Each record queues a command of its own on the Wraith, so their order is the order
    // the records were taken in.
    Key(kSpace, true);
    HostInputMouse(HOST_MOUSE_LEFT, 1);
    Key(kH, true);
    HostInputMouse(HOST_MOUSE_RIGHT, 1);
    Key(kSpace, false);
    HostInputMouse(HOST_MOUSE_LEFT, 0);
    PollInput(nullptr);
    EXPECT_EQ(Queued(m_wraith), (std::vector<uint8_t>{TANK_POWER_SHIFT_ON, TANK_FIRE_WEAPON1, TANK_REPAIR_SELF,
                                                      TANK_FIRE_WEAPON2, TANK_POWER_SHIFT_OFF, TANK_END_FIRE1}));
}

TEST_F(InputTest, RecordsBeforeTheFirstFrameOrTheSecondTickAreReadAndThrownAway)
{
    struct Case {
        int32_t frameRun, tick, mode;
        bool kept;
    };
    const Case cases[] = {
        {0, 5, kInputWraith, false},
        {1, 0, kInputWraith, false},
        {1, 1, kInputWraith, false},
        {1, 2, kInputWraith, true},
        {0, 0, kInputKeyCapture, true},   // the binding screens run outside a mission
    };
    for (const Case& c : cases) {
        gMissionFrameDrawn = c.frameRun;
        gGameTick = c.tick;
        gInputMode = c.mode;
        m_wraith.ClearControls();
        gCapturedKeys.clear();
        Key(kW, true);
        PollInput(nullptr);
        auto seen = [&] { return (m_wraith.m_heldBits & kControlMoveForward ? 1u : 0u) + gCapturedKeys.size(); };
        size_t first = seen();
        EXPECT_EQ(first, c.kept ? 1u : 0u) << c.frameRun << " " << c.tick << " " << c.mode;
        // Thrown away means gone: a later pass does not see them.
        gMissionFrameDrawn = 1;
        gGameTick = 5;
        PollInput(nullptr);
        EXPECT_EQ(seen(), first);
    }
}

TEST_F(InputTest, EachInputModeRoutesToItsHandlers)
{
    // W pressed with a mouse move, then W let go: what each mode's handlers made of it.
    struct Case {
        int32_t mode;
        bool onGun;                  // the local player drives the citadel turret
        uint32_t wraithHeld, gunHeld;   // after the press
        int16_t wraithTurn, gunTurn;    // the turret-yaw axis after the move of 4
        int32_t cursorMoved;
        size_t playerTicks;          // after both records
        std::vector<uint32_t> captured;
    };
    const Case cases[] = {
        {kInputNone, false, 0, 0, 0, 0, 0, 0, {}},
        {kInputWraith, false, kControlMoveForward, 0, -1, 0, 0, 0, {}},
        {kInputCitadelGun, true, 0, kControlLookUp, 0, -1, 0, 0, {}},
        {kInputRevive, false, 0, 0, 0, 0, 0, 1, {}},   // only the press, and only once
        {kInputOutOfGame, false, 0, 0, 0, 0, 0, 0, {}},
        {kInputMode5, false, 0, 0, 0, 0, 0, 0, {}},
        {kInputMode6, false, 0, 0, 0, 0, 0, 0, {}},
        {kInputOverheadMap, false, kControlMoveForward, 0, 0, 0, 4, 0, {}},
        {kInputKeyCapture, false, 0, 0, 0, 0, 0, 0, {kW}},
    };
    for (const Case& c : cases) {
        gInputMode = c.mode;
        gReviveChoice = 2;
        m_local.m_pControlledVehicle = c.onGun ? static_cast<WorldObject*>(&m_turret) : &m_wraith;
        m_wraith.ClearControls();
        m_wraith.ClearAxes();
        m_turret.ClearControls();
        m_turret.ClearAxes();
        gCursorX = 100;
        gCapturedKeys.clear();
        Key(kW, true);
        HostInputMouse(HOST_MOUSE_X, 4);
        PollInput(nullptr);
        EXPECT_EQ(m_wraith.m_heldBits, c.wraithHeld) << "mode " << c.mode;
        EXPECT_EQ(m_turret.m_heldBits, c.gunHeld) << "mode " << c.mode;
        EXPECT_EQ(m_wraith.m_axis3, c.wraithTurn) << "mode " << c.mode;
        EXPECT_EQ(m_turret.m_axis3, c.gunTurn) << "mode " << c.mode;
        EXPECT_EQ(gCursorX, 100 + c.cursorMoved) << "mode " << c.mode;
        Key(kW, false);
        PollInput(nullptr);
        EXPECT_EQ(m_wraith.m_heldBits, 0u) << "mode " << c.mode;
        EXPECT_EQ(m_turret.m_heldBits, 0u) << "mode " << c.mode;
        EXPECT_EQ(LocalTicks().size(), c.playerTicks) << "mode " << c.mode;
        EXPECT_EQ(gCapturedKeys, c.captured) << "mode " << c.mode;
        FreeTickMessageChain(m_local.m_pTickHead);
        m_local.m_pTickHead = m_local.m_pTickTail = nullptr;
    }
    m_local.m_pControlledVehicle = &m_wraith;
}

TEST_F(InputTest, SpaceCannotBeCapturedAndEveryOtherCodeCan)
{
    gInputMode = kInputKeyCapture;
    for (int code = 0; code < 256; ++code) {
        Tap(uint8_t(code));
        PollInput(nullptr);
    }
    ASSERT_EQ(gCapturedKeys.size(), 255u);
    for (uint32_t i = 0; i < 255; ++i)
        EXPECT_EQ(gCapturedKeys[i], i < kSpace ? i : i + 1);
    // Nothing reached the mission's handlers.
    EXPECT_EQ(m_wraith.m_heldBits, 0u);
    EXPECT_TRUE(Queued(m_wraith).empty());
    EXPECT_TRUE(LocalTicks().empty());
    // Binding joystick buttons, the keys capture nothing.
    ToggleKeyConfigMode();
    EXPECT_EQ(GetKeyConfigMode(), 0);
    Tap(kW);
    PollInput(nullptr);
    EXPECT_EQ(gCapturedKeys.size(), 255u);
    ToggleKeyConfigMode();
}

TEST_F(InputTest, WhilePausedOnlyMenuOrPauseGameActAndTheMouseIsDropped)
{
    BindKeyToAction(kP, kActionPauseGame);
    struct Case {
        uint8_t code;
        bool multiplayer;
        bool resumes;
    };
    const Case cases[] = {
        {kW, false, false}, {kSpace, false, false}, {kSysRq, false, false}, {kEsc, false, true},
        {kP, false, true},  {kW, true, false},      {kEsc, true, true},     {kP, true, true},
    };
    for (const Case& c : cases) {
        ResumeNet net;
        gIsMultiplayer = c.multiplayer;
        gNetGame = c.multiplayer ? &net : nullptr;
        gGamePaused = 1;
        gPauseRecorded = 1;
        if (!c.multiplayer)
            OpenMainPage();   // a single-player pause shows the main page
        int32_t shots = gScreenshotCounter;
        HostInputMouse(HOST_MOUSE_X, 5);
        Key(c.code, true);
        PollInput(nullptr);
        // Neither the Wraith nor the global keys saw the press or the mouse.
        EXPECT_EQ(m_wraith.m_heldBits, 0u) << int(c.code);
        EXPECT_EQ(m_wraith.m_axis3, 0) << int(c.code);
        EXPECT_TRUE(Queued(m_wraith).empty()) << int(c.code);
        EXPECT_EQ(gScreenshotCounter, shots) << int(c.code);
        Key(c.code, false);
        PollInput(nullptr);
        if (c.multiplayer) {
            // The network game is asked; the pause ends when every machine resumes.
            EXPECT_EQ(net.requests, c.resumes ? std::vector<int32_t>{0} : std::vector<int32_t>{}) << int(c.code);
            EXPECT_EQ(gGamePaused, 1);
        } else {
            // Resuming closes every page.
            EXPECT_EQ(gGamePaused, c.resumes ? 0 : 1) << int(c.code);
            EXPECT_EQ(gPauseMenuPage, c.resumes ? kPageNone : kPageMain) << int(c.code);
        }
        CloseAllPauseMenus();
    }
}

TEST_F(InputTest, APausePageOfANetworkGameTakesOnlyTheMenuKeyAndTheMouse)
{
    ResumeNet net;
    gIsMultiplayer = 1;
    gNetGame = &net;
    m_wraith.m_heldBits = 0x5;
    OpenMainPage();
    // Opening the page let go of what the Wraith held, so that it stops.
    EXPECT_EQ(m_wraith.m_heldBits, 0u);
    EXPECT_EQ(Queued(m_wraith), (std::vector<uint8_t>{TANK_END_FIRE1, TANK_END_FIRE2}));
    m_wraith.ClearCommands();
    BindKeyToAction(kP, kActionPauseGame);
    for (uint8_t code : {kW, kP, kSpace})
        Tap(code);
    HostInputMouse(HOST_MOUSE_X, 5);
    PollInput(nullptr);
    EXPECT_EQ(m_wraith.m_axis3, 0);
    EXPECT_TRUE(Queued(m_wraith).empty());
    EXPECT_EQ(gPauseMenuPage, kPageMain);
    EXPECT_EQ(gGamePaused, 0);
    ASSERT_EQ(gShellMessagesSeen.size(), 1u);   // the mouse went to the menu
    EXPECT_EQ(gShellMessagesSeen[0].message, WM_MOUSEMOVE);
    Tap(kEsc);
    PollInput(nullptr);
    EXPECT_EQ(gPauseMenuPage, kPageNone);
}

TEST_F(InputTest, OverThePauseMenusTheMouseMovesTheMenuCursorAndClicks)
{
    gPauseMenuPage = 1;
    gGamePaused = 1;   // a single-player menu pauses the game; the mouse still reaches it
    gMenuCursorX = 10;
    gMenuCursorY = 470;
    HostInputMouse(HOST_MOUSE_X, -30);
    HostInputMouse(HOST_MOUSE_Y, 25);
    HostInputMouse(HOST_MOUSE_X, 700);
    HostInputMouse(HOST_MOUSE_LEFT, 1);
    HostInputMouse(HOST_MOUSE_WHEEL, HOST_WHEEL_NOTCH);
    HostInputMouse(HOST_MOUSE_RIGHT, 1);
    HostInputMouse(HOST_MOUSE_Y, -100);
    HostInputMouse(HOST_MOUSE_LEFT, 0);
    PollInput(nullptr);
    struct Seen {
        uint32_t message;
        WPARAM wParam;
        int32_t x, y;
    };
    const Seen expected[] = {
        {WM_MOUSEMOVE, 0, 0, 470},          {WM_MOUSEMOVE, 0, 0, 479},
        {WM_MOUSEMOVE, 0, 639, 479},        {WM_LBUTTONDOWN, MK_LBUTTON, 639, 479},
        {WM_MOUSEMOVE, MK_LBUTTON, 639, 379}, {WM_LBUTTONUP, 0, 639, 379},
    };
    ASSERT_EQ(gShellMessagesSeen.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(gShellMessagesSeen[i].message, expected[i].message) << i;
        EXPECT_EQ(gShellMessagesSeen[i].wParam, expected[i].wParam) << i;
        EXPECT_EQ(gShellMessagesSeen[i].x, expected[i].x) << i;
        EXPECT_EQ(gShellMessagesSeen[i].y, expected[i].y) << i;
    }
    EXPECT_EQ(gMenuCursorX, 639);
    EXPECT_EQ(gMenuCursorY, 379);
    // The Wraith neither steers nor fires.
    EXPECT_EQ(m_wraith.m_axis2, 0);
    EXPECT_EQ(m_wraith.m_axis3, 0);
    EXPECT_TRUE(Queued(m_wraith).empty());
}

TEST_F(InputTest, GlobalKeysRunBeforeTheModeAndPauseGameEndsTheRoutingInSinglePlayer)
{
    BindKeyToAction(kP, kActionPauseGame);
    int32_t shots = gScreenshotCounter;
    Key(kSysRq, true);
    Key(kP, true);
    Key(kSpace, true);   // after the pause: not routed
    PollInput(nullptr);
    EXPECT_GT(gScreenshotCounter, shots);
    EXPECT_EQ(gGamePaused, 1);
    EXPECT_EQ(Queued(m_wraith), (std::vector<uint8_t>{TANK_CLEAR}));
    // In a network game the key pauses nothing here and goes on to the mode.
    EXPECT_EQ(gPauseMenuPage, 1);   // the single-player pause opened the main page
    CloseAllPauseMenus();
    gGamePaused = 0;
    gPauseRecorded = 0;
    gIsMultiplayer = 1;
    m_wraith.ClearCommands();
    Key(kP, true);
    Key(kSpace, true);
    PollInput(nullptr);
    EXPECT_EQ(gGamePaused, 0);
    EXPECT_EQ(Queued(m_wraith), (std::vector<uint8_t>{TANK_POWER_SHIFT_ON}));
}

TEST_F(InputTest, EitherShiftOrCtrlKeyHoldsItsFlagInEveryMode)
{
    gInputMode = kInputKeyCapture;   // tracked before anything else looks at the key
    struct Step {
        uint8_t code;
        bool press;
        uint8_t shift, ctrl;
    };
    const Step steps[] = {
        {42, true, 1, 0}, {54, true, 1, 0},   {42, false, 1, 0},  {54, false, 0, 0},
        {29, true, 0, 1}, {157, true, 0, 1},  {157, false, 0, 1}, {29, false, 0, 0},
    };
    for (const Step& s : steps) {
        Key(s.code, s.press);
        PollInput(nullptr);
        EXPECT_EQ(gShiftDown, s.shift) << int(s.code) << " " << s.press;
        EXPECT_EQ(gCtrlDown, s.ctrl) << int(s.code) << " " << s.press;
    }
}

TEST_F(InputTest, AnOverflowedReadReleasesWhatIsHeldAndReadsTheModifiers)
{
    m_wraith.StartMoveForward(1.0f);
    m_wraith.StartLookUp(1.0f);
    HostSetKeyDown(54, true);   // right Shift held, its record lost
    for (int i = 0; i < 33; ++i)
        Key(kH, true);
    PollInput(nullptr);
    // 32 records fitted; after them everything is let go.
    std::vector<uint8_t> expected(32, TANK_REPAIR_SELF);
    expected.push_back(TANK_END_FIRE1);
    expected.push_back(TANK_END_FIRE2);
    EXPECT_EQ(m_wraith.m_heldBits, 0u);
    EXPECT_EQ(Queued(m_wraith), expected);
    EXPECT_EQ(gShiftDown, 1);
    EXPECT_EQ(gCtrlDown, 0);

    // On a citadel gun: its look controls and its fire.
    m_local.m_pControlledVehicle = &m_turret;
    gInputMode = kInputCitadelGun;
    m_turret.StartLookLeft(1.0f);
    m_turret.StartLookDown(1.0f);
    for (int i = 0; i < 70; ++i)
        HostInputMouse(HOST_MOUSE_X, 1);
    PollInput(nullptr);
    EXPECT_EQ(m_turret.m_heldBits, 0u);
    EXPECT_EQ(Queued(m_turret), (std::vector<uint8_t>{TICK_HUMAN_TRRT_END_FIRE}));
    // A read that kept everything releases nothing.
    m_turret.StartLookLeft(1.0f);
    HostInputMouse(HOST_MOUSE_X, 1);
    PollInput(nullptr);
    EXPECT_EQ(m_turret.m_heldBits, kControlLookLeft);
}

TEST_F(InputTest, ALostReadAsksForTheDeviceAndTakingItBackReleasesWhatIsHeld)
{
    m_wraith.StartTurnLeft(1.0f);
    HostInputFocus(false);
    PollInput(nullptr);
    // Both devices were lost: the re-acquire message for each.
    EXPECT_EQ(DrainMessages(),
              (std::vector<std::pair<uint32_t, WPARAM>>{{kReacquireMessage, 0}, {kReacquireMessage, 1}}));
    // Without the focus they cannot be taken back, and nothing changes.
    AcquireInputDevice(1);
    EXPECT_EQ(m_wraith.m_heldBits, kControlTurnLeft);
    HostSetKeyDown(29, true);
    HostInputFocus(true);
    // The release waits for both devices, so that a return lets go once.
    AcquireInputDevice(0);
    EXPECT_EQ(m_wraith.m_heldBits, kControlTurnLeft);
    AcquireInputDevice(1);
    EXPECT_EQ(m_wraith.m_heldBits, 0u);
    EXPECT_EQ(Queued(m_wraith), (std::vector<uint8_t>{TANK_END_FIRE1, TANK_END_FIRE2}));
    EXPECT_EQ(gCtrlDown, 1);
    // A device already held is not taken again, so nothing more is released.
    m_wraith.StartTurnLeft(1.0f);
    AcquireInputDevice(0);
    AcquireInputDevice(1);
    EXPECT_EQ(m_wraith.m_heldBits, kControlTurnLeft);
    // Unacquired on deactivation, reads fail the same way.
    UnacquireInput();
    PollInput(nullptr);
    EXPECT_EQ(DrainMessages().size(), 2u);
}

TEST_F(InputTest, ReleaseWraithControlsActsOnlyInTheWraithMode)
{
    m_wraith.StartStrafeRight(1.0f);
    m_wraith.StartLookDown(1.0f);
    gInputMode = kInputOverheadMap;
    ReleaseWraithControls();
    EXPECT_EQ(m_wraith.m_heldBits, kControlStrafeRight | kControlLookDown);
    EXPECT_TRUE(Queued(m_wraith).empty());
    gInputMode = kInputWraith;
    ReleaseWraithControls();
    EXPECT_EQ(m_wraith.m_heldBits, 0u);
    EXPECT_EQ(Queued(m_wraith), (std::vector<uint8_t>{TANK_END_FIRE1, TANK_END_FIRE2}));
}

TEST_F(InputTest, TheRevivePromptNamesTheChoiceItCanOffer)
{
    CitadelSite site;
    struct Case {
        int32_t lives;
        bool citadel;
        int32_t choice;
        const char* banner;
    };
    const Case cases[] = {
        {2, true, 0, "press Any key to revive at closest citadel"},
        {2, true, 1, "press Any key to revive at newest citadel"},
        {2, true, 2, "press Any key to revive at starting location"},
        {2, true, 3, "press Any key to revive wraith"},
        {2, false, 0, "press Any key to revive at starting location"},
        {2, false, 1, "press Any key to revive at starting location"},
        {2, false, 3, "press Any key to revive wraith"},
        {0, true, 0, "\fWraith destroyed"},
        {0, false, 3, "\fWraith destroyed"},
    };
    for (const Case& c : cases) {
        m_local.m_lives = c.lives;
        m_local.m_claimedCitadels.m_pNext = c.citadel ? &site : nullptr;
        gReviveChoice = c.choice;
        SetInputMode(kInputWraith);
        SetInputMode(kInputRevive);
        EXPECT_STREQ(gBannerText, c.banner) << c.lives << " " << c.citadel << " " << c.choice;
        EXPECT_EQ(gBannerShown, 1);
        SetInputMode(kInputWraith);
        EXPECT_EQ(gBannerShown, 0);
    }
}

TEST_F(InputTest, ARebirthWithTheChoiceUsedUpOffersTheStartingLocationNext)
{
    const int32_t cases[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}};
    for (const auto& c : cases) {
        gReviveChoice = c[0];
        NoteRebirthCommandRun();
        EXPECT_EQ(gReviveChoice, c[1]) << c[0];
    }
}

TEST_F(InputTest, LeavingTheWraithStashesTheSpeedBurstValuesAndComingBackRestoresThem)
{
    gSpeedBurstA = 0.25f;
    gSpeedBurstB = 0.5f;
    gSpeedBurstC = 0.75f;
    gInputMode = kInputWraith;
    SetInputMode(kInputOverheadMap);
    EXPECT_EQ(gSpeedBurstA, 0.0f);
    EXPECT_EQ(gSpeedBurstB, 1.0f);
    EXPECT_EQ(gSpeedBurstC, 0.0f);
    SetInputMode(kInputWraith);
    EXPECT_EQ(gSpeedBurstA, 0.25f);
    EXPECT_EQ(gSpeedBurstB, 0.5f);
    EXPECT_EQ(gSpeedBurstC, 0.75f);
    // To mode 6 nothing is stashed or reset; from 5 nothing is put back.
    SetInputMode(kInputMode6);
    EXPECT_EQ(gSpeedBurstB, 0.5f);
    gSpeedBurstB = 0.125f;
    gInputMode = kInputMode5;
    SetInputMode(kInputWraith);
    EXPECT_EQ(gSpeedBurstB, 0.125f);
}

TEST_F(InputTest, EveryModeButNoneEmptiesTheMessageLines)
{
    CreateHudMessages();
    for (int32_t mode : {kInputNone, kInputOverheadMap}) {
        gHudMessages->Post("turret locked forward", 1);
        SetInputMode(mode);
        EXPECT_EQ(gHudMessages->m_count[1], mode == kInputNone ? 1 : 0) << mode;
    }
    // The overhead map's message area.
    gCurrentDisplayMode = 1;
    SetInputMode(kInputOverheadMap);
    EXPECT_EQ(gHudMessages->m_rect[0], 178);
    EXPECT_EQ(gHudMessages->m_rect[3], 479);
    delete gHudMessages;
    gHudMessages = nullptr;
}

TEST_F(InputTest, ASetUpStepThatFailsIsReportedByItsTextAndEndsTheSetUp)
{
    ReleaseInput();
    ReleaseInput();   // a second release finds nothing to do
    struct Case {
        HostInputCall call;
        int skip;
        const char* text;
    };
    const Case cases[] = {
        {HostInputCall::Create, 0, "DirectInputCreate"},
        {HostInputCall::CreateDevice, 0, "CreateDevice(SysMouse)"},
        {HostInputCall::CreateDevice, 1, "CreateDevice(SysKeyboard)"},
        {HostInputCall::SetFormat, 0, "SetDataFormat(SysMouse, dfDIMouse)"},
        {HostInputCall::SetFormat, 1, "SetDataFormat(SysMouse, dfDIKeyboard)"},
        {HostInputCall::SetCooperation, 0, "SetCooperativeLevel(SysMouse)"},
        {HostInputCall::SetCooperation, 1, "SetCooperativeLevel(SysKeyboard)"},
        {HostInputCall::CreateEvent, 0, "CreateEvent Mouse"},
        {HostInputCall::CreateEvent, 1, "CreateEvent Keyboard"},
        {HostInputCall::SetNotification, 0, "SetEventNotification(SysMouse)"},
        {HostInputCall::SetNotification, 1, "SetEventNotification(SysKeyboard)"},
        {HostInputCall::SetBufferSize, 0, "Set buffer size(SysMouse)"},
        {HostInputCall::SetBufferSize, 1, "Set buffer size(SysKeyboard)"},
    };
    for (const Case& c : cases) {
        HostInjectInputFailure(c.call, c.skip, HOST_E_OUTOFMEMORY);
        testing::internal::CaptureStderr();
        EXPECT_EQ(InitInput(nullptr, nullptr), 0) << c.text;
        std::string shown = testing::internal::GetCapturedStderr();
        EXPECT_NE(shown.find(std::string("[Brimwold] ") + c.text + "\n\nError = DDERR_OUTOFMEMORY"),
                  std::string::npos)
            << shown;
        ReleaseInput();
    }
    // Without the focus the devices are made but not yet acquired: set-up still succeeds,
    // and the focus brings them.
    HostInputFocus(false);
    EXPECT_EQ(InitInput(nullptr, nullptr), 1);
    EXPECT_EQ(gJoystickPresent, 0);
    Key(kH, true);
    HostInputFocus(true);
    AcquireInputDevice(1);
    Key(kH, true);
    PollInput(nullptr);
    std::vector<uint8_t> queued = Queued(m_wraith);
    EXPECT_EQ(std::count(queued.begin(), queued.end(), uint8_t(TANK_REPAIR_SELF)), 1);
}

}  // namespace
