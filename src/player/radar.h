// The radar. STAND-IN: its range keys change nothing, until the radar is built.
#pragma once

void IncreaseRadarRange();
void DecreaseRadarRange();
