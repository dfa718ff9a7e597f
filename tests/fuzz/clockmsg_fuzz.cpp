// Fuzz target: the start-of-game clock exchange (HostClockSynch, ClientClockSynch) as it
// hears messages. The input's first byte sets the scene (bit 0 this machine is the host;
// slot 0 is the host's machine, slot 1 a client; bit 1 the client of slot 2 is taken too);
// then come messages, each a sender byte (the host's machine, the client of slot 1, the
// client of slot 2, a machine in no slot), a length byte and the bytes, handed out one per
// receive. Once they are used up, the other side aborts, so every exchange ends. A client's
// clock base may change only by an offset from the host's machine; every message sent is
// one of the exchange's (4 or 8 bytes, a clock type).
#include "fuzz/fuzz.h"

#include "host/hostnet.h"
#include "host/hosttime.h"
#include "net/clocksync.h"
#include "net/session.h"
#include "platform/gameclock.h"
#include "world/sides/humanplayer.h"

#include <cstring>
#include <deque>
#include <vector>

namespace {

constexpr HostNetId kHostId = 0x0101, kClientId = 0x0201, kSecondId = 0x0301, kStrangerId = 0x0901;
const HostNetId kSenders[] = {kHostId, kClientId, kSecondId, kStrangerId};
constexpr int kMaxMessages = 48;

struct Message {
    HostNetId from;
    std::vector<uint8_t> bytes;
};

class FuzzSession : public HostNetSession {
public:
    FuzzSession() : HostNetSession(DatagramSeam{}) {}
    HostResult Send(HostNetId, HostNetId, uint32_t, const void* data, uint32_t size) override
    {
        const uint8_t type = data ? *static_cast<const uint8_t*>(data) : 0;
        FuzzCheck((size == 4 || size == 8) && type >= CLOCK_HELLO && type <= CLOCK_CONFIRM);
        return DP_OK;
    }
    HostResult Receive(HostNetId* from, HostNetId* to, uint32_t, void* buffer, uint32_t* size) override
    {
        if (inbox.empty()) {
            if (aborted)
                return DPERR_NOMESSAGES;
            aborted = true;
            inbox.push_back({gIsHost ? kClientId : kHostId, {gIsHost ? CLOCK_CLIENT_ABORT : CLOCK_HOST_ABORT, 0, 0, 0}});
        }
        Message m = std::move(inbox.front());
        inbox.pop_front();
        if (m.bytes.size() > *size)
            return DPERR_BUFFERTOOSMALL;
        if (!m.bytes.empty())
            memcpy(buffer, m.bytes.data(), m.bytes.size());
        *size = uint32_t(m.bytes.size());
        *from = m.from;
        *to = 0;
        if (m.from == kHostId && m.bytes.size() >= 8 && m.bytes[0] == CLOCK_OFFSET)
            hostOffsets.push_back(uint32_t(m.bytes[4]) | uint32_t(m.bytes[5]) << 8 | uint32_t(m.bytes[6]) << 16 |
                                  uint32_t(m.bytes[7]) << 24);
        return DP_OK;
    }
    bool ReadDatagram(uint8_t*, uint32_t, uint32_t*, uint32_t*, uint16_t*) override { return false; }
    void WriteDatagram(uint32_t, uint16_t, const uint8_t*, uint32_t) override {}
    void DrawRandom(void* out, uint32_t size) override { memset(out, 0x33, size); }

    std::deque<Message> inbox;
    std::vector<uint32_t> hostOffsets;
    bool aborted = false;
};

HumanPlayer* Human(int slot) { return static_cast<HumanPlayer*>(gPlayers[slot]); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HostSetVirtualClock(true);
    FuzzReader in(data, size);
    const uint8_t scene = in.Byte();
    FuzzSession session;
    CreatePlayers();
    gDirectPlay = &session;
    gIsMultiplayer = 1;
    gIsHost = scene & 1;
    gLinkLatency = 100;
    Human(0)->SetIdentity(int32_t(kHostId), "host", nullptr);
    Human(1)->SetIdentity(int32_t(kClientId), "client", nullptr);
    if (scene & 2)
        Human(2)->SetIdentity(int32_t(kSecondId), "second", nullptr);
    gHostPlayer = gPlayers[0];
    gLocalPlayer = gIsHost ? gPlayers[0] : gPlayers[1];
    gLocalDpid = int32_t(gIsHost ? kHostId : kClientId);
    for (int n = 0; n < kMaxMessages && !in.AtEnd(); ++n) {
        Message m;
        m.from = kSenders[in.Byte() % 4];
        m.bytes.resize(in.Byte());
        in.Bytes(m.bytes.data(), m.bytes.size());
        session.inbox.push_back(std::move(m));
    }
    const uint32_t baseBefore = gGameClockBase = 12345;
    if (gIsHost) {
        HostClockSynch();
    } else {
        ClientClockSynch();
        bool fromHost = gGameClockBase == baseBefore;
        for (uint32_t offset : session.hostOffsets)
            fromHost = fromHost || gGameClockBase == offset;
        FuzzCheck(fromHost);
    }
    gDirectPlay = nullptr;
    gLocalPlayer = gHostPlayer = nullptr;
    gIsHost = 1;
    gIsMultiplayer = 0;
    gLocalDpid = -1;
    DeletePlayers();
    return 0;
}

void WriteFuzzSeeds(FuzzSeeds& seeds)
{
    auto frame = [](FuzzBytes& out, int sender, const FuzzBytes& m) {
        out.push_back(uint8_t(sender));
        out.push_back(uint8_t(m.size()));
        out.insert(out.end(), m.begin(), m.end());
    };
    // A client's whole exchange: a probe, an offset, the confirmation.
    FuzzBytes client = {0};
    frame(client, 0, {CLOCK_PROBE, 0, 0, 0, 0xd8, 0x0e, 0, 0});
    frame(client, 0, {CLOCK_OFFSET, 0, 0, 0, 0x10, 0x27, 0, 0});
    frame(client, 0, {CLOCK_CONFIRM, 0, 0, 0});
    seeds.Add("client_synchs", client);
    // A host hearing its client's hello, answers to probes and the confirmation.
    FuzzBytes host = {1};
    frame(host, 1, {CLOCK_HELLO, 0, 1, 0});
    for (uint8_t probe = 0; probe < 4; ++probe)
        frame(host, 1, {CLOCK_PROBE, probe, 0, 0, 0x40, 0x42, 0x0f, 0});
    frame(host, 1, {CLOCK_CONFIRM, 0, 0, 0, 0x40, 0x42, 0x0f, 0});
    seeds.Add("host_synchs", host);
    FuzzBytes two = {3};
    frame(two, 1, {CLOCK_HELLO, 0, 1, 0});
    frame(two, 2, {CLOCK_HELLO, 0, 9, 0});
    frame(two, 3, {CLOCK_HELLO, 0, 2, 0});
    seeds.Add("host_hears_strangers", two);
}
