// The serial force-feedback stick ("-iforce"): its library loaded at run time, the stick
// looked for on ports 1-4, its position polled each pass of the mission loop and turned by
// the handler of the input mode into the keyboard's controls and commands. The library is not
// on this platform: loading it reports it missing and the game goes on without the stick.
#pragma once
#include <cstdint>

// Set when the library loaded whole and a stick was found (the driving model's gIForceStickPresent).
extern int32_t gIForceInUse;

// The position record the stick fills: x, y, a third value, the buttons' bit mask.
struct IForcePosition {
    int32_t x;
    int32_t y;
    int32_t z;
    uint32_t buttons;
};

// The six entry points the game calls (a nonzero answer is success where one is tested);
// LoadIForce fills them from the library, tests with a fake stick.
struct IForceEntryPoints {
    int (*SetJoystickPort)(int port);
    int (*InitStick)(void* workBuffer);   // 60 bytes
    int (*EnableForces)();
    int (*EnablePositionReporting)(int rate);
    int (*GetStickPosition)(IForcePosition* position);
    int (*CloseStick)();
};
extern IForceEntryPoints gIForce;

// The 28 names looked up in the library.
constexpr int kIForceNames = 28;
extern const char* const gIForceNames[kIForceNames];
constexpr uint32_t kIForceEnableWaitMs = 5000;   // a stick that never enables its forces is not found

// Nonzero when "iforce.dll" loaded and every name was found; stops at the first missing one.
int LoadIForce();
// 1 when a stick answered on port 1, 2, 3 or 4 and enabled its forces, else 0.
int FindIForceStick();
void FreeIForce();
// The handler of gInputMode (modes 1, 2, 3 and 7).
void PollIForceStick();

// Start-up with "-iforce": load the library and open the stick, or give up.
void StartIForce();
// With the library loaded: find the stick, then take the first position report of up to 102
// tries 50 ms apart as the rest position (gIForceRest; left as it is when none comes).
// 1 when a stick was found.
int OpenIForceStick();
// Exit: close the stick and free the library while in use.
void StopIForce();

void WraithIForceHandler();
void CitadelGunIForceHandler();
void OverheadMapIForceHandler();
void DeadIForceHandler();

// The buttons mask of the previous poll.
extern uint32_t gIForcePreviousButtons;
