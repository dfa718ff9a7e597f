// The set-up timer and the launch of a network game. Once a machine has its slot, two
// per-frame timers of the set-up screen keep the session alive: ConfigTimer (every machine)
// drops silent players and a silent host, repeats the host's picture on a 20-second
// heartbeat and whenever it changed, sends the local record and set-up line, hands every
// waiting session message on, ends a lost session and moves a client into the game once its
// final configuration is complete; SendSlotCheck (clients) compares slot bits with the host
// every 30 s. The host's START runs LaunchGame, which feeds every client its final
// configuration, one a second, until each has confirmed. Also the READY box, CUSTOMIZE and
// the local set-up line. Every time limit compares differences of the wrapping clock.
#pragma once
#include <cstdint>

class UiObject;
class TextEntry;

// The set-up screen is built: both timers do nothing while it is clear.
extern int32_t gSetupScreenUp;
extern uint32_t gHeartbeatTime;
// Host: the slot status, the level configuration, the game settings must be sent.
extern int32_t gSlotsChanged;
extern int32_t gLevelChanged;
extern int32_t gSettingsChanged;
// The local player's record, and its set-up line, must be sent; when each was sent last.
extern int32_t gOwnRecordChanged;
extern uint32_t gOwnRecordTime;
extern int32_t gSetupLineChanged;
extern uint32_t gSetupLineTime;
// Host: every taken slot is ready.
extern int32_t gAllReady;
// Set while the launch reads messages.
extern int32_t gLaunching;
// Client: when the last slot check went.
extern uint32_t gSlotCheckTime;
// The screen ConfigTimer saw last (-1 at start).
extern int32_t gLastSetupScreen;
// 85 once a settings change sent this player back from the network customize screen.
extern int32_t gCustomizeReturn;
// Set while ConfigTimer redraws the slot rows for received messages.
extern int32_t gNetRefresh;

constexpr uint32_t kClientSilenceMs = 120000;
constexpr uint32_t kClientTakenMs = 240000;
constexpr uint32_t kHostSilenceMs = 120000;
constexpr uint32_t kHeartbeatMs = 20000;
constexpr uint32_t kOwnRecordMs = 2000;
constexpr uint32_t kSlotCheckMs = 30000;
constexpr uint32_t kLaunchFeedMs = 1000;

// The set-up screen's timers, (0, 1010, data). ConfigTimer: 0 when the session object
// reports a receive error, else 1. SendSlotCheck: 1.
int32_t ConfigTimer(int32_t zero, int32_t code, uint32_t data);
int32_t SendSlotCheck(int32_t zero, int32_t code, uint32_t data);
// START (host); READY; CUSTOMIZE. Each answers 1.
int32_t LaunchGame(UiObject* sender, int32_t message, uint32_t parameter);
int32_t OnReadyToggled(UiObject* sender, int32_t message, uint32_t parameter);
int32_t OnCustomizeChosen(UiObject* sender, int32_t message, uint32_t parameter);
// The local row's set-up line: changed, and Enter (which empties it first). Each answers 1.
int OnSetupLineEntered(TextEntry* entry, int unused, uint32_t data);
int OnSetupLineCleared(TextEntry* entry, int unused, uint32_t data);
