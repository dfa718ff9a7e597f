// The hand-over to a mission and back, over a mission function that notes what each run
// finds: the menus gone and made again once, the restart loop in fresh local sessions, the
// next screen for each way out (debriefing, slides, quit screen, nothing after a quit), the
// control layout, the cursor, the start timers, the too-long level name; the debriefing's
// end text and its continue button.
#include "shell/missionstart.h"
#include "host/hosttime.h"

#include "mission/carry.h"
#include "mission/level.h"
#include "mission/missionloop.h"
#include "mission/savegame.h"
#include "net/session.h"
#include "platform/textutil.h"
#include "shell/callbacks.h"
#include "shell/msgbox.h"
#include "shell/profile.h"
#include "shell/screens.h"
#include "shell/screentable.h"
#include "shellfixture.h"
#include "sound/cdaudio.h"
#include "ui/button.h"
#include "ui/display.h"
#include "ui/scrolllist.h"
#include "ui/textlabel.h"
#include "world/sides/missionend.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// What a run of the mission found when it started.
struct MissionRun {
    bool menus;
    int32_t cursorShown;
    int32_t sessionState;
    std::string level, baseName, pendingSave;
    bool carryCleared;   // the carried state was cleared since the last run (or the test's start)
    bool music;   // a music player made
    int32_t controlLayout;
};

// A value in the carried state that a clear makes unset, so that a run can tell whether the
// state was cleared before it.
void MarkCarryStateSet() { gCampaignPlayerRecords[0].m_values[kRecordMoney] = 2000; }
bool CarryStateCleared() { return gCampaignPlayerRecords[0].m_values[kRecordMoney] == kCarryUnset; }

class MissionStartTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        s_this = this;
        gRunMission = Mission;
        gShellQuit = 0;
        gRestartRequested = 0;
        gPendingSaveName[0] = '\0';
        gIsMultiplayer = 0;
        gIsHost = 0;
        MarkCarryStateSet();
        m_profile.inputLayout = 1;
        gProfile = &m_profile;
        gShellMenus = new ShellMenus;
        gShellMenus->Build();
        ShowArrowCursor();
        CopyString(gLevelFileName, "demo.lfl", sizeof gLevelFileName);
    }
    void TearDown() override
    {
        gRunMission = PlayLevel;
        s_this = nullptr;
        gProfile = nullptr;
        gShellQuit = 0;
        gRestartRequested = 0;
        gPendingSaveName[0] = '\0';
        gIsMultiplayer = 0;
        gSessionState = kSessionNone;
        gDebriefReturnScreen = 88;
        ShellTest::TearDown();
    }

    std::vector<MissionRun> m_runs;
    std::function<void(size_t)> m_during;   // runs inside each mission with its index
    PlayerProfile m_profile;

private:
    static void Mission()
    {
        MissionStartTest* self = s_this;
        self->m_runs.push_back(MissionRun{gShellMenus != nullptr, gCursorShown, gSessionState, gLevelName, gLevelBaseName,
                                   gPendingSaveName, CarryStateCleared(), gCdAudio != nullptr, gControlLayout});
        MarkCarryStateSet();
        if (self->m_during)
            self->m_during(self->m_runs.size() - 1);
        gSessionState = kSessionMissionOver;
    }
    static inline MissionStartTest* s_this = nullptr;
};

TEST_F(MissionStartTest, ASinglePlayerMissionRunsWithoutMenusAndReturnsToTheDebriefing)
{
    BeginLocalSession();
    ShutdownCdAudio();
    gDebriefReturnScreen = 67;
    StartGameFromShell(0, 1010, 0);

    ASSERT_EQ(m_runs.size(), 1u);
    const MissionRun& r = m_runs[0];
    EXPECT_FALSE(r.menus);
    EXPECT_EQ(r.cursorShown, 0);
    EXPECT_EQ(r.level, "demo.lfl");
    EXPECT_EQ(r.baseName, "demo");
    EXPECT_EQ(r.sessionState, kSessionLocal);   // the choosing screen's session
    EXPECT_FALSE(r.carryCleared);               // ... and its carried state
    EXPECT_FALSE(r.music);   // the menus' music goes on; none is begun here

    EXPECT_EQ(m_log->screens, std::vector<int32_t>{kScreenDebrief});
    EXPECT_EQ(gDebriefReturnScreen, 88);
    ASSERT_NE(gShellMenus, nullptr);
    EXPECT_NE(gShellMenus->m_pLevelList, nullptr);
    EXPECT_EQ(gCursorShown, 1);
    EXPECT_EQ(gSessionState, kSessionNone);
    EXPECT_EQ(gCurrentDisplayMode, 1);
}

// A saved game loaded from the pause menu: the mission runs again at once, in a session ended
// and begun again with the carried state cleared, and opens the saved game; the menus come
// back only once, after the last run.
TEST_F(MissionStartTest, TheRestartFlagRunsTheMissionAgainInAFreshSession)
{
    BeginLocalSession();
    m_during = [](size_t run) {
        if (run == 0) {
            CopyString(gPendingSaveName, "saves\\quick.sav", sizeof gPendingSaveName);
            gRestartRequested = 1;
        }
    };
    StartGameFromShell(0, 1010, 0);

    ASSERT_EQ(m_runs.size(), 2u);
    const MissionRun& second = m_runs[1];
    EXPECT_FALSE(second.menus);
    EXPECT_EQ(second.cursorShown, 0);
    EXPECT_EQ(second.sessionState, kSessionLocal);
    EXPECT_EQ(second.level, "");   // ended and begun: the saved game names its level
    EXPECT_FALSE(m_runs[0].carryCleared);
    EXPECT_TRUE(second.carryCleared);
    EXPECT_EQ(second.pendingSave, "saves\\quick.sav");
    EXPECT_EQ(gRestartRequested, 0);
    EXPECT_EQ(m_log->screens, std::vector<int32_t>{kScreenDebrief});
    ASSERT_NE(gShellMenus, nullptr);
    EXPECT_NE(gShellMenus->m_pLevelList, nullptr);
}

// Where each way out of a single-player mission leads: a quit ends the shell loop with no
// screen and no menus; a level from the command line, or EXIT GAME in the pause menu, leads
// to the closing slides over a bare menus object.
// A saved game refused at mission start (from the pause menu's load, or with a level from the
// command line): no debriefing and no slides but the main menu, and once the menu is up the box
// naming the refusal, answered by its OK.
TEST_F(MissionStartTest, ARefusedSavedGameLeadsToTheMainMenuAndItsBox)
{
    for (int commandLine : {0, 1}) {
        m_log->screens.clear();
        delete gShellMenus;
        gExitAfterMission = commandLine;
        gShellMenus = new ShellMenus;   // as the shell root makes it; bare with the flag set
        gShellMenus->Build();
        BeginLocalSession();
        m_during = [](size_t) { RefuseSavedGame("Incompatible saved game", "a test"); };
        gLastShellMessageText[0] = '\0';
        StartGameFromShell(0, 1010, 0);
        EXPECT_EQ(m_log->screens, std::vector<int32_t>{kScreenMainMenu}) << commandLine;
        EXPECT_EQ(gExitAfterMission, 0) << commandLine;   // the player stays in the front end
        EXPECT_STREQ(gLastShellMessageText, "") << commandLine;   // not over the mission's screen

        const DisplayMode& mode = gDisplayModes[gCurrentDisplayMode];
        const int32_t left = mode.m_viewLeft + (mode.m_viewRight - mode.m_viewLeft - 500) / 2;
        const int32_t top = mode.m_viewTop + (mode.m_viewBottom - mode.m_viewTop - 76) / 2;
        const int32_t x = left + 250, y = top + 75 - 39 + 15;
        HostPostMessageAt(nullptr, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(x, y), x, y);
        HostPostMessageAt(nullptr, WM_LBUTTONUP, 0, MakeLParam(x, y), x, y);
        RunFor(100);
        EXPECT_STREQ(gLastShellMessageText, "Incompatible saved game") << commandLine;
        EXPECT_FALSE(SavedGameRefused()) << commandLine;
    }
}

TEST_F(MissionStartTest, AQuitRequestsNothingAndLeavingTheGameLeadsToTheSlides)
{
    struct Case {
        const char* name;
        int exitBefore;   // a level from the command line
        int exitDuring;   // EXIT GAME chosen during the mission
        int quit;         // a quit message during the mission
        std::vector<int32_t> screens;
        bool menus;
        int32_t cursorShown;
    };
    const Case cases[] = {
        {"quit", 0, 0, 1, {}, false, 0},
        {"command line", 1, 0, 0, {kScreenSlides}, true, 1},
        {"command line, quit", 1, 0, 1, {}, false, 0},
        {"EXIT GAME", 0, 1, 0, {kScreenSlides}, true, 1},
    };
    for (const Case& c : cases) {
        m_runs.clear();
        m_log->screens.clear();
        gExitAfterMission = c.exitBefore;
        delete gShellMenus;
        gShellMenus = new ShellMenus;   // as the shell root makes it; bare with the flag set
        gShellMenus->Build();
        ShowArrowCursor();
        gShellQuit = 0;
        gSessionState = kSessionNone;
        MarkCarryStateSet();
        ShutdownCdAudio();
        uint32_t missionTime = 0;
        m_during = [&](size_t) {
            gShellQuit = c.quit;
            gExitAfterMission |= c.exitDuring;
            missionTime = HostTimeMs();
        };
        gShellTime = 0;
        StartGameFromShell(0, 1010, 0);
        // The shell's clock is read after the mission: the slides time themselves from there.
        EXPECT_GE(gShellTime, missionTime) << c.name;

        ASSERT_EQ(m_runs.size(), 1u) << c.name;
        EXPECT_FALSE(m_runs[0].menus) << c.name;
        // A command-line level passed through no choosing screen: its session, its cleared
        // carried state and its music are begun here.
        EXPECT_EQ(m_runs[0].sessionState, c.exitBefore ? kSessionLocal : kSessionNone) << c.name;
        EXPECT_EQ(m_runs[0].carryCleared, bool(c.exitBefore)) << c.name;
        EXPECT_EQ(m_runs[0].music, c.exitBefore != 0) << c.name;
        EXPECT_EQ(m_log->screens, c.screens) << c.name;
        EXPECT_EQ(gShellMenus != nullptr, c.menus) << c.name;
        if (gShellMenus) {
            EXPECT_EQ(gShellMenus->m_pLevelList, nullptr) << c.name;   // never built for the slides
        }
        EXPECT_EQ(gCursorShown, c.cursorShown) << c.name;
        EXPECT_EQ(gShellQuit, c.quit) << c.name;
        EXPECT_EQ(gSessionState, kSessionNone) << c.name;
        gExitAfterMission = 0;
    }
}

TEST_F(MissionStartTest, ANetworkMissionStartsInStateSevenAndReturnsByTheHostsOrClientsWay)
{
    struct Case {
        const char* name;
        int host, exitAfter;
        std::vector<int32_t> screens;
        int32_t returnScreen;
        bool menus;
        int32_t cursorShown;
    };
    const Case cases[] = {
        {"host", 1, 0, {kScreenDebrief}, 43, true, 1},
        {"client", 0, 0, {kScreenDebrief}, 49, true, 1},
        {"EXIT GAME", 1, 1, {kScreenQuit}, 88, false, 0},   // the cursor stays hidden
    };
    for (const Case& c : cases) {
        m_runs.clear();
        m_log->screens.clear();
        if (!gShellMenus) {
            gShellMenus = new ShellMenus;
            gShellMenus->Build();
        }
        ShowArrowCursor();
        gDebriefReturnScreen = 88;
        gIsMultiplayer = 1;
        gIsHost = c.host;
        gSessionState = kSessionSetUp;
        // The mission falls back to a single-player game when the others leave; the front end
        // still returns by the network way.
        m_during = [&](size_t) {
            gIsMultiplayer = 0;
            gIsHost = 1;
            gExitAfterMission = c.exitAfter;
        };
        ShutdownCdAudio();
        StartNetGameFromShell(0, 1010, 0);

        ASSERT_EQ(m_runs.size(), 1u) << c.name;
        EXPECT_FALSE(m_runs[0].menus) << c.name;
        EXPECT_EQ(m_runs[0].cursorShown, 0) << c.name;
        EXPECT_EQ(m_runs[0].sessionState, kSessionStarting) << c.name;
        EXPECT_FALSE(m_runs[0].music) << c.name;
        EXPECT_EQ(m_log->screens, c.screens) << c.name;
        EXPECT_EQ(gDebriefReturnScreen, c.returnScreen) << c.name;
        EXPECT_EQ(gIsMultiplayer, 1) << c.name;
        EXPECT_EQ(gShellMenus != nullptr, c.menus) << c.name;
        if (gShellMenus) {
            EXPECT_NE(gShellMenus->m_pLevelList, nullptr) << c.name;
        }
        EXPECT_EQ(gCursorShown, c.cursorShown) << c.name;
        EXPECT_EQ(gCurrentDisplayMode, 1) << c.name;
        gExitAfterMission = 0;
    }
}

TEST_F(MissionStartTest, TheControlLayoutIsTwoLessTheProfilesInputLayout)
{
    for (int32_t choice : {0, 1, 2}) {
        m_profile.inputLayout = choice;
        StartGameFromShell(0, 1010, 0);
        StartNetGameFromShell(0, 1010, 0);
        ASSERT_EQ(m_runs.size(), 2u);
        EXPECT_EQ(m_runs[0].controlLayout, 2 - choice) << choice;
        EXPECT_EQ(m_runs[1].controlLayout, 2 - choice) << choice;
        m_runs.clear();
        gIsMultiplayer = 0;
    }
}

// The start screens install their timer; it runs once on the next pass and removes itself.
// Leaving the network start screen before that pass removes its timer.
TEST_F(MissionStartTest, TheStartScreensTimersRunTheMissionOnce)
{
    ShellMenus::EnterStartGame(gShellMenus);
    EXPECT_TRUE(m_runs.empty());
    gUiDispatcher->RunTicks();
    gUiDispatcher->RunTicks();
    EXPECT_EQ(m_runs.size(), 1u);

    ShellMenus::EnterStartNetGame(gShellMenus);
    ShellMenus::LeaveStartNetGame(gShellMenus);
    gUiDispatcher->RunTicks();
    EXPECT_EQ(m_runs.size(), 1u);
    ShellMenus::EnterStartNetGame(gShellMenus);
    gUiDispatcher->RunTicks();
    gUiDispatcher->RunTicks();
    ASSERT_EQ(m_runs.size(), 2u);
    EXPECT_EQ(m_runs[1].sessionState, kSessionStarting);
}

// The level's name reaches the mission's level buffers whole; one that cannot fit is refused
// as a level file that cannot be found, before any mission runs.
TEST_F(MissionStartTest, ALevelNameThatDoesNotFitIsRefusedAsAMissingLevel)
{
    std::string longest(kLevelNameSize - 1, 'a');
    longest.replace(longest.size() - 4, 4, ".lfl");
    CopyString(gLevelFileName, longest.c_str(), sizeof gLevelFileName);
    StartGameFromShell(0, 1010, 0);
    ASSERT_EQ(m_runs.size(), 1u);
    EXPECT_EQ(m_runs[0].level, longest);
    EXPECT_EQ(m_runs[0].baseName, longest.substr(0, longest.size() - 4));

    static_assert(sizeof gLevelFileName >= sizeof gLevelName);
    memset(gLevelFileName, 'b', sizeof gLevelFileName);   // no terminator inside the buffer
    EXPECT_EXIT(StartGameFromShell(0, 1010, 0), testing::ExitedWithCode(1), "Could not find file:  grids.bbbb");
    EXPECT_EQ(m_runs.size(), 1u);
}

// The debriefing's DONE (like Escape) leads to where the hand-over said: the main menu for 37
// and 88, else that screen, after a network game with the session's players reset first.
TEST_F(MissionStartTest, TheDebriefingsDoneContinuesToItsReturnScreen)
{
    SetScreens(kScreenDebrief);
    struct Case {
        int32_t returnScreen, requested;
        bool sessionReset;
    };
    const Case cases[] = {{88, kScreenMainMenu, false}, {37, kScreenMainMenu, false}, {67, kScreenCampaignMap, false},
                          {43, 43, true}, {49, 49, true}};
    for (const Case& c : cases) {
        m_log->screens.clear();
        gSessionState = kSessionMissionOver;
        gDebriefReturnScreen = c.returnScreen;
        ShellMenus::EnterDebrief(gShellMenus);
        ASSERT_NE(gDebriefScreen, nullptr);
        RadioButton* done = gDebriefScreen->m_pViewButtons[3];
        ASSERT_NE(done, nullptr);
        EXPECT_STREQ(GetItemText(done), "DONE");
        ASSERT_TRUE(done->m_visible);
        const int32_t x = (done->m_rect.left + done->m_rect.right) / 2, y = (done->m_rect.top + done->m_rect.bottom) / 2;
        done->OnLButtonDown(x, y, 0, 0);
        done->OnLButtonUp(x, y, 0, 0);
        EXPECT_EQ(m_log->screens, std::vector<int32_t>{c.requested}) << c.returnScreen;
        EXPECT_EQ(gSessionState, c.sessionReset ? kSessionClosed : kSessionMissionOver) << c.returnScreen;
        ShellMenus::LeaveDebrief(gShellMenus);
        EXPECT_EQ(gDebriefScreen, nullptr);
    }
}

TEST_F(MissionStartTest, EscapeOnTheDebriefingClicksDone)
{
    SetScreens(kScreenDebrief);
    ShellMenus::EnterDebrief(gShellMenus);
    ASSERT_NE(gDebriefScreen, nullptr);
    EXPECT_EQ(gShellMenus->Back(), 1);
    EXPECT_EQ(m_log->screens, std::vector<int32_t>{kScreenMainMenu});
    // Away from its views the debriefing leaves Escape to the others.
    SetScreens(kScreenMainMenu);
    EXPECT_EQ(gDebriefScreen->OnBack(), 0);
    ShellMenus::LeaveDebrief(gShellMenus);
}

}  // namespace
