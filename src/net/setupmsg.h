// The session messages of the game's set-up. STAND-IN until the set-up messages are built:
// the least that hands a joining player a slot. The host admits a new player from the
// "player created" system message (its data's size and password, a free slot below the slot
// count) and sends it its slot's record, every taken slot's record, and the new record to
// every player; a destroyed player frees its slot. SESSION_JOIN is answered with the
// records again; records take and give up slots (a client's own record gives it state 6)
// but no other field of them is applied yet; the refusals and SESSION_GONE end a join.
// The layouts are the set-up's own, byte for byte.
#pragma once
#include <cstdint>

#include "host/hostnet.h"

// Session message types (the first byte).
enum : uint8_t {
    SESSION_JOIN = 1,
    SESSION_PLAYER = 2,
    SESSION_PLAYER_FINAL = 3,
    SESSION_FULL = 9,
    SESSION_WRONG_VERSION = 10,
    SESSION_WRONG_PASSWORD = 11,
    SESSION_GONE = 20,
};

constexpr uint32_t kSessionJoinSize = 8;   // 1-3 zero; 4-7 the joining player's id
constexpr uint32_t kSessionRefusalSize = 1;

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

// Acts on the system message of size bytes in gSessionMessage.
void HandleSessionSystemMessage(uint32_t size);
// Acts on the session message of size bytes in gSessionMessage from the sender; 1 when it
// was handled, 0 for a type not handled here and for a message dropped by its checks (one
// shorter than its layout, or from a sender that may not send it).
int HandleSessionMessage(uint32_t size, HostNetId sender);
// The slot's player record into message (kPlayerRecordSize bytes; the caller sets the type).
void FillPlayerRecord(uint8_t* message, int slot);
