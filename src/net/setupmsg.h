// The session messages of a network game's set-up: the host's admission of a new player,
// the player records, set-up lines, level configuration, game settings and slot status that
// keep every machine's picture of the game in step, the refusals and "game gone", and the
// host's slot menu that opens, closes and clears (punts) slots. The host is the authority:
// a client takes slots, the level and the settings only from the host's machine.
#pragma once
#include <cstdint>

#include "host/hostnet.h"

class UiObject;

// Session message types (the first byte); 14-19 are the clock messages (clocksync.h).
enum : uint8_t {
    SESSION_JOIN = 1,
    SESSION_PLAYER = 2,
    SESSION_PLAYER_FINAL = 3,
    SESSION_SETUP_LINE = 4,
    SESSION_LEVEL = 5,
    SESSION_SETTINGS = 6,
    SESSION_LEVEL_FINAL = 7,
    SESSION_SETTINGS_FINAL = 8,
    SESSION_FULL = 9,
    SESSION_WRONG_VERSION = 10,
    SESSION_WRONG_PASSWORD = 11,
    SESSION_SLOTS = 12,
    SESSION_SLOT_CHECK = 13,
    SESSION_GONE = 20,
    SESSION_CONFIG_COMPLETE = 21,
};

constexpr uint32_t kSessionJoinSize = 8;   // 1-3 zero; 4-7 the joining player's id
constexpr uint32_t kSessionRefusalSize = 1;
constexpr uint32_t kSetupLineMessageSize = 130;   // 1 the slot; 2-129 the line, terminated
constexpr uint32_t kSetupLineAt = 2;
constexpr uint32_t kLevelMessageSize = 136;   // 1-64 name; 65-128 folder; 132 slot count
constexpr uint32_t kLevelNameAt = 1;
constexpr uint32_t kLevelFolderAt = 65;
constexpr uint32_t kLevelFieldSize = 64;
constexpr uint32_t kLevelSlotCountAt = 132;
constexpr uint32_t kSettingsMessageSize = 80;   // 4-71 the 17 game values; 72 credits; 76 horizon
constexpr uint32_t kSettingsValuesAt = 4;
constexpr uint32_t kSettingsCreditsAt = 72;
constexpr uint32_t kSettingsHorizonAt = 76;
constexpr uint32_t kSlotsMessageSize = 4;   // 2-3 the slot bits
constexpr uint32_t kConfigCompleteSize = 4;   // 2-3 the client's slot

// The player record (types 2 and 3), 172 bytes.
constexpr uint32_t kPlayerRecordSize = 172;
enum : uint32_t {
    kRecordNameAt = 1,       // 35 bytes, zero-terminated (at most 31 characters)
    kRecordNameSize = 35,
    kRecordIdAt = 36,        // the slot's network id
    kRecordSlotAt = 40,      // slot 0-7
    kRecordMoneyAt = 44,
    kRecordLivesAt = 48,
    kRecordReadyAt = 50,     // 16-bit, read signed
    kRecordSettingsAt = 52,  // four bytes; 255 = unset
    kRecordLevelsAt = 56,    // 54 x 16-bit; 255 = unset
    kRecordSlotCountAt = 164,
    kRecordExtraAt = 168,    // the entry after the settings; 255 = unset
};

// The host has been heard from (a client), or is this machine (the host).
extern int32_t gHostHeard;
// The final game settings and level configuration have arrived.
extern int32_t gGameConfigDone;
extern int32_t gLevelConfigDone;
// Host: the slot whose menu is shown, -1 when none.
extern int32_t gSlotMenuSlot;
// Client: the taken slots (bits 0-7) of the host's latest slot bits. The final configuration
// waits for the final record of each of them too, so that a client whose only record of a
// slot was lost still learns of that player before the mission starts.
extern uint32_t gHostTakenSlots;

// Slot bits: bit s when slot s is taken, bit 8 + s when it is open.
uint32_t SessionSlotBits();

// Acts on the system message of size bytes in gSessionMessage.
void HandleSessionSystemMessage(uint32_t size);
// Acts on the session message of size bytes in gSessionMessage from the sender; 1 when it
// was handled; 0 for the clock messages 15-19, an unknown type, types 14 and 21 on a client,
// and a message dropped by its checks (shorter than its layout, or a sender that may not
// send it, or a field out of its range).
int HandleSessionMessage(uint32_t size, HostNetId sender);
// The host's whole configuration to a player (0: every player) with records of type 2 or 3:
// 0 when the receiver is in no taken slot, else 1.
int SendSessionConfig(HostNetId receiver, int recordType, int guaranteed);
// The game settings (type 6 or 8) to a player; 1.
int SendGameSettings(HostNetId receiver, int type, int guaranteed);
// The settings into an 80-byte message whose type is set.
void FillGameSettings(uint8_t* message);
// A client takes the settings of a type 6 or 8 message over.
void ParseGameConfig(const uint8_t* message);
// The slot's player record into message (kPlayerRecordSize bytes; the caller sets the type).
void FillPlayerRecord(uint8_t* message, int slot);
// A received record into the slot's player and campaign record (final: also the record the
// client applies at the mission's start).
void ApplyPlayerRecord(const uint8_t* message, int slot, int final);

// The host's slot menu. Each answers 1.
int32_t OnSlotButton(UiObject* sender, int32_t message, uint32_t slot);
int32_t ShowSlotMenu(int32_t mode);   // 1 open, 2 remove
int32_t OnOpenSlot(UiObject* sender, int32_t message, uint32_t parameter);
int32_t OnCloseSlot(UiObject* sender, int32_t message, uint32_t parameter);
int32_t OnPuntPlayer(UiObject* sender, int32_t message, uint32_t parameter);
int32_t OnSlotMenuCancel(UiObject* sender, int32_t message, uint32_t parameter);
// The menu's timer: the per-frame callbacks of the dispatcher set aside run on.
int32_t RunUnderlyingTicks(int32_t zero, int32_t code, uint32_t data);
