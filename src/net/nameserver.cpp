// The Internet lobby's name-server client, the host-name look-up and joining a listed game.
#include "net/nameserver.h"

#include "host/hostkeys.h"
#include "host/hosttime.h"
#include "host/hostwindow.h"
#include "net/connect.h"
#include "net/packet.h"
#include "net/release.h"
#include "net/session.h"
#include "platform/debuglog.h"
#include "platform/textutil.h"
#include "ui/button.h"
#include "ui/scrolllist.h"

#include <cstdio>
#include <cstring>

// Talks to the lobby's name server over two datagram sockets: it fetches the list of games,
// registers a hosted game, renews it and withdraws it. Callers fill one of three pending request
// slots, and PollNameServer does the traffic, resending each slot until ParseNameServerReply
// clears its id. The server's address comes first, from a host-name look-up whose result arrives
// as a window message. Nothing moves unless somebody polls, so waiting functions loop over the
// poll themselves, while RenewRegistration relies on being called repeatedly. Joining a listed
// game is separate: it opens a session object on the game's address and enumerates sessions there.
uint32_t gNameServerAddress = 0;
uint32_t gRequestCounter = 0;
// One slot per kind of request; an id of 0 means the slot is idle. Issuing again replaces the slot
// under a new id, so an answer to the earlier one no longer matches.
NameServerRequest gPendingGameRequest;
NameServerRequest gPendingMakeRequest;
NameServerRequest gPendingCloseRequest;
int32_t gNameServerActive = 0;
int32_t gGameRegistered = 0;
char gRegisteredName[kLobbyGameNameSize + 1] = "";
uint32_t gLastRegistration = 0;
char gLobbyGameNames[kLobbyGames][kLobbyGameNameSize + 1];
uint32_t gLobbyGameAddresses[kLobbyGames];
int32_t gLobbyGameCount = 0;
int32_t gLobbyListNew = 0;
char gLookupName[kLookupNameSize] = "";
// Aligned because LookUpHostAsync hands this buffer out in place as a HostLookupEntry.
alignas(4) uint8_t gLookupReply[kLookupReplySize];
uint32_t gLookupTime = 0;
// 0 while no reply is waiting, 1 for a good reply, 2 for a failed one.
int32_t gLookupReplyMark = 0;

namespace {

constexpr uint8_t kVkEscape = 27;
constexpr int32_t kItemFont = 1;
constexpr int32_t kItemStyle = 5;
constexpr int kRepliesPerPoll = 64;   // a flood cannot hold the frame
constexpr uint32_t kEncodedBodySize = kNameServerRecordSize - 4;

int sRequestSocket = -1;
int sReplySocket = -1;
// The lobby the game was registered under, kept apart from gLobbyIndex so that renewal and
// withdrawal still name the right one if the selection changes.
int32_t sRegisteredLobby = 0;

uint32_t ReadU32(const uint8_t* at) { return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24; }

void WriteU32(uint8_t* at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(v >> (8 * i));
}

bool ThroughLobby() { return gConnectionTcpIp && gConnectionLobby; }

// The next request id; 0 stays "none pending" when the counter wraps.
uint32_t NextRequestId()
{
    // At 0xFFFFFFFF the first increment gives 0 and the second gives 1.
    if (++gRequestCounter == 0)
        ++gRequestCounter;
    return gRequestCounter;
}

// Fills a slot but sends nothing; the next poll does that, at once, because sent starts at 0. A
// name that fills the whole field is stored without a terminator, and a shorter one is padded by
// the zeroed request.
void Issue(NameServerRequest* request, int32_t lobby, const char* name)
{
    *request = NameServerRequest{};
    request->id = NextRequestId();
    request->lobby = lobby;
    if (name)
        memcpy(request->name, name, strnlen(name, sizeof request->name));
}

// The request's datagram; its size.
uint32_t BuildRequest(const NameServerRequest& request, const char* tag, uint8_t* out)
{
    memcpy(out, tag, 4);
    WriteU32(out + 4, request.id);
    WriteU32(out + 8, uint32_t(request.lobby));
    // The tag's first letter picks the layout: a list request carries the lobby number twice, a
    // make request carries the name after it, and a close request ends at the lobby.
    if (tag[0] == 'g') {
        WriteU32(out + 12, uint32_t(request.lobby));
        return kNameServerGameRequestSize;
    }
    if (tag[0] == 'm') {
        memcpy(out + 12, request.name, sizeof request.name);
        return kNameServerMakeRequestSize;
    }
    return kNameServerCloseRequestSize;
}

void SendIfDue(NameServerRequest* request, const char* tag, uint32_t now)
{
    // The unsigned difference stays right when the millisecond clock wraps: a last send at
    // 0xFFFFFFF0 and a now of 0x10 give 32 ms.
    if (request->id == 0 || (request->sent && now - request->lastSend < kNameServerResendMs))
        return;
    uint8_t datagram[kNameServerMakeRequestSize] = {};
    const uint32_t size = BuildRequest(*request, tag, datagram);
    // The time is recorded only for a datagram that went out, so a failed send is tried again at
    // the next poll instead of after the resend interval.
    if (HostLobbySend(sRequestSocket, gNameServerAddress, HostNameServerPort(), datagram, size) == kHostLobbySent) {
        request->sent = 1;
        request->lastSend = now;
    }
}

void StoreGameList(const uint8_t* record)
{
    int32_t count = int32_t(ReadU32(record + kNameServerCountAt));
    // The count comes from the network and is held to 0..kLobbyGames, so -1 becomes 0 and later
    // loops over the lists stay inside the arrays.
    count = count < 0 ? 0 : count > kLobbyGames ? kLobbyGames : count;
    // Every slot is rewritten, not just the counted ones, so no entry of an earlier list survives.
    for (int i = 0; i < kLobbyGames; ++i) {
        const uint8_t* entry = record + kNameServerNameAt + kNameServerEntryStep * uint32_t(i);
        CopyPeerText(gLobbyGameNames[i], sizeof gLobbyGameNames[i], entry, kLobbyGameNameSize);
        // Copied as raw bytes, unlike the count, so the address keeps its byte order from the
        // record; ConnectToLobbyGame prints it in that same memory order.
        memcpy(&gLobbyGameAddresses[i], record + kNameServerAddressAt + kNameServerEntryStep * uint32_t(i), 4);
    }
    gLobbyGameCount = count;
    gLobbyListNew = 1;
}

// Polls the server until the request is answered or the time has passed (Esc ends it too
// when escapable); true when it was answered.
bool PollUntilAnswered(const NameServerRequest& request, uint32_t waitMs, bool escapable)
{
    const uint32_t start = HostTimeMs();
    for (;;) {
        PollNameServer();
        // Tested before the clock, so an answer taken in by the last poll still counts.
        if (request.id == 0)
            return true;
        if (HostTimeMs() - start >= waitMs || (escapable && HostAsyncKeyHeld(kVkEscape)))
            return false;
        HostSleep(1);
    }
}

// The look-up's first address, waiting for it with Esc held giving up; 0 for none.
uint32_t WaitForServerAddress(const char* hostName)
{
    // There is no time limit here: a pending look-up is repeated by LookUpHostAsync at its own
    // interval until a reply, a failure or Esc.
    for (;;) {
        const HostLookupEntry* entry = nullptr;
        const int r = LookUpHostAsync(hostName, &entry);
        if (r == 1)
            return entry->count ? entry->addresses[0] : 0;
        if (r == 0 || HostAsyncKeyHeld(kVkEscape))
            return 0;
        HostSleep(1);
    }
}

bool OfferedAddress(uint32_t address) { return address != 0 && address != 0xFFFFFFFFu; }

void DropDirectPlay()
{
    if (gBaseDirectPlay) {
        gBaseDirectPlay->Release();
        gBaseDirectPlay = nullptr;
    }
    // The open flag is handed over with the object, so it has to be cleared after this call.
    if (gDirectPlay)
        StartReleaseThread(gSessionOpen, gDirectPlay);
    gDirectPlay = nullptr;
    gSessionOpen = 0;
}

}  // namespace

// Puts the lobby's two-digit number in place of the first "%02d". The pattern is copied piecewise
// and never used as a format string, so any other percent sign stays literal. Without the mark,
// every lobby gets the same name.
bool NameServerHostName(int lobby, char* out, int size)
{
    const char* pattern = HostNameServerPattern();
    if (!pattern || !out || size <= 0 || lobby < 1 || lobby > kLobbyCount)
        return false;
    char number[3] = {char('0' + lobby / 10), char('0' + lobby % 10), '\0'};
    const char* mark = strstr(pattern, "%02d");
    const size_t head = mark ? size_t(mark - pattern) : strlen(pattern);
    const char* tail = mark ? mark + 4 : "";
    // Checked before anything is written. For lobby 7, "ns%02d.x" needs 2 + 2 + 2 + 1 = 7 bytes,
    // which holds "ns07.x" and its terminator.
    if (head + (mark ? 2 : 0) + strlen(tail) + 1 > size_t(size))
        return false;
    memcpy(out, pattern, head);
    size_t at = head;
    if (mark) {
        memcpy(out + at, number, 2);
        at += 2;
    }
    memcpy(out + at, tail, strlen(tail) + 1);
    return true;
}

// Sockets already open are kept, so a repeated call only changes the server address. It is both or
// neither: if one fails to open, the other is closed too.
int OpenNameServerSockets(uint32_t address)
{
    gNameServerAddress = address;
    if (sRequestSocket < 0)
        sRequestSocket = HostLobbyOpenSocket(0);
    if (sReplySocket < 0)
        sReplySocket = HostLobbyOpenSocket(HostNameServerPort());
    if (sRequestSocket < 0 || sReplySocket < 0) {
        gNameServerActive = 0;
        CloseNameServerSockets();
        return 0;
    }
    return 1;
}

void CloseNameServerSockets()
{
    HostLobbyCloseSocket(sRequestSocket);
    HostLobbyCloseSocket(sReplySocket);
    sRequestSocket = sReplySocket = -1;
    // Nothing is left to resend: a later opening starts with fresh requests.
    gPendingGameRequest = gPendingMakeRequest = gPendingCloseRequest = NameServerRequest{};
}

void PollNameServer()
{
    // Replies are read before requests are sent, so a request answered in this poll is not sent
    // once more.
    if (!ThroughLobby())
        return;
    uint8_t datagram[kHostLobbyDatagramMax];
    for (int n = 0; n < kRepliesPerPoll; ++n) {
        uint32_t size = 0, sender = 0;
        if (!HostLobbyReceive(sReplySocket, datagram, sizeof datagram, &size, &sender))
            break;
        ParseNameServerReply(datagram, sender, size);
    }
    if (sRequestSocket < 0)
        return;
    const uint32_t now = HostTimeMs();
    SendIfDue(&gPendingGameRequest, "game", now);
    SendIfDue(&gPendingMakeRequest, "make", now);
    SendIfDue(&gPendingCloseRequest, "clos", now);
}

// Accepts a datagram only from the current server's address. The plain form "game" is copied, cut
// to the record's size; "Game" has its zero runs packed and is expanded after the tag. A short
// plain reply leaves the rest of the record zero.
void ParseNameServerReply(const uint8_t* datagram, uint32_t sender, uint32_t length)
{
    if (!datagram || sender != gNameServerAddress || length < 4 || length > kHostLobbyDatagramMax)
        return;
    uint8_t record[kNameServerRecordSize] = {};
    memcpy(record, datagram, 4);
    if (memcmp(datagram, "game", 4) == 0) {
        memcpy(record, datagram, length < sizeof record ? length : sizeof record);
    } else if (memcmp(datagram, "Game", 4) == 0) {
        // Decoded into the zeroed record, never past it: a reply that would pass it is dropped.
        if (ExpandZeroRuns(datagram + 4, length - 4, record + 4, kEncodedBodySize) < 0)
            return;
    } else {
        return;
    }
    const uint32_t id = ReadU32(record + 4);
    // An id of 0 would otherwise match an idle slot and be taken as its answer.
    if (id == 0)
        return;
    // Ids come from one counter, so the id alone tells which request was answered. Clearing it
    // makes a repeated reply fall through unmatched.
    if (id == gPendingGameRequest.id) {
        gPendingGameRequest.id = 0;
        StoreGameList(record);
    } else if (id == gPendingMakeRequest.id) {
        gPendingMakeRequest.id = 0;
    } else if (id == gPendingCloseRequest.id) {
        gPendingCloseRequest.id = 0;
    }
}

// Returns 1 both when the list request was issued and when the look-up is still pending, in which
// case nothing has been issued yet. 0 means failure, with a message shown. The list itself arrives
// through later polls.
int ConsultNameServer()
{
    char hostName[kLookupNameSize];
    // gLobbyIndex counts from 0, the host names from 1.
    const bool named = NameServerHostName(gLobbyIndex + 1, hostName, sizeof hostName);
    ShowNetWait("Consulting name server");
    uint32_t address = 0;
    if (named) {
        const HostLookupEntry* entry = nullptr;
        const int r = LookUpHostAsync(hostName, &entry);
        if (r < 0)
            return 1;
        if (r == 1 && entry->count)
            address = entry->addresses[0];
    }
    if (address == 0) {
        MultiMessage("No response from name server");
        return 0;
    }
    if (!OpenNameServerSockets(address)) {
        MultiMessage("Error from winsock");
        return 0;
    }
    Issue(&gPendingGameRequest, gLobbyIndex, nullptr);
    return 1;
}

// Returns 1 at once when there is nothing to register: not the host, not playing through the
// lobby, or already active. Otherwise it blocks until the server answers, the wait ends or Esc is
// held.
int ResolveHostName(const char* gameName)
{
    if (!gIsHost || !ThroughLobby() || gNameServerActive)
        return 1;
    ShowNetWait("Resolving hostname -- Esc to abort");
    char hostName[kLookupNameSize];
    const uint32_t address = NameServerHostName(gLobbyIndex + 1, hostName, sizeof hostName) ? WaitForServerAddress(hostName) : 0;
    if (address == 0 || !OpenNameServerSockets(address))
        return 0;
    gNameServerActive = 1;
    Issue(&gPendingMakeRequest, gLobbyIndex, gameName ? gameName : "");
    gGameRegistered = 1;
    sRegisteredLobby = gLobbyIndex;
    CopyString(gRegisteredName, gameName ? gameName : "", sizeof gRegisteredName);
    gLastRegistration = HostTimeMs();
    ShowNetWait("Waiting for server");
    if (PollUntilAnswered(gPendingMakeRequest, kNameServerRegisterWaitMs, true))
        return 1;
    ShowNetWait("No response from host");
    gNameServerActive = 0;
    // Emptied so that the make request is not resent alongside the withdrawal. The server may have
    // registered the game even though its answer never arrived.
    gPendingMakeRequest = NameServerRequest{};
    Issue(&gPendingCloseRequest, sRegisteredLobby, nullptr);
    const uint32_t start = HostTimeMs();
    // Runs for the full time even if the withdrawal is answered early. It must come before the
    // sockets close, because closing empties the pending slots.
    while (HostTimeMs() - start < kNameServerGiveUpMs) {
        PollNameServer();
        HostSleep(1);
    }
    // The withdrawal went out here: leaving the set-up has nothing more to withdraw.
    gGameRegistered = 0;
    CloseNameServerSockets();
    return 0;
}

void RenewRegistration()
{
    if (!gNameServerActive)
        return;
    PollNameServer();
    if (gGameRegistered && HostTimeMs() - gLastRegistration >= kNameServerRenewMs) {
        // Uses the saved lobby and name, so the renewal repeats what was first registered.
        Issue(&gPendingMakeRequest, sRegisteredLobby, gRegisteredName);
        gLastRegistration = HostTimeMs();
    }
}

void UnregisterGame()
{
    gLobbyGameCount = 0;
    gLobbyListNew = 0;
    if (gGameRegistered) {
        Issue(&gPendingCloseRequest, sRegisteredLobby, nullptr);
        // Waits before the sockets are closed, as closing would discard the request unsent. Esc
        // does not cut this wait short.
        PollUntilAnswered(gPendingCloseRequest, kNameServerUnregisterWaitMs, false);
        gGameRegistered = 0;
    }
    gNameServerActive = 0;
    CloseNameServerSockets();
}

// Answers 1 with an entry, 0 for failure and -1 while pending, so callers call it repeatedly. The
// entry points into the shared reply buffer, which the next look-up overwrites; take the address
// out at once.
int LookUpHostAsync(const char* name, const HostLookupEntry** entry)
{
    if (!name || !name[0] || !entry)
        return 0;
    HostMsg msg;
    // The reply comes as a message to the main window, so one message is handled per call; a
    // caller looping here would otherwise never see it.
    if (HostPeekMessage(&msg, PM_REMOVE)) {
        if (msg.message == WM_QUIT)
            HostPostQuitMessage(int(msg.wParam));   // left for the loop that ends on it
        else
            HostDispatchMessage(&msg);
    }
    const bool same = strncmp(name, gLookupName, sizeof gLookupName) == 0;
    if (same && gLookupReplyMark) {
        const int32_t mark = gLookupReplyMark;
        // Each reply is handed out once. Asking again for the same name gives -1 until the retry
        // interval has passed and a new look-up starts.
        gLookupReplyMark = 0;
        if (mark == 2)
            return 0;
        *entry = reinterpret_cast<const HostLookupEntry*>(gLookupReply);
        return 1;
    }
    const uint32_t now = HostTimeMs();
    if (!same || now - gLookupTime >= kHostLookupRetryMs) {
        gLookupTime = now;
        CopyString(gLookupName, name, sizeof gLookupName);
        gLookupReplyMark = 0;
        memset(gLookupReply, 0, sizeof gLookupReply);
        if (!HostLookUpHost(HostGetMainWindow(), kHostLookupMessage, name, gLookupReply, sizeof gLookupReply))
            return 0;
    }
    return -1;
}

// A high word of 0 means success; anything else is recorded as a failure, which LookUpHostAsync
// turns into 0.
void OnHostLookupReply(intptr_t lParam) { gLookupReplyMark = HiWord(uintptr_t(lParam)) == 0 ? 1 : 2; }

void AddLobbyGameItem(const char* name, uint32_t address, ScrollList* list)
{
    if (!OfferedAddress(address))
        return;
    // The address travels as the button's data to OnSessionChosen. Without a list the width is -1.
    auto* item = new TextButton(kConnectionItemId, kItemFont, name ? name : "", kItemStyle,
                                list ? list->GetItemWidth() : -1, -1, -1, -1, OnSessionChosen, address, nullptr, 0,
                                nullptr);
    if (!item)
        return;
    InsertSessionItemSorted(item, name);
}

// On 1, gDirectPlay stays open and gSelectedSession names the session found. Each failure shows a
// message and leaves no session object behind.
int ConnectToLobbyGame(uint32_t address)
{
    ShowNetWait("Connecting to Lobby");
    if (gDirectPlay)
        DestroySession();
    const auto* b = reinterpret_cast<const uint8_t*>(&address);
    char dotted[16];
    snprintf(dotted, sizeof dotted, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    // The session service needs no lobby object: the address is all it takes.
    ShowNetWait("Creating Lobby");
    ShowNetWait("Creating address");
    if (!OfferedAddress(address)) {
        MultiMessage("Cannot connect to address");
        return 0;
    }
    gDirectPlay = HostNetCreate(kHostNetTcpIpProvider);
    if (!gDirectPlay) {
        MultiMessage("Cannot connect (2)");
        return 0;
    }
    ShowNetWait("Initializing Connection");
    DebugLog("Connecting to the lobby game at %s\n", dotted);
    if (gDirectPlay->InitializeConnection(address) != DP_OK) {
        DropDirectPlay();
        MultiMessage("Cannot connect");
        return 0;
    }
    ShowNetWait("Finding session -- Esc to abort");
    // Cleared first, since the loop below takes any other value as a session found.
    gSelectedSession = kNoSession;
    HostSessionDesc filter;
    filter.application = gApplicationGuid;
    const uint32_t start = HostTimeMs();
    while (gSelectedSession == kNoSession && !HostAsyncKeyHeld(kVkEscape) &&
           HostTimeMs() - start < kLobbySessionSearchMs) {
        // The enumeration is asynchronous and is asked for again on each turn; its callback
        // reports a find by setting gSelectedSession.
        gDirectPlay->EnumSessions(filter, 0, EnumLobbySessionsCallback, nullptr,
                                  HOSTNET_ENUM_AVAILABLE | HOSTNET_ENUM_ASYNC);
        if (gSelectedSession == kNoSession)
            HostSleep(1);
    }
    if (gSelectedSession != kNoSession)
        return 1;
    MultiMessage("No sessions found");
    DropDirectPlay();
    return 0;
}

int EnumLobbySessionsCallback(const HostSessionDesc* desc, uint32_t*, uint32_t flags, void*)
{
    // The time-out call carries no session; returning 0 ends the enumeration.
    if (flags & HOSTNET_ENUM_TIMEDOUT)
        return 0;
    if (!desc) {
        DebugLog("Thissd = NULL in enumsess\n");
        return 0;
    }
    const int32_t entry = StoreSessionGuid(desc->instance);
    if (entry < 0)
        return 0;
    // Returning 1 lets the enumeration go on, so if several sessions are reported, the last one
    // stored is selected.
    gSelectedSession = entry;
    return 1;
}
