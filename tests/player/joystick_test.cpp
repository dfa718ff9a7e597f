// The joystick: the handlers of each input mode from two state snapshots (the dead zone and
// its single release, the Look/Move switch, the hat, the sliders with the turret locked and
// free, the citadel gun's two fire buttons, the revive prompt, button capture), the poll's
// both-sliders rule and its release of what the stick held when a poll fails, and the set-up
// failing at each step against the answers it tolerates.
#include "inputfixture.h"

#include "host/hostjoystickdrv.h"
#include "player/camera.h"
#include "player/joystick.h"
#include "support/scriptedstick.h"
#include "world/maths/util3d.h"

#include <memory>

namespace {

using State = HostJoystickState;

// Buttons of the default layout: fire 1 on 0, fire 2 on 1, Look/Move on 9, speed burst on 5.
constexpr uint32_t kFire1Button = 0, kFire2Button = 1, kLookButton = 9;

// A state at rest. Value initialisation zeroes the axes, sliders and buttons, but a hat reading of
// 0 means pushed up, so the hats need the centred value instead. Left at 0, the hat would add a
// look up, or a move forward with Look/Move held, to each handler test.
State Centred()
{
    State s{};
    for (uint32_t& pov : s.pov)
        pov = HOST_POV_CENTRED;
    return s;
}

// The look flag is part of the snapshot, so a test passes the same flag in both snapshots to move
// the stick alone, and different flags to test the switch itself. A button counts as held when its
// byte is 0x80.
State With(int32_t x, int32_t y, bool look = false)
{
    State s = Centred();
    s.x = x;
    s.y = y;
    s.buttons[kLookButton] = look ? 0x80 : 0;
    return s;
}

// Its update does nothing, so the pitch and heading a test reads back are just what the test set
// and the handler changed.
class FixedCamera : public Camera {
public:
    FixedCamera() : Camera(kCameraFixed) {}
    void Update() override {}
};

// Tests work at two levels here. Most call a handler through Step with two hand-made snapshots,
// while the slider, failed-poll and set-up tests go through PollJoystick or InitJoystick with a
// scripted device.
class JoystickTest : public InputWorld {
protected:
    void SetUp() override
    {
        InputWorld::SetUp();
        BuildTrigTables();
        m_stick = std::make_unique<ScriptedStick>();
        ASSERT_EQ(m_stick->present, 1);
        // The sensitivity is a global that outlives the test, so the old value is kept for
        // TearDown. With 1 in its place the slider test's expected numbers match the slider
        // readings in size.
        m_sensitivity = gMouseSensitivity;
        gMouseSensitivity = 1.0f;
    }
    void TearDown() override
    {
        gMouseSensitivity = m_sensitivity;
        // The revive test points this at a camera on its own stack, which is gone by now, so the
        // pointer must not survive the test.
        gCurrentCamera = nullptr;
        gInvertPitch = 0;
        gKeyConfigMode = 1;
        InputWorld::TearDown();
        m_stick.reset();
    }
    // One poll's handler from before to now.
    static void Step(void (*handler)(), const State& before, const State& now)
    {
        // The handlers take no arguments and find presses, releases and dead-zone crossings by
        // comparing these two globals. Both are written each time, so a step does not depend on
        // where the last one left the stick; the caller has to pass the earlier state itself.
        gJoystickPreviousState = before;
        gJoystickState = now;
        handler();
    }
    // Owned by the fixture, but tests that need a fresh device or a different one drop it early;
    // TearDown's reset is then harmless on an empty pointer.
    std::unique_ptr<ScriptedStick> m_stick;
    float m_sensitivity = 0.0f;
};

TEST_F(JoystickTest, DeflectionsBeyondAThousandDriveTheWraithByTheLookFlag)
{
    struct Case {
        const char* name;
        bool look;
        int32_t x, y;
        uint32_t held;
    };
    // The rows sit on both sides of the edge: a magnitude of 1000 is still rest, 1001 already
    // holds a control. With the look flag the same x turns instead of strafing and the same y
    // looks instead of moving.
    const Case cases[] = {
        {"x 1000 is dead", false, 1000, 0, 0},
        {"x -1000 is dead", false, -1000, 0, 0},
        {"y 1000 is dead", false, 0, 1000, 0},
        {"y -1000 is dead", false, 0, -1000, 0},
        {"x 1001 strafes right", false, 1001, 0, kControlStrafeRight},
        {"x -1001 strafes left", false, -1001, 0, kControlStrafeLeft},
        {"y 1001 moves back", false, 0, 1001, kControlMoveBack},
        {"y -1001 moves forward", false, 0, -1001, kControlMoveForward},
        {"look: x 1000 is dead", true, 1000, 0, 0},
        {"look: x 1001 turns right", true, 1001, 0, kControlTurnRight},
        {"look: x -1001 turns left", true, -1001, 0, kControlTurnLeft},
        {"look: y 1001 looks up", true, 0, 1001, kControlLookUp},
        {"look: y -1001 looks down", true, 0, -1001, kControlLookDown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Held bits add up over steps, so without this a case would also see the control of the
        // row before it.
        m_wraith.ClearControls();
        Step(WraithJoystickHandler, With(0, 0, c.look), With(c.x, c.y, c.look));
        EXPECT_EQ(m_wraith.m_heldBits, c.held);
    }
    // The values: 0.0005 of the deflection; both look values are negative.
    m_wraith.ClearControls();
    // 4000 x 0.0005 is 2.0, so the value is not capped at 1. The y of -2000 gives a positive 1.0:
    // the direction is in the held bit, the value is only a size.
    Step(WraithJoystickHandler, With(0, 0), With(4000, -2000));
    EXPECT_FLOAT_EQ(m_wraith.m_strafeValue, 2.0f);
    EXPECT_FLOAT_EQ(m_wraith.m_moveValue, 1.0f);
    Step(WraithJoystickHandler, With(0, 0, true), With(0, 2000, true));
    EXPECT_FLOAT_EQ(m_wraith.m_lookUpDownValue, -1.0f);
    // The opposite deflection gives the same -1.0 as the step before, so the sign of this value
    // does not tell up from down; the held bit does.
    Step(WraithJoystickHandler, With(0, 0, true), With(0, -2000, true));
    EXPECT_FLOAT_EQ(m_wraith.m_lookUpDownValue, -1.0f);
}

TEST_F(JoystickTest, TheStickBackInTheDeadZoneReleasesOnceOnTheFirstPoll)
{
    Step(WraithJoystickHandler, With(0, 0), With(5000, -5000));
    EXPECT_EQ(m_wraith.m_heldBits, kControlStrafeRight | kControlMoveForward);
    // 900 is inside the dead zone while the earlier 5000 was outside, and that crossing is what
    // sends the release. Both axes cross in the same poll and both let go.
    Step(WraithJoystickHandler, With(5000, -5000), With(900, -900));
    EXPECT_EQ(m_wraith.m_heldBits, 0u);
    // A key's strafe held after that stays held while the stick rests.
    m_wraith.StartStrafeLeft(1.0f);
    // Now both snapshots lie in the dead zone, so there is no crossing and no release. A handler
    // that released on every resting poll would cancel the strafe held by the key.
    Step(WraithJoystickHandler, With(900, -900), With(0, 0));
    EXPECT_EQ(m_wraith.m_heldBits, kControlStrafeLeft);
}

TEST_F(JoystickTest, LettingGoOfLookMoveWithTheStickDeflectedReleasesEveryStickAndHatControl)
{
    State looking = With(5000, 5000, true);
    looking.pov[0] = 9000;
    Step(WraithJoystickHandler, With(0, 0, true), looking);
    // The stick turns and looks; the hat strafes.
    EXPECT_EQ(m_wraith.m_heldBits, kControlTurnRight | kControlLookUp | kControlStrafeRight);
    // This hold comes from neither stick nor hat, yet it is gone after the next step: the switch
    // clears the move controls whoever started them.
    m_wraith.StartMoveBack(1.0f);
    State moving = With(0, 0, false);
    moving.pov[0] = HOST_POV_CENTRED;
    moving.x = 5000;
    // The order inside the handler matters here. The hat held strafe right under the old meaning
    // and the stick asks for the same bit under the new one, so releasing after starting would
    // leave nothing held.
    Step(WraithJoystickHandler, looking, moving);
    // Everything let go at once; the stick then strafes again in its new meaning.
    EXPECT_EQ(m_wraith.m_heldBits, kControlStrafeRight);
}

TEST_F(JoystickTest, TheHatTurnsAndLooksOrMovesAndItsReturnReleases)
{
    struct Case {
        uint32_t hat;
        bool look;
        uint32_t held;
    };
    // The hat takes the role the stick does not have: it turns and looks while the stick moves,
    // and moves while Look/Move makes the stick look. The readings 0, 9000, 18000 and 27000 are
    // up, right, down and left.
    const Case cases[] = {
        {0, false, kControlLookUp},        {9000, false, kControlTurnRight},
        {18000, false, kControlLookDown},  {27000, false, kControlTurnLeft},
        {0, true, kControlMoveForward},    {9000, true, kControlStrafeRight},
        {18000, true, kControlMoveBack},   {27000, true, kControlStrafeLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hat " << c.hat << (c.look ? " look" : ""));
        m_wraith.ClearControls();
        // The look flag is the same in both snapshots, so the release checked below comes from the
        // hat's return and not from the Look/Move switch.
        State before = With(0, 0, c.look), now = before;
        now.pov[0] = c.hat;
        Step(WraithJoystickHandler, before, now);
        EXPECT_EQ(m_wraith.m_heldBits, c.held);
        Step(WraithJoystickHandler, now, before);   // centred again
        EXPECT_EQ(m_wraith.m_heldBits, 0u);
    }
}

TEST_F(JoystickTest, TheSlidersSteerTheTurretFreeOrLockedAndInvertPitchFlipsThePitch)
{
    struct Case {
        const char* name;
        bool locked;
        int invert;
        int16_t axis1, axis2, axis3;
    };
    // Slider 0 at 100 gives -100, on axis 3 with the turret free and on axis 1 with it locked.
    // Slider 1 at 50 gives -50 on axis 2 in either case, and inverting the pitch changes only that
    // sign to +50.
    const Case cases[] = {
        {"free", false, 0, 0, -50, -100},
        {"locked", true, 0, -100, -50, 0},
        {"free, inverted pitch", false, 1, 0, 50, -100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_wraith.ClearAxes();
        // The whole flag word is replaced, so the lock is the only state flag that can be set
        // during a case.
        m_wraith.m_stateFlags = c.locked ? kWraithTurretLocked : 0;
        gInvertPitch = c.invert;
        State now = Centred();
        now.slider[0] = 100;
        now.slider[1] = 50;
        Step(WraithJoystickHandler, Centred(), now);
        EXPECT_EQ(m_wraith.m_axis1, c.axis1);
        EXPECT_EQ(m_wraith.m_axis2, c.axis2);
        EXPECT_EQ(m_wraith.m_axis3, c.axis3);
    }
}

TEST_F(JoystickTest, BothSlidersPushedFarMakeTheStickReadCentred)
{
    struct Case {
        int32_t slider0, slider1;   // the scripted axes 4 and 5
        bool centred;
    };
    // Full deflection reads 512 and 256; 28900 reads 452 and 226.
    const Case cases[] = {{32767, 32767, true}, {-32768, -32768, true}, {32767, 28900, false}, {28900, 32767, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slider0 << " " << c.slider1);
        m_wraith.ClearControls();
        m_wraith.ClearAxes();
        // The stick is pushed fully forward in each case, so a missing move shows that the rule
        // blanks the whole state and not just the two sliders.
        HostScriptedStickAxis(1, -32768);   // forward
        HostScriptedStickAxis(4, c.slider0);
        HostScriptedStickAxis(5, c.slider1);
        PollJoystick();
        if (c.centred) {
            EXPECT_EQ(m_wraith.m_heldBits, 0u);
            // The slider is put at its recorded rest position, which is what counts as centred for
            // it.
            EXPECT_EQ(gJoystickState.slider[0], gSliderRest[0]);
            EXPECT_EQ(m_wraith.m_axis2, 0);
        } else {
            EXPECT_EQ(m_wraith.m_heldBits, kControlMoveForward);
            EXPECT_NE(m_wraith.m_axis2, 0);
        }
        HostScriptedStickAxis(1, 0);
        HostScriptedStickAxis(4, 0);
        HostScriptedStickAxis(5, 0);
        // A poll with everything back at rest lets go of the forward move and leaves a resting
        // state for the next case to be compared with.
        PollJoystick();
    }
}

TEST_F(JoystickTest, TheWraithsButtonsFireAndReleaseThroughTheJoystickMap)
{
    State fire = Centred();
    fire.buttons[kFire1Button] = 0x80;
    fire.buttons[5] = 0x80;   // speed burst
    Step(WraithJoystickHandler, Centred(), fire);
    // Equal snapshots have no edge, so a held button queues nothing; the list below has one start
    // and one end for each command.
    Step(WraithJoystickHandler, fire, fire);   // held: nothing more
    Step(WraithJoystickHandler, fire, Centred());
    EXPECT_EQ(Queued(m_wraith), (std::vector<uint8_t>{TANK_FIRE_WEAPON1, TANK_POWER_SHIFT_ON, TANK_END_FIRE1,
                                                      TANK_POWER_SHIFT_OFF}));
    // A command bound beyond button 127, or to none, is never held.
    State second = Centred();
    // Button 1, fire 2's default, is really down, so an empty queue shows that the handler goes by
    // the changed binding.
    second.buttons[kFire2Button] = 0x80;
    for (uint32_t bound : {200u, kNoJoystickButton}) {
        gJoystickButtons[kJoyFire2] = bound;
        m_wraith.ClearCommands();
        Step(WraithJoystickHandler, Centred(), second);
        EXPECT_TRUE(Queued(m_wraith).empty()) << bound;
    }
}

TEST_F(JoystickTest, TheCitadelGunFiresWhileEitherFireButtonIsHeld)
{
    m_local.m_pControlledVehicle = &m_turret;
    gInputMode = kInputCitadelGun;
    // The two buttons act as one trigger: the start is sent when the first goes down and the end
    // when the last comes up. Unlike the mouse buttons for this gun, a second press while firing
    // does not queue another start.
    State one = Centred(), both = Centred(), other = Centred();
    one.buttons[kFire1Button] = 0x80;
    both.buttons[kFire1Button] = both.buttons[kFire2Button] = 0x80;
    other.buttons[kFire2Button] = 0x80;
    Step(CitadelGunJoystickHandler, Centred(), one);
    Step(CitadelGunJoystickHandler, one, both);
    Step(CitadelGunJoystickHandler, both, other);   // one let go: still firing
    EXPECT_EQ(Queued(m_turret), (std::vector<uint8_t>{TICK_HUMAN_TRRT_START_FIRE}));
    Step(CitadelGunJoystickHandler, other, Centred());
    EXPECT_EQ(Queued(m_turret), (std::vector<uint8_t>{TICK_HUMAN_TRRT_START_FIRE, TICK_HUMAN_TRRT_END_FIRE}));
    // The stick looks by magnitudes at 0.0001 of the deflection.
    Step(CitadelGunJoystickHandler, Centred(), With(-5000, 3000));
    EXPECT_EQ(m_turret.m_heldBits, kControlLookLeft | kControlLookUp);
    EXPECT_FLOAT_EQ(m_turret.m_lookSidewaysValue, 0.5f);
    Step(CitadelGunJoystickHandler, With(-5000, 3000), Centred());
    EXPECT_EQ(m_turret.m_heldBits, 0u);
}

TEST_F(JoystickTest, TheRevivePromptTurnsTheCameraInItsClampsAndRevivesByTheChoice)
{
    FixedCamera camera;
    gCurrentCamera = &camera;
    gInputMode = kInputRevive;
    struct Aim {
        int16_t pitch;
        uint16_t heading;
        int32_t x, y;
        int16_t pitchAfter;
        uint16_t headingAfter;
    };
    // Heading moves against x and wraps at 2048: 10 - 100 becomes 1958, and 2040 + 100 becomes 92.
    // The 5000 deflection turns it by only 100, while the last row's 40 and 30 count in full, with
    // no dead zone. Pitch stops at 227 and -398.
    const Aim aims[] = {{220, 10, 5000, -5000, 227, 1958}, {-390, 2040, -5000, 5000, -398, 92}, {0, 0, 40, -30, 30, 2008}};
    for (const Aim& a : aims) {
        camera.pitch = a.pitch;
        camera.heading = a.heading;
        Step(DeadJoystickHandler, Centred(), With(a.x, a.y));
        EXPECT_EQ(camera.pitch, a.pitchAfter);
        EXPECT_EQ(camera.heading, a.headingAfter);
    }
    // Indexed by gReviveChoice, so the order has to match the prompt's choices 0 to 2.
    const uint8_t kinds[3] = {PLAYER_REBIRTH_CLOSEST_CITADEL, PLAYER_REBIRTH_NEWEST_CITADEL, PLAYER_REBIRTH_STARTING_LOC};
    State fire = Centred();
    fire.buttons[kFire2Button] = 0x80;
    for (int choice = 0; choice < 3; ++choice) {
        SCOPED_TRACE(choice);
        FreeTickMessageChain(m_local.m_pTickHead);
        // The chain has just been freed, so both ends must be cleared before the next request is
        // added, or it would be linked to freed messages.
        m_local.m_pTickHead = m_local.m_pTickTail = nullptr;
        gReviveChoice = choice;
        Step(DeadJoystickHandler, Centred(), fire);
        EXPECT_EQ(LocalTicks(), (std::vector<uint8_t>{kinds[choice]}));
        EXPECT_EQ(gReviveChoice, 3);
        // The earlier snapshot is centred, so this is a fresh press and not a held button. It is
        // the choice, now 3, that stops a second request.
        Step(DeadJoystickHandler, Centred(), fire);   // used up: nothing more
        EXPECT_EQ(LocalTicks().size(), 1u);
    }
}

TEST_F(JoystickTest, CaptureTakesTheLowestNewlyPressedButtonOnlyForTheJoystickMap)
{
    gInputMode = kInputKeyCapture;
    State before = Centred(), now = Centred();
    before.buttons[2] = now.buttons[2] = 0x80;   // held already
    // Buttons 9, 40 and 127 are all new in this poll and only 9 is captured. Button 2 is lower but
    // was down before, so it does not count.
    now.buttons[40] = now.buttons[9] = now.buttons[127] = 0x80;
    gKeyConfigMode = 1;
    Step(CaptureJoystickButton, before, now);
    EXPECT_TRUE(gCapturedKeys.empty());
    gKeyConfigMode = 0;
    Step(CaptureJoystickButton, before, now);
    EXPECT_EQ(gCapturedKeys, (std::vector<uint32_t>{9}));
    // With no new press between the snapshots the list stays at one entry, so a button kept down
    // is not captured again at each poll.
    Step(CaptureJoystickButton, now, now);
    EXPECT_EQ(gCapturedKeys.size(), 1u);
}

TEST_F(JoystickTest, AFailedPollLetsGoOnceOfWhatTheStickHeld)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough, because the lambda captures nothing.
        void (*lose)();
    };
    const Case cases[] = {{"unplugged", HostScriptedStickUnplug}, {"focus lost", [] { HostInputFocus(false); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Dropped first on purpose: assigning straight away would build the new stick while the
        // old one still existed.
        m_stick.reset();
        m_stick = std::make_unique<ScriptedStick>();
        ASSERT_EQ(m_stick->present, 1);
        m_wraith.ClearControls();
        m_wraith.ClearCommands();
        HostScriptedStickAxis(1, -32768);
        HostScriptedStickButton(kFire1Button, true);
        PollJoystick();
        EXPECT_EQ(m_wraith.m_heldBits, kControlMoveForward);
        c.lose();
        PollJoystick();
        // The second failing poll is the real check. The first lets go of the move and the fire
        // button, and a release repeated here would show as another TANK_END_FIRE1 in the queue.
        PollJoystick();
        EXPECT_EQ(m_wraith.m_heldBits, 0u);
        EXPECT_EQ(Queued(m_wraith), (std::vector<uint8_t>{TANK_FIRE_WEAPON1, TANK_END_FIRE1}));
        // Undoes the focus loss for whatever follows; after the unplugged case it changes nothing
        // the test relies on.
        HostInputFocus(true);
    }
    // Back with the focus and re-acquired, the stick's held fire button is a press again.
    AcquireInputDevice(2);
    // The last case's stick was never let go in the script, so one poll is enough to start the
    // forward move again without new input.
    PollJoystick();
    EXPECT_EQ(m_wraith.m_heldBits, kControlMoveForward);
}

// A stick whose device plays only constant forces (a pad that rumbles).
class RumbleOnly : public HostStickDriver {
public:
    // Always succeeds with a default state, so reading the device gives set-up no reason to fail.
    bool Read(HostStickInput* input) override
    {
        *input = HostStickInput{};
        return true;
    }
    // The one place where this driver says no. Its other methods accept what they are given, so
    // the missing force feedback below comes from this answer and not from a failed effect.
    bool Plays(HostEffectType type) override { return type == HostEffectType::Constant; }
    int NewEffect(const HostEffectDesc&) override { return 1; }
    bool RunEffect(int, uint32_t) override { return true; }
    void StopEffect(int) override {}
    int EffectPlaying(int) override { return 0; }
    bool UpdateEffect(int, const HostEffectDesc&) override { return true; }
    void DestroyEffect(int) override {}
    void SetAutocentre(bool) override {}
};

// Tolerance differs by property. Auto-centre may be not implemented or not found, Ry may be not
// found, Rz may be not implemented but not missing, and the hat range may even fail outright,
// while a failing slider range ends the set-up.
TEST_F(JoystickTest, SetUpFailsAtEachStepButToleratesTheAnswersItMay)
{
    struct Case {
        const char* name;
        HostJoystickCall call;
        // How many calls of that kind succeed before the failure. For properties it picks one by
        // its place in the set-up order: 7 lets auto-centre through Rx pass and hits Ry.
        int skip;
        HostResult result;
        // Expected both as InitJoystick's return and as gForceFeedbackPresent, since the scripted
        // stick offers force feedback whenever set-up succeeds.
        int present;
    };
    // The properties in order: auto-centre, axis mode, dead zone, X, Y, Z, Rx, Ry, Rz, hat 0,
    // slider 0, slider 1.
    const Case cases[] = {
        {"no driver slots", HostJoystickCall::Slots, 0, HOST_E_FAIL, 0},
        {"no position", HostJoystickCall::Position, 0, HOST_JOYERR_UNPLUGGED, 0},
        {"device not made", HostJoystickCall::Create, 0, HOST_E_OUTOFMEMORY, 0},
        {"no data format", HostJoystickCall::SetFormat, 0, HOST_E_FAIL, 0},
        {"no cooperation", HostJoystickCall::SetCooperation, 0, HOST_E_FAIL, 0},
        {"no capabilities", HostJoystickCall::GetCaps, 0, HOST_E_FAIL, 0},
        {"auto-centre not implemented", HostJoystickCall::Property, 0, HOST_E_NOTIMPL, 1},
        {"auto-centre not found", HostJoystickCall::Property, 0, HOST_E_NOTFOUND, 1},
        {"auto-centre failing", HostJoystickCall::Property, 0, HOST_E_FAIL, 0},
        {"Ry range not found", HostJoystickCall::Property, 7, HOST_E_NOTFOUND, 1},
        {"Rz range not found", HostJoystickCall::Property, 8, HOST_E_NOTFOUND, 0},
        {"Rz range not implemented", HostJoystickCall::Property, 8, HOST_E_NOTIMPL, 1},
        {"hat range failing", HostJoystickCall::Property, 9, HOST_E_FAIL, 1},
        {"slider range failing", HostJoystickCall::Property, 10, HOST_E_FAIL, 0},
        {"not acquired", HostJoystickCall::Acquire, 0, HOST_E_ACCESSDENIED, 0},
        {"no poll", HostJoystickCall::Poll, 0, HOST_E_FAIL, 0},
        {"no state", HostJoystickCall::GetState, 0, HOST_E_FAIL, 0},
        {"force feedback not reset", HostJoystickCall::ForceFeedbackCommand, 0, HOST_E_FAIL, 0},
        {"force-feedback check's effect refused", HostJoystickCall::CreateEffect, 0, HOST_E_FAIL, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_stick.reset();
        HostDetachJoysticks();
        std::string why;
        ASSERT_TRUE(HostAttachScriptedStick("axes=6;buttons=12;hats=1;ff=1", &why));
        // Goes after the attach and before InitJoystick, so the failure meets the set-up under
        // test.
        HostInjectJoystickFailure(c.call, c.skip, c.result);
        EXPECT_EQ(InitJoystick(), c.present);
        // A set-up that fails part of the way must also leave no device pointer behind, wherever
        // it stopped.
        EXPECT_EQ(gJoystickDevice != nullptr, c.present == 1);
        EXPECT_EQ(gForceFeedbackPresent, c.present);
        ReleaseJoystick();
    }
    // A device that plays no periodic effect is a stick without force feedback.
    HostDetachJoysticks();
    HostStickDescription pad;
    pad.name = "Rumble pad";
    pad.present[kStickX] = pad.present[kStickY] = true;
    pad.buttons = 10;
    // The pad claims force feedback, so the 0 expected below cannot come from a device that never
    // offered it. Compare the refused effect in the table, which fails the whole set-up; here the
    // stick stays usable.
    pad.forceFeedback = true;
    HostAttachStick(pad, new RumbleOnly);
    EXPECT_EQ(InitJoystick(), 1);
    EXPECT_EQ(gForceFeedbackPresent, 0);
    ReleaseJoystick();
    HostDetachJoysticks();
}

}  // namespace
