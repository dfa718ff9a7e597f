// The serial force-feedback stick: its library, the port search, the start-up and exit
// steps and the handlers of each input mode.
#include "player/iforce.h"

#include "host/hostjoystick.h"
#include "host/hosttime.h"
#include "platform/debuglog.h"
#include "platform/startupflags.h"
#include "player/camera.h"
#include "player/input.h"
#include "player/joystick.h"
#include "player/overhead.h"
#include "player/wraith.h"
#include "sound/soundman.h"
#include "ui/display.h"
#include "world/objects/tickmessage.h"
#include "world/sides/humanplayer.h"
#include "world/sides/pilotcontrols.h"

#include <algorithm>
#include <cmath>

// Drives a serial force-feedback stick through functions looked up in a library at run time.
// StartIForce loads the library, fills gIForce and has OpenIForceStick find the port and the rest
// position; StopIForce undoes this. PollIForceStick picks a handler by gInputMode, and each
// handler first calls ReadPosition, which moves the last button mask to gIForcePreviousButtons and
// stores the new report in sPosition. Deflections are then taken relative to gIForceRest, and
// presses and releases come from comparing the two masks.
int32_t gIForceInUse = 0;
IForceEntryPoints gIForce = {};
uint32_t gIForcePreviousButtons = 0;

// LoadIForce binds its six functions by their position here: 0, 4, 7, 8, 21 and 23. Moving a name
// would tie a pointer to the wrong function.
const char* const gIForceNames[kIForceNames] = {
    "_InitStick",       "_GetStickStatus",      "_Echo",           "_GetStickError",
    "_EnableForces",    "_DisableForces",       "_ClearForces",    "_CloseStick",
    "_SetJoystickPort", "_Jolt",                "_ButtonReflexJolt", "_ButtonReflexClear",
    "_XVibration",      "_XVibrationClear",     "_YVibration",     "_YVibrationClear",
    "_Buffeting",       "_BuffetingClear",      "_VectorForce",    "_VectorForceClear",
    "_XYVectorForce",   "_EnablePositionReporting", "_DisablePositionReporting", "_GetStickPosition",
    "_XSpring",         "_XSpringClear",        "_YSpring",        "_YSpringClear",
};

namespace {

constexpr uint32_t kEnablePollMs = 50;
constexpr uint32_t kAfterEnableMs = 200;
constexpr uint32_t kClosePortMs = 100;
// Counts the waits, not the tries: the loop in OpenIForceStick makes one try more, so a silent
// stick costs 101 x 50 = 5050 ms of sleeping.
constexpr int kRestTries = 101;
constexpr uint32_t kRestPollMs = 50;
constexpr int32_t kDeadZone = 5;
constexpr int16_t kMapClickSound = 91;

void* sLibrary = nullptr;
IForcePosition sPosition{};

// The share of full deflection: |d| hundredths, at most 1.
float Share(int32_t d) { return std::min(float(std::abs(d)) * 0.01f, 1.0f); }

// A group acts as one button: pressed when its first bit goes down, released when its last comes
// up. With group 0x21, adding 0x20 while 0x01 is held makes no second press, and letting go of
// 0x01 alone makes no release.
bool GroupPressed(uint32_t group) { return (sPosition.buttons & group) && !(gIForcePreviousButtons & group); }
bool GroupReleased(uint32_t group) { return !(sPosition.buttons & group) && (gIForcePreviousButtons & group); }

// Each handler starts here: the previous buttons kept, the position read; false when no report came.
bool ReadPosition()
{
    gIForcePreviousButtons = sPosition.buttons;
    IForcePosition p{};
    if (!gIForce.GetStickPosition || !gIForce.GetStickPosition(&p)) {
        // The buttons stay as last read: a skipped pass makes no press or release.
        return false;
    }
    // Taken over only after a successful read, so a failed call cannot leave a half-filled record
    // here.
    sPosition = p;
    return true;
}

// Measured from the rest position, so a stick that does not centre on 0 still reads 0 when let go.
int32_t Dx() { return sPosition.x - gIForceRest[0]; }
int32_t Dy() { return sPosition.y - gIForceRest[1]; }

HumanPlayer* LocalHuman()
{
    return gLocalPlayer && gLocalPlayer->IsHuman() ? static_cast<HumanPlayer*>(gLocalPlayer) : nullptr;
}

// A button group held from its press to its release on one of the Wraith's controls.
void HeldGroup(WraithUnit* wraith, uint32_t group, void (PilotControls::*start)(float), void (PilotControls::*stop)())
{
    if (GroupPressed(group))
        (wraith->*start)(1.0f);
    else if (GroupReleased(group))
        (wraith->*stop)();
}

// A release of 0 means the group has no command for letting go.
void CommandGroup(WraithUnit* wraith, uint32_t group, uint8_t press, uint8_t release)
{
    if (GroupPressed(group))
        wraith->IssueCommand(press);
    else if (release && GroupReleased(group))
        wraith->IssueCommand(release);
}

// A size of 640 allows 0 to 639. A size of 0 or less gives 0, because std::clamp needs an upper
// bound that is not below the lower one.
int32_t Clamp(int32_t v, int32_t size) { return std::clamp(v, 0, size > 0 ? size - 1 : 0); }

}  // namespace

int LoadIForce()
{
    sLibrary = HostLoadStickLibrary("iforce.dll");
    if (!sLibrary)
        return 0;
    void* found[kIForceNames] = {};
    for (int i = 0; i < kIForceNames; ++i) {
        found[i] = HostStickLibrarySymbol(sLibrary, gIForceNames[i]);
        if (!found[i]) {
            FreeIForce();
            return 0;
        }
    }
    // Filled only once every name is found, so a library that lacks one leaves gIForce as it was.
    gIForce.InitStick = reinterpret_cast<int (*)(void*)>(found[0]);
    gIForce.EnableForces = reinterpret_cast<int (*)()>(found[4]);
    gIForce.CloseStick = reinterpret_cast<int (*)()>(found[7]);
    gIForce.SetJoystickPort = reinterpret_cast<int (*)(int)>(found[8]);
    gIForce.EnablePositionReporting = reinterpret_cast<int (*)(int)>(found[21]);
    gIForce.GetStickPosition = reinterpret_cast<int (*)(IForcePosition*)>(found[23]);
    return 1;
}

int FindIForceStick()
{
    if (!gIForce.SetJoystickPort || !gIForce.InitStick || !gIForce.EnableForces || !gIForce.EnablePositionReporting ||
        !gIForce.CloseStick)
        return 0;
    for (int port = 1; port <= 4; ++port) {
        gIForce.SetJoystickPort(port);
        uint8_t work[60] = {};
        if (gIForce.InitStick(work)) {
            // A stick whose forces never come on counts as none on this port.
            bool enabled = false;
            // The call comes before the time test, so EnableForces is tried at 0, 50 and so on up
            // to 5000 ms, and enabled holds its last answer.
            for (uint32_t waited = 0; !(enabled = gIForce.EnableForces() != 0) && waited < kIForceEnableWaitMs;
                 waited += kEnablePollMs)
                HostSleep(kEnablePollMs);
            if (enabled) {
                HostSleep(kAfterEnableMs);
                gIForce.EnablePositionReporting(10);
                return 1;
            }
        }
        // Reached when InitStick fails as well as when the forces stay off; either way the port is
        // closed before the next is tried.
        HostSleep(kClosePortMs);
        gIForce.CloseStick();
    }
    return 0;
}

void FreeIForce()
{
    HostFreeStickLibrary(sLibrary);
    sLibrary = nullptr;
}

void StartIForce()
{
    DebugLog("checking for I-FORCE joystick...\n");
    gIForceInUse = LoadIForce();
    // LoadIForce has already freed a library that lacked a name, so nothing is left to undo here.
    if (!gIForceInUse) {
        DebugLog("iforce.dll not found!\n");
        return;
    }
    DebugLog("loaded iforce.dll successfully...\n");
    if (!OpenIForceStick()) {
        DebugLog("I-FORCE joystick was not detected!\n");
        FreeIForce();
        gIForceInUse = 0;
        return;
    }
    DebugLog("I-FORCE joystick detected!\n");
}

int OpenIForceStick()
{
    if (!FindIForceStick())
        return 0;
    // Clears the button masks of an earlier opening, which could otherwise show up as a release on
    // the first poll.
    sPosition = IForcePosition{};
    gIForcePreviousButtons = 0;
    for (int tries = 0; tries <= kRestTries; ++tries) {
        IForcePosition p{};
        if (gIForce.GetStickPosition && gIForce.GetStickPosition(&p)) {
            gIForceRest[0] = p.x;
            gIForceRest[1] = p.y;
            break;
        }
        if (tries < kRestTries)
            HostSleep(kRestPollMs);
    }
    return 1;
}

void StopIForce()
{
    if (!gIForceInUse)
        return;
    // CloseStick is code inside the library, so it has to run before the library is freed.
    if (gIForce.CloseStick)
        gIForce.CloseStick();
    FreeIForce();
    gIForceInUse = 0;
}

void PollIForceStick()
{
    // A mode without a handler reads nothing, so sPosition keeps its old buttons and the next
    // handler to run compares against those.
    switch (gInputMode) {
    case kInputWraith: WraithIForceHandler(); break;
    case kInputCitadelGun: CitadelGunIForceHandler(); break;
    case kInputRevive: DeadIForceHandler(); break;
    case kInputOverheadMap: OverheadMapIForceHandler(); break;
    default: break;
    }
}

void WraithIForceHandler()
{
    if (!ReadPosition())
        return;
    HumanPlayer* local = LocalHuman();
    WraithUnit* wraith = local ? local->m_pWraith : nullptr;
    if (!wraith)
        return;
    // The sign picks the method, as Share drops it. A deflection of 50 gives 1.5 x 0.5 = 0.75, and
    // 100 or more gives the full 1.5. Inside the dead zone both directions are stopped on each
    // pass.
    int32_t dx = Dx(), dy = Dy();
    if (dy > kDeadZone)
        wraith->StartLookUp(1.5f * Share(dy));
    else if (dy < -kDeadZone)
        wraith->StartLookDown(1.5f * Share(dy));
    else {
        wraith->StopLookUp();
        wraith->StopLookDown();
    }
    if (dx > kDeadZone)
        wraith->StartTurnRight(1.5f * Share(dx));
    else if (dx < -kDeadZone)
        wraith->StartTurnLeft(1.5f * Share(dx));
    else {
        wraith->StopTurnRight();
        wraith->StopTurnLeft();
    }
    // Strafing and moving start on a press and run until the release, so unlike the axes they are
    // not sent again on each pass.
    HeldGroup(wraith, 0x2200, &PilotControls::StartStrafeRight, &PilotControls::StopStrafeRight);
    HeldGroup(wraith, 0x8800, &PilotControls::StartStrafeLeft, &PilotControls::StopStrafeLeft);
    HeldGroup(wraith, 0x1100, &PilotControls::StartMoveForward, &PilotControls::StopMoveForward);
    HeldGroup(wraith, 0x4400, &PilotControls::StartMoveBack, &PilotControls::StopMoveBack);
    CommandGroup(wraith, 0x21, TANK_FIRE_WEAPON1, TANK_END_FIRE1);
    CommandGroup(wraith, 0x06, TANK_FIRE_WEAPON2, TANK_END_FIRE2);
    CommandGroup(wraith, 0x08, TANK_L_NEXT_SPECIAL_WEAPON, 0);
    CommandGroup(wraith, 0x10, TANK_R_NEXT_SPECIAL_WEAPON, 0);
}

void CitadelGunIForceHandler()
{
    if (!ReadPosition())
        return;
    HumanPlayer* local = LocalHuman();
    PilotControls* controls = local ? VehicleControls(local->m_pControlledVehicle) : nullptr;
    if (!controls)
        return;
    int32_t dx = Dx(), dy = Dy();
    // Multiplying the deflection by its own share gives fine control near the centre: 50 becomes
    // 25, while 100 stays 100. The result is negated for the gun's axes.
    if (std::abs(dy) > kDeadZone)
        controls->AddAxisYZ(int16_t(-int32_t(float(dy) * Share(dy))), 0);
    if (std::abs(dx) > kDeadZone)
        controls->AddAxisYZ(0, int16_t(-int32_t(float(dx) * Share(dx))));
    if (GroupPressed(0x27))
        controls->IssueCommand(TICK_HUMAN_TRRT_START_FIRE);
    else if (GroupReleased(0x27))
        controls->IssueCommand(TICK_HUMAN_TRRT_END_FIRE);
}

void OverheadMapIForceHandler()
{
    if (!ReadPosition())
        return;
    // The cursor moves before the buttons are looked at, so a click lands where this pass has put
    // it. The product is cut to a whole number: a deflection of 9 gives 0.81 and moves nothing, 50
    // gives 25 pixels a pass.
    int32_t dx = Dx(), dy = Dy();
    if (std::abs(dy) > kDeadZone)
        gCursorY = Clamp(gCursorY + int32_t(float(dy) * Share(dy)), gScreenHeight);
    if (std::abs(dx) > kDeadZone)
        gCursorX = Clamp(gCursorX + int32_t(float(dx) * Share(dx)), gScreenWidth);
    if (GroupPressed(0x01)) {
        float x, z;
        // x and z are set by this call and used only when it succeeds; a press that is not on the
        // map goes to the overhead buttons instead.
        if (OverheadMapToWorld(gCursorX, gCursorY, &x, &z)) {
            if (sPosition.buttons & 0x02)
                ToggleWaypointMarker(x, z);
            else if (ClickOverheadMap(gCursorX, gCursorY) && gSoundMan)
                gSoundMan->PlaySound(kMapClickSound, 0.0f, 1.0f, 0.0f, 0, 0);
        } else {
            OverheadButtonsMouseDown(gCursorX, gCursorY);
        }
    } else if (GroupReleased(0x01)) {
        // Sent for each release, wherever the press began, so a button pressed on the overhead
        // view gets its matching release.
        OverheadButtonsMouseUp(gCursorX, gCursorY);
        SetOverheadMapFlags(1);
    }
    if (GroupPressed(0x04))
        RequestLeaveOverhead(3);
}

void DeadIForceHandler()
{
    if (!ReadPosition())
        return;
    int32_t dx = Dx(), dy = Dy();
    if (gCurrentCamera) {
        if (std::abs(dy) > kDeadZone) {
            // Worked out in 32 bits and clamped before it is narrowed, so the 16-bit pitch cannot
            // wrap. One pass turns it by at most 100.
            int32_t pitch = int32_t(gCurrentCamera->pitch) - std::clamp(dy, -100, 100);
            gCurrentCamera->pitch = int16_t(std::clamp(pitch, -398, 227));
        }
        if (std::abs(dx) > kDeadZone)
            gCurrentCamera->SubtractHeading(std::clamp(dx, -100, 100));
    }
    // Tests for buttons held now, not for a fresh press, so one already down when this mode begins
    // also revives.
    if (sPosition.buttons == 0)
        return;
    ReviveFromStick();
    gIForcePreviousButtons = 0;
}
