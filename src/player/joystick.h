// The joystick. STAND-IN: no joystick is ever found, until the joystick code is built.
#pragma once

struct HostInputDevice;

extern HostInputDevice* gJoystickDevice;   // null: none

// 1 when a joystick is ready, else 0.
int InitJoystick();
void PollJoystick();
void ReleaseJoystick();
