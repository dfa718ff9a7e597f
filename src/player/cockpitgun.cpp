// STAND-IN until the cockpit gun code is built.
#include "player/cockpitgun.h"

int32_t gCockpitGunsLoaded = 0;

void LoadCockpitGuns() { gCockpitGunsLoaded = 1; }
void FreeCockpitGuns() { gCockpitGunsLoaded = 0; }
void UpdateCockpitGunRecoil() {}
void DrawCockpitGuns(int) {}
