// STAND-IN until the turreted classes are built.
#include "units/turreted.h"

float GetAimHeights(const WorldObject&) { return 0.0f; }
