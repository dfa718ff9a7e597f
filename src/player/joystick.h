// The joystick: found through the system's joystick driver and opened as a polled device;
// each pass of the mission loop reads its state and hands the previous and the current state
// to the handler of the input mode, which turns the stick, the hat, the two sliders and the
// buttons bound in gJoystickButtons into the same controls and commands as the keyboard.
#pragma once
#include <cstdint>

#include "host/hostjoystick.h"

extern HostJoystick* gJoystickDevice;   // null: none
extern HostJoystickState gJoystickState;
extern HostJoystickState gJoystickPreviousState;
extern HostJoystickCaps gJoystickCaps;
extern uint32_t gJoystickSlotFlags;     // HOST_JOYCAPS_*: the driver's capability flags
extern int32_t gJoystickHasForceFeedback;
extern int32_t gSliderRest[2];          // the sliders' values right after set-up
extern int32_t gJoystickLookFlag;       // 1 while the Look/Move button is held

// Joystick commands (indexes into gJoystickButtons).
enum JoystickCommand : int {
    kJoyFire1 = 0,
    kJoyFire2 = 1,
    kJoyCycleUp = 2,
    kJoyCycleDown = 3,
    kJoyAutoSuggestion = 4,
    kJoyOverheadMap = 5,
    kJoyJumpToCitadel = 6,
    kJoyCallInfantry = 7,
    kJoyCallLightTank = 8,
    kJoyCallHeavyTank = 9,
    kJoyCallAav = 10,
    kJoyCallBomber = 11,
    kJoyCallBmsStrike = 12,
    kJoyInfantryBuilding = 13,
    kJoyTankBuilding = 14,
    kJoyAavBuilding = 15,
    kJoyBomberBuilding = 16,
    kJoyEnergyBuilding = 17,
    kJoyBmsBuilding = 18,
    kJoyLookMove = 19,
    kJoySpeedBurst = 20,
};
constexpr int32_t kJoystickDeadZone = 1000;

// 1 when a joystick is ready, else 0.
int InitJoystick();
// Sets up one attached device; false (stop looking) once it is the joystick.
bool OnJoystickFound(const HostJoystickInstance* instance, void* context);
// The force-feedback check: 1 when a periodic effect could be made.
int SetupJoystickForceFeedback();
void ReleaseJoystick();
// One pass: poll, read, the both-sliders rule, then the handler of gInputMode. A failed
// poll re-acquires the device and, the first time, lets go of what the stick held.
void PollJoystick();

// The handlers, from gJoystickPreviousState to gJoystickState.
void WraithJoystickHandler();
void CitadelGunJoystickHandler();
void OverheadMapJoystickHandler();
void DeadJoystickHandler();
void CaptureJoystickButton();

// The revive prompt's choice taken by a stick: the citadel choices with the camera's heading,
// no GUIDs reserved; then the choice is used up.
void ReviveFromStick();

// The symbolic name of a joystick result for the debug log.
const char* JoystickResultName(HostResult result);
