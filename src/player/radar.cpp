// STAND-IN until the radar is built.
#include "player/radar.h"

void IncreaseRadarRange() {}
void DecreaseRadarRange() {}
