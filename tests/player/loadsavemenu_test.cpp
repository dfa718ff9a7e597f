// The load and save pages: the names they list from a saves folder, the name typed to save
// under, the question before an existing file is overwritten, Escape as CANCEL on the
// campaign screen, and the pages inside the pause panel of a mission.
#include "pausefixture.h"

#include "ui/button.h"
#include "ui/scrolllist.h"

#include "content/campaignwriter.h"
#include "content/kitfile.h"
#include "content/savewriter.h"
#include "mission/campaign.h"
#include "mission/campaignsave.h"
#include "mission/campaignmap.h"
#include "mission/level.h"
#include "mission/savegame.h"
#include "platform/filelist.h"
#include "platform/startupflags.h"
#include "platform/textutil.h"
#include "shell/boxclicks.h"
#include "shell/screens.h"
#include "ui/scrolllist.h"
#include "ui/textentry.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The campaign screen's tab row, hidden, and whether it is shown again.
void HideTabs()
{
    for (RadioButton* tab : gCampaignScreen->m_pTabs)
        if (tab)
            tab->Hide();
}
bool TabsShown() { return gCampaignScreen->m_pTabs[0] && gCampaignScreen->m_pTabs[0]->m_visible; }

class LoadSavePageTest : public PauseMenuTest {
protected:
    void SetUp() override
    {
        PauseMenuTest::SetUp();
        std::filesystem::create_directories(m_sound.Folder() + "/saves");
        CopyString(gLevelBaseName, "demo", sizeof gLevelBaseName);
        // No level is played: a mission save is refused before anything is written.
        CopyString(m_levelFolder, gLevelFolder, sizeof m_levelFolder);
        gLevelFolder[0] = '\0';
        gPendingSaveName[0] = '\0';
        gRestartRequested = 0;
        gAppActive = 1;   // a message box hands on the clicks of an active program only
    }
    void TearDown() override
    {
        LoadGameMenu(kPauseMenuClose);
        SaveGameMenu(kPauseMenuClose);
        gLoadSaveOnCampaignScreen = 0;
        delete gCampaignScreen;
        gCampaignScreen = nullptr;
        gLevelBaseName[0] = '\0';
        CopyString(gLevelFolder, m_levelFolder, sizeof gLevelFolder);
        gPendingSaveName[0] = '\0';
        gRestartRequested = 0;
        gCampaignGame = 0;
        gRestoringMissionSave = 0;
        DeleteCampaign();
        PauseMenuTest::TearDown();
    }
    void MakeSave(const std::string& name) { std::ofstream(m_sound.Folder() + "/saves/" + name) << "x"; }
    std::vector<uint8_t> Bytes(const std::string& name) const
    {
        std::ifstream in(m_sound.Folder() + "/saves/" + name, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    void WriteSave(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        ASSERT_TRUE(kit::WriteFile(m_sound.Folder() + "/saves/" + name, bytes));
    }
    static kit::CampaignBlock Block()
    {
        kit::CampaignBlock block;
        block.completed = {0, 0, 0};
        return block;
    }
    // A campaign of three missions begun from its table, as the campaign screens have it.
    void BeginCampaign()
    {
        kit::CampaignTable t;
        t.missionCount = 3;
        t.campaigns = {{0, 2, 1000}};
        t.missions = {{0, "demo.lfl", "0", "1,2", "First", 10, 10, 100}};
        ASSERT_TRUE(kit::WriteTextFile(m_sound.Folder() + "/fonts/camp.cmp", kit::CampaignTableText(t)));
        ASSERT_EQ(Campaign::Begin(), 1);
    }
    // The saves folder's files, each name with its text.
    std::vector<std::string> Saves() const
    {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(m_sound.Folder() + "/saves")) {
            std::ifstream in(entry.path());
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            files.push_back(entry.path().filename().string() + "=" + text);
        }
        std::sort(files.begin(), files.end());
        return files;
    }
    // A page opened as the campaign screen's LOAD and SAVE buttons open them.
    void OpenOnCampaignScreen(int page)
    {
        gCampaignScreen = new CampaignScreen;
        gLoadSaveOnCampaignScreen = 1;
        kPauseMenuHandlers[page](kPauseMenuBuild);
        kPauseMenuHandlers[page](kPauseMenuShow);
    }
    // The page opened by the main page's LOAD or SAVE in a paused single-player mission.
    static void OpenInMission(int page)
    {
        PauseOnMenu();
        GoTo(page);
        ASSERT_EQ(gPauseMenuPage, page);
    }
    char m_levelFolder[64] = {};
    static std::vector<std::string> Items(const ScrollList* list)
    {
        std::vector<std::string> names;
        for (Control* c = list ? list->m_pFirstItem : nullptr; c; c = c->m_pNextItem)
            names.push_back(GetItemText(static_cast<Button*>(c)));
        return names;
    }
    static void Type(int code)
    {
        DispatchShellMessage(HostMsg{nullptr, WM_CHAR, WPARAM(code), 1, 0, 0, 0});
    }
    static std::string EntryName()
    {
        char name[32];
        TakeSaveName(gSaveNameEntry->m_text, name, sizeof name);
        return name;
    }
};

TEST_F(LoadSavePageTest, TheListsShowPlainNamesLowerCasedWithoutTheExtensionInOrder)
{
    for (const char* name : {"Beta.sav", "alpha.sav", "z-1_x.sav", "my save.sav", "gamma.sfl", "Delta.SAV"})
        MakeSave(name);
    MakeSave(std::string(118, 'q') + ".sav");   // too long for the save paths
    OpenOnCampaignScreen(kPageLoad);
    EXPECT_EQ(Items(gLoadList), (std::vector<std::string>{"alpha", "beta", "delta", "z-1_x"}));
    EXPECT_STREQ(GetItemText(gCampaignScreen->m_pBriefingButton), "LOAD GAME");
    EXPECT_EQ(gCampaignScreen->m_pTextPanel, nullptr);
    // The page stands in the campaign screen's content rectangle.
    const LayoutRect& r = kCampaignTextPanel;
    EXPECT_EQ(gLoadList->m_rect.left, r.left + 10);
    EXPECT_EQ(gLoadList->m_rect.top, r.top + 20);
    EXPECT_EQ(gLoadButton->m_rect.left, r.left + 50);
    EXPECT_EQ(gLoadButton->m_rect.top, r.bottom - 20);
    EXPECT_EQ(gLoadCancel->m_rect.left, gLoadButton->m_rect.right + 170);
    EXPECT_EQ(gLoadCancel->GetWidth(), 90);

    char* names[kFileListMax];
    static char buffer[kFileListBufferSize];
    EXPECT_EQ(ListSaveNames("saves\\*.sfl", ".sfl", names, buffer), 1);
    EXPECT_STREQ(names[0], "gamma");
    // At most a hundred names.
    std::filesystem::create_directories(m_sound.Folder() + "/many");
    for (int i = 0; i < 105; ++i)
        std::ofstream(m_sound.Folder() + "/many/s" + std::to_string(100 + i) + ".sav") << "x";
    EXPECT_EQ(ListSaveNames("many\\*.sav", ".sav", names, buffer), 100);
}

TEST_F(LoadSavePageTest, TheSaveNameTakesTenCharactersAndSwallowsTheFullStop)
{
    OpenInMission(kPageSave);
    EXPECT_EQ(EntryName(), "demo");   // the mission's name is proposed
    for (int i = 0; i < 4; ++i)
        Type(8);
    Type('a');
    Type('.');
    Type('b');
    EXPECT_EQ(EntryName(), "ab");
    for (char c : std::string("cdefghijk"))
        Type(c);
    EXPECT_EQ(EntryName(), "abcdefghij");
    // A name that is empty once cut at the caret saves nothing.
    gSaveNameEntry->SetText("_");
    EXPECT_EQ(OnSaveButton(gSaveButton, 514, 0), 0);
    EXPECT_TRUE(Saves().empty());
    EXPECT_EQ(gPauseMenuPage, kPageSave);
    // Characters a path may not hold are dropped.
    char name[16];
    TakeSaveName("a b/c\\d_e", name, sizeof name);
    EXPECT_STREQ(name, "abcd");
}

TEST_F(LoadSavePageTest, SavingInAMissionOverAnExistingSaveAsksInTheConfirmBox)
{
    MakeSave("demo.sfl");
    OpenInMission(kPageSave);
    EXPECT_EQ(Items(gSaveList), std::vector<std::string>{"demo"});
    ClickOn(gSaveButton);
    ASSERT_EQ(gConfirmBoxOpen, 1);
    EXPECT_STREQ(gConfirmText->m_pText, "FILE OVERWRITE?");
    EXPECT_EQ(gSaveButton->m_registered, 0u);
    ClickOn(gConfirmNo);
    EXPECT_EQ(gConfirmBoxOpen, 0);
    EXPECT_EQ(gSaveButton->m_registered, 1u);
    const std::vector<std::string> before{"demo.sfl=x"};
    EXPECT_EQ(Saves(), before);

    ClickOn(gSaveButton);
    ClearSoundLog();
    ClickOn(gConfirmYes);
    // The mission cannot be saved here: the refusal, the old save as it was, and the page
    // stays open and says so until the name is edited.
    EXPECT_EQ(PlayedSounds(), (std::vector<int>{79}));
    EXPECT_EQ(Saves(), before);
    EXPECT_EQ(gPauseMenuPage, kPageSave);
    ASSERT_NE(gLoadSaveTitle, nullptr);
    EXPECT_STREQ(gLoadSaveTitle->m_pText, "SAVE FAILED");
    Type('x');
    EXPECT_STREQ(gLoadSaveTitle->m_pText, "SAVE GAME");

    // A dead Wraith saves nothing.
    m_wraith.m_hitPoints = 0;
    gSaveNameEntry->SetText("other");
    ClickOn(gSaveButton);
    EXPECT_EQ(Saves(), before);
    EXPECT_EQ(gConfirmBoxOpen, 0);

    ClickOn(gSaveCancel);
    EXPECT_EQ(gPauseMenuPage, kPageMain);
    EXPECT_EQ(gSaveList, nullptr);
    EXPECT_EQ(gLoadSaveTitle, nullptr);
    EXPECT_EQ(ActiveRows().size(), 7u);
}

TEST_F(LoadSavePageTest, ACampaignMissionListsAndSavesTheCampaignSaves)
{
    gCampaignGame = 1;
    MakeSave("camp.sav");
    MakeSave("single.sfl");
    OpenInMission(kPageSave);
    EXPECT_EQ(Items(gSaveList), std::vector<std::string>{"camp"});
    gSaveNameEntry->SetText("next");
    // Without the campaign's working copy (and with no mission played) nothing is saved and the
    // page stays.
    ClickOn(gSaveButton);
    EXPECT_FALSE(std::filesystem::exists(m_sound.Folder() + "/saves/next.sav"));
    EXPECT_EQ(gPauseMenuPage, kPageSave);
}

TEST_F(LoadSavePageTest, ACampaignMissionLoadsOnlyACampaignSaveThatHoldsAMission)
{
    gCampaignGame = 1;
    // "map" holds the campaign alone (word 0 is 0); "mid" a mission part after it.
    WriteSave("map.sav", kit::BuildCampaignBlock(Block()));
    WriteSave("mid.sav", kit::BuildSavFile(Block(), std::vector<uint8_t>(8, 0)));
    OpenInMission(kPageLoad);
    ASSERT_EQ(Items(gLoadList), (std::vector<std::string>{"map", "mid"}));
    ClickOn(gLoadList->GetItem(0));
    ClearSoundLog();
    ClickOn(gLoadButton);
    ASSERT_FALSE(PlayedSounds().empty());
    EXPECT_EQ(PlayedSounds().back(), 79);
    EXPECT_EQ(gRestartRequested, 0);
    EXPECT_EQ(gPauseMenuPage, kPageLoad);
    ClickOn(gLoadList->GetItem(1));
    ClickOn(gLoadButton);
    EXPECT_EQ(Bytes("temp"), Bytes("mid.sav"));
    EXPECT_EQ(gRestoringMissionSave, 1);
    EXPECT_STREQ(gPendingSaveName, "saves\\mid.sav");
    EXPECT_EQ(gRestartRequested, 1);
    EXPECT_EQ(gPauseMenuPage, kPageNone);
}

TEST_F(LoadSavePageTest, OnTheCampaignScreenAnExistingSaveIsOverwrittenOnlyAfterYes)
{
    MakeSave("camp.sav");
    OpenOnCampaignScreen(kPageSave);
    EXPECT_STREQ(GetItemText(gCampaignScreen->m_pBriefingButton), "SAVE GAME");
    ClickOn(gSaveList->m_pFirstItem);
    EXPECT_EQ(EntryName(), "camp");
    BeginCampaign();
    PostYesNoAnswer(false, 210, 100);
    ClickOn(gSaveButton);
    EXPECT_EQ(Bytes("camp.sav"), std::vector<uint8_t>{'x'});
    EXPECT_NE(gSaveList, nullptr);

    gCampaignScreen->SetSaved(0);
    HideTabs();
    PostYesNoAnswer(true, 210, 100);
    ClickOn(gSaveButton);
    EXPECT_EQ(Bytes("camp.sav"), EncodeCampaignBlock(*gCampaign));
    EXPECT_EQ(gSaveList, nullptr);   // saved: the page closes
    EXPECT_EQ(gLoadSaveOnCampaignScreen, 0);
    EXPECT_TRUE(TabsShown());
    EXPECT_EQ(gCampaignScreen->m_saved, 1);
}

TEST_F(LoadSavePageTest, EscapeOnTheCampaignScreenIsTheOpenPagesCancel)
{
    EXPECT_EQ(CancelLoadSavePage(), 0);
    MakeSave("one.sav");
    for (int page : {kPageLoad, kPageSave}) {
        OpenOnCampaignScreen(page);
        gPauseMenuPage = page;
        HideTabs();
        EXPECT_EQ(CancelLoadSavePage(), 1) << page;
        EXPECT_EQ(gLoadList, nullptr);
        EXPECT_EQ(gSaveList, nullptr);
        EXPECT_EQ(gLoadSaveOnCampaignScreen, 0);
        EXPECT_EQ(gPauseMenuPage, kPageNone);
        EXPECT_TRUE(TabsShown());
        EXPECT_EQ(CancelLoadSavePage(), 0);
        delete gCampaignScreen;
        gCampaignScreen = nullptr;
    }
    // A hidden page's CANCEL is not active: Escape leaves it.
    OpenOnCampaignScreen(kPageLoad);
    LoadGameMenu(kPauseMenuHide);
    EXPECT_EQ(CancelLoadSavePage(), 0);
}

TEST_F(LoadSavePageTest, LoadingOnTheCampaignScreenHandsTheChosenNameOn)
{
    WriteSave("first.sav", kit::BuildCampaignBlock(Block()));
    kit::CampaignBlock second = Block();
    second.money = 2;
    WriteSave("second.sav", kit::BuildCampaignBlock(second));
    OpenOnCampaignScreen(kPageLoad);
    gCampaignScreen->SetSaved(0);
    ClickOn(gLoadButton);   // nothing chosen: nothing loaded, the screen marked saved
    EXPECT_FALSE(std::filesystem::exists(m_sound.Folder() + "/saves/temp"));
    EXPECT_EQ(gCampaignScreen->m_saved, 1);
    ClickOn(gLoadList->GetItem(1));
    EXPECT_STREQ(gLoadChosenName, "second");
    ClickOn(gLoadButton);
    EXPECT_EQ(Bytes("temp"), Bytes("second.sav"));
}

TEST_F(LoadSavePageTest, LoadingInAMissionEndsItWithTheChosenSavePending)
{
    MakeSave("run.sfl");
    gTestScript = 1;   // a test script's levels are for the campaign screen's load only
    OpenInMission(kPageLoad);
    gTestScript = 0;
    EXPECT_EQ(Items(gLoadList), std::vector<std::string>{"run"});
    // Inside the pause panel: the title above, the list below it, the buttons at its foot.
    const PauseMenuLayout& l = PauseLayout();
    ASSERT_NE(gLoadSaveTitle, nullptr);
    EXPECT_STREQ(gLoadSaveTitle->m_pText, "LOAD GAME");
    EXPECT_EQ(gLoadSaveTitle->m_rect.top, l.top);
    EXPECT_EQ(gLoadList->m_rect.left, l.left + l.unit);
    EXPECT_EQ(gLoadList->m_rect.top, l.top + 20);
    EXPECT_EQ(gLoadButton->m_rect.bottom, l.bottom - l.unit - 1);
    EXPECT_LE(gLoadCancel->m_rect.right, l.right);
    ClickOn(gLoadButton);   // nothing chosen
    EXPECT_EQ(gRestartRequested, 0);
    ClickOn(gLoadList->m_pFirstItem);
    ClickOn(gLoadButton);
    EXPECT_STREQ(gPendingSaveName, "saves\\run.sfl");
    EXPECT_EQ(gRestartRequested, 1);
    EXPECT_EQ(gGamePaused, 0);
    EXPECT_EQ(gPauseMenuPage, kPageNone);
    EXPECT_TRUE(NothingBuilt());
    EXPECT_EQ(LocalTicks(), (std::vector<uint8_t>{PLAYER_QUIT_GAME}));
}

}  // namespace
