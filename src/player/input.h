// Input devices and the force-feedback stick.
// STAND-IN: the least that start-up and the window procedure call, until the input code
// (keyboard, mouse and joystick devices, key map) is built.

#pragma once
#include <cstdint>

struct HostWindow;

extern int32_t gInputMode;         // 0 none, 1 Wraith, 2 citadel turret, 7 overhead map
extern int32_t gJoystickPresent;
// Set by a debug key: the palette chart prints each colour's number.
extern int32_t gInputPaletteNumbers;

void SetInputMode(int mode);
int InitInput(HostWindow* window, void* instance);
void AcquireInputDevice(int device);   // 0 mouse, 1 keyboard, 2 joystick
void UnacquireInputDevices();
void ReleaseInput();

// The force-feedback stick library is not on this platform: it is reported missing.
void* LoadIForce();
void FreeIForce();
int FindIForceStick();
int IForceGetStickPosition(int32_t position[2]);
void IForceCloseStick();
