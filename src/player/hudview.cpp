// STAND-IN until the head-up display code is built.
#include "player/hudview.h"

#include "player/input.h"

// Holds the view number and one stash of the three speed-burst values; each save overwrites the
// last, and a restore before any save gives kSpeedBurstStart.
int32_t gHudView = 0;

namespace {

float sSaved[3] = {kSpeedBurstStart, kSpeedBurstStart, kSpeedBurstStart};

}  // namespace

void SaveSpeedBurstState()
{
    sSaved[0] = gSpeedBurstA;
    sSaved[1] = gSpeedBurstB;
    sSaved[2] = gSpeedBurstC;
}

void RestoreSpeedBurstState()
{
    gSpeedBurstA = sSaved[0];
    gSpeedBurstB = sSaved[1];
    gSpeedBurstC = sSaved[2];
}

void SetHudView(int32_t view) { gHudView = view; }
