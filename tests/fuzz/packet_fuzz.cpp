// Fuzz target: one packet arriving from another machine, through the packet layer's
// receive path (ReadPackets: the mark, the records, acknowledgements and ProcessAckRecord,
// the zero-run decoder, sequence handling, the early reliable messages held back) and on
// into the network game's dispatch. This machine has sent the peer six reliable messages
// that wait for acknowledgement; after the packet a send pass runs over what the
// acknowledgement left, then the received bundles and the inbox. The peer's record must
// stay sound throughout.
#include "fuzz/fuzz.h"
#include "fuzz/fuzznet.h"

#include <string>
#include <vector>

using netfixture::DpidOf;

namespace {

constexpr int kSentReliable = 6;

// A valid tick message carrying a number.
std::vector<uint8_t> Numbered(uint32_t n)
{
    return {'H', 30, 0, 0, uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
}

// One send pass a little later.
void NextPass(NetGame* net)
{
    gGameTick += kSendPassTicks;
    HostAdvanceTime(40);
    SendPackets(net);
}

// This machine's messages to the peer, one reliable a pass and an unreliable one now and
// then; the reliable ones stay queued, waiting for their acknowledgement.
void SendToPeer(NetGame* net)
{
    for (uint32_t n = 1; n <= kSentReliable; ++n) {
        std::vector<uint8_t> m = Numbered(n);
        QueuePacket(kFuzzPeer, uint32_t(m.size()), m.data(), kQueueReliable);
        if (n % 3 == 0)
            QueuePacket(kFuzzPeer, uint32_t(m.size()), m.data(), kQueueUnreliable);
        NextPass(net);
    }
}

// What must hold of a record whatever arrived.
void CheckRecord(const PlayerNetRecord* r)
{
    if (!r)
        return;
    FuzzCheck(r->queueCount >= 0 && r->queueCount <= kMaxQueuedMessages);
    FuzzCheck(r->storeCount >= 0 && r->storeCount <= kMaxStoredMessages);
    for (int i = 0; i < r->storeCount; ++i) {
        const NetRecordEntry& e = r->store[i];
        FuzzCheck(e.sequence > r->lastInOrder && e.data != nullptr);
        FuzzCheck(e.length >= kRecordHeaderSize && e.length - kRecordHeaderSize <= kMaxNetMessage);
    }
    for (int i = 0; i < r->queueCount; ++i)
        FuzzCheck(r->queue[i].data != nullptr && r->queue[i].length > kRecordHeaderSize);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    NetGame* net = EnterFuzzNetGame(false);
    SendToPeer(net);
    // The session service hands over no empty message.
    if (size > 0)
        FuzzNetSession()->PutInFront(DpidOf(kFuzzPeer), std::vector<uint8_t>(data, data + size));
    ReadPackets(net);
    CheckRecord(gPlayerNetRecords[kFuzzPeer]);
    NextPass(net);
    CheckRecord(gPlayerNetRecords[kFuzzPeer]);
    net->ExecuteBundles();
    net->ProcessInbox();
    LeaveFuzzNetGame();
    return 0;
}

void WriteFuzzSeeds(FuzzSeeds& seeds)
{
    // This machine as the fuzz runs have it, its packets to the peer kept.
    NetGame* net = EnterFuzzNetGame(false);
    FuzzNetSession()->m_keepSent = true;
    SendToPeer(net);
    std::vector<std::vector<uint8_t>> ours;
    for (const netfixture::Datagram& d : FuzzNetSession()->m_sent)
        ours.push_back(d.bytes);
    FuzzCheck(ours.size() == size_t(kSentReliable));

    // The peer's machine, on its own share of the globals: what its send passes write.
    netfixture::Machine peer;
    peer.slot = kFuzzPeer;
    peer.session = new netfixture::FakeSession(nullptr, DpidOf(kFuzzPeer));
    peer.gameTick = gGameTick;
    size_t taken = 0;
    auto keep = [&](const std::string& name) {
        auto& sent = peer.session->m_sent;
        for (size_t i = taken; i < sent.size(); ++i)
            seeds.Add(name + "_" + std::to_string(i), sent[i].bytes);
        taken = sent.size();
    };
    auto hear = [&](size_t packet) { peer.session->PutInFront(DpidOf(0), ours[packet]); };
    peer.Run([&] {
        peer.net = new RecordingNetGame(0, 100);
        peer.net->m_applyReceived = false;
        // Two reliable messages a pass, then an unreliable one.
        for (uint32_t n = 1; n <= 4; ++n) {
            std::vector<uint8_t> m = Numbered(n);
            QueuePacket(0, uint32_t(m.size()), m.data(), kQueueReliable);
            if (n % 2 == 0)
                NextPass(peer.net);
        }
        std::vector<uint8_t> m = Numbered(99);
        QueuePacket(0, uint32_t(m.size()), m.data(), kQueueUnreliable);
        NextPass(peer.net);
        keep("reliable");
        // Chat, mostly zeros (zero-run coded), the longest message, and several in one packet.
        SendChatText("hello there", int32_t(DpidOf(0)));
        std::vector<uint8_t> zeros(300, 0);
        zeros[0] = 'H';
        zeros[1] = 41;
        QueuePacket(0, uint32_t(zeros.size()), zeros.data(), kQueueReliable);
        NextPass(peer.net);
        std::vector<uint8_t> longest(kMaxNetMessage);
        for (size_t i = 0; i < longest.size(); ++i)
            longest[i] = uint8_t(i * 37 + 11);
        longest[0] = 'C';
        QueuePacket(0, uint32_t(longest.size()), longest.data(), kQueueReliable);
        NextPass(peer.net);
        keep("kinds");
        // The peer as host pauses and resumes: its bundles.
        gIsHost = 1;
        peer.net->PauseNow();
        HostAdvanceTime(500);
        peer.net->ResumeNow();
        NextPass(peer.net);
        gIsHost = 0;
        keep("bundle");
        // Acknowledgements of our packets: the first, then with gaps, then all.
        for (size_t p : {size_t(0), size_t(2), size_t(4)})
            hear(p);
        ReadPackets(peer.net);
        HostAdvanceTime(1100);
        NextPass(peer.net);
        keep("ack_with_gaps");
        hear(5);
        ReadPackets(peer.net);
        m = Numbered(100);
        QueuePacket(0, uint32_t(m.size()), m.data(), kQueueReliable);
        NextPass(peer.net);
        keep("ack_with_gaps_and_message");
        for (size_t p : {size_t(1), size_t(3)})
            hear(p);
        ReadPackets(peer.net);
        HostAdvanceTime(1100);
        NextPass(peer.net);
        keep("ack_of_all");
        delete peer.net;
        peer.net = nullptr;
    });
    delete peer.session;
    LeaveFuzzNetGame();
}
