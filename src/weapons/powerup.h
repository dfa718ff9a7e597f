// Power-up models. STAND-IN: the model load the players ask for at mission start, until the
// power-up code is built. Nothing is loaded; the requests are kept.
#pragma once
#include <vector>

// Loads the model of power-up index 0..9 unless it is loaded.
void LoadPowerupModel(int index);

// The indexes asked for, in order.
extern std::vector<int> gStandInPowerupLoads;
