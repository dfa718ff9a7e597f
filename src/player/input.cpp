// STAND-IN until the input code is built: devices are always there and acquiring does nothing.
#include "player/input.h"

int32_t gInputMode = 0;
int32_t gJoystickPresent = 0;
int32_t gInputPaletteNumbers = 0;

void SetInputMode(int mode) { gInputMode = mode; }
int InitInput(HostWindow*, void*) { return 1; }
void AcquireInputDevice(int) {}
void UnacquireInputDevices() {}
void ReleaseInput() {}

void* LoadIForce() { return nullptr; }
void FreeIForce() {}
int FindIForceStick() { return 0; }
int IForceGetStickPosition(int32_t position[2]) { return 0; }
void IForceCloseStick() {}
