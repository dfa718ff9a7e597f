// Machines of a network game in one process, for the network tests and benchmarks. Each
// machine keeps its own packet-layer state, session globals, game tick and game clock,
// swapped in while it runs; their session objects meet on an in-memory wire that loses,
// duplicates and reorders datagrams from a seed. The player table is shared: slot s belongs
// to the machine whose network id is DpidOf(s).
#pragma once
#include "host/hostnet.h"
#include "host/hosttime.h"
#include "mission/missionloop.h"
#include "net/netgame.h"
#include "support/recordingnet.h"
#include "net/packet.h"
#include "net/release.h"
#include "net/session.h"
#include "net/takeover.h"
#include "net/tickmsg.h"
#include "platform/gameclock.h"
#include "player/msglog.h"
#include "world/sides/humanplayer.h"
#include "world/sides/missionend.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace netfixture {

constexpr HostNetId DpidOf(int slot) { return HostNetId(0x100 * (slot + 1) + 1); }

struct Datagram {
    HostNetId from = 0;
    HostNetId to = 0;
    std::vector<uint8_t> bytes;
    uint64_t order = 0;
};

// Carries datagrams between the fake sessions; each is lost, doubled or held back behind
// a few later ones as the seeded chances say.
class Wire {
public:
    double drop = 0, dup = 0, reorder = 0;

    void Seed(uint64_t seed) { m_rng.seed(seed); }
    bool Chance(double p) { return p > 0 && std::uniform_real_distribution<double>(0, 1)(m_rng) < p; }

    void Carry(HostNetId from, HostNetId to, const void* data, uint32_t size)
    {
        if (Chance(drop))
            return;
        int copies = Chance(dup) ? 2 : 1;
        for (int c = 0; c < copies; ++c) {
            Datagram d;
            d.from = from;
            d.to = to;
            d.bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
            d.order = m_counter++ * 16;
            if (Chance(reorder))
                d.order += 16 * (1 + m_rng() % 6) + 8;
            m_inFlight.push_back(std::move(d));
        }
    }

    // The next datagram for to: the lowest order first.
    bool Take(HostNetId to, Datagram* out)
    {
        size_t best = m_inFlight.size();
        for (size_t i = 0; i < m_inFlight.size(); ++i)
            if (m_inFlight[i].to == to && (best == m_inFlight.size() || m_inFlight[i].order < m_inFlight[best].order))
                best = i;
        if (best == m_inFlight.size())
            return false;
        *out = std::move(m_inFlight[best]);
        m_inFlight.erase(m_inFlight.begin() + long(best));
        return true;
    }

    size_t InFlight() const { return m_inFlight.size(); }

private:
    std::mt19937_64 m_rng{1};
    std::vector<Datagram> m_inFlight;
    uint64_t m_counter = 0;
};

// A session object whose sends go on the wire (and are kept), and whose receives take the
// datagrams a test put in front first, then the wire's.
class FakeSession : public HostNetSession {
public:
    FakeSession(Wire* wire, HostNetId self) : m_wire(wire), m_self(self) {}

    HostResult Send(HostNetId from, HostNetId to, uint32_t, const void* data, uint32_t size) override
    {
        if (m_failWith != DP_OK)
            return m_failWith;
        if (!data || size == 0 || size > kHostNetMaxMessage)
            return DPERR_INVALIDPARAMS;
        if (m_keepSent) {
            Datagram d;
            d.from = from;
            d.to = to;
            d.bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
            m_sent.push_back(std::move(d));
        }
        if (m_wire)
            m_wire->Carry(from, to, data, size);
        return DP_OK;
    }

    HostResult Receive(HostNetId* from, HostNetId* to, uint32_t, void* buffer, uint32_t* size) override
    {
        Datagram d;
        if (!m_front.empty()) {
            d = std::move(m_front.front());
            m_front.pop_front();
        } else if (!m_wire || !m_wire->Take(m_self, &d)) {
            return DPERR_NOMESSAGES;
        }
        if (*size < d.bytes.size()) {
            *size = uint32_t(d.bytes.size());
            return DPERR_BUFFERTOOSMALL;
        }
        memcpy(buffer, d.bytes.data(), d.bytes.size());
        *size = uint32_t(d.bytes.size());
        *from = d.from;
        *to = m_self;
        return DP_OK;
    }

    void PutInFront(HostNetId from, std::vector<uint8_t> bytes)
    {
        Datagram d;
        d.from = from;
        d.to = m_self;
        d.bytes = std::move(bytes);
        m_front.push_back(std::move(d));
    }

    Wire* m_wire;
    HostNetId m_self;
    HostResult m_failWith = DP_OK;
    bool m_keepSent = true;
    std::deque<Datagram> m_front;
    std::vector<Datagram> m_sent;
};

// One machine: its slot, its session object and network game, and its share of the
// globals while another machine runs.
struct Machine {
    int slot = 0;
    FakeSession* session = nullptr;
    RecordingNetGame* net = nullptr;   // sends; records the tick messages it receives, applies none
    int32_t isHost = 0;
    Player* hostPlayer = nullptr;   // this machine's idea of the host
    int32_t gameTick = 0;

    PlayerNetRecord* records[kPacketPeers] = {};
    int32_t timeout[kPacketPeers] = {};
    uint32_t idleAck[kPacketPeers] = {};
    int32_t peerQuitting[8] = {};
    int32_t lastSendTick = 0, sendCursor = 0, localQuitting = 0;
    uint32_t announce = 0;
    uint32_t clockBase = 0, pauseTime = 0;
    int pauseRecorded = 0, paused = 0;
    int exitRequested = 0;
    char endText[kMissionEndTextSize] = {};
    char banner[kBannerTextSize] = {};

    // Swaps this machine's share with the globals: once to run it, once more to put it away.
    void Swap()
    {
        std::swap(records, gPlayerNetRecords);
        std::swap(timeout, gPeerTimeoutState);
        std::swap(idleAck, gIdleAckTime);
        std::swap(peerQuitting, gPeerQuittingHost);
        std::swap(lastSendTick, gLastSendTick);
        std::swap(sendCursor, gSendCursor);
        std::swap(localQuitting, gLocalHostQuitting);
        std::swap(announce, gHostAnnounceTime);
        std::swap(clockBase, gGameClockBase);
        std::swap(pauseTime, gPauseTime);
        std::swap(pauseRecorded, gPauseRecorded);
        std::swap(paused, gGamePaused);
        std::swap(exitRequested, gMissionExitRequested);
        std::swap(endText, gMissionEndText);
        std::swap(banner, gBannerText);
        std::swap(isHost, gIsHost);
        std::swap(hostPlayer, gHostPlayer);
        std::swap(gameTick, gGameTick);
    }

    void Enter()
    {
        Swap();
        gDirectPlay = session;
        gLocalDpid = int32_t(DpidOf(slot));
        gLocalPlayer = gPlayers[slot];
        gIsMultiplayer = 1;
        gNetGame = net;
    }

    void Leave()
    {
        Swap();
        gDirectPlay = nullptr;
        gNetGame = nullptr;
        gLocalPlayer = nullptr;
        gLocalDpid = -1;
    }

    template <typename F>
    void Run(F f)
    {
        Enter();
        f();
        Leave();
    }
};

// A game of count machines on one wire: slot s is machine s, slot 0 the host. Every player
// holds its slot and takes part in the mission.
class Game {
public:
    explicit Game(int count, uint64_t seed = 1)
    {
        // The layer reads a time of 0 as "never": start where a machine's clock would be.
        if (HostUsesVirtualClock() && HostTimeMs() < 100000)
            HostSetVirtualTime(100000);
        m_wire.Seed(seed);
        CreatePlayers();
        for (int s = 0; s < count; ++s) {
            auto* p = static_cast<HumanPlayer*>(gPlayers[s]);
            p->SetIdentity(int32_t(DpidOf(s)), "player", nullptr);
            p->Activate();
        }
        gHostPlayer = gPlayers[0];
        for (int s = 0; s < count; ++s) {
            auto m = std::make_unique<Machine>();
            m->slot = s;
            m->isHost = s == 0;
            m->hostPlayer = gPlayers[0];
            m->session = new FakeSession(&m_wire, DpidOf(s));
            m->clockBase = HostTimeMs();
            m->Run([&] {
                m->net = new RecordingNetGame(0, 100);
                m->net->m_applyReceived = false;
                m->net->m_forward = true;
            });
            m_machines.push_back(std::move(m));
        }
    }

    ~Game()
    {
        for (auto& m : m_machines) {
            m->Run([&] {
                delete m->net;
                gNetGame = nullptr;
            });
            delete m->session;
        }
        DeletePlayers();
        gHostPlayer = nullptr;
        gIsMultiplayer = 0;
        gIsHost = 1;
        gReleasePending = 0;
    }

    Machine& operator[](int slot) { return *m_machines[size_t(slot)]; }
    int Count() const { return int(m_machines.size()); }
    Wire& GetWire() { return m_wire; }

    // One frame of every machine: its game tick moves on by a send interval, the network
    // is serviced and received bundles run; then the clock moves on by ms.
    void Frame(uint32_t ms = 40)
    {
        for (auto& m : m_machines) {
            m->Run([&] {
                if (!gGamePaused)
                    gGameTick += kSendPassTicks;
                gNetGame->Service();
                gNetGame->ExecuteBundles();
            });
        }
        HostAdvanceTime(ms);
    }

private:
    Wire m_wire;
    std::vector<std::unique_ptr<Machine>> m_machines;
};

// The decoded messages queued for a slot, oldest first.
inline std::vector<std::vector<uint8_t>> Queued(int slot)
{
    std::vector<std::vector<uint8_t>> out;
    PlayerNetRecord* r = gPlayerNetRecords[slot];
    for (int i = 0; r && i < r->queueCount; ++i) {
        const NetRecordEntry& e = r->queue[i];
        std::vector<uint8_t> m(kMaxNetMessage);
        uint32_t n = e.length - kRecordHeaderSize;
        if (e.flags & RECORD_COMPRESSED)
            n = uint32_t(ExpandZeroRuns(e.data, n, m.data(), uint32_t(m.size())));
        else
            memcpy(m.data(), e.data, n);
        m.resize(n);
        out.push_back(m);
    }
    return out;
}

}  // namespace netfixture
