// The mission loop. STAND-IN: the exit request the window procedure makes, the game tick
// the world reads, the last game tick the mission frame ran, whether a frame has run, the
// effect clock and the network timing the drawn state follows, until the mission loop parts
// are built.
#pragma once
#include <cstdint>

extern int gMissionExitRequested;
void RequestMissionExit();

// The current game tick: 32 ms units of the mission clock, 0 at mission initialisation.
extern int32_t gGameTick;

// The last game tick the mission frame ran; drawn states are stamped with it.
extern int32_t gLastRunTick;
// 1 once the mission's first frame has run; 0 at mission start and teardown.
extern int32_t gMissionFrameRun;
// The tick up to which the light effects have been stepped (the effect code's gEffectClock):
// during a frame, the previous frame's gLastRunTick.
extern int32_t gPrevFrameTick;
// The average number of ticks this machine runs ahead of the network and the game tick of
// its last update (both 0 in single player), and the second float of that timing.
extern float gNetTickLead;
extern int32_t gNetTickLeadTick;
extern float gNetTickLeadOffset;
