// The allies, messages and mission text pages: the other active players in slot order, the
// alliance commands and the end-of-alliance re-send, the chat recipients, and the mission's
// name and objective text.
#include "pausefixture.h"

#include "content/pausepictures.h"
#include "host/hosttime.h"
#include "mission/level.h"
#include "mission/missiondesc.h"
#include "platform/textutil.h"
#include "ui/scrolllist.h"
#include "world/maths/util3d.h"

#include <cstring>
#include <string>

namespace {

class PlayerPagesTest : public PauseMenuTest {
protected:
    void SetUp() override
    {
        PauseMenuTest::SetUp();
        // The check boxes' pictures give them their size.
        kit::ArchiveWriter pictures;
        ASSERT_TRUE(kit::AddPauseMenuPictures(pictures));
        LoadArchive(pictures);
        for (int32_t& a : gAlliances)
            a = 0;
        for (int slot = 0; slot < kPlayerSlots; ++slot)
            gAlliances[slot * kPlayerSlots + slot] = 1;
        // The local player in slot 1; slots 0 and 3 in the game, slot 2 not.
        m_local.m_slot = 1;
        gPlayers[0] = &m_others[0];
        gPlayers[1] = &m_local;
        gPlayers[2] = &m_others[2];
        gPlayers[3] = &m_others[3];
        m_others[0].m_active = 1;
        m_others[3].m_active = 1;
        CopyString(m_others[0].m_name, "Ann", sizeof m_others[0].m_name);
        CopyString(m_others[2].m_name, "Bob", sizeof m_others[2].m_name);
        CopyString(m_others[3].m_name, "Cid", sizeof m_others[3].m_name);
        gIsMultiplayer = 1;
        gNetGame = &m_net;
        ResetChatRecipients();
        gAllyResendTime = 0;
        HostSetVirtualClock(true);
        HostSetVirtualTime(100000);
        MainPauseMenu(kPauseMenuBuild);
        MainPauseMenu(kPauseMenuShow);
    }
    void TearDown() override
    {
        CloseAllPauseMenus();
        for (int32_t& a : gAlliances)
            a = 0;
        ResetChatRecipients();
        m_local.m_slot = 0;
        PauseMenuTest::TearDown();
    }
    // The kinds and bytes of the local player's queued commands, taken off the queue.
    std::vector<std::pair<uint8_t, uint8_t>> TakeTicks()
    {
        std::vector<std::pair<uint8_t, uint8_t>> out;
        for (const TickMessage* m = m_local.m_pTickHead; m; m = m->Next())
            out.emplace_back(m->m_kind, m->GetByte(0));
        FreeTickMessageChain(m_local.m_pTickHead);
        m_local.m_pTickHead = m_local.m_pTickTail = nullptr;
        return out;
    }

    HumanPlayer m_others[4] = {HumanPlayer{0}, HumanPlayer{1}, HumanPlayer{2}, HumanPlayer{3}};
    ResumeRequests m_net;
};

TEST_F(PlayerPagesTest, TheAlliesPageListsTheOtherActivePlayersInSlotOrder)
{
    gAlliances[1 * kPlayerSlots + 3] = 1;   // the local player counts Cid an ally
    ClickRow(kRowAllies);
    ASSERT_EQ(gPauseMenuPage, kPageAllies);
    const PauseMenuLayout& l = PauseLayout();
    EXPECT_EQ(gPlayerCheckBoxes[1], nullptr);   // the local player's own slot
    EXPECT_EQ(gPlayerCheckBoxes[2], nullptr);   // not in the game
    ASSERT_NE(gPlayerCheckBoxes[0], nullptr);
    ASSERT_NE(gPlayerCheckBoxes[3], nullptr);
    EXPECT_STREQ(gPlayerNames[0]->m_pLines[0], "Ann");
    EXPECT_STREQ(gPlayerNames[3]->m_pLines[0], "Cid");
    // Rows without a gap: the n-th listed player's box at 16 + 16 n, its name at 20 + 17 n.
    EXPECT_EQ(gPlayerCheckBoxes[0]->m_rect.top, l.top + 16);
    EXPECT_EQ(gPlayerCheckBoxes[3]->m_rect.top, l.top + 32);
    EXPECT_EQ(gPlayerNames[3]->m_rect.top, l.top + 37);
    EXPECT_EQ(gPlayerCheckBoxes[0]->m_id, 240);
    EXPECT_EQ(gPlayerCheckBoxes[3]->m_id, 241);
    EXPECT_EQ(gPlayerCheckBoxes[0]->m_checked, 0u);
    EXPECT_EQ(gPlayerCheckBoxes[3]->m_checked, 1u);
    EXPECT_EQ(gPlayerCheckBoxes[3]->m_registered, 1u);
    EXPECT_EQ(gPlayerPageOk->m_rect.left, l.right - l.unit - gPlayerPageOk->GetWidth());
    EXPECT_EQ(gPlayerPageOk->m_rect.top, l.bottom - 4 * l.unit);

    ClickOn(gPlayerPageOk);
    EXPECT_EQ(gPauseMenuPage, kPageMain);
    EXPECT_EQ(gPlayerCheckBoxes[3], nullptr);
    EXPECT_EQ(ActiveRows().size(), 7u);
}

TEST_F(PlayerPagesTest, AnAllianceIsOfferedOneSidedAndItsEndIsSentAgainUntilItRan)
{
    ClickRow(kRowAllies);
    ClickOn(gPlayerCheckBoxes[3]);
    EXPECT_EQ(TakeTicks(), (std::vector<std::pair<uint8_t, uint8_t>>{{PLAYER_SET_ALLIES, 1 << 3}}));
    // Run at its tick, the command changes only the local player's row.
    m_local.SendTickByte(PLAYER_SET_ALLIES, 1 << 3);
    gGameTick = GetRealGameTick() + 1;
    m_local.RunDueTicks();
    gGameTick = 0;
    EXPECT_EQ(gAlliances[1 * kPlayerSlots + 3], 1);
    EXPECT_EQ(gAlliances[3 * kPlayerSlots + 1], 0);

    ClickOn(gPlayerCheckBoxes[3]);   // unchecked: the end of the alliance at once
    EXPECT_EQ(TakeTicks(), (std::vector<std::pair<uint8_t, uint8_t>>{{PLAYER_UNSET_ALLIES, 1 << 3}}));
    // While the table still shows the alliance, every frame may send it again, 150 ms apart.
    DrawPauseMenu();
    EXPECT_EQ(TakeTicks().size(), 1u);   // the first time at once
    HostSetVirtualTime(HostTimeMs() + 100);
    DrawPauseMenu();
    EXPECT_TRUE(TakeTicks().empty());
    HostSetVirtualTime(HostTimeMs() + 60);
    DrawPauseMenu();
    EXPECT_EQ(TakeTicks(), (std::vector<std::pair<uint8_t, uint8_t>>{{PLAYER_UNSET_ALLIES, 1 << 3}}));
    gAlliances[1 * kPlayerSlots + 3] = 0;   // executed
    HostSetVirtualTime(HostTimeMs() + 1000);
    DrawPauseMenu();
    EXPECT_TRUE(TakeTicks().empty());
    // A slot outside the human players' is never sent.
    OnAllyCheckBox(gPlayerCheckBoxes[3], 514, 9);
    EXPECT_TRUE(TakeTicks().empty());
}

TEST_F(PlayerPagesTest, TheMessagesPageChoosesWhoReceivesTheChatLines)
{
    gChatToPlayer[3] = 0;
    ClickRow(kRowMessages);
    ASSERT_EQ(gPauseMenuPage, kPageMessages);
    EXPECT_EQ(gPlayerCheckBoxes[0]->m_checked, 1u);
    EXPECT_EQ(gPlayerCheckBoxes[3]->m_checked, 0u);
    ClickOn(gPlayerCheckBoxes[0]);
    EXPECT_EQ(gChatToPlayer[0], 0);
    ClickOn(gPlayerCheckBoxes[3]);
    EXPECT_EQ(gChatToPlayer[3], 1);
    DrawPauseMenu();
    EXPECT_TRUE(TakeTicks().empty());   // the page sends nothing
    ClickOn(gPlayerPageOk);
    // The choice outlives the page; a new network session sends to everybody again.
    EXPECT_EQ(gChatToPlayer[0], 0);
    EXPECT_EQ(gChatToPlayer[3], 1);
    ResetChatRecipients();
    EXPECT_EQ(gChatToPlayer[0], 1);
}

TEST_F(PlayerPagesTest, TheMissionTextPageShowsTheNameAndTheObjectivesOrTheDefaultText)
{
    CopyString(gLevelBaseName, "valley", sizeof gLevelBaseName);
    CopyString(gMissionDescription, "Take the first citadel.\nHold it.", sizeof gMissionDescription);
    ClickRow(kRowBriefing);
    ASSERT_EQ(gPauseMenuPage, kPageMissionText);
    EXPECT_STREQ(gMissionTitle->m_pLines[0], "MISSION:\nvalley");
    std::string text;
    for (Control* c = gMissionObjectiveList->m_pFirstItem; c; c = c->m_pNextItem)
        text += std::string(GetItemText(static_cast<Button*>(c))) + "|";
    EXPECT_EQ(text, "Take the first citadel.|Hold it.|");
    const PauseMenuLayout& l = PauseLayout();
    EXPECT_EQ(gMissionObjectiveList->m_id, 900);
    EXPECT_EQ(gMissionObjectiveList->m_rect.top, l.top + 7 * l.unit);
    EXPECT_EQ(gMissionObjectiveList->m_rect.bottom - gMissionObjectiveList->m_rect.top, l.Height() / 2);
    EXPECT_EQ(gMissionTextOk->m_rect.bottom, l.bottom - l.unit - 1);
    ClickOn(gMissionTextOk);
    EXPECT_EQ(gPauseMenuPage, kPageMain);
    EXPECT_EQ(gMissionObjectiveList, nullptr);

    // A mission without a description shows the description's default text.
    ResetMissionDescription();
    ClickRow(kRowBriefing);
    ASSERT_NE(gMissionObjectiveList->m_pFirstItem, nullptr);
    EXPECT_EQ(std::string(GetItemText(static_cast<Button*>(gMissionObjectiveList->m_pFirstItem))).substr(0, 8),
              std::string(kNoMissionDescription).substr(0, 8));
    gLevelBaseName[0] = '\0';
}

}  // namespace
