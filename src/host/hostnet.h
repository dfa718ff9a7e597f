// The network session service over UDP (IPv4, non-blocking sockets). It gives the game the
// session semantics its network code relies on, under our own names and on our own wire
// format: one provider ("TCP/IP"); session objects that create, enumerate, join (by the
// session's instance GUID), close and release sessions; players with a name, data bytes
// and a server flag; non-guaranteed messages from a local player to one player or to all
// others; typed system messages when players come and go (sender 0); keep-alive, so that
// 30 s of silence destroys a member's players for the others; a full mesh, so that the
// session outlives its creator (the host role moves on silently to the oldest member).
//
// The service's own traffic (joins, member lists, player records, session descriptions)
// is resent until acknowledged; game messages are never resent: the game keeps its own
// reliability. Every datagram is read whole into a bounded buffer (a longer one is
// dropped) and checked before anything reads it: header, version, session token, the
// sender's member id against the address and port it joined from, and every length. A bad
// datagram is dropped and counted by reason.
//
// Configuration read from the environment when a socket opens or sessions are listed:
//   TESSAROK_NET_PORT   own UDP port (0: any; unset: kHostNetGamePort, or any when taken)
//   TESSAROK_NET_HOSTS  addresses asked by enumeration besides the broadcast, as
//                       "a.b.c.d[:port]" separated by commas or spaces
//   TESSAROK_NET_IMPAIR impairment of outgoing datagrams (see SetImpairment)
//   TESSAROK_NET_ADDRESS the local address the socket binds to (hostlobby.h; default any)
//
// Wire format (little-endian). Every datagram starts with a 12-byte header:
//   0 u8 'T', 1 u8 '2', 2 u8 version (1), 3 u8 kind, 4 u32 session token (0 outside a
//   session), 8 u32 the sender's member id (0 before it has one)
// followed by the kind's body:
//   1 enumeration request  16 application GUID
//   2 enumeration reply    session description
//   3 join request         16 instance GUID, u32 nonce
//   4 join accepted        u32 nonce, u32 new member id, u32 highest member id, session
//                          description, u8 n, n x {u32 member id, u32 IPv4, u16 port}
//   5 join refused         u32 nonce, i32 result
//   6 service record       u32 sequence (from 1 per destination), u8 record kind, record:
//                            1 member added  u32 id, u32 IPv4, u16 port, u32 highest id
//                            2 player added  u32 id, u32 flags, u8 existing, u8 name
//                                            length, name, u16 data length, data
//                            3 player gone   u32 id
//                            4 description   session description
//   7 acknowledgement      u32 every service record up to this sequence arrived
//   8 keep-alive           u32 sender's time       9 keep-alive answer  u32 echoed time
//  10 leaving             (nothing)
//  11 game message         u32 from player, u32 to player (0: every player), 1..1024 bytes
// Session description: u32 flags, 16 instance GUID, 16 application GUID, u32 maximum
// players, u32 current players, u8 name length, name (at most 63 bytes).
// Member ids (the header's sender, the new, highest and listed ids) are 1 to 0xFFFFFE; a
// datagram that names another is dropped.
#pragma once
#include <cstdint>

#include "host/hostresult.h"

struct HostGuid {
    uint8_t bytes[16];
};
bool operator==(const HostGuid& a, const HostGuid& b);

// A player's id: never 0 (the system sender) and never 0xFFFFFFFF.
using HostNetId = uint32_t;

constexpr uint16_t kHostNetGamePort = 28960;
constexpr int kHostNetNameSize = 64;              // names of sessions and players, with the zero
constexpr uint32_t kHostNetMaxPlayerData = 128;   // bytes of a player's data
constexpr uint32_t kHostNetMaxMessage = 1024;     // bytes of one game message
constexpr uint32_t kHostNetMaxDatagram = 12 + 8 + kHostNetMaxMessage;
constexpr uint32_t kHostNetKeepAliveMs = 30000;   // silence that ends a member

// Session description flags, as the game sets them.
constexpr uint32_t HOSTNET_SESSION_KEEPALIVE = 0x04;
constexpr uint32_t HOSTNET_SESSION_JOINDISABLED = 0x20;
constexpr uint32_t HOSTNET_SESSION_MIGRATEHOST = 0x40;

// Open: create a new session or join the one whose instance GUID the description names.
constexpr uint32_t HOSTNET_OPEN_JOIN = 0x1;
constexpr uint32_t HOSTNET_OPEN_CREATE = 0x2;

// Enumeration: only sessions that take players, or all of them; asynchronous enumeration
// asks again and answers at once from what has been heard so far.
constexpr uint32_t HOSTNET_ENUM_AVAILABLE = 0x1;
constexpr uint32_t HOSTNET_ENUM_ALL = 0x2;
constexpr uint32_t HOSTNET_ENUM_ASYNC = 0x10;
// The flag of the enumeration callback's last call, which carries no session.
constexpr uint32_t HOSTNET_ENUM_TIMEDOUT = 0x1;

// Player flags.
constexpr uint32_t HOSTNET_PLAYER_SERVER = 0x100;

// System messages (sender 0) as Receive writes them into the caller's buffer, little-endian:
// 0 u32 type, 4 u32 player id, 8 u32 player flags, 12 u32 data size n, 16 n data bytes,
// then u32 name length m and m name bytes. "Player destroyed" has no data and no name.
constexpr uint32_t HOSTNET_SYS_CREATEPLAYER = 3;
constexpr uint32_t HOSTNET_SYS_DESTROYPLAYER = 5;

struct HostNetSystemMessage {
    uint32_t type = 0;
    HostNetId id = 0;
    uint32_t flags = 0;
    uint32_t dataSize = 0;
    uint8_t data[kHostNetMaxPlayerData] = {};
    char name[kHostNetNameSize] = {};
};
// Reads a system message as Receive wrote it; false when the bytes are not one.
bool HostNetReadSystemMessage(const void* buffer, uint32_t size, HostNetSystemMessage* out);

struct HostSessionDesc {
    uint32_t flags = 0;
    HostGuid instance = {};
    HostGuid application = {};
    uint32_t maxPlayers = 0;       // 0: no limit
    uint32_t currentPlayers = 0;   // kept by the service
    char name[kHostNetNameSize] = {};
};

// Link capabilities; 0 where nothing was measured yet.
struct HostNetCaps {
    uint32_t hundredBaud = 0;
    uint32_t latencyMs = 0;   // half the smoothed keep-alive round trip
};

// Why a received datagram was dropped.
enum HostNetDrop : int {
    kNetDropShort,     // shorter than the header
    kNetDropLong,      // longer than kHostNetMaxDatagram
    kNetDropHeader,    // not our mark, or an unknown kind
    kNetDropVersion,
    kNetDropToken,     // not this session's token
    kNetDropSender,    // a known member id from another address, or a player not its own
    kNetDropUnknown,   // an unknown member or player id, or a reply nobody asked for
    kNetDropLength,    // a length inside the body that does not fit
    kNetDropQueue,     // no room: the receive queue was full or the caller's buffer too small
    kNetDropReasons,
};
const char* HostNetDropName(int reason);

// Called for each session found (desc set, flags 0) and once more at the end (desc null,
// flags HOSTNET_ENUM_TIMEDOUT); answering 0 stops the listing.
using HostEnumSessionsCallback = int (*)(const HostSessionDesc* desc, uint32_t* timeoutMs, uint32_t flags,
                                         void* context);
using HostEnumProvidersCallback = int (*)(const HostGuid& provider, const char* name, void* context);

extern const HostGuid kHostNetTcpIpProvider;
// Lists the providers: the one "TCP/IP" provider.
void HostNetEnumProviders(HostEnumProvidersCallback callback, void* context);

class HostNetSession {
public:
    virtual ~HostNetSession();

    // Asks the addresses of TESSAROK_NET_HOSTS and the broadcast address for sessions of the
    // filter's application. A synchronous call listens for up to 250 ms (or the time-out
    // when shorter) and lists what was heard in the last 5 s; an asynchronous one asks at
    // most every 500 ms and lists at once.
    HostResult EnumSessions(const HostSessionDesc& filter, uint32_t timeoutMs, HostEnumSessionsCallback callback,
                            void* context, uint32_t flags);
    // Connects the object to one host, by its IPv4 address (network order; not 0 or the
    // broadcast address): from now on listing asks that address alone, on the game's port,
    // and lists only what it answers. DPERR_ALREADYINITIALIZED once a session is open.
    HostResult InitializeConnection(uint32_t ipv4);
    // CREATE: a new session with the description (a fresh instance GUID); this machine holds
    // the host role. JOIN: joins the listed session with the description's instance GUID,
    // waiting up to 5 s: DPERR_NOSESSIONS when it was never listed or no longer takes
    // joins, DPERR_CANTADDPLAYER when it is full, DPERR_TIMEOUT when nobody answered.
    HostResult Open(const HostSessionDesc& desc, uint32_t flags);
    // Leaves the session (the others hear at once) and closes the socket.
    HostResult Close();
    HostResult GetSessionDesc(HostSessionDesc* out);
    // Changes the flags, maximum and name; every member learns them.
    HostResult SetSessionDesc(const HostSessionDesc& desc);
    HostResult GetCaps(HostNetCaps* out);
    // A local player; every other member receives "player created".
    HostResult CreatePlayer(HostNetId* id, const char* name, const void* data, uint32_t dataSize, uint32_t flags);
    // A local player leaves; every other member receives "player destroyed".
    HostResult DestroyPlayer(HostNetId id);
    // The flags a player was created with (HOSTNET_PLAYER_SERVER), local or another
    // member's: DPERR_INVALIDPLAYER for a player the session does not know. Virtual, so
    // that a test's session object can name its own server player.
    virtual HostResult GetPlayerFlags(HostNetId id, uint32_t* flags);

    // The seam that the game's packet layer goes through (a test derives and replaces both).
    // Send: a non-guaranteed message from a local player to a player, or to 0 for every
    // other player: DP_OK, DPERR_BUSY (the socket is full), DPERR_INVALIDPARAMS (no bytes
    // or more than kHostNetMaxMessage), DPERR_INVALIDOBJECT (no session), DPERR_INVALIDPLAYER.
    virtual HostResult Send(HostNetId from, HostNetId to, uint32_t flags, const void* data, uint32_t size);
    // Receive: the next message for any local player; from 0 marks a system message.
    // DPERR_NOMESSAGES when none waits; DPERR_BUFFERTOOSMALL (size set to what it needed)
    // drops a message that does not fit, so that it cannot block the ones behind it.
    virtual HostResult Receive(HostNetId* from, HostNetId* to, uint32_t flags, void* buffer, uint32_t* size);

    // Closes and deletes the object.
    void Release();

    // For tests, the test peer and the release log.
    uint32_t DropCount(int reason) const;
    uint16_t LocalPort() const;      // 0 while no socket is open
    uint32_t SessionToken() const;   // 0 outside a session
    uint32_t MemberId() const;       // 0 outside a session
    bool HoldsHostRole() const;
    // Impairs datagrams as they leave, seeded: "drop=0.2;dup=0.1;reorder=0.2;delay=40;seed=7";
    // groups separated by '|', a group starting with "to=a.b.c.d:port;" applies to that
    // destination only. An empty text clears it; false (and nothing changed) when malformed.
    bool SetImpairment(const char* setting);

protected:
    HostNetSession();

    // The datagram seam, for a test that derives: an object made with it opens no socket.
    // What it would read from and send to its socket, and the random numbers it draws
    // (session tokens, instance GUIDs, join nonces), go through the three calls below.
    struct DatagramSeam {};
    explicit HostNetSession(DatagramSeam);
    // The next datagram as though the socket had read it from ipv4:port (host order): at
    // most capacity bytes into buffer and its whole length in *size (a longer one is
    // dropped as long); false when none waits.
    virtual bool ReadDatagram(uint8_t* buffer, uint32_t capacity, uint32_t* size, uint32_t* ipv4, uint16_t* port);
    virtual void WriteDatagram(uint32_t ipv4, uint16_t port, const uint8_t* data, uint32_t size);
    virtual void DrawRandom(void* out, uint32_t size);

private:
    struct State;
    State* m_state;
    friend void HostNetPumpAll(HostNetSession* waiting);
};

// A new session object on a provider; null for an unknown one. No socket opens until it
// lists or opens sessions.
HostNetSession* HostNetCreate(const HostGuid& provider);

// One datagram from a fresh socket of its own (so from another port than any session's),
// for tests that send what a hostile or broken sender would; with fromPort, from that local
// port (one a released session gave up: a sender that took over a member's address).
bool HostNetSendDatagram(const char* address, uint16_t port, const void* data, uint32_t size, uint16_t fromPort = 0);
