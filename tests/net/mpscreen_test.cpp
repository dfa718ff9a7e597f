// The multiplayer screen's set-up page: its slot rows and their redraws, the host's punt
// buttons, the settings rows' units, the back action; the create page's slot count entry
// and the join page's session list through a lobby.
#include "net/setupmessages.h"
#include "shell/boxclicks.h"
#include "shell/requestlog.h"

#include "mission/carry.h"
#include "net/connect.h"
#include "net/mpscreen.h"
#include "net/session.h"
#include "net/setuptimer.h"
#include "shell/screenstack.h"
#include "shell/shellmenus.h"
#include "ui/button.h"
#include "ui/imagewidget.h"
#include "ui/scrolllist.h"
#include "ui/textentry.h"
#include "ui/textlabel.h"
#include "ui/widgetfixture.h"
#include "world/sides/humanplayer.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

class MpScreenTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        CreatePlayers();
        ResetSessionSlots();
        gIsMultiplayer = 1;
        gSessionState = kSessionSetUp;
        m_screen = new MultiplayerScreen;
        gMultiplayerScreen = m_screen;
    }
    void TearDown() override
    {
        gMultiplayerScreen = nullptr;
        delete m_screen;
        setupmsg::ResetSessionGlobals();
        gSetupScreenUp = 0;
        DeletePlayers();
        WidgetTest::TearDown();
    }
    static HumanPlayer* Human(int slot) { return static_cast<HumanPlayer*>(gPlayers[slot]); }
    void Build(bool host, int local, int slots)
    {
        gIsHost = host;
        gSlotCount = slots;
        Human(local)->SetIdentity(100 + local, "me", nullptr);
        gLocalPlayer = gPlayers[local];
        m_screen->EnterSetup();
    }
    std::string Name(int row) const
    {
        const GdiTextWidget* w = m_screen->m_pSlotNames[row];
        return w && w->m_pText ? w->m_pText : "";
    }
    std::string Line(int row) const
    {
        char text[kTextEntrySize] = "";
        m_screen->m_pSetupLines[row]->GetText(text, sizeof text);
        return text;
    }

    MultiplayerScreen* m_screen = nullptr;
};

TEST_F(MpScreenTest, TheRowsFollowTheSlotsAndANetworkRedrawLeavesTheLocalRow)
{
    Build(false, 1, 4);
    Human(0)->SetIdentity(100, "host", "hello");
    Human(0)->m_ready = 1;
    Human(3)->m_open = 0;
    m_screen->RefreshSlotRows(1);
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(m_screen->m_pSlotNames[row] != nullptr, row < 4) << row;
    EXPECT_EQ(Name(0), "host");
    EXPECT_EQ(Line(0), "hello");
    EXPECT_EQ(m_screen->m_pReadyBoxes[0]->m_checked, 1u);
    EXPECT_EQ(Name(2), "-EMPTY-");
    EXPECT_EQ(Name(3), "-CLOSED-");
    // The local player is half-way through its line when the others' news comes.
    m_screen->m_pSetupLines[1]->SetText("half");
    snprintf(Human(1)->m_description, sizeof Human(1)->m_description, "old");
    m_screen->RefreshSlotRows(0);
    EXPECT_EQ(Line(1), "half");
    m_screen->RefreshSlotRows(1);
    EXPECT_EQ(Line(1), "old");
    // A client has no punt buttons and the values as labels.
    for (Button* b : m_screen->m_pPuntButtons)
        EXPECT_EQ(b, nullptr);
    EXPECT_EQ(m_screen->m_pSettingEntries[0], nullptr);
}

TEST_F(MpScreenTest, TheHostsRowHasNoPuntButtonAndTheTimeLimitIsInMinutes)
{
    gCarriedLevelSettings[14] = 59;
    PostOkAnswer(500, 76);   // "No levels found"
    Build(true, 0, 3);
    EXPECT_EQ(m_screen->m_pPuntButtons[0], nullptr);
    EXPECT_NE(m_screen->m_pPuntButtons[1], nullptr);
    EXPECT_NE(m_screen->m_pPuntButtons[2], nullptr);   // an empty row has one too
    char text[kTextEntrySize];
    // With no level listed every entry shows 1; the refresh shows the values.
    m_screen->RefreshHostSettings();
    m_screen->m_pSettingEntries[3]->GetText(text, sizeof text);
    EXPECT_STREQ(text, "0");   // 59 s
    m_screen->m_pSettingEntries[3]->SetText("10");
    m_screen->ParseSetting(3);
    EXPECT_EQ(gCarriedLevelSettings[14], 600);
    EXPECT_EQ(gSettingsChanged, 1);
    m_screen->RefreshHostSettings();
    m_screen->m_pSettingEntries[3]->GetText(text, sizeof text);
    EXPECT_STREQ(text, "10");
    // Lives typed as 0 are stored as 1.
    m_screen->m_pSettingEntries[2]->SetText("0");
    m_screen->ParseSetting(2);
    EXPECT_EQ(gCarriedLevelSettings[11], 1);
    EXPECT_EQ(gSetupScreenUp, 1);
}

TEST_F(MpScreenTest, UntickingTheLocalBoxClearsTheReadyFlagWithinAFrame)
{
    Build(false, 2, 4);
    gDirectPlay = reinterpret_cast<HostNetSession*>(1);   // present; never called
    Human(2)->m_ready = 1;
    gOwnRecordChanged = 0;
    m_screen->SyncLocalReady();
    EXPECT_EQ(Human(2)->m_ready, 0);
    EXPECT_EQ(gOwnRecordChanged, 1);
    gDirectPlay = nullptr;
}

TEST_F(MpScreenTest, EscOnTheSetUpPageActsAsCancel)
{
    Build(false, 1, 4);
    ASSERT_NE(m_screen->m_pCancelButton, nullptr);
    ASSERT_TRUE(m_screen->m_pCancelButton->m_visible);
    // The shell as it stands on the set-up page: a root with its menus, whose start and quit
    // rows do nothing, and the requests going to the log.
    ScreenFunction savedTable[kScreenFunctions];
    memcpy(savedTable, gScreenTable, sizeof savedTable);
    gScreenTable[0] = gScreenTable[2] = ReturnOne;
    gScreenStack = ScreenStack{};
    gShellRoot = new ShellRoot(-2);   // and its menus
    ASSERT_NE(gShellMenus, nullptr);
    auto* requests = new RequestLog;
    // Another screen of the object's: Esc is not the page's.
    gShellRoot->m_current = kScreenNetCustomize;
    EXPECT_EQ(m_screen->OnBack(), 0);
    EXPECT_TRUE(requests->screens.empty());
    // Esc typed into the local row's set-up line.
    gShellRoot->m_current = kScreenNetSetup;
    TextEntry* line = m_screen->m_pSetupLines[1];
    line->BeginEdit();
    EXPECT_EQ(line->OnKey(27, 0, 0), 1);
    EXPECT_EQ(requests->screens, std::vector<int32_t>{kScreenMainMenu});
    delete requests;
    gShellRoot->m_current = -1;
    delete gShellRoot;   // the menus with it, and they take this object along
    gShellRoot = nullptr;
    EXPECT_EQ(gMultiplayerScreen, nullptr);
    m_screen = nullptr;
    memcpy(gScreenTable, savedTable, sizeof savedTable);
}

TEST_F(MpScreenTest, TheSlotCountEntryHoldsTwoToEight)
{
    m_screen->BuildSlotCountEntry(3);
    TextEntry* entry = m_screen->m_pSlotCountEntry;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(gSlotCount, 8);
    for (const auto& [key, count] : {std::pair<int, int>{'1', 2}, {'9', 8}, {'5', 5}}) {
        entry->SetText("");
        entry->BeginEdit();
        entry->OnKey(key, 0, 0);
        char text[8];
        entry->GetText(text, sizeof text);
        EXPECT_EQ(std::string(text), std::to_string(count)) << char(key);
        EXPECT_EQ(gSlotCount, count) << char(key);
        EXPECT_EQ(m_screen->m_slotCount, count);
    }
}

TEST_F(MpScreenTest, ThroughALobbyTheJoinPageWaitsForTheTimersRefill)
{
    gConnectionTcpIp = gConnectionLobby = 1;
    m_screen->EnterJoin();
    ASSERT_NE(m_screen->m_pSessionList, nullptr);
    EXPECT_EQ(m_screen->m_pSessionList->GetItem(0), nullptr);
    EXPECT_NE(m_screen->m_pPageCancelButton, nullptr);
    EXPECT_FALSE(m_screen->m_pJoinButton->m_visible);
    m_screen->LeaveJoin();
    gConnectionTcpIp = gConnectionLobby = 0;
}

}  // namespace
