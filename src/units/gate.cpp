// STAND-IN until the gate code is built.
#include "units/gate.h"

int GetGateState(const WorldObject&) { return 0; }
