// Tick messages: one-off 'H' messages, each announcing one event or state change (creation,
// orders, positions, hit points, kills, power-ups, and the player, citadel, script and
// score messages of playermsg), applied as soon as they arrive. The machine that runs an
// object announces what happens to it; while a received message is applied nothing it
// causes is sent again (gApplyingNetMessage).
//
// Every received message is checked before anything is applied: its length against its
// type's size, its indices, type codes and floats against their tables, and its sender
// against the machine entitled to send that type. A message that fails is dropped and
// counted by reason (gMessageDrops), never applied in part.
#pragma once
#include <cstdint>
#include <cstring>

#include "world/maths/util3d.h"

constexpr int kTickMessageTypes = 45;
constexpr uint8_t kTickMark = 'H';

// Who may send a type: anyone, only the host's machine, only the machine that runs the
// object the message names.
enum TickSender : uint8_t {
    kFromAnyone = 0,
    kFromHost = 1,
    kFromRunner = 2,
};

struct TickTypeInfo {
    uint16_t size;        // bytes, 'H' and the type byte included; 0 for the unused type 37
    uint8_t reliable;     // 0: types 2, 6 and 23 go unreliably
    uint8_t sender;       // TickSender
    void (*handler)(const uint8_t* message, uint32_t length, int senderSlot);
};
extern const TickTypeInfo kTickTypes[kTickMessageTypes];

// The reasons a received message (or the rest of a bundle) is dropped.
enum MessageDropReason : int {
    kDropBundleKind = 0,     // a record kind without a layout
    kDropBundleTruncated,    // a record longer than the bytes left
    kDropShort,              // shorter than its type's size
    kDropBadType,            // a tick type outside the table, or an object type the bank cannot make
    kDropBadOwner,           // a GUID's owner of 10 or more
    kDropBadIndex,           // a slot, row, citadel, pad, upgrade kind or count outside its table
    kDropBadSound,           // a sound id outside 0..671
    kDropBadFloat,           // a non-finite float, or x or z outside the world
    kDropHostSlot,           // an announced host slot that is not the sender's
    kDropAuthority,          // from a machine not entitled to send it
    kMessageDropReasons
};
extern const char* const kMessageDropNames[kMessageDropReasons];
extern uint32_t gMessageDrops[kMessageDropReasons];
void CountMessageDrop(MessageDropReason reason);
uint32_t TotalMessageDrops();
// The counts to the debug log (the session's release), then back to 0.
void LogMessageDrops();

// A kill travels from whichever machine sees it, a creation from the machine that runs the
// object: over different links a kill can overtake the creation of what it ends, and the
// creation would then stand on this machine alone. Kills and removals of GUIDs not (yet)
// known here are kept (the last kEarlyEnds of them), and a creation or mine for a kept GUID
// is made no more. A new network game forgets them.
constexpr int kEarlyEnds = 256;
void ForgetEarlyEnds();
bool EndedBeforeCreated(uint32_t guid);


// One 'H' message from the machine of senderSlot (-1 for none): checked, then applied by
// its type's handler. The type byte is read signed; outside 0..44 and 37: "Bad tick type".
void ProcessTickMessage(const uint8_t* message, uint32_t length, int senderSlot);

// Queues an 'H' message of its type's size and reliability: for every peer (slot -1), or
// for the machine of the player in slot (every peer for a player without a network id).
void QueueTickMessage(const uint8_t* message, int slot);

// Set while a received message is applied: nothing it causes is sent again. (Also called
// gReceivingNetMessage.)
extern int32_t gApplyingNetMessage;

// Little-endian fields of a message.
inline int32_t ReadWireInt(const uint8_t* p)
{
    return int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
}
inline int16_t ReadWireShort(const uint8_t* p) { return int16_t(uint16_t(p[0] | (p[1] << 8))); }
float ReadWireFloat(const uint8_t* p);
inline void WriteWireInt(uint8_t* p, int32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
inline void WriteWireShort(uint8_t* p, int16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(uint16_t(v) >> 8);
}
void WriteWireFloat(uint8_t* p, float v);
Vec3 ReadWireVec(const uint8_t* p);
void WriteWireVec(uint8_t* p, const Vec3& v);

// A message being built: zeroed, its envelope written (532 bytes hold the longest type).
struct TickOut {
    explicit TickOut(uint8_t type)
    {
        memset(b, 0, sizeof b);
        b[0] = kTickMark;
        b[1] = type;
    }
    uint8_t b[532];
};

// Runs a step of applying a received message with gApplyingNetMessage set.
template <typename Step>
void ApplyGuarded(Step&& step)
{
    gApplyingNetMessage = 1;
    step();
    gApplyingNetMessage = 0;
}

// The slot of the machine that runs objects of owner slot owner: the owner itself for a
// human slot, the host's for the computer sides; -1 when none.
int RunnerSlotOfOwner(int owner);
// Whether a world position may be applied: finite, x and z in [0, 131072).
bool IsWorldPoint(float x, float y, float z);

// The handlers of playermsg.cpp and takeover.cpp, reached through the table.
void ProcessHudMessage(const uint8_t* m, uint32_t n, int sender);
void ProcessBanner(const uint8_t* m, uint32_t n, int sender);
void ProcessSound(const uint8_t* m, uint32_t n, int sender);
void ProcessEndMission(const uint8_t* m, uint32_t n, int sender);
void ProcessMovementPath(const uint8_t* m, uint32_t n, int sender);
void ProcessGate(const uint8_t* m, uint32_t n, int sender);
void ProcessCitadelClaim(const uint8_t* m, uint32_t n, int sender);
void ProcessTeleporter(const uint8_t* m, uint32_t n, int sender);
void ProcessRefillWeapons(const uint8_t* m, uint32_t n, int sender);
void ProcessTeleporterOwner(const uint8_t* m, uint32_t n, int sender);
void ProcessNavPoint(const uint8_t* m, uint32_t n, int sender);
void ProcessNavMarker(const uint8_t* m, uint32_t n, int sender);
void ProcessUpgradeCall(const uint8_t* m, uint32_t n, int sender);
void ProcessScores(const uint8_t* m, uint32_t n, int sender);
void ProcessUpgradeRemoved(const uint8_t* m, uint32_t n, int sender);
void ProcessScriptInt(const uint8_t* m, uint32_t n, int sender);
void ProcessScriptLocation(const uint8_t* m, uint32_t n, int sender);
void ProcessDefaultVictory(const uint8_t* m, uint32_t n, int sender);
void ProcessIAmHost(const uint8_t* m, uint32_t n, int sender);
void ProcessDropRequest(const uint8_t* m, uint32_t n, int sender);
void ProcessCheckpoint(const uint8_t* m, uint32_t n, int sender);
void ProcessNuke(const uint8_t* m, uint32_t n, int sender);
void ProcessScoreRow(const uint8_t* m, uint32_t n, int sender);
void ProcessCitadelList(const uint8_t* m, uint32_t n, int sender);
void ProcessHostQuitting(const uint8_t* m, uint32_t n, int sender);
void ProcessDebriefText(const uint8_t* m, uint32_t n, int sender);
