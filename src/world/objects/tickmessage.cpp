// Tick messages: the three node classes, their pools, the sorted insertion shared by every
// queue, and the check of the kind, size class and vehicle fields of commands received from
// other machines.
#include "world/objects/tickmessage.h"

#include "platform/debuglog.h"
#include "world/objects/weapontable.h"

#include <cstring>

// Carries commands as pooled records from creation to execution. A message is taken from the pool
// of its size class, filled through the bounds-checked setters, linked into a queue by tick,
// popped from the head and given back to the same pool; one that came from another machine has to
// pass CheckReceivedTick before it is queued. The size class is the state everything leans on: it
// selects the pool, the data block and its length. The names below are indexed by kind, so their
// order must follow TickKind exactly.
const char* const gTickKindNames[kTickKindCount] = {
    "TANK_MOVE",
    "TANK_TELEPORT",
    "TANK_FIRE_WEAPON1",
    "TANK_FIRE_WEAPON2",
    "TANK_END_FIRE1",
    "TANK_END_FIRE2",
    "TANK_END_BOTH_FIRE",
    "TANK_R_NEXT_SPECIAL_WEAPON",
    "TANK_R_PREV_SPECIAL_WEAPON",
    "TANK_R_NTH_SPECIAL_WEAPON",
    "TANK_L_NEXT_SPECIAL_WEAPON",
    "TANK_L_PREV_SPECIAL_WEAPON",
    "TANK_L_NTH_SPECIAL_WEAPON",
    "TANK_POWER_SHIFT_ON",
    "TANK_POWER_SHIFT_OFF",
    "TANK_TOGGLE_SUPER_ARMOR",
    "TANK_SET_TURRET_LOCK_ON",
    "TANK_SET_TURRET_LOCK_OFF",
    "TANK_GRAB_CITADEL",
    "TANK_CLEAR",
    "TANK_JUMP_TO_OVERHEAD",
    "TANK_SET_GUN_ANGLES",
    "TANK_REPAIR_SELF",
    "TANK_SET_CAMERA",
    "TICK_HUMAN_TRRT_START_FIRE",
    "TICK_HUMAN_TRRT_END_FIRE",
    "TICK_HUMAN_TRRT_MOVE",
    "TICK_HUMAN_TRRT_CLEAR",
    "PLAYER_QUIT_GAME",
    "PLAYER_CALL_UPGRADE",
    "PLAYER_CALL_SOLDIER",
    "PLAYER_CALL_AI_TANK",
    "PLAYER_CALL_LIGHTTANK",
    "PLAYER_CALL_AAV",
    "PLAYER_CALL_BOMBER",
    "PLAYER_CALL_KILLER_SAT",
    "PLAYER_CALL_JAMMER",
    "PLAYER_AUTO_CALL_IN",
    "PLAYER_LEAVE_TANK",
    "PLAYER_RETURN_TO_TANK",
    "PLAYER_CHANGE_AGENT",
    "PLAYER_SHIFT_EYES",
    "PLAYER_REBIRTH",
    "PLAYER_REBIRTH_STARTING_LOC",
    "PLAYER_REBIRTH_CLOSEST_CITADEL",
    "PLAYER_REBIRTH_NEWEST_CITADEL",
    "PLAYER_SELL_UPGRADE",
    "PLAYER_REPAIR_UPGRADE",
    "PLAYER_CALL_TURRET",
    "PLAYER_CALL_SAMS",
    "PLAYER_CALL_ABM",
    "PLAYER_SELL_UNIT_BACK",
    "PLAYER_UNSET_TARGET",
    "PLAYER_UPDATE_TARGET",
    "PLAYER_SELECT_UNIT",
    "PLAYER_JUMP_TO_OVERHEAD",
    "PLAYER_LEAVE_OVERHEAD",
    "PLAYER_SET_ALLIES",
    "PLAYER_UNSET_ALLIES",
    "PLAYER_NOTE_TIME",
    "GAME_PAUSE_GAME",
    "GAME_UNPAUSE_GAME",
    "NET_SEND_CREATE",
    "NET_KILL",
    "NET_ORDER",
    "NET_NEWOWNER",
    "NET_SEND_POWERUP",
    "TICK_NOTHING",
};

// The size class is left alone because FreeTickMessage finds the pool by it and Data() finds the
// block by it; the data blocks are cleared by the overrides.
void TickMessage::Reset()
{
    m_tick = 0;
    m_kind = 0;
    m_owner = 0;
    m_firstGuid = 0;
}

void MediumTickMessage::Reset()
{
    TickMessage::Reset();
    memset(m_data, 0, sizeof m_data);
}

void LargeTickMessage::Reset()
{
    TickMessage::Reset();
    memset(m_data, 0, sizeof m_data);
}

uint8_t* TickMessage::Data()
{
    // The casts trust m_sizeClass to match the class the node was constructed as, so it must not
    // change during the node's life.
    switch (m_sizeClass) {
    case kTickMedium:
        return static_cast<MediumTickMessage*>(this)->m_data;
    case kTickLarge:
        return static_cast<LargeTickMessage*>(this)->m_data;
    default:
        return nullptr;
    }
}

const uint8_t* TickMessage::Data() const { return const_cast<TickMessage*>(this)->Data(); }

size_t TickMessage::DataSize() const
{
    switch (m_sizeClass) {
    case kTickMedium:
        return kMediumTickData;
    case kTickLarge:
        return kLargeTickData;
    default:
        return 0;
    }
}

namespace {

// Little-endian value of size bytes at offset, 0 when it does not fit the data.
uint32_t ReadData(const TickMessage* m, size_t offset, size_t size)
{
    // A value has to fit whole: on a medium message GetInt(4) reads bytes 4..7, while GetInt(5)
    // would need 9 bytes and gives 0. A small message has size 0, so its null data pointer is
    // never used.
    if (offset + size > m->DataSize())
        return 0;
    const uint8_t* d = m->Data() + offset;
    uint32_t v = 0;
    // Assembling byte by byte gives the same value on machines of either byte order: 0x34, 0x12
    // becomes 0x1234.
    for (size_t i = 0; i < size; ++i)
        v |= uint32_t(d[i]) << (8 * i);
    return v;
}

void WriteData(TickMessage* m, size_t offset, size_t size, uint32_t v)
{
    // A value that would cross the end is dropped whole; no leading bytes of it are written.
    if (offset + size > m->DataSize())
        return;
    uint8_t* d = m->Data() + offset;
    for (size_t i = 0; i < size; ++i)
        d[i] = uint8_t(v >> (8 * i));
}

}  // namespace

uint8_t TickMessage::GetByte(size_t offset) const { return uint8_t(ReadData(this, offset, 1)); }
// Going through uint16_t restores the sign: bytes 0xFF, 0xFF read as -1.
int16_t TickMessage::GetShort(size_t offset) const { return int16_t(uint16_t(ReadData(this, offset, 2))); }
int32_t TickMessage::GetInt(size_t offset) const { return int32_t(ReadData(this, offset, 4)); }

float TickMessage::GetFloat(size_t offset) const
{
    uint32_t bits = ReadData(this, offset, 4);
    float f;
    // Copies the bit pattern rather than converting the number; a read past the data has all bits
    // zero and gives 0.0f.
    memcpy(&f, &bits, sizeof f);
    return f;
}

void TickMessage::SetByte(size_t offset, uint8_t value) { WriteData(this, offset, 1, value); }
void TickMessage::SetShort(size_t offset, int16_t value) { WriteData(this, offset, 2, uint16_t(value)); }
void TickMessage::SetInt(size_t offset, int32_t value) { WriteData(this, offset, 4, uint32_t(value)); }

PoolNode* MakeTickMessageNode(uint8_t sizeClass)
{
    switch (sizeClass) {
    case kTickSmall:
        return new SmallTickMessage;
    case kTickMedium:
        return new MediumTickMessage;
    case kTickLarge:
        return new LargeTickMessage;
    default:
        return nullptr;
    }
}

namespace {

MessagePool* PoolOfClass(uint8_t sizeClass)
{
    switch (sizeClass) {
    case kTickSmall:
        return &gSmallMessagePool;
    case kTickMedium:
        return &gMediumMessagePool;
    case kTickLarge:
        return &gLargeMessagePool;
    default:
        return nullptr;
    }
}

}  // namespace

TickMessage* TakeTickMessage(uint8_t sizeClass)
{
    MessagePool* pool = PoolOfClass(sizeClass);
    if (!pool)
        return nullptr;
    PoolNode* node = pool->Get();
    // The caller must be ready for null: the command is then lost apart from this log line.
    if (!node) {
        DebugLog("No tick message of size class %d\n", int(sizeClass));
        return nullptr;
    }
    return static_cast<TickMessage*>(node);
}

void FreeTickMessage(TickMessage* message)
{
    if (!message)
        return;
    MessagePool* pool = PoolOfClass(message->m_sizeClass);
    // The queue link is cut before the node is handed back, since after Put it belongs to the
    // pool.
    message->m_next = nullptr;
    if (pool)
        pool->Put(message);
    else
        delete message;
}

void FreeTickMessageChain(TickMessage* first)
{
    while (TickMessage* m = first) {
        // The successor is read first because FreeTickMessage clears the link of the node it
        // releases.
        first = m->Next();
        FreeTickMessage(m);
    }
}

// Kinds not listed fall to the small class, unknown ones included. A new kind with data must be
// listed here, or CheckReceivedTick would accept it in a message too small to hold its fields,
// which would then read as 0.
uint8_t TickKindSizeClass(uint8_t kind)
{
    switch (kind) {
    case TANK_MOVE:
    case TANK_TELEPORT:
        return kTickLarge;
    case TANK_R_NTH_SPECIAL_WEAPON:
    case TANK_L_NTH_SPECIAL_WEAPON:
    case TANK_POWER_SHIFT_ON:
    case TANK_POWER_SHIFT_OFF:
    case TANK_SET_CAMERA:
    case TICK_HUMAN_TRRT_MOVE:
    case PLAYER_CALL_UPGRADE:
    case PLAYER_CALL_SOLDIER:
    case PLAYER_CALL_BOMBER:
    case PLAYER_CALL_KILLER_SAT:
    case PLAYER_CALL_JAMMER:
    case PLAYER_AUTO_CALL_IN:
    case PLAYER_SHIFT_EYES:
    case PLAYER_REBIRTH:
    case PLAYER_REBIRTH_CLOSEST_CITADEL:
    case PLAYER_REBIRTH_NEWEST_CITADEL:
    case PLAYER_SELL_UPGRADE:
    case PLAYER_REPAIR_UPGRADE:
    case PLAYER_CALL_TURRET:
    case PLAYER_CALL_SAMS:
    case PLAYER_CALL_ABM:
    case PLAYER_SELL_UNIT_BACK:
    case PLAYER_UPDATE_TARGET:
    case PLAYER_LEAVE_OVERHEAD:
    case PLAYER_SET_ALLIES:
    case PLAYER_UNSET_ALLIES:
        return kTickMedium;
    default:
        return kTickSmall;
    }
}

void InsertTickMessage(TickMessage*& head, TickMessage*& tail, TickMessage* m)
{
    m->m_next = nullptr;
    if (!head) {
        head = tail = m;
        return;
    }
    // Appending is tried first, so a message no earlier than the tail needs no walk. A tie goes
    // behind the tail, which keeps equal ticks in queueing order.
    if (m->IsAtOrAfter(tail)) {
        tail->m_next = m;
        tail = m;
        return;
    }
    if (!m->IsAtOrAfter(head)) {
        m->m_next = head;
        head = m;
        return;
    }
    // Here head <= m < tail: the walk stops before the tail.
    TickMessage* at = head;
    // Passes every message of an earlier or equal tick. With ticks 10, 20, 30 queued, a new 20
    // moves past the old 20, stops before 30 and is linked between them.
    while (at->Next() && m->IsAtOrAfter(at->Next()))
        at = at->Next();
    m->m_next = at->m_next;
    at->m_next = m;
}

TickMessage* PopTickMessage(TickMessage*& head, TickMessage*& tail)
{
    TickMessage* m = head;
    if (!m)
        return nullptr;
    head = m->Next();
    // Without this the tail would still point at a message the caller now owns and may free.
    if (m == tail)
        tail = nullptr;
    m->m_next = nullptr;
    return m;
}

int CheckReceivedTick(const TickMessage* m)
{
    // A larger class than needed is accepted, a smaller one is not: TANK_MOVE needs class 2 and
    // fails in a medium message, while TANK_CLEAR passes in any of the three. The kind is tested
    // first, so TickKindSizeClass sees known kinds here.
    if (m->m_kind >= kTickKindCount || m->m_sizeClass > kTickLarge || m->m_sizeClass < TickKindSizeClass(m->m_kind))
        return 0;
    switch (m->m_kind) {
    case TANK_R_NTH_SPECIAL_WEAPON:
    case TANK_L_NTH_SPECIAL_WEAPON:
        // Both kinds need at least the medium class, so byte 0 is known to exist here and cannot
        // be the 0 of a failed read.
        return m->GetByte(0) < kWeaponCount;
    default:
        return 1;
    }
}
