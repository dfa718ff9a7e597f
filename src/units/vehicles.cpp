// STAND-IN until the unit code is built.
#include "units/vehicles.h"

float gNextBomberAltitude = 4500.0f;

void ResetBomberAltitude() { gNextBomberAltitude = 4500.0f; }
