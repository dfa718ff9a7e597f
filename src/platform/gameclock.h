// The pause-aware mission clock: game time = HostTimeMs() - gGameClockBase, and the game
// tick is game time >> 5. Pausing and resuming move the base so that no game time passes
// while the game is paused.
#pragma once
#include <cstdint>

extern uint32_t gGameClockBase;
extern uint32_t gPauseTime;
extern int gPauseRecorded;   // a pause that began at game time 0 is recorded too
extern int gGamePaused;

uint32_t GetGameTime();
int32_t GetRealGameTick();

void ResetPauseClock();
void NotePauseTime();
void PauseGame();
void ResumeGame(uint32_t waitMs);
uint32_t GetPauseDuration();
