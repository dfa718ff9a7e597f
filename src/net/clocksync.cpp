// STAND-IN until the clock synchronisation is built.
#include "net/clocksync.h"

void AnswerLateClockSynch(int) {}
