// The option screens, the level choice, customize and load screens over the kit's front-end
// content: the controls' views by key configuration mode (the mode button disabled without
// a joystick), BACK, Ok and Restore Defaults against the key map's file, the sliders'
// positions kept; the graphics list's boxes on the front end and in the pause menu, the
// horizon in hundredths, a value out of bounds corrected and the renderer's order; the
// surround test stopped with the audio panel; the level choice's autobuy, its empty list,
// the return from customize and the last level; the loadout panel's tabs and buttons and its
// hidden entry; the load screen's lists and DELETE.
#include "shell/shellmenus.h"

#include "boxclicks.h"
#include "content/bankwriter.h"
#include "content/kitfile.h"
#include "content/levelwriter.h"
#include "mission/carry.h"
#include "mission/level.h"
#include "mission/missiondesc.h"
#include "mission/missionloop.h"
#include "net/session.h"
#include "platform/startupflags.h"
#include "platform/textutil.h"
#include "player/input.h"
#include "player/keymap.h"
#include "render/graphicsoptions.h"
#include "shell/callbacks.h"
#include "shell/customize.h"
#include "shell/levellists.h"
#include "shell/optionslist.h"
#include "shell/profile.h"
#include "shell/shellkeys.h"
#include "shell/techlist.h"
#include "shellfixture.h"
#include "sound/soundman.h"
#include "ui/button.h"
#include "ui/keybindlist.h"
#include "ui/scrolllist.h"
#include "ui/slider.h"
#include "ui/spinbox.h"
#include "ui/textentry.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Gives the option, level-choice and load-screen tests one starting state: menus built on the main
// menu, keyboard mode, no joystick, the "grids" folder and no confirmed loadout. A test sets the
// screen numbers with SetScreens, calls the matching static Enter function on gShellMenus, drives
// the controls with clicks and timed runs, then calls Leave. The menus, profile, screen numbers
// and options are globals shared by the tests, so TearDown must put them back. Profile values and
// level files have to be in place before Enter, which reads them while it fills the screen.
class FrontScreensTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // A fatal failure inside the helper returns only from the helper. The macro makes SetUp
        // return as well, and GoogleTest then skips the test body, so no test runs on half-built
        // menus. TearDown still runs after such a failure.
        ASSERT_NO_FATAL_FAILURE(BuildMenusOnMainMenu());
        gAppActive = 1;
        gAllLevels = 0;
        gLevelTypeFilter = 4;
        CopyString(gLevelFolder, "grids", sizeof gLevelFolder);
        gLoadoutConfirmed = 0;
        gKeyConfigMode = 1;
        gJoystickPresent = 0;
    }
    void TearDown() override
    {
        // The timer and the screen handler go before the menus are deleted, so that neither can be
        // called with a ShellMenus that no longer exists.
        gUiDispatcher->RemoveTimer(MenuBuildTimer);
        gUiDispatcher->ClearScreenHandler(0);
        // A test that stops at a failed ASSERT with the controls screen open never reaches
        // LeaveControls, and the input mode would stay at key capture for the next test.
        SetInputMode(kInputNone);
        delete gShellMenus;
        gShellMenus = nullptr;
        delete gProfile;
        gProfile = nullptr;
        EndLocalSession();
        gAppActive = 0;
        gKeyConfigMode = 1;
        gJoystickPresent = 0;
        gLevelTypeFilter = 4;
        // Leaving the graphics screen writes globals such as gHorizonDistance, which outlive the
        // profile deleted above.
        SetDefaultGraphicsOptions();
        ShellTest::TearDown();
    }
    // Writes a small level file, grids/<name>.lfl, with the keywords in a comment and one setting.
    // Call it before OpenLevelChoice, since entering the screen fills the list. A failed write
    // fails the test but returns only from this helper, so the caller goes on.
    static void WriteLevel(const std::string& name, const std::string& keywords, const std::string& description)
    {
        kit::LevelSettingsWriter level;
        level.Comment(keywords);
        level.Set("INIT_ENERGY", 4000);
        ASSERT_TRUE(kit::WriteTextFile("grids/" + name + ".lfl", level.Text()));
        (void)description;
    }
    // Follows the list's item chain and returns the captions in list order. A null list gives an
    // empty vector, the same result as a list without items. The cast is unchecked, so the list's
    // items must be Buttons.
    static std::vector<std::string> Names(const ScrollList* list)
    {
        std::vector<std::string> names;
        for (Control* item = list ? list->m_pFirstItem : nullptr; item; item = item->m_pNextItem)
            names.push_back(GetItemText(static_cast<Button*>(item)));
        return names;
    }
    // The controls screen as the player meets it: entered, the frames folded, its title's
    // panel opened.
    void OpenControls()
    {
        // SetScreens comes first because Enter and Leave work from those numbers. The running
        // number stays one below the controls screen during the entry and the 1200 of run time,
        // and becomes the screen's own number only when the frames have settled.
        SetScreens(kScreenControls, kScreenOptions);
        SetRunning(kScreenControls - 1);
        ShellMenus::EnterControls(gShellMenus);
        RunFor(1200);
        SetRunning(kScreenControls);
    }
    // Leaves the controls for the screen given in next, then lets the frames run. LeaveControls
    // drops the binding list and the flip-mouse box and sets their pointers to null, so a test
    // must fetch them again after another OpenControls.
    void CloseControls(int32_t next = kScreenMainMenu)
    {
        SetScreens(kScreenControls, kScreenOptions, next);
        ShellMenus::LeaveControls(gShellMenus);
        RunFor(600);
    }
    // The level choice entered from the SOLO menu, its frames open.
    void OpenLevelChoice()
    {
        SetScreens(kScreenLevelChoice, kScreenSoloMenu);
        SetRunning(kScreenLevelChoice - 1);
        ShellMenus::EnterLevelChoice(gShellMenus);
        RunFor(600);
    }
    // The target decides what leaving does. For kScreenStartGame it buys the default levels unless
    // the loadout was confirmed, for kScreenMainMenu it resets the folder and the all-levels
    // switch, and for kScreenCustomize it keeps the selected level.
    void LeaveLevelChoice(int32_t to)
    {
        SetScreens(kScreenLevelChoice, kScreenSoloMenu, to);
        ShellMenus::LeaveLevelChoice(gShellMenus);
    }
};

// ---- controls

TEST_F(FrontScreensTest, TheControlsShowTheKeyboardViewAndWithoutAJoystickNoOther)
{
    // Set before the screen is entered, because the box takes its tick from the profile at that
    // point.
    gProfile->flipMouse = 1;
    OpenControls();
    ShellMenus& m = *gShellMenus;
    EXPECT_EQ(gInputMode, kInputKeyCapture);
    ASSERT_NE(m.m_pBindingList, nullptr);
    EXPECT_EQ(m.m_pBindingList->m_id, 200);
    EXPECT_EQ(m.m_pBindingList->m_visible, 1u);
    EXPECT_GT(m.m_pBindingList->m_itemCount, 10);
    // Inside the wide panel.
    EXPECT_EQ(m.m_pBindingList->m_rect.left, 45);
    EXPECT_EQ(m.m_pBindingList->m_rect.top, 250);
    for (Slider* s : m.m_pMouseSliders)
        EXPECT_EQ(s->m_visible, 1u);
    EXPECT_EQ(m.m_pFlipMouseBox->m_visible, 1u);
    EXPECT_EQ(m.m_pFlipMouseBox->m_checked, 1u);
    for (RadioButton* b : m.m_pInputLayoutButtons)
        EXPECT_EQ(b->m_visible, 0u);
    // The caption names the view the button leads to, not the one on show: "Joy Config" in mode 1
    // and "Key Config" in mode 0.
    EXPECT_STREQ(GetItemText(m.m_pControlsButtons[2]), "Joy Config");
    EXPECT_EQ(m.m_pControlsButtons[2]->m_state, kControlDisabled);
    ClickOn(m.m_pControlsButtons[2]);
    EXPECT_EQ(gKeyConfigMode, 1);   // the joystick view stays out of reach
    EXPECT_STREQ(GetItemText(m.m_pTitleButton), "CONTROLS");
    CloseControls();
    EXPECT_EQ(gInputMode, kInputNone);
    EXPECT_EQ(m.m_pBindingList, nullptr);
    EXPECT_EQ(m.m_pFlipMouseBox, nullptr);
    EXPECT_STREQ(GetItemText(m.m_pTitleButton), kMainMenuTitle);
    // The side button is shared between screens, so leaving has to give it back its main-menu
    // callback.
    EXPECT_EQ(m.m_pSideButton->m_releaseCallback, ExitToSlides);
}

TEST_F(FrontScreensTest, TheJoystickViewShowsTheLayoutsAndRestoreDefaultsKeepsIt)
{
    // Must be set before OpenControls: the mode button is enabled or disabled during the entry.
    gJoystickPresent = 1;
    gProfile->inputLayout = 0;
    OpenControls();
    ShellMenus& m = *gShellMenus;
    EXPECT_NE(m.m_pControlsButtons[2]->m_state, kControlDisabled);
    ClickOn(m.m_pControlsButtons[2]);
    EXPECT_EQ(gKeyConfigMode, 0);
    EXPECT_STREQ(GetItemText(m.m_pControlsButtons[2]), "Key Config");
    for (RadioButton* b : m.m_pInputLayoutButtons)
        EXPECT_EQ(b->m_visible, 1u);
    EXPECT_EQ(m.m_pInputLayoutButtons[0]->m_checked, 1u);
    // Visible and registered are separate states. The third layout button is drawn with the other
    // layouts, as the loop above checks, but is not registered.
    EXPECT_EQ(m.m_pInputLayoutButtons[2]->m_registered, 0u);
    for (Slider* s : m.m_pMouseSliders)
        EXPECT_EQ(s->m_visible, 0u);
    EXPECT_EQ(m.m_pFlipMouseBox->m_visible, 0u);
    // Taken before the click, because Restore Defaults may refill the list. Only the number of
    // rows is compared later: it tells that the joystick view is still the one listed, while the
    // bindings shown may change.
    const std::vector<std::string> joystickRows = Names(m.m_pBindingList);
    ClickOn(m.m_pControlsButtons[1]);   // Restore Defaults
    EXPECT_EQ(gKeyConfigMode, 0);
    EXPECT_EQ(m.m_pInputLayoutButtons[1]->m_visible, 1u);
    EXPECT_EQ(m.m_pFlipMouseBox->m_visible, 0u);
    EXPECT_EQ(Names(m.m_pBindingList).size(), joystickRows.size());
    gKeyConfigMode = 1;
    CloseControls();
}

TEST_F(FrontScreensTest, BackReadsTheKeyMapFileAgainAndOkWritesIt)
{
    // Puts a known map in the file first, so that BACK has something definite to read and the
    // whole array can be compared with the copy in saved.
    SetDefaultKeyMap();
    ASSERT_EQ(SaveKeyMap(), 1);
    const std::vector<uint32_t> saved(gKeyActions, gKeyActions + kScanCodes);
    OpenControls();
    ShellMenus& m = *gShellMenus;
    // A binding changed on the screen, then BACK.
    const uint32_t action = gKeyActions[0x11] ? gKeyActions[0x11] : 1;
    // Gives key 0x2D the action that key 0x11 holds, or action 1 if 0x11 has none, so the action
    // bound is not 0.
    BindKeyToAction(0x2D, action);
    // Emptied so that the comparison below sees just the screen change caused by this click.
    m_log->screens.clear();
    ClickOn(m.m_pSideButton);
    EXPECT_EQ(m_log->screens, std::vector<int32_t>{kScreenMainMenu});
    EXPECT_EQ(std::vector<uint32_t>(gKeyActions, gKeyActions + kScanCodes), saved);
    CloseControls();

    // Changed again and Ok: the file holds it, with the flip-mouse box.
    OpenControls();
    BindKeyToAction(0x2D, action);
    const std::vector<uint32_t> changed(gKeyActions, gKeyActions + kScanCodes);
    ClickOn(m.m_pFlipMouseBox);
    ClickOn(m.m_pControlsButtons[0]);
    EXPECT_EQ(gProfile->flipMouse, 1);
    // Overwrites the map in memory before loading. Without this the comparison would pass on the
    // values still in gKeyActions even if Ok had written nothing.
    SetDefaultKeyMap();
    ASSERT_EQ(LoadKeyMap(), 1);
    EXPECT_EQ(std::vector<uint32_t>(gKeyActions, gKeyActions + kScanCodes), changed);
    CloseControls();
}

TEST_F(FrontScreensTest, TheSlidersComeBackWhereTheyWereLeft)
{
    gProfile->mouseSensitivity = 0.5f;
    gProfile->mouseAcceleration = 0.25f;
    OpenControls();
    Slider* s = gShellMenus->m_pMouseSliders[0];
    // A copy, because the thumb moves during the drag. Its centre is the point that is grabbed,
    // and the later positions are counted from there.
    const UiRect thumb = s->m_thumbRect;
    const int32_t y = (thumb.top + thumb.bottom) / 2, x = (thumb.left + thumb.right) / 2;
    Move(x, y);
    Down(x, y);
    // Ten moves of 4 pixels with a short run after each, so the slider follows a drag over several
    // frames and not one jump. The button is released at x + 40, where the last move ended.
    for (int dx = 4; dx <= 40; dx += 4) {
        Move(x + dx, y);
        RunFor(16);
    }
    Up(x + 40, y);
    RunFor(32);
    const float stored = gProfile->mouseSensitivity;
    // The exact value depends on the slider's track, so the test asks only for a rise of more than
    // 0.1 from 0.5 and then uses the stored value as the reference.
    EXPECT_GT(stored, 0.6f);
    EXPECT_FLOAT_EQ(gProfile->mouseAcceleration, 0.25f);
    CloseControls();
    OpenControls();
    // Read through gShellMenus again and not through s, so the check holds even if leaving and
    // entering build new sliders.
    EXPECT_FLOAT_EQ(gShellMenus->m_pMouseSliders[0]->m_position, stored);
    EXPECT_FLOAT_EQ(gShellMenus->m_pMouseSliders[1]->m_position, 0.25f);
    CloseControls();
}

// ---- graphics and audio

std::vector<std::pair<int, std::string>> Boxes(const ScrollList* list)
{
    // Returns each box's option number, which is its id less kOptionBoxIdBase, with its caption on
    // one line. Unlike Names it does not accept a null list, so check the pointer first.
    std::vector<std::pair<int, std::string>> boxes;
    for (Control* item = list->m_pFirstItem; item; item = item->m_pNextItem) {
        // A long caption wraps.
        std::string caption = GetItemText(static_cast<SpinBox*>(item)->m_pCaption);
        for (char& c : caption)
            if (c == '\n')
                c = ' ';
        boxes.push_back({item->m_id - kOptionBoxIdBase, caption});
    }
    return boxes;
}

TEST_F(FrontScreensTest, TheFrontEndListsElevenOptionsInTwoColumnsAndThePauseMenuEight)
{
    // The profile keeps the horizon in full units and the screen works in hundredths: entering
    // turns 14000 into 140, and leaving turns 140 back into 14000 and copies it to
    // gHorizonDistance.
    gProfile->graphicsOptions[4] = 14000;
    SetScreens(kScreenGraphics, kScreenOptions);
    ShellMenus::EnterGraphics(gShellMenus);
    ScrollList* list = gShellMenus->m_pOptionsList;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_id, 530);
    const auto boxes = Boxes(list);
    ASSERT_EQ(boxes.size(), 11u);
    std::set<int32_t> xs, ys;
    int k = 0;
    // Items fill the grid row by row: k % 2 is the column and k / 2 the row. The last of the
    // eleven, k = 10, stands in column 0 of row 5, which gives two left edges and six top edges.
    for (Control* item = list->m_pFirstItem; item; item = item->m_pNextItem, ++k) {
        xs.insert(item->m_rect.left);
        ys.insert(item->m_rect.top);
        EXPECT_EQ(item->m_rect.left, list->m_rect.left + (k % 2) * item->GetWidth()) << k;
        EXPECT_EQ(item->m_rect.top, list->m_rect.top + (k / 2) * item->GetHeight()) << k;
    }
    EXPECT_EQ(xs.size(), 2u);
    EXPECT_EQ(ys.size(), 6u);
    EXPECT_EQ(boxes[0].second, "RESOLUTION");
    EXPECT_EQ(boxes[1].second, "HORIZON DISTANCE");
    for (const auto& b : boxes)
        EXPECT_NE(b.first, 1) << "FIELD OF VIEW is never built";
    EXPECT_EQ(gProfile->graphicsOptions[4], 140);
    EXPECT_STREQ(GetItemText(gShellMenus->m_pTitleButton), "GRAPHICS");
    for (Button* arrow : gShellMenus->m_pOptionsArrows)
        EXPECT_EQ(arrow->m_visible, 1u);
    ShellMenus::LeaveGraphics(gShellMenus);
    EXPECT_EQ(gShellMenus->m_pOptionsList, nullptr);
    EXPECT_EQ(gProfile->graphicsOptions[4], 14000);
    EXPECT_EQ(gHorizonDistance, 14000);

    // The pause menu: no menus.
    ShellMenus* menus = gShellMenus;
    // BuildOptionsList picks the shorter pause-menu set when gShellMenus is null. Use only EXPECTs
    // until the pointer is put back: a failed ASSERT would return here and leave TearDown no menus
    // to delete.
    gShellMenus = nullptr;
    auto* pause = new SmoothScrollList(-1, 0, nullptr);
    pause->SetWidth(360);
    pause->SetHeight(105);
    BuildOptionsList(pause);
    const auto paused = Boxes(pause);
    EXPECT_EQ(paused.size(), 8u);
    for (const auto& b : paused) {
        EXPECT_NE(b.second, "RESOLUTION");
        EXPECT_NE(b.second, "HORIZON DISTANCE");
        EXPECT_NE(b.second, "OVERHEAD MAP STYLE");
        EXPECT_NE(b.second, "FIELD OF VIEW");
    }
    EXPECT_EQ(paused.front().second, "TEXTURES HIGH RES");
    delete pause;
    gShellMenus = menus;
}

TEST_F(FrontScreensTest, ValuesOutOfBoundsBecomeTheLowestAndTheProfileKeepsThem)
{
    // Each value lies outside its list and becomes the lowest one: 35 becomes 40, resolution 3
    // becomes 0, and 500 is 5 in hundredths, which becomes 70 and is stored as 7000 on leaving.
    gProfile->detailPercent = 35;
    gProfile->graphicsOptions[0] = 3;   // a resolution the front end does not offer
    gProfile->graphicsOptions[4] = 500;   // 5 in hundredths, under the horizon's lowest
    SetScreens(kScreenGraphics, kScreenOptions);
    ShellMenus::EnterGraphics(gShellMenus);
    EXPECT_EQ(gProfile->detailPercent, 40);
    EXPECT_EQ(gProfile->graphicsOptions[0], 0);
    EXPECT_EQ(gProfile->graphicsOptions[4], 70);
    ShellMenus::LeaveGraphics(gShellMenus);
    EXPECT_EQ(gProfile->graphicsOptions[4], 7000);
    uint8_t bytes[512];
    // Written out and read into a second profile, which shows that the corrected values are what a
    // saved profile would hold, not just what the boxes display.
    const size_t size = gProfile->Serialise(bytes, sizeof bytes);
    PlayerProfile read;
    ASSERT_EQ(read.ReadFromBuffer(bytes, size), 1);
    EXPECT_EQ(read.detailPercent, 40);
    EXPECT_EQ(read.graphicsOptions[0], 0);
}

// Collects the calls made through RecordOption, which as a plain function has no state of its own.
// Clear it before use, as it lasts beyond a single call.
std::vector<std::pair<int, int>> gOptionsSet;
void RecordOption(int option, int value) { gOptionsSet.push_back({option, value}); }

TEST_F(FrontScreensTest, TheSettingsReachTheRendererInItsOrder)
{
    // Each option starts with its own index as value, so a value sent under the wrong number shows
    // at once. The exceptions are options 4 and 5, sent times 100 (140 as 14000, 3 as 300), and
    // option 1, which gets detailPercent.
    for (int i = 0; i < 16; ++i)
        gProfile->graphicsOptions[i] = i;
    gProfile->graphicsOptions[4] = 140;
    gProfile->graphicsOptions[5] = 3;
    gProfile->detailPercent = 90;
    gOptionsSet.clear();
    ApplyProfileGraphics(RecordOption);
    const std::vector<std::pair<int, int>> expected = {{0, 0},  {2, 2},    {3, 3},   {15, 15}, {4, 14000}, {5, 300},
                                                       {6, 6},  {8, 8},    {9, 9},   {10, 10}, {11, 11},   {12, 12},
                                                       {13, 13}, {14, 14}, {1, 90},  {7, 7}};
    EXPECT_EQ(gOptionsSet, expected);
}

TEST_F(FrontScreensTest, TheSurroundTestRunsWhileTickedAndStopsWithTheAudioPanel)
{
    // Entering decides from this whether the test box shows, so a change needs a new EnterAudio,
    // as at the end of this test.
    gProfile->surround = 1;
    SetScreens(kScreenAudio, kScreenOptions);
    ShellMenus::EnterAudio(gShellMenus);
    ShellMenus& m = *gShellMenus;
    EXPECT_STREQ(GetItemText(m.m_pTitleButton), "AUDIO");
    EXPECT_EQ(m.m_pMusicSlider->m_visible, 1u);
    EXPECT_EQ(m.m_pFxSlider->m_visible, 1u);
    ASSERT_NE(m.m_pSurroundTestBox, nullptr);
    EXPECT_EQ(m.m_pSurroundTestBox->m_visible, 1u);
    EXPECT_STREQ(GetItemText(m.m_pSurroundTestBox), "TEXT 3");
    FreshSoundLog();
    ClickOn(m.m_pSurroundTestBox);
    EXPECT_STREQ(GetItemText(m.m_pSurroundTestBox), "TEXT 4");
    EXPECT_TRUE(gSoundMan->IsSoundStillPlaying(75, 0));
    const uint32_t step = gSurroundTestStep;
    RunFor(160);
    EXPECT_GT(gSurroundTestStep, step);
    ShellMenus::LeaveAudio(gShellMenus);
    EXPECT_FALSE(gSoundMan->IsSoundStillPlaying(75, 0));
    // Sampled after leaving. An equal count after another 160 shows that the stepping has ended
    // along with the sound.
    const uint32_t stopped = gSurroundTestStep;
    RunFor(160);
    EXPECT_EQ(gSurroundTestStep, stopped);
    EXPECT_EQ(m.m_pSurroundTestBox->m_visible, 0u);

    // Without surround the box does not show.
    gProfile->surround = 0;
    ShellMenus::EnterAudio(gShellMenus);
    EXPECT_EQ(m.m_pSurroundTestBox->m_visible, 0u);
    ShellMenus::LeaveAudio(gShellMenus);
}

// ---- the level choice and customize

TEST_F(FrontScreensTest, StartingWithoutTheLoadoutsOkBuysTheDefaultLevels)
{
    WriteLevel("alpha", "QUICKSTART", "");
    WriteLevel("bravo", "QUICKSTART", "");
    // The second level in the list, so the selection below cannot come from simply taking the
    // first.
    gProfile->SetLastLevel("bravo");
    OpenLevelChoice();
    ShellMenus& m = *gShellMenus;
    EXPECT_EQ(Names(m.m_pLevelList), (std::vector<std::string>{"alpha", "bravo"}));
    EXPECT_STREQ(gSelectedLevel, "bravo");
    EXPECT_STREQ(GetItemText(m.m_pTitleButton), "DEMO");
    EXPECT_EQ(m.m_pLevelButtons[0]->m_visible, 1u);
    EXPECT_NE(m.m_pLevelButtons[0]->m_state, kControlDisabled);
    EXPECT_EQ(m.m_pTechCreditLabels[0]->m_visible, 1u);
    // Set after the entry, so that only what leaving spends is measured. gLoadoutConfirmed is
    // still 0 from SetUp, which is why the first departure buys.
    gTechCredits = gTechCreditsLeft = 5000;
    LeaveLevelChoice(kScreenStartGame);
    EXPECT_LT(gTechCreditsLeft, 5000);   // spent on the default levels

    OpenLevelChoice();
    gTechCredits = gTechCreditsLeft = 5000;
    gLoadoutConfirmed = 1;   // the loadout's OK
    LeaveLevelChoice(kScreenStartGame);
    EXPECT_EQ(gTechCreditsLeft, 5000);
}

TEST_F(FrontScreensTest, AnEmptyListDisablesStartAndEmptiesTheDescription)
{
    WriteLevel("alpha", "QUICKSTART", "");
    gProfile->SetLastLevel("zulu");   // not in the list
    OpenLevelChoice();
    ShellMenus& m = *gShellMenus;
    EXPECT_STREQ(gSelectedLevel, "");
    EXPECT_EQ(m.m_pLevelList->m_pSelectedItem, nullptr);
    // Filled by hand so that the emptying by the refresh can be seen.
    CopyString(gMissionDescription, "a description", sizeof gMissionDescription);
    CopyString(gLevelFolder, "custom", sizeof gLevelFolder);   // an empty folder
    m.RefreshLevelChoice(1);
    EXPECT_EQ(m.m_pLevelList->m_pFirstItem, nullptr);
    EXPECT_EQ(m.m_pLevelButtons[0]->m_state, kControlDisabled);
    EXPECT_STREQ(gMissionDescription, "");
    EXPECT_STREQ(GetItemText(m.m_pLevelButtons[2]), "TEXT 8");
    CopyString(gLevelFolder, "grids", sizeof gLevelFolder);
    // Here the refresh selects the first level, alpha, whereas the entry with an unknown last
    // level selected nothing.
    m.RefreshLevelChoice(0);
    EXPECT_STREQ(gSelectedLevel, "alpha");
    EXPECT_NE(m.m_pLevelButtons[0]->m_state, kControlDisabled);
    EXPECT_STREQ(GetItemText(m.m_pLevelButtons[2]), "TEXT 7");
    // Leaving for the main menu ends the session and goes back to the standard folder.
    CopyString(gLevelFolder, "custom", sizeof gLevelFolder);
    // Both globals are moved off their standard values first, so the checks below can tell a reset
    // from values that never changed.
    gAllLevels = 1;
    LeaveLevelChoice(kScreenMainMenu);
    EXPECT_STREQ(gLevelFolder, "grids");
    EXPECT_EQ(gAllLevels, 0);
    EXPECT_EQ(m.m_pLevelList->m_visible, 0u);
}

TEST_F(FrontScreensTest, CustomizeShowsTheLoadoutAndBackKeepsTheChoice)
{
    WriteLevel("alpha", "QUICKSTART", "");
    WriteLevel("bravo", "QUICKSTART", "");
    gProfile->SetLastLevel("bravo");
    OpenLevelChoice();
    ShellMenus& m = *gShellMenus;
    LeaveLevelChoice(kScreenCustomize);
    SetScreens(kScreenCustomize, kScreenLevelChoice);
    SetRunning(kScreenCustomize - 1);
    ShellMenus::EnterCustomize(gShellMenus);
    // The reference stays good after LeaveCustomize, which hides the panel's list but keeps the
    // panel.
    CustomizePanel& panel = *m.m_pCustomizePanel;
    EXPECT_STREQ(GetItemText(m.m_pTitleButton), "CUSTOMIZE");
    ASSERT_NE(panel.m_pList, nullptr);
    EXPECT_EQ(panel.m_pList->m_id, 530);
    EXPECT_EQ(panel.m_pList->m_visible, 1u);
    const char* tabs[4] = {"WEAPONS", "UNITS", "SUPPORT", "CONFIG"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(GetItemText(panel.m_pTabs[i]), tabs[i]);
        EXPECT_EQ(panel.m_pTabs[i]->m_visible, 1u);
    }
    EXPECT_EQ(panel.m_pTabs[0]->m_checked, 1u);
    EXPECT_STREQ(GetItemText(panel.m_pButtons[0]), "OK");
    EXPECT_STREQ(GetItemText(panel.m_pButtons[1]), "AUTOBUY");
    EXPECT_EQ(panel.m_pButtons[2], nullptr);   // CANCEL only in the network layout
    EXPECT_EQ(panel.m_pUpArrow->m_visible, 1u);
    EXPECT_EQ(m.m_pLevelList->m_visible, 0u);
    ClickOn(panel.m_pTabs[2]);
    EXPECT_EQ(gTechListTab, 2);
    // The support items, one spin box each.
    ASSERT_EQ(panel.m_pList->m_itemCount, 6);
    EXPECT_STREQ(GetItemText(static_cast<SpinBox*>(panel.m_pList->GetItem(0))->m_pCaption), "EXTRA LIVES");
    // BACK is the panel's CANCEL.
    m_log->screens.clear();
    // While customize is open the shared side button has the panel's own callback, so BACK asks
    // for the level choice and not for the main menu.
    EXPECT_EQ(m.m_pSideButton->m_releaseCallback, CustomizeBack);
    ClickOn(m.m_pSideButton);
    EXPECT_EQ(m_log->screens, std::vector<int32_t>{kScreenLevelChoice});
    SetScreens(kScreenCustomize, kScreenLevelChoice, kScreenLevelChoice);
    ShellMenus::LeaveCustomize(gShellMenus);
    EXPECT_EQ(panel.m_pList->m_visible, 0u);
    // The previous screen is now customize. Coming from there, the entry shows the list again with
    // bravo still selected.
    SetScreens(kScreenLevelChoice, kScreenCustomize);
    ShellMenus::EnterLevelChoice(gShellMenus);
    EXPECT_EQ(m.m_pLevelList->m_visible, 1u);
    EXPECT_STREQ(gSelectedLevel, "bravo");
    EXPECT_STREQ(GetItemText(static_cast<Button*>(m.m_pLevelList->m_pSelectedItem)), "bravo");
    LeaveLevelChoice(kScreenMainMenu);
}

TEST_F(FrontScreensTest, TheHiddenEntryShowsOnlyOnCustomizeAndHandsOnItsText)
{
    ShellMenus& m = *gShellMenus;
    SetScreens(kScreenLevelChoice);
    m.ToggleNameEntry();
    EXPECT_EQ(m.m_pNameEntry, nullptr);
    SetScreens(kScreenCustomize);
    // The first toggle on the customize screen creates the entry and gives it the focus, later
    // ones hide or show the same control. On the level choice above, the call did nothing.
    m.ToggleNameEntry();
    ASSERT_NE(m.m_pNameEntry, nullptr);
    EXPECT_EQ(m.m_pNameEntry->m_id, 840);
    EXPECT_EQ(m.m_pNameEntry->m_visible, 1u);
    EXPECT_EQ(gUiDispatcher->m_pFocusWidget, m.m_pNameEntry);
    // Enter hands the text on, cut at the caret's mark: the folder switch's code word.
    m.m_pNameEntry->SetText("zabri_x");
    // 13 is the Enter key. The key goes to the control with the focus, so the focus check above
    // matters here.
    gUiDispatcher->DispatchKey(13, 0);
    EXPECT_STREQ(gLevelFolder, "custom");
    m.ToggleNameEntry();
    EXPECT_EQ(m.m_pNameEntry->m_visible, 0u);
    // Shown again, it holds what was typed.
    m.ToggleNameEntry();
    char text[kTextEntrySize];
    m.m_pNameEntry->GetText(text, sizeof text);
    EXPECT_STREQ(text, "zabri_x");
    m.ToggleNameEntry();
}

// ---- the load screen

TEST_F(FrontScreensTest, TheLoadScreenListsBothKindsAndDeleteRefillsThem)
{
    std::filesystem::create_directories("saves");
    // One byte of content is enough, as the lists are made from the file names. The extension
    // picks the list, and the name is shown in small letters: Alpha.sfl becomes "alpha" while the
    // file keeps its capital.
    ASSERT_TRUE(kit::WriteTextFile("saves/Alpha.sfl", "x"));
    ASSERT_TRUE(kit::WriteTextFile("saves/bravo.sfl", "x"));
    ASSERT_TRUE(kit::WriteTextFile("saves/camp.sav", "x"));
    SetScreens(kScreenLoadGame, kScreenSoloMenu);
    ShellMenus::EnterLoadGame(gShellMenus);
    ShellMenus& m = *gShellMenus;
    ASSERT_NE(m.m_pSflList, nullptr);
    EXPECT_EQ(m.m_pSflList->m_id, 674);
    EXPECT_EQ(m.m_pSaveList->m_id, 673);
    EXPECT_EQ(Names(m.m_pSflList), (std::vector<std::string>{"alpha", "bravo"}));
    EXPECT_EQ(Names(m.m_pSaveList), std::vector<std::string>{"camp"});
    EXPECT_EQ(m.m_pSaveList->m_rect.top - m.m_pSflList->m_rect.top, 100);
    EXPECT_EQ(m.m_pLoadButtons[0]->m_visible, 1u);
    ClickOn(m.m_pSflList->m_pFirstItem->m_pNextItem);
    EXPECT_STREQ(gSelectedSfl, "bravo");
    // The answer has to wait in the queue before the click, because DELETE opens a box that runs
    // its own loop and ClickOn returns only when the box is answered.
    PostYesNoAnswer(true);
    ClickOn(m.m_pLoadButtons[0]);   // DELETE
    EXPECT_FALSE(std::filesystem::exists("saves/bravo.sfl"));
    EXPECT_TRUE(std::filesystem::exists("saves/Alpha.sfl"));
    EXPECT_EQ(Names(m.m_pSflList), std::vector<std::string>{"alpha"});
    EXPECT_EQ(Names(m.m_pSaveList), std::vector<std::string>{"camp"});
    // LOAD of a scenario game starts it.
    ClickOn(m.m_pSflList->m_pFirstItem);
    m_log->screens.clear();
    ClickOn(m.m_pLoadButtons[1]);
    EXPECT_EQ(m_log->screens, std::vector<int32_t>{kScreenStartGame});
    EXPECT_STREQ(gPendingSaveName, "saves\\alpha.sfl");
    // A global that would otherwise carry this save name into the tests that follow.
    gPendingSaveName[0] = '\0';
    SetScreens(kScreenLoadGame, kScreenSoloMenu, kScreenStartGame);
    ShellMenus::LeaveLoadGame(gShellMenus);
    EXPECT_EQ(m.m_pSflList, nullptr);
    EXPECT_EQ(m.m_pLoadLabels[0], nullptr);
    EXPECT_EQ(gUiDispatcher->m_screenHandler, nullptr);
}

}  // namespace
