/*
 * Derives game time from the host's millisecond clock minus a movable base. A pause takes two
 * calls: NotePauseTime records the game time it began at, and PauseGame sets the flag and shows
 * the menu or banner. ResumeGame does nothing without that record; otherwise it moves the base,
 * clears the pause state and closes what was shown.
 */
#include "platform/gameclock.h"

#include "host/hosttime.h"
#include "platform/hooks.h"

uint32_t gGameClockBase = 0;
uint32_t gPauseTime = 0;
int gPauseRecorded = 0;
int gGamePaused = 0;

uint32_t GetGameTime() { return HostTimeMs() - gGameClockBase; }

// A tick lasts 32 ms, so 1000 ms is tick 31.
int32_t GetRealGameTick() { return int32_t(GetGameTime() >> 5); }

void ResetPauseClock()
{
    gPauseTime = 0;
    gPauseRecorded = 0;
    gGamePaused = 0;
}

void NotePauseTime()
{
    if (gPauseRecorded)
        return;
    gPauseTime = GetGameTime();
    gPauseRecorded = 1;
}

uint32_t GetPauseDuration()
{
    if (!gPauseRecorded)
        return 0;
    return GetGameTime() - gPauseTime;
}

void PauseGame()
{
    gGamePaused = 1;
    gGameClockHooks.LeaveObjectCamera();
    gGameClockHooks.IssuePauseCommands();
    if (!IsMultiplayer()) {
        gGameClockHooks.MainPauseMenu(kPauseMenuBuild);
        gGameClockHooks.MainPauseMenu(kPauseMenuShow);
    } else {
        gGameClockHooks.ShowBanner(30000, "Game Paused.");
    }
}

void ResumeGame(uint32_t waitMs)
{
    if (!gPauseRecorded)
        return;
    if (waitMs) {
        // Sleep in small steps rather than spin; the base moves by exactly the wait.
        while (GetGameTime() <= gPauseTime + waitMs)
            HostSleep(1);
        gGameClockBase += waitMs;
    } else {
        // With the host clock at 90000 and the pause at 50000 the base becomes 40000, so game time
        // continues from 50000.
        gGameClockBase = HostTimeMs() - gPauseTime;
    }
    gGamePaused = 0;
    gPauseTime = 0;
    gPauseRecorded = 0;
    if (!IsMultiplayer()) {
        gGameClockHooks.CloseAllPauseMenus();
    } else {
        gGameClockHooks.ResetTiming();
        if (IsMultiplayer())
            gGameClockHooks.HideBanner();
    }
}
