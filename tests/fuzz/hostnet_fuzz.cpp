// Fuzz target: the datagrams the network session service reads, handed to it through its
// datagram seam as though its socket had read them; no socket opens. Two session objects of
// one process meet on an in-memory wire: the host creates a session and makes a player,
// the other lists it, joins and makes a player. The input is a list of datagrams, each a
// control byte, a u16 length and the bytes:
//   bit 0     to the host (0) or to the joining member (1)
//   bits 1-2  from the other one's address, the other one's IP on another port, a stranger,
//             or the receiver's own address
//   bits 3-4  when: 1 while the joining member lists sessions, 2 while it joins, else once
//             the session is formed
// Then both objects drain what they received (every system message must read back), the
// clock runs past the keep-alive, and both close.
#include "fuzz/fuzz.h"

#include "host/hostnet.h"
#include "host/hosttime.h"

#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kHostIp = 0x0A000001;     // 10.0.0.1
constexpr uint32_t kJoinerIp = 0x0A000002;   // 10.0.0.2
constexpr uint32_t kStrangerIp = 0x0A000009;
constexpr uint16_t kJoinerPort = kHostNetGamePort + 1;
constexpr uint16_t kOtherPort = kHostNetGamePort + 39;
constexpr uint32_t kStartMs = 100000;
constexpr size_t kMailboxMax = 4096;
constexpr int kMaxDatagrams = 64;
constexpr uint32_t kMaxDatagramInput = 2048;   // past kHostNetMaxDatagram: the long ones too
constexpr uint8_t kKindJoinRequest = 3;
constexpr uint32_t kPingWaitMs = 1100;   // silence after which a member asks for an answer

const HostGuid kApplication = {{0x5a, 0x11, 0x7e, 0x02, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};

enum When { kFormed, kListing, kJoining };

struct Datagram {
    uint32_t ip;
    uint16_t port;
    std::vector<uint8_t> bytes;
};

class Wire;

// A session object on the wire at an address of its own, with a repeatable random source.
class SeamSession : public HostNetSession {
public:
    SeamSession(Wire* wire, uint32_t ip, uint16_t port)
        : HostNetSession(DatagramSeam{}), m_wire(wire), m_ip(ip), m_port(port), m_random(ip ^ port)
    {
    }
    ~SeamSession() override;

    bool ReadDatagram(uint8_t* buffer, uint32_t capacity, uint32_t* size, uint32_t* ip, uint16_t* port) override
    {
        if (m_mailbox.empty())
            return false;
        const Datagram& d = m_mailbox.front();
        if (!d.bytes.empty())
            memcpy(buffer, d.bytes.data(), d.bytes.size() < capacity ? d.bytes.size() : capacity);
        *size = uint32_t(d.bytes.size());
        *ip = d.ip;
        *port = d.port;
        m_mailbox.pop_front();
        return true;
    }
    void WriteDatagram(uint32_t ip, uint16_t port, const uint8_t* data, uint32_t size) override;
    void DrawRandom(void* out, uint32_t size) override
    {
        auto* p = static_cast<uint8_t*>(out);
        for (uint32_t i = 0; i < size; ++i) {
            m_random = m_random * 6364136223846793005ull + 1442695040888963407ull;
            p[i] = uint8_t(m_random >> 56);
        }
    }

    void Post(uint32_t ip, uint16_t port, std::vector<uint8_t> bytes)
    {
        if (m_mailbox.size() < kMailboxMax)
            m_mailbox.push_back({ip, port, std::move(bytes)});
    }
    // Reads and handles what waits.
    void Pump()
    {
        HostSessionDesc desc;
        if (GetSessionDesc(&desc) != DP_OK)
            EnumSessions(Filter(), 0, [](const HostSessionDesc*, uint32_t*, uint32_t, void*) { return 1; }, nullptr,
                         HOSTNET_ENUM_ASYNC | HOSTNET_ENUM_ALL);
    }
    static HostSessionDesc Filter()
    {
        HostSessionDesc d;
        d.application = kApplication;
        return d;
    }

    Wire* m_wire;
    uint32_t m_ip;
    uint16_t m_port;
    uint64_t m_random;
    std::deque<Datagram> m_mailbox;
    bool m_joinAsked = false;
    std::vector<Datagram> m_whileJoining;   // handed over once it asks to join
};

// Carries every datagram to the object at its address (a broadcast to every other one on
// its port); keeps a copy of each when recording.
class Wire {
public:
    void Carry(SeamSession* from, uint32_t ip, uint16_t port, const uint8_t* data, uint32_t size)
    {
        if (m_record)
            m_recorded.push_back({from, ip, port, std::vector<uint8_t>(data, data + size)});
        if (!m_carry)
            return;
        for (SeamSession* s : m_sessions)
            if (s != from && s->m_port == port && (s->m_ip == ip || ip == 0xFFFFFFFFu))
                s->Post(from->m_ip, from->m_port, std::vector<uint8_t>(data, data + size));
    }

    struct Recorded {
        SeamSession* from;
        uint32_t ip;
        uint16_t port;
        std::vector<uint8_t> bytes;
    };
    std::vector<SeamSession*> m_sessions;
    bool m_carry = true;
    bool m_record = false;
    std::vector<Recorded> m_recorded;
};

SeamSession::~SeamSession()
{
    Close();
    auto& live = m_wire->m_sessions;
    for (size_t i = 0; i < live.size(); ++i)
        if (live[i] == this)
            live.erase(live.begin() + long(i));
}

void SeamSession::WriteDatagram(uint32_t ip, uint16_t port, const uint8_t* data, uint32_t size)
{
    if (!m_joinAsked && size > 3 && data[3] == kKindJoinRequest) {
        m_joinAsked = true;
        for (Datagram& d : m_whileJoining)
            Post(d.ip, d.port, std::move(d.bytes));
        m_whileJoining.clear();
    }
    m_wire->Carry(this, ip, port, data, size);
}

// The two members and the wire between them.
struct Pair {
    Wire wire;
    SeamSession host{&wire, kHostIp, kHostNetGamePort};
    SeamSession joiner{&wire, kJoinerIp, kJoinerPort};
    HostNetId hostPlayer = 0, joinerPlayer = 0;
    Pair()
    {
        wire.m_sessions = {&host, &joiner};
        HostSetVirtualTime(kStartMs);
    }

    SeamSession& To(int which) { return which ? joiner : host; }

    // The datagram of the input from the sender its control byte names.
    void Place(uint8_t control, std::vector<uint8_t> bytes, std::vector<Datagram> (&early)[2][3])
    {
        int which = control & 1;
        SeamSession& to = To(which);
        SeamSession& other = To(!which);
        uint32_t ip = other.m_ip;
        uint16_t port = other.m_port;
        switch ((control >> 1) & 3) {
        case 1:
            port = kOtherPort;
            break;
        case 2:
            ip = kStrangerIp;
            break;
        case 3:
            ip = to.m_ip;
            port = to.m_port;
            break;
        default:
            break;
        }
        int when = ((control >> 3) & 3) % 3;
        early[which][when].push_back({ip, port, std::move(bytes)});
    }

    // The host creates the session, the other lists and joins it; the early datagrams of
    // the input arrive on the way. Both make a player.
    void Form(std::vector<Datagram> (&early)[2][3])
    {
        HostSessionDesc desc;
        desc.flags = HOSTNET_SESSION_MIGRATEHOST | HOSTNET_SESSION_KEEPALIVE;
        desc.application = kApplication;
        desc.maxPlayers = 11;
        strcpy(desc.name, "fuzz game");
        if (host.Open(desc, HOSTNET_OPEN_CREATE) != DP_OK)
            FuzzCheckFailed("the host's session", __FILE__, __LINE__);
        const uint8_t hostData[] = {1, 2, 3};
        host.CreatePlayer(&hostPlayer, "host", hostData, sizeof hostData, HOSTNET_PLAYER_SERVER);
        for (int which = 0; which < 2; ++which)
            for (Datagram& d : early[which][kListing])
                To(which).Post(d.ip, d.port, std::move(d.bytes));
        joiner.m_whileJoining = std::move(early[1][kJoining]);
        for (Datagram& d : early[0][kJoining])
            host.Post(d.ip, d.port, std::move(d.bytes));
        // Asking, the answer, and the list that holds it.
        struct Found {
            bool any = false;
            HostSessionDesc desc;
        } found;
        auto keep = [](const HostSessionDesc* d, uint32_t*, uint32_t, void* context) {
            auto* f = static_cast<Found*>(context);
            if (d && !f->any) {
                f->any = true;
                f->desc = *d;
            }
            return 1;
        };
        joiner.EnumSessions(SeamSession::Filter(), 0, keep, &found, HOSTNET_ENUM_ASYNC | HOSTNET_ENUM_ALL);
        host.Pump();
        joiner.EnumSessions(SeamSession::Filter(), 0, keep, &found, HOSTNET_ENUM_ASYNC | HOSTNET_ENUM_ALL);
        if (found.any && joiner.Open(found.desc, HOSTNET_OPEN_JOIN) == DP_OK) {
            const uint8_t joinerData[] = {9, 8};
            joiner.CreatePlayer(&joinerPlayer, "joiner", joinerData, sizeof joinerData, 0);
        }
        host.Pump();
        joiner.Pump();
        host.Pump();
    }

    // Takes every message each object received; the service's own system messages must
    // read back as written.
    void Drain()
    {
        uint8_t buffer[kHostNetMaxMessage + 512];
        for (SeamSession* s : {&host, &joiner}) {
            for (int i = 0; i < 10000; ++i) {
                HostNetId from = 0, to = 0;
                uint32_t size = sizeof buffer;
                HostResult result = s->Receive(&from, &to, 0, buffer, &size);
                if (result == DPERR_NOMESSAGES)
                    break;
                FuzzCheck(result == DP_OK);
                FuzzCheck(size <= kHostNetMaxMessage + 16 + kHostNetMaxPlayerData + kHostNetNameSize);
                if (from == 0) {
                    HostNetSystemMessage m;
                    FuzzCheck(HostNetReadSystemMessage(buffer, size, &m));
                } else {
                    FuzzCheck(size >= 1 && size <= kHostNetMaxMessage);
                }
            }
        }
    }
};

// Every run on the same clock, so that the service's times repeat.
void Begin()
{
    static bool once = [] {
        HostSetVirtualClock(true);
        return true;
    }();
    (void)once;
}

std::vector<uint8_t> Framed(int which, int source, When when, const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> out;
    out.push_back(uint8_t(which | (source << 1) | (int(when) << 3)));
    out.push_back(uint8_t(bytes.size()));
    out.push_back(uint8_t(bytes.size() >> 8));
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Begin();
    std::vector<Datagram> early[2][3];
    auto pair = std::make_unique<Pair>();
    FuzzReader in(data, size);
    for (int n = 0; n < kMaxDatagrams && !in.AtEnd(); ++n) {
        uint8_t control = in.Byte();
        uint32_t length = in.Byte();
        length |= uint32_t(in.Byte()) << 8;
        if (length > kMaxDatagramInput)
            length = kMaxDatagramInput;
        std::vector<uint8_t> bytes(length);
        in.Bytes(bytes.data(), length);
        pair->Place(control, std::move(bytes), early);
    }
    pair->Form(early);
    for (int which = 0; which < 2; ++which)
        for (Datagram& d : early[which][kFormed])
            pair->To(which).Post(d.ip, d.port, std::move(d.bytes));
    for (int round = 0; round < 3; ++round) {
        pair->host.Pump();
        pair->joiner.Pump();
    }
    pair->Drain();
    // Past the keep-alive, with no traffic carried: each forgets the other.
    pair->wire.m_carry = false;
    HostSleep(kHostNetKeepAliveMs + 1000);
    pair->host.Pump();
    pair->joiner.Pump();
    pair->Drain();
    return 0;
}

void WriteFuzzSeeds(FuzzSeeds& seeds)
{
    Begin();
    std::vector<Datagram> none[2][3];
    // The datagrams of forming the session, as each receiver heard them then.
    {
        Pair pair;
        pair.wire.m_record = true;
        pair.Form(none);
        std::vector<uint8_t> all;
        When when = kListing;
        for (size_t i = 0; i < pair.wire.m_recorded.size(); ++i) {
            const Wire::Recorded& r = pair.wire.m_recorded[i];
            int which = r.from == &pair.host ? 1 : 0;
            if (r.bytes.size() > 3 && r.bytes[3] == kKindJoinRequest)
                when = kJoining;
            std::vector<uint8_t> one = Framed(which, 0, when, r.bytes);
            seeds.Add("forming_" + std::to_string(i) + "_kind_" + std::to_string(r.bytes[3]), one);
            all.insert(all.end(), one.begin(), one.end());
        }
        seeds.Add("forming_all", all);
    }
    // What each sends once the session is formed, held back from the other: records of a
    // description, a player made and one gone, game messages, keep-alive, resends, leaving.
    Pair pair;
    pair.Form(none);
    FuzzCheck(pair.joinerPlayer != 0);
    pair.wire.m_carry = false;
    pair.wire.m_record = true;
    HostSleep(kPingWaitMs);
    pair.host.Pump();
    pair.joiner.Pump();
    HostSessionDesc desc;
    pair.host.GetSessionDesc(&desc);
    desc.flags |= HOSTNET_SESSION_JOINDISABLED;
    strcpy(desc.name, "renamed");
    pair.host.SetSessionDesc(desc);
    HostNetId second = 0;
    const uint8_t data[] = {7, 7, 7, 7};
    pair.joiner.CreatePlayer(&second, "second", data, sizeof data, 0);
    pair.joiner.DestroyPlayer(second);
    const uint8_t message[] = {0x20, 16, 0, 8, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
    pair.host.Send(pair.hostPlayer, pair.joinerPlayer, 0, message, sizeof message);
    pair.joiner.Send(pair.joinerPlayer, 0, 0, message, sizeof message);
    HostSleep(kPingWaitMs);
    pair.host.Pump();
    pair.joiner.Pump();
    pair.joiner.Close();
    std::vector<uint8_t> all;
    for (size_t i = 0; i < pair.wire.m_recorded.size(); ++i) {
        const Wire::Recorded& r = pair.wire.m_recorded[i];
        int which = r.from == &pair.host ? 1 : 0;
        std::vector<uint8_t> one = Framed(which, 0, kFormed, r.bytes);
        seeds.Add("formed_" + std::to_string(i) + "_kind_" + std::to_string(r.bytes[3]), one);
        all.insert(all.end(), one.begin(), one.end());
    }
    seeds.Add("formed_all", all);
}
