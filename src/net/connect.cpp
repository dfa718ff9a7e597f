// Connection types, the session object, hosting and joining.
#include "net/connect.h"

#include "host/hostkeys.h"
#include "host/hosttime.h"
#include "mission/carry.h"
#include "mission/level.h"
#include "net/mpscreen.h"
#include "net/nameserver.h"
#include "net/release.h"
#include "net/session.h"
#include "net/setupmsg.h"
#include "net/setuptimer.h"
#include "platform/debuglog.h"
#include "platform/newnew.h"
#include "platform/textutil.h"
#include "render/graphicsoptions.h"
#include "shell/screentable.h"
#include "shell/shell.h"
#include "sound/soundman.h"
#include "ui/button.h"
#include "ui/display.h"
#include "ui/scrolllist.h"
#include "ui/uidispatch.h"
#include "world/sides/humanplayer.h"

#include <cstdio>
#include <cstring>

// Takes the player from a list of connection types through hosting or joining a session to the
// set-up screen. Choosing a connection sets the provider and the TCP/IP and lobby flags, and these
// decide how the session object is made, how games are found and what a failed join falls back to.
// Hosting and joining both open the session object and then create the local player; a joiner also
// blocks until the host assigns a slot, refuses or stays silent. Found games pass through a sorted
// pending list into the visible list, whose buttons carry an index into the GUID store.
const HostGuid* gSelectedProvider = nullptr;
int32_t gConnectionTcpIp = 0;
int32_t gConnectionLobby = 0;
int32_t gLobbyIndex = 0;
SessionGuidStore gSessionGuids;
// Holds one of two things, depending on gListFromNameServer: an index into gSessionGuids, or the
// host address a name server listing gave. Test that flag before using the value as an index.
int32_t gSelectedSession = kNoSession;
// Singly linked and kept in name order. Each node owns its button until MovePendingItemsIntoList
// hands the button to the visible list.
PendingSessionItem* gPendingSessionItems = nullptr;
int32_t gListFromNameServer = 0;
int32_t gJoining = 0;
uint32_t gLastListRefresh = 0;

namespace {

constexpr uint8_t kVkEscape = 27;
constexpr int32_t kItemFont = 1;
constexpr int32_t kItemStyle = 5;
constexpr int32_t kSoundHover = 77;
constexpr int32_t kSoundConfirm = 78;
constexpr int32_t kSoundRefuse = 79;
constexpr int32_t kScreenCreateGame = 43;
constexpr int32_t kScreenJoinGame = 49;
constexpr int32_t kScreenGameSetUp = 52;
constexpr int kSendSiteJoin = 20;

constexpr uint32_t kJoinRepeatMs = 5000;
constexpr uint32_t kHostAnswerMs = 120000;
// Caps one receive pass, so a steady stream of messages cannot keep the caller from its Esc and
// timeout checks.
constexpr int kMessagesPerPass = 256;
constexpr uint32_t kListPeriodMs = 10000;
constexpr uint32_t kLobbyListPeriodMs = 30000;
constexpr int32_t kFirstSessionCapacity = 20;

// The providers the connection list shows, by the index its items carry.
constexpr int kMaxProviders = 16;
// gSelectedProvider points into this array, so refilling it changes what an old selection refers
// to.
HostGuid sProviders[kMaxProviders];
int sProviderCount = 0;

// The chosen session as it was when the list was last refilled.
bool sRemembered = false;
// The GUID is kept rather than the index, because every refill numbers the entries afresh.
HostGuid sRememberedGuid = {};

void PlayShellSound(int32_t id)
{
    if (gSoundMan)
        gSoundMan->PlaySound(int16_t(id), 0.0f, 1.0f, 0, 0, 0);
}

void SetButtonActive(TextButton* button, bool active)
{
    if (!button)
        return;
    if (active)
        button->Activate();
    else
        button->Deactivate();
}

TextButton* CreateButtonOfScreen() { return gMultiplayerScreen ? gMultiplayerScreen->m_pCreateButton : nullptr; }
TextButton* JoinButtonOfScreen() { return gMultiplayerScreen ? gMultiplayerScreen->m_pJoinButton : nullptr; }

// The provider's session object; the one interface it has is the one the game uses.
bool MakeProviderObject()
{
    if (!gSelectedProvider)
        return false;
    gBaseDirectPlay = HostNetCreate(*gSelectedProvider);
    if (!gBaseDirectPlay)
        return false;
    gDirectPlay = gBaseDirectPlay;
    gBaseDirectPlay = nullptr;
    return true;
}

// The session object goes to release, with the session closed when it was opened.
void GiveUpDirectPlay()
{
    if (gDirectPlay) {
        StartReleaseThread(gSessionOpen, gDirectPlay);
        gDirectPlay = nullptr;
    }
    gSessionOpen = 0;
    if (gBaseDirectPlay) {
        gBaseDirectPlay->Release();
        gBaseDirectPlay = nullptr;
    }
}

void ReadLinkCapabilities()
{
    // Failed or missing capabilities become a default HostNetCaps. A reading of 288 hundred-baud
    // units gives gLinkBaud 28800, and a latency of 0 is replaced by 100 ms so that the stored
    // latency is not zero.
    HostNetCaps caps;
    if (!gDirectPlay || gDirectPlay->GetCaps(&caps) != DP_OK)
        caps = HostNetCaps{};
    gLinkBaud = int32_t(caps.hundredBaud * 100);
    gLinkLatency = caps.latencyMs ? int32_t(caps.latencyMs) : 100;
}

void ClearEverySlot()
{
    for (int slot = 0; slot < kSessionSlots; ++slot) {
        // Empty slots and non-human players are skipped; the cast below depends on the IsHuman
        // test.
        if (!gPlayers[slot] || !gPlayers[slot]->IsHuman())
            continue;
        auto* p = static_cast<HumanPlayer*>(gPlayers[slot]);
        p->ClearIdentity();
        p->m_open = 1;
    }
}

void SendSessionJoin()
{
    // Bytes 1 to 3 stay zero. The id goes out low byte first whatever the machine's byte order:
    // 0x01020304 is sent as 04 03 02 01 in bytes 4 to 7.
    uint8_t message[kSessionJoinSize] = {SESSION_JOIN};
    for (int i = 0; i < 4; ++i)
        message[4 + i] = uint8_t(uint32_t(gLocalDpid) >> (8 * i));
    ReportSendError(gDirectPlay->Send(HostNetId(gLocalDpid), 0, 0, message, sizeof message), kSendSiteJoin);
}

// Sorting of names, without regard to case (ASCII, whatever the locale).
int CompareNoCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        // Bytes are compared unsigned, so characters above 127 sort after ASCII. The loop ends at
        // the first difference or at a shared terminator; a shorter name therefore comes first, as
        // "Ab" against "abc" gives 0 - 99 = -99.
        int ca = uint8_t(*a), cb = uint8_t(*b);
        if (ca >= 'A' && ca <= 'Z')
            ca += 'a' - 'A';
        if (cb >= 'A' && cb <= 'Z')
            cb += 'a' - 'A';
        if (ca != cb || !ca)
            return ca - cb;
    }
}

// Capacity goes 20, 40, 80 and so on. The entries move to a new block, so code must hold indexes
// and not pointers across a call. If the allocation fails, the old block and its count are left as
// they were.
bool GrowSessionStore()
{
    int32_t capacity = gSessionGuids.m_capacity ? gSessionGuids.m_capacity * 2 : kFirstSessionCapacity;
    auto* entries = static_cast<HostGuid*>(PoolAlloc(sizeof(HostGuid) * size_t(capacity)));
    if (!entries)
        return false;
    if (gSessionGuids.m_count)
        memcpy(entries, gSessionGuids.m_pEntries, sizeof(HostGuid) * size_t(gSessionGuids.m_count));
    PoolFree(gSessionGuids.m_pEntries);
    gSessionGuids.m_pEntries = entries;
    gSessionGuids.m_capacity = capacity;
    return true;
}

void FreeSessionStore()
{
    PoolFree(gSessionGuids.m_pEntries);
    gSessionGuids = SessionGuidStore{};
}

bool IsListedSession(int32_t entry) { return entry >= 0 && entry < gSessionGuids.m_count; }

// Moves the pending items into the list in their order; an item of the session chosen
// before the refill is pressed and released again, which chooses it through its callback.
void MovePendingItemsIntoList(ScrollList* list)
{
    // The press waits until all items are moved, so the choice callback does not run while the
    // pending list is being taken apart. RefreshSessionList must have set gListFromNameServer by
    // then, since the callback uses it to interpret the button's parameter.
    Control* again = nullptr;
    while (PendingSessionItem* node = gPendingSessionItems) {
        gPendingSessionItems = node->m_pNext;
        list->AddItemBelow(node->m_pItem);
        const auto* item = static_cast<const Button*>(node->m_pItem);
        if (sRemembered && !gListFromNameServer && IsListedSession(int32_t(item->m_releaseParameter)) &&
            gSessionGuids.m_pEntries[item->m_releaseParameter] == sRememberedGuid) {
            // Clearing the flag here limits the match to one item. If no item matches, it stays
            // set, so a game missing from one refill is chosen again when it reappears, unless
            // another choice has replaced it.
            sRemembered = false;
            again = node->m_pItem;
        }
        PoolFree(node);
    }
    if (again) {
        // Two pixels in from the corner puts the simulated click inside the item's rectangle.
        const int32_t x = again->m_rect.left + 2, y = again->m_rect.top + 2;
        list->OnLButtonDown(x, y, MK_LBUTTON, 0);
        list->OnLButtonUp(x, y, 0, 0);
    }
}

}  // namespace

// Serves both roles: a host passes null and leaves the instance at its default, a joiner passes
// the GUID of the chosen session. With no game name set, the session is named after the player.
HostSessionDesc SessionDescription(const HostGuid* instance)
{
    HostSessionDesc d;
    d.flags = kSessionFlags;
    d.application = gApplicationGuid;
    if (instance)
        d.instance = *instance;
    d.maxPlayers = kSessionMaxPlayers;
    CopyString(d.name, gGameName[0] ? gGameName : gPlayerName, sizeof d.name);
    return d;
}


// ---- the connection screen

int32_t RefreshConnectionList(ScrollList* list, int32_t, int32_t)
{
    if (!list)
        return 1;
    list->Clear();
    // The old selection points into sProviders, which the enumeration is about to overwrite, so it
    // is dropped first.
    gSelectedProvider = nullptr;
    sProviderCount = 0;
    HostNetEnumProviders(EnumProviderCallback, list);
    return 1;
}

// Returns 1 on every path, so a provider that is skipped or cannot be shown does not end the
// enumeration.
int EnumProviderCallback(const HostGuid& provider, const char* name, void* context)
{
    auto* list = static_cast<ScrollList*>(context);
    char label[64];
    if (provider == kHostNetTcpIpProvider) {
        // This exact text matters: OnConnectionChosen compares the label with it to tell plain
        // TCP/IP from a lobby.
        CopyString(label, "TCP/IP", sizeof label);
    } else {
        if (!name || EqualsNoCase(name, "Play on Mplayer") || EqualsNoCase(name, "Play on HEAT"))
            return 1;
        CopyString(label, name, sizeof label);
    }
    if (!list || sProviderCount >= kMaxProviders)
        return 1;
    sProviders[sProviderCount] = provider;
    const uint32_t index = uint32_t(sProviderCount);
    auto* item = new TextButton(kConnectionItemId, kItemFont, label, kItemStyle, list->GetItemWidth(), -1, -1, -1,
                                OnConnectionChosen, index, nullptr, 0, nullptr);
    if (!item)
        return 1;
    // Counted once its button exists; otherwise the next provider reuses the array entry, and no
    // index is left without an item.
    ++sProviderCount;
    item->SetSounds(kSoundHover, kSoundConfirm, 0);
    list->AddItemBelow(item);
    // The Internet lobbies go through the same provider, when a name server is set.
    if (provider == kHostNetTcpIpProvider && HostNameServerPattern()) {
        for (int n = 1; n <= kLobbyCount; ++n) {
            snprintf(label, sizeof label, "Internet lobby %d", n);
            // Lobby items carry the same provider index as the TCP/IP item, so their label is the
            // one thing that tells them apart.
            auto* lobby = new TextButton(kConnectionItemId, kItemFont, label, kItemStyle, list->GetItemWidth(), -1, -1,
                                         -1, OnConnectionChosen, index, nullptr, 0, nullptr);
            if (!lobby)
                break;
            lobby->SetSounds(kSoundHover, kSoundConfirm, 0);
            list->AddItemBelow(lobby);
        }
    }
    return 1;
}

int32_t OnConnectionChosen(UiObject* item, int32_t, uint32_t provider)
{
    if (provider >= uint32_t(sProviderCount))
        return 1;
    gSelectedProvider = &sProviders[provider];
    if (*gSelectedProvider == kHostNetTcpIpProvider) {
        gConnectionTcpIp = 1;
        const char* label = GetItemText(static_cast<Button*>(item));
        if (label && strcmp(label, "TCP/IP") == 0) {
            gConnectionLobby = 0;
        } else {
            gConnectionLobby = 1;
            int n = 0;
            // "Internet lobby 3" gives n = 3 and index 2. A label that cannot be parsed gives n =
            // 0 and falls back to index 0.
            if (!label || sscanf(label, "Internet lobby %d", &n) != 1)
                n = 0;
            gLobbyIndex = n >= 1 && n <= kLobbyGames ? n - 1 : 0;
        }
    } else {
        gConnectionTcpIp = 0;
        gConnectionLobby = 0;
    }
    if (gMultiplayerScreen)
        gMultiplayerScreen->ShowConnectionButtons();
    return 1;
}

int32_t OnJoinChosen(UiObject*, int32_t, uint32_t)
{
    // Through a lobby the session object is made per game, when one is joined.
    if (!gPlayerName[0] || (!gConnectionLobby && !CreateDirectPlay())) {
        PlayShellSound(kSoundRefuse);
        return 0;
    }
    PlayShellSound(kSoundConfirm);
    // SessionListTimer does nothing while gIsHost is set, so a flag left over from hosting would
    // stop the game list from refreshing.
    gIsHost = 0;
    RequestScreen(kScreenJoinGame);
    return 1;
}

int32_t OnCreateChosen(UiObject*, int32_t, uint32_t)
{
    RequestScreen(kScreenCreateGame);
    return 1;
}

// Any earlier session object is given up first, so at most one exists at a time. Returns 0 when no
// provider is chosen or the object cannot be made.
int CreateDirectPlay()
{
    if (!gSelectedProvider)
        return 0;
    GiveUpDirectPlay();
    // A provider may show windows of its own.
    ClearDisplay();
    return MakeProviderObject() ? 1 : 0;
}

// ---- hosting

int32_t HostGame(UiObject*, int32_t, uint32_t)
{
    if (!CheckDirectPlayReady()) {
        PlayShellSound(kSoundRefuse);
        return 0;
    }
    gListFromNameServer = 0;
    SetButtonActive(CreateButtonOfScreen(), false);
    bool made = false;
    if (gPlayerName[0] && CreateDirectPlay()) {
        ResetSessionSlots();
        gIsHost = 1;
        HostSessionDesc desc = SessionDescription(nullptr);
        HostResult r = gDirectPlay->Open(desc, HOSTNET_OPEN_CREATE);
        if (r != DP_OK) {
            DebugLog("dplay Create Error %x\n", unsigned(r));
        } else {
            // Set as soon as Open succeeds, so that if a later step fails GiveUpDirectPlay closes
            // the session as well as releasing the object.
            gSessionOpen = 1;
            gDirectPlay->SetSessionDesc(desc);
            ClearCampaignCarryState();
            ReadLinkCapabilities();
            // Only a lobby game has to resolve its name; for other connections the left side is
            // already true and the call is skipped.
            made = !(gConnectionTcpIp && gConnectionLobby) || ResolveHostName(desc.name);
            made = made && CreateSessionPlayer();
        }
    }
    if (made) {
        gAllReady = 0;
        PlayShellSound(kSoundConfirm);
        RequestScreen(kScreenGameSetUp);
        return 1;
    }
    PlayShellSound(kSoundRefuse);
    SetButtonActive(CreateButtonOfScreen(), true);
    GiveUpDirectPlay();
    return 0;
}

// Shared by host and joiner, and relies on gIsHost being set and the session being open. Returning
// 0 leaves the session open; the caller has to give it up.
int CreateSessionPlayer()
{
    uint8_t data[kPlayerDataSize] = {};
    const uint32_t horizon = uint32_t(GetGraphicsOption(kGraphicsOptionHorizon));
    // Both numbers are written low byte first: the horizon option in bytes 0 to 3, then the value
    // 1 as 01 00 00 00 in bytes 4 to 7.
    for (int i = 0; i < 4; ++i) {
        data[i] = uint8_t(horizon >> (8 * i));
        data[4 + i] = uint8_t(1u >> (8 * i));
    }
    // strnlen bounds the read even if the password fills its buffer with no terminator. The rest
    // of the block is already zero.
    memcpy(data + kPlayerDataPasswordAt, gSessionPassword, strnlen(gSessionPassword, sizeof gSessionPassword));
    // Set before the player is created, because WaitForHostResponse handles messages only while
    // this state holds and treats a change of it as the host's answer.
    gSessionState = kSessionJoining;
    ShowNetWait("Creating Player");

    HostNetId id = 0;
    if (!gDirectPlay ||
        gDirectPlay->CreatePlayer(&id, gPlayerName, data, sizeof data, gIsHost ? HOSTNET_PLAYER_SERVER : 0) != DP_OK) {
        MultiMessage("No session.  Try again");
        return 0;
    }
    gLocalDpid = int32_t(id);
    ShowNetWait(gIsHost ? "Creating game" : "Connecting to game");
    gHostHeard = 0;

    if (gIsHost) {
        gHostHeard = 1;
        gSlotTakenTime[0] = HostTimeMs();
        gLastHeardTime[0] = 0;
        // The host takes slot 0 itself without any exchange of messages. The cast relies on that
        // slot holding a HumanPlayer.
        auto* host = static_cast<HumanPlayer*>(gPlayers[0]);
        host->SetIdentity(gLocalDpid, gPlayerName, nullptr);
        host->m_open = 1;
        ResetCampaignPlayerRecord(0);
        gdoneplayerconfig[0] = 0;
        gLocalPlayer = host;
        gSessionState = kSessionSetUp;
    } else {
        int result = WaitForHostResponse();
        if (result == kHostResponseSlot) {
            ResetLevelVariables();
            CaptureCampaignCarryState();
        } else {
            // A failed join may have filled in some slots already, so identities are wiped before
            // the reason is shown.
            ClearEverySlot();
            switch (result) {
            case kHostResponseFull: MultiMessage("No more room in the game"); break;
            case kHostResponseVersion: MultiMessage("You have different versions"); break;
            case kHostResponsePassword: MultiMessage("You have a bad password"); break;
            case kHostResponseAborted: MultiMessage("Aborted"); break;
            default: MultiMessage("Waited too long to hear from host"); break;
            }
            return 0;
        }
    }
    gGameConfigDone = 0;
    gHostTakenSlots = 0;
    for (int32_t& done : gdoneplayerconfig)
        done = 0;
    gLevelConfigDone = 0;
    return 1;
}

// Blocks, polling until a handled message moves gSessionState away from kSessionJoining, Esc is
// held, or 120 s pass. The result is a kHostResponse code that CreateSessionPlayer turns into the
// player's message.
int WaitForHostResponse()
{
    const uint32_t start = HostTimeMs();
    // Starting from the entry time means the first join message goes out after more than 5 s
    // without an answer, not at once.
    uint32_t lastSend = start;
    if (gSessionState == kSessionSetUp)
        return kHostResponseSlot;
    while (gSessionState != kSessionSetUp) {
        ShowNetWait("Waiting for response -- Esc to abort");
        if (HostAsyncKeyHeld(kVkEscape))
            return kHostResponseAborted;
        const uint32_t now = HostTimeMs();
        // Unsigned subtraction keeps the interval right when the millisecond clock wraps: from
        // 0xFFFFFFF0 to 0x10 is 32 ms.
        if (now - lastSend > kJoinRepeatMs) {
            SendSessionJoin();
            lastSend = now;
        }
        if (now - start > kHostAnswerMs)
            return kHostResponseTimedOut;
        ReceiveSessionMessages(kSessionJoining);
        if (gSessionState == kSessionRefusedFull)
            return kHostResponseFull;
        if (gSessionState == kSessionRefusedVersion)
            return kHostResponseVersion;
        if (gSessionState == kSessionRefusedPassword)
            return kHostResponsePassword;
    }
    return kHostResponseSlot;
}

// Returns how many messages were handled, or -1 if receiving fails, in which case the count so far
// is lost.
int ReceiveSessionMessages(int32_t state)
{
    int handled = 0;
    // Object and state are tested again before each message, because handling one can change them.
    // Messages behind a state change stay queued for whoever handles the new state.
    for (int n = 0; n < kMessagesPerPass && gDirectPlay && gSessionState == state; ++n) {
        HostNetId from = 0, to = 0;
        // Reset on every pass: Receive gets its address and can overwrite the buffer size with the
        // size of the message.
        uint32_t size = sizeof gSessionMessage;
        HostResult r = gDirectPlay->Receive(&from, &to, 0, gSessionMessage, &size);
        if (r == DPERR_NOMESSAGES)
            break;
        if (r != DP_OK)
            return -1;
        // Sender 0 marks a message from the session system itself, not from a player.
        if (from == 0) {
            HandleSessionSystemMessage(size);
            ++handled;
        } else {
            handled += HandleSessionMessage(size, from);
        }
    }
    return handled;
}

// ---- the join screen

void OpenSessionList()
{
    FreeSessionStore();
    // The result can be ignored: with a capacity of 0, StoreSessionGuid tries to grow the store
    // again when the first game arrives.
    GrowSessionStore();
    sRemembered = false;
    gSelectedSession = kNoSession;
}

void CloseSessionList()
{
    FreePendingSessionItems();
    FreeSessionStore();
    sRemembered = false;
    gSelectedSession = kNoSession;
    UnregisterGame();
}

// Rebuilds the list in a fixed order: remember the choice, empty the visible and pending lists,
// reset the store, gather games, then show them. The chosen GUID must be copied before the count
// is reset, since the index means nothing afterwards.
int32_t RefreshSessionList(ScrollList* list, int32_t, int32_t)
{
    if (!list)
        return 1;
    gLastListRefresh = HostTimeMs();
    if (IsListedSession(gSelectedSession)) {
        sRemembered = true;
        sRememberedGuid = gSessionGuids.m_pEntries[gSelectedSession];
    }
    gSelectedSession = kNoSession;
    list->Clear();
    FreePendingSessionItems();
    // No item refers to an entry any more: the store fills again from the start.
    gSessionGuids.m_count = 0;

    if (gConnectionTcpIp && gConnectionLobby) {
        // A list that has already arrived is used as it is; the name server is consulted only when
        // none is waiting. Clearing the flag afterwards keeps SessionListTimer from refreshing
        // again for the same list.
        if (!gLobbyListNew)
            ConsultNameServer();
        gLobbyListNew = 0;
        for (int i = 0; i < gLobbyGameCount && i < kLobbyGames; ++i)
            AddLobbyGameItem(gLobbyGameNames[i], gLobbyGameAddresses[i], list);
        gListFromNameServer = 1;
    } else {
        gListFromNameServer = 0;
        // The object may have been given up since the screen opened, so one is made on demand. If
        // that fails the list stays empty until a later refresh.
        if (!gDirectPlay && !MakeProviderObject())
            return 1;
        HostSessionDesc filter;
        filter.application = gApplicationGuid;
        gDirectPlay->EnumSessions(filter, 0, EnumSessionsCallback, list, HOSTNET_ENUM_AVAILABLE);
    }
    MovePendingItemsIntoList(list);
    DebugLog("Session list: %d games\n", int(gSessionGuids.m_count));
    return 1;
}

int EnumSessionsCallback(const HostSessionDesc* desc, uint32_t*, uint32_t flags, void* context)
{
    if ((flags & HOSTNET_ENUM_TIMEDOUT) || !desc)
        return 0;
    int32_t pending = 0;
    for (PendingSessionItem* n = gPendingSessionItems; n; n = n->m_pNext)
        ++pending;
    // Games beyond the limit are dropped, but the enumeration goes on. Returning 0, as for a
    // timeout or a failed allocation, ends it.
    if (pending >= kMaxListedSessions)
        return 1;
    // The button needs its index when it is built, before the GUID is stored, so the index is
    // predicted here and checked against what StoreSessionGuid returns. A failed growth returns
    // -1, which never matches, and the button is deleted.
    const int32_t entry = gSessionGuids.m_count;
    char name[sizeof PendingSessionItem::m_name];
    CopyPeerText(name, sizeof name, desc->name, sizeof desc->name);
    auto* list = static_cast<ScrollList*>(context);
    auto* item = new TextButton(kConnectionItemId, kItemFont, name, kItemStyle, list ? list->GetItemWidth() : -1, -1,
                                -1, -1, OnSessionChosen, uint32_t(entry), nullptr, 0, nullptr);
    if (!item || StoreSessionGuid(desc->instance) != entry) {
        delete item;
        return 0;
    }
    item->SetSounds(kSoundHover, kSoundConfirm, 0);
    InsertSessionItemSorted(item, name);
    return 1;
}

int32_t StoreSessionGuid(const HostGuid& instance)
{
    if (gSessionGuids.m_count >= gSessionGuids.m_capacity && !GrowSessionStore())
        return -1;
    const int32_t entry = gSessionGuids.m_count++;
    gSessionGuids.m_pEntries[entry] = instance;
    return entry;
}

// Takes ownership of the item, deleting it if no node can be allocated. The GUID already stored
// then has no button, but the other indexes remain right.
void InsertSessionItemSorted(Control* item, const char* name)
{
    auto* node = static_cast<PendingSessionItem*>(PoolAlloc(sizeof(PendingSessionItem)));
    if (!node) {
        delete item;
        return;
    }
    node->m_pItem = item;
    CopyString(node->m_name, name ? name : "", sizeof node->m_name);
    PendingSessionItem** link = &gPendingSessionItems;
    // Walking the links themselves lets an insertion at the head or into an empty list need no
    // special case. Stopping only at a greater name puts equal names in order of arrival: "beta"
    // goes after an existing "Beta".
    while (*link && CompareNoCase((*link)->m_name, node->m_name) <= 0)
        link = &(*link)->m_pNext;
    node->m_pNext = *link;
    *link = node;
}

void FreePendingSessionItems()
{
    while (PendingSessionItem* node = gPendingSessionItems) {
        gPendingSessionItems = node->m_pNext;
        // These buttons never reached the visible list, so they must be deleted here along with
        // their nodes.
        delete node->m_pItem;
        PoolFree(node);
    }
}

int32_t OnSessionChosen(UiObject*, int32_t, uint32_t entry)
{
    // A game the name server listed carries its host address; the others their store entry.
    if (gListFromNameServer ? entry == 0 || entry == 0xFFFFFFFFu : !IsListedSession(int32_t(entry)))
        return 1;
    gSelectedSession = int32_t(entry);
    if (TextButton* join = JoinButtonOfScreen()) {
        join->Show();
        join->Activate();
    }
    return 1;
}

// Refreshes every 10 s, or every 30 s for a lobby, and sooner when a lobby list or a lookup reply
// has come in. It pauses while hosting or joining, so that the selection and store are not reset
// under JoinGame.
int32_t SessionListTimer(int32_t, int32_t, uint32_t)
{
    if (gIsHost || gJoining)
        return 1;
    const bool lobby = gConnectionTcpIp && gConnectionLobby;
    if (lobby)
        PollNameServer();
    const uint32_t now = HostTimeMs();
    const uint32_t period = lobby ? kLobbyListPeriodMs : kListPeriodMs;
    if (now - gLastListRefresh >= period || gLobbyListNew || gLookupReplyMark == 1) {
        if (gUiDispatcher)
            gUiDispatcher->SendCommand(kSessionListId, kCmdListNotify, 0);
        // Stamped even when there is no dispatcher, so the period starts again instead of expiring
        // on each tick.
        gLastListRefresh = now;
    }
    return 1;
}

int32_t JoinGame(UiObject*, int32_t, uint32_t)
{
    // Kept so that a failed lobby join can put the selection back after DestroySession.
    const int32_t chosen = gSelectedSession;
    if (!CheckDirectPlayReady()) {
        PlayShellSound(kSoundRefuse);
        return 0;
    }
    // Holds off SessionListTimer during the join, so every return below has to clear it or the
    // list would stop refreshing.
    gJoining = 1;
    if (gSelectedSession == kNoSession || (!gListFromNameServer && !IsListedSession(gSelectedSession))) {
        PlayShellSound(kSoundRefuse);
        gJoining = 0;
        return 0;
    }
    // Must come before the session is opened: for a lobby game the selection is a host address,
    // and no session object was made when the join screen was requested.
    if (gListFromNameServer && !ConnectToLobbyGame(uint32_t(gSelectedSession))) {
        gJoining = 0;
        return 0;
    }
    SetButtonActive(JoinButtonOfScreen(), false);
    ResetSessionSlots();
    // Copied by value, so the description does not depend on the store staying in place. A lobby
    // selection outside the store gives a default GUID.
    const HostGuid instance = IsListedSession(gSelectedSession) ? gSessionGuids.m_pEntries[gSelectedSession] : HostGuid{};
    const HostSessionDesc desc = SessionDescription(&instance);
    if (!gDirectPlay || gDirectPlay->Open(desc, HOSTNET_OPEN_JOIN) != DP_OK) {
        MultiMessage("Couldn't open game");
    } else {
        // Opened: leaving closes it, so that the others learn at once that this player went.
        gSessionOpen = 1;
        ClearCampaignCarryState();
        ReadLinkCapabilities();
        if (CreateSessionPlayer()) {
            PlayShellSound(kSoundConfirm);
            RequestScreen(kScreenGameSetUp);
            gLastListRefresh = HostTimeMs();
            gJoining = 0;
            return 1;
        }
    }
    // Reached when opening the session or creating the player failed. Other providers get a new
    // object so the list can be used again, plain TCP/IP returns to the main menu, and a lobby
    // keeps its selection for another try.
    if (!gConnectionTcpIp) {
        // The player may choose again: a fresh object for the same provider.
        GiveUpDirectPlay();
        MakeProviderObject();
    } else if (!gConnectionLobby) {
        DestroySession();
        RequestScreen(kScreenMainMenu);
    } else {
        DestroySession();
        gSelectedSession = chosen;
    }
    SetButtonActive(JoinButtonOfScreen(), true);
    PlayShellSound(kSoundRefuse);
    gJoining = 0;
    return 0;
}
