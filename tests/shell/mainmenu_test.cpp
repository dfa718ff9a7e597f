// The main menu and its sub-menus over the kit's front-end content and the shell's texts:
// the column's and SOLO's entries and where they lead, OPTIONS, the difficulty choice, the
// training missions, the side button's EXIT and BACK variants, the return from a sub-screen
// without the menu's build-up, and the frames that fold for a sub-screen or are reset
// after a network debriefing.
#include "shell/shellmenus.h"

#include "content/bankwriter.h"
#include "mission/level.h"
#include "net/session.h"
#include "platform/stringtable.h"
#include "platform/textutil.h"
#include "shell/callbacks.h"
#include "shell/layout.h"
#include "shell/levellists.h"
#include "shell/profile.h"
#include "shellfixture.h"
#include "sound/cdaudio.h"
#include "support/mediafixture.h"
#include "ui/boxes.h"
#include "ui/button.h"
#include "ui/scrolllist.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Each test starts with the menus built on the main menu. The tests then play the shell loop's
// part: they set the current, previous and target screens, call the enter and leave methods
// directly, and read the screens requested by clicks from m_log.
class MainMenuTest : public ShellTest {
protected:
    // A fatal failure inside a helper only returns from that helper, so the assertion around the
    // build is what stops SetUp from going on with half-made menus.
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(BuildMenusOnMainMenu());
    }
    void TearDown() override
    {
        // A test may end while the build-up is still pending, so its timer is taken out before the
        // base fixture tears down.
        gUiDispatcher->RemoveTimer(MenuBuildTimer);
        delete gProfile;
        gProfile = nullptr;
        EndLocalSession();
        // The difficulty and the return screen are globals that tests here change. Fixed values
        // keep one test's choice from reaching the next in the same process.
        gDifficulty = 1;
        gDebriefReturnScreen = 88;
        ShellTest::TearDown();
    }
    static std::string TextOf(Button* b) { return GetItemText(b); }
    // The main menu as it shows after its build-up.
    void ShowMainMenu()
    {
        // The startup screen as the previous one makes EnterMainMenu take the path with the
        // build-up. Coming from a sub-screen such as kScreenDifficulty it would skip it.
        SetScreens(kScreenMainMenu, kScreenStartup);
        ShellMenus::EnterMainMenu(gShellMenus);
        // Right after such an entry the column's buttons are still hidden, so the time has to run
        // before a test can click them or measure open frames.
        RunFor(2000);
    }
};

TEST_F(MainMenuTest, TheColumnAndSolosEntriesLeadWhereTheySay)
{
    ShowMainMenu();
    ShellMenus& m = *gShellMenus;
    EXPECT_EQ(TextOf(m.m_pMenuButtons[0]), "SOLO");
    EXPECT_EQ(m.m_pSideButton->m_releaseCallback, ExitToSlides);
    // SOLO, button 0, comes last in the table so that it is the latest choice when its checked
    // state is tested at the end.
    const struct {
        int button;
        std::vector<int32_t> screens;
        int sound;
    } column[] = {{1, {kScreenNetConnection}, 78}, {2, {kScreenCodex}, 78}, {3, {kScreenOptions}, 78}, {0, {kScreenSoloMenu}, 78}};
    for (const auto& c : column) {
        m_log->screens.clear();
        FreshSoundLog();
        ClickOn(m.m_pMenuButtons[c.button]);
        EXPECT_EQ(m_log->screens, c.screens) << c.button;
        const std::vector<int> played = PlayedSounds();
        // The sound only has to be among those played, so other sounds from the same click do not
        // fail the test.
        EXPECT_NE(std::find(played.begin(), played.end(), c.sound), played.end()) << c.button;
    }
    SetScreens(kScreenSoloMenu, kScreenMainMenu);
    ShellMenus::EnterSoloMenu(&m);
    const char* texts[4] = {"TEXT 27", "TEXT 28", "TEXT 30", "TEXT 31"};
    // DEMO opens the level choice, whose title it is.
    const int32_t screens[4] = {kScreenTrainingMenu, kScreenLevelChoice, kScreenCampaignSelect, kScreenLoadGame};
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(m.m_pSoloEntries[i], nullptr);
        EXPECT_EQ(TextOf(m.m_pSoloEntries[i]), texts[i]);
        EXPECT_EQ(m.m_pSoloEntries[i]->m_visible, 1u);
        // In the sub-screen panel, on its menu row's line.
        EXPECT_EQ(m.m_pSoloEntries[i]->m_rect.left, 360);
        // Entry i sits on row 1 + i, five pixels below the row's top: entry 0 on kMenuRects[1],
        // entry 3 on kMenuRects[4].
        EXPECT_EQ(m.m_pSoloEntries[i]->m_rect.top, kMenuRects[1 + i].top + 5);
        m_log->screens.clear();
        ClickOn(m.m_pSoloEntries[i]);
        EXPECT_EQ(m_log->screens, std::vector<int32_t>{screens[i]}) << i;
    }
    EXPECT_EQ(m.m_pMenuButtons[0]->m_checked, 1u);
    // Leaving SOLO hides its entries but keeps the objects, which is why they can still be read
    // below. The options, difficulty and training entries are instead null after their leave.
    ShellMenus::LeaveSoloMenu(&m);
    for (TextButton* b : m.m_pSoloEntries)
        EXPECT_EQ(b->m_visible, 0u);
}

TEST_F(MainMenuTest, OptionsLeadsToItsFourScreens)
{
    ShellMenus& m = *gShellMenus;
    // SOLO is entered first and never left here, so the check that its entries are hidden tests
    // EnterOptionsMenu itself.
    ShellMenus::EnterSoloMenu(&m);
    SetScreens(kScreenOptions, kScreenSoloMenu);
    ShellMenus::EnterOptionsMenu(&m);
    EXPECT_EQ(m.m_pSoloEntries[0]->m_visible, 0u);
    const int32_t screens[4] = {kScreenGraphics, kScreenControls, kScreenAudio, kScreenDifficulty};
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(m.m_pOptionsEntries[i], nullptr);
        EXPECT_EQ(TextOf(m.m_pOptionsEntries[i]), "TEXT " + std::to_string(9 + i));
        m_log->screens.clear();
        ClickOn(m.m_pOptionsEntries[i]);
        EXPECT_EQ(m_log->screens, std::vector<int32_t>{screens[i]});
    }
    ShellMenus::LeaveOptionsMenu(&m);
    EXPECT_EQ(m.m_pOptionsEntries[0], nullptr);
}

TEST_F(MainMenuTest, TheDifficultyChoiceChecksTheCurrentOne)
{
    ShellMenus& m = *gShellMenus;
    // This must come before the enter call, which picks the checked button from it: 2 checks the
    // third button, id 907.
    gDifficulty = 2;
    SetScreens(kScreenDifficulty, kScreenOptions);
    // A screen's number less one stands for that screen being entered. The choice between the BACK
    // variants depends on this value.
    SetRunning(kScreenDifficulty - 1);
    ShellMenus::EnterDifficulty(&m);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(m.m_pDifficultyButtons[i], nullptr);
        EXPECT_EQ(m.m_pDifficultyButtons[i]->m_id, 905 + i);
        EXPECT_EQ(m.m_pDifficultyButtons[i]->m_checked, i == 2 ? 1u : 0u);
        EXPECT_EQ(TextOf(m.m_pDifficultyButtons[i]), "TEXT " + std::to_string(24 + i));
    }
    EXPECT_EQ(TextOf(m.m_pTitleButton), "DIFFICULTY");
    EXPECT_EQ(m.m_pSideButton->m_releaseCallback, BackToMainMenuWithExit);
    EXPECT_EQ(m.m_pSideButton->m_visible, 1u);
    // One click has to change three things: the global, the profile's copy, and the check mark,
    // which moves off button 2.
    ClickOn(m.m_pDifficultyButtons[0]);
    EXPECT_EQ(gDifficulty, 0);
    EXPECT_EQ(gProfile->difficulty, 0);
    EXPECT_EQ(m.m_pDifficultyButtons[2]->m_checked, 0u);
    // BACK: the main menu, with EXIT again.
    ClickOn(m.m_pSideButton);
    // The log is not cleared in this test, so a single entry also shows that choosing a difficulty
    // requested no screen.
    EXPECT_EQ(m_log->screens, std::vector<int32_t>{kScreenMainMenu});
    // The click itself already swaps BACK for EXIT, before LeaveDifficulty runs. The leave then
    // drops the buttons and restores the title.
    EXPECT_EQ(m.m_pSideButton->m_releaseCallback, ExitToSlides);
    ShellMenus::LeaveDifficulty(&m);
    EXPECT_EQ(m.m_pDifficultyButtons[0], nullptr);
    EXPECT_EQ(TextOf(m.m_pTitleButton), kMainMenuTitle);
}

TEST_F(MainMenuTest, TheTrainingMenuStartsItsMissionsThroughTheirFilm)
{
    ShellMenus& m = *gShellMenus;
    // A different folder beforehand makes sure that "grids" below was set by EnterTrainingMenu and
    // not left over.
    CopyString(gLevelFolder, "custom", sizeof gLevelFolder);
    SetScreens(kScreenTrainingMenu, kScreenSoloMenu);
    SetRunning(kScreenTrainingMenu - 1);
    ShellMenus::EnterTrainingMenu(&m);
    EXPECT_STREQ(gLevelFolder, "grids");
    EXPECT_EQ(gSessionState, kSessionLocal);
    EXPECT_EQ(TextOf(m.m_pTitleButton), "TRAINING");
    EXPECT_EQ(m.m_pSideButton->m_releaseCallback, BackToMainMenuWithExit);
    // The comparison below is case-sensitive, so the small t of the first name matters.
    const char* levels[3] = {"training1.lfl", "Training2.lfl", "Training3.lfl"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(m.m_pTrainingEntries[i], nullptr);
        // The three entries share one id, so the id cannot tell the missions apart; the level file
        // name can.
        EXPECT_EQ(m.m_pTrainingEntries[i]->m_id, 160);
        EXPECT_EQ(TextOf(m.m_pTrainingEntries[i]), "MISSION " + std::to_string(i + 1));
        m_log->screens.clear();
        ClickOn(m.m_pTrainingEntries[i]);
        EXPECT_EQ(m_log->screens, std::vector<int32_t>{kScreenTrainingVideo});
        EXPECT_STREQ(gLevelFileName, levels[i]);
    }
    // On to the film or the start the session stays; back to the menu it ends.
    for (int32_t target : {kScreenTrainingVideo, kScreenMainMenu}) {
        // The third argument is the screen being gone to. LeaveTrainingMenu decides by it whether
        // the local session goes on or ends.
        SetScreens(kScreenTrainingMenu, kScreenSoloMenu, target);
        ShellMenus::EnterTrainingMenu(&m);
        ShellMenus::LeaveTrainingMenu(&m);
        EXPECT_EQ(gSessionState, target == kScreenMainMenu ? kSessionNone : kSessionLocal) << target;
        EXPECT_EQ(m.m_pTrainingEntries[0], nullptr);
    }
    EXPECT_EQ(TextOf(m.m_pTitleButton), kMainMenuTitle);
}

TEST_F(MainMenuTest, TheSideButtonsVariantsFollowTheScreenBeingEntered)
{
    ShellMenus& m = *gShellMenus;
    const struct {
        int32_t enter;
        ControlCallback action;
        bool shown;
        int32_t width, x;
    } cases[] = {
        {kScreenCustomize - 1, CustomizeBack, true, 30, 598},
        {kScreenControls - 1, CancelControls, true, 30, 598},
        {kScreenLoadGame - 1, BackToMainMenuWithExit, true, 30, 598},
        {kScreenCampaignSelect - 1, BackToMainMenuWithExit, false, 20, 590},
    };
    for (const auto& c : cases) {
        SetRunning(c.enter);
        m.CreateBackButton();
        EXPECT_EQ(m.m_pSideButton->m_releaseCallback, c.action) << c.enter;
        EXPECT_EQ(m.m_pSideButton->m_visible, c.shown ? 1u : 0u) << c.enter;
        // Rectangles include their right edge, hence the + 1: a button 30 wide at left 598 ends at
        // 627.
        EXPECT_EQ(m.m_pSideButton->m_rect.right - m.m_pSideButton->m_rect.left + 1, c.width) << c.enter;
        EXPECT_EQ(m.m_pSideButton->m_rect.left, c.x) << c.enter;
    }
    // EXIT shows at once, except where the main menu's opening shows it.
    const struct {
        int32_t current, previous;
        bool shown;
    } exits[] = {{kScreenDifficulty, kScreenOptions, true},  {kScreenMainMenu, kScreenOptions, false},
                 {kScreenSoloMenu, kScreenCampaignMap, false}, {kScreenSoloMenu, kScreenCodex, false},
                 {kScreenMainMenu + 3, kScreenControls, false}};
    for (const auto& e : exits) {
        // Only the screens change between these cases. With OPTIONS as the previous screen, EXIT
        // shows when the current one is the difficulty choice but stays hidden when it is the main
        // menu.
        SetScreens(e.current, e.previous);
        m.CreateExitButton();
        EXPECT_EQ(m.m_pSideButton->m_releaseCallback, ExitToSlides);
        EXPECT_EQ(m.m_pSideButton->m_visible, e.shown ? 1u : 0u) << e.current << " from " << e.previous;
    }
}

TEST_F(MainMenuTest, BackFromASubScreenSwapsBackForExitWithoutTheBuildUp)
{
    ShellMenus& m = *gShellMenus;
    for (int32_t from : {kScreenDifficulty, kScreenGraphics, kScreenTrainingMenu, kScreenAudio, kScreenLoadGame}) {
        SetRunning(from - 1);
        // BACK and a foreign title recreate what a sub-screen leaves behind, so both restorations
        // checked below must come from EnterMainMenu.
        m.CreateBackButton();
        m.SetTitleText("SOMEWHERE");
        SetScreens(kScreenMainMenu, from);
        SetRunning(kScreenMainMenu - 1, from + 1);
        ShellMenus::EnterMainMenu(&m);
        EXPECT_EQ(m.m_pSideButton->m_releaseCallback, ExitToSlides) << from;
        EXPECT_EQ(m.m_pSideButton->m_visible, 1u) << from;
        EXPECT_EQ(TextOf(m.m_pTitleButton), kMainMenuTitle) << from;
        // RemoveTimer returns how many timers it took out, so 0 means that no build-up was
        // started. The full entry at the end of this test gives 1.
        EXPECT_EQ(gUiDispatcher->RemoveTimer(MenuBuildTimer), 0) << from << ": no build-up";
        EXPECT_EQ(gCdAudio, nullptr) << from << ": no music change";
    }
    // After the level choice's or the controls' leave, those leaves restore the menu.
    for (int32_t from : {kScreenLevelChoice, kScreenControls}) {
        SetRunning(from - 1);
        m.CreateBackButton();
        SetScreens(kScreenMainMenu, from);
        SetRunning(kScreenMainMenu - 1, from + 1);
        ShellMenus::EnterMainMenu(&m);
        // Here EnterMainMenu must leave BACK alone, since the button is exchanged by the leave of
        // the screen being left.
        EXPECT_NE(m.m_pSideButton->m_releaseCallback, ExitToSlides) << from;
        EXPECT_EQ(gUiDispatcher->RemoveTimer(MenuBuildTimer), 0) << from;
    }
    // From anywhere else the menu builds up again and the music starts from entry 0.
    ASSERT_TRUE(WriteTestTracks(m_sound.Folder() + "/music", {0, 0, 7, 7}));
    SetScreens(kScreenMainMenu, kScreenTitle);
    SetRunning(kScreenMainMenu - 1, kScreenTitle + 1);
    ShellMenus::EnterMainMenu(&m);
    ASSERT_NE(gCdAudio, nullptr);
    EXPECT_EQ(gCdAudio->m_mode, kCdPlaying);
    EXPECT_EQ(gCdAudio->CurrentIndex(), 0);
    // No time has run since the entry, so the column is still hidden and waits for the build-up
    // timer.
    EXPECT_EQ(m.m_pMenuButtons[0]->m_visible, 0u);
    EXPECT_EQ(gUiDispatcher->RemoveTimer(MenuBuildTimer), 1);
}

TEST_F(MainMenuTest, ASubScreensFramesFoldAwayAndTheTitleShowsAfter)
{
    ShowMainMenu();
    ShellMenus& m = *gShellMenus;
    // m_drawn is the part of a frame drawn at the moment. It runs between the folded size in
    // kMainMenuFrames and the open size in kMenuRects, and the fold can only be tested from fully
    // open.
    ASSERT_EQ(m.m_pFrames[1]->m_drawn.right, kMenuRects[1].right);
    // With the title hidden first, its being visible later can only come from the end of the fold.
    m.m_pTitleButton->Hide();
    SetRunning(kScreenLevelChoice - 1);
    m.OpenSubMenuFrames(1, 0);
    EXPECT_EQ(m.m_pMenuButtons[0]->m_visible, 0u);
    EXPECT_EQ(m.m_pLogoButton->m_visible, 0u);
    // This stops partway: the frame is already narrower than open, and the title must wait. The
    // next 300 bring the total to 550, by which time the fold is done.
    RunFor(250);
    EXPECT_LT(m.m_pFrames[1]->m_drawn.right, kMenuRects[1].right);
    EXPECT_EQ(m.m_pTitleButton->m_visible, 0u);
    RunFor(300);
    for (int i = 0; i <= 4; ++i)
        EXPECT_EQ(m.m_pFrames[i]->m_drawn.right, kMainMenuFrames[i].right) << i;
    EXPECT_EQ(m.m_pFrames[6]->m_drawn.right, kMenuRects[6].right) << "four frames only";
    EXPECT_EQ(m.m_pTitleButton->m_visible, 1u);
    // Six frames take the side button's too; the campaign select shows no title of its own.
    ShowMainMenu();
    m.m_pTitleButton->Hide();
    SetRunning(kScreenCampaignSelect - 1);
    // The second argument of 1 adds the side button's frame, index 6, which stayed open in the
    // first half with 0.
    m.OpenSubMenuFrames(1, 1);
    RunFor(600);
    EXPECT_EQ(m.m_pFrames[6]->m_drawn.right, kMainMenuFrames[6].right);
    EXPECT_EQ(m.m_pTitleButton->m_visible, 0u);
}

TEST_F(MainMenuTest, AfterANetworkDebriefingTheFramesAreResetNotOpened)
{
    ShellMenus& m = *gShellMenus;
    gDebriefReturnScreen = kScreenNetCreate;
    SetScreens(kScreenNetCreate, kScreenDebriefStats);
    m.m_pFrames[1]->Show();
    // A half-open rectangle makes the reset visible, as its right edge has to move to the folded
    // one.
    m.m_pFrames[1]->m_drawn = UiRect{95, 150, 200, 190};
    m.AnimateMenuFrames(1);
    // Checked before any time runs, so the reset happens within the call. The same check after 600
    // shows that no opening was started either.
    EXPECT_EQ(m.m_pFrames[1]->m_drawn.right, kMainMenuFrames[1].right);
    RunFor(600);
    EXPECT_EQ(m.m_pFrames[1]->m_drawn.right, kMainMenuFrames[1].right);
    EXPECT_EQ(m.m_pMenuButtons[0]->m_visible, 0u);
    // After a single-player debriefing they open as usual.
    gDebriefReturnScreen = kScreenTrainingMenu;
    // The previous screen and the return screen are both changed to single-player ones, and the
    // same call now opens the frame and shows the column.
    SetScreens(kScreenMainMenu, kScreenDebrief);
    m.AnimateMenuFrames(1);
    RunFor(600);
    EXPECT_EQ(m.m_pFrames[1]->m_drawn.right, kMenuRects[1].right);
    EXPECT_EQ(m.m_pMenuButtons[0]->m_visible, 1u);
}

}  // namespace
