// The menus object over the kit's front-end content: building once, the main menu's
// build-up opening its frames and then showing its column, the rating and credit labels,
// the back action, teardown; the first screen for each start text; the start-up chain's
// timers; the start and quit rows; and the layout tables.
#include "shell/shellmenus.h"

#include "shellfixture.h"
#include "mission/level.h"
#include "platform/startup.h"
#include "platform/stringtable.h"
#include "shell/callbacks.h"
#include "shell/layout.h"
#include "shell/profile.h"
#include "shell/requestlog.h"
#include "shell/screentable.h"
#include "shell/shell.h"
#include "ui/boxes.h"
#include "ui/button.h"
#include "ui/flipbook.h"
#include "ui/imagewidget.h"
#include "ui/scrolllist.h"
#include "ui/slider.h"
#include "ui/textlabel.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Makes the menus object but leaves it unbuilt, so a test decides for itself when Build runs and
// can look at the state before it.
class ShellMenusTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        gShellMenus = new ShellMenus;
    }
};

// Follows the widgets through their life: a first Build makes them, a second changes nothing,
// Teardown sets the pointers back to null, and a Build with gExitAfterMission set leaves them
// null.
TEST_F(ShellMenusTest, BuildingMakesTheWidgetsOnceAndHidden)
{
    ShellMenus& m = *gShellMenus;
    m.Build();
    ASSERT_NE(m.m_pLevelList, nullptr);
    ASSERT_NE(m.m_pBackground, nullptr);
    EXPECT_EQ(m.m_pBackground->GetWidth(), 640);
    ASSERT_NE(m.m_pLargeD, nullptr);
    // The counts come from the sequences in the loaded archive; the next test loads one without
    // them and reads 0 from the same field.
    EXPECT_EQ(m.m_pLargeD->m_frameCount, 30);
    EXPECT_EQ(m.m_pScreens[5]->m_frameCount, 16);
    ASSERT_NE(m.m_pSideButton, nullptr);
    EXPECT_EQ(m.m_pSideButton->m_visible, 0u);
    EXPECT_NE(gScrollArrowPanel, nullptr);
    EXPECT_EQ(gDisplayListHead, nullptr) << "something was shown before the main menu";
    // The addresses are kept because a second Build that made new widgets would otherwise look the
    // same from outside.
    ScrollList* list = m.m_pLevelList;
    FlipbookWidget* piece = m.m_pLargeD;
    m.Build();
    EXPECT_EQ(m.m_pLevelList, list);
    EXPECT_EQ(m.m_pLargeD, piece);
    // Teardown has to run before the flag is tried: with the old widgets still in place, the null
    // check at the end would say nothing about gExitAfterMission.
    m.Teardown();
    EXPECT_EQ(m.m_pLevelList, nullptr);
    EXPECT_EQ(m.m_pLargeD, nullptr);
    EXPECT_EQ(gScrollArrowPanel, nullptr);
    // Building for a level from the command line makes nothing.
    gExitAfterMission = 1;
    m.Build();
    EXPECT_EQ(m.m_pLevelList, nullptr);
}

// A piece whose sequence is not in the archive is still made, with 0 frames, so its pointer can be
// used after Build whether or not the content was there.
TEST_F(ShellMenusTest, AMissingSequenceLeavesItsPieceEmpty)
{
    kit::ArchiveWriter bare;
    ASSERT_TRUE(kit::AddToolkitPictures(bare));
    // Loaded before Build, since that is when the pieces take their frames and the background its
    // size.
    LoadArchive(bare);
    gShellMenus->Build();
    ASSERT_NE(gShellMenus->m_pLargeD, nullptr);
    EXPECT_EQ(gShellMenus->m_pLargeD->m_frameCount, 0);
    EXPECT_EQ(gShellMenus->m_pBackground->GetWidth(), 0);
}

// Samples the build-up at 0, 250, 650 and 1850 ms: the frames are folded, then part open, then
// fully open with the buttons shown, and last the pulses run.
TEST_F(ShellMenusTest, TheMainMenuBuildsUpThenShowsItsColumn)
{
    ShellMenus& m = *gShellMenus;
    m.Build();
    ShellMenus::EnterMainMenu(&m);
    EXPECT_EQ(m.m_pBackground->m_visible, 1u);
    EXPECT_EQ(m.m_pMenuButtons[0]->m_visible, 0u);
    // Frame 0 belongs to the title, 1 to 4 to the menu rows and 5 to the panel. Row 1 starts with
    // its right edge on its left edge, at x 95, and opens to 265.
    GridBox* row1 = m.m_pFrames[1];
    EXPECT_EQ(row1->m_drawn.right, kMainMenuFrames[1].right);   // folded
    // The right edge must lie strictly between 95 and 265 here, which tells a gradual opening from
    // a jump, and the buttons must still be hidden.
    RunFor(250);
    EXPECT_GT(row1->m_drawn.right, kMainMenuFrames[1].right);
    EXPECT_LT(row1->m_drawn.right, 265);
    EXPECT_EQ(m.m_pMenuButtons[0]->m_visible, 0u);
    // At 650 ms in total the frames have reached their full width, and from then on the column may
    // be seen.
    RunFor(400);
    EXPECT_EQ(row1->m_drawn.right, 265);
    EXPECT_EQ(m.m_pFrames[0]->m_drawn.right, 575);   // the title's frame too
    EXPECT_EQ(m.m_pFrames[5]->m_drawn.right, kMainMenuFrames[5].right);   // the panel stays folded
    for (RadioButton* b : m.m_pMenuButtons)
        EXPECT_EQ(b->m_visible, 1u);
    EXPECT_EQ(m.m_pSideButton->m_visible, 1u);
    EXPECT_EQ(m.m_pLargeD->m_visible, 1u);
    RunFor(1200);
    EXPECT_EQ(m.m_pUpperPulses[0]->m_visible, 1u);   // the pulses follow the slide
    // The MULTI entry leads to the connection page; EXIT goes to the closing slides.
    ClearSoundLog();
    // The point is worked out from the button's own rectangle, so the click still lands if the
    // layout table moves the entry.
    Click(m.m_pMenuButtons[1]->m_rect.left + 20, m.m_pMenuButtons[1]->m_rect.top + 10);
    EXPECT_EQ(m_log->screens, std::vector<int32_t>{kScreenNetConnection});
    // Other sounds may be played by the same click; 78 just has to be among them.
    const std::vector<int> played = PlayedSounds();
    EXPECT_NE(std::find(played.begin(), played.end(), 78), played.end());
    // Requests pile up in the log, so it is emptied to let the next check compare the whole list
    // with the one screen EXIT asks for.
    m_log->screens.clear();
    Click(m.m_pSideButton->m_rect.left + 10, m.m_pSideButton->m_rect.top + 20);
    EXPECT_EQ(m_log->screens, std::vector<int32_t>{kScreenSlides});
}

// Back returns 1 when the side button takes the action and 0 when there is no button yet or it is
// hidden. When taken, it asks for the same screen as a click on that button in the main menu.
TEST_F(ShellMenusTest, TheBackActionPressesTheShownSideButton)
{
    ShellMenus& m = *gShellMenus;
    EXPECT_EQ(m.Back(), 0);   // nothing takes it yet
    m.Build();
    EXPECT_EQ(m.Back(), 0);   // the side button is hidden
    m.m_pSideButton->Show();
    m.m_pSideButton->Activate();
    EXPECT_EQ(m.Back(), 1);
    EXPECT_EQ(m_log->screens, std::vector<int32_t>{kScreenSlides});
}

// The player's rating is shown times ten without decimals, so 55.5 reads 555. The mission's rating
// picks a word in steps of 20 whose lower bound belongs to the higher word: 19.9 is VERY EASY,
// 20.0 is EASY, 79.95 is still HARD and 80.0 is EXPERT. Below zero it is TRAINING.
TEST_F(ShellMenusTest, RatingsAndCreditsReadAsTheLevelChoiceShowsThem)
{
    ShellMenus& m = *gShellMenus;
    m.Build();
    struct Case {
        float player, mission;
        const char* playerText;
        const char* missionText;
    };
    const Case cases[] = {
        {55.5f, 19.9f, "555", "(VERY EASY)"}, {0.0f, 20.0f, "0", "(EASY)"},    {100.0f, -0.5f, "1000", "TRAINING"},
        {1.0f, 59.9f, "10", "(MEDIUM)"},      {1.0f, 79.95f, "10", "(HARD)"}, {1.0f, 80.0f, "10", "(EXPERT)"},
    };
    for (const Case& c : cases) {
        // Labels 1 and 3 hold the two values, and one call sets both, so a row can pair unrelated
        // player and mission ratings.
        m.ShowRatings(c.player, c.mission);
        EXPECT_STREQ(m.m_pRatingLabels[1]->m_pText, c.playerText) << c.player;
        EXPECT_STREQ(m.m_pRatingLabels[3]->m_pText, c.missionText) << c.mission;
    }
    gTechCredits = 1200;
    gTechCreditsLeft = 7;
    m.ShowTechCredits();
    EXPECT_STREQ(m.m_pTechCreditLabels[0]->m_pLines[0], "Initial Tech Credits: 1200");
    EXPECT_STREQ(m.m_pTechCreditLabels[1]->m_pLines[0], "Credits Remaining:  7");
    // The line break inside the text splits it into two items of the list.
    m.ShowObjectiveText("Hold the river\nand the lake");
    EXPECT_EQ(m.m_pObjectiveBox->m_itemCount, 2);
}

TEST_F(ShellMenusTest, TheAudioPanelShowsTheSurroundChoiceAndHides)
{
    ShellMenus& m = *gShellMenus;
    m.Build();
    PlayerProfile profile;
    profile.surround = 1;
    // The panel takes the surround choice from gProfile, so the pointer must be set before
    // ShowAudioPanel.
    gProfile = &profile;
    m.ShowAudioPanel();
    EXPECT_EQ(m.m_pMusicSlider->m_visible, 1u);
    EXPECT_EQ(static_cast<CheckBox*>(m.m_pSurroundButton)->m_checked, 1u);
    m.HideAudioPanel();
    EXPECT_EQ(m.m_pMusicSlider->m_visible, 0u);
    // Hiding also takes the check box out of registration, beyond making the panel invisible.
    EXPECT_EQ(m.m_pSurroundButton->m_registered, 0u);
    // The profile lives on this function's stack, so the global must let go of it before the test
    // returns.
    gProfile = nullptr;
}

// ---- the screen table

using ScreenTableTest = ShellMenusTest;

// With no text the choice lies between the logos and the main menu, by gShowIntro. A level's name
// goes straight to the game, gets ".lfl" if it lacks it, sets the exit flag and changes the
// player's name. "gotocampaign" leads to the campaign map with the intro on; with it off it acts
// like an empty text.
TEST_F(ScreenTableTest, TheFirstScreenFollowsTheStartText)
{
    struct Case {
        int32_t showIntro;
        const char* text;
        int32_t screen;
        int32_t exitAfter;
        const char* level;
    };
    const Case cases[] = {
        {1, "", kScreenPublisherLogo, 0, ""},
        {0, "", kScreenMainMenu, 0, ""},
        {1, "demo", kScreenStartGame, 1, "demo.lfl"},
        {1, "x.lfl", kScreenStartGame, 1, "x.lfl"},
        {0, "x.lfl", kScreenStartGame, 1, "x.lfl"},
        {1, "gotocampaign", kScreenCampaignMap, 1, "gotocampaign.lfl"},
        {0, "gotocampaign", kScreenMainMenu, 0, ""},
    };
    const int32_t showIntro = gShowIntro;
    for (const Case& c : cases) {
        gShowIntro = c.showIntro;
        // Set back for each case, because the last one expects an empty level name and a zero flag
        // right after a case that filled both.
        gExitAfterMission = 0;
        gLevelFileName[0] = '\0';
        snprintf(gPlayerName, sizeof gPlayerName, "%s", "Someone");
        EXPECT_EQ(FirstShellScreen(c.text), c.screen) << c.text;
        EXPECT_EQ(gExitAfterMission, c.exitAfter) << c.text;
        EXPECT_STREQ(gLevelFileName, c.level) << c.text;
        EXPECT_STREQ(gPlayerName, c.exitAfter ? "Hacker" : "Someone") << c.text;
    }
    gShowIntro = showIntro;
}

// The timer repeats: once it has asked for its screen it counts a new five seconds, so the second
// request comes at 10000 ms and not at the tick after the first.
TEST_F(ScreenTableTest, TheFiveSecondTimerWaitsItsWholePeriod)
{
    gNextTimedScreen = kScreenMakerLogo;
    // The period is measured from this time, so the steps below are offsets from it.
    gTimedScreenStart = gShellTime;
    gUiDispatcher->AddTimer(TimedScreenAdvance, 0);
    struct Step {
        uint32_t after;   // ms since the timer started
        size_t requests;
    };
    const uint32_t start = gShellTime;
    for (const Step& s : {Step{4999, 0}, Step{5000, 1}, Step{9999, 1}, Step{10000, 2}}) {
        // The clock is set by hand, which allows testing the last millisecond before the limit,
        // 4999, and the limit itself.
        gShellTime = start + s.after;
        gUiDispatcher->RunTicks();
        EXPECT_EQ(m_log->screens.size(), s.requests) << s.after;
    }
    EXPECT_EQ(m_log->screens, (std::vector<int32_t>{kScreenMakerLogo, kScreenMakerLogo}));
    gUiDispatcher->RemoveTimer(TimedScreenAdvance);
}

// No film is written here, so the intro goes on at the next tick. Two entries and two ticks must
// still give a single request.
TEST_F(ScreenTableTest, TheIntroRunsOnceUntilItIsLeftAndGoesStraightOnToTheTitle)
{
    gIntroShown = 0;
    ShellMenus::EnterIntro(gShellMenus);
    ShellMenus::EnterIntro(gShellMenus);   // entered again while shown: nothing more
    gUiDispatcher->RunTicks();
    gUiDispatcher->RunTicks();
    EXPECT_EQ(m_log->screens, std::vector<int32_t>{kScreenTitle});
    // A result of 0 means there was no such timer left to remove: it had taken itself off after
    // its one request.
    EXPECT_EQ(gUiDispatcher->RemoveTimer(AutoAdvanceTimer), 0);
    ShellMenus::LeaveIntro(gShellMenus);
    EXPECT_EQ(gIntroShown, 0);
    // The test has not called Build, so a scroll arrow panel here shows that leaving the intro
    // built the menus.
    EXPECT_NE(gScrollArrowPanel, nullptr);
}

// The same screen is entered and left three times, once for each way on: 5100 ms for the
// five-second timer, a click, and a key.
TEST_F(ScreenTableTest, TheLogoStillsGoOnByTimeByClickOrByKey)
{
    for (int how = 0; how < 3; ++how) {
        m_log->screens.clear();
        ShellMenus::EnterPublisherLogo(gShellMenus);
        if (how == 0)
            RunFor(5100);
        else if (how == 1)
            Click(300, 300);
        else
            gUiDispatcher->DispatchKey(' ', 1);
        ASSERT_FALSE(m_log->screens.empty()) << how;
        EXPECT_EQ(m_log->screens.front(), kScreenMakerLogo) << how;
        ShellMenus::LeavePublisherLogo(gShellMenus);
        // Leaving has to clear the still from the display list, or the next pass would start with
        // it on the screen.
        EXPECT_EQ(gDisplayListHead, nullptr) << how;
    }
}

TEST_F(ScreenTableTest, LeavingTheStartRowBuildsTheMenusAndTheQuitRowSavesTheProfile)
{
    TestFolder folder;
    // The settings file is expected inside this folder at the end of the test, so the folder is
    // made first.
    std::filesystem::create_directory(folder.File("fonts"));
    kit::ArchiveWriter game;
    ASSERT_TRUE(kit::AddShellSequences(game));
    folder.LoadArchive(game);
    ShellMenus::LeaveStartup(gShellMenus);
    EXPECT_NE(gShellMenus->m_pLevelList, nullptr);
    // On the heap, unlike the profile of the audio panel's test: EnterQuit disposes of the
    // pointer's value and leaves gProfile null, and nothing here frees it.
    gProfile = new PlayerProfile;
    gShellQuit = 0;
    ShellMenus::EnterQuit(gShellMenus);
    EXPECT_EQ(gShellQuit, 1);
    EXPECT_EQ(gProfile, nullptr);
    EXPECT_EQ(gShellMenus->m_pLevelList, nullptr);
    EXPECT_TRUE(std::filesystem::exists(folder.File("fonts/settings.cfg")));
    // The quit flag is global, so it is cleared again for the tests that follow.
    gShellQuit = 0;
}

// ---- the layout tables

TEST(LayoutTest, TheTablesHoldTheScreensPlaces)
{
    // Rows and columns that step evenly.
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(kStatsRightY[i], 120 + 20 * i) << i;
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(kDetailsColumnX[i], 78 + 60 * i) << i;
        EXPECT_EQ(kDetailsColumnMarkX[i], 66 + 60 * i) << i;
    }
    // Rows are checked from index 1: 20 high and 40 apart, so row 1 spans 140 to 160 and row 8
    // spans 420 to 440.
    for (int k = 1; k <= 8; ++k) {
        const LayoutRect& r = kDetailsRows[k];
        EXPECT_EQ(r.top, 100 + 40 * k) << k;
        EXPECT_EQ(r.bottom, 120 + 40 * k) << k;
        EXPECT_EQ(r.left, 66);
        EXPECT_EQ(r.right, 606);
    }
    // The first eight marks sit at the tops of rows 1 to 8, so mark i belongs to row i + 1.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(kDetailsRowMarkY[i], 140 + 40 * i) << i;
    // The last two entries leave the even step and repeat the heights of entries 3 and 5: 140 + 40
    // * 3 = 260 and 140 + 40 * 5 = 340.
    EXPECT_EQ(kDetailsRowMarkY[8], 260);
    EXPECT_EQ(kDetailsRowMarkY[9], 340);
    // The main menu's frames fold to the left edges of the menu's rectangles.
    const LayoutRect menuRows[4] = {{95, 150, 265, 190}, {95, 240, 265, 280}, {95, 325, 265, 365}, {95, 410, 265, 450}};
    // Left and right are both the row's left edge, a frame of no width, while top and bottom
    // already have their final values. The build-up therefore has just the right edge to move.
    for (int i = 0; i < 4; ++i) {
        const LayoutRect& f = kMainMenuFrames[1 + i];
        EXPECT_EQ(f.left, menuRows[i].left) << i;
        EXPECT_EQ(f.right, menuRows[i].left) << i;
        EXPECT_EQ(f.top, menuRows[i].top) << i;
        EXPECT_EQ(f.bottom, menuRows[i].bottom) << i;
    }
    // Values that are read one by one.
    struct Value {
        const char* what;
        int32_t got, want;
    };
    const Value values[] = {
        {"campaign exit x", kCampaignExitSpriteX, 587},
        {"campaign text panel bottom", kCampaignTextPanel.bottom, 420},
        {"campaign side panel left", kCampaignSidePanel.left, 450},
        {"campaign tab 4 x", kCampaignTabX[4], 590},
        {"campaign tab 4 y", kCampaignTabY[4], 350},
        {"campaign pulse extra y", kCampaignPulseExtra.y, 306},
        {"codex pulse y 4", kCodexPulseY[4], 424},
        {"research line 3 left", kResearchPanelLines[2].left, 450},
        {"summary box 3 top", kSummaryBoxes[3].top, 300},
        {"stats value left y 6", kStatsValueLeftY[6], 230},
        {"stats label left y 8", kStatsLabelLeftY[8], 280},
        {"menu entry 3 x", kMenuEntryX[3], 142},
        {"EXIT y", kMenuEntryY[4], 240},
        {"upper pulse extra y", kUpperPulseExtraY[1], 240},
        {"lower pulse extra y", kLowerPulseExtraY[0], 420},
        {"level choice x 3", kLevelChoiceX[3], 43},
        {"level choice y 9", kLevelChoiceY[9], 207},
        {"audio panel x 3", kAudioPanelX[3], 425},
        {"load game y 3", kLoadGameY[3], 425},
        {"controls frame right", kControlsFrame.right, 575},
        {"input layout radio x 1", kInputLayoutRadioX[1], 395},
        {"controls button y 3", kControlsButtonY[3], 170},
    };
    for (const Value& v : values)
        EXPECT_EQ(v.got, v.want) << v.what;
}

}  // namespace
