// The level and saved-game lists over folders of the test's own: the level list by screen,
// game type, network filter, folder and the every-level mode; a click choosing a level
// without starting it; START without a choice; LOAD of each kind of saved game (a refused
// one included); DELETE of a listed name only; the single-player starts; the level folder
// and the network game types.
#include "shell/levellists.h"

#include "boxclicks.h"
#include "content/kitfile.h"
#include "content/levelwriter.h"
#include "content/savewriter.h"
#include "mission/campaign.h"
#include "mission/campaignsave.h"
#include "mission/carry.h"
#include "mission/level.h"
#include "mission/missionloop.h"
#include "net/mpscreen.h"
#include "net/session.h"
#include "net/setuptimer.h"
#include "platform/startupflags.h"
#include "platform/textutil.h"
#include "shell/callbacks.h"
#include "shell/msgbox.h"
#include "shell/profile.h"
#include "shell/shellkeys.h"
#include "shellfixture.h"
#include "ui/button.h"
#include "ui/scrolllist.h"

#include <filesystem>
#include <fstream>
#include "support/localready.h"
#include "ui/textentry.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Fixture for the level and saved-game lists. It works on files in the sound fixture's own folder
// and sets the globals that the lists read to known values. The menus object is made without
// Build, so a test that needs a list in it stores the pointer itself.
class LevelListTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        gShellMenus = new ShellMenus;
        gProfile = new PlayerProfile;
        gAppActive = 1;
        gAllLevels = 0;
        gLevelTypeFilter = 4;
        CopyString(gLevelFolder, "grids", sizeof gLevelFolder);
        // Choices are plain strings in globals, where an empty string means that nothing is
        // chosen. They are cleared here so that a choice from an earlier test can't make START or
        // LOAD act.
        gSelectedLevel[0] = gSelectedSave[0] = gSelectedSfl[0] = '\0';
        gPendingSaveName[0] = '\0';
        gRestoringMissionSave = 0;
        gLevelChanged = gSettingsChanged = 0;
    }
    void TearDown() override
    {
        // The test's list goes before the base fixture is taken down. Tests that made none leave
        // the pointer null, and deleting that does nothing.
        delete m_list;
        delete gProfile;
        gProfile = nullptr;
        gAppActive = 0;
        gShellQuit = 0;
        gAllLevels = 0;
        gLevelTypeFilter = 4;
        CopyString(gLevelFolder, "grids", sizeof gLevelFolder);
        // Some tests start a local session by choosing a single-player start; it is ended here so
        // that the next test begins without one.
        EndLocalSession();
        ShellTest::TearDown();
    }

    // A level file of the folder whose text holds the keywords (none: no keyword line).
    static void WriteLevel(const std::string& folder, const std::string& name, const std::string& keywords)
    {
        kit::LevelSettingsWriter level;
        // The keywords are written as a comment in the level's text, which is where the list has
        // to find them. With none given the line is left out, which makes a level that fits no
        // game type.
        if (!keywords.empty())
            level.Comment(keywords);
        level.Set("INIT_ENERGY", 4000);
        // A failed ASSERT returns from this helper only. The test is marked as failed but goes on
        // with the file not written.
        ASSERT_TRUE(kit::WriteTextFile(folder + "/" + name + ".lfl", level.Text()));
    }
    static void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
    {
        ASSERT_TRUE(kit::WriteFile(path, bytes));
    }
    // A file that can't be opened gives an empty vector, so compare with known contents to tell a
    // missing file from an unchanged one.
    static std::vector<uint8_t> ReadBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    // A list as the screens make it, shown and taking clicks.
    ScrollList* MakeList(int32_t id = -1, ScrollListNotify notify = nullptr)
    {
        // The caller gets the pointer. Storing it in m_list hands it to TearDown for deletion.
        auto* list = new ScrollList(id, kListHoverTracking | kListClickable | kListStick, notify, nullptr);
        list->SetWidth(190);
        list->SetHeight(250);
        list->MoveTo(40, 100, 10);
        // The list is both shown and activated, as the tests then click its items by their place
        // on the screen.
        list->Show();
        list->Activate();
        return list;
    }
    static std::vector<std::string> Names(const ScrollList* list)
    {
        std::vector<std::string> names;
        for (Control* item = list->m_pFirstItem; item; item = item->m_pNextItem)
            names.push_back(GetItemText(static_cast<Button*>(item)));
        return names;
    }
    // Clicks the middle of the item by position, so the item must lie in the visible part of its
    // list, with nothing over it.
    static void ClickItem(Control* item)
    {
        Click((item->m_rect.left + item->m_rect.right) / 2, (item->m_rect.top + item->m_rect.bottom) / 2);
    }
    // Gives the first item with exactly this text, or null. ClickItem reads the item's rectangle
    // at once, so pass it only names that are listed.
    static Control* Item(const ScrollList* list, const std::string& name)
    {
        for (Control* item = list->m_pFirstItem; item; item = item->m_pNextItem)
            if (name == GetItemText(static_cast<Button*>(item)))
                return item;
        return nullptr;
    }

    // The list under test, deleted in TearDown. Another object that is given this pointer must let
    // go of it before then.
    ScrollList* m_list = nullptr;
};

TEST_F(LevelListTest, TheListFollowsTheScreenTheGameTypeAndTheNetworkFilter)
{
    // Two folders, with names in alphabetical order so that the expected lists are easy to read.
    // "bravo" and "charlie" carry two keywords each and show which one wins, "hotel" has none, and
    // notes.txt has a keyword but the wrong ending.
    const std::string grids = m_sound.Folder() + "/grids", custom = m_sound.Folder() + "/custom";
    WriteLevel(grids, "alpha", "QUICKSTART");
    WriteLevel(grids, "bravo", "QUICKSTART CAMPAIGN");
    WriteLevel(grids, "charlie", "MULTIPLAYER QUICKSTART");
    WriteLevel(grids, "delta", "MULTIPLAYER");
    WriteLevel(grids, "echo", "CAMPAIGN");
    WriteLevel(grids, "foxtrot", "RACETRACK");
    WriteLevel(grids, "golf", "DEATHMATCH");
    WriteLevel(grids, "hotel", "");
    WriteLevel(custom, "india", "QUICKSTART");
    ASSERT_TRUE(kit::WriteTextFile(grids + "/notes.txt", "QUICKSTART"));
    using Listed = std::vector<std::string>;
    // One state of the globals and the names that must then be listed. The target is the screen
    // being entered, or -1 when there is none.
    struct Case {
        const char* what;
        int32_t current, target;
        int32_t filter, gameType, allLevels;
        const char* folder;
        Listed listed;
    };
    // In the level choice the game type decides. Type 4 takes QUICKSTART but not with CAMPAIGN, so
    // "bravo" is out; type 5 leaves out "charlie" for its QUICKSTART. On the network screens the
    // filter decides instead, and there filter 5 takes "charlie" too.
    const Case cases[] = {
        {"quick start", kScreenLevelChoice, -1, 4, 4, 0, "grids", {"alpha", "charlie"}},
        {"multiplayer: none with CAMPAIGN or QUICKSTART", kScreenLevelChoice, -1, 4, 5, 0, "grids", {"delta"}},
        {"campaign", kScreenLevelChoice, -1, 4, 6, 0, "grids", {"bravo", "echo"}},
        {"another game type", kScreenLevelChoice, -1, 4, 7, 0, "grids", {}},
        {"every level", kScreenLevelChoice, -1, 4, 6, 1, "grids",
         {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel"}},
        {"being entered", kScreenMainMenu, kScreenLevelChoice, 4, 4, 0, "grids", {"alpha", "charlie"}},
        {"another screen", kScreenMainMenu, kScreenSoloMenu, 4, 4, 0, "grids", {}},
        {"the custom folder", kScreenLevelChoice, -1, 4, 4, 0, "custom", {"india"}},
        {"network racing", kScreenNetCreate, -1, 7, 4, 0, "grids", {"foxtrot"}},
        {"network deathmatch", kScreenNetSetup, -1, 8, 4, 0, "grids", {"golf"}},
        // The filter, not the game type; every level is no matter there.
        {"network normal", kScreenNetSetup, -1, 5, 6, 1, "grids", {"charlie", "delta"}},
    };
    // One list serves all the cases, so each fill must also remove the names of the case before
    // it.
    m_list = MakeList();
    for (const Case& c : cases) {
        SetScreens(c.current, -1, c.target);
        gLevelTypeFilter = c.filter;
        gAllLevels = c.allLevels;
        CopyString(gLevelFolder, c.folder, sizeof gLevelFolder);
        // A leftover choice that the fill has to clear, even in the cases where the list ends up
        // empty. The return value is 1 in those cases as well.
        CopyString(gSelectedLevel, "stale", sizeof gSelectedLevel);
        EXPECT_EQ(FillLevelList(m_list, 0, c.gameType), 1);
        EXPECT_EQ(Names(m_list), c.listed) << c.what;
        EXPECT_STREQ(gSelectedLevel, "") << c.what;
    }
}

TEST_F(LevelListTest, AClickChoosesTheLevelWithoutStartingIt)
{
    const std::string grids = m_sound.Folder() + "/grids";
    WriteLevel(grids, "alpha", "QUICKSTART");
    WriteLevel(grids, "beta", "QUICKSTART");
    SetScreens(kScreenLevelChoice);
    m_list = MakeList();
    FillLevelList(m_list, 0, 4);
    // Set beforehand so that the check below can see the click clear it: a newly chosen level
    // needs its loadout confirmed again.
    gLoadoutConfirmed = 1;
    // START without a choice does nothing.
    EXPECT_EQ(StartSelectedLevel(nullptr, 514, 0), 0);
    // The choice itself is kept without the file ending, while the file name to load has it:
    // "beta" against "beta.lfl".
    ClickItem(Item(m_list, "beta"));
    EXPECT_STREQ(gSelectedLevel, "beta");
    EXPECT_STREQ(gLevelFileName, "beta.lfl");
    EXPECT_STREQ(gLevelName, "beta.lfl");   // whose settings were read
    ASSERT_NE(gProfile->lastLevel, nullptr);
    EXPECT_STREQ(gProfile->lastLevel, "beta");
    // Choosing a level gives back the full technology credits, since what was spent belonged to
    // the level chosen before.
    EXPECT_EQ(gTechCreditsLeft, gTechCredits);
    EXPECT_EQ(gLevelChanged, 1);
    EXPECT_EQ(gSettingsChanged, 1);
    EXPECT_EQ(gLoadoutConfirmed, 0);
    EXPECT_TRUE(m_log->screens.empty()) << "a click starts nothing";
    // An empty name is filled in with "PLAYER" at the start. The result 1 and the logged screen
    // tell this start from the one above, which returned 0.
    gPlayerName[0] = '\0';
    EXPECT_EQ(StartSelectedLevel(nullptr, 514, 0), 1);
    EXPECT_STREQ(gPlayerName, "PLAYER");
    EXPECT_EQ(m_log->screens, std::vector<int32_t>{kScreenStartGame});
    // A refill forgets the choice, and START does nothing again.
    FillLevelList(m_list, 0, 4);
    EXPECT_STREQ(gSelectedLevel, "");
    EXPECT_EQ(StartSelectedLevel(nullptr, 514, 0), 0);
    // Still the one request from the successful start, so the refused one asked for no screen.
    EXPECT_EQ(m_log->screens.size(), 1u);
}

TEST_F(LevelListTest, TheHostsClickRefreshesTheNetworkSetUp)
{
    WriteLevel(m_sound.Folder() + "/grids", "delta", "MULTIPLAYER");
    SetScreens(kScreenNetSetup);
    gLevelTypeFilter = 5;
    m_list = MakeList();
    FillLevelList(m_list, 0, 5);
    LocalReady local;
    // The entry is built from the addresses of these locals, so they are declared before it and
    // live to the end of the test.
    const int font = 0;
    const int32_t zero = 0, width = 44, height = 12;
    TextEntry* frags = local.screen.m_pSettingEntries[0] = new TextEntry(-1, &font, "", &zero, &zero, &width, &height);
    gIsMultiplayer = gIsHost = 1;
    // The setting is put to 0 and the field to "x", so the field can match afterwards only if the
    // click wrote the level's value into it.
    gCarriedLevelSettings[12] = 0;
    frags->SetText("x");
    ClickItem(Item(m_list, "delta"));
    char text[16];
    frags->GetText(text, sizeof text);
    EXPECT_STREQ(text, std::to_string(gCarriedLevelSettings[12]).c_str());
    // A changed level also takes back the local player's ready mark. Ready() below sets it again,
    // so that the client's click is tested from the same state.
    EXPECT_TRUE(local.Unreadied());
    // A client's click only chooses.
    gIsHost = 0;
    local.Ready();
    frags->SetText("x");
    ClickItem(Item(m_list, "delta"));
    frags->GetText(text, sizeof text);
    EXPECT_STREQ(text, "x");
    EXPECT_FALSE(local.Unreadied());
    gIsMultiplayer = 0;
    gIsHost = 1;
}

// Fixture with a set of saved games, whole and damaged, and with both lists of the load screen
// filled from them.
class SavedGameTest : public LevelListTest {
protected:
    void SetUp() override
    {
        LevelListTest::SetUp();
        const std::string saves = m_sound.Folder() + "/saves/";
        kit::CampaignBlock block;
        block.completed = {0, 0, 0};
        // A campaign block alone is a whole save, "camp". "mid" has four more bytes for a mission
        // in progress, "cut" lacks the last byte, and "past" has its first byte changed. "outside"
        // lies one folder above "saves", where no choice may reach it.
        const std::vector<uint8_t> camp = kit::BuildCampaignBlock(block);
        WriteBytes(saves + "camp.sav", camp);
        WriteBytes(saves + "mid.sav", kit::BuildSavFile(block, {1, 2, 3, 4}));
        WriteBytes(saves + "cut.sav", std::vector<uint8_t>(camp.begin(), camp.end() - 1));
        std::vector<uint8_t> past = camp;
        past[0] = 200;   // an offset word that does not end the campaign block
        WriteBytes(saves + "past.sav", past);
        WriteBytes(saves + "game.sfl", {1, 2, 3, 4});
        WriteBytes(m_sound.Folder() + "/outside.sav", {0, 0, 0, 0});
        // Each list gets its own fill function as its notify handler, so clicks on its items
        // arrive in the same function that fills it.
        m_sfl = MakeList(674, FillSflList);
        m_sav = MakeList(673, FillSaveList);
        // The first list begins at 100 and is 250 high, so it ends at 350. Starting this one at
        // 360 keeps the two apart, and a click can hit only the list it is meant for.
        m_sav->MoveTo(40, 360, 10);
        // Both pointers are stored before the lists are filled, because a choice in one list must
        // also clear the choice in the other, which is found through the menus.
        gShellMenus->m_pSflList = m_sfl;
        gShellMenus->m_pSaveList = m_sav;
        FillSflList(m_sfl, 0, 0);
        FillSaveList(m_sav, 0, 0);
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(m_sound.Folder() + "/" + name); }

    ScrollList* m_sfl = nullptr;
    ScrollList* m_sav = nullptr;
};

TEST_F(SavedGameTest, TheListsHoldTheirGamesAndOneChoiceAtATime)
{
    // The damaged "cut" and "past" are listed as well: the list goes by the file's ending, and the
    // contents are judged only when the game is loaded.
    EXPECT_EQ(Names(m_sav), (std::vector<std::string>{"camp", "cut", "mid", "past"}));
    EXPECT_EQ(Names(m_sfl), (std::vector<std::string>{"game"}));
    ClickItem(Item(m_sav, "mid"));
    EXPECT_STREQ(gSelectedSave, "mid");
    ClickItem(Item(m_sfl, "game"));
    EXPECT_STREQ(gSelectedSfl, "game");
    EXPECT_STREQ(gSelectedSave, "");
    // Not just the chosen name is cleared but also the selected item, so the other list does not
    // go on showing a choice that no longer counts.
    EXPECT_EQ(m_sav->m_pSelectedItem, nullptr);
    ClickItem(Item(m_sav, "camp"));
    EXPECT_STREQ(gSelectedSfl, "");
    EXPECT_EQ(m_sfl->m_pSelectedItem, nullptr);
}

TEST_F(SavedGameTest, LoadTakesEachKindOfSavedGameToItsScreen)
{
    struct Case {
        const char* save;   // a ".sav" chosen, else
        const char* sfl;    // a ".sfl" chosen
        std::vector<int32_t> screens;
        const char* pending;
        int32_t restoring;
        const char* copied;   // the save now in "saves\\temp", or null when it stays as it was
        int sound;   // 78 taken, 79 refused
    };
    // A save with only a campaign block leads to the map and leaves nothing pending. One with a
    // mission behind it goes to the start screen with its path pending and the restoring mark set.
    // A ".sfl" game is pending too, but without that mark and without a copy to "temp".
    const Case cases[] = {
        {"camp", "", {kScreenCampaignMap}, "", 0, "camp", 78},
        {"mid", "", {kScreenStartGame}, "saves\\mid.sav", 1, "mid", 78},
        {"", "game", {kScreenStartGame}, "saves\\game.sfl", 0, nullptr, 78},
        {"", "", {}, "", 0, nullptr, 79},
    };
    for (const Case& c : cases) {
        m_log->screens.clear();
        // Known bytes in "temp" for each round, so that a file left alone can be told from one
        // that was overwritten.
        WriteBytes(m_sound.Folder() + "/saves/temp", {7, 7});
        gPendingSaveName[0] = '\0';
        gRestoringMissionSave = 0;
        // The names are put straight into the globals, with no click, so that the case with
        // nothing chosen can run through the same code.
        CopyString(gSelectedSave, c.save, sizeof gSelectedSave);
        CopyString(gSelectedSfl, c.sfl, sizeof gSelectedSfl);
        FreshSoundLog();
        // The return value is 1 even when nothing was chosen; the refusal shows only in the sound
        // and in the screens not asked for.
        EXPECT_EQ(OnLoadButton(nullptr, 514, 0), 1);
        EXPECT_EQ(m_log->screens, c.screens) << c.save << c.sfl;
        EXPECT_STREQ(gPendingSaveName, c.pending) << c.save << c.sfl;
        EXPECT_EQ(gRestoringMissionSave, c.restoring) << c.save << c.sfl;
        const std::vector<uint8_t> temp =
            c.copied ? ReadBytes(m_sound.Folder() + "/saves/" + c.copied + ".sav") : std::vector<uint8_t>{7, 7};
        EXPECT_EQ(ReadBytes(m_sound.Folder() + "/saves/temp"), temp) << c.save << c.sfl;
        EXPECT_EQ(PlayedSounds(), std::vector<int>{c.sound}) << c.save << c.sfl;
        EXPECT_STREQ(gSelectedSave, "");
        EXPECT_STREQ(gSelectedSfl, "");
    }
    ASSERT_NE(gProfile->lastLevel, nullptr);
    // The last case chose nothing, so the name remembered is still that of the third.
    EXPECT_STREQ(gProfile->lastLevel, "game");
}

TEST_F(SavedGameTest, ADamagedCampaignSaveIsRefusedWithItsMessage)
{
    // Four reasons for a refusal with the same message: a block cut short, a wrong offset, no such
    // file, and a file that exists but lies outside "saves".
    for (const char* refused : {"cut", "past", "missing", "../outside"}) {
        m_log->screens.clear();
        WriteBytes(m_sound.Folder() + "/saves/temp", {7, 7});
        CopyString(gSelectedSave, refused, sizeof gSelectedSave);
        FreshSoundLog();
        // The answer is posted before the button is pressed, because the message box is shown and
        // answered inside OnLoadButton, which returns only afterwards.
        PostOkAnswer();
        OnLoadButton(nullptr, 514, 0);
        EXPECT_TRUE(m_log->screens.empty()) << refused;
        EXPECT_EQ(ReadBytes(m_sound.Folder() + "/saves/temp"), (std::vector<uint8_t>{7, 7})) << refused;
        EXPECT_STREQ(gLastShellMessageText, "Incompatible saved game") << refused;
        // Only the first sound is checked, as the message box may add others after the refusal.
        EXPECT_EQ(PlayedSounds().front(), 79) << refused;
        EXPECT_STREQ(gPendingSaveName, "") << refused;
    }
}

TEST_F(SavedGameTest, DeleteRemovesOnlyTheListedNameInsideSaves)
{
    // NO keeps the file; YES removes it and both lists refill.
    ClickItem(Item(m_sav, "camp"));
    // Posted first, for the question is asked and answered within OnDeleteButton. After NO both
    // the file and the choice are still there, so the second press needs no new click.
    PostYesNoAnswer(false);
    OnDeleteButton(nullptr, 514, 0);
    EXPECT_TRUE(Exists("saves/camp.sav"));
    EXPECT_STREQ(gSelectedSave, "camp");
    PostYesNoAnswer(true);
    OnDeleteButton(nullptr, 514, 0);
    EXPECT_FALSE(Exists("saves/camp.sav"));
    EXPECT_EQ(Names(m_sav), (std::vector<std::string>{"cut", "mid", "past"}));
    EXPECT_STREQ(gSelectedSave, "");
    // The key does it too, for the ".sfl" game.
    ClickItem(Item(m_sfl, "game"));
    // 46 is the Delete key's code on Windows. No answer is posted here, so the key deletes without
    // asking, unlike the button.
    LoadScreenKey(46, 0, 0);
    EXPECT_FALSE(Exists("saves/game.sfl"));
    EXPECT_TRUE(Names(m_sfl).empty());
    // A name that is no plain file name of "saves", or whose file is gone, is refused.
    for (const char* name : {"../outside", "gone"}) {
        // Written directly, because neither name is in the list to be clicked. The choice staying
        // as it was shows that the lists were not refilled, since a refill would have cleared it.
        CopyString(gSelectedSave, name, sizeof gSelectedSave);
        FreshSoundLog();
        LoadScreenKey(46, 0, 0);
        EXPECT_EQ(PlayedSounds(), std::vector<int>{79}) << name;
        EXPECT_STREQ(gSelectedSave, name) << "the lists stay";
    }
    EXPECT_TRUE(Exists("outside.sav"));
    EXPECT_EQ(Names(m_sav), (std::vector<std::string>{"cut", "mid", "past"}));
    // With nothing chosen the key does nothing; other keys never.
    gSelectedSave[0] = '\0';
    FreshSoundLog();
    LoadScreenKey(46, 0, 0);
    LoadScreenKey('x', 0, 0);
    EXPECT_TRUE(PlayedSounds().empty());
    EXPECT_TRUE(Exists("saves/mid.sav"));
}

TEST_F(LevelListTest, TheSinglePlayerStartsNameTheirLevelsInAFreshSession)
{
    struct Case {
        const char* what;
        // All the starts have the same signature, so each can be a row of the table. The last
        // argument carries the number of the training mission, which StartTrainingMission needs to
        // tell 2 from 3.
        int32_t (*start)(UiObject*, int32_t, uint32_t);
        uint32_t number;
        const char* level;
        int32_t screen;
        int32_t training;
        int32_t entries[5];   // carried record entries 15, 14, 8, 47, 28
    };
    constexpr int32_t u = kCarryUnset;
    const Case cases[] = {
        {"demo", StartDemoLevel, 0, "demo.lfl", kScreenStartGame, 0, {u, u, u, u, u}},
        {"first training", StartFirstTraining, 1, "training1.lfl", kScreenTrainingVideo, 1, {0, 0, -1, -1, -1}},
        {"training 2", StartTrainingMission, 2, "Training2.lfl", kScreenTrainingVideo, 0, {0, 0, u, u, u}},
        {"training 3", StartTrainingMission, 3, "Training3.lfl", kScreenTrainingVideo, 0, {0, 0, u, u, u}},
    };
    for (const Case& c : cases) {
        m_log->screens.clear();
        // A value left from an earlier game, in entry 8. It must be gone after each start,
        // replaced by the unset mark or, in the first training, by -1.
        gCampaignPlayerRecords[0].m_values[8] = 7;   // a previous game's
        // Without a session to begin with, the check for a local one below proves that the start
        // opened it.
        gSessionState = kSessionNone;
        EXPECT_EQ(c.start(nullptr, 514, c.number), 1);
        EXPECT_STREQ(gLevelFileName, c.level) << c.what;
        EXPECT_EQ(m_log->screens, std::vector<int32_t>{c.screen}) << c.what;
        EXPECT_EQ(gSessionState, kSessionLocal) << c.what;
        EXPECT_EQ(gTrainingMission, c.training) << c.what;
        // The record entries in the same order as the columns of the table. The demo leaves all
        // five unset, while the training missions put 0 in 15 and 14.
        const int at[5] = {15, 14, 8, 47, 28};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(gCampaignPlayerRecords[0].m_values[at[i]], c.entries[i]) << c.what << " entry " << at[i];
    }
}

TEST_F(LevelListTest, TheFolderAndTheNetworkGameTypesRefreshTheListsShown)
{
    WriteLevel(m_sound.Folder() + "/grids", "delta", "MULTIPLAYER");
    SetScreens(kScreenNetSetup);
    gIsMultiplayer = gIsHost = 1;
    gLevelTypeFilter = 5;
    // The screen lives on this function's stack and the global points to it, so the global must be
    // cleared before the test ends.
    MultiplayerScreen screen;
    gMultiplayerScreen = &screen;
    screen.m_pLevelList = m_list = MakeList();
    // Each call switches to the other folder and refills the list. "custom" has no levels in this
    // test, so the list must become empty, and the second call brings "delta" back.
    ChooseLevelFolder(nullptr, 514, 0);
    EXPECT_STREQ(gLevelFolder, "custom");
    EXPECT_EQ(Names(m_list), std::vector<std::string>{});
    ChooseLevelFolder(nullptr, 514, 0);
    EXPECT_STREQ(gLevelFolder, "grids");
    EXPECT_EQ(Names(m_list), std::vector<std::string>{"delta"});
    const struct {
        int32_t (*select)(UiObject*, int32_t, uint32_t);
        int32_t filter;
        std::vector<std::string> listed;
    } types[] = {{SelectRaceLevels, 7, {}}, {SelectDeathmatchLevels, 8, {}}, {SelectNetworkLevels, 5, {"delta"}}};
    for (const auto& t : types) {
        t.select(nullptr, 514, 0);
        EXPECT_EQ(gLevelTypeFilter, t.filter);
        EXPECT_EQ(Names(m_list), t.listed) << t.filter;
    }
    // The list is taken out of the screen before the screen is destroyed, which leaves it to the
    // fixture alone to delete.
    screen.m_pLevelList = nullptr;
    gMultiplayerScreen = nullptr;
    gIsMultiplayer = 0;
}

}  // namespace
