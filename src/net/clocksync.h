// Start-of-game clock synchronisation. STAND-IN until it is built: the host's answer to a
// peer that asks for the clock after the start, which does nothing.
#pragma once

void AnswerLateClockSynch(int slot);
