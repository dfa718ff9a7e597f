// STAND-IN until the joystick code is built: there is no joystick.
#include "player/joystick.h"

HostInputDevice* gJoystickDevice = nullptr;

int InitJoystick() { return 0; }
void PollJoystick() {}
void ReleaseJoystick() { gJoystickDevice = nullptr; }
