// The title picture, the credits, the debriefing's three views and the codex, on the kit's
// front-end pictures, with the players and texts a mission leaves behind.
#include "content/demomodels.h"
#include "content/frontendpictures.h"
#include "mission/carry.h"
#include "mission/debrieftext.h"
#include "mission/level.h"
#include "mission/missionloop.h"
#include "mission/campaignsave.h"
#include "platform/textutil.h"
#include "shell/callbacks.h"
#include "shell/codexscreen.h"
#include "shell/debriefscreen.h"
#include "shell/modelview.h"
#include "shell/screens.h"
#include "shell/techlist.h"
#include "shell/titlescreens.h"
#include "shellfixture.h"
#include "ui/button.h"
#include "ui/imagewidget.h"
#include "ui/scrolllist.h"
#include "ui/textlabel.h"
#include "ui/uidispatch.h"
#include "units/unitstats.h"
#include "world/objects/objtype.h"
#include "world/sides/humanplayer.h"
#include "world/sides/missionend.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The lines of a text list, in order.
std::vector<std::string> LinesOf(const ScrollList* list)
{
    // A null list gives an empty vector, so an expected empty list matches both a list with no
    // items and one that was not built. The cast takes each item for a Button without checking, so
    // use this on lists of buttons only.
    std::vector<std::string> lines;
    for (Control* item = list ? list->m_pFirstItem : nullptr; item; item = item->m_pNextItem)
        lines.push_back(GetItemText(static_cast<Button*>(item)));
    return lines;
}

// Clicks a control through its own handlers, at its centre. The dispatcher is not asked which
// control lies under the point, so a control covered by another still gets the click. The down
// comes first and the up follows at the same spot.
void Press(Control* c)
{
    const int32_t x = (c->m_rect.left + c->m_rect.right) / 2, y = (c->m_rect.top + c->m_rect.bottom) / 2;
    c->OnLButtonDown(x, y, 0, 0);
    c->OnLButtonUp(x, y, 0, 0);
}

// Fixture for the front-end screens. The HumanPlayer objects belong to m_players, while gPlayers
// and gLocalPlayer hold bare pointers to them, so those globals must be cleared before m_players
// is.
class FrontEndScreensTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        kit::ArchiveWriter shell;
        // The pictures are put in the archive and loaded before the menus are built, so that
        // screens entered later find them. If the archive can't be made, the ASSERT ends SetUp
        // here and gShellMenus is not created by this fixture.
        ASSERT_TRUE(kit::AddFrontEndPictures(shell));
        LoadArchive(shell);
        gShellMenus = new ShellMenus;
        gShellMenus->Build();
    }
    void TearDown() override
    {
        // Leaving one debriefing view for another keeps the screen object alive, so a test that
        // stops in such a view still has it here. Deleting a null pointer does nothing, which
        // covers the tests that already left it.
        delete gDebriefScreen;
        gDebriefScreen = nullptr;
        // The loop goes by reference so that the table itself is emptied. This comes before
        // m_players.clear(), which destroys the players; the other order would leave the table
        // pointing at dead objects for a moment.
        for (Player*& p : gPlayers)
            p = nullptr;
        gLocalPlayer = nullptr;
        m_players.clear();
        gLastMissionPlayers = 0;
        gLastMissionWasNet = 0;
        gCampaignGame = 0;
        gDebriefReturnScreen = 88;
        ClearDebriefTexts();
        gLevelBaseName[0] = gLevelName[0] = '\0';
        ShellTest::TearDown();
    }
    // Makes a player in a slot and marks the slot as having played. The mask gains the bit of the
    // slot number: slot 0 sets 0x1, and slot 3 added after it makes 0x9. A test that wants another
    // mask must set it after this call. The pointer returned stays valid until m_players is
    // cleared.
    HumanPlayer* AddPlayer(int slot, const char* name)
    {
        m_players.push_back(std::make_unique<HumanPlayer>(slot));
        HumanPlayer* p = m_players.back().get();
        CopyString(p->m_name, name, sizeof p->m_name);
        gPlayers[slot] = p;
        gLastMissionPlayers = uint16_t(gLastMissionPlayers | (1u << slot));
        return p;
    }
    // A mission of the local player in slot 0 ended as told; the DEBRIEF view entered.
    HumanPlayer* Debrief(int succeeded, int quit, const char* level = "demo.lfl")
    {
        // Outcome, quit mark and level name are all written before EnterDebrief, which builds the
        // title and the lists from them. Counters changed after this helper returns reach only the
        // views entered later.
        HumanPlayer* p = AddPlayer(0, "Hacker");
        p->m_counters.m_missionOutcome = succeeded;
        p->m_counters.m_quitIndicator = quit;
        CopyString(gLevelBaseName, level, sizeof gLevelBaseName);
        SetScreens(kScreenDebrief);
        ShellMenus::EnterDebrief(gShellMenus);
        return p;
    }
    // Owns the players. The elements are pointers to separate objects, so the addresses kept in
    // gPlayers stay good when the vector grows.
    std::vector<std::unique_ptr<HumanPlayer>> m_players;
};

// ---- the title and the credits

TEST_F(FrontEndScreensTest, ASecondTitleEntryMakesNoSecondPicture)
{
    // The first entry makes the picture, and the second must find it and keep it. The pointer
    // comparison below catches a replacement that a null check would miss.
    ShellMenus::EnterTitle(gShellMenus);
    ImageWidget* first = gShellMenus->m_pTitlePicture;
    ASSERT_NE(first, nullptr);
    ShellMenus::EnterTitle(gShellMenus);
    EXPECT_EQ(gShellMenus->m_pTitlePicture, first);
    // A little over five seconds pass, enough for the title to end by itself. The log must then
    // hold exactly one request, so entering twice must not ask for the main menu twice.
    RunFor(5008);
    EXPECT_EQ(m_log->screens, std::vector<int32_t>{kScreenMainMenu});
    ShellMenus::LeaveTitle(gShellMenus);
    EXPECT_EQ(gShellMenus->m_pTitlePicture, nullptr);
}

TEST_F(FrontEndScreensTest, TheCreditsRollEveryRowThenFifteenBlankLinesThenTheMainMenu)
{
    ShellMenus::EnterCredits(gShellMenus);
    ASSERT_NE(gShellMenus->m_pVersionLabel, nullptr);
    EXPECT_STREQ(gShellMenus->m_pVersionLabel->m_pText, "VERSION:  0.90");
    EXPECT_EQ(gShellMenus->m_pVersionLabel->m_rect.right, 525);
    EXPECT_EQ(gShellMenus->m_pVersionLabel->m_rect.top, 435);
    for (TextLabel* label : gShellMenus->m_pCreditsLabels)
        ASSERT_NE(label, nullptr);
    // Steps of one pixel every 42 ms: the first label leaves the text area after 20.
    RunFor(42 * 19);
    // 19 steps of 42 ms are 798 ms, one step short of the 20 that carry the first label out, so no
    // row may have been taken yet.
    EXPECT_EQ(gCreditsLine, 0);
    int steps = 0;
    // From here the roll is driven by direct calls instead of by time. The limit of 20000 steps
    // makes a roll that does not finish fail at the checks below instead of hanging the test.
    while (m_log->screens.empty() && steps < 20000) {
        // A non-zero result says that the roll is over. The test then makes the request itself,
        // which lands in the log and ends the loop.
        if (gShellMenus->ScrollCredits(-1)) {
            RequestScreen(kScreenMainMenu);
        }
        ++steps;
        // While table rows remain, each row that leaves is replaced, so all the labels stay in
        // use. Once the rows are used up the tail may shrink, and it must have reached 0 when the
        // roll ends.
        if (gCreditsLine < kCreditsRows) {
            EXPECT_EQ(gCreditsTail, kCreditsLabels);
        }
    }
    EXPECT_EQ(gCreditsLine, kCreditsRows);
    EXPECT_EQ(gCreditsTail, 0);
    EXPECT_EQ(m_log->screens, std::vector<int32_t>{kScreenMainMenu});
    // A heading shows in the large font, a name in the small one.
    EXPECT_STREQ(gCreditsTable[0].heading, "TESSAROK 2");
    ShellMenus::LeaveCredits(gShellMenus);
    for (TextLabel* label : gShellMenus->m_pCreditsLabels)
        EXPECT_EQ(label, nullptr);
    EXPECT_EQ(gShellMenus->m_pCreditsBackground, nullptr);
}

TEST_F(FrontEndScreensTest, AClickOrAKeyLeavesTheCreditsAtOnce)
{
    // Both ways out run in turn, each with its own entry and leave. The log is emptied first,
    // since the check wants one request and the click's would still be there in the key's round.
    for (bool key : {false, true}) {
        m_log->screens.clear();
        ShellMenus::EnterCredits(gShellMenus);
        if (key) {
            gUiDispatcher->DispatchKey('A', 0);
        } else {
            // 513 and 514 are the Windows messages for the left button going down and up. They go
            // through the dispatcher, so this also tests that the credits receive a click made
            // anywhere on them, here at 300, 300.
            gUiDispatcher->DispatchMouse(513, 300, 300, 0);
            gUiDispatcher->DispatchMouse(514, 300, 300, 0);
        }
        EXPECT_EQ(m_log->screens, std::vector<int32_t>{kScreenMainMenu}) << key;
        ShellMenus::LeaveCredits(gShellMenus);
    }
}

// ---- the debriefing's texts

TEST(DebriefTextTest, TimesLapsAndCounts)
{
    // 3750 ticks give 120 seconds, which makes a tick 32 ms. The lap times below use the same
    // scale.
    EXPECT_EQ(FormatElapsed(TicksToSeconds(3750)), "00:02:00");   // 120 s
    EXPECT_EQ(FormatElapsed(120), "00:02:00");
    EXPECT_EQ(FormatElapsed(3600), "01:00:00");
    // Hours are not wrapped or cut to two digits: 1234 hours and 61 seconds show as 1234:01:01. A
    // negative time, as in the next line, is shown as zero.
    EXPECT_EQ(FormatElapsed(3600LL * 1234 + 61), "1234:01:01");
    EXPECT_EQ(FormatElapsed(-5), "00:00:00");
    // The input is one "name:ticks" pair a line, the last without a line end. 999999 marks a
    // player who finished no lap. 2032 ticks of 32 ms are 65.024 seconds, so Bob gets 00:01:05.
    EXPECT_EQ(BuildBestLaps("Hacker:999999\nBob:2032"), "Hacker: NO LAPS\n\nBob: 00:01:05\n\n");
    // 3 ticks are 96 ms, which is cut down to zero seconds; a short lap is still a time and not
    // "NO LAPS".
    EXPECT_EQ(BuildBestLaps("a:3"), "a: 00:00:00\n\n");
    EXPECT_EQ(CapCount(1000), 999);
    EXPECT_EQ(CapCount(999), 999);
    EXPECT_EQ(CapCount(-1), 0);
}

TEST(DebriefTextTest, TheRaceSummaryHoldsEveryLongName)
{
    // Names of 35 characters make the text long on purpose: the eight rows alone take 280
    // characters of names, more than the 256 that the size check below asks for.
    const std::string longName(35, 'x');
    const char* names[10];
    bool took[10];
    for (int i = 0; i < 10; ++i) {
        names[i] = longName.c_str();
        took[i] = i < 8;
    }
    // The rows hold slots in finishing order, so slot 3 won and slot 0 came second. All names are
    // alike, so the check on the winner's line proves its form and length, not which slot was
    // picked.
    const int32_t rows[8] = {3, 0, 1, 2, 4, 5, 6, 7};
    const std::string text = BuildRaceSummary(rows, 8, 0, names, took);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the text begins with this string. Slot 0 is the local player here and lost; the last check
    // makes slot 3 local, and the text opens with "You Won!".
    EXPECT_EQ(text.rfind("You Lost!\n" + longName + " Won!\n", 0), 0u);
    EXPECT_NE(text.find("8.    " + longName + "\n\n"), std::string::npos);
    EXPECT_GT(text.size(), 256u);
    EXPECT_EQ(BuildRaceSummary(rows, 8, 3, names, took).rfind("You Won!\n", 0), 0u);
}

TEST_F(FrontEndScreensTest, TheDebriefViewShowsTheResultTitleScoresAndTexts)
{
    // One way for a mission to end and what the view must show for it: the end of the title, then
    // the full contents of the summary list and of the primary list.
    struct Case {
        int succeeded, quit;
        bool net;
        const char* titleEnd;
        std::vector<std::string> summary, primary;
    };
    // The word in the primary list comes from the line's own status, not from the mission's
    // outcome: a failed mission still shows "ACCOMPLISHED" for its line. An aborted one swaps the
    // summary for a fixed text and empties the primary list, and a network game shows the line
    // without its status.
    const Case cases[] = {
        {1, 0, false, "ACCOMPLISHED", {"Well done."}, {"ACCOMPLISHED", "Take the hill."}},
        {0, 0, false, "FAILED", {"Well done."}, {"ACCOMPLISHED", "Take the hill."}},
        {0, 1, false, "ABORTED", {"MISSION ABORTED."}, {}},
        {1, 0, true, "ACCOMPLISHED", {"Well done."}, {"Take the hill."}},
    };
    for (const Case& c : cases) {
        SetDebriefLine(0, "Well done.");
        SetDebriefLine(1, "Take the hill.");
        gDebriefLineStatus[1] = kDebriefAccomplished;
        gLastMissionWasNet = c.net ? 1 : 0;
        // The clock starts at 100, not 0, so the time must be taken as a difference: 3850 less 100
        // is 3750 ticks, or 120 seconds, shown as 00:02:00.
        gMissionStartTick = 100;
        gGameTick = 100 + 3750;
        HumanPlayer* p = Debrief(c.succeeded, c.quit);
        p->m_counters.m_killCounts[0] = 3;
        ASSERT_NE(gDebriefScreen, nullptr);
        ASSERT_NE(gDebriefScreen->m_pTitle, nullptr);
        // The level is set as "demo.lfl", while the title says "demo", so the view drops the file
        // ending itself.
        EXPECT_EQ(std::string(gDebriefScreen->m_pTitle->m_pText), std::string("demo Debriefing: ") + c.titleEnd);
        EXPECT_EQ(LinesOf(gDebriefScreen->m_pLists[0]), c.summary) << c.titleEnd;
        EXPECT_EQ(LinesOf(gDebriefScreen->m_pLists[1]), c.primary) << c.titleEnd;
        EXPECT_STREQ(gDebriefScreen->m_pScoreValues[1]->m_pText, "00:02:00");
        EXPECT_STREQ(gDebriefScreen->m_pScoreValues[2]->m_pText, "00:07:00");
        EXPECT_TRUE(gDebriefScreen->m_pViewButtons[0]->m_checked);
        // Fewer than nine players: the buttons stand 10 higher.
        EXPECT_EQ(gDebriefScreen->m_pViewButtons[3]->m_rect.top, 430);
        // No other debriefing view has been set up as the next one, so leaving destroys the screen
        // object and clears the global. The next round then builds a new view from its own case.
        ShellMenus::LeaveDebrief(gShellMenus);
        EXPECT_EQ(gDebriefScreen, nullptr);
        // The same clearing as in TearDown, needed between rounds too: the pointers go first, then
        // the players, and the mask goes back to 0 before AddPlayer sets its bit again.
        for (Player*& slot : gPlayers)
            slot = nullptr;
        gLocalPlayer = nullptr;
        m_players.clear();
        gLastMissionPlayers = 0;
    }
}

TEST_F(FrontEndScreensTest, NoTitleWhenTheLocalSlotDidNotPlay)
{
    AddPlayer(0, "Hacker");
    // Overrides the 0x1 that AddPlayer has just set. Slot 0 still has a player object, so it is
    // the mask and not the object that decides whether there is a title; the background is made
    // either way.
    gLastMissionPlayers = 0x2;   // only slot 1 played
    SetScreens(kScreenDebrief);
    ShellMenus::EnterDebrief(gShellMenus);
    ASSERT_NE(gDebriefScreen, nullptr);
    EXPECT_EQ(gDebriefScreen->m_pTitle, nullptr);
    EXPECT_NE(gDebriefScreen->m_pBackground, nullptr);
}

TEST_F(FrontEndScreensTest, ACampaignMissionsEndLeadsToTheMapOrAfterTheLastLevelToTheMenu)
{
    struct Case {
        int succeeded, quit, lives;
        const char* level;
        int32_t requested;
    };
    // Winning on "androkonB" is the one case that ends at the main menu. Quitting the same level
    // leads to the map, and so does a failure, even with no lives left.
    const Case cases[] = {
        {1, 0, 3, "androkonB.lfl", kScreenMainMenu},
        {1, 0, 3, "mission2.lfl", kScreenCampaignMap},
        {0, 0, 0, "mission2.lfl", kScreenCampaignMap},
        {0, 0, 2, "mission2.lfl", kScreenCampaignMap},
        {0, 1, 2, "androkonB.lfl", kScreenCampaignMap},
    };
    for (const Case& c : cases) {
        m_log->screens.clear();
        gCampaignGame = 1;
        gDebriefReturnScreen = 88;
        HumanPlayer* p = AddPlayer(0, "Hacker");
        p->m_lives = c.lives;
        p->m_counters.m_missionOutcome = c.succeeded;
        p->m_counters.m_quitIndicator = c.quit;
        // A marker to follow through the leave: it must still be 2 when the way leads to the map
        // and must be 0 when it leads to the menu.
        p->m_freeUnits[0] = 2;
        CopyString(gLevelBaseName, c.level, sizeof gLevelBaseName);
        // The base name is stored here without its ending, unlike in the Debrief helper.
        if (char* dot = strchr(gLevelBaseName, '.'))
            *dot = '\0';
        SetScreens(kScreenDebrief);
        ShellMenus::EnterDebrief(gShellMenus);
        // Entering the view clears the campaign flag, so each round has to set it again, and the
        // choice of the next screen below can't rest on that flag any more.
        EXPECT_EQ(gCampaignGame, 0);
        Press(gDebriefScreen->m_pViewButtons[3]);
        EXPECT_EQ(m_log->screens, std::vector<int32_t>{c.requested}) << c.level;
        // The third argument names the screen being gone to. LeaveDebrief needs it, because what
        // happens to the free units depends on where the player goes.
        SetScreens(kScreenDebrief, -1, c.requested);
        ShellMenus::LeaveDebrief(gShellMenus);
        // The campaign map carries the free units the player kept.
        EXPECT_EQ(p->m_freeUnits[0], c.requested == kScreenCampaignMap ? 2 : 0) << c.level;
        gPlayers[0] = nullptr;
        gLocalPlayer = nullptr;
        m_players.clear();
        gLastMissionPlayers = 0;
    }
}

TEST_F(FrontEndScreensTest, StatsAndDetailsAreBuiltOnceAndShownAgain)
{
    // The counters are filled only after the DEBRIEF view has been entered. The other two views
    // must therefore read them when they are entered themselves, not take values stored with the
    // first view.
    HumanPlayer* local = Debrief(1, 0);
    HumanPlayer* other = AddPlayer(3, "Bob");
    local->m_counters.m_killCounts[8] = 1000;   // Wraith kills
    local->m_counters.m_killCounts[18] = 4;     // Wraith losses
    local->m_counters.m_moneyReceived = 10;
    local->m_counters.m_killsByType[21] = 7;
    local->m_powerUpsCollected = 3;
    local->m_wraithMotionSteps = 2999;
    other->m_counters.m_killCounts[0] = 2;
    gDebriefLineStatus[1] = gDebriefLineStatus[2] = kDebriefAccomplished;
    ASSERT_NE(gDebriefScreen, nullptr);
    // Kept to compare addresses later: coming back to DEBRIEF must show this same label, not a new
    // one.
    TextLabel* title = gDebriefScreen->m_pTitle;

    // DEBRIEF -> STATS.
    SetRunning(71);
    // The entry after the top is written by hand so that the leave sees another debriefing view
    // coming next. The index is taken modulo the ring size, so a top in the last place wraps round
    // to entry 0.
    gScreenStack.m_entries[(gScreenStack.m_top + 1) % kScreenRing].id = 72;
    gScreenStack.m_count = 2;
    ShellMenus::LeaveDebrief(gShellMenus);
    // The screen object lives on and just the view's own widgets are hidden. The background stays
    // visible because the views share it.
    ASSERT_NE(gDebriefScreen, nullptr);
    EXPECT_FALSE(title->m_visible);
    EXPECT_TRUE(gDebriefScreen->m_pBackground->m_visible);
    SetRunning(72, 71);
    SetScreens(kScreenDebriefStats);
    ShellMenus::EnterDebriefStats(gShellMenus);
    ASSERT_NE(gDebriefScreen->m_pStatValues[0], nullptr);
    EXPECT_STREQ(gDebriefScreen->m_pStatValues[0]->m_pText, "1130");
    EXPECT_STREQ(gDebriefScreen->m_pStatValues[1]->m_pText, "3");   // power-ups found
    EXPECT_STREQ(gDebriefScreen->m_pStatValues[2]->m_pText, "2");   // steps / 1000
    EXPECT_STREQ(gDebriefScreen->m_pStatValues[5]->m_pText, "15720");
    EXPECT_STREQ(gDebriefScreen->m_pStatValues[6]->m_pText, "2");
    EXPECT_STREQ(gDebriefScreen->m_pStatValues[9]->m_pText, "7");
    TextLabel* stat = gDebriefScreen->m_pStatValues[0];

    // STATS -> DETAILS.
    SetRunning(74);
    gScreenStack.m_entries[(gScreenStack.m_top + 1) % kScreenRing].id = 75;
    ShellMenus::LeaveDebriefStats(gShellMenus);
    // Reading this flag is sound only because the label is hidden and not deleted; the return to
    // STATS at the end relies on that too.
    EXPECT_FALSE(stat->m_visible);
    SetRunning(75, 74);
    SetScreens(kScreenDebriefDetails);
    ShellMenus::EnterDebriefDetails(gShellMenus);
    ASSERT_NE(gDebriefScreen->m_pDetailValues[0][0], nullptr);
    // Kills and losses in one text. The 1000 kills are capped at 999, and the 4 losses stand as
    // they are. The first index is the column and the second the player's slot, so Bob's figures
    // are at 3 although he is the second player.
    EXPECT_STREQ(gDebriefScreen->m_pDetailValues[0][0]->m_pText, "999/4");
    EXPECT_STREQ(gDebriefScreen->m_pDetailValues[1][3]->m_pText, "2/0");
    // Two players: every second row position.
    EXPECT_EQ(gDebriefScreen->m_pDetailValues[0][0]->m_rect.top, kDetailsRowMarkY[0]);
    // Rows go by order among those who played, not by slot: Bob is second, and with every second
    // position used he stands at mark 2, not 3.
    EXPECT_EQ(gDebriefScreen->m_pDetailValues[0][3]->m_rect.top, kDetailsRowMarkY[2]);
    EXPECT_STREQ(gDebriefScreen->m_pNames[3]->m_pText, "Bob");
    // The column lights up under the mouse.
    gDebriefScreen->HighlightColumn(1, 1);
    EXPECT_NE(gDebriefScreen->m_pDetailValues[1][3]->m_background, kNoFill);
    gDebriefScreen->HighlightColumn(1, 0);
    EXPECT_EQ(gDebriefScreen->m_pDetailValues[1][3]->m_background, kNoFill);

    // DETAILS -> DEBRIEF -> STATS: the same widgets shown again.
    SetRunning(77);
    gScreenStack.m_entries[(gScreenStack.m_top + 1) % kScreenRing].id = 69;
    ShellMenus::LeaveDebriefDetails(gShellMenus);
    SetRunning(69, 77);
    SetScreens(kScreenDebrief);
    ShellMenus::EnterDebrief(gShellMenus);
    // Entering again finds the widgets from the first time and shows them. The same is checked for
    // STATS below with the label saved earlier.
    EXPECT_EQ(gDebriefScreen->m_pTitle, title);
    EXPECT_TRUE(title->m_visible);
    SetRunning(71);
    gScreenStack.m_entries[(gScreenStack.m_top + 1) % kScreenRing].id = 72;
    ShellMenus::LeaveDebrief(gShellMenus);
    SetRunning(72, 71);
    ShellMenus::EnterDebriefStats(gShellMenus);
    EXPECT_EQ(gDebriefScreen->m_pStatValues[0], stat);
    EXPECT_TRUE(stat->m_visible);
    // Drops the entries made by hand, so that TearDown does not act on them.
    gScreenStack = ScreenStack{};
}

TEST_F(FrontEndScreensTest, TheComputerSidesAreNamedInTheDetails)
{
    Debrief(1, 0);
    // 0x300 is bits 8 and 9. This test puts no player objects in those slots, so their names can't
    // come from a player and must be fixed ones.
    gLastMissionPlayers = uint16_t(gLastMissionPlayers | 0x300);   // slots 8 and 9 played
    SetRunning(75, 71);
    SetScreens(kScreenDebriefDetails);
    ShellMenus::EnterDebriefDetails(gShellMenus);
    ASSERT_NE(gDebriefScreen->m_pNames[8], nullptr);
    EXPECT_STREQ(gDebriefScreen->m_pNames[8]->m_pText, "Trich");
    EXPECT_STREQ(gDebriefScreen->m_pNames[9]->m_pText, "Cormerran");
    EXPECT_STREQ(gDebriefScreen->m_pNames[0]->m_pText, "Hacker");
    gScreenStack = ScreenStack{};
}

// ---- the codex

class CodexTest : public FrontEndScreensTest {
protected:
    // The base fixture comes first because it makes the menus. The type and stats tables are
    // filled before the screen objects are created, and the codex is made the current screen last.
    void SetUp() override
    {
        FrontEndScreensTest::SetUp();
        BuildObjectTypeTable();
        InitUnitStatsTables();
        CreateScreenObjects();
        SetScreens(kScreenCodex);
    }
};

TEST_F(CodexTest, EnteringStartsOnAllianceWithTheFirstUnitAndTheTabsChangeTheList)
{
    // Starts from another page on purpose, to show that entering sets the page back to 0.
    gCodexPage = 2;
    ShellMenus::EnterCodex(gShellMenus);
    ASSERT_NE(gCodexScreen->m_pList, nullptr);
    EXPECT_EQ(gCodexPage, 0);
    EXPECT_TRUE(gCodexScreen->m_pTabs[0]->m_checked);
    // LinesOf copies the texts, so this vector stays valid when a tab refills the list and its
    // items go.
    std::vector<std::string> alliance = LinesOf(gCodexScreen->m_pList);
    ASSERT_FALSE(alliance.empty());
    EXPECT_EQ(alliance[0], "WRAITH CHASSIS");
    ASSERT_NE(gSelectedTechItem, nullptr);
    EXPECT_EQ(gSelectedTechItem, gCodexScreen->m_pList->m_pFirstItem);
    EXPECT_NE(gCodexScreen->m_pNameLabel->m_pText[0], '\0');

    Press(gCodexScreen->m_pTabs[1]);   // TRICH
    const std::vector<std::string> trich = LinesOf(gCodexScreen->m_pList);
    EXPECT_EQ(gCodexPage, 1);
    EXPECT_EQ(std::count(trich.begin(), trich.end(), std::string("WRAITH CHASSIS")), 0);
    Press(gCodexScreen->m_pTabs[2]);   // CORMERRAN
    const std::vector<std::string> rebels = LinesOf(gCodexScreen->m_pList);
    EXPECT_EQ(rebels.size(), 7u);
    for (const char* name : {"TANK", "HEAVY TURRET", "LIGHT TURRET"})
        EXPECT_EQ(std::count(rebels.begin(), rebels.end(), std::string(name)), 1) << name;
    // Leaving gives up the list, yet the codex screen object itself remains, which is why its
    // member can still be read in the next line.
    ShellMenus::LeaveCodex(gShellMenus);
    EXPECT_EQ(gCodexScreen->m_pList, nullptr);
}

TEST_F(CodexTest, EscapeActsAsBack)
{
    ShellMenus::EnterCodex(gShellMenus);
    m_log->screens.clear();
    EXPECT_EQ(gCodexScreen->HandleEscape(), 1);
    EXPECT_EQ(m_log->screens, std::vector<int32_t>{kScreenMainMenu});
    // With another screen current, escape must be left unhandled and return 0. The codex is made
    // current again before it is left, as it was when entered.
    SetScreens(kScreenMainMenu);
    EXPECT_EQ(gCodexScreen->HandleEscape(), 0);
    SetScreens(kScreenCodex);
    ShellMenus::LeaveCodex(gShellMenus);
}

TEST_F(CodexTest, AStoredLevelOutsideTheItemsRangePicksNoRecord)
{
    ShellMenus::EnterCodex(gShellMenus);
    CycleButton* item = gSelectedTechItem;
    ASSERT_NE(item, nullptr);
    // The item reads its level through a pointer, so a local variable can stand in for the stored
    // one: first 40 above the highest level, then -7, below the range. ShowSelectedTech must be
    // called after each change for the label to follow.
    int32_t level = item->m_highest + 40;
    int32_t* saved = item->m_pLevel;
    item->m_pLevel = &level;
    gCodexScreen->ShowSelectedTech();
    EXPECT_STREQ(gCodexScreen->m_pNameLabel->m_pText, "NO MORE UPGRADES");
    level = -7;
    gCodexScreen->ShowSelectedTech();
    EXPECT_STREQ(gCodexScreen->m_pNameLabel->m_pText, "TECHNOLOGY NOT OWNED");
    EXPECT_EQ(gCodexScreen->m_pNameLabel->m_rect.left, 240);
    // The pointer is put back before the codex is left, since the local variable is gone once the
    // test returns and the item must not keep its address.
    item->m_pLevel = saved;
    ShellMenus::LeaveCodex(gShellMenus);
}

// The soldier's entry is a still picture (a "nofreelook" model): drawn once, the mouse does
// not turn it; the Wraith chassis follows the mouse.
TEST_F(CodexTest, ASoldierEntryIsAStillPictureThatDragsDoNotMove)
{
    // The models are loaded before the codex is entered, because entering already shows the first
    // unit's model. That first one follows the mouse, so the flag going from 1 to 0 shows the
    // change made by the soldier.
    kit::ArchiveWriter game;
    ASSERT_TRUE(kit::AddDemoModels(game));
    LoadArchive(game);
    ShellMenus::EnterCodex(gShellMenus);
    ModelView* view = gCodexScreen->m_pView;
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->m_pModel, nullptr);
    EXPECT_EQ(view->m_mouseOn, 1);
    Control* soldier = gCodexScreen->m_pList->m_pFirstItem->m_pNextItem;
    ASSERT_NE(soldier, nullptr);
    EXPECT_STREQ(GetItemText(static_cast<Button*>(soldier)), "SOLDIER");
    Press(soldier);
    ASSERT_NE(view->m_pModel, nullptr);
    EXPECT_EQ(view->m_mouseOn, 0);
    // A copy of the three angles, taken after the soldier was chosen, to compare with those after
    // the drag.
    const std::vector<int16_t> angles(view->m_cameraAngles, view->m_cameraAngles + 3);
    const int32_t x = view->m_rect.left + 20, y = view->m_rect.top + 20;
    Move(x, y);
    Down(x, y);
    // Fifteen moves of 4 pixels, with 32 ms after each, so the view gets time to react during the
    // drag. The further 200 ms after the release would show a turn that came late.
    for (int dx = 4; dx <= 60; dx += 4) {
        Move(x + dx, y);
        RunFor(32);
    }
    Up(x + 60, y);
    RunFor(200);
    EXPECT_EQ(std::vector<int16_t>(view->m_cameraAngles, view->m_cameraAngles + 3), angles);
    ShellMenus::LeaveCodex(gShellMenus);
}

}  // namespace
