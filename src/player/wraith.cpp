// STAND-IN until the Wraith code is built.
#include "player/wraith.h"

float gPowerTriangleWeights[3] = {};
int16_t gPowerTriangleValue = 0;
int32_t gWraithControlMode = 0;
