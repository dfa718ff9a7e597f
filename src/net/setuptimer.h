// The set-up timer and launch. STAND-IN until they are built: the flags that hosting,
// joining, the set-up messages and the front end's level and loadout choices set, and of
// ConfigTimer only its receive step: once this machine has its slot, every waiting session
// message goes to the set-up handlers, frame by frame.
#pragma once
#include <cstdint>

// Host: the slot status must be sent.
extern int32_t gSlotsChanged;
// Host: the level configuration, and the game settings, must be sent.
extern int32_t gLevelChanged;
extern int32_t gSettingsChanged;
// The local player's record must be sent.
extern int32_t gOwnRecordChanged;
// Host: every taken slot is ready.
extern int32_t gAllReady;
// Set while the launch reads messages.
extern int32_t gLaunching;

// A per-frame timer of the set-up screen, (0, 1010, data): in state 6 the session messages
// waiting are handed on; 0 when the session object reports a receive error, else 1.
int32_t ConfigTimer(int32_t zero, int32_t code, uint32_t data);
