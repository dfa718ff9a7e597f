// STAND-IN until the turreted classes carry aim-height fields.
#include "units/turreted.h"

float GetAimHeights(const WorldObject&) { return 0.0f; }
