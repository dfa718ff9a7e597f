// The Internet lobby: the client of the lobbies' name server (over UDP), the asynchronous
// host-name look-up it needs, and joining a game the server lists by its host address.
//
// Requests (little-endian; the tag is 4 ASCII bytes, not terminated):
//   game list  16 bytes: "game", u32 request id, u32 lobby index, u32 lobby index again
//   make       40 bytes: "make", u32 request id, u32 lobby index, 28-byte game name (cut, zero-padded)
//   close      12 bytes: "clos", u32 request id, u32 lobby index
// Reply: "game" and the plain record, or "Game" and the 1008 bytes after the tag zero-run
// coded (packet.h). The record (1012 bytes): 0 tag, 4 u32 id answered, 8 server value, 12
// unused, 16 28-byte server text, 44 u32 number of games, 48 unused, then for game i (0-29)
// its 28-byte name at 52 + 32 i and its IPv4 host address (network order) at 80 + 32 i.
// Bytes a reply does not supply count as zero; a reply from another address than the
// server's, with another tag or with an id no pending request has, is ignored.
#pragma once
#include <cstdint>

#include "host/hostlobby.h"
#include "host/hostnet.h"

class ScrollList;

constexpr int kLobbyCount = 30;
constexpr int kLobbyGames = 30;
constexpr int kLobbyGameNameSize = 28;
constexpr uint32_t kNameServerRecordSize = 1012;
constexpr uint32_t kNameServerGameRequestSize = 16;
constexpr uint32_t kNameServerMakeRequestSize = 40;
constexpr uint32_t kNameServerCloseRequestSize = 12;
constexpr uint32_t kNameServerCountAt = 44;
constexpr uint32_t kNameServerNameAt = 52;
constexpr uint32_t kNameServerAddressAt = 80;
constexpr uint32_t kNameServerEntryStep = 32;
constexpr uint32_t kNameServerResendMs = 5000;
constexpr uint32_t kNameServerRegisterWaitMs = 15000;
constexpr uint32_t kNameServerGiveUpMs = 3000;
constexpr uint32_t kNameServerUnregisterWaitMs = 10000;
constexpr uint32_t kNameServerRenewMs = 60000;
constexpr uint32_t kHostLookupRetryMs = 15000;
constexpr uint32_t kLobbySessionSearchMs = 360000;

// The server's IPv4 address (network order), from the look-up.
extern uint32_t gNameServerAddress;
// The last request id given out (0 is never given: it means "none pending").
extern uint32_t gRequestCounter;

struct NameServerRequest {
    uint32_t id = 0;          // 0: none pending
    uint32_t lastSend = 0;    // HostTimeMs of the last send
    int32_t sent = 0;         // 0: never sent yet
    int32_t lobby = 0;
    char name[kLobbyGameNameSize] = {};   // make only: zero-padded, not terminated
};
extern NameServerRequest gPendingGameRequest;
extern NameServerRequest gPendingMakeRequest;
extern NameServerRequest gPendingCloseRequest;

// This machine's game is registered with the server (host).
extern int32_t gNameServerActive;
// A registration was made: a close request is due when the set-up is left.
extern int32_t gGameRegistered;
// The name of the registration, for the renewals.
extern char gRegisteredName[kLobbyGameNameSize + 1];
// HostTimeMs of the last make request.
extern uint32_t gLastRegistration;

// The last game list: names (each terminated within its 28 bytes), host addresses (IPv4,
// network order) and how many (0-30).
extern char gLobbyGameNames[kLobbyGames][kLobbyGameNameSize + 1];
extern uint32_t gLobbyGameAddresses[kLobbyGames];
extern int32_t gLobbyGameCount;
// A game list has arrived since the session list was last filled.
extern int32_t gLobbyListNew;

// The look-up: the name asked for, the reply buffer, when it was asked, and the reply
// mark: 0 none yet, 1 answered, 2 failed.
constexpr int kLookupNameSize = 256;
constexpr uint32_t kLookupReplySize = 1024;
extern char gLookupName[kLookupNameSize];
extern uint8_t gLookupReply[kLookupReplySize];
extern uint32_t gLookupTime;
extern int32_t gLookupReplyMark;

// The server's host name for a lobby (1-30): the pattern of HostNameServerPattern with its
// "%02d" replaced by the number in two digits (only that; the pattern is never a format).
// False when no pattern is set or the name would not fit.
bool NameServerHostName(int lobby, char* out, int size);

// Opens the request and reply sockets when they are not open; 1, or 0 after closing
// whatever it opened.
int OpenNameServerSockets(uint32_t address);
// Closes both sockets.
void CloseNameServerSockets();
// Reads every waiting reply and (re)sends the pending requests; only through a lobby.
void PollNameServer();
// One datagram of length bytes from sender (IPv4, network order).
void ParseNameServerReply(const uint8_t* datagram, uint32_t sender, uint32_t length);
// Asks the lobby's server for its game list: 1 under way (or the look-up pending), 0 after
// a failure box.
int ConsultNameServer();
// On the host through a lobby, registers the game: 1 registered (or nothing to do), 0 failed.
int ResolveHostName(const char* gameName);
// While registered, a new make request once 60 s have passed since the last (the set-up's
// timer calls it every frame, after PollNameServer).
void RenewRegistration();
// Frees the game list, withdraws a registration, closes the sockets.
void UnregisterGame();
// One step of the look-up: -1 pending, 0 failed, 1 answered (*entry set).
int LookUpHostAsync(const char* name, const HostLookupEntry** entry);
// The look-up's completion message (lParam of the window message kHostLookupMessage).
void OnHostLookupReply(intptr_t lParam);
// An item of the session list for a listed game.
void AddLobbyGameItem(const char* name, uint32_t address, ScrollList* list);
// Connects a new session object to a listed game's host address and finds its session:
// 1 found (gSelectedSession names it), 0 after a box.
int ConnectToLobbyGame(uint32_t address);
int EnumLobbySessionsCallback(const HostSessionDesc* desc, uint32_t* timeoutMs, uint32_t flags, void* context);
