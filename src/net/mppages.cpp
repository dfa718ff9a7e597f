// The pages before a session: connection type (40), create game (43), join game (49) and
// session wait (46).
#include "net/connect.h"
#include "net/mpscreen.h"
#include "net/release.h"
#include "net/session.h"
#include "net/setuptimer.h"
#include "platform/textutil.h"
#include "shell/callbacks.h"
#include "shell/layout.h"
#include "shell/screenstack.h"
#include "shell/screentable.h"
#include "shell/shell.h"
#include "shell/shellmenus.h"
#include "ui/boxes.h"
#include "ui/imagewidget.h"
#include "ui/button.h"
#include "ui/display.h"
#include "ui/scrolllist.h"
#include "ui/textentry.h"
#include "ui/uidispatch.h"
#include "ui/widget.h"

#include <cstdio>
#include <initializer_list>

// Both helpers are defined in mpscreen.cpp. These declarations must change together with the
// definitions, since a mismatch in the parameters shows up only when linking.
TextButton* MakeNetButton(int32_t id, int font, const char* text, int32_t style, int32_t width, int32_t height,
                          int32_t x, int32_t y, ControlCallback release, uint8_t frame, int32_t clickSound);
TextButton* MakeNetLabel(const char* text, int font, int32_t x, int32_t y);

namespace {

constexpr uint8_t kFrameColour = 246;
constexpr uint8_t kCreateFrameColour = 240;
// Widget ids count up from here by the number passed to the builders. The session wait page takes
// 550 for the name entry and 551 for the connection list, which leaves 552 for its Cancel button.
constexpr int32_t kEntryIdBase = 550;
constexpr int32_t kSessionWaitCancelId = 552;
constexpr uint8_t kEnterKey = 13, kTabKey = 9;
// Bottom of the left grid panel on the create and join pages; the set-up page passes 461 instead.
constexpr int32_t kPageLeftBottom = 417;

// Gives -1 without a shell root, so the leave methods then take the path for a target other than
// the main menu.
int32_t TargetScreen() { return gShellRoot ? gShellRoot->m_target : -1; }

// Releases the session object at once, not through the release worker.
void ReleaseSessionNow()
{
    // Each pointer is nulled after its release, so a repeated call finds nothing left to do.
    // gSessionOpen falls together with the session object.
    if (gDirectPlay) {
        gDirectPlay->Release();
        gDirectPlay = nullptr;
        gSessionOpen = 0;
    }
    if (gBaseDirectPlay) {
        gBaseDirectPlay->Release();
        gBaseDirectPlay = nullptr;
    }
}

// Builds one text entry, shown and active, at depth 10. Enter and Tab are registered without a
// callback of their own; the page hears of a change through callback. With focus set, the entry
// goes straight into editing. The result can be null, so builders test it before further set-up.
TextEntry* MakeEntry(int number, int font, const char* text, int32_t width, int32_t x, int32_t y, int32_t length,
                     TextEntryCallback callback, bool focus)
{
    const int32_t zero = 0, height = 11;
    auto* entry = new TextEntry(kEntryIdBase + number, &font, text, &zero, &zero, &width, &height);
    if (!entry)
        return nullptr;
    entry->MoveTo(x, y, 10);
    ShowActive(entry);
    entry->AddKeyCommand(kEnterKey, nullptr);
    entry->AddKeyCommand(kTabKey, nullptr);
    entry->SetMaxLength(length);
    entry->m_changeCallback = callback;
    if (focus)
        entry->BeginEdit();
    return entry;
}

// Only requests the screen. LeaveSessionWait then sees the main menu as the target and ends
// multiplayer mode there.
int32_t RequestMainMenu(UiObject*, int32_t, uint32_t)
{
    RequestScreen(kScreenMainMenu);
    return 1;
}

}  // namespace

void MultiplayerScreen::BuildPlayerNameEntry(int number)
{
    // LeaveSessionWait keeps its name entry, so an old one may still stand here and is freed
    // before the member is overwritten.
    FreeWidget(m_pPlayerNameEntry);
    // An empty name becomes PLAYER before the entry copies it in as its starting text.
    if (!gPlayerName[0])
        CopyString(gPlayerName, "PLAYER", kPlayerNameSize);
    m_pPlayerNameEntry = MakeEntry(number, 1, gPlayerName, 176, 177, 76, 11, OnPlayerNameEntered, true);
    if (m_pPlayerNameEntry)
        m_pPlayerNameEntry->AddKeyCommand(':', nullptr);
}

void MultiplayerScreen::BuildGameNameEntry(int number)
{
    // Starts blank, in step with gGameName, which EnterCreate has just cleared.
    m_pGameNameEntry = MakeEntry(number, 1, "", 176, 177, 98, 16, OnGameNameEntered, true);
}

void MultiplayerScreen::BuildSlotCountEntry(int number)
{
    // The entry takes a single character between 2 and 8. gSlotCount is set right away, so
    // EnterSetup, which reads its row count from there, has a value even when the player never
    // touches this entry.
    char text[8];
    snprintf(text, sizeof text, "%d", int(m_slotCount));
    m_pSlotCountEntry = MakeEntry(number, 1, text, 22, 234, 231, 1, OnSlotCountEntered, false);
    if (m_pSlotCountEntry)
        m_pSlotCountEntry->SetBounds("2", "8");
    gSlotCount = m_slotCount;
}

void MultiplayerScreen::BuildPasswordEntry(int number)
{
    // Both pages with this entry clear gSessionPassword first, so the blank entry and the stored
    // password agree.
    m_pPasswordEntry = MakeEntry(number, 0, "", 176, 177, 373, 16, OnPasswordEntered, true);
}

void MultiplayerScreen::BuildConnectionList(int number)
{
    // The number keeps the list's id clear of the page's other widgets: 0 on the connection page,
    // 1 on the session wait page. The list is filled by calling its own refill callback with
    // command 1001.
    FreeWidget(m_pConnectionList);
    m_pConnectionList = new ScrollList(kEntryIdBase + number, kListHoverTracking | kListClickable | kListScrollBar | kListStick,
                                       RefreshConnectionList, kQuickSlider);
    if (!m_pConnectionList)
        return;
    m_pConnectionList->SetWidth(220);
    m_pConnectionList->SetHeight(70);
    m_pConnectionList->SetFrameColour(&kFrameColour);
    m_pConnectionList->MoveTo(355, 210, 10);
    ShowActive(m_pConnectionList);
    RefreshConnectionList(m_pConnectionList, 1001, 0);
}

int32_t MultiplayerScreen::EnterConnection()
{
    // A provider is about to be chosen anew, so session objects left from an earlier choice go
    // first. The CREATE and JOIN buttons are made hidden and wait for ShowConnectionButtons.
    ReleaseSessionNow();
    m_pConnectionLabel = MakeNetLabel("Network Connection Type", 0, 368, 190);
    if (m_pConnectionLabel)
        m_pConnectionLabel->Show();
    const uint8_t frame = 245;
    m_pConnectionCreateButton = MakeNetButton(-1, 2, "CREATE", 6, 210, 30, 360, 330, OnCreateChosen, frame, 0);
    m_pConnectionJoinButton = MakeNetButton(-1, 2, "JOIN", 6, 210, 30, 360, 415, OnJoinChosen, frame, 0);
    for (TextButton* b : {m_pConnectionCreateButton, m_pConnectionJoinButton}) {
        if (!b)
            continue;
        // Same place as before, but at depth 20 instead of the 10 that MakeNetButton gives.
        b->MoveTo(b->m_rect.left, b->m_rect.top, 20);
        b->SetSounds(77, 0, 0);
        HideInactive(b);
    }
    BuildConnectionList(0);
    return 1;
}

int32_t MultiplayerScreen::LeaveConnection()
{
    FreeWidget(m_pConnectionCreateButton);
    FreeWidget(m_pConnectionJoinButton);
    FreeWidget(m_pConnectionLabel);
    FreeWidget(m_pConnectionList);
    return 1;
}

int32_t MultiplayerScreen::EnterCreate()
{
    gGameName[0] = '\0';
    gSessionPassword[0] = '\0';
    // The set-up page's timers stop before the session is destroyed, so neither can run on a
    // session that is gone.
    if (gUiDispatcher) {
        gUiDispatcher->RemoveTimer(SendSlotCheck);
        gUiDispatcher->RemoveTimer(ConfigTimer);
    }
    if (gDirectPlay)
        DestroySession();
    BuildBackground();
    BuildGridPanels(kPageLeftBottom);
    m_pCreateButton = MakeNetButton(-1, 2, "CREATE", 5, 132, 22, 474, 377, HostGame, kCreateFrameColour, 0);
    m_pPageCancelButton = MakeNetButton(-1, 2, "CANCEL", 5, 132, 22, 474, 435, BackToMainMenu, kCreateFrameColour, 0);
    ShowActive(m_pCreateButton);
    ShowActive(m_pPageCancelButton);
    m_pTitle = MakeNetLabel("Multiplayer - CREATE GAME", 2, 159, 14);
    if (m_pTitle)
        m_pTitle->Show();
    m_pNameLabel = MakeNetLabel("Player Name", 1, 34, 76);
    m_pGameNameLabel = MakeNetLabel("Game Name", 1, 34, 98);
    m_pConnectionLabel = MakeNetLabel("Network Connection Type", 0, 368, 190);
    m_pSlotCountLabel = MakeNetLabel("Max Players (2-8)", 1, 34, 231);
    m_pPasswordLabel = MakeNetLabel("Password", 1, 34, 373);
    for (TextButton* l : {m_pNameLabel, m_pGameNameLabel, m_pConnectionLabel, m_pSlotCountLabel, m_pPasswordLabel})
        if (l)
            l->Show();
    // The loop above has shown this label with the others, but the page builds no connection list,
    // so it is hidden again.
    if (m_pConnectionLabel)
        m_pConnectionLabel->Hide();
    BuildPlayerNameEntry(1);
    BuildGameNameEntry(2);
    BuildSlotCountEntry(3);
    BuildPasswordEntry(4);
    return 1;
}

int32_t MultiplayerScreen::LeaveCreate()
{
    // Leaving for the main menu drops everything, background and frame included. For other targets
    // DeleteWidgets must not be used: it runs EndSetup, which with the set-up page as target would
    // destroy the session just created. The page's own widgets are freed one by one instead, and
    // background and frame stay for the next page.
    if (TargetScreen() == kScreenMainMenu) {
        DeleteWidgets();
        ClearDisplay();
        return 1;
    }
    for (TextButton** b : {&m_pTitle, &m_pNameLabel, &m_pGameNameLabel, &m_pConnectionLabel, &m_pSlotCountLabel,
                           &m_pPasswordLabel, &m_pCreateButton, &m_pPageCancelButton})
        FreeWidget(*b);
    FreeWidgets(m_pGridPanels);
    for (TextEntry** e : {&m_pPlayerNameEntry, &m_pGameNameEntry, &m_pSlotCountEntry, &m_pPasswordEntry})
        FreeWidget(*e);
    FreeWidget(m_pConnectionList);
    FreeWidget(m_pLevelList);
    return 1;
}

int32_t MultiplayerScreen::EnterJoin()
{
    gSessionPassword[0] = '\0';
    BuildBackground();
    FreeWidget(m_pSessionList);
    m_pSessionList = new ScrollList(kSessionListId, kListHoverTracking | kListClickable | kListStick, RefreshSessionList,
                                    nullptr);
    if (m_pSessionList) {
        m_pSessionList->SetWidth(341);
        m_pSessionList->SetHeight(77);
        m_pSessionList->SetFrameColour(&kFrameColour);
        m_pSessionList->MoveTo(34, 142, 10);
        ShowActive(m_pSessionList);
    }
    m_pTitle = MakeNetLabel("Multiplayer - JOIN GAME", 2, 173, 14);
    m_pSecondTitle = MakeNetLabel("Available Games", 2, 105, 120);
    for (TextButton* t : {m_pTitle, m_pSecondTitle})
        if (t)
            t->Show();
    m_pJoinButton = MakeNetButton(-1, 2, "JOIN", 5, 132, 22, 474, 377, JoinGame, kFrameColour, 0);
    HideInactive(m_pJoinButton);
    m_pPageCancelButton = MakeNetButton(-1, 2, "CANCEL", 5, 132, 22, 474, 435, BackToMainMenu, kFrameColour, 0);
    ShowActive(m_pPageCancelButton);
    // Opens the store of session GUIDs, so it has to come before the first refill and before the
    // timer is added.
    OpenSessionList();
    BuildGridPanels(kPageLeftBottom);
    m_pNameLabel = MakeNetLabel("Player Name", 1, 34, 76);
    if (m_pNameLabel)
        m_pNameLabel->Show();
    BuildPlayerNameEntry(1);
    BuildPasswordEntry(2);
    if (!m_pPasswordLabel) {
        m_pPasswordLabel = MakeNetLabel("Password", 1, 34, 373);
        if (m_pPasswordLabel)
            m_pPasswordLabel->Show();
    }
    // With both flags set, the connection goes through an Internet lobby and the first refill is
    // left to the timer. Otherwise, for example TCP/IP without a lobby, the list is filled at
    // once.
    if (!(gConnectionTcpIp && gConnectionLobby))
        RefreshSessionList(m_pSessionList, 1001, 0);
    if (gUiDispatcher)
        gUiDispatcher->AddTimer(SessionListTimer, 0);
    return 1;
}

int32_t MultiplayerScreen::LeaveJoin()
{
    // The timer goes first, since it refills the list that is freed below.
    if (gUiDispatcher)
        gUiDispatcher->RemoveTimer(SessionListTimer);
    // Unlike LeaveCreate this does not return here, because the session list must still be closed.
    // The frees below then pass over members DeleteWidgets has already freed, which relies on
    // FreeWidget clearing the pointers.
    if (TargetScreen() == kScreenMainMenu) {
        DeleteWidgets();
        ClearDisplay();
    }
    CloseSessionList();
    FreeWidget(m_pSessionList);
    for (TextButton** b : {&m_pTitle, &m_pSecondTitle, &m_pJoinButton, &m_pPageCancelButton, &m_pNameLabel, &m_pPasswordLabel})
        FreeWidget(*b);
    FreeWidgets(m_pGridPanels);
    FreeWidget(m_pPlayerNameEntry);
    FreeWidget(m_pPasswordEntry);
    return 1;
}

int32_t MultiplayerScreen::EnterSessionWait()
{
    // Also sets gIsMultiplayer, which LeaveSessionWait clears again when the player backs out to
    // the main menu.
    BuildBackground();
    ReleaseSessionNow();
    BuildPlayerNameEntry(0);
    BuildConnectionList(1);
    FreeWidget(m_pCancelButton);
    m_pCancelButton = MakeNetButton(kSessionWaitCancelId, 1, "Cancel", 5, -1, -1, 369, 376, RequestMainMenu, 0, 79);
    ShowActive(m_pCancelButton);
    return 1;
}

int32_t MultiplayerScreen::LeaveSessionWait()
{
    if (TargetScreen() == kScreenMainMenu) {
        gIsMultiplayer = 0;
        FreeWidget(m_pBackground);
    }
    // The player may have emptied the name on this page, so it gets the same fallback as in
    // BuildPlayerNameEntry.
    if (!gPlayerName[0])
        CopyString(gPlayerName, "PLAYER", kPlayerNameSize);
    FreeWidget(m_pConnectionList);
    FreeWidget(m_pCancelButton);
    return 1;
}
