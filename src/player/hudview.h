// The head-up display's view and the speed-burst stash. STAND-IN: the view is kept as it is
// set and the stash keeps one copy, until the head-up display code is built.
#pragma once
#include <cstdint>

extern int32_t gHudView;   // 0 Wraith, 1 citadel gun, 2 remote camera
void SetHudView(int32_t view);

// Keep and put back the input code's three speed-burst values across input modes.
void SaveSpeedBurstState();
void RestoreSpeedBurstState();
