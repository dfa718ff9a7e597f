// Fuzz target: messages the packet layer hands to the network game (HandleNetMessage), told
// apart by their first byte: 'H' tick messages, 'A' command bundles, 'G' chat, 'E' and 'F'
// requests to the host, anything else (the session's system messages too) into the inbox.
// The input's first byte sets the scene (bit 0 this machine is the host, bit 1 the game is
// paused, bit 2 the local player leaves on the next resume); then come messages, each a
// sender byte (the system, a peer in the mission, a peer out of it, this machine, an id no
// slot has, -1), a u16 length and the bytes. Then the inbox and the received bundles run,
// and a frame's service. Every buffer must be back in the pool, and no bundle may hold the
// frame for long.
#include "fuzz/fuzz.h"
#include "fuzz/fuzznet.h"

#include <cstring>
#include <string>
#include <vector>

using netfixture::DpidOf;

namespace {

constexpr int kMaxMessages = 64;
constexpr uint32_t kClockReadSlackMs = 1000;
constexpr uint32_t kPausedForMs = 450;   // long enough for the host to resume on a request
constexpr uint32_t kMaxMessageInput = kPacketReceiveSize;   // the longest a session message reaches it

const int32_t kSenders[] = {0, int32_t(DpidOf(kFuzzPeer)), int32_t(DpidOf(kFuzzIdlePeer)), int32_t(DpidOf(0)),
                            0x4444, -1};
constexpr int kSenderCount = int(sizeof kSenders / sizeof kSenders[0]);

std::vector<uint8_t> Framed(int sender, const std::vector<uint8_t>& bytes)
{
    return FuzzJoined({uint8_t(sender), uint8_t(bytes.size()), uint8_t(bytes.size() >> 8)}, bytes);
}

// The messages queued for the peer, decoded, as its machine would receive them.
std::vector<std::vector<uint8_t>> QueuedForPeer()
{
    std::vector<std::vector<uint8_t>> out;
    PlayerNetRecord* r = gPlayerNetRecords[kFuzzPeer];
    for (int i = 0; r && i < r->queueCount; ++i) {
        const NetRecordEntry& e = r->queue[i];
        std::vector<uint8_t> m(kMaxNetMessage);
        int32_t n = int32_t(e.length - kRecordHeaderSize);
        if (e.flags & RECORD_COMPRESSED)
            n = ExpandZeroRuns(e.data, uint32_t(n), m.data(), uint32_t(m.size()));
        else
            memcpy(m.data(), e.data, size_t(n));
        FuzzCheck(n >= 0);
        m.resize(size_t(n));
        out.push_back(m);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzReader in(data, size);
    uint8_t scene = in.Byte();
    NetGame* net = EnterFuzzNetGame(scene & 1);
    if (scene & 2) {
        PauseGame();
        NotePauseTime();
        HostAdvanceTime(kPausedForMs);
    }
    net->m_abortAfterResume = (scene & 4) ? 1 : 0;
    for (int n = 0; n < kMaxMessages && !in.AtEnd(); ++n) {
        int32_t sender = kSenders[in.Byte() % kSenderCount];
        uint32_t length = in.Byte();
        length |= uint32_t(in.Byte()) << 8;
        if (length > kMaxMessageInput)
            length = kMaxMessageInput;
        std::vector<uint8_t> message(length);
        in.Bytes(message.data(), length);
        HandleNetMessage(net, message.data(), length, sender);
    }
    // Applying a message never leaves the echo guard set.
    FuzzCheck(gApplyingNetMessage == 0);
    for (int slot : {0, kFuzzPeer, kFuzzIdlePeer}) {
        const char* text = static_cast<HumanPlayer*>(gPlayers[slot])->m_messageText;
        FuzzCheck(memchr(text, 0, kMaxChatText + 1) != nullptr);
    }
    net->ProcessInbox();
    HostAdvanceTime(500);
    // Resume records catch up with the host's pause, but hold the frame no longer than
    // kMaxResumeCatchUpMs in all (the clock's reads move it on a little as well).
    uint32_t before = HostPeekTimeMs();
    net->ExecuteBundles();
    FuzzCheck(HostPeekTimeMs() - before <= kMaxResumeCatchUpMs + kClockReadSlackMs);
    gGameTick += kSendPassTicks;
    net->Service();
    LeaveFuzzNetGame();
    return 0;
}

void WriteFuzzSeeds(FuzzSeeds& seeds)
{
    // What this machine's sends queue for the peer: chat, the host's announcement, the
    // host's pause and resume bundles, and a client's requests to the host.
    NetGame* net = EnterFuzzNetGame(true);
    SendChatText("hello there", int32_t(DpidOf(kFuzzPeer)));
    SendChatText(std::string(kMaxChatText, 'c').c_str(), 0);
    net->SendIAmHost(0);
    net->PauseNow();
    HostAdvanceTime(600);
    net->ResumeNow();
    gIsHost = 0;
    gHostPlayer = gPlayers[kFuzzPeer];
    net->RequestPause();
    net->RequestResume(0);
    std::vector<std::vector<uint8_t>> sent = QueuedForPeer();
    LeaveFuzzNetGame();
    std::vector<uint8_t> all = {1};
    for (size_t i = 0; i < sent.size(); ++i) {
        std::vector<uint8_t> one = Framed(1, sent[i]);
        std::string name = "sent_" + std::to_string(i) + "_" + std::string(1, char(sent[i][0]));
        for (uint8_t scene : {0, 1, 3}) {
            seeds.Add(name + "_scene_" + std::to_string(scene), FuzzJoined({scene}, one));
        }
        all.insert(all.end(), one.begin(), one.end());
    }
    seeds.Add("sent_all_as_host", all);
    // A tick message of every type at its size, from the peer; the system sender's inbox.
    std::vector<uint8_t> ticks = {0};
    for (int type = 0; type < kTickMessageTypes; ++type) {
        std::vector<uint8_t> m(kTickTypes[type].size ? kTickTypes[type].size : 2, 0);
        m[0] = 'H';
        m[1] = uint8_t(type);
        std::vector<uint8_t> one = Framed(1, m);
        ticks.insert(ticks.end(), one.begin(), one.end());
    }
    seeds.Add("every_tick_type", ticks);
}
