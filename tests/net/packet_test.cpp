// The packet layer over the in-memory wire: zero-run coding, queueing and its limits, the
// receiving side's records as a table of packets, acknowledgements and resends, the send
// pass's limits, and long runs under loss, duplication and reordering in which every
// reliable message arrives once and in order and no stale unreliable one is delivered.
#include "net/packet.h"

#include "content/kitfile.h"
#include "netfixture.h"

#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace netfixture;

namespace {

std::vector<uint8_t> Encode(const std::vector<uint8_t>& in)
{
    // Literals cost one code byte per 128, so the longest result is the input plus its size over
    // 128, rounded up. For 300 literals that is 303 bytes and this buffer has 304. The spare bytes
    // also give an empty input a real buffer to point at.
    std::vector<uint8_t> out(in.size() + in.size() / 128 + 2);
    out.resize(CompressZeroRuns(in.data(), out.data(), uint32_t(in.size())));
    return out;
}

// These cases pin the exact coded bytes. A code below 0x80 announces code + 1 literal bytes, so
// 0x02 is followed by three. A code from 0x80 up stands alone for 257 - code zeros: 0xFF is 2,
// 0xFE is 3 and 0x81 is 128.
TEST(ZeroRunTest, EncodedForms)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> in;
        std::vector<uint8_t> out;
    };
    // The values run from 1 to 250 and never hit zero, so no zero run can split the literals and
    // only the 128-byte limit does.
    std::vector<uint8_t> literal300(300);
    for (size_t i = 0; i < literal300.size(); ++i)
        literal300[i] = uint8_t(1 + i % 250);
    // The expected code is built from pieces of 128, 128 and 44 bytes, with code bytes 0x7F, 0x7F
    // and 0x2B.
    std::vector<uint8_t> literal300Out;
    for (size_t at = 0; at < 300; at += 128) {
        size_t n = std::min<size_t>(128, 300 - at);
        literal300Out.push_back(uint8_t(n - 1));
        literal300Out.insert(literal300Out.end(), literal300.begin() + long(at), literal300.begin() + long(at + n));
    }
    // A lone zero is kept as a literal, since a run needs at least two. That is why 129 zeros end
    // in a one-byte literal after the full run of 128, while 130 zeros end in a second run code.
    const Case cases[] = {
        {"128 zeros", std::vector<uint8_t>(128, 0), {0x81}},
        {"2 zeros", {0, 0}, {0xFF}},
        {"abc", {'a', 'b', 'c'}, {0x02, 'a', 'b', 'c'}},
        {"a single zero between literals", {'a', 0, 'b'}, {0x02, 'a', 0, 'b'}},
        {"one zero", {0}, {0x00, 0}},
        {"129 zeros", std::vector<uint8_t>(129, 0), {0x81, 0x00, 0}},
        {"130 zeros", std::vector<uint8_t>(130, 0), {0x81, 0xFF}},
        {"literal then zeros", {'x', 0, 0, 0}, {0x00, 'x', 0xFE}},
        {"zeros then literal", {0, 0, 'y'}, {0xFF, 0x00, 'y'}},
        {"300 literals", literal300, literal300Out},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Encode(c.in), c.out) << c.what;
}

TEST(ZeroRunTest, RoundTripsAndBadCodes)
{
    std::mt19937 rng(5);
    for (int run = 0; run < 500; ++run) {
        // Lengths run from 0 to 560, so both the empty message and the longest one can come up.
        std::vector<uint8_t> in(rng() % 561);
        // About two bytes in three are zero, which mixes runs, lone zeros and short literals in
        // one input.
        for (uint8_t& b : in)
            b = rng() % 3 ? 0 : uint8_t(rng());
        std::vector<uint8_t> code = Encode(in);
        // This is the worst case for all-literal input, one byte less than Encode allocates. A
        // coder that spent extra bytes on switching between runs and literals would exceed it.
        EXPECT_LE(code.size(), in.size() + in.size() / 128 + 1);
        std::vector<uint8_t> back(kMaxNetMessage);
        int32_t n = ExpandZeroRuns(code.data(), uint32_t(code.size()), back.data(), uint32_t(back.size()));
        ASSERT_EQ(n, int32_t(in.size()));
        back.resize(size_t(n));
        EXPECT_EQ(back, in);
    }
    uint8_t out[kMaxNetMessage];
    const uint8_t cut[] = {0x05, 'a', 'b'};   // six literals promised, two there
    EXPECT_EQ(ExpandZeroRuns(cut, sizeof cut, out, sizeof out), -1);
    const uint8_t eightyZeros[] = {0x80};   // the encoder never writes it: 129 zeros
    EXPECT_EQ(ExpandZeroRuns(eightyZeros, 1, out, sizeof out), 129);
    // Five codes of 128 zeros each ask for 640 bytes, more than the output holds, so the expansion
    // must be refused as a whole and not cut to fit.
    std::vector<uint8_t> tooLong(5, 0x81);   // 640 zeros
    EXPECT_EQ(ExpandZeroRuns(tooLong.data(), uint32_t(tooLong.size()), out, sizeof out), -1);
}

// A valid 8-byte tick message carrying a number.
std::vector<uint8_t> Numbered(uint32_t n)
{
    kit::Bytes b;
    b.U8('H');
    b.U8(30);
    b.U16(0);
    b.U32(n);
    return b.Data();
}

uint32_t NumberOf(const std::vector<uint8_t>& tick)
{
    // A message too short to hold a number yields ~0u, so a wrong delivery shows up as a mismatch
    // in the expected list and nothing is read past the end.
    return tick.size() >= 8 ? uint32_t(tick[4]) | (uint32_t(tick[5]) << 8) | (uint32_t(tick[6]) << 16) |
                                  (uint32_t(tick[7]) << 24)
                            : ~0u;
}

// One record as a test wants it on the wire. Flags and payload are written as given, with no
// check, so that a table can also describe records a correct sender would not produce.
struct Rec {
    uint16_t flags;
    uint32_t sequence;
    std::vector<uint8_t> payload;
    int length = -1;   // the header's length when it must lie
};

std::vector<uint8_t> Packet(const std::vector<Rec>& records)
{
    // A packet is the mark byte followed by records back to back, each with an 8-byte header: two
    // bytes of length, two of flags and four of sequence.
    kit::Bytes b;
    b.U8(kPacketMark);
    for (const Rec& r : records) {
        // The length counts the header too, so an 8-byte payload gives 16. A false length changes
        // only this field: the record that claims 40 still has just 16 bytes on the wire.
        b.U16(uint16_t(r.length >= 0 ? r.length : int(8 + r.payload.size())));
        b.U16(r.flags);
        b.U32(r.sequence);
        b.Raw(r.payload.data(), r.payload.size());
    }
    return b.Data();
}

// The sequence number is also the content, so the list of delivered numbers shows directly in
// which order the sequences came out.
Rec Reliable(uint32_t n) { return {RECORD_RELIABLE, n, Numbered(n)}; }
Rec Unreliable(uint32_t seq, uint32_t n) { return {0, seq, Numbered(n)}; }

std::vector<uint32_t> Numbers(const Machine& m)
{
    // Nothing is cleared here, so a test that feeds packets twice sees the numbers of both feeds
    // in the second list.
    std::vector<uint32_t> out;
    for (const auto& t : m.net->m_receivedTicks)
        out.push_back(NumberOf(t));
    return out;
}

// Three machines share a game and the tests look at machine 0. Records, queues and received
// messages last for the whole test, so each Feed builds on what the earlier ones left.
class PacketTest : public ::testing::Test {
protected:
    // Machine 0 is a client here, so that no host announcement joins its queues.
    void SetUp() override { g[0].isHost = 0; }

    // Hands packets from slot 1's machine (or another id) to machine 0 and reads them.
    void Feed(const std::vector<std::vector<uint8_t>>& packets, HostNetId from = DpidOf(1))
    {
        // All packets are waiting before the first is read, so their order in the list is the
        // order of arrival.
        for (const auto& p : packets)
            g[0].session->PutInFront(from, p);
        g[0].Run([&] {
            while (!g[0].session->m_front.empty())
                ReadPackets(gNetGame);
        });
    }
    PlayerNetRecord* RecordOf(int machine, int slot) { return g[machine].records[slot]; }

    Game g{3};
};

TEST(PacketTableTest, ReceivedPackets)
{
    std::vector<uint8_t> bigZeros(561, 0);
    std::vector<uint8_t> bigLiteral(561, 7);
    // Each inner list of packets is one datagram. The field delivered holds message contents,
    // while lastInOrder and stored describe the sequence state left behind, so a case can tell a
    // message that was dropped from one that is being held for a gap.
    struct Case {
        const char* what;
        std::vector<std::vector<Rec>> packets;
        std::vector<uint32_t> delivered;
        uint32_t lastInOrder;
        int stored;
    };
    // Two kinds of damage differ. A length that cannot be right ends the walk, as the next record
    // can no longer be found, while a record with bad flags or content is skipped and the walk
    // goes on. A skipped record also uses up no sequence number: after the oversized message
    // numbered 1, Reliable(1) in the same packet is still delivered.
    const Case cases[] = {
        {"in order, several to a packet", {{Reliable(1), Reliable(2)}, {Reliable(3)}}, {1, 2, 3}, 3, 0},
        {"early ones wait for the gap", {{Reliable(1)}, {Reliable(3)}, {Reliable(4)}}, {1}, 1, 2},
        {"the gap filled", {{Reliable(1)}, {Reliable(3), Reliable(4)}, {Reliable(2)}}, {1, 2, 3, 4}, 4, 0},
        {"a duplicate", {{Reliable(1)}, {Reliable(1)}, {Reliable(2), Reliable(2)}}, {1, 2}, 2, 0},
        {"an early one twice is stored once", {{Reliable(3)}, {Reliable(3)}}, {}, 0, 1},
        {"a stale unreliable one", {{Unreliable(5, 50)}, {Unreliable(3, 30)}, {Unreliable(6, 60)}}, {50, 60}, 0, 0},
        {"a record claiming length 4", {{{RECORD_RELIABLE, 1, Numbered(1), 4}}}, {}, 0, 0},
        {"a record past the packet's end stops the walk",
         {{Reliable(1), {RECORD_RELIABLE, 2, Numbered(2), 40}, Reliable(3)}},
         {1},
         1,
         0},
        {"flags no message carries", {{{RECORD_SENT, 1, Numbered(1)}, {9, 1, Numbered(1)}, {16, 1, Numbered(1)},
                                       Reliable(1)}}, {1}, 1, 0},
        {"an acknowledgement cut short", {{{RECORD_ACK, 0, {1, 2, 3}}, Reliable(1)}}, {1}, 1, 0},
        {"a compressed message", {{{RECORD_RELIABLE | RECORD_COMPRESSED, 1, Encode(Numbered(7))}}}, {7}, 1, 0},
        {"compressed past 560 bytes", {{{RECORD_RELIABLE | RECORD_COMPRESSED, 1, Encode(bigZeros)}, Reliable(1)}},
         {1}, 1, 0},
        {"compressed and cut short", {{{RECORD_RELIABLE | RECORD_COMPRESSED, 1, {0x07, 'H', 30}}}}, {}, 0, 0},
        {"a literal past 560 bytes", {{{RECORD_RELIABLE, 1, bigLiteral}}}, {}, 0, 0},
    };
    for (const Case& c : cases) {
        // Every case starts with a new game, because sequence numbers and held messages left by
        // one case would change what the next one delivers.
        Game fresh(3);
        std::vector<std::vector<uint8_t>> packets;
        for (const auto& recs : c.packets)
            packets.push_back(Packet(recs));
        for (const auto& p : packets)
            fresh[0].session->PutInFront(DpidOf(1), p);
        fresh[0].Run([&] {
            while (!fresh[0].session->m_front.empty())
                ReadPackets(gNetGame);
        });
        EXPECT_EQ(Numbers(fresh[0]), c.delivered) << c.what;
        PlayerNetRecord* r = fresh[0].records[1];
        // The record must exist even in cases that deliver nothing: a packet from a known player
        // creates it whether or not its contents turn out to be usable.
        ASSERT_NE(r, nullptr) << c.what;
        EXPECT_EQ(r->lastInOrder, c.lastInOrder) << c.what;
        EXPECT_EQ(r->storeCount, c.stored) << c.what;
    }
}

TEST_F(PacketTest, MissingNumbersLeaveOutTheOneJustBelowTheHighest)
{
    // Each entry is a one-byte distance from the last number in order, from 1 to 255, so 256 bytes
    // hold any list.
    uint8_t out[256];
    Feed({Packet({Reliable(1)}), Packet({Reliable(3)})});
    g[0].Run([&] { EXPECT_EQ(ListMissingSeqs(1, out), 0); });   // 2 is just below 3
    Feed({Packet({Reliable(4)})});
    g[0].Run([&] {
        ASSERT_EQ(ListMissingSeqs(1, out), 1);
        EXPECT_EQ(out[0], 1);   // L = 1, M = 4: 2 is missing
    });
    Feed({Packet({Reliable(9), Reliable(7)})});
    g[0].Run([&] {
        ASSERT_EQ(ListMissingSeqs(1, out), 3);   // 2, 5 and 6; 8 is just below 9
        // With 1 the last in order, the distances are 2 - 1, 5 - 1 and 6 - 1.
        EXPECT_EQ(std::vector<uint8_t>(out, out + 3), (std::vector<uint8_t>{1, 4, 5}));
    });
    // Numbers 256 and more beyond the last in order are not listed.
    Feed({Packet({Reliable(400)})});
    g[0].Run([&] {
        int n = ListMissingSeqs(1, out);
        // Distances 1 to 255 stand for the numbers 2 to 256. Of these 3, 4, 7 and 9 are held,
        // which leaves 251 entries. Number 8 is now among them, since the highest number is 400
        // and no longer 9.
        EXPECT_EQ(n, 255 - 4);
        // The last distance, 255, is number 256, which has not come yet.
        EXPECT_EQ(out[n - 1], 255);
    });
    // A message held at the largest distance, 255, is not listed as missing.
    Feed({Packet({Reliable(256)})});
    g[0].Run([&] {
        int n = ListMissingSeqs(1, out);
        // Number 256 is now held as the fifth in range, so 250 entries are left and the last is
        // distance 254, number 255.
        EXPECT_EQ(n, 255 - 5);
        EXPECT_EQ(out[n - 1], 254);
    });
}

TEST(PacketTableTest, PacketsThatAreNotRead)
{
    struct Case {
        const char* what;
        HostNetId from;
        std::vector<uint8_t> bytes;
        void (*before)();
    };
    // Nine bytes are the mark and one full record header. The short case has the right mark but
    // lacks the last header byte, and the nine-byte case is well formed except for its first byte,
    // so each fails for one reason only.
    const Case cases[] = {
        {"from an id no slot has", 0x999, Packet({Reliable(1)}), nullptr},
        {"from this machine's own id", DpidOf(0), Packet({Reliable(1)}), nullptr},
        {"not a packet", DpidOf(1), {0x21, 8, 0, 2, 0, 1, 0, 0, 0}, nullptr},
        {"under nine bytes", DpidOf(1), {kPacketMark, 8, 0, 2, 0, 1, 0, 0}, nullptr},
        {"from a timed-out player", DpidOf(1), Packet({Reliable(1)}), [] { gPeerTimeoutState[1] = 1; }},
        {"from a dropped player", DpidOf(1), Packet({Reliable(1)}), [] { gPeerTimeoutState[1] = 2; }},
        {"from a player out of the mission", DpidOf(1), Packet({Reliable(1)}), [] { gPlayers[1]->m_active = 0; }},
    };
    for (const Case& c : cases) {
        Game fresh(3);
        // The packet is already waiting when the hook changes the player's state, so the state
        // that counts is the one at reading time and not at arrival.
        fresh[0].session->PutInFront(c.from, c.bytes);
        fresh[0].Run([&] {
            if (c.before)
                c.before();
            ReadPackets(gNetGame);
        });
        EXPECT_TRUE(fresh[0].net->m_receivedTicks.empty()) << c.what;
        // For a short packet from slot 1 the test makes no claim about the record. In the other
        // cases the packet must be turned away before a record for slot 1 is made.
        bool under9 = c.bytes.size() < 9 && c.from == DpidOf(1);
        if (!under9) {
            EXPECT_EQ(fresh[0].records[1], nullptr) << c.what;
        }
        gPlayers[1]->m_active = 1;
    }
}

TEST_F(PacketTest, QueueingAndItsLimits)
{
    std::vector<uint8_t> m560(560, 1), m600(600, 1), mostlyZero(92, 0);
    mostlyZero[0] = 'H';
    mostlyZero[1] = 21;
    mostlyZero[8] = 3;
    g[0].Run([&] {
        // Refused calls use up no sequence number: after these two the first accepted message is
        // still number 1, and the call with the unknown mode leaves no gap before number 2.
        EXPECT_EQ(QueuePacket(1, 600, m600.data(), kQueueReliable), 0);
        EXPECT_EQ(QueuePacket(1, 0, m560.data(), kQueueReliable), 0);
        EXPECT_EQ(QueuePacket(1, 560, m560.data(), kQueueReliable), 1);
        EXPECT_EQ(QueuePacket(1, 560, m560.data(), 3), 0);   // no such mode
        EXPECT_EQ(QueuePacket(1, 92, mostlyZero.data(), kQueueReliable), 1);
        EXPECT_EQ(QueuePacket(1, 4, m560.data(), kQueueUnreliable), 1);
        PlayerNetRecord* r = gPlayerNetRecords[1];
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(r->queueCount, 3);
        // Coding 560 nonzero bytes would take five code bytes and give 565, so the message stays
        // as it is and its record is 8 + 560 = 568 bytes long.
        EXPECT_EQ(r->queue[0].flags, RECORD_RELIABLE);   // 560 ones do not get shorter
        EXPECT_EQ(r->queue[0].length, 568);
        EXPECT_EQ(r->queue[0].sequence, 1u);
        EXPECT_EQ(r->queue[1].flags, RECORD_RELIABLE | RECORD_COMPRESSED);
        // The code is 0x01 'H' 21, a run of 6 zeros, 0x00 3 and a run of 83 zeros: 7 bytes for 92,
        // so the record is 15 bytes long.
        EXPECT_EQ(r->queue[1].length, 8 + Encode(mostlyZero).size());
        EXPECT_EQ(r->queue[1].sequence, 2u);
        EXPECT_EQ(r->queue[2].flags, 0);
        EXPECT_EQ(r->queue[2].sequence, 1u);   // unreliable numbers count apart
        EXPECT_EQ(IsSendQueueBacklogged(1), 0);
        // A slot without a record counts as backlogged, so a 1 from this call does not prove that
        // a queue exists.
        EXPECT_EQ(IsSendQueueBacklogged(2), 1);   // no record

        // No session object, a timed-out peer, a slot without a machine or a player out of
        // the mission: nothing is queued.
        HostNetSession* s = gDirectPlay;
        // Each obstacle is taken away again before the next is set up, so every refusal has a
        // single cause.
        gDirectPlay = nullptr;
        EXPECT_EQ(QueuePacket(2, 4, m560.data(), kQueueReliable), 0);
        gDirectPlay = s;
        gPeerTimeoutState[2] = 1;
        EXPECT_EQ(QueuePacket(2, 4, m560.data(), kQueueReliable), 0);
        gPeerTimeoutState[2] = 0;
        EXPECT_EQ(QueuePacket(5, 4, m560.data(), kQueueReliable), 0);
        gPlayers[2]->m_active = 0;
        EXPECT_EQ(QueuePacket(2, 4, m560.data(), kQueueReliable), 0);
        // None of the refusals may leave an empty record behind.
        EXPECT_EQ(gPlayerNetRecords[2], nullptr);
        gPlayers[2]->m_active = 1;

        // A slot whose machine changed gets a fresh record.
        auto* p1 = static_cast<HumanPlayer*>(gPlayers[1]);
        p1->m_networkId = 0x7001;
        EXPECT_EQ(QueuePacket(1, 4, m560.data(), kQueueReliable), 1);
        EXPECT_EQ(gPlayerNetRecords[1]->peerId, 0x7001);
        // The count is 1 and not 4: the three messages queued for the former machine went with its
        // record, so the new machine does not receive them or inherit their numbering.
        EXPECT_EQ(gPlayerNetRecords[1]->queueCount, 1);
        p1->m_networkId = int32_t(DpidOf(1));
    });
}

TEST_F(PacketTest, AcknowledgementRecordsOfTheWrongSizeAreDropped)
{
    // Behind the 8-byte header come the sender's serial, the serial it echoes back, and then one
    // byte for each missing distance.
    auto ack = [](uint32_t serial, size_t distances) {
        Rec r{RECORD_ACK, 0, {}};
        kit::Bytes b;
        b.U32(serial);   // the serial; last in order 0 sits in the header's sequence
        b.U32(0);
        b.Zeros(distances);
        r.payload = b.Data();
        return r;
    };
    Feed({Packet({ack(55, 256), Reliable(1)})});   // 256 distances: too many
    // The serial stays 0, so the oversized record has no partial effect, and the reliable record
    // behind it is still delivered.
    EXPECT_EQ(RecordOf(0, 1)->peerSerial, 0u);
    EXPECT_EQ(Numbers(g[0]), std::vector<uint32_t>{1});
    Feed({Packet({ack(56, 255), Reliable(2)})});
    EXPECT_EQ(RecordOf(0, 1)->peerSerial, 56u);
    EXPECT_EQ(Numbers(g[0]), (std::vector<uint32_t>{1, 2}));
}

TEST_F(PacketTest, ToAPlayersMachineOrToEveryPeer)
{
    uint8_t m[4] = {'H', 1, 2, 3};
    g[0].Run([&] {
        QueueForPlayerMachine(2, 4, m, kQueueReliable);
        EXPECT_EQ(gPlayerNetRecords[1], nullptr);
        ASSERT_NE(gPlayerNetRecords[2], nullptr);
        EXPECT_EQ(gPlayerNetRecords[2]->queueCount, 1);
        // A computer side has no machine: every peer gets it, and this machine none.
        QueueForPlayerMachine(kImperiumSlot, 4, m, kQueueReliable);
        ASSERT_NE(gPlayerNetRecords[1], nullptr);
        EXPECT_EQ(gPlayerNetRecords[1]->queueCount, 1);
        EXPECT_EQ(gPlayerNetRecords[2]->queueCount, 2);
        // This machine has no queue to itself even when a message goes to all.
        EXPECT_EQ(gPlayerNetRecords[0], nullptr);
        // A peer that timed out is left out of "every peer".
        gPeerTimeoutState[2] = 1;
        QueueForEveryPeer(4, m, kQueueReliable);
        EXPECT_EQ(gPlayerNetRecords[1]->queueCount, 2);
        EXPECT_EQ(gPlayerNetRecords[2]->queueCount, 2);
    });
}

// Slot 1 gets unreliable messages and slot 2 reliable ones, so the two outcomes of a full queue
// can be told apart. A lost unreliable message is harmless, but a reliable one that is refused can
// never reach the peer, so the peer is given up.
TEST_F(PacketTest, AFullQueueRefusesAndAReliableOneTimesThePeerOut)
{
    uint8_t m[4] = {'H', 1, 2, 3};
    g[0].Run([&] {
        for (int i = 0; i < kMaxQueuedMessages; ++i)
            ASSERT_EQ(QueuePacket(1, 4, m, kQueueUnreliable), 1);
        EXPECT_EQ(QueuePacket(1, 4, m, kQueueUnreliable), 0);
        EXPECT_EQ(gPeerTimeoutState[1], 0);
        for (int i = 0; i < kMaxQueuedMessages; ++i)
            ASSERT_EQ(QueuePacket(2, 4, m, kQueueReliable), 1);
        // The queue reports a backlog as soon as it is full, before any message is refused, so a
        // caller can ask first and avoid the timeout.
        EXPECT_EQ(IsSendQueueBacklogged(2), 1);
        EXPECT_EQ(QueuePacket(2, 4, m, kQueueReliable), 0);
        EXPECT_EQ(gPeerTimeoutState[2], 1);
        FreePlayerNetRecord(2);
        EXPECT_EQ(gPlayerNetRecords[2], nullptr);
    });
}

// Runs send passes of machine 0 over t ms in steps, counting the packets that left for slot 1.
int PacketsOver(Game& g, uint32_t ms, uint32_t step)
{
    // The list of sent packets grows for the whole test, so only those added from here on are
    // counted.
    size_t before = g[0].session->m_sent.size();
    // One pass runs per step. The game tick makes each pass due and the clock moves on separately
    // after it, so 3000 ms in steps of 100 are 30 passes and the first runs at the current time.
    for (uint32_t t = 0; t < ms; t += step) {
        g[0].Run([&] {
            gGameTick += kSendPassTicks;
            SendPackets(gNetGame);
        });
        HostAdvanceTime(step);
    }
    int n = 0;
    for (size_t i = before; i < g[0].session->m_sent.size(); ++i)
        n += g[0].session->m_sent[i].to == DpidOf(1);
    return n;
}

TEST_F(PacketTest, AnIdlePeerGetsAnAcknowledgementAtMostOnceASecond)
{
    Feed({Packet({Reliable(1)})});   // a record for slot 1, and something new from it
    EXPECT_EQ(PacketsOver(g, 100, 100), 1);   // the first acknowledgement goes at once
    // Counted from the first acknowledgement, these passes run at 100, 200 and so on to 3000 ms,
    // and those at 1000, 2000 and 3000 send one.
    EXPECT_EQ(PacketsOver(g, 3000, 100), 3);   // then once a second, nothing else
    const Datagram& last = g[0].session->m_sent.back();
    // With no gap to report and nothing queued, the packet is the mark byte and an acknowledgement
    // without distances.
    EXPECT_EQ(last.bytes.size(), 1u + kAckRecordSize);
}

TEST_F(PacketTest, WhilePausedNothingLeavesButPacketsAreStillRead)
{
    uint8_t m[4] = {'H', 1, 2, 3};
    g[0].Run([&] {
        // A pass is made at this tick first, so later calls at the same tick are not due. Without
        // it the queued message could leave in the loop below and the test would not show the
        // pause.
        gGameTick = 100;
        SendPackets(gNetGame);   // the pass of tick 100
        QueuePacket(1, 4, m, kQueueReliable);
    });
    // The loop lets two seconds of clock time go by, enough for an idle acknowledgement, so this
    // count also shows that such a packet does not leave while the tick stands still.
    size_t sent = g[0].session->m_sent.size();
    // Paused: the game tick stands still.
    for (int i = 0; i < 20; ++i) {
        g[0].Run([&] { SendPackets(gNetGame); });
        HostAdvanceTime(100);
    }
    EXPECT_EQ(g[0].session->m_sent.size(), sent);
    Feed({Packet({Reliable(1), Reliable(2)})});
    EXPECT_EQ(RecordOf(0, 1)->lastInOrder, 2u);
    g[0].Run([&] {
        // Eight ticks on, a pass is due again and the message held since tick 100 can go.
        gGameTick = 108;
        SendPackets(gNetGame);
    });
    EXPECT_GT(g[0].session->m_sent.size(), sent);
}

TEST(PacketPassTest, APassSendsAtMostThreePacketsInTurn)
{
    Game big(8);
    uint8_t m[4] = {'H', 1, 2, 3};
    big[0].Run([&] {
        for (int slot = 1; slot < 8; ++slot)
            QueuePacket(slot, 4, m, kQueueReliable);
        // Seven peers at no more than three packets a pass need at least three passes. The exact
        // order shows that a pass goes on after the slot served last: one that began again at slot
        // 1 would repeat early slots and leave the later ones out.
        std::vector<HostNetId> order;
        for (int pass = 0; pass < 3; ++pass) {
            size_t before = big[0].session->m_sent.size();
            gGameTick += kSendPassTicks;
            SendPackets(gNetGame);
            EXPECT_LE(big[0].session->m_sent.size() - before, size_t(kPacketsPerPass));
            for (size_t i = before; i < big[0].session->m_sent.size(); ++i)
                order.push_back(big[0].session->m_sent[i].to);
        }
        std::vector<HostNetId> expected;
        for (int slot = 1; slot < 8; ++slot)
            expected.push_back(DpidOf(slot));
        EXPECT_EQ(order, expected);
    });
}

TEST_F(PacketTest, ABacklogGoesOutInPacketsUnderAKilobyte)
{
    std::mt19937 rng(3);
    g[0].Run([&] {
        for (int i = 0; i < 40; ++i) {
            std::vector<uint8_t> m(100);
            // No byte is zero, so nothing is compressed and every record is exactly 108 bytes
            // long, which the arithmetic below relies on.
            for (uint8_t& b : m)
                b = uint8_t(1 + rng() % 255);
            QueuePacket(1, uint32_t(m.size()), m.data(), kQueueReliable);
        }
        gGameTick += kSendPassTicks;
        SendPackets(gNetGame);
    });
    ASSERT_FALSE(g[0].session->m_sent.empty());
    size_t sentMessages = 0;
    for (const Datagram& d : g[0].session->m_sent) {
        EXPECT_LT(d.bytes.size(), kPacketLimit);
        EXPECT_GT(d.bytes.size(), kPacketLimit - 108 - kAckRecordSize);   // full but for one
        // Nine records with the mark and the 16-byte acknowledgement make 989 bytes; a tenth would
        // make 1097, over a kilobyte. So (989 - 17) / 108 gives 9, and the other 31 messages wait
        // for later passes.
        sentMessages += (d.bytes.size() - 1 - kAckRecordSize) / 108;
    }
    EXPECT_EQ(g[0].session->m_sent.size(), 1u);   // one peer, one packet a pass
    EXPECT_EQ(sentMessages, 9u);
}

// The size of the first packet of a pass over two reliable messages to slot 1: a 508-byte
// record, then one of the length given (with their 8-byte headers).
size_t FirstPacketOfTwo(Game& game, uint32_t secondLength)
{
    game[0].Run([&] {
        // The fill values are not zero, so neither message is compressed and the record lengths
        // are the ones the callers count on.
        std::vector<uint8_t> first(500, 7), next(secondLength - 8, 9);
        QueuePacket(1, uint32_t(first.size()), first.data(), kQueueReliable);
        QueuePacket(1, uint32_t(next.size()), next.data(), kQueueReliable);
        gGameTick += kSendPassTicks;
        SendPackets(gNetGame);
    });
    EXPECT_EQ(game[0].session->m_sent.size(), 1u);
    return game[0].session->m_sent.empty() ? 0 : game[0].session->m_sent[0].bytes.size();
}

// Mark, acknowledgement and the 508-byte record come first.
constexpr uint32_t kBeforeSecond = 1 + kAckRecordSize + 508;

TEST_F(PacketTest, AMessageThatEndsThePacketAtOneByteUnderAKilobyteGoesWithIt)
{
    // 525 bytes come first, so the second record is 498 bytes long and the packet ends at 1023.
    EXPECT_EQ(FirstPacketOfTwo(g, kPacketLimit - 1 - kBeforeSecond), kPacketLimit - 1);
}

TEST_F(PacketTest, AMessageThatWouldBringThePacketToAKilobyteWaitsForTheNext)
{
    // One byte more, 499, would make 1024. The limit itself is already too much, so the packet
    // leaves with only the first 525 bytes.
    EXPECT_EQ(FirstPacketOfTwo(g, kPacketLimit - kBeforeSecond), kBeforeSecond);
}

TEST_F(PacketTest, ABusySessionEndsThePassAndNothingIsMarked)
{
    uint8_t m[4] = {'H', 1, 2, 3};
    g[0].Run([&] {
        QueuePacket(1, 4, m, kQueueReliable);
        QueuePacket(2, 4, m, kQueueReliable);
        g[0].session->m_failWith = DPERR_BUSY;
        gGameTick += kSendPassTicks;
        SendPackets(gNetGame);
        // The sent flag is set only once the session has taken the packet. A message marked before
        // a failed send would pass for one under way although it never left.
        EXPECT_EQ(gPlayerNetRecords[1]->queue[0].flags & RECORD_SENT, 0);
        EXPECT_EQ(gPlayerNetRecords[2]->queue[0].flags & RECORD_SENT, 0);
        // Another failure skips only that peer for the pass.
        g[0].session->m_failWith = DPERR_INVALIDPLAYER;
        gGameTick += kSendPassTicks;
        SendPackets(gNetGame);
        EXPECT_EQ(gPlayerNetRecords[1]->queue[0].flags & RECORD_SENT, 0);
        g[0].session->m_failWith = DP_OK;
        gGameTick += kSendPassTicks;
        SendPackets(gNetGame);
        // Both messages are still queued after the failures and go out in the first pass whose
        // sends succeed.
        EXPECT_NE(gPlayerNetRecords[1]->queue[0].flags & RECORD_SENT, 0);
        EXPECT_NE(gPlayerNetRecords[2]->queue[0].flags & RECORD_SENT, 0);
    });
}

TEST_F(PacketTest, AcknowledgementsFreeWhatArrivedAndMarkWhatWasLost)
{
    uint8_t m[4] = {'H', 1, 2, 3};
    g[0].Run([&] {
        for (int i = 0; i < 6; ++i)
            QueuePacket(1, 4, m, kQueueReliable);
        gGameTick += kSendPassTicks;
        SendPackets(gNetGame);   // all six in one packet, stamped with the serial after it
        PlayerNetRecord* r = gPlayerNetRecords[1];
        ASSERT_EQ(r->queueCount, 6);
        uint32_t stamp = r->sendInfo[0].stamp;
        ASSERT_NE(stamp, 0u);
        // The peer has 1 and 2 in order, and 4 and 6 beyond: 3 and 5 (distances 1 and 3)
        // are missing; it heard a later packet of ours, so those are lost.
        kit::Bytes ack;
        ack.U16(uint16_t(kAckRecordSize + 2));
        ack.U16(RECORD_ACK);
        ack.U32(2);
        ack.U32(77);
        ack.U32(stamp + 1);
        ack.U8(1);
        ack.U8(3);
        ProcessAckRecord(1, ack.Data().data(), uint32_t(ack.Size()));
        EXPECT_EQ(r->peerSerial, 77u);
        // Numbers up to 2 are freed, and so is 4, because it lies below the highest listed
        // distance without being listed. About 6 the list says nothing, so it has to stay queued.
        ASSERT_EQ(r->queueCount, 3);   // 1, 2 and 4 acknowledged; 6 is beyond H = 5
        EXPECT_EQ(r->queue[0].sequence, 3u);
        EXPECT_EQ(r->queue[1].sequence, 5u);
        EXPECT_EQ(r->queue[2].sequence, 6u);
        // A send time of 0 makes a message due again. Number 6 keeps its time, since it may still
        // have arrived.
        EXPECT_EQ(r->sendInfo[0].sendTime, 0u);
        EXPECT_EQ(r->sendInfo[1].sendTime, 0u);
        EXPECT_NE(r->sendInfo[2].sendTime, 0u);
        EXPECT_EQ(r->ackNow, 1);
        // The next pass sends 3 and 5 again, not 6.
        size_t before = g[0].session->m_sent.size();
        gGameTick += kSendPassTicks;
        SendPackets(gNetGame);
        ASSERT_EQ(g[0].session->m_sent.size(), before + 1);
        const std::vector<uint8_t>& p = g[0].session->m_sent.back().bytes;
        // The acknowledgement is the first record after the mark, and its own length is read
        // because it varies with the distances it lists. Each message adds 12 bytes, its 4 behind
        // an 8-byte header, so a third one would show.
        uint32_t ackLength = uint32_t(p[1] | (p[2] << 8));
        EXPECT_EQ(p.size(), 1 + ackLength + 2 * 12);
        // An echo that has not seen a later packet marks nothing lost.
        ack.Data()[12] = uint8_t(r->sendInfo[0].stamp);
        // Bytes 12 to 15 hold the echoed serial, behind the header and the peer's own serial. It
        // is set equal to the new stamp of the resent message, which is not yet proof that a later
        // packet was heard.
        ack.Data()[13] = uint8_t(r->sendInfo[0].stamp >> 8);
        ack.Data()[14] = ack.Data()[15] = 0;
        ProcessAckRecord(1, ack.Data().data(), uint32_t(ack.Size()));
        EXPECT_NE(r->sendInfo[0].sendTime, 0u);
    });
}

// Messages of a long run: reliable ones count per sender and receiver, unreliable ones too.
std::vector<uint8_t> RunMessage(bool reliable, int sender, uint32_t n)
{
    kit::Bytes b;
    b.U8('H');
    b.U8(reliable ? 21 : 2);
    b.U16(0);
    b.U32(uint32_t(sender));
    b.U32(n);
    b.Zeros(reliable ? 92 - 12 : 44 - 12);
    // The offset wraps inside the filler, which is 80 bytes in a reliable message and 32 in an
    // unreliable one. Reliable number 85, for example, writes its value at 12 + 5 = 17.
    b.Data()[12 + n % (b.Size() - 12)] = uint8_t(n);   // mostly zeros, a little different each time
    return b.Data();
}

// With filler, traffic goes on after the run (as a mission's bundles do); without it only
// the layer's own idle acknowledgements follow.
void LongRun(int machines, uint64_t seed, int frames, bool filler = true)
{
    Game game(machines, seed);
    Wire& w = game.GetWire();
    w.drop = 0.2;
    w.dup = 0.1;
    w.reorder = 0.2;
    // Both sets of maps are keyed by sender and receiver, since every pair of machines numbers its
    // messages on its own.
    std::map<std::pair<int, int>, uint32_t> sentReliable, sentUnreliable;
    std::map<std::pair<int, int>, std::vector<uint32_t>> gotReliable, gotUnreliable;
    auto collect = [&](int to) {
        for (const auto& t : game[to].net->m_receivedTicks) {
            int from = int(t[4]);
            // NumberOf reads at offset 4, where these messages carry the sender. Cutting off the
            // first four bytes makes it read offset 8, where the running number is.
            uint32_t n = NumberOf(std::vector<uint8_t>(t.begin() + 4, t.end()));
            if (t[1] == 21)
                gotReliable[{from, to}].push_back(n);
            else if (t[1] == 2)
                gotUnreliable[{from, to}].push_back(n);
        }
        game[to].net->m_receivedTicks.clear();
    };
    std::mt19937 rng{uint32_t(seed)};
    for (int f = 0; f < frames; ++f) {
        for (int s = 0; s < machines; ++s) {
            game[s].Run([&] {
                for (int to = 0; to < machines; ++to) {
                    if (to == s)
                        continue;
                    for (int k = int(rng() % 3); k > 0; --k) {
                        std::vector<uint8_t> m = RunMessage(true, s, sentReliable[{s, to}]);
                        // The number moves on only when the message was queued, so a refused one
                        // is used again and the receiver must see 0 to n - 1 without a gap.
                        if (QueuePacket(to, uint32_t(m.size()), m.data(), kQueueReliable))
                            ++sentReliable[{s, to}];
                    }
                    // Here the number moves on even if the message is refused. Gaps do no harm, as
                    // unreliable messages are checked only for rising numbers.
                    std::vector<uint8_t> u = RunMessage(false, s, sentUnreliable[{s, to}]++);
                    QueuePacket(to, uint32_t(u.size()), u.data(), kQueueUnreliable);
                }
            });
        }
        game.Frame(40);
        for (int s = 0; s < machines; ++s)
            collect(s);
    }
    // Until everything sent has arrived.
    auto complete = [&] {
        for (const auto& [key, n] : sentReliable)
            if (gotReliable[key].size() < n)
                return false;
        return true;
    };
    // This allows up to 3000 further frames of 40 ms each. If messages are still missing then, the
    // loop simply ends and the size check below reports the pair and the seed.
    for (int f = 0; f < 3000 && !complete(); ++f) {
        for (int s = 0; s < machines && filler; ++s)
            game[s].Run([&] {
                // Type 30 is neither of the two types that collect sorts out, so filler does not
                // disturb the counts.
                std::vector<uint8_t> more = {'H', 30, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
                QueueForEveryPeer(uint32_t(more.size()), more.data(), kQueueReliable);
            });
        game.Frame(40);
        for (int s = 0; s < machines; ++s)
            collect(s);
    }
    for (const auto& [key, n] : sentReliable) {
        const std::vector<uint32_t>& got = gotReliable[key];
        ASSERT_EQ(got.size(), n) << key.first << " to " << key.second << " seed " << seed;
        for (uint32_t i = 0; i < n; ++i)
            ASSERT_EQ(got[i], i) << key.first << " to " << key.second << " seed " << seed;
    }
    for (const auto& [key, got] : gotUnreliable) {
        // Strictly rising numbers rule out a second copy as well as a message overtaken by a newer
        // one.
        for (size_t i = 1; i < got.size(); ++i)
            ASSERT_LT(got[i - 1], got[i]) << key.first << " to " << key.second << " seed " << seed;
        EXPECT_GT(got.size(), 0u);
    }
    // Loss at these rates must not look like a dead peer: no machine may have timed out another by
    // the end of the run.
    for (int s = 0; s < machines; ++s)
        for (int p = 0; p < machines; ++p)
            EXPECT_EQ(game[s].timeout[p], 0) << s << " sees " << p;
}

// The last messages lost with nothing reliable after them: the idle acknowledgements
// alone bring them out again.
TEST_F(PacketTest, ALostLastMessageGoesOutAgainWithNothingAfterIt)
{
    uint8_t m[4] = {'H', 1, 2, 3};
    g[0].Run([&] {
        for (int i = 0; i < 3; ++i)
            QueuePacket(1, 4, m, kQueueReliable);
        gGameTick += kSendPassTicks;
        SendPackets(gNetGame);
        PlayerNetRecord* r = gPlayerNetRecords[1];
        ASSERT_EQ(r->queueCount, 3);
        const uint32_t stamp = r->sendInfo[0].stamp;
        // The peer has only 1 and nothing beyond, and has heard a later packet of ours.
        kit::Bytes ack;
        ack.U16(uint16_t(kAckRecordSize));
        ack.U16(RECORD_ACK);
        ack.U32(1);
        ack.U32(78);
        ack.U32(stamp + 1);
        ProcessAckRecord(1, ack.Data().data(), uint32_t(ack.Size()));
        ASSERT_EQ(r->queueCount, 2);
        // With no distances listed, everything beyond the last in order and sent before the echoed
        // packet counts as lost, so both 2 and 3 become due. When distances are listed, a number
        // above the highest of them is left alone.
        EXPECT_EQ(r->sendInfo[0].sendTime, 0u);
        EXPECT_EQ(r->sendInfo[1].sendTime, 0u);
        EXPECT_EQ(r->ackNow, 1);
        // Not before that later packet was heard.
        gGameTick += kSendPassTicks;
        SendPackets(gNetGame);
        ack.Data()[12] = uint8_t(r->sendInfo[0].stamp);
        ack.Data()[13] = uint8_t(r->sendInfo[0].stamp >> 8);
        ack.Data()[14] = ack.Data()[15] = 0;
        ProcessAckRecord(1, ack.Data().data(), uint32_t(ack.Size()));
        // The resent message has a new stamp, and the echo only equals it. Taking that as a loss
        // would send the message again in answer to an acknowledgement that left before the resend
        // could arrive.
        EXPECT_NE(r->sendInfo[0].sendTime, 0u);
    });
}

TEST(PacketRunTest, EveryReliableMessageOnceAndInOrderUnderLossDuplicationAndReordering)
{
    for (uint64_t seed : {1u, 2u, 3u})
        LongRun(2, seed, 400);
    LongRun(4, 9, 300);
    LongRun(8, 12, 150);
    // Nothing after the run: what was lost last still arrives.
    for (uint64_t seed : {4u, 5u, 6u})
        LongRun(2, seed, 200, false);
    LongRun(4, 10, 150, false);
}

}  // namespace
