// Command bundles: every command queued on this machine (a player's, or a vehicle's
// controls') also goes to the other machines, packed as a compact record into the 'A'
// message being filled. A bundle goes reliably to every peer at each send pass and when it
// is full; a receiver executes each player's bundles at the start of its next tick step,
// every record becoming again a command of the sending player stamped with the receiver's
// game tick. The same bundle carries the host's pause and resume records, unit order
// records and anti-aircraft vehicle records.
#pragma once
#include <cstdint>

constexpr uint8_t kBundleMark = 'A';
constexpr uint8_t kBundlePause = '<';    // also GAME_PAUSE_GAME
constexpr uint8_t kBundleResume = '=';   // also GAME_UNPAUSE_GAME, then a 32-bit wait in ms
// The longest a peer's resume record can hold this machine beyond its own pause.
constexpr uint32_t kMaxResumeCatchUpMs = 2000;

constexpr uint32_t kUnitOrderRecordSize = 60;
constexpr uint32_t kAavRecordSize = 28;

// Layouts of the records (the kind byte and the listed values, little-endian).
enum CommandLayout : int8_t {
    kLayoutNone = -1,       // a kind no record carries (TICK_NOTHING and beyond)
    kLayoutPause = 24,      // '<'
    kLayoutResume = 25,     // '=' and the wait
};
constexpr int kLayoutMove = 18;         // target, mask, one 16-bit value per set bit
constexpr int kLayoutUnitOrder = 21;
constexpr int kLayoutAav = 22;

// The layout number of a command kind (0..23, kLayoutPause, kLayoutResume), or kLayoutNone.
int GetCommandLayout(int kind);
// The bytes of a record of the layout, the kind byte included; for layout 18 the mask
// decides. 0 for kLayoutNone.
uint32_t CommandRecordSize(int layout, uint8_t mask);

// The wait a resume record of waitMs becomes on a machine whose pause has lasted ownMs:
// what its pause still lacks, at most kMaxResumeCatchUpMs, so that no peer can stall it.
uint32_t BoundResumeWait(uint32_t waitMs, uint32_t ownMs);

// A unit order record (bundle kind 64, tick type 33): the unit's orders replaced by the
// sent one and its position steered toward the sent one. The record's first byte is not
// read. Nothing for an unknown unit, another type code, bad floats, or a record not from
// the machine that runs the unit (senderSlot -1: not checked).
void ApplyUnitOrderRecord(const uint8_t* record, int senderSlot);
// An anti-aircraft vehicle record (bundle kind 65, tick type 17): its flight mode.
void ApplyAavRecord(const uint8_t* record, int senderSlot);
