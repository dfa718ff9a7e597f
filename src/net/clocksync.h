// Start-of-game clock synchronisation. STAND-IN until it is built: the host's answer to a
// peer that asks for the clock after the start, which does nothing, and the two
// synchronisations of a network mission's start, which start the mission clock here at once.
#pragma once
#include <cstdint>

void AnswerLateClockSynch(int slot);

// Each sets the mission clock's base and leaves the agreed start, in mission-clock
// milliseconds, in gStartDelay; 1, or 0 when it failed. Here: the clock starts now with the
// start 100 ms ahead, and the answer is gClockSynchResult (1 unless a test sets it).
int HostClockSynch();
int ClientClockSynch();
extern uint32_t gStartDelay;
extern int gClockSynchResult;
