// The packet layer: every game message between machines goes through it. Each peer (another
// human player's machine, named by player slot 0..7) has an outgoing queue; every 8 game
// ticks a send pass packs queued messages for a few peers, each packet led by an
// acknowledgement record, into one non-guaranteed session message. The receiver unpacks
// the records, drops stale and duplicate ones, holds early reliable ones until the gap is
// filled and hands each message, in order, to HandleNetMessage. Reliable messages stay
// queued until acknowledged and go out again when the peer's acknowledgements show them
// lost. Payloads are zero-run coded when that makes them shorter.
//
// Packet: the mark 0x20, then records. Record: u16 length (header and payload, at least 8),
// u16 flags, u32 sequence, payload. Acknowledgement record (flags 8, always first): u32
// last in order, u32 serial, u32 echo, then up to 255 distance bytes of missing reliable
// numbers. Zero-run code: control c <= 0x7F is followed by c + 1 literal bytes; c >= 0x80
// stands for 257 - c zeros (0x80 reads as 129).
#pragma once
#include <cstdint>

class NetGame;

constexpr uint8_t kPacketMark = 0x20;
constexpr uint16_t RECORD_COMPRESSED = 1;
constexpr uint16_t RECORD_RELIABLE = 2;
constexpr uint16_t RECORD_SENT = 4;   // outgoing queue only, never on the wire
constexpr uint16_t RECORD_ACK = 8;

constexpr int kPacketPeers = 8;
constexpr int32_t kSendPassTicks = 8;
constexpr int kPacketsPerPass = 3;
constexpr int kReceivesPerCall = 10;
constexpr uint32_t kPacketLimit = 1024;        // packets stay under it
constexpr uint32_t kMaxNetMessage = 560;       // messages of 1..560 bytes
constexpr int kMaxQueuedMessages = 1000;
constexpr int kMaxStoredMessages = 2000;
constexpr uint32_t kPacketReceiveSize = 4096;
constexpr uint32_t kRecordHeaderSize = 8;
constexpr uint32_t kAckRecordSize = 16;        // before its distance bytes
constexpr int kMaxMissingDistances = 255;
constexpr uint32_t kIdleAckMs = 1000;
constexpr uint32_t kIdlePeerMs = 250;
constexpr uint32_t kHostAnnounceMs = 20000;

// QueuePacket modes.
constexpr int kQueueUnreliable = 1;
constexpr int kQueueReliable = 2;

// One queued or stored message: length of header and payload as on the wire, flags,
// sequence and the owned payload (length - 8 bytes).
struct NetRecordEntry {
    uint16_t length;
    uint16_t flags;
    uint32_t sequence;
    uint8_t* data;
};

struct NetSendInfo {
    uint32_t sendTime;   // 0: not sent, or marked lost
    uint32_t stamp;      // the outgoing serial after the packet that carried it
};

// One peer's reliability state; it owns every queued and stored payload.
struct PlayerNetRecord {
    int32_t peerId;
    uint32_t lastUnreliableIn;
    uint32_t unreliableOut;
    uint32_t lastInOrder;
    uint32_t reliableOut;
    NetSendInfo sendInfo[kMaxQueuedMessages];   // parallel to the queue
    int32_t queueCount;
    NetRecordEntry queue[kMaxQueuedMessages];
    int32_t storeCount;
    NetRecordEntry store[kMaxStoredMessages];   // early reliable messages, decoded
    uint32_t peerSerial;
    uint32_t outgoingSerial;
    uint32_t reportedPeerSerial;
    uint32_t lastSendTime;    // of the last packet that carried an acknowledgement
    uint32_t lastHeardTime;   // of the last packet from the peer
    int32_t ackNow;           // a loss was seen: the next packet carries an acknowledgement
};

// Null where a slot has no record.
extern PlayerNetRecord* gPlayerNetRecords[kPacketPeers];
// Per slot: 0 connected, 1 timed out (the watchdog drops the player), 2 dropped.
extern int32_t gPeerTimeoutState[kPacketPeers];
extern uint32_t gIdleAckTime[kPacketPeers];
extern int32_t gLastSendTick;   // game tick of the last send pass, 0 before the first
extern int32_t gSendCursor;
extern uint32_t gHostAnnounceTime;

// 1 when queued, 0 when not. Mode 2 reliable, 1 unreliable; the data is copied.
int QueuePacket(int slot, uint32_t length, const uint8_t* data, int mode);
// The two ways of addressing: every connected peer; or the machine of player P (every peer
// when P is a computer side, whose network id is 0).
void QueueForEveryPeer(uint32_t length, const uint8_t* data, int mode);
void QueueForPlayerMachine(int playerSlot, uint32_t length, const uint8_t* data, int mode);
// One send pass, at most once per 8 game ticks.
void SendPackets(NetGame* net);
// Receives and unpacks up to 10 waiting session messages.
void ReadPackets(NetGame* net);
// Writes an acknowledgement record to out (at least 16 + 255 bytes): 1 when one is due.
int BuildAckRecord(int slot, uint8_t* out);
// The distance bytes of missing reliable numbers (at most 255).
int ListMissingSeqs(int slot, uint8_t* out);
// Applies a received acknowledgement record of length bytes (checked by the caller).
void ProcessAckRecord(int slot, const uint8_t* record, uint32_t length);
// Encoded length; out holds at least length + length / 128 + 1 bytes.
uint32_t CompressZeroRuns(const uint8_t* in, uint8_t* out, uint32_t length);
// Decoded length, or -1 when the code is cut short or would pass capacity.
int32_t ExpandZeroRuns(const uint8_t* in, uint32_t length, uint8_t* out, uint32_t capacity);
void FreePlayerNetRecord(int slot);
// 1 when the slot has no record or 10 or more queued messages. (Also called
// IsLinkBusy.)
int IsSendQueueBacklogged(int slot);
