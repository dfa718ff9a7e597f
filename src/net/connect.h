// From the multiplayer connection screen to a slot in a session: the session service's
// providers listed as connection types, the session object made for the chosen one, the
// sessions that take players listed by name, a session created as host or opened as client,
// the local player made with its player data and, on a client, the wait until the host has
// given it a slot. The screens' widgets call these as button, list and timer callbacks.
#pragma once
#include <cstdint>

#include "host/hostnet.h"

class Control;
class ScrollList;
class UiObject;

// The player data that comes with the local player, 44 bytes: 0 the horizon distance
// (graphics option 4), 4 the value 1, 8 zero, 12 gSessionPassword zero-padded to 32 bytes.
constexpr uint32_t kPlayerDataSize = 44;
constexpr uint32_t kPlayerDataPasswordAt = 12;

// The session description's flags and player limit.
constexpr uint32_t kSessionFlags = HOSTNET_SESSION_KEEPALIVE | HOSTNET_SESSION_MIGRATEHOST;   // 0x44
constexpr uint32_t kSessionMaxPlayers = 11;

// Items of the connection and session lists, and the session list's widget id.
constexpr int32_t kConnectionItemId = 570;
constexpr int32_t kSessionListId = 630;
// Sessions one refill lists; further enumeration answers are dropped.
constexpr int32_t kMaxListedSessions = 100;

constexpr int32_t kNoSession = -1;

// Results of WaitForHostResponse.
enum : int {
    kHostResponseTimedOut = 0,
    kHostResponseSlot = 2,
    kHostResponseFull = 3,
    kHostResponseVersion = 4,
    kHostResponsePassword = 5,
    kHostResponseAborted = 6,
};

// The connection choice: the chosen provider (null before a choice and after a refill of
// the list), whether it is the TCP/IP one, whether that goes through an Internet lobby,
// and the lobby, 0-29.
extern const HostGuid* gSelectedProvider;
extern int32_t gConnectionTcpIp;
extern int32_t gConnectionLobby;
extern int32_t gLobbyIndex;

// The instance GUIDs of the sessions listed: 20 entries when the join screen opens, doubled
// whenever full. Each refill starts it again, once no list item refers to its entries.
struct SessionGuidStore {
    HostGuid* m_pEntries = nullptr;
    int32_t m_count = 0;
    int32_t m_capacity = 0;
};
extern SessionGuidStore gSessionGuids;
// The chosen entry of gSessionGuids (for a game of the name server's list, its host
// address), kNoSession when none.
extern int32_t gSelectedSession;

// Items made during one refill, ordered by name, before they enter the list widget.
struct PendingSessionItem {
    Control* m_pItem;
    char m_name[128];
    PendingSessionItem* m_pNext;
};
extern PendingSessionItem* gPendingSessionItems;

extern int32_t gListFromNameServer;   // the list shows the name server's games
extern int32_t gJoining;              // set while JoinGame runs
extern uint32_t gLastListRefresh;     // when the session list was last refilled

// The connection screen. The list's refill callback (list, 1001, value): 1.
int32_t RefreshConnectionList(ScrollList* list, int32_t command, int32_t value);
// The providers' listing callback: one item per provider but those skipped; 1 (go on).
int EnumProviderCallback(const HostGuid& provider, const char* name, void* list);
// An item's callback (item, 514, the provider's entry): 1.
int32_t OnConnectionChosen(UiObject* item, int32_t message, uint32_t provider);
// JOIN: 1 when the join screen is requested, else 0. CREATE: requests the create screen; 1.
int32_t OnJoinChosen(UiObject* sender, int32_t message, uint32_t parameter);
int32_t OnCreateChosen(UiObject* sender, int32_t message, uint32_t parameter);
// The description sessions are created, opened and updated with (the game's name, or the
// player's when it has none).
HostSessionDesc SessionDescription(const HostGuid* instance);
// gDirectPlay for gSelectedProvider: 1, or 0 when none was chosen or it cannot be made.
int CreateDirectPlay();

// The create screen's CREATE: 1 when the set-up screen is requested, else 0.
int32_t HostGame(UiObject* sender, int32_t message, uint32_t parameter);
// The local player, and on a client the wait for its slot: 1 when this machine has its slot.
int CreateSessionPlayer();
// A client's wait for the host's answer: one of the kHostResponse results.
int WaitForHostResponse();
// Hands every waiting session message (up to 256) to the set-up handlers while gSessionState
// stays state: the number handled, or -1 when the session object reports an error.
int ReceiveSessionMessages(int32_t state);

// The join screen: enter and leave.
void OpenSessionList();
void CloseSessionList();
// The session list's refill callback (list, 1001, value): 1.
int32_t RefreshSessionList(ScrollList* list, int32_t command, int32_t value);
// The sessions' listing callback: 0 stops the listing.
int EnumSessionsCallback(const HostSessionDesc* desc, uint32_t* timeoutMs, uint32_t flags, void* list);
// A new item before the first pending one whose name is greater, without regard to case;
// equal names keep their arrival order.
void InsertSessionItemSorted(Control* item, const char* name);
// Appends a session's instance GUID to gSessionGuids: its entry, or -1 when there is no room.
int32_t StoreSessionGuid(const HostGuid& instance);
// Deletes the pending items and their nodes.
void FreePendingSessionItems();
// An item's callback (item, 514, the session's entry): 1.
int32_t OnSessionChosen(UiObject* item, int32_t message, uint32_t entry);
// The join screen's timer, (0, 1010, data): refills the list on its period; 1.
int32_t SessionListTimer(int32_t zero, int32_t code, uint32_t data);
// The join screen's JOIN: 1 when the set-up screen is requested, else 0.
int32_t JoinGame(UiObject* sender, int32_t message, uint32_t parameter);
