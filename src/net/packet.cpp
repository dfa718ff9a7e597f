/*
 * Carries messages between machines through one PlayerNetRecord per slot in gPlayerNetRecords.
 * QueuePacket numbers, encodes and copies a message into the slot's queue, and SendPackets packs
 * queued entries behind an acknowledgement from BuildAckRecord. On the other side ReadPackets
 * finds the slot by network id and WalkPacket splits the packet, passing acknowledgements to
 * ProcessAckRecord and messages to TakeMessageRecord. ProcessAckRecord trims the queue and zeroes
 * the send time of lost entries, which the next send pass takes as the order to send them again.
 * Delivering a message can free the record in use, so the receive path looks it up again
 * afterwards.
 */
#include "net/packet.h"

#include "host/hostnet.h"
#include "host/hosttime.h"
#include "mission/missionloop.h"
#include "net/clocksync.h"
#include "net/netgame.h"
#include "net/session.h"
#include "net/takeover.h"
#include "platform/debuglog.h"
#include "platform/newnew.h"
#include "world/sides/player.h"

#include <cstring>

PlayerNetRecord* gPlayerNetRecords[kPacketPeers] = {};
int32_t gPeerTimeoutState[kPacketPeers] = {};
// Time of the slot's last idle acknowledgement; 0 after one that carried news, so the first idle
// one that follows goes out without waiting.
uint32_t gIdleAckTime[kPacketPeers] = {};
int32_t gLastSendTick = 0;
// Slot tried last. It survives between passes so that the few packets of each pass are shared out
// among the peers in turn.
int32_t gSendCursor = 0;
uint32_t gHostAnnounceTime = 0;

namespace {

// Read and written byte by byte, low byte first: records start at odd offsets behind the one-byte
// mark, so a direct 16 or 32 bit access could be misaligned.
uint16_t GetU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t GetU32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
void PutU16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void PutU32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

bool ValidSlot(int slot) { return slot >= 0 && slot < kPacketPeers; }

// The slot's player exists and takes part in the mission.
bool PlayerInGame(int slot) { return gPlayers[slot] && gPlayers[slot]->m_active; }

// The slot's record for this peer id: a record of another id is freed and replaced by a
// fresh one. Null when no memory is left.
PlayerNetRecord* RecordFor(int slot, int32_t peerId)
{
    PlayerNetRecord* r = gPlayerNetRecords[slot];
    if (r && r->peerId == peerId)
        return r;
    // Sequence numbers belong to one peer id. Keeping the old record would make a new peer's first
    // messages look like duplicates.
    FreePlayerNetRecord(slot);
    r = static_cast<PlayerNetRecord*>(PoolAlloc(sizeof(PlayerNetRecord)));
    if (!r)
        return nullptr;
    // All counters start at 0 on both sides: the first message out gets number 1, which is just
    // what the receiver expects after a lastInOrder of 0.
    memset(r, 0, sizeof *r);
    r->peerId = peerId;
    gPlayerNetRecords[slot] = r;
    return r;
}

// Removes entries for which drop(entry, info) holds, freeing their payloads and closing
// the gaps in the queue and the send information alike.
template <typename Drop>
void RemoveQueued(PlayerNetRecord* r, Drop drop)
{
    // Compacts in place and keeps the order. kept never passes i, so no entry is overwritten
    // before it has been looked at.
    int kept = 0;
    for (int i = 0; i < r->queueCount; ++i) {
        if (drop(r->queue[i], r->sendInfo[i])) {
            PoolFree(r->queue[i].data);
            continue;
        }
        r->queue[kept] = r->queue[i];
        r->sendInfo[kept] = r->sendInfo[i];
        ++kept;
    }
    // The slots behind the survivors still hold old copies of entries. Clearing them leaves each
    // payload with a single owner in the array.
    for (int i = kept; i < r->queueCount; ++i) {
        r->queue[i] = {};
        r->sendInfo[i] = {};
    }
    r->queueCount = kept;
}

int FindStored(const PlayerNetRecord* r, uint32_t sequence)
{
    // The store is kept in order of arrival, not of sequence, so the whole of it has to be
    // searched.
    for (int i = 0; i < r->storeCount; ++i)
        if (r->store[i].sequence == sequence)
            return i;
    return -1;
}

void RemoveStored(PlayerNetRecord* r, int index)
{
    // The payload goes with the entry. A caller that wants to keep it must take the pointer and
    // null the field first, as TakeMessageRecord does.
    PoolFree(r->store[index].data);
    for (int i = index + 1; i < r->storeCount; ++i)
        r->store[i - 1] = r->store[i];
    --r->storeCount;
    r->store[r->storeCount] = {};
}

void Deliver(NetGame* net, const uint8_t* payload, uint32_t length, int32_t senderDpid)
{
    HandleNetMessage(net, payload, length, senderDpid);
}

// One message record of a packet, decoded: sequence handling and delivery.
void TakeMessageRecord(NetGame* net, int slot, PlayerNetRecord* r, uint16_t flags, uint32_t sequence,
                       const uint8_t* payload, uint32_t length)
{
    // Copied now because r may be gone once a message has been delivered.
    int32_t sender = r->peerId;
    if (!(flags & RECORD_RELIABLE)) {
        // Unreliable messages may skip numbers but never go back: after 7, number 9 is delivered
        // and a late 8 is dropped.
        if (sequence > r->lastUnreliableIn) {
            r->lastUnreliableIn = sequence;
            Deliver(net, payload, length, sender);
        }
        return;
    }
    // The expected message also releases stored ones that follow it. With lastInOrder 5 and 7 and
    // 8 in the store, the arrival of 6 delivers 6, 7 and 8 in one go.
    if (sequence == r->lastInOrder + 1) {
        r->lastInOrder = sequence;
        Deliver(net, payload, length, sender);
        // Delivery may free this slot's record (a player leaving): look it up again.
        while ((r = gPlayerNetRecords[slot]) != nullptr && r->peerId == sender) {
            int i = FindStored(r, r->lastInOrder + 1);
            if (i < 0)
                break;
            // The entry is taken out and its payload detached before delivery. If delivery frees
            // the record, the payload is not freed with it and remains ours to free below.
            NetRecordEntry e = r->store[i];
            r->store[i].data = nullptr;
            RemoveStored(r, i);
            r->lastInOrder = e.sequence;
            Deliver(net, e.data, uint32_t(e.length - kRecordHeaderSize), sender);
            PoolFree(e.data);
        }
        return;
    }
    if (sequence <= r->lastInOrder)
        return;   // a duplicate
    // A message dropped here is never acknowledged, so it stays in the sender's queue.
    if (r->storeCount >= kMaxStoredMessages || FindStored(r, sequence) >= 0)
        return;
    // An empty payload still gets one byte, so that null can only mean that memory ran out.
    uint8_t* copy = static_cast<uint8_t*>(PoolAlloc(length ? length : 1));
    if (!copy)
        return;
    memcpy(copy, payload, length);
    // The payload was expanded before it got here, so the compressed flag is taken off and the
    // length is that of the decoded bytes plus the header.
    r->store[r->storeCount++] = {uint16_t(length + kRecordHeaderSize), uint16_t(flags & ~RECORD_COMPRESSED),
                                 sequence, copy};
}

// Walks the records of one packet from a known peer.
void WalkPacket(NetGame* net, int slot, PlayerNetRecord* r, const uint8_t* packet, uint32_t size)
{
    int32_t peer = r->peerId;
    // Holds one expanded payload at a time and is overwritten by the next compressed record;
    // TakeMessageRecord makes its own copy of what it has to keep.
    uint8_t scratch[kMaxNetMessage];
    uint32_t at = 1;
    // The subtraction is unsigned and relies on at never passing size. The caller guarantees at
    // least 9 bytes, and the length check below keeps it true for each step.
    while (size - at >= kRecordHeaderSize) {
        const uint8_t* rec = packet + at;
        uint16_t length = GetU16(rec);
        uint16_t flags = GetU16(rec + 2);
        uint32_t sequence = GetU32(rec + 4);
        // A length under 8 cannot even cover its own header, and a length of 0 would keep the loop
        // on the same record for good.
        if (length < kRecordHeaderSize || length > size - at)
            return;   // malformed: the records before it stay delivered
        // Moved on before anything can skip the record, so that each continue below goes to the
        // next one.
        at += length;
        // Delivering may replace or free the record; a packet of an old peer id stops here.
        r = gPlayerNetRecords[slot];
        if (!r || r->peerId != peer)
            return;
        const uint8_t* payload = rec + kRecordHeaderSize;
        uint32_t payloadLength = length - kRecordHeaderSize;
        if (flags == RECORD_ACK) {
            // Accepts 16 to 271 bytes in all: the fixed part and up to 255 distances.
            if (length < kAckRecordSize || payloadLength - (kAckRecordSize - kRecordHeaderSize) > kMaxMissingDistances)
                continue;
            ProcessAckRecord(slot, rec, length);
            continue;
        }
        if (flags > (RECORD_COMPRESSED | RECORD_RELIABLE))
            continue;   // no message record carries other flags
        if (flags & RECORD_COMPRESSED) {
            int32_t n = ExpandZeroRuns(payload, payloadLength, scratch, sizeof scratch);
            if (n < 0)
                continue;   // cut short, or longer than any message
            payload = scratch;
            payloadLength = uint32_t(n);
        } else if (payloadLength > kMaxNetMessage) {
            continue;
        }
        TakeMessageRecord(net, slot, r, flags, sequence, payload, payloadLength);
    }
}

}  // namespace

namespace {

// The zeros at in, at most limit of them: eight bytes at a time while they last.
uint32_t CountZeros(const uint8_t* in, uint32_t limit)
{
    // Reads a byte before looking at limit, so limit must be at least 1.
    if (in[0])
        return 0;   // the usual case inside a literal run
    uint32_t z = 0;
    while (z + 8 <= limit) {
        uint64_t word;
        // Copied rather than read through a pointer cast, since in + z may have any alignment.
        memcpy(&word, in + z, sizeof word);
        if (word)
            break;
        z += 8;
    }
    // Finishes byte by byte: either the word that stopped the loop, which may begin with zeros, or
    // the last few bytes before limit.
    while (z < limit && in[z] == 0)
        ++z;
    return z;
}

}  // namespace

uint32_t CompressZeroRuns(const uint8_t* in, uint8_t* out, uint32_t length)
{
    // p is the read position, s the start of the literal bytes not yet written, o the output
    // length. The input 5 0 0 0 7 becomes 00 05 FE 00 07: one literal, three zeros as 257 - 3, one
    // literal. That is no shorter than the input, so QueuePacket would send those bytes uncoded.
    uint32_t p = 0, s = 0, o = 0;
    while (p < length) {
        // Runs are cut at 128 zeros, so the smallest zero code written is 257 - 128 = 0x81, and
        // 0x80 is never produced here.
        uint32_t z = CountZeros(in + p, length - p < 128 ? length - p : 128);
        // A single zero stays in the literal run. A code for it would take a byte as well and
        // would split the run, which costs another control byte.
        if (z < 2) {
            ++p;
            // A literal run is written out at the end of the input or at 128 bytes, the most a
            // control of 0x7F can announce.
            if (p < length && p - s < 128)
                continue;
            out[o++] = uint8_t(p - s - 1);
            memcpy(out + o, in + s, p - s);
            o += p - s;
            s = p;
        } else {
            if (p > s) {
                out[o++] = uint8_t(p - s - 1);
                memcpy(out + o, in + s, p - s);
                o += p - s;
            }
            out[o++] = uint8_t(257 - z);
            p += z;
            s = p;
        }
    }
    return o;
}

int32_t ExpandZeroRuns(const uint8_t* in, uint32_t length, uint8_t* out, uint32_t capacity)
{
    // Each run is checked against what is left of the input and the output before it is copied.
    // The checks subtract instead of adding, so they cannot overflow. On failure, out may already
    // hold the runs decoded so far.
    uint32_t at = 0, o = 0;
    while (at < length) {
        uint8_t c = in[at++];
        if (c < 0x80) {
            uint32_t n = uint32_t(c) + 1;
            if (n > length - at || n > capacity - o)
                return -1;
            memcpy(out + o, in + at, n);
            at += n;
            o += n;
        } else {
            // 0xFF gives 2 zeros, the shortest run, and 0x80 gives 129, the longest.
            uint32_t n = 257u - c;
            if (n > capacity - o)
                return -1;
            memset(out + o, 0, n);
            o += n;
        }
    }
    return int32_t(o);
}

void FreePlayerNetRecord(int slot)
{
    // Harmless for a bad slot or one without a record, which lets RecordFor call it
    // unconditionally. gPeerTimeoutState and gIdleAckTime are left as they are.
    if (!ValidSlot(slot))
        return;
    PlayerNetRecord* r = gPlayerNetRecords[slot];
    if (!r)
        return;
    for (int i = 0; i < r->queueCount; ++i)
        PoolFree(r->queue[i].data);
    for (int i = 0; i < r->storeCount; ++i)
        PoolFree(r->store[i].data);
    PoolFree(r);
    gPlayerNetRecords[slot] = nullptr;
}

int IsSendQueueBacklogged(int slot)
{
    if (!ValidSlot(slot) || !gPlayerNetRecords[slot])
        return 1;
    // The count includes reliable messages already sent but not yet acknowledged, so a peer that
    // stops answering also shows as backlogged.
    return gPlayerNetRecords[slot]->queueCount >= 10;
}

int QueuePacket(int slot, uint32_t length, const uint8_t* data, int mode)
{
    if (!gDirectPlay || !ValidSlot(slot) || gPeerTimeoutState[slot] != 0)
        return 0;
    int32_t peerId = GetPlayerDpid(slot);
    if (peerId == -1)
        return 0;
    if (mode != kQueueReliable && mode != kQueueUnreliable)
        return 0;
    bool reliable = mode == kQueueReliable;
    PlayerNetRecord* r = gPlayerNetRecords[slot];
    // Only a new record needs a player in the game; an existing one for the same peer id goes on
    // taking messages.
    if (!r || r->peerId != peerId) {
        if (!PlayerInGame(slot))
            return 0;
        r = RecordFor(slot, peerId);
        if (!r)
            return 0;
    }
    if (length == 0 || length > kMaxNetMessage || !data) {
        if (reliable)
            DebugLog("Udp size error=%d\n", int(length));
        return 0;
    }
    // A reliable message cannot be left out without breaking the sequence, so a full queue marks
    // the peer as timed out. An unreliable one is simply not sent.
    if (r->queueCount >= kMaxQueuedMessages) {
        if (reliable)
            gPeerTimeoutState[slot] = 1;
        return 0;
    }
    // The two kinds are numbered apart, so a lost unreliable message leaves no gap in the reliable
    // sequence.
    uint32_t sequence = reliable ? ++r->reliableOut : ++r->unreliableOut;
    // Room for the worst case: 560 bytes without zero runs need five literal runs and come to 565
    // bytes, one less than the buffer.
    uint8_t encoded[kMaxNetMessage + kMaxNetMessage / 128 + 2];
    uint32_t encodedLength = CompressZeroRuns(data, encoded, length);
    const uint8_t* payload = data;
    uint32_t payloadLength = length;
    uint16_t flags = reliable ? RECORD_RELIABLE : 0;
    // Coded only when strictly shorter; the flag tells the receiver which form it has.
    if (encodedLength < length) {
        payload = encoded;
        payloadLength = encodedLength;
        flags |= RECORD_COMPRESSED;
    }
    uint8_t* copy = static_cast<uint8_t*>(PoolAlloc(payloadLength));
    if (!copy)
        return 0;
    memcpy(copy, payload, payloadLength);
    int i = r->queueCount++;
    // At most 568 bytes with the header. Together with the mark and the largest acknowledgement, 1
    // + 271 + 568 = 840, so even the longest message fits a packet.
    r->queue[i] = {uint16_t(payloadLength + kRecordHeaderSize), flags, sequence, copy};
    r->sendInfo[i] = {0, 0};
    return 1;
}

void QueueForEveryPeer(uint32_t length, const uint8_t* data, int mode)
{
    for (int slot = 0; slot < kPacketPeers; ++slot) {
        if (gPeerTimeoutState[slot] != 0)
            continue;
        int32_t id = GetPlayerDpid(slot);
        if (id == -1 || id == gLocalDpid)
            continue;
        // The result is ignored: a peer that cannot take the message does not keep the others from
        // getting it.
        QueuePacket(slot, length, data, mode);
    }
}

void QueueForPlayerMachine(int playerSlot, uint32_t length, const uint8_t* data, int mode)
{
    int32_t id = GetPlayerDpid(playerSlot);
    if (id == -1)
        return;
    if (id == 0) {
        QueueForEveryPeer(length, data, mode);
        return;
    }
    // Queues are kept by slot, so the machine's network id is turned back into the slot of the
    // peer that has it.
    int slot = FindPlayerByDpid(id);
    if (slot >= 0)
        QueuePacket(slot, length, data, mode);
}

int ListMissingSeqs(int slot, uint8_t* out)
{
    PlayerNetRecord* r = ValidSlot(slot) ? gPlayerNetRecords[slot] : nullptr;
    if (!r || r->storeCount == 0)
        return 0;
    // Distances count up from the last number in order, L, to the highest held, M. With L = 10 and
    // 12 and 15 stored, 11 and 13 are listed as 1 and 3, while 14 lies just below the highest and
    // is left out.
    uint32_t L = r->lastInOrder;
    uint32_t M = 0;
    bool held[kMaxMissingDistances + 1] = {};   // distance d from L: held[d]
    for (int i = 0; i < r->storeCount; ++i) {
        uint32_t s = r->store[i].sequence;
        if (s > M)
            M = s;
        if (s > L && s - L <= uint32_t(kMaxMissingDistances))
            held[s - L] = true;
    }
    if (M <= L)
        return 0;
    int count = 0;
    // The number just below the highest is left out: a lone gap there is listed only once
    // a further message has arrived beyond it.
    for (uint32_t s = L + 1; s + 1 < M && s < L + 256 && count < 256; ++s)
        if (!held[s - L])
            out[count++] = uint8_t(s - L);
    return count;
}

int BuildAckRecord(int slot, uint8_t* out)
{
    PlayerNetRecord* r = ValidSlot(slot) ? gPlayerNetRecords[slot] : nullptr;
    if (!r)
        return 0;
    // The record is written before it is known to be due. When 0 is returned, the caller leaves
    // its size unchanged and the bytes are overwritten.
    PutU16(out + 2, RECORD_ACK);
    PutU32(out + 4, r->lastInOrder);
    PutU32(out + 8, r->outgoingSerial);
    PutU32(out + 12, r->peerSerial);
    int missing = ListMissingSeqs(slot, out + kAckRecordSize);
    PutU16(out, uint16_t(kAckRecordSize + uint32_t(missing)));
    uint32_t now = HostTimeMs();
    // A loss, a gap or a new serial from the peer makes the acknowledgement due at once. Otherwise
    // it waits for the idle interval.
    if (!r->ackNow && missing == 0 && r->peerSerial == r->reportedPeerSerial) {
        // Nothing new from the peer: an idle acknowledgement at most once a second.
        if (gIdleAckTime[slot] && now - gIdleAckTime[slot] < kIdleAckMs)
            return 0;
        r->reportedPeerSerial = r->peerSerial;
        gIdleAckTime[slot] = now;
    } else {
        r->reportedPeerSerial = r->peerSerial;
        gIdleAckTime[slot] = 0;
    }
    // Raised after the old value went into the record, so a packet with serial 5 leaves
    // outgoingSerial at 6, and 6 is the stamp its messages get in SendPackets.
    ++r->outgoingSerial;
    return 1;
}

void ProcessAckRecord(int slot, const uint8_t* record, uint32_t length)
{
    PlayerNetRecord* r = ValidSlot(slot) ? gPlayerNetRecords[slot] : nullptr;
    if (!r || length < kAckRecordSize || length - kAckRecordSize > uint32_t(kMaxMissingDistances))
        return;
    uint32_t L = GetU32(record + 4);
    uint32_t serial = GetU32(record + 8);
    uint32_t echo = GetU32(record + 12);
    const uint8_t* distances = record + kAckRecordSize;
    uint32_t count = length - kAckRecordSize;
    // Handed back to the peer as the echo in our next acknowledgement, which tells it how far its
    // packets have been heard.
    r->peerSerial = serial;
    uint32_t largest = 0;
    bool listed[256] = {};
    for (uint32_t i = 0; i < count; ++i) {
        listed[distances[i]] = true;
        if (distances[i] > largest)
            largest = distances[i];
    }
    // With L = 10 and distances 1 and 3, H is 13. Everything up to 10 has arrived, and so has 12,
    // which lies below H without being listed. 11, 13 and whatever is above stay in the queue.
    uint32_t H = L + largest;
    RemoveQueued(r, [&](const NetRecordEntry& e, const NetSendInfo&) {
        if (!(e.flags & RECORD_RELIABLE))
            return false;
        if (e.sequence <= L)
            return true;
        if (count == 0 || e.sequence >= H)
            return false;
        uint32_t d = e.sequence - L;   // 1 .. 254 here
        return !listed[d];
    });
    // Lost: what went out before a packet the peer has since heard, and is neither in order
    // there nor held beyond a gap. With no gap listed the peer holds at most the one just
    // above the next it waits for, so everything above the last in order counts: a last
    // message lost with nothing after it would otherwise never go out again.
    for (int i = 0; i < r->queueCount; ++i) {
        const NetRecordEntry& e = r->queue[i];
        NetSendInfo& info = r->sendInfo[i];
        // The stamp is one above the packet's serial. A message sent with serial 5 has stamp 6 and
        // counts as lost from echo 7 on, so an echo of the very next packet does not trigger a
        // resend yet.
        if ((e.flags & RECORD_RELIABLE) && (e.flags & RECORD_SENT) && (e.sequence <= H || count == 0) &&
            info.sendTime && info.stamp && info.stamp < echo) {
            // The entry keeps RECORD_SENT for now. Sent with a send time of 0 is the mark that
            // SendPackets looks for.
            info.sendTime = 0;
            info.stamp = 0;
            r->ackNow = 1;
        }
    }
}

void SendPackets(NetGame* net)
{
    if (!gDirectPlay)
        return;
    if (gLastSendTick != 0 && gGameTick < gLastSendTick + kSendPassTicks)
        return;
    uint32_t now = HostTimeMs();
    if (gIsHost && !gLocalHostQuitting && gLocalPlayer &&
        (gHostAnnounceTime == 0 || now - gHostAnnounceTime >= kHostAnnounceMs)) {
        gHostAnnounceTime = now;
        SendHostAnnouncement(gLocalPlayer->m_slot);
    }
    // Runs before the queues are scanned, so that whatever it queues can leave in this same pass.
    if (net)
        net->FlushBundle();
    gLastSendTick = gGameTick;

    // Entries marked lost become unsent again. They keep their place in the queue and their
    // sequence number, so they go out ahead of newer messages.
    for (PlayerNetRecord* r : gPlayerNetRecords) {
        if (!r)
            continue;
        for (int i = 0; i < r->queueCount; ++i) {
            NetRecordEntry& e = r->queue[i];
            if ((e.flags & RECORD_RELIABLE) && (e.flags & RECORD_SENT) && r->sendInfo[i].sendTime == 0) {
                e.flags &= uint16_t(~RECORD_SENT);
                r->ackNow = 1;
            }
        }
    }

    int sent = 0;
    uint8_t packet[kPacketLimit + kAckRecordSize + kMaxMissingDistances];
    for (int turn = 0; turn < kPacketPeers && sent < kPacketsPerPass; ++turn) {
        // Stepped before use. If a pass starting from 2 sends to 3, 4 and 5, the next one begins
        // at 6.
        gSendCursor = (gSendCursor + 1) % kPacketPeers;
        int slot = gSendCursor;
        PlayerNetRecord* r = gPlayerNetRecords[slot];
        if (!r || r->peerId == 0 || gPeerTimeoutState[slot] != 0)
            continue;
        bool unsent = false;
        for (int i = 0; i < r->queueCount && !unsent; ++i)
            unsent = !(r->queue[i].flags & RECORD_SENT);
        // With nothing unsent, a peer is still visited every 250 ms, so that acknowledgements get
        // out even when there is no message to carry them.
        if (!unsent && r->lastSendTime && now - r->lastSendTime < kIdlePeerMs)
            continue;
        uint32_t size = 0;
        packet[size++] = kPacketMark;
        if (BuildAckRecord(slot, packet + size)) {
            r->lastSendTime = now;
            // The record's own length field says how many bytes BuildAckRecord wrote.
            size += GetU16(packet + size);
        }
        int included[kMaxQueuedMessages];
        int includedCount = 0;
        for (int i = 0; i < r->queueCount; ++i) {
            NetRecordEntry& e = r->queue[i];
            if (e.flags & RECORD_SENT)
                continue;
            // Stops at the first message that does not fit instead of trying smaller ones behind
            // it, which keeps the messages in queue order.
            if (size + e.length >= kPacketLimit)
                break;
            PutU16(packet + size, e.length);
            PutU16(packet + size + 2, e.flags);
            PutU32(packet + size + 4, e.sequence);
            memcpy(packet + size + kRecordHeaderSize, e.data, e.length - kRecordHeaderSize);
            size += e.length;
            // Only noted here. The entries are marked as sent after Send succeeds, so a failed
            // packet leaves them to be packed again in a later pass.
            included[includedCount++] = i;
        }
        // Nothing but the mark: no packet goes out, and the pass limit is not used up.
        if (size <= 1)
            continue;
        HostResult result = gDirectPlay->Send(HostNetId(gLocalDpid), HostNetId(r->peerId), 0, packet, size);
        // Busy ends the whole pass, while other errors only skip this peer. The cursor stays here,
        // so the next pass starts with the slot after it.
        if (result == DPERR_BUSY) {
            ReportSendError(result, 1);
            return;
        }
        if (result != DP_OK) {
            ReportSendError(result, 2);
            continue;
        }
        ++sent;
        r->ackNow = 0;
        for (int k = 0; k < includedCount; ++k) {
            int i = included[k];
            r->sendInfo[i].sendTime = now;
            r->sendInfo[i].stamp = r->outgoingSerial;
            r->queue[i].flags |= RECORD_SENT;
        }
        // Unreliable messages are finished once sent. This has to follow the loop above, because
        // removal shifts the entries that included refers to.
        RemoveQueued(r, [](const NetRecordEntry& e, const NetSendInfo&) {
            return (e.flags & RECORD_SENT) && !(e.flags & RECORD_RELIABLE);
        });
    }
}

void ReadPackets(NetGame* net)
{
    if (!gDirectPlay)
        return;
    uint8_t buffer[kPacketReceiveSize];
    for (int turn = 0; turn < kReceivesPerCall; ++turn) {
        HostNetId from = 0, to = 0;
        uint32_t size = sizeof buffer;
        if (gDirectPlay->Receive(&from, &to, 1, buffer, &size) != DP_OK)
            return;
        if (size > sizeof buffer)
            continue;
        // Id 0 is DirectPlay's own sender for system messages. They carry no packet mark and go
        // straight to the message handler.
        if (from == 0) {
            HandleNetMessage(net, buffer, size, 0);
            continue;
        }
        // -1 is no machine's id: it would match a free slot.
        int32_t sender = int32_t(from);
        if (sender == -1 || sender == gLocalDpid)
            continue;
        int slot = FindPlayerByDpid(sender);
        if (slot < 0 || size == 0)
            continue;
        // Without the mark there are no records to read. Only a first byte of 19 is acted on, and
        // only by the host.
        if (buffer[0] != kPacketMark) {
            if (buffer[0] == 19 && gIsHost)
                AnswerLateClockSynch(slot);
            continue;
        }
        if (gPeerTimeoutState[slot] == 1 || gPeerTimeoutState[slot] == 2 || !PlayerInGame(slot))
            continue;
        // A new peer id in a known slot starts with a fresh record, which also discards what was
        // queued for the old one.
        PlayerNetRecord* r = RecordFor(slot, sender);
        if (!r)
            continue;
        // Any marked packet from the peer counts as a sign of life, even one too short to hold a
        // record.
        r->lastHeardTime = HostTimeMs();
        // The mark and one record header make 9 bytes; WalkPacket depends on this minimum.
        if (size >= 9)
            WalkPacket(net, slot, r, buffer, size);
    }
}
