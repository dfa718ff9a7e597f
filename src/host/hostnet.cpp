// The UDP session service: sockets, the wire format, members and players, the service's
// resent records, keep-alive, enumeration and joins, and the impairment of outgoing
// datagrams. All of it runs inside the calls the game makes; nothing runs in the background.
#include "host/hostnet.h"

#include "host/host.h"
#include "host/hostlobby.h"
#include "host/hosttime.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <netinet/in.h>
#include <string>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

// The one provider this service offers: HostNetEnumProviders reports it and HostNetCreate compares
// against it byte by byte, so changing a byte makes callers that hold the old value get null.
const HostGuid kHostNetTcpIpProvider = {
    {0x36, 0xe9, 0x5e, 0xe0, 0x77, 0x4b, 0x4a, 0x1c, 0x9b, 0x2d, 0x51, 0x0e, 0x3f, 0x8a, 0x64, 0x12}};

bool operator==(const HostGuid& a, const HostGuid& b) { return memcmp(a.bytes, b.bytes, 16) == 0; }

namespace {

constexpr uint8_t kMark0 = 'T';
constexpr uint8_t kMark1 = '2';
constexpr uint8_t kVersion = 1;
// Fixed prefix written by Header and checked by Handle: two mark bytes, version, kind, a four-byte
// token and a four-byte sender id, which makes 12. Handle reads token and sender at offset 4 and
// the body at offset 12, so the layout can't change in one place alone.
constexpr uint32_t kHeaderSize = 12;

// Numbers that travel on the wire in byte 3, so both ends must agree on them. Handle treats the
// first five apart, because they can arrive before sender and receiver share a session; the rest
// need this session's token and a known member at its known address.
enum Kind : uint8_t {
    kEnumRequest = 1,
    kEnumReply = 2,
    kJoinRequest = 3,
    kJoinAccept = 4,
    kJoinRefuse = 5,
    kRecord = 6,
    kAck = 7,
    kPing = 8,
    kPong = 9,
    kLeave = 10,
    kData = 11,
};

// First byte of a kRecord body after the sequence number. These changes have to reach each member
// once and in order, so they use the resent records, while kData messages are sent once and may be
// lost.
enum RecordKind : uint8_t {
    kMemberAdded = 1,
    kPlayerAdded = 2,
    kPlayerGone = 3,
    kDescription = 4,
};

// While a member has unacknowledged records, Pump sends its whole queue again at this interval.
constexpr uint32_t kResendMs = 200;
// Pump pings a member after this long without sending it anything. It has to stay well under
// kHostNetKeepAliveMs, or idle members would be taken for gone between two pings.
constexpr uint32_t kPingMs = 1000;
constexpr uint32_t kEnumListenMs = 250;
// An enumeration reply older than this is left out of the list, so a session whose host went
// silent drops out by itself.
constexpr uint32_t kEnumFreshMs = 5000;
constexpr uint32_t kEnumAskMs = 500;
constexpr uint32_t kEnumRepeatMs = 50;
constexpr uint32_t kJoinWaitMs = 5000;
constexpr uint32_t kJoinAskMs = 250;
// Beyond this many unread messages Queue discards the new one and counts it; those already waiting
// keep their place.
constexpr size_t kInboxMax = 4096;
// Messages from a member's player whose record has not come yet (its resend is on the way).
constexpr size_t kEarlyMax = 64;
constexpr size_t kRecordQueueMax = 1024;
// When this many datagrams are already held back, Emit reports busy instead of holding another.
constexpr size_t kDelayLineMax = 8192;
constexpr size_t kEnumCacheMax = 64;
// How many past admissions a host remembers in order to answer a repeated join request with the
// same member id; the oldest goes first.
constexpr size_t kAdmittedMax = 32;
// Limit on the other members, this machine not counted. State reserves this capacity up front, and
// AddMember relies on it to keep references to members valid.
constexpr size_t kMembersMax = 32;
// Bounds the work of one Pump, so a flood of datagrams can't hold the game's call forever; what is
// left waits for the next call.
constexpr int kReadsPerPump = 512;

// A member id as the service hands them out, counting up from 1: small enough that its
// players' ids ((member << 8) | n) fit and are never 0xFFFFFFFF. Every id a datagram names,
// the highest one given out included, is held to it, or the next id handed out could wrap.
constexpr bool ValidMemberId(uint32_t id) { return id != 0 && id < 0xFFFFFFu; }

// Times are wrapping 32-bit milliseconds: compare differences only.
bool Elapsed(uint32_t now, uint32_t since, uint32_t ms) { return uint32_t(now - since) >= ms; }

// getrandom may return fewer bytes than asked, so the loop advances by what it got until the
// request is filled.
void RandomBytes(void* out, size_t n)
{
    auto* p = static_cast<uint8_t*>(out);
    while (n) {
        ssize_t got = getrandom(p, n, 0);
        if (got <= 0) {
            // No kernel source: a weak fill still makes distinct tokens per process.
            for (size_t i = 0; i < n; ++i)
                p[i] = uint8_t(rand() ^ (HostTimeMs() >> (i & 7)));
            return;
        }
        p += got;
        n -= size_t(got);
    }
}

// ---- byte writer and bounded reader ----

class Writer {
public:
    void U8(uint8_t v) { m_b.push_back(v); }
    // Low byte first, whatever the machine's own order: 0x1234 goes out as 34 12. Reader::U16 and
    // U32 rely on the same order.
    void U16(uint16_t v)
    {
        U8(uint8_t(v));
        U8(uint8_t(v >> 8));
    }
    void U32(uint32_t v)
    {
        U16(uint16_t(v));
        U16(uint16_t(v >> 16));
    }
    void Raw(const void* d, size_t n)
    {
        const auto* p = static_cast<const uint8_t*>(d);
        m_b.insert(m_b.end(), p, p + n);
    }
    void Guid(const HostGuid& g) { Raw(g.bytes, 16); }
    // A zero-terminated text as a length byte and at most max bytes.
    void Name(const char* s, size_t max)
    {
        // The length must fit the single byte written next, so max may not exceed 255. The text
        // needs no terminator within max bytes, since strnlen stops there.
        size_t n = strnlen(s, max);
        U8(uint8_t(n));
        Raw(s, n);
    }
    std::vector<uint8_t>& Bytes() { return m_b; }

private:
    std::vector<uint8_t> m_b;
};

// Once a read runs past the end, the reader stays failed: later reads give 0 or false and Left
// gives 0. Callers can therefore read a whole group of fields and check Ok once, but must do so
// before using the values. Left is also 0 after a failure, so Left alone does not prove a clean
// end.
class Reader {
public:
    Reader(const uint8_t* d, size_t n) : m_d(d), m_n(n) {}
    bool Ok() const { return m_ok; }
    size_t Left() const { return m_ok ? m_n - m_at : 0; }
    uint8_t U8()
    {
        if (!Need(1))
            return 0;
        return m_d[m_at++];
    }
    uint16_t U16()
    {
        // The low byte is read in its own statement, because C++ doesn't fix the order of two
        // calls inside one expression and each call moves the position.
        uint16_t lo = U8();
        return uint16_t(lo | (uint16_t(U8()) << 8));
    }
    uint32_t U32()
    {
        uint32_t lo = U16();
        return lo | (uint32_t(U16()) << 16);
    }
    bool Raw(void* out, size_t n)
    {
        if (!Need(n))
            return false;
        if (n == 0)
            return true;   // out may be the null data of an empty vector
        memcpy(out, m_d + m_at, n);
        m_at += n;
        return true;
    }
    bool Guid(HostGuid* g) { return Raw(g->bytes, 16); }
    // A name of at most size - 1 bytes into a zeroed buffer.
    bool Name(char* out, size_t size)
    {
        size_t n = U8();
        memset(out, 0, size);
        // A length equal to size is refused too, so the zeroed buffer keeps at least one
        // terminating zero. With a size of 32, a name of 31 bytes passes and one of 32 fails the
        // reader.
        if (n >= size) {
            m_ok = false;
            return false;
        }
        return Raw(out, n);
    }

private:
    bool Need(size_t n)
    {
        // Compares with what remains instead of adding n to the position, which could overflow for
        // a huge n. The position moves only after this check, so the subtraction can't go below
        // zero.
        if (!m_ok || m_n - m_at < n) {
            m_ok = false;
            return false;
        }
        return true;
    }
    const uint8_t* m_d;
    size_t m_n;
    size_t m_at = 0;
    bool m_ok = true;
};

// Field order shared by enumeration replies, join accepts and description records; ReadDesc must
// read the same fields in the same order.
void WriteDesc(Writer& w, const HostSessionDesc& d)
{
    w.U32(d.flags);
    w.Guid(d.instance);
    w.Guid(d.application);
    w.U32(d.maxPlayers);
    w.U32(d.currentPlayers);
    w.Name(d.name, kHostNetNameSize - 1);
}

// Fields may already be filled when this returns false, so callers read into a local description
// and use it only after success.
bool ReadDesc(Reader& r, HostSessionDesc* d)
{
    d->flags = r.U32();
    r.Guid(&d->instance);
    r.Guid(&d->application);
    d->maxPlayers = r.U32();
    d->currentPlayers = r.U32();
    r.Name(d->name, sizeof d->name);
    return r.Ok();
}

// Both sides hold network byte order, so they compare without conversion. The port counts as well:
// two copies of the game on one machine are different senders.
bool SameAddress(const sockaddr_in& a, const sockaddr_in& b)
{
    return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

sockaddr_in MakeAddress(uint32_t ipv4HostOrder, uint16_t port)
{
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(ipv4HostOrder);
    a.sin_port = htons(port);
    return a;
}

// "a.b.c.d[:port]" (or "localhost[:port]").
bool ParseAddress(const std::string& text, uint16_t defaultPort, sockaddr_in* out)
{
    std::string host = text;
    uint16_t port = defaultPort;
    size_t colon = text.find(':');
    if (colon != std::string::npos) {
        host = text.substr(0, colon);
        char* end = nullptr;
        // The end pointer check refuses text after the digits, as in "5000x", and a port of 0 or
        // above 65535 fails the whole address.
        unsigned long p = strtoul(text.c_str() + colon + 1, &end, 10);
        if (!end || *end || p == 0 || p > 65535)
            return false;
        port = uint16_t(p);
    }
    if (host == "localhost")
        host = "127.0.0.1";
    in_addr a;
    if (inet_pton(AF_INET, host.c_str(), &a) != 1)
        return false;
    *out = {};
    out->sin_family = AF_INET;
    out->sin_addr = a;
    out->sin_port = htons(port);
    return true;
}

// ---- impairment ----

struct ImpairGroup {
    bool hasTarget = false;
    sockaddr_in target = {};
    double drop = 0, dup = 0, reorder = 0;
    uint32_t delay = 0;
};

// Simulated network faults for outgoing datagrams. Emit consults it, and with no groups it does
// nothing. One random state serves all the groups, so a seed reproduces a run only when the
// datagrams go out in the same order.
struct Impairment {
    std::vector<ImpairGroup> groups;   // the default (no target) first when present
    uint64_t rng = 0x9E3779B97F4A7C15ull;

    bool Active() const { return !groups.empty(); }
    double Next()
    {
        // splitmix64: the same seed gives the same run.
        uint64_t z = (rng += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        // Keeps the top 53 bits and divides by 2 to the power 53, giving a value from 0 up to but
        // not including 1. So a test "Next() < p" is never true for 0 and always true for 1.
        return double(z >> 11) / 9007199254740992.0;
    }
    // A group naming exactly this address and port wins wherever it stands in the list; otherwise
    // the first group without a target applies. Null means the datagram goes out untouched.
    const ImpairGroup* For(const sockaddr_in& to) const
    {
        const ImpairGroup* fallback = nullptr;
        for (const ImpairGroup& g : groups) {
            if (g.hasTarget && SameAddress(g.target, to))
                return &g;
            if (!g.hasTarget && !fallback)
                fallback = &g;
        }
        return fallback;
    }
};

bool ParseProbability(const std::string& v, double* out)
{
    char* end = nullptr;
    double d = strtod(v.c_str(), &end);
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused along with values outside 0 to 1.
    if (!end || *end || !(d >= 0.0 && d <= 1.0))
        return false;
    *out = d;
    return true;
}

// Groups are separated by '|' and items by ';'. "drop=0.1;delay=50|to=localhost:5000;drop=1" gives
// a default group that loses a tenth and waits 50 ms, and a second one that loses everything sent
// to that port. A null or empty setting gives no groups and so turns impairment off. Any malformed
// item fails the whole text and leaves *out as it was.
bool ParseImpairment(const char* setting, Impairment* out)
{
    Impairment result;
    std::string text = setting ? setting : "";
    size_t start = 0;
    bool seeded = false;
    while (start <= text.size() && !text.empty()) {
        size_t bar = text.find('|', start);
        std::string group = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        ImpairGroup g;
        size_t at = 0;
        while (at <= group.size()) {
            size_t semi = group.find(';', at);
            std::string item = group.substr(at, semi == std::string::npos ? std::string::npos : semi - at);
            // Moving past the end when no ';' is left is what ends the inner loop, since its
            // condition still accepts a position equal to the size.
            at = semi == std::string::npos ? group.size() + 1 : semi + 1;
            if (item.empty())
                continue;
            size_t eq = item.find('=');
            if (eq == std::string::npos)
                return false;
            std::string key = item.substr(0, eq), value = item.substr(eq + 1);
            if (key == "drop") {
                if (!ParseProbability(value, &g.drop))
                    return false;
            } else if (key == "dup") {
                if (!ParseProbability(value, &g.dup))
                    return false;
            } else if (key == "reorder") {
                if (!ParseProbability(value, &g.reorder))
                    return false;
            } else if (key == "delay") {
                char* end = nullptr;
                unsigned long ms = strtoul(value.c_str(), &end, 10);
                if (value.empty() || !end || *end || ms > 10000)
                    return false;
                g.delay = uint32_t(ms);
            } else if (key == "seed") {
                char* end = nullptr;
                unsigned long long s = strtoull(value.c_str(), &end, 10);
                if (value.empty() || !end || *end)
                    return false;
                // The seed belongs to the whole setting, not to its group; if several are given,
                // the last one counts.
                result.rng = s * 0x9E3779B97F4A7C15ull + 1;
                seeded = true;
            } else if (key == "to") {
                if (!ParseAddress(value, kHostNetGamePort, &g.target))
                    return false;
                g.hasTarget = true;
            } else {
                return false;
            }
        }
        result.groups.push_back(g);
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    (void)seeded;
    *out = result;
    return true;
}

}  // namespace

// ---- the session object's state ----

struct HostNetSession::State {
    // A record not yet acknowledged. The finished datagram is kept, header and token included, so
    // that a resend is byte for byte what went out first.
    struct Pending {
        uint32_t seq;
        std::vector<uint8_t> datagram;
    };
    // One other machine in the session. The two sequence counters belong to this pair of machines
    // alone: nextSeqOut numbers the records sent to it, expectedSeqIn is the next record taken
    // from it, and both start at 1 on each side.
    struct Member {
        uint32_t id = 0;
        sockaddr_in addr = {};
        uint32_t lastHeard = 0;
        uint32_t lastSent = 0;
        uint32_t lastResend = 0;
        uint32_t nextSeqOut = 1;
        uint32_t expectedSeqIn = 1;
        // Unacknowledged records in ascending sequence order; acknowledgements remove them from
        // the front.
        std::deque<Pending> records;
    };
    // The id carries its owner: member in the upper bits, a number from 1 to 255 in the low byte.
    // The member field repeats that owner, and a player whose member equals self is local.
    struct Player {
        HostNetId id = 0;
        uint32_t member = 0;
        uint32_t flags = 0;
        char name[kHostNetNameSize] = {};
        std::vector<uint8_t> data;
    };
    // An entry of the inbox. System messages have from 0 and to 0; a message for everyone from
    // another machine also has to 0, and Receive then puts a local player's id in its place.
    struct Message {
        HostNetId from = 0;
        HostNetId to = 0;
        std::vector<uint8_t> bytes;
    };
    // A datagram the impairment holds back until the clock reaches due.
    struct Delayed {
        uint32_t due;
        sockaddr_in to;
        std::vector<uint8_t> bytes;
    };
    // An enumeration reply with the address it came from, which is where Open later sends the join
    // request, and the time it came, used to judge its freshness.
    struct Heard {
        HostSessionDesc desc;
        sockaddr_in addr;
        uint32_t hostMember;
        uint32_t at;
    };
    // Ties a join request's nonce and address to the member id given for it, so that a repeated
    // request gets the same accept instead of a second membership.
    struct Admitted {
        uint32_t nonce;
        sockaddr_in addr;
        uint32_t member;
    };

    // Stays -1 until EnsureSocket succeeds, and throughout when a seam is used, so code that needs
    // a transport has to test both.
    int fd = -1;
    uint16_t port = 0;
    bool open = false;
    // Identifies this session in every header of session traffic. It is drawn by the creator,
    // handed to others in the accept, and 0 stands for no session.
    uint32_t token = 0;
    uint32_t self = 0;
    // Highest member id given out so far, known to every member through accepts and member
    // records. Whoever holds the host role next continues from it, so the id of a member that left
    // isn't given out again.
    uint32_t highestMember = 0;
    uint32_t nextLocalPlayer = 1;
    HostSessionDesc desc;
    std::vector<Member> members;   // the others
    std::vector<Player> players;   // every player of the session, local ones too
    std::deque<Message> inbox;
    std::deque<Message> early;   // from members' players not known yet, in arrival order
    std::vector<Heard> heard;
    std::vector<Admitted> admitted;
    uint32_t lastEnumAsk = 0;
    // Replies are refused until this side has asked, so the list can't be filled by answers nobody
    // requested.
    bool askedOnce = false;
    // Set by InitializeConnection: listing asks this host alone.
    bool connected = false;
    uint32_t connectedAddress = 0;   // network order
    // Smoothed round trip over the pongs of all members; 0 until one has been measured.
    uint32_t rttMs = 0;

    // A join under way.
    bool joining = false;
    uint32_t joinNonce = 0;
    sockaddr_in joinAddr = {};
    int joinResult = 0;   // 0 waiting, 1 accepted, 2 refused
    HostResult joinRefusal = DP_OK;

    Impairment impairment;
    std::vector<Delayed> delayLine;
    uint32_t drops[kNetDropReasons] = {};
    HostNetSession* seam = nullptr;   // set when the object reads and sends through its seam

    // AddMember refuses to grow past this capacity, so adding a member doesn't reallocate and
    // references such as the Member& held while a record is applied stay valid. Erasing a member
    // still shifts those behind it.
    State() { members.reserve(kMembersMax); }

    void Random(void* out, uint32_t n)
    {
        if (seam)
            seam->DrawRandom(out, n);
        else
            RandomBytes(out, n);
    }

    // Tokens use this because 0 in a header means that no session is named.
    uint32_t RandomNonZero()
    {
        uint32_t v = 0;
        while (v == 0)
            Random(&v, sizeof v);
        return v;
    }

    // ---- sockets ----

    bool EnsureSocket()
    {
        // Makes the socket once; later calls return at once. A seam replaces the socket
        // altogether.
        if (fd >= 0 || seam)
            return true;
        const char* env = HostGetEnv("TESSAROK_NET_PORT");
        // A port set in the environment must be obtained or the call fails, except 0, which asks
        // for any port. Without the setting the game's port is tried and any other is accepted.
        bool fixed = env != nullptr;
        unsigned long want = kHostNetGamePort;
        if (env) {
            char* end = nullptr;
            want = strtoul(env, &end, 10);
            if (!end || *end || want > 65535)
                return false;
        }
        // Non-blocking, because Pump reads until nothing is waiting and must not stall the game
        // when that happens.
        fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        int on = 1;
        // Without this option the system refuses a send to the broadcast address, which is how
        // enumeration finds hosts on the local network.
        setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
        const uint32_t local = ntohl(HostNetBindAddress());
        sockaddr_in a = MakeAddress(local, uint16_t(want));
        if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            // The game's port is taken by another copy on this machine: any port will do,
            // since members reach each other by the address they joined from.
            a = MakeAddress(local, 0);
            if (fixed && want != 0) {
                close(fd);
                fd = -1;
                return false;
            }
            if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
                close(fd);
                fd = -1;
                return false;
            }
        }
        socklen_t len = sizeof a;
        // With a port chosen by the system, asking the socket is the way to learn which one it
        // got.
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        if (const char* setting = HostGetEnv("TESSAROK_NET_IMPAIR")) {
            if (!ParseImpairment(setting, &impairment))
                fprintf(stderr, "TESSAROK_NET_IMPAIR=%s is malformed; not applied\n", setting);
        }
        return true;
    }

    void CloseSocket()
    {
        if (fd >= 0)
            close(fd);
        fd = -1;
        port = 0;
    }

    // 0 sent, 1 busy, -1 failed.
    int Transmit(const sockaddr_in& to, const std::vector<uint8_t>& bytes)
    {
        if (seam) {
            seam->WriteDatagram(ntohl(to.sin_addr.s_addr), ntohs(to.sin_port), bytes.data(), uint32_t(bytes.size()));
            return 0;
        }
        if (fd < 0)
            return -1;
        ssize_t n = sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        if (n == ssize_t(bytes.size()))
            return 0;
        return (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS) ? 1 : -1;
    }

    // Every datagram leaves through here, where the impairment applies.
    int Emit(const sockaddr_in& to, const std::vector<uint8_t>& bytes)
    {
        const ImpairGroup* g = impairment.Active() ? impairment.For(to) : nullptr;
        if (!g)
            return Transmit(to, bytes);
        if (impairment.Next() < g->drop)
            return 0;
        int copies = impairment.Next() < g->dup ? 2 : 1;
        uint32_t now = HostTimeMs();
        for (int c = 0; c < copies; ++c) {
            uint32_t wait = g->delay;
            if (impairment.Next() < g->reorder)
                wait += 1 + uint32_t(impairment.Next() * double(g->delay + 30));
            if (wait == 0) {
                if (Transmit(to, bytes) == 1)
                    return 1;
                continue;
            }
            if (delayLine.size() >= kDelayLineMax)
                return 1;
            delayLine.push_back({now + wait, to, bytes});
        }
        return 0;
    }

    // Sends what is due, or everything when all is set, and closes the gaps in place while keeping
    // the order. Of three entries with the first due, the other two move to the front and the size
    // becomes 2.
    void FlushDelayLine(uint32_t now, bool all)
    {
        size_t kept = 0;
        for (size_t i = 0; i < delayLine.size(); ++i) {
            Delayed& d = delayLine[i];
            // The signed difference orders times across the clock's wrap: due 0xFFFFFFFE and now 5
            // differ by 7, so the entry is due.
            if (all || int32_t(now - d.due) >= 0)
                Transmit(d.to, d.bytes);
            else if (kept++ != i)
                delayLine[kept - 1] = std::move(d);
        }
        delayLine.resize(kept);
    }

    std::vector<uint8_t> Header(uint8_t kind, uint32_t withToken)
    {
        Writer w;
        w.U8(kMark0);
        w.U8(kMark1);
        w.U8(kVersion);
        w.U8(kind);
        w.U32(withToken);
        // Without a token the sender is written as 0 too, since member ids mean something only
        // inside a session. An enumeration reply fills the field in by hand afterwards.
        w.U32(withToken ? self : 0);
        return std::move(w.Bytes());
    }

    // ---- members and players ----

    Member* FindMember(uint32_t id)
    {
        for (Member& m : members)
            if (m.id == id)
                return &m;
        return nullptr;
    }

    Player* FindPlayer(HostNetId id)
    {
        for (Player& p : players)
            if (p.id == id)
                return &p;
        return nullptr;
    }

    bool IsLocal(HostNetId id)
    {
        Player* p = FindPlayer(id);
        return p && p->member == self;
    }

    // The lowest member id present is the host, and each machine works this out for itself without
    // a vote. With self 3 and members 2 and 5 the answer is no; once 2 is removed it becomes yes,
    // and this machine starts answering enumerations and joins.
    bool HoldsHostRole() const
    {
        if (!open)
            return false;
        for (const Member& m : members)
            if (m.id < self)
                return false;
        return true;
    }

    void Queue(Message m)
    {
        if (inbox.size() >= kInboxMax) {
            ++drops[kNetDropQueue];
            return;
        }
        inbox.push_back(std::move(m));
    }

    // Layout read back by HostNetReadSystemMessage: type, id, flags, data size, data, name length,
    // name. A "player destroyed" message has both sizes 0 and is therefore 20 bytes long.
    void QueueSystem(uint32_t type, const Player& p)
    {
        Writer w;
        w.U32(type);
        w.U32(p.id);
        w.U32(p.flags);
        if (type == HOSTNET_SYS_CREATEPLAYER) {
            w.U32(uint32_t(p.data.size()));
            w.Raw(p.data.data(), p.data.size());
            size_t n = strnlen(p.name, sizeof p.name);
            w.U32(uint32_t(n));
            w.Raw(p.name, n);
        } else {
            w.U32(0);
            w.U32(0);
        }
        Queue({0, 0, std::move(w.Bytes())});
    }

    // Does nothing for this machine's own id, an id already known or a full list, so callers that
    // need the member must look it up afterwards. A new member counts as just heard, which gives
    // it a full keep-alive period.
    void AddMember(uint32_t id, const sockaddr_in& addr, uint32_t now)
    {
        if (id == self || FindMember(id) || members.size() >= kMembersMax)
            return;
        Member m;
        m.id = id;
        m.addr = addr;
        m.lastHeard = now;
        m.lastSent = now;
        members.push_back(m);
        if (id > highestMember)
            highestMember = id;
    }

    // The member and its players are gone: the others hear "player destroyed" for each.
    void RemoveMember(uint32_t id)
    {
        std::erase_if(early, [id](const Message& m) { return (m.from >> 8) == id; });
        for (size_t i = 0; i < players.size();) {
            if (players[i].member == id) {
                // Queued before the erase, because the message is built from the player's own
                // fields.
                QueueSystem(HOSTNET_SYS_DESTROYPLAYER, players[i]);
                players.erase(players.begin() + long(i));
            } else {
                ++i;
            }
        }
        for (size_t i = 0; i < members.size(); ++i) {
            if (members[i].id == id) {
                members.erase(members.begin() + long(i));
                break;
            }
        }
        desc.currentPlayers = uint32_t(players.size());
    }

    // A service record resent to one member until it acknowledges it.
    void SendRecord(Member& m, const std::vector<uint8_t>& body)
    {
        if (m.records.size() >= kRecordQueueMax)
            return;
        uint32_t seq = m.nextSeqOut++;
        std::vector<uint8_t> d = Header(kRecord, token);
        Writer w;
        w.U32(seq);
        w.Raw(body.data(), body.size());
        d.insert(d.end(), w.Bytes().begin(), w.Bytes().end());
        Emit(m.addr, d);
        m.lastSent = HostTimeMs();
        m.records.push_back({seq, std::move(d)});
    }

    // Each member gets its own copy with its own sequence number, so a slow or lost member doesn't
    // hold up the others.
    void SendRecordToAll(const std::vector<uint8_t>& body)
    {
        for (Member& m : members)
            SendRecord(m, body);
    }

    // The existing flag tells the receiver to add the player quietly; it is set when a newcomer is
    // told of players that were there before it.
    std::vector<uint8_t> PlayerRecord(const Player& p, bool existing)
    {
        Writer w;
        w.U8(kPlayerAdded);
        w.U32(p.id);
        w.U32(p.flags);
        w.U8(existing ? 1 : 0);
        w.Name(p.name, kHostNetNameSize - 1);
        w.U16(uint16_t(p.data.size()));
        w.Raw(p.data.data(), p.data.size());
        return std::move(w.Bytes());
    }

    // For traffic that isn't repeated. Noting the send time here also spares the member a ping
    // while other datagrams flow.
    void Send(Member& m, uint8_t kind, const std::vector<uint8_t>& body)
    {
        std::vector<uint8_t> d = Header(kind, token);
        d.insert(d.end(), body.begin(), body.end());
        Emit(m.addr, d);
        m.lastSent = HostTimeMs();
    }

    // ---- receiving ----

    // The next datagram's whole length (it may pass capacity) and sender; false when none waits.
    bool ReadDatagram(uint8_t* buffer, uint32_t capacity, size_t* size, sockaddr_in* from)
    {
        if (seam) {
            uint32_t n = 0, ipv4 = 0;
            uint16_t port = 0;
            if (!seam->ReadDatagram(buffer, capacity, &n, &ipv4, &port))
                return false;
            *size = n;
            *from = MakeAddress(ipv4, port);
            return true;
        }
        socklen_t len = sizeof *from;
        // MSG_TRUNC makes the call return the datagram's real length even when it was cut to fit,
        // which lets Pump recognise and drop one that is too long.
        ssize_t n = recvfrom(fd, buffer, capacity, MSG_TRUNC, reinterpret_cast<sockaddr*>(from), &len);
        if (n < 0)
            return false;
        *size = size_t(n);
        return true;
    }

    // The service's whole turn of work: take in what has arrived, release held-back datagrams,
    // then look after each member. Waiting input comes first on purpose: after a long pause in the
    // game, datagrams already received renew lastHeard before the keep-alive test could remove
    // their senders.
    void Pump()
    {
        if (fd < 0 && !seam)
            return;
        uint8_t buffer[kHostNetMaxDatagram + 64];
        for (int i = 0; i < kReadsPerPump; ++i) {
            sockaddr_in from = {};
            size_t n = 0;
            if (!ReadDatagram(buffer, sizeof buffer, &n, &from))
                break;
            if (n > kHostNetMaxDatagram) {
                ++drops[kNetDropLong];
                continue;
            }
            Handle(buffer, n, from);
        }
        uint32_t now = HostTimeMs();
        FlushDelayLine(now, false);
        if (!open)
            return;
        for (size_t i = 0; i < members.size();) {
            Member& m = members[i];
            if (Elapsed(now, m.lastHeard, kHostNetKeepAliveMs)) {
                // The erase moves the next member into this slot, so the index stays where it is
                // and m must not be used again.
                RemoveMember(m.id);
                continue;
            }
            if (!m.records.empty() && Elapsed(now, m.lastResend, kResendMs)) {
                m.lastResend = now;
                for (const Pending& p : m.records)
                    Emit(m.addr, p.datagram);
                m.lastSent = now;
            }
            if (Elapsed(now, m.lastSent, kPingMs)) {
                // The ping carries this machine's clock and the pong brings it back unchanged, so
                // the round trip is measured on one clock and the machines need not agree on the
                // time.
                Writer w;
                w.U32(now);
                Send(m, kPing, w.Bytes());
            }
            ++i;
        }
    }

    void Handle(const uint8_t* d, size_t n, const sockaddr_in& from)
    {
        // Checked before anything else, as the mark, version, kind and the header reader below all
        // index into these bytes.
        if (n < kHeaderSize) {
            ++drops[kNetDropShort];
            return;
        }
        if (d[0] != kMark0 || d[1] != kMark1) {
            ++drops[kNetDropHeader];
            return;
        }
        if (d[2] != kVersion) {
            ++drops[kNetDropVersion];
            return;
        }
        Reader head(d + 4, 8);
        uint32_t tokenIn = head.U32();
        uint32_t sender = head.U32();
        uint8_t kind = d[3];
        Reader r(d + kHeaderSize, n - kHeaderSize);
        uint32_t now = HostTimeMs();
        switch (kind) {
        case kEnumRequest:
            return HandleEnumRequest(r, from, tokenIn);
        case kEnumReply:
            return HandleEnumReply(r, from, tokenIn, sender, now);
        case kJoinRequest:
            return HandleJoinRequest(r, from, tokenIn, now);
        case kJoinAccept:
        case kJoinRefuse:
            return HandleJoinAnswer(kind, r, from, tokenIn, sender, now);
        case kRecord:
        case kAck:
        case kPing:
        case kPong:
        case kLeave:
        case kData:
            break;
        default:
            ++drops[kNetDropHeader];
            return;
        }
        // Session traffic: this session's token, from a member at the address it joined from.
        if (!open || tokenIn != token) {
            ++drops[kNetDropToken];
            return;
        }
        Member* m = FindMember(sender);
        if (!m) {
            ++drops[kNetDropUnknown];
            return;
        }
        if (!SameAddress(m->addr, from)) {
            ++drops[kNetDropSender];
            return;
        }
        switch (kind) {
        case kRecord:
            HandleRecord(*m, r, now);
            break;
        case kAck: {
            uint32_t upTo = r.U32();
            if (!r.Ok() || r.Left()) {
                ++drops[kNetDropLength];
                return;
            }
            // Acknowledgements are cumulative: upTo 5 removes records 1 to 5, so a lost
            // acknowledgement is made good by the next one. A late, lower number removes nothing.
            // The signed difference keeps this right when the numbers wrap.
            while (!m->records.empty() && int32_t(upTo - m->records.front().seq) >= 0)
                m->records.pop_front();
            break;
        }
        case kPing: {
            uint32_t t = r.U32();
            if (!r.Ok() || r.Left()) {
                ++drops[kNetDropLength];
                return;
            }
            Writer w;
            w.U32(t);
            Send(*m, kPong, w.Bytes());
            break;
        }
        case kPong: {
            uint32_t t = r.U32();
            if (!r.Ok() || r.Left()) {
                ++drops[kNetDropLength];
                return;
            }
            uint32_t rtt = now - t;
            if (rtt < 60000)
                rttMs = rttMs ? (rttMs * 7 + rtt) / 8 : (rtt ? rtt : 1);
            break;
        }
        case kLeave:
            if (r.Left()) {
                ++drops[kNetDropLength];
                return;
            }
            // The sender id is passed, not a field of m, because removing the member ends the life
            // of what m points to; the return also skips the lookup below.
            RemoveMember(sender);
            return;   // m is gone
        case kData:
            HandleData(*m, r, now);
            break;
        default:
            break;
        }
        // Looked up again because a handler may have changed the list. An ill-formed
        // acknowledgement, ping or pong returned earlier and so doesn't count as a sign of life.
        if (Member* still = FindMember(sender))
            still->lastHeard = now;
    }

    void HandleEnumRequest(Reader& r, const sockaddr_in& from, uint32_t tokenIn)
    {
        HostGuid app;
        r.Guid(&app);
        if (!r.Ok() || r.Left() || tokenIn != 0) {
            ++drops[kNetDropLength];
            return;
        }
        // A member that isn't the host, or one playing another application, stays silent, so a
        // session answers once however many machines it has.
        if (!HoldsHostRole() || !(app == desc.application))
            return;
        std::vector<uint8_t> d = Header(kEnumReply, 0);
        // Header left the sender at 0 because the reply names no token. The host's id is written
        // over those four bytes, low byte first, to match how Handle reads the sender.
        d[8] = uint8_t(self);
        d[9] = uint8_t(self >> 8);
        d[10] = uint8_t(self >> 16);
        d[11] = uint8_t(self >> 24);
        Writer w;
        desc.currentPlayers = uint32_t(players.size());
        WriteDesc(w, desc);
        d.insert(d.end(), w.Bytes().begin(), w.Bytes().end());
        Emit(from, d);
    }

    void HandleEnumReply(Reader& r, const sockaddr_in& from, uint32_t tokenIn, uint32_t sender, uint32_t now)
    {
        HostSessionDesc found;
        if (!ReadDesc(r, &found) || r.Left() || tokenIn != 0) {
            ++drops[kNetDropLength];
            return;
        }
        if (!askedOnce) {
            ++drops[kNetDropUnknown];
            return;
        }
        for (Heard& h : heard) {
            // The instance identifies the session, so a repeated answer refreshes its entry,
            // including the address, instead of listing it twice.
            if (h.desc.instance == found.instance) {
                h = {found, from, sender, now};
                return;
            }
        }
        if (heard.size() >= kEnumCacheMax)
            heard.erase(heard.begin());
        heard.push_back({found, from, sender, now});
    }

    // Admits a newcomer in an order that matters: tell the others, add the member, remember the
    // admission, send the accept, then introduce this machine's players. Requests for another
    // instance, or to a machine that isn't the host, get no answer at all.
    void HandleJoinRequest(Reader& r, const sockaddr_in& from, uint32_t tokenIn, uint32_t now)
    {
        HostGuid instance;
        r.Guid(&instance);
        uint32_t nonce = r.U32();
        if (!r.Ok() || r.Left() || tokenIn != 0) {
            ++drops[kNetDropLength];
            return;
        }
        if (!HoldsHostRole() || !(instance == desc.instance))
            return;
        // The joiner repeats its request until an answer arrives. The same nonce from the same
        // address gets its accept again; if that member has gone since, the request is ignored, so
        // a late duplicate can't bring it back.
        for (const Admitted& a : admitted) {
            if (a.nonce == nonce && SameAddress(a.addr, from)) {
                if (FindMember(a.member))
                    SendAccept(a.member, nonce, from);
                return;
            }
        }
        HostResult refusal = DP_OK;
        if (desc.flags & HOSTNET_SESSION_JOINDISABLED)
            refusal = DPERR_NOSESSIONS;
        else if (desc.maxPlayers && players.size() >= desc.maxPlayers)
            refusal = DPERR_CANTADDPLAYER;
        else if (members.size() >= kMembersMax)
            refusal = DPERR_CANTADDPLAYER;
        if (refusal != DP_OK) {
            std::vector<uint8_t> d = Header(kJoinRefuse, 0);
            Writer w;
            w.U32(nonce);
            w.U32(uint32_t(refusal));
            d.insert(d.end(), w.Bytes().begin(), w.Bytes().end());
            Emit(from, d);
            return;
        }
        uint32_t id = highestMember + 1;
        Writer added;
        added.U8(kMemberAdded);
        added.U32(id);
        added.U32(ntohl(from.sin_addr.s_addr));
        added.U16(ntohs(from.sin_port));
        // The id just given out is also the new highest, which every member must know in case it
        // becomes host.
        added.U32(id);
        // Sent before the newcomer is added, so that it isn't told about itself; the accept gives
        // it the list of the others.
        SendRecordToAll(added.Bytes());
        AddMember(id, from, now);
        if (admitted.size() >= kAdmittedMax)
            admitted.erase(admitted.begin());
        admitted.push_back({nonce, from, id});
        SendAccept(id, nonce, from);
        // These records may overtake or outlive a lost accept. The joiner then drops them for
        // their token, and they are resent until it has joined and acknowledges them.
        Introduce(*FindMember(id));
    }

    // Lists the members other than the receiver. The host itself isn't in its own list either: the
    // joiner takes the host's id from the header and its address from where the datagram came.
    void SendAccept(uint32_t id, uint32_t nonce, const sockaddr_in& to)
    {
        std::vector<uint8_t> d = Header(kJoinAccept, token);
        Writer w;
        w.U32(nonce);
        w.U32(id);
        w.U32(highestMember);
        desc.currentPlayers = uint32_t(players.size());
        WriteDesc(w, desc);
        uint8_t count = 0;
        for (const Member& m : members)
            count += m.id != id;
        w.U8(count);
        for (const Member& m : members) {
            if (m.id == id)
                continue;
            w.U32(m.id);
            w.U32(ntohl(m.addr.sin_addr.s_addr));
            w.U16(ntohs(m.addr.sin_port));
        }
        d.insert(d.end(), w.Bytes().begin(), w.Bytes().end());
        Emit(to, d);
    }

    // A new member learns this machine's players (without "player created").
    void Introduce(Member& m)
    {
        for (const Player& p : players)
            if (p.member == self)
                SendRecord(m, PlayerRecord(p, true));
    }

    void HandleJoinAnswer(uint8_t kind, Reader& r, const sockaddr_in& from, uint32_t tokenIn, uint32_t sender,
                          uint32_t now)
    {
        uint32_t nonce = r.U32();
        // Accepts one answer only: the nonce must be that of the running attempt and the address
        // the one asked, and once a result is set, further copies are counted and dropped. Open is
        // waiting on joinResult in its loop.
        if (!joining || joinResult != 0 || nonce != joinNonce || !SameAddress(from, joinAddr)) {
            if (r.Ok())
                ++drops[kNetDropUnknown];
            else
                ++drops[kNetDropLength];
            return;
        }
        if (kind == kJoinRefuse) {
            uint32_t result = r.U32();
            if (!r.Ok() || r.Left()) {
                ++drops[kNetDropLength];
                return;
            }
            joinRefusal = HostResult(result);
            joinResult = 2;
            return;
        }
        uint32_t id = r.U32();
        uint32_t highest = r.U32();
        HostSessionDesc got;
        ReadDesc(r, &got);
        uint32_t count = r.U8();
        struct Listed {
            uint32_t id;
            sockaddr_in addr;
        };
        std::vector<Listed> listed;
        // The loop stops as soon as the reader fails, so a count larger than the data adds at most
        // one incomplete entry, and the check below then refuses the whole answer.
        for (uint32_t i = 0; i < count && r.Ok(); ++i) {
            uint32_t mid = r.U32();
            uint32_t ip = r.U32();
            uint16_t p = r.U16();
            listed.push_back({mid, MakeAddress(ip, p)});
        }
        bool idsValid = ValidMemberId(id) && ValidMemberId(highest) && ValidMemberId(sender);
        for (const Listed& l : listed)
            idsValid = idsValid && ValidMemberId(l.id);
        if (!r.Ok() || r.Left() || !idsValid || tokenIn == 0 || count > kMembersMax) {
            ++drops[kNetDropLength];
            return;
        }
        // Nothing of the session was touched before this point, so a refused answer leaves the
        // attempt waiting for a good one.
        token = tokenIn;
        self = id;
        // Takes the larger of the two, so that highestMember can't lie below this machine's own
        // id.
        highestMember = highest > id ? highest : id;
        desc = got;
        members.clear();
        players.clear();
        AddMember(sender, from, now);
        for (const Listed& l : listed)
            if (l.id != id && l.id != sender)
                AddMember(l.id, l.addr, now);
        open = true;
        joinResult = 1;
    }

    // Applies records strictly in order. If 4 is expected and 5 arrives, nothing is applied and
    // the answer is 3, so the sender keeps both and resends them. If 3 arrives again it isn't
    // applied twice, but it is still acknowledged, since the earlier acknowledgement may have been
    // lost.
    void HandleRecord(Member& m, Reader& r, uint32_t now)
    {
        uint32_t seq = r.U32();
        if (!r.Ok()) {
            ++drops[kNetDropLength];
            return;
        }
        uint32_t id = m.id;
        if (seq == m.expectedSeqIn) {
            // Applying may add members: find this one again afterwards.
            if (!ApplyRecord(m, r, now)) {
                // No acknowledgement goes out and the expected number stays, so the sender keeps
                // the record in its queue.
                ++drops[kNetDropLength];
                return;
            }
            if (Member* applied = FindMember(id))
                ++applied->expectedSeqIn;
        }
        // Early ones wait for the resend; every answer says how far this side got.
        Member* still = FindMember(id);
        if (!still)
            return;
        Writer w;
        w.U32(still->expectedSeqIn - 1);
        Send(*still, kAck, w.Bytes());
    }

    // Checks the whole record before it changes anything.
    bool ApplyRecord(Member& m, Reader& r, uint32_t now)
    {
        uint8_t kind = r.U8();
        switch (kind) {
        case kMemberAdded: {
            uint32_t id = r.U32();
            uint32_t ip = r.U32();
            uint16_t p = r.U16();
            uint32_t highest = r.U32();
            if (!r.Ok() || r.Left() || !ValidMemberId(id) || !ValidMemberId(highest))
                return false;
            if (highest > highestMember)
                highestMember = highest;
            // The machine that learns of a newcomer introduces its own players to it here. If the
            // member was already known, that has been done and isn't repeated.
            if (id != self && !FindMember(id)) {
                AddMember(id, MakeAddress(ip, p), now);
                if (Member* added = FindMember(id))
                    Introduce(*added);
            }
            return true;
        }
        case kPlayerAdded: {
            Player p;
            p.id = r.U32();
            p.flags = r.U32();
            uint8_t existing = r.U8();
            r.Name(p.name, sizeof p.name);
            uint16_t size = r.U16();
            // The data has to be exactly the rest of the record. Testing this before the resize
            // keeps a false size from causing an allocation or a partial read.
            if (!r.Ok() || size > kHostNetMaxPlayerData || r.Left() != size)
                return false;
            p.data.resize(size);
            r.Raw(p.data.data(), size);
            if (p.id == 0 || p.id == 0xFFFFFFFFu)
                return false;
            // A member may announce players under its own id only: member 3 owns ids 0x301 to
            // 0x3FF.
            if ((p.id >> 8) != m.id) {
                ++drops[kNetDropSender];
                return true;   // consumed: a resend would not make it right
            }
            p.member = m.id;
            if (FindPlayer(p.id))
                return true;
            players.push_back(p);
            desc.currentPlayers = uint32_t(players.size());
            if (!existing)
                QueueSystem(HOSTNET_SYS_CREATEPLAYER, p);
            // After QueueSystem, so the game reads "player created" before the first message from
            // that player.
            ReleaseEarly(p.id);
            return true;
        }
        case kPlayerGone: {
            HostNetId id = r.U32();
            if (!r.Ok() || r.Left())
                return false;
            // Held messages go only if the id belongs to the member that sent the record, so one
            // member can't discard another's.
            std::erase_if(early, [&](const Message& held) { return held.from == id && (id >> 8) == m.id; });
            for (size_t i = 0; i < players.size(); ++i) {
                if (players[i].id == id && players[i].member == m.id) {
                    QueueSystem(HOSTNET_SYS_DESTROYPLAYER, players[i]);
                    players.erase(players.begin() + long(i));
                    break;
                }
            }
            desc.currentPlayers = uint32_t(players.size());
            return true;
        }
        case kDescription: {
            HostSessionDesc got;
            if (!ReadDesc(r, &got) || r.Left())
                return false;
            // The instance, application and player count stay as this side has them: the first two
            // identify the session, and the count follows the local player list.
            desc.flags = got.flags;
            desc.maxPlayers = got.maxPlayers;
            memcpy(desc.name, got.name, sizeof desc.name);
            return true;
        }
        default:
            return false;
        }
    }

    // Sorts a game message by what is known of its sender: from a known player of this member it
    // goes to the inbox, from a player of this member not announced yet it is held in early, and
    // anything else is counted and dropped.
    void HandleData(Member& m, Reader& r, uint32_t now)
    {
        HostNetId from = r.U32();
        HostNetId to = r.U32();
        size_t size = r.Left();
        if (!r.Ok() || size == 0 || size > kHostNetMaxMessage) {
            ++drops[kNetDropLength];
            return;
        }
        Player* sender = FindPlayer(from);
        // A player of this member whose record is still on its way (lost once, resent): its
        // messages wait for the record, as a joining machine knows every player once in.
        const bool awaited = !sender && (from >> 8) == m.id && from != 0 && from != 0xFFFFFFFFu;
        if (!sender && (!awaited || early.size() >= kEarlyMax)) {
            ++drops[kNetDropUnknown];
            return;
        }
        if (sender && sender->member != m.id) {
            ++drops[kNetDropSender];
            return;
        }
        // Target 0 means everyone and is accepted; any other target must be a player on this
        // machine, as messages aren't passed on.
        if (to != 0 && !IsLocal(to)) {
            ++drops[kNetDropUnknown];
            return;
        }
        Message msg;
        msg.from = from;
        msg.to = to;
        msg.bytes.resize(size);
        r.Raw(msg.bytes.data(), size);
        if (awaited)
            early.push_back(std::move(msg));
        else
            Queue(std::move(msg));
    }

    // The held messages of a player now known go to the inbox, after its "player created".
    void ReleaseEarly(HostNetId player)
    {
        for (auto it = early.begin(); it != early.end();) {
            if (it->from == player) {
                Queue(std::move(*it));
                it = early.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Forgets the session but keeps the socket, the heard list and the connection address, so that
    // Open can call it just before joining a session found earlier. The join result also survives.
    void ResetSession()
    {
        open = false;
        joining = false;
        token = 0;
        self = 0;
        highestMember = 0;
        nextLocalPlayer = 1;
        members.clear();
        players.clear();
        inbox.clear();
        early.clear();
        admitted.clear();
        rttMs = 0;
    }
};

// ---- the session object ----

namespace {

std::vector<HostNetSession*>& LiveSessions()
{
    static std::vector<HostNetSession*> live;
    return live;
}

}  // namespace

// A session that waits (for a join or for enumeration answers) keeps every session of the
// process moving, so that several sessions in one process can meet without threads.
void HostNetPumpAll(HostNetSession* waiting)
{
    for (HostNetSession* s : LiveSessions())
        s->m_state->Pump();
    (void)waiting;
}

HostNetSession::HostNetSession() : m_state(new State) { LiveSessions().push_back(this); }

// The delegated constructor has built the state and registered the session; setting seam then
// sends datagrams and random draws through the three virtual methods below instead of the socket
// and the system.
HostNetSession::HostNetSession(DatagramSeam) : HostNetSession() { m_state->seam = this; }

bool HostNetSession::ReadDatagram(uint8_t*, uint32_t, uint32_t*, uint32_t*, uint16_t*) { return false; }
void HostNetSession::WriteDatagram(uint32_t, uint16_t, const uint8_t*, uint32_t) {}
void HostNetSession::DrawRandom(void* out, uint32_t size) { RandomBytes(out, size); }

// Closes first, while the state and the socket still exist, then leaves the live list so that
// HostNetPumpAll can't reach a deleted session.
HostNetSession::~HostNetSession()
{
    Close();
    auto& live = LiveSessions();
    for (size_t i = 0; i < live.size(); ++i) {
        if (live[i] == this) {
            live.erase(live.begin() + long(i));
            break;
        }
    }
    delete m_state;
}

void HostNetSession::Release() { delete this; }

HostNetSession* HostNetCreate(const HostGuid& provider)
{
    if (!(provider == kHostNetTcpIpProvider))
        return nullptr;
    struct Made : HostNetSession {};
    return new Made;
}

void HostNetEnumProviders(HostEnumProvidersCallback callback, void* context)
{
    if (callback)
        callback(kHostNetTcpIpProvider, "TCP/IP", context);
}

// Asks for sessions, listens for a while unless asynchronous, then reports those heard recently.
// An asynchronous call returns what has already come in and leaves later answers to the next call.
// The callback gets each session and finally a null description with the timed-out flag, unless it
// returned false earlier.
HostResult HostNetSession::EnumSessions(const HostSessionDesc& filter, uint32_t timeoutMs,
                                        HostEnumSessionsCallback callback, void* context, uint32_t flags)
{
    State& s = *m_state;
    if (!callback)
        return DPERR_INVALIDPARAMS;
    if (!s.EnsureSocket())
        return DPERR_NOCONNECTION;
    uint32_t now = HostTimeMs();
    bool async = (flags & HOSTNET_ENUM_ASYNC) != 0;
    // One request or its answer lost would leave the list empty until the next call: a call
    // that listens asks again every kEnumRepeatMs while it does.
    auto ask = [&] {
        s.askedOnce = true;
        s.lastEnumAsk = HostTimeMs();
        std::vector<uint8_t> d = s.Header(kEnumRequest, 0);
        Writer w;
        w.Guid(filter.application);
        d.insert(d.end(), w.Bytes().begin(), w.Bytes().end());
        const char* portEnv = HostGetEnv("TESSAROK_NET_PORT");
        unsigned long gamePort = portEnv ? strtoul(portEnv, nullptr, 10) : 0;
        if (gamePort == 0 || gamePort > 65535)
            gamePort = kHostNetGamePort;
        if (s.connected) {
            sockaddr_in host = MakeAddress(0, uint16_t(gamePort));
            host.sin_addr.s_addr = s.connectedAddress;
            s.Emit(host, d);
        } else {
            s.Emit(MakeAddress(INADDR_BROADCAST, uint16_t(gamePort)), d);
        }
        // Hosts named in the environment are asked besides the broadcast, for machines the
        // broadcast doesn't reach. Entries are parted by commas or spaces; empty and malformed
        // ones are skipped.
        if (const char* hosts = s.connected ? nullptr : HostGetEnv("TESSAROK_NET_HOSTS")) {
            std::string list = hosts;
            size_t at = 0;
            while (at < list.size()) {
                size_t end = list.find_first_of(", ", at);
                std::string item = list.substr(at, end == std::string::npos ? std::string::npos : end - at);
                at = end == std::string::npos ? list.size() : end + 1;
                sockaddr_in a;
                if (!item.empty() && ParseAddress(item, uint16_t(gamePort), &a))
                    s.Emit(a, d);
            }
        }
    };
    // An asynchronous caller may call on every frame, so its requests are limited to one per
    // kEnumAskMs; a call that listens always asks.
    if (!async || !s.askedOnce || Elapsed(now, s.lastEnumAsk, kEnumAskMs))
        ask();
    if (!async) {
        // The caller can shorten the wait but not extend it: 100 gives 100 ms, while 0 and 1000
        // both give 250 ms.
        uint32_t wait = timeoutMs && timeoutMs < kEnumListenMs ? timeoutMs : kEnumListenMs;
        uint32_t start = HostTimeMs();
        while (!Elapsed(HostTimeMs(), start, wait)) {
            HostNetPumpAll(this);
            // Not in the last moments, whose answers would come too late to count.
            const uint32_t t = HostTimeMs();
            if (wait > kEnumRepeatMs && Elapsed(t, s.lastEnumAsk, kEnumRepeatMs) &&
                !Elapsed(t, start, wait - kEnumRepeatMs / 2))
                ask();
            HostSleep(2);
        }
    }
    s.Pump();
    now = HostTimeMs();
    std::vector<HostSessionDesc> found;
    for (const State::Heard& h : s.heard) {
        if (Elapsed(now, h.at, kEnumFreshMs) || !(h.desc.application == filter.application))
            continue;
        if (s.connected && h.addr.sin_addr.s_addr != s.connectedAddress)
            continue;
        // Closed and full sessions are hidden by default; they appear only when the caller asks
        // for all and doesn't also ask for the available ones.
        if ((flags & HOSTNET_ENUM_AVAILABLE) || !(flags & HOSTNET_ENUM_ALL)) {
            if (h.desc.flags & HOSTNET_SESSION_JOINDISABLED)
                continue;
            if (h.desc.maxPlayers && h.desc.currentPlayers >= h.desc.maxPlayers)
                continue;
        }
        found.push_back(h.desc);
    }
    // Walks copies, so a callback that calls back into this session and changes the heard list
    // doesn't disturb the loop.
    for (const HostSessionDesc& d : found)
        if (!callback(&d, &timeoutMs, 0, context))
            return DP_OK;
    callback(nullptr, &timeoutMs, HOSTNET_ENUM_TIMEDOUT, context);
    return DP_OK;
}

HostResult HostNetSession::InitializeConnection(uint32_t ipv4)
{
    State& s = *m_state;
    if (s.open)
        return DPERR_ALREADYINITIALIZED;
    if (ipv4 == 0 || ipv4 == 0xFFFFFFFFu)
        return DPERR_INVALIDPARAMS;
    // From here on requests go to this address alone. Clearing the list and askedOnce removes
    // sessions found by broadcast and makes the next asynchronous call ask at once.
    s.connected = true;
    s.connectedAddress = ipv4;
    s.askedOnce = false;
    s.heard.clear();
    return DP_OK;
}

// Creates a session, which needs no answer from anyone, or joins one. A join works only for a
// session in the heard list, since its address comes from there, so EnumSessions has to run first;
// it then blocks until an answer comes or kJoinWaitMs have passed.
HostResult HostNetSession::Open(const HostSessionDesc& desc, uint32_t flags)
{
    State& s = *m_state;
    if (s.open)
        return DPERR_ALREADYINITIALIZED;
    if (!s.EnsureSocket())
        return DPERR_NOCONNECTION;
    if (flags & HOSTNET_OPEN_CREATE) {
        s.ResetSession();
        s.desc = desc;
        s.desc.name[kHostNetNameSize - 1] = '\0';
        // The instance is drawn fresh here, replacing whatever the caller put in the description,
        // so two sessions with the same name stay distinct.
        s.Random(s.desc.instance.bytes, 16);
        s.desc.currentPlayers = 0;
        s.token = s.RandomNonZero();
        s.self = 1;
        s.highestMember = 1;
        s.open = true;
        return DP_OK;
    }
    if (!(flags & HOSTNET_OPEN_JOIN))
        return DPERR_INVALIDFLAGS;
    const State::Heard* target = nullptr;
    for (const State::Heard& h : s.heard)
        if (h.desc.instance == desc.instance)
            target = &h;
    if (!target)
        return DPERR_NOSESSIONS;
    s.ResetSession();
    s.joining = true;
    s.joinNonce = s.RandomNonZero();
    // Copied now, because pumping below can change the heard list and leave target pointing at
    // nothing.
    s.joinAddr = target->addr;
    s.joinResult = 0;
    HostGuid instance = desc.instance;
    uint32_t start = HostTimeMs();
    // Set one interval back so that the first pass of the loop sends its request at once.
    uint32_t lastAsk = start - kJoinAskMs;
    while (s.joinResult == 0 && !Elapsed(HostTimeMs(), start, kJoinWaitMs)) {
        if (Elapsed(HostTimeMs(), lastAsk, kJoinAskMs)) {
            lastAsk = HostTimeMs();
            std::vector<uint8_t> d = s.Header(kJoinRequest, 0);
            Writer w;
            w.Guid(instance);
            // The nonce is the same in each repeat, which is how the host recognises them as one
            // attempt and admits this machine once.
            w.U32(s.joinNonce);
            d.insert(d.end(), w.Bytes().begin(), w.Bytes().end());
            s.Emit(s.joinAddr, d);
        }
        HostNetPumpAll(this);
        if (s.joinResult == 0)
            HostSleep(2);
    }
    s.joining = false;
    if (s.joinResult == 1)
        return DP_OK;
    HostResult refusal = s.joinResult == 2 ? s.joinRefusal : DPERR_TIMEOUT;
    s.ResetSession();
    return refusal;
}

HostResult HostNetSession::Close()
{
    State& s = *m_state;
    if (s.open) {
        for (State::Member& m : s.members)
            for (int i = 0; i < 3; ++i)
                s.Send(m, kLeave, {});
    }
    // Held-back datagrams, the leaves among them, need the socket still open, so this must come
    // before CloseSocket.
    s.FlushDelayLine(0, true);
    s.ResetSession();
    s.CloseSocket();
    return DP_OK;
}

HostResult HostNetSession::GetSessionDesc(HostSessionDesc* out)
{
    State& s = *m_state;
    if (!out)
        return DPERR_INVALIDPARAMS;
    if (!s.open)
        return DPERR_NOCONNECTION;
    s.Pump();
    s.desc.currentPlayers = uint32_t(s.players.size());
    *out = s.desc;
    return DP_OK;
}

HostResult HostNetSession::SetSessionDesc(const HostSessionDesc& desc)
{
    State& s = *m_state;
    if (!s.open)
        return DPERR_NOCONNECTION;
    // Only the flags, the player limit and the name can be changed; the instance and application
    // stay, since others find the session by them. The change reaches members as a resent record.
    s.desc.flags = desc.flags;
    s.desc.maxPlayers = desc.maxPlayers;
    memcpy(s.desc.name, desc.name, sizeof s.desc.name);
    s.desc.name[kHostNetNameSize - 1] = '\0';
    Writer w;
    w.U8(kDescription);
    WriteDesc(w, s.desc);
    s.SendRecordToAll(w.Bytes());
    return DP_OK;
}

HostResult HostNetSession::GetCaps(HostNetCaps* out)
{
    if (!out)
        return DPERR_INVALIDPARAMS;
    if (!m_state->open)
        return DPERR_NOCONNECTION;
    out->hundredBaud = 0;
    // Half the smoothed round trip, as an estimate of one direction; 0 until a pong has been
    // measured.
    out->latencyMs = m_state->rttMs / 2;
    return DP_OK;
}

HostResult HostNetSession::CreatePlayer(HostNetId* id, const char* name, const void* data, uint32_t dataSize,
                                        uint32_t flags)
{
    State& s = *m_state;
    if (!id || dataSize > kHostNetMaxPlayerData || (dataSize && !data))
        return DPERR_INVALIDPARAMS;
    if (!s.open)
        return DPERR_NOCONNECTION;
    s.Pump();
    // Counted on this machine's view after a pump, so two machines creating players at the same
    // moment can each see the last free place.
    if (s.desc.maxPlayers && s.players.size() >= s.desc.maxPlayers)
        return DPERR_CANTADDPLAYER;
    if (s.nextLocalPlayer > 0xFF)
        return DPERR_CANTCREATEPLAYER;
    State::Player p;
    // For member 3 the first player gets 0x301, or 769. Numbers aren't reused after DestroyPlayer,
    // so a machine can create 255 players per session, and an old id can't come to mean a new
    // player.
    p.id = (s.self << 8) | s.nextLocalPlayer++;
    p.member = s.self;
    p.flags = flags & HOSTNET_PLAYER_SERVER;
    snprintf(p.name, sizeof p.name, "%s", name ? name : "");
    p.data.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + dataSize);
    s.players.push_back(p);
    s.desc.currentPlayers = uint32_t(s.players.size());
    s.SendRecordToAll(s.PlayerRecord(p, false));
    *id = p.id;
    return DP_OK;
}

HostResult HostNetSession::DestroyPlayer(HostNetId id)
{
    State& s = *m_state;
    if (!s.open)
        return DPERR_NOCONNECTION;
    for (size_t i = 0; i < s.players.size(); ++i) {
        // A machine can remove only its own players; the id of another machine's player gives
        // DPERR_INVALIDPLAYER.
        if (s.players[i].id == id && s.players[i].member == s.self) {
            s.players.erase(s.players.begin() + long(i));
            s.desc.currentPlayers = uint32_t(s.players.size());
            Writer w;
            w.U8(kPlayerGone);
            w.U32(id);
            s.SendRecordToAll(w.Bytes());
            return DP_OK;
        }
    }
    return DPERR_INVALIDPLAYER;
}

HostResult HostNetSession::GetPlayerFlags(HostNetId id, uint32_t* flags)
{
    State& s = *m_state;
    if (!flags)
        return DPERR_INVALIDPARAMS;
    if (!s.open)
        return DPERR_NOCONNECTION;
    s.Pump();
    const State::Player* p = s.FindPlayer(id);
    if (!p)
        return DPERR_INVALIDPLAYER;
    *flags = p->flags;
    return DP_OK;
}

// Game messages go out once, without a sequence number or resend. DPERR_BUSY means that a datagram
// found no room; for a message to everyone some members may have received it already, so sending
// again can deliver it twice to them.
HostResult HostNetSession::Send(HostNetId from, HostNetId to, uint32_t flags, const void* data, uint32_t size)
{
    State& s = *m_state;
    if (!s.open)
        return DPERR_INVALIDOBJECT;
    if (!data || size == 0 || size > kHostNetMaxMessage)
        return DPERR_INVALIDPARAMS;
    s.Pump();
    if (!s.IsLocal(from))
        return DPERR_INVALIDPLAYER;
    const auto* bytes = static_cast<const uint8_t*>(data);
    auto datagram = [&](HostNetId target) {
        std::vector<uint8_t> d = s.Header(kData, s.token);
        Writer w;
        w.U32(from);
        w.U32(target);
        w.Raw(bytes, size);
        d.insert(d.end(), w.Bytes().begin(), w.Bytes().end());
        return d;
    };
    if (to == 0) {
        bool busy = false;
        if (!s.members.empty()) {
            // One datagram with target 0 serves every member, and each machine then queues it once
            // however many players it has. Local players other than the sender get a copy each,
            // addressed by id.
            std::vector<uint8_t> d = datagram(0);
            for (State::Member& m : s.members) {
                busy |= s.Emit(m.addr, d) == 1;
                m.lastSent = HostTimeMs();
            }
        }
        for (const State::Player& p : s.players)
            if (p.member == s.self && p.id != from)
                s.Queue({from, p.id, std::vector<uint8_t>(bytes, bytes + size)});
        return busy ? DPERR_BUSY : DP_OK;
    }
    State::Player* target = s.FindPlayer(to);
    if (!target)
        return DPERR_INVALIDPLAYER;
    if (target->member == s.self) {
        s.Queue({from, to, std::vector<uint8_t>(bytes, bytes + size)});
        return DP_OK;
    }
    State::Member* m = s.FindMember(target->member);
    if (!m)
        return DPERR_INVALIDPLAYER;
    int sent = s.Emit(m->addr, datagram(to));
    m->lastSent = HostTimeMs();
    return sent == 1 ? DPERR_BUSY : DP_OK;
}

HostResult HostNetSession::Receive(HostNetId* from, HostNetId* to, uint32_t flags, void* buffer, uint32_t* size)
{
    State& s = *m_state;
    if (!size)
        return DPERR_INVALIDPARAMS;
    s.Pump();
    if (s.inbox.empty())
        return DPERR_NOMESSAGES;
    State::Message& m = s.inbox.front();
    if (!buffer || *size < m.bytes.size()) {
        *size = uint32_t(m.bytes.size());
        s.inbox.pop_front();
        ++s.drops[kNetDropQueue];
        return DPERR_BUFFERTOOSMALL;
    }
    memcpy(buffer, m.bytes.data(), m.bytes.size());
    *size = uint32_t(m.bytes.size());
    if (from)
        *from = m.from;
    if (to) {
        *to = m.to;
        // A message to everyone is reported as sent to the first local player, so the game sees an
        // id of its own. Without a local player it stays 0.
        if (m.to == 0)
            for (const State::Player& p : s.players)
                if (p.member == s.self) {
                    *to = p.id;
                    break;
                }
    }
    s.inbox.pop_front();
    return DP_OK;
}

uint32_t HostNetSession::DropCount(int reason) const
{
    return reason >= 0 && reason < kNetDropReasons ? m_state->drops[reason] : 0;
}

uint16_t HostNetSession::LocalPort() const { return m_state->port; }
uint32_t HostNetSession::SessionToken() const { return m_state->open ? m_state->token : 0; }
uint32_t HostNetSession::MemberId() const { return m_state->open ? m_state->self : 0; }
bool HostNetSession::HoldsHostRole() const { return m_state->HoldsHostRole(); }

bool HostNetSession::SetImpairment(const char* setting)
{
    Impairment parsed;
    if (!ParseImpairment(setting, &parsed))
        return false;
    // The current setting is replaced as a whole, random state included, and only after the text
    // parsed without error.
    m_state->impairment = parsed;
    return true;
}

const char* HostNetDropName(int reason)
{
    // Indexed by drop reason, so the order here must follow the kNetDrop constants.
    static const char* const kNames[kNetDropReasons] = {"short",  "long",    "header", "version", "token",
                                                        "sender", "unknown", "length", "queue"};
    return reason >= 0 && reason < kNetDropReasons ? kNames[reason] : "?";
}

bool HostNetReadSystemMessage(const void* buffer, uint32_t size, HostNetSystemMessage* out)
{
    if (!buffer || !out)
        return false;
    Reader r(static_cast<const uint8_t*>(buffer), size);
    HostNetSystemMessage m;
    m.type = r.U32();
    m.id = r.U32();
    m.flags = r.U32();
    // The size is checked below before data is copied, because it comes from the buffer and m.data
    // has room for no more than kHostNetMaxPlayerData bytes.
    m.dataSize = r.U32();
    if (!r.Ok() || (m.type != HOSTNET_SYS_CREATEPLAYER && m.type != HOSTNET_SYS_DESTROYPLAYER) ||
        m.dataSize > kHostNetMaxPlayerData)
        return false;
    r.Raw(m.data, m.dataSize);
    uint32_t nameSize = r.U32();
    if (!r.Ok() || nameSize >= kHostNetNameSize)
        return false;
    r.Raw(m.name, nameSize);
    // Bytes left over fail the message, so a buffer that merely begins like a system message isn't
    // taken for one; *out is written only on success.
    if (!r.Ok() || r.Left())
        return false;
    *out = m;
    return true;
}

bool HostNetSendDatagram(const char* address, uint16_t port, const void* data, uint32_t size, uint16_t fromPort)
{
    sockaddr_in to;
    if (!address || !ParseAddress(address, port, &to))
        return false;
    // The port argument replaces a port written in the address text.
    to.sin_port = htons(port);
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Binding sets the source port the receiver sees; with 0 the system picks one on sending.
    if (fromPort) {
        sockaddr_in local = MakeAddress(INADDR_ANY, fromPort);
        if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
            close(fd);
            return false;
        }
    }
    ssize_t n = sendto(fd, data, size, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    close(fd);
    return n == ssize_t(size);
}
