// STAND-IN until the power-up code is built.
#include "weapons/powerup.h"

std::vector<int> gStandInPowerupLoads;

void LoadPowerupModel(int index) { gStandInPowerupLoads.push_back(index); }
