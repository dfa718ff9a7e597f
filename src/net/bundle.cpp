/*
 * Packs commands into compact records, gathers them into bundles for the other machines, and turns
 * received bundles back into commands. SendCommand, SendUnitOrder and SendAavState each build a
 * record and hand it to AppendToBundle, which fills m_pCurrentBundle until it is full or
 * FlushBundle queues it for the peers. On receipt, ExecuteBundles takes the waiting bundles slot
 * by slot and ExecuteBundle walks their records. A bundle stores no record lengths, so both ends
 * must work from identical layout tables. gApplyingNetMessage is set while a received order is
 * applied, which keeps that order from being sent out again.
 */
#include "net/bundle.h"

#include "net/netgame.h"
#include "net/packet.h"
#include "net/tickmsg.h"
#include "platform/debuglog.h"
#include "mission/missionloop.h"
#include "platform/gameclock.h"
#include "units/aav.h"
#include "world/objects/tickmessage.h"
#include "world/sides/humanplayer.h"
#include "world/units/unit.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace {

// Per layout 0..18: a target value first, the data bytes copied from the start of the
// message's data area, a GUID last, and the size class of the received message.
struct LayoutShape {
    uint8_t target;
    uint8_t dataBytes;
    uint8_t guid;
    uint8_t sizeClass;
};
// Entry 18 lists no data bytes because the mask decides that record's length; its target flag and
// size class are still used on receipt. Entry 9 makes 9 bytes: the kind, 4 data bytes and a GUID.
constexpr LayoutShape kShapes[19] = {
    {0, 0, 0, kTickSmall},  {0, 1, 0, kTickMedium}, {0, 4, 0, kTickMedium}, {0, 2, 0, kTickMedium},
    {0, 2, 0, kTickMedium}, {0, 8, 0, kTickMedium}, {0, 8, 0, kTickMedium}, {0, 0, 1, kTickSmall},
    {0, 1, 1, kTickMedium}, {0, 4, 1, kTickMedium}, {0, 2, 1, kTickMedium}, {0, 2, 1, kTickMedium},
    {0, 8, 1, kTickMedium}, {0, 8, 1, kTickMedium}, {1, 0, 0, kTickSmall},  {1, 1, 0, kTickMedium},
    {1, 4, 0, kTickMedium}, {1, 8, 0, kTickMedium}, {1, 0, 0, kTickLarge},
};

// The layout of every kind 0..67, TICK_NOTHING without one.
constexpr int8_t kKindLayouts[kTickKindCount] = {
    18, 18, 14, 14, 14, 14, 14, 14, 14, 15, 14, 14, 15, 17, 17, 14, 14, 14, 14, 14,   // 0-19
    14, 16, 14, 15, 14, 14, 16, 14, 0,  11, 8,  7,  7,  7,  12, 12, 12, 6,  0,  0,    // 20-39
    0,  3,  10, 7,  10, 10, 4,  4,  12, 12, 12, 2,  0,  2,  0,  0,  4,  1,  1,  0,    // 40-59
    kLayoutPause, kLayoutResume, 19, 20, 21, 22, 23, kLayoutNone,                      // 60-67
};


uint32_t ReadU32(const uint8_t* p) { return uint32_t(ReadWireInt(p)); }

bool FiniteVec(const uint8_t* p)
{
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(ReadWireFloat(p + 4 * i)))
            return false;
    return true;
}



// Whether the sender runs the unit: its owner's machine, or for a computer side's unit the
// machine it names as controller, or the host.
bool SenderRunsUnit(Unit* unit, int sender)
{
    if (sender < 0)
        return true;
    int owner = unit->OwnerSlot();
    if (owner < kHumanSlots)
        return sender == owner;
    return sender == unit->GetControllingPlayer() || sender == RunnerSlotOfOwner(owner);
}

// Steers a unit toward a sent position over the next N ticks.
void SteerToward(Unit* unit, const Vec3& sent)
{
    // The gap is split into equal steps: 80 units off in x become 2 per tick over 40 ticks, or 8
    // per tick over 10 for an anti-aircraft vehicle.
    int n = unit->m_type == kTypeAav ? 10 : 40;
    unit->m_correctionStep = {(sent.x - unit->m_position.x) / float(n), (sent.y - unit->m_position.y) / float(n),
                              (sent.z - unit->m_position.z) / float(n)};
    unit->m_correctionTicks = n;
}

}  // namespace

// The range test guards the table lookup, because a kind read from a bundle can be any byte value
// up to 255.
int GetCommandLayout(int kind) { return kind >= 0 && kind < kTickKindCount ? int(kKindLayouts[kind]) : int(kLayoutNone); }

// Layout 17 gives 1 + 4 + 8 = 13 bytes. Each layout GetCommandLayout returns, other than
// kLayoutNone, yields at least 1 here, which keeps the walk in ExecuteBundle moving forward.
uint32_t CommandRecordSize(int layout, uint8_t mask)
{
    // Kind, 4 target bytes and mask make 6, then 2 bytes per set bit: mask 0x0B has three bits set
    // and gives 12.
    if (layout == kLayoutMove)
        return 6 + 2 * uint32_t(std::popcount(mask));
    if (layout >= 0 && layout < kLayoutMove)
        return 1 + 4u * kShapes[layout].target + kShapes[layout].dataBytes + 4u * kShapes[layout].guid;
    switch (layout) {
    case 19:
    case 20:
    case 23:
        return 1;
    case kLayoutUnitOrder:
        return kUnitOrderRecordSize;
    case kLayoutAav:
        return kAavRecordSize;
    case kLayoutPause:
        return 1;
    case kLayoutResume:
        return 5;
    default:
        return 0;
    }
}

// With ownMs 5000, a waitMs of 9000 lacks 4000, is cut to 2000 more and returns 7000, while 5800
// and 3000 come back unchanged. The early return keeps the unsigned subtraction from wrapping.
uint32_t BoundResumeWait(uint32_t waitMs, uint32_t ownMs)
{
    if (waitMs <= ownMs)
        return waitMs;
    uint32_t lacking = waitMs - ownMs;
    return ownMs + (lacking < kMaxResumeCatchUpMs ? lacking : kMaxResumeCatchUpMs);
}

void NetGame::SendCommand(const TickMessage* m)
{
    // m_stopped is set once the quit has gone out, so no later command follows it. The two kinds
    // named here are not sent.
    if (!m || m_stopped || m->m_kind == PLAYER_AUTO_CALL_IN || m->m_kind == PLAYER_NOTE_TIME)
        return;
    if (m->m_kind <= TANK_REPAIR_SELF && m->m_owner <= 63) {
        DebugLog("Sending TANK tick=%d to %d\n", int(m->m_kind), int(m->m_owner));
        return;
    }
    int layout = GetCommandLayout(m->m_kind);
    // The pause, resume and state records have their own senders.
    if (layout < 0 || layout == kLayoutUnitOrder || layout == kLayoutAav || layout >= kLayoutPause)
        return;
    uint8_t record[32] = {};
    uint32_t n = 0;
    record[n++] = m->m_kind;
    if (layout == kLayoutMove) {
        uint8_t mask = m->GetByte(0);
        WriteWireInt(record + n, int32_t(m->m_owner));
        n += 4;
        record[n++] = mask;
        // The values lie packed behind the mask, at data offsets 1, 3, 5 and on, with no gap for a
        // clear bit: mask 0x05 sends the shorts at 1 and 3.
        for (int k = 0; k < std::popcount(mask); ++k, n += 2)
            WriteWireShort(record + n, m->GetShort(1 + 2 * size_t(k)));
    } else if (layout < kLayoutMove) {
        const LayoutShape& s = kShapes[layout];
        if (s.target) {
            WriteWireInt(record + n, int32_t(m->m_owner));
            n += 4;
        }
        for (int i = 0; i < s.dataBytes; ++i)
            record[n++] = m->GetByte(size_t(i));
        if (s.guid) {
            WriteWireInt(record + n, int32_t(m->m_firstGuid));
            n += 4;
        }
    }
    // A newer move replaces the one still waiting in the open bundle: the old record is cut out
    // here and the new one goes to the end, behind commands queued in between.
    if (m->m_kind == TANK_MOVE && m_pCurrentBundle && m_moveRecordLength > 0) {
        uint32_t at = uint32_t(m_moveRecordAt), len = uint32_t(m_moveRecordLength);
        if (at + len > m_pCurrentBundle->m_used) {
            DebugLog("Bad removemsg (%d,%d) %d\n", int(at), int(len), int(m_pCurrentBundle->m_used));
        } else {
            uint8_t* d = m_pCurrentBundle->m_data;
            // The records behind the old move slide down over it. With at 1, len 10 and m_used 20,
            // bytes 11 to 19 move to 1 to 9, m_used becomes 10 and bytes 10 to 19 are zeroed.
            memmove(d + at, d + at + len, m_pCurrentBundle->m_used - at - len);
            m_pCurrentBundle->m_used -= len;
            memset(d + m_pCurrentBundle->m_used, 0, len);
            if (m_lastRecordAt >= int32_t(at))
                m_lastRecordAt = -1;
        }
        m_moveRecordLength = 0;
    }
    AppendToBundle(record, n);
    // The place is taken from m_lastRecordAt because AppendToBundle may have opened a new bundle;
    // -1 there means the record was not stored.
    if (m->m_kind == TANK_MOVE && m_pCurrentBundle && m_lastRecordAt >= 0) {
        m_moveRecordAt = m_lastRecordAt;
        m_moveRecordLength = int32_t(n);
    }
    // The quit has to leave before m_stopped is set, because FlushBundle does nothing afterwards.
    if (m->m_kind == PLAYER_QUIT_GAME) {
        FlushBundle();
        gLastSendTick = 0;
        SendPackets(this);
        m_stopped = 1;
    }
}

// Opens a bundle when there is none, and queues and replaces one that is too full for the record.
// Without a free buffer the record is dropped. Byte 0 holds the mark, so records start at 1.
void NetGame::AppendToBundle(const uint8_t* record, uint32_t length)
{
    auto start = [this] {
        m_pCurrentBundle = TakeBuffer();
        if (m_pCurrentBundle) {
            m_pCurrentBundle->m_data[0] = kBundleMark;
            m_pCurrentBundle->m_used = 1;
        }
        m_moveRecordLength = 0;
        m_lastRecordAt = -1;
    };
    if (!m_pCurrentBundle)
        start();
    if (!m_pCurrentBundle)
        return;
    if (m_pCurrentBundle->m_used + length > m_pCurrentBundle->m_capacity) {
        QueueForEveryPeer(m_pCurrentBundle->m_used, m_pCurrentBundle->m_data, kQueueReliable);
        ReturnBuffer(m_pCurrentBundle);
        start();
        if (!m_pCurrentBundle || m_pCurrentBundle->m_used + length > m_pCurrentBundle->m_capacity)
            return;   // fits no bundle
    }
    memcpy(m_pCurrentBundle->m_data + m_pCurrentBundle->m_used, record, length);
    m_lastRecordAt = int32_t(m_pCurrentBundle->m_used);
    m_pCurrentBundle->m_used += length;
}

// No new bundle is opened here; the next record does that. Clearing the move tracking keeps
// SendCommand from cutting bytes out of that later bundle.
void NetGame::FlushBundle()
{
    if (m_stopped || !m_pCurrentBundle)
        return;
    QueueForEveryPeer(m_pCurrentBundle->m_used, m_pCurrentBundle->m_data, kQueueReliable);
    ReturnBuffer(m_pCurrentBundle);
    m_pCurrentBundle = nullptr;
    m_lastRecordAt = -1;
    m_moveRecordLength = 0;
}

// Fills fixed offsets that ApplyUnitOrderRecord reads back; the rest stays 0. The unit's type and
// position go along so that the receiver can check the type and steer its copy to this position.
void NetGame::SendUnitOrder(uint32_t guid, int32_t priority, int32_t kind, WorldObject* target, const Vec3& position,
                            int waypoint, int32_t argument, int loop, uint8_t unitType, const Vec3& unitPosition)
{
    // An order being applied from the net must not go out again, or the machines would pass it
    // back and forth. A GUID with its top bit set is not sent either.
    if (gApplyingNetMessage || (guid & 0x80000000u))
        return;
    uint8_t r[kUnitOrderRecordSize] = {};
    r[0] = 64;
    WriteWireInt(r + 4, int32_t(guid));
    r[8] = uint8_t(priority);
    WriteWireInt(r + 12, kind);
    WriteWireInt(r + 16, target ? int32_t(target->m_guid) : 0);
    // Waypoint -1 marks a simple order: position, argument and loop stay 0, and the receiver uses
    // PushSimpleOrder, which takes none of them.
    if (waypoint == -1) {
        WriteWireInt(r + 32, -1);
    } else {
        WriteWireVec(r + 20, position);
        WriteWireInt(r + 32, waypoint);
        WriteWireInt(r + 36, argument);
        WriteWireInt(r + 40, loop);
    }
    r[44] = unitType;
    WriteWireVec(r + 48, unitPosition);
    AppendToBundle(r, sizeof r);
}

void NetGame::SendAavState(uint32_t guid, const Vec3* point, int32_t mode, uint32_t targetGuid)
{
    if (gApplyingNetMessage || (guid & 0x80000000u))
        return;
    if (mode == 4 && (targetGuid == 0 || (targetGuid & 0x80000000u)))
        return;
    uint8_t r[kAavRecordSize] = {};
    r[0] = 65;
    WriteWireInt(r + 4, int32_t(guid));
    WriteWireInt(r + 8, mode);
    if (mode == 4)
        WriteWireInt(r + 24, int32_t(targetGuid));
    else if (point)
        WriteWireVec(r + 12, *point);
    AppendToBundle(r, sizeof r);
}

void NetGame::ExecuteBundles()
{
    m_catchUpLeft = kMaxResumeCatchUpMs;
    for (int slot = 0; slot < 8; ++slot) {
        PacketBuffer* b = m_pBundleHeads[slot];
        // The list is detached before it is walked, so a bundle queued for this slot in the
        // meantime starts a new list and waits for the next call.
        m_pBundleHeads[slot] = m_pBundleTails[slot] = nullptr;
        while (b) {
            auto* next = static_cast<PacketBuffer*>(b->m_next);
            b->m_next = nullptr;
            ExecuteBundle(b);
            ReturnBuffer(b);
            b = next;
        }
    }
}

// Records ahead of a bad one have already taken effect when the walk stops; the rest of the bundle
// is lost. A bundle from a player not in the game is ignored.
void NetGame::ExecuteBundle(PacketBuffer* bundle)
{
    if (!bundle || bundle->m_sender < 0 || bundle->m_sender > 7)
        return;
    auto* sender = static_cast<HumanPlayer*>(gPlayers[bundle->m_sender]);
    if (!sender || !sender->m_inGame)
        return;
    const uint8_t* d = bundle->m_data;
    uint32_t used = bundle->m_used < bundle->m_capacity ? bundle->m_used : bundle->m_capacity;
    for (uint32_t at = 1; at < used;) {
        uint8_t kind = d[at];
        int layout = GetCommandLayout(kind);
        if (layout == kLayoutNone) {
            // A kind without a layout ends this bundle's walk: nothing after it can be read.
            DebugLog("Bundle record %d from %d has no layout\n", int(kind), int(bundle->m_sender));
            CountMessageDrop(kDropBundleKind);
            return;
        }
        // A move's size depends on the mask at offset 5, read only if the bundle reaches that far;
        // the truncation test below rejects a record that ends sooner.
        uint8_t mask = layout == kLayoutMove && used - at > 5 ? d[at + 5] : 0;
        uint32_t size = CommandRecordSize(layout, mask);
        if ((layout == kLayoutMove && used - at < 6) || size > used - at) {
            DebugLog("Bundle record %d from %d truncated\n", int(kind), int(bundle->m_sender));
            CountMessageDrop(kDropBundleTruncated);
            return;
        }
        const uint8_t* r = d + at;
        at += size;
        if (layout == kLayoutPause) {
            if (!gGamePaused) {
                PauseGame();
                NotePauseTime();
            }
        } else if (layout == kLayoutResume) {
            // Every resume catches up with the host's pause, but those of one frame hold it
            // kMaxResumeCatchUpMs in all: a bundle of pause and resume pairs cannot freeze it.
            uint32_t own = GetPauseDuration();
            uint32_t bounded = BoundResumeWait(ReadU32(r + 1), own);
            if (bounded > own) {
                // With own 5000 and 500 ms of the allowance left, a bounded wait of 7000 becomes
                // 5500; with nothing left, the record adds no wait beyond own.
                uint32_t extra = bounded - own < m_catchUpLeft ? bounded - own : m_catchUpLeft;
                m_catchUpLeft -= extra;
                bounded = own + extra;
            }
            ResumeGame(bounded);
            if (m_abortAfterResume) {
                m_abortAfterResume = 0;
                if (gLocalPlayer)
                    gLocalPlayer->AbortMission();
            }
        } else if (layout == kLayoutUnitOrder) {
            ApplyUnitOrderRecord(r, bundle->m_sender);
        } else if (layout == kLayoutAav) {
            ApplyAavRecord(r, bundle->m_sender);
        } else if (layout <= kLayoutMove) {
            const LayoutShape& s = kShapes[layout];
            // The larger of the two classes, so the message is no smaller than either the layout
            // or the kind asks for.
            uint8_t sizeClass = s.sizeClass > TickKindSizeClass(kind) ? s.sizeClass : TickKindSizeClass(kind);
            TickMessage* m = TakeTickMessage(sizeClass);
            if (!m)
                continue;
            m->m_tick = gGameTick;
            m->m_kind = kind;
            // The sender's slot stands as the owner unless the record has a target value, which
            // then replaces it.
            m->m_owner = sender->m_slot;
            m->m_firstGuid = 0;
            const uint8_t* v = r + 1;
            if (s.target) {
                m->m_owner = ReadU32(v);
                v += 4;
            }
            if (layout == kLayoutMove) {
                m->SetByte(0, *v++);
                for (int k = 0; k < std::popcount(mask); ++k, v += 2)
                    m->SetShort(1 + 2 * size_t(k), ReadWireShort(v));
            } else {
                for (int i = 0; i < s.dataBytes; ++i)
                    m->SetByte(size_t(i), *v++);
            }
            if (s.guid)
                m->m_firstGuid = ReadU32(v);
            sender->RouteReceivedTick(m);
        }
        // Layouts 19, 20 and 23 yield nothing.
    }
}

// All checks come before gApplyingNetMessage is set, so no early return can leave the flag on and
// keep this machine's own orders from being sent.
void ApplyUnitOrderRecord(const uint8_t* r, int senderSlot)
{
    auto* unit = dynamic_cast<Unit*>(FindObjectByGuid(ReadU32(r + 4)));
    if (!unit || unit->m_type != r[44])
        return;
    if (!FiniteVec(r + 20) || !FiniteVec(r + 48)) {
        CountMessageDrop(kDropBadFloat);
        return;
    }
    Vec3 now = ReadWireVec(r + 48);
    if (!IsWorldPoint(now.x, now.y, now.z)) {
        CountMessageDrop(kDropBadFloat);
        return;
    }
    if (!SenderRunsUnit(unit, senderSlot)) {
        CountMessageDrop(kDropAuthority);
        return;
    }
    uint32_t targetGuid = ReadU32(r + 16);
    WorldObject* target = targetGuid ? FindObjectByGuid(targetGuid) : nullptr;
    gApplyingNetMessage = 1;
    SteerToward(unit, now);
    int32_t priority = r[8];
    int32_t kind = ReadWireInt(r + 12);
    // The stack goes for one default order (no priority beats 255), then the sent one.
    unit->EnsureOrderPriority(0xFF);
    if (ReadWireInt(r + 32) == -1) {
        unit->PushSimpleOrder(priority, kind, target);
    } else {
        Vec3 position = ReadWireVec(r + 20);
        unit->PushOrder(priority, kind, target, &position, ReadWireInt(r + 32), ReadWireInt(r + 36),
                        ReadWireInt(r + 40));
    }
    unit->BeginOrder();
    gApplyingNetMessage = 0;
}

void ApplyAavRecord(const uint8_t* r, int senderSlot)
{
    auto* aav = dynamic_cast<AavUnit*>(FindObjectByGuid(ReadU32(r + 4)));
    if (!aav || aav->m_type != kTypeAav)
        return;
    int32_t mode = ReadWireInt(r + 8);
    if (!FiniteVec(r + 12)) {
        CountMessageDrop(kDropBadFloat);
        return;
    }
    Vec3 point = ReadWireVec(r + 12);
    // SendAavState leaves the point 0 in mode 4 and sends a target GUID instead, so the point is
    // not tested then.
    if (mode != 4 && !IsWorldPoint(point.x, point.y, point.z)) {
        CountMessageDrop(kDropBadFloat);
        return;
    }
    if (!SenderRunsUnit(aav, senderSlot)) {
        CountMessageDrop(kDropAuthority);
        return;
    }
    gApplyingNetMessage = 1;
    switch (mode) {
    case kOrderStateMoving:
        aav->MoveToPoint(point.x, point.y, point.z, 0);
        break;
    case kOrderStateHolding:
        aav->FlyTowardPoint(point.x, point.y, point.z);
        break;
    case kOrderStateFour:
        if (WorldObject* target = FindObjectByGuid(ReadU32(r + 24))) {
            aav->m_pTarget = target;
            aav->m_targetGuid = target->m_guid;
            aav->BeginAttackRun();
        }
        break;
    default:
        aav->m_movePoint = point;
        aav->m_orderState = mode;
        break;
    }
    gApplyingNetMessage = 0;
}
