// STAND-IN until the set-up timer and launch are built: ConfigTimer's receive step.
#include "net/setuptimer.h"

#include "net/connect.h"
#include "net/session.h"

int32_t gSlotsChanged = 0;
int32_t gLevelChanged = 0;
int32_t gSettingsChanged = 0;
int32_t gOwnRecordChanged = 0;
int32_t gAllReady = 0;
int32_t gLaunching = 0;

int32_t ConfigTimer(int32_t, int32_t, uint32_t)
{
    if (gSessionState != kSessionSetUp || !gDirectPlay)
        return 1;
    return ReceiveSessionMessages(kSessionSetUp) < 0 ? 0 : 1;
}
