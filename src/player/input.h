// Keyboard and mouse input: the two devices and their events, the drain of their buffers
// once per pass (PollInput), the input mode and the routing of each record to the handler
// of that mode.
#pragma once
#include <cstdint>

#include "host/hostinput.h"

struct HostWindow;

// Input modes.
enum InputMode : int32_t {
    kInputNone = 0,
    kInputWraith = 1,
    kInputCitadelGun = 2,
    kInputRevive = 3,       // the Wraith is dead and the revive prompt shows
    kInputOutOfGame = 4,
    kInputMode5 = 5,        // never set here: like 1 for the view, no handler for records
    kInputMode6 = 6,
    kInputOverheadMap = 7,
    kInputKeyCapture = 8,   // the key-binding screens
};

constexpr uint32_t kMouseBufferRecords = 64;
constexpr uint32_t kKeyboardBufferRecords = 32;
// The application's re-acquire message; wParam 0 the mouse, 1 the keyboard, 2 the joystick.
constexpr uint32_t kReacquireMessage = 1032;

extern HostInput* gInputService;
extern HostInputDevice* gMouseDevice;
extern HostInputDevice* gKeyboardDevice;
extern HostInputEvent* gMouseEvent;
extern HostInputEvent* gKeyboardEvent;

extern int32_t gInputMode;
extern int32_t gKeyConfigMode;   // 1 the binding screens bind keys, 0 joystick buttons
extern uint8_t gShiftDown;       // either Shift key held
extern uint8_t gCtrlDown;        // either Ctrl key held (also named gCtrlHeld)
extern int32_t gCursorX;         // the in-game cursor of the overhead map and popup menu
extern int32_t gCursorY;
extern int32_t gJoystickPresent;
// Set by a debug key: the palette chart prints each colour's number.
extern int32_t gInputPaletteNumbers;

// The three speed-burst values the speed-burst commands carry, and the revive prompt's
// choice: 0 closest citadel, 1 newest citadel, 2 starting location, 3 already chosen.
constexpr float kSpeedBurstStart = 0.33f;
extern float gSpeedBurstA;
extern float gSpeedBurstB;
extern float gSpeedBurstC;
extern int32_t gReviveChoice;

// Makes, sets up and acquires both devices and looks for a joystick: 1, or 0 after the
// failed step was reported.
int InitInput(void* instance, HostWindow* window);
// Safe to call again.
void ReleaseInput();
// 0 the mouse, 1 the keyboard, 2 the joystick; each when it exists. Taking a device back
// releases the controls held while it was away.
void AcquireInputDevice(int device);
// The window procedure's call on deactivation (start-up's UnacquireInputDevices).
void UnacquireInput();
// Reads both buffers and routes every record, in sequence order.
void PollInput(HostWindow* window);
void HandleKeyEvent(const HostInputRecord& record);
// Mouse records while a pause page is open: the menu cursor moves, and moves and the left
// button go to the front end as window messages at the cursor.
void PauseMenuMouseHandler(const HostInputRecord& record);
void SetInputMode(int32_t mode);
// In mode 1: the Wraith's driving, turning and look controls released and both fires ended.
void ReleaseWraithControls();
int32_t GetKeyConfigMode();
void ToggleKeyConfigMode();
// After a rebirth command ran while the prompt's choice was used up, the next prompt offers
// the starting location again.
void NoteRebirthCommandRun();
