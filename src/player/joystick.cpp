// The joystick: presence, set-up, the poll and the handlers of each input mode.
#include "player/joystick.h"

#include "host/hostinput.h"
#include "platform/debuglog.h"
#include "platform/errorreport.h"
#include "player/camera.h"
#include "player/forceeffect.h"
#include "player/hudmenu.h"
#include "player/input.h"
#include "player/keycommands.h"
#include "player/keymap.h"
#include "player/overhead.h"
#include "player/wraith.h"
#include "shell/callbacks.h"
#include "ui/display.h"
#include "world/maths/util3d.h"
#include "world/objects/tickmessage.h"
#include "world/sides/humanplayer.h"
#include "world/sides/pilotcontrols.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Opens one joystick and turns its state into pilot controls and commands. InitJoystick runs the
// enumeration, whose callback OnJoystickFound sets up a device and stores it in gJoystickDevice.
// From then on PollJoystick moves the current state into the previous one, reads a fresh one and
// calls the handler for gInputMode. The handlers take analogue values from the current state and
// find button presses and releases by comparing the two. A failed poll goes through the same
// handlers with a made-up neutral state, which is what releases the held controls.
HostJoystick* gJoystickDevice = nullptr;
HostJoystickState gJoystickState{};
HostJoystickState gJoystickPreviousState{};
HostJoystickCaps gJoystickCaps{};
uint32_t gJoystickSlotFlags = 0;
int32_t gJoystickHasForceFeedback = 0;
int32_t gSliderRest[2] = {0, 0};
int32_t gJoystickLookFlag = 0;

namespace {

// Full deflection of 10000 gives 5.0 before the mouse sensitivity is applied.
constexpr float kStickScale = 0.0005f;
constexpr float kGunStickScale = 0.0001f;
// 2048 / 36000: the hat's hundredths of a degree become angle units of 2048 to the turn, so 9000
// (right) becomes 512.
constexpr float kHatToAngle = 0.05688889f;
// Near the end of slider 0's range of -512 to 512 set in SetProperties; the test is strict, so 455
// counts and 454 does not.
constexpr int32_t kSlider0Pushed = 454;
constexpr int32_t kSlider1Pushed = 226;

HostJoystickEffect* sSetupEffect = nullptr;   // the force-feedback check's effect
bool sPollFailed = false;                     // the stick's controls were let go after a failed poll

using State = HostJoystickState;

bool BothSliders() { return (gJoystickSlotFlags & HOST_JOYCAPS_HASU) && (gJoystickSlotFlags & HOST_JOYCAPS_HASV); }
bool HasHat() { return (gJoystickSlotFlags & HOST_JOYCAPS_HASPOV) && gJoystickCaps.povs > 0; }

bool HeldIn(const State& s, int command)
{
    // An entry of 128 or more reads as not held, which keeps the index inside the array of 128
    // buttons.
    uint32_t button = gJoystickButtons[command];
    return button < 128 && (s.buttons[button] & 0x80) != 0;
}
bool Held(int command) { return HeldIn(gJoystickState, command); }
bool Pressed(int command) { return Held(command) && !HeldIn(gJoystickPreviousState, command); }
bool Released(int command) { return !Held(command) && HeldIn(gJoystickPreviousState, command); }
bool HatCentred(const State& s) { return (s.pov[0] & 0xFFFF) == 0xFFFF; }

HumanPlayer* LocalHuman()
{
    return gLocalPlayer && gLocalPlayer->IsHuman() ? static_cast<HumanPlayer*>(gLocalPlayer) : nullptr;
}

WraithUnit* LocalWraith()
{
    HumanPlayer* local = LocalHuman();
    return local ? local->m_pWraith : nullptr;
}

// The state of a stick let go: centred, the sliders at rest, nothing held.
State NeutralState()
{
    State s{};
    // Zero is a real hat direction (forward), so the zeroed state alone would look like a pushed
    // hat.
    for (uint32_t& pov : s.pov)
        pov = HOST_POV_CENTRED;
    s.slider[0] = gSliderRest[0];
    s.slider[1] = gSliderRest[1];
    return s;
}

// The stick on one pair of opposite controls: beyond the dead zone one starts with its value,
// back inside it both are released on the first poll after it was outside.
void StickPair(int32_t now, int32_t before, void (*positive)(float), void (*negative)(float), void (*release)(),
               float positiveValue, float negativeValue)
{
    // The comparisons are strict: 1000 is still inside, 1001 starts the control. The start repeats
    // on each poll so that its value follows the stick, but the release comes once, on the way
    // back in, so a resting stick does not keep stopping the controls.
    if (now > kJoystickDeadZone)
        positive(positiveValue);
    else if (now < -kJoystickDeadZone)
        negative(negativeValue);
    else if (std::abs(before) > kJoystickDeadZone)
        release();
}

// The controls act on the local Wraith; these forward to it.
WraithUnit* sWraith = nullptr;
// StickPair takes plain function pointers, which cannot carry an object, so a handler must set
// sWraith before it calls these or the release functions below.
void TurnRight(float v) { sWraith->StartTurnRight(v); }
void TurnLeft(float v) { sWraith->StartTurnLeft(v); }
void LookUp(float v) { sWraith->StartLookUp(v); }
void LookDown(float v) { sWraith->StartLookDown(v); }
void StrafeRight(float v) { sWraith->StartStrafeRight(v); }
void StrafeLeft(float v) { sWraith->StartStrafeLeft(v); }
void MoveForward(float v) { sWraith->StartMoveForward(v); }
void MoveBack(float v) { sWraith->StartMoveBack(v); }
void ReleaseTurns()
{
    sWraith->StopTurnLeft();
    sWraith->StopTurnRight();
}
void ReleaseLooks()
{
    sWraith->StopLookUp();
    sWraith->StopLookDown();
}
void ReleaseStrafes()
{
    sWraith->StopStrafeLeft();
    sWraith->StopStrafeRight();
}
void ReleaseMoves()
{
    sWraith->StopMoveForward();
    sWraith->StopMoveBack();
}

// The stick with the look flag clear: strafe on X, move on Y (forward when pushed away).
void StickMoves(float x, float y)
{
    // The negative side gets the negated value, so the started control receives a positive amount:
    // x = -10000 at sensitivity 1 strafes left with 5.0.
    StickPair(gJoystickState.x, gJoystickPreviousState.x, StrafeRight, StrafeLeft, ReleaseStrafes, x, -x);
    StickPair(gJoystickState.y, gJoystickPreviousState.y, MoveBack, MoveForward, ReleaseMoves, y, -y);
}

// Both sliders: the turret's yaw and the gun's pitch, as deltas from their rest positions.
void SliderAxes(PilotControls* controls, bool turretLocked)
{
    if (!BothSliders())
        return;
    // The offset is from rest, not from the last poll, so a slider held away from rest adds its
    // offset again on each poll. With rest 10 and slider 0 at 110, d0 is 100 and the yaw input is
    // -100.
    int32_t d0 = gJoystickState.slider[0] - gSliderRest[0];
    int32_t d1 = gJoystickState.slider[1] - gSliderRest[1];
    int32_t p = gInvertPitch ? d1 : -d1;
    if (turretLocked) {
        controls->AddAxisX(int16_t(-d0));
        controls->AddAxisYZ(int16_t(p), 0);
    } else {
        controls->AddAxisYZ(int16_t(p), int16_t(-d0));
    }
}

// The presses the Wraith and the citadel gun share: the call-ins and the buildings.
void CallInPresses()
{
    if (Pressed(kJoyAutoSuggestion))
        AutoCallIn();
    if (Pressed(kJoyOverheadMap))
        gLocalPlayer->SendTick(PLAYER_JUMP_TO_OVERHEAD);
    // Rows follow the command order from kJoyInfantryBuilding to kJoyBmsBuilding; the second
    // column is used with Shift held. The third button calls in 3, or 8 with Shift. The last two
    // rows have a single building, so Shift is not looked at there.
    static const int32_t kBuildings[6][2] = {{1, 6}, {2, 7}, {3, 8}, {4, 9}, {10, 10}, {5, 5}};
    for (int b = 0; b < 6; ++b)
        if (Pressed(kJoyInfantryBuilding + b))
            CallInBuilding(kBuildings[b][b < 4 && gShiftDown ? 1 : 0]);
    static void (*const kUnits[6])() = {CallInInfantry, CallInLightTank, CallInHeavyTank,
                                        CallInAav,      CallInBomber,    CallInBmsStrike};
    for (int u = 0; u < 6; ++u)
        if (Pressed(kJoyCallInfantry + u))
            kUnits[u]();
}

void SpeedBurstButton()
{
    if (Pressed(kJoySpeedBurst))
        StartSpeedBurst();
    else if (Released(kJoySpeedBurst))
        StopSpeedBurst();
}

void HandleState()
{
    // Modes without a case ignore the stick, but PollJoystick still updates both states, so a
    // button held while the mode changes does not count as a new press in the next mode.
    switch (gInputMode) {
    case kInputWraith: WraithJoystickHandler(); break;
    case kInputCitadelGun: CitadelGunJoystickHandler(); break;
    case kInputRevive: DeadJoystickHandler(); break;
    case kInputOverheadMap: OverheadMapJoystickHandler(); break;
    case kInputKeyCapture: CaptureJoystickButton(); break;
    default: break;
    }
}

// A failed poll: the stick counts as let go, once, so that nothing it held stays held.
void LetGoOfStick()
{
    if (sPollFailed)
        return;
    sPollFailed = true;
    // The last state becomes the previous one so that the handler sees a change from it to neutral
    // and runs its releases.
    gJoystickPreviousState = gJoystickState;
    gJoystickState = NeutralState();
    HandleState();
    // With both states neutral, no release is seen twice. After recovery a button that is still
    // down counts as a new press.
    gJoystickPreviousState = gJoystickState;
}

struct TolerancePolicy {
    bool notFound;   // DIERR_NOTFOUND is tolerated too
    bool logOnly;    // a failure is only logged
};

// One property: true when it was set or its failure is tolerated.
bool SetProperty(HostJoystick* d, HostJoystickProperty property, uint32_t object, int32_t low, int32_t high,
                 const char* what, TolerancePolicy policy)
{
    HostResult r = HostSetJoystickProperty(d, property, object, low, high);
    if (r >= 0 || r == HOST_E_NOTIMPL || (policy.notFound && r == HOST_E_NOTFOUND))
        return true;
    DebugLog("Joystick: %s failed: %s\n", what, JoystickResultName(r));
    return policy.logOnly;
}

bool SetProperties(HostJoystick* d)
{
    const TolerancePolicy axis{true, false}, strict{false, false}, hat{false, true};
    if (!SetProperty(d, HostJoystickProperty::AutoCentre, HOST_JOBJ_DEVICE, 1, 0, "auto-centre", axis) ||
        !SetProperty(d, HostJoystickProperty::AxisMode, HOST_JOBJ_DEVICE, HOST_AXISMODE_ABSOLUTE, 0, "axis mode", axis) ||
        !SetProperty(d, HostJoystickProperty::DeadZone, HOST_JOFS_X, 0, 0, "dead zone", axis))
        return false;
    // This range is what kStickScale and kJoystickDeadZone are measured against: a dead zone of
    // 1000 is a tenth of the travel to one side.
    for (uint32_t o : {HOST_JOFS_X, HOST_JOFS_Y, HOST_JOFS_Z, HOST_JOFS_RX, HOST_JOFS_RY})
        if (!SetProperty(d, HostJoystickProperty::Range, o, -10000, 10000, "axis range", axis))
            return false;
    if ((gJoystickSlotFlags & HOST_JOYCAPS_HASR) &&
        !SetProperty(d, HostJoystickProperty::Range, HOST_JOFS_RZ, -10000, 10000, "Rz range", strict))
        return false;
    // Offsets step by 4 because each hat is a 32-bit value. The result is ignored, as the hat
    // policy makes it true in each case.
    if (gJoystickSlotFlags & HOST_JOYCAPS_HASPOV)
        for (uint32_t h = 0; h < gJoystickCaps.povs && h < 4; ++h)
            SetProperty(d, HostJoystickProperty::Range, HOST_JOFS_POV0 + 4 * h, 0, 2048, "hat range", hat);
    // kSlider0Pushed and kSlider1Pushed depend on these two ranges and must change with them.
    if (BothSliders() &&
        (!SetProperty(d, HostJoystickProperty::Range, HOST_JOFS_SLIDER0, -512, 512, "slider 0 range", strict) ||
         !SetProperty(d, HostJoystickProperty::Range, HOST_JOFS_SLIDER1, -256, 256, "slider 1 range", strict)))
        return false;
    return true;
}

// Stops at the first periodic type by returning false from the callback. gJoystickDevice must be
// set before the call. When none is found, *type is Sine and must not be used.
bool FirstPeriodicType(HostEffectType* type)
{
    struct Found {
        bool any = false;
        HostEffectType type = HostEffectType::Sine;
    } found;
    HostEnumJoystickEffects(
        gJoystickDevice,
        [](HostEffectType t, void* context) {
            auto* f = static_cast<Found*>(context);
            if (!HostEffectTypeIsPeriodic(t))
                return true;
            f->any = true;
            f->type = t;
            return false;
        },
        &found);
    *type = found.type;
    return found.any;
}

}  // namespace

const char* JoystickResultName(HostResult result)
{
    if (const char* name = HostJoystickResultName(result))
        return name;
    return GetErrorName(result);
}

int InitJoystick()
{
    gJoystickDevice = nullptr;
    if (HostJoystickDriverSlots() == 0)
        return 0;
    HostJoystickPosition position{};
    position.size = sizeof position;
    position.flags = HOST_JOY_RETURNALL | HOST_JOY_RETURNCENTERED;
    if (HostGetJoystickPosition(0, &position) != HOST_S_OK && HostGetJoystickPosition(1, &position) != HOST_S_OK)
        return 0;
    HostEnumJoysticks(OnJoystickFound, nullptr);
    if (!gJoystickDevice)
        return 0;
    // Three outcomes for a device with force feedback: without a periodic effect the stick is kept
    // and the flag is cleared; if the reset or the test effect fails, the whole stick is given up;
    // otherwise gForceFeedbackPresent is set.
    if (gJoystickHasForceFeedback) {
        HostEffectType periodic;
        if (!FirstPeriodicType(&periodic)) {
            // A device that plays no periodic effect is used without force feedback.
            DebugLog("Joystick: no periodic effect, force feedback off\n");
            gJoystickHasForceFeedback = 0;
        } else if (!SetupJoystickForceFeedback()) {
            ReleaseJoystick();
            return 0;
        } else {
            gForceFeedbackPresent = 1;
        }
    }
    return 1;
}

bool OnJoystickFound(const HostJoystickInstance* instance, void*)
{
    HostJoystick* d = nullptr;
    HostResult r = HostCreateJoystick(instance, &d);
    auto failed = [&](const char* what) {
        DebugLog("Joystick: %s failed: %s\n", what, JoystickResultName(r));
        HostReleaseJoystick(d);
        return true;   // look on
    };
    if (r != HOST_S_OK)
        return failed("CreateDevice");
    if ((r = HostSetJoystickFormat(d, HOST_FORMAT_JOYSTICK2)) != HOST_S_OK)
        return failed("SetDataFormat");
    if ((r = HostSetJoystickCooperation(d, gMainWindow, HOST_INPUT_EXCLUSIVE | HOST_INPUT_FOREGROUND)) != HOST_S_OK)
        return failed("SetCooperativeLevel");
    if ((r = HostGetJoystickCaps(d, &gJoystickCaps)) != HOST_S_OK)
        return failed("GetCapabilities");
    HostJoystickSlotCaps slotCaps{};
    gJoystickSlotFlags = 0;
    if (HostGetJoystickSlotCaps(0, &slotCaps) == HOST_S_OK || HostGetJoystickSlotCaps(1, &slotCaps) == HOST_S_OK)
        gJoystickSlotFlags = slotCaps.flags;
    if (!SetProperties(d)) {
        HostReleaseJoystick(d);
        return true;
    }
    if ((r = HostAcquireJoystick(d)) < 0)
        return failed("Acquire");
    if ((r = HostPollJoystick(d)) < 0)
        return failed("Poll");
    if ((r = HostGetJoystickState(d, &gJoystickState)) < 0)
        return failed("GetDeviceState");
    // Equal states mean that a button already down during set-up is not taken as a press.
    gJoystickPreviousState = gJoystickState;
    if (BothSliders()) {
        gSliderRest[0] = gJoystickState.slider[0];
        gSliderRest[1] = gJoystickState.slider[1];
    } else {
        gSliderRest[0] = gSliderRest[1] = 0;
    }
    gJoystickHasForceFeedback = (gJoystickCaps.flags & HOST_JOYDEV_FORCEFEEDBACK) ? 1 : 0;
    gJoystickLookFlag = 0;
    sPollFailed = false;
    // Stored last, so a device that failed a step never reaches PollJoystick. Returning false
    // below ends the enumeration, which makes the first usable device the joystick.
    gJoystickDevice = d;
    DebugLog("Joystick: %s was detected...\n", HostJoystickName(d));
    return false;
}

int SetupJoystickForceFeedback()
{
    if (!gJoystickDevice || HostSendForceFeedbackCommand(gJoystickDevice, HOST_FF_RESET) != HOST_S_OK)
        return 0;
    HostEffectDesc d;
    if (!FirstPeriodicType(&d.type))
        return 0;
    // The effect has no end and repeats every 100000 microseconds, ten times a second. This
    // function does not start it; it stays in sSetupEffect until ReleaseJoystick.
    d.durationUs = HOST_EFFECT_INFINITE;
    d.gain = 10000;
    d.polar = false;
    d.direction[0] = 1;
    d.direction[1] = 0;
    d.periodic = true;
    d.magnitude = 10000;
    d.periodUs = 100000;
    HostResult r = HostCreateJoystickEffect(gJoystickDevice, d, &sSetupEffect);
    if (r != HOST_S_OK) {
        DebugLog("Joystick: CreateEffect failed: %s\n", JoystickResultName(r));
        return 0;
    }
    return 1;
}

void ReleaseJoystick()
{
    // The effect was made on the device, so it is released first.
    HostReleaseJoystickEffect(sSetupEffect);
    sSetupEffect = nullptr;
    HostReleaseJoystick(gJoystickDevice);
    gJoystickDevice = nullptr;
    gJoystickHasForceFeedback = 0;
    gForceFeedbackPresent = 0;
}

void PollJoystick()
{
    if (!gJoystickDevice)
        return;
    HostResult r = HostPollJoystick(gJoystickDevice);
    if (r >= 0) {
        gJoystickPreviousState = gJoystickState;
        r = HostGetJoystickState(gJoystickDevice, &gJoystickState);
    }
    if (r < 0) {
        DebugLog("PollJoystick: %s\n", JoystickResultName(r));
        HostAcquireJoystick(gJoystickDevice);
        LetGoOfStick();
        return;
    }
    sPollFailed = false;
    // Both sliders near an end, in either direction, centre the stick and the sliders, for example
    // 500 and -240. Buttons and the hat still count. The centred values stay in gJoystickState and
    // become the next poll's previous state, so the controls are released once.
    if (BothSliders() && std::abs(gJoystickState.slider[0]) > kSlider0Pushed &&
        std::abs(gJoystickState.slider[1]) > kSlider1Pushed) {
        gJoystickState.x = gJoystickState.y = gJoystickState.z = gJoystickState.rz = 0;
        gJoystickState.slider[0] = gSliderRest[0];
        gJoystickState.slider[1] = gSliderRest[1];
    }
    HandleState();
}

void WraithJoystickHandler()
{
    WraithUnit* wraith = LocalWraith();
    if (!wraith || !gLocalPlayer)
        return;
    sWraith = wraith;
    float x = float(gJoystickState.x) * kStickScale * gMouseSensitivity;
    float y = float(gJoystickState.y) * kStickScale * gMouseSensitivity;
    int32_t look = Held(kJoyLookMove) ? 1 : 0;
    // Look/Move swaps the jobs of stick and hat. A control begun in the old arrangement would not
    // be released by the new one, so on either edge of the button all four pairs are stopped first
    // and then started afresh below.
    if (look != (HeldIn(gJoystickPreviousState, kJoyLookMove) ? 1 : 0)) {
        ReleaseTurns();
        ReleaseLooks();
        ReleaseStrafes();
        ReleaseMoves();
    }
    gJoystickLookFlag = look;
    if (look) {
        StickPair(gJoystickState.x, gJoystickPreviousState.x, TurnRight, TurnLeft, ReleaseTurns, x, -x);
        StickPair(gJoystickState.y, gJoystickPreviousState.y, LookUp, LookDown, ReleaseLooks, -y, y);
    } else {
        StickMoves(x, y);
    }
    if (HasHat()) {
        if (!HatCentred(gJoystickState)) {
            int a = int(float(gJoystickState.pov[0]) * kHatToAngle);
            // The sine is the share to the right and the cosine the share forward or up; a
            // diagonal therefore drives both pairs.
            float s = SineOf(a) * gMouseSensitivity, c = CosineOf(a) * gMouseSensitivity;
            // A share of exactly zero releases its pair, so going from a diagonal to a straight
            // direction can end the one that was dropped.
            auto pair = [](float v, void (*positive)(float), void (*negative)(float), void (*release)()) {
                if (v > 0.0f)
                    positive(v);
                else if (v < 0.0f)
                    negative(-v);
                else
                    release();
            };
            if (look) {
                pair(s, StrafeRight, StrafeLeft, ReleaseStrafes);
                pair(c, MoveForward, MoveBack, ReleaseMoves);
            } else {
                pair(s, TurnRight, TurnLeft, ReleaseTurns);
                pair(c, LookUp, LookDown, ReleaseLooks);
            }
        } else if (!HatCentred(gJoystickPreviousState)) {
            if (look) {
                ReleaseStrafes();
                ReleaseMoves();
            } else {
                ReleaseTurns();
                ReleaseLooks();
            }
        }
    }
    SliderAxes(wraith, (wraith->m_stateFlags & kWraithTurretLocked) != 0);
    if (Pressed(kJoyFire1))
        wraith->IssueCommand(TANK_FIRE_WEAPON1);
    else if (Released(kJoyFire1))
        wraith->IssueCommand(TANK_END_FIRE1);
    if (Pressed(kJoyFire2))
        wraith->IssueCommand(TANK_FIRE_WEAPON2);
    else if (Released(kJoyFire2))
        wraith->IssueCommand(TANK_END_FIRE2);
    if (Pressed(kJoyCycleUp))
        wraith->IssueCommandBytes(TANK_R_NTH_SPECIAL_WEAPON, uint8_t(NextWeaponSlot(wraith)));
    if (Pressed(kJoyCycleDown))
        wraith->IssueCommandBytes(TANK_R_NTH_SPECIAL_WEAPON, uint8_t(PrevWeaponSlot(wraith)));
    if (Pressed(kJoyJumpToCitadel))
        JumpToCitadel();
    CallInPresses();
    SpeedBurstButton();
}

void CitadelGunJoystickHandler()
{
    HumanPlayer* local = LocalHuman();
    PilotControls* gun = local ? VehicleControls(local->m_pControlledVehicle) : nullptr;
    if (!gun)
        return;
    float x = std::abs(float(gJoystickState.x) * gMouseSensitivity * kGunStickScale);
    float y = std::abs(float(gJoystickState.y) * gMouseSensitivity * kGunStickScale);
    if (gJoystickState.x > kJoystickDeadZone)
        gun->StartLookRight(x);
    else if (gJoystickState.x < -kJoystickDeadZone)
        gun->StartLookLeft(x);
    else {
        gun->StopLookRight();
        gun->StopLookLeft();
    }
    if (gJoystickState.y > kJoystickDeadZone)
        gun->StartLookUp(y);
    else if (gJoystickState.y < -kJoystickDeadZone)
        gun->StartLookDown(y);
    else {
        gun->StopLookUp();
        gun->StopLookDown();
    }
    // The gun's yaw: rest 0 - slider 0, as for a free turret.
    SliderAxes(gun, false);
    // Both fire buttons act as one trigger. Going from one to the other without a gap sends
    // neither command, and the end comes when the last one is let go.
    bool firing = Held(kJoyFire1) || Held(kJoyFire2);
    bool fired = HeldIn(gJoystickPreviousState, kJoyFire1) || HeldIn(gJoystickPreviousState, kJoyFire2);
    if (firing && !fired)
        gun->IssueCommand(TICK_HUMAN_TRRT_START_FIRE);
    else if (!firing && fired)
        gun->IssueCommand(TICK_HUMAN_TRRT_END_FIRE);
    if (Pressed(kJoyJumpToCitadel))
        ChangeCitadelGun();
    CallInPresses();
}

void OverheadMapJoystickHandler()
{
    WraithUnit* wraith = LocalWraith();
    if (!wraith || !gLocalPlayer)
        return;
    sWraith = wraith;
    StickMoves(float(gJoystickState.x) * kStickScale * gMouseSensitivity,
               float(gJoystickState.y) * kStickScale * gMouseSensitivity);
    SpeedBurstButton();
    // The map button leaves the map on a new press, so the press that opened it, still held, does
    // not close it again.
    if (Pressed(kJoyFire1) || Pressed(kJoyFire2) || Pressed(kJoyOverheadMap))
        RequestLeaveOverhead(3);
}

void DeadJoystickHandler()
{
    if (gCurrentCamera) {
        // No dead zone applies, and the step is capped at 100 per poll: y = 30 lowers the pitch by
        // 30, y = 5000 by 100. The sum is done in 32 bits and then limited, so pitch 200 with y =
        // -100 ends at 227.
        int32_t pitch = int32_t(gCurrentCamera->pitch) - std::clamp(gJoystickState.y, -100, 100);
        gCurrentCamera->pitch = int16_t(std::clamp(pitch, -398, 227));
        gCurrentCamera->SubtractHeading(std::clamp(gJoystickState.x, -100, 100));
    }
    if (!gLocalPlayer || !(Pressed(kJoyFire1) || Pressed(kJoyFire2)))
        return;
    ReviveFromStick();
}

void ReviveFromStick()
{
    if (!gLocalPlayer)
        return;
    int16_t heading = gCurrentCamera ? int16_t(gCurrentCamera->heading) : 0;
    switch (gReviveChoice) {
    case 0: gLocalPlayer->SendTickShortGUID(PLAYER_REBIRTH_CLOSEST_CITADEL, heading, 0); break;
    case 1: gLocalPlayer->SendTickShortGUID(PLAYER_REBIRTH_NEWEST_CITADEL, heading, 0); break;
    case 2: gLocalPlayer->SendTickGUID(PLAYER_REBIRTH_STARTING_LOC, 0); break;
    default: break;
    }
    // Choice 3 matches no case, so a further press sends nothing until a new choice is set.
    gReviveChoice = 3;
}

void CaptureJoystickButton()
{
    if (gKeyConfigMode != 0)
        return;
    // The lowest-numbered new press wins. Others that went down in the same poll are lost, because
    // by the next poll they are already in the previous state.
    for (uint32_t b = 0; b < 128; ++b) {
        if ((gJoystickState.buttons[b] & 0x80) && !(gJoystickPreviousState.buttons[b] & 0x80)) {
            PassCapturedKey(b);
            return;
        }
    }
}
