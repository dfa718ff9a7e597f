// STAND-IN until the clock synchronisation is built.
#include "net/clocksync.h"

#include "host/hosttime.h"
#include "platform/gameclock.h"

uint32_t gStartDelay = 0;
int gClockSynchResult = 1;

void AnswerLateClockSynch(int) {}

namespace {

int StartClock()
{
    gGameClockBase = HostTimeMs();
    gStartDelay = 100;
    return gClockSynchResult;
}

}  // namespace

int HostClockSynch() { return StartClock(); }
int ClientClockSynch() { return StartClock(); }
