// STAND-IN until the teleport code is built.
#include "weapons/tprtexpl.h"

int IsTeleportingObjectIn(const WorldObject&) { return 0; }
