// The campaign map screen's logic: a new campaign, the return from a won or lost mission (paid
// once, units and limits carried, a campaign switch), a restore, the mission buttons with their
// colours and the same-position rule, the briefing and the START action.
#include "content/campaignwriter.h"
#include "content/kitfile.h"
#include "content/savewriter.h"
#include "mission/campaign.h"
#include "mission/campaignmap.h"
#include "mission/campaignsave.h"
#include "mission/script.h"
#include "shell/boxclicks.h"
#include "shell/msgbox.h"
#include "shell/screens.h"
#include "shell/shellfixture.h"
#include "host/hosttime.h"
#include "host/hostwindow.h"
#include "ui/boxes.h"
#include "ui/button.h"
#include "ui/scrolllist.h"
#include "ui/display.h"
#include "ui/textlabel.h"
#include "units/unitstats.h"
#include "world/objects/objtype.h"
#include "world/sides/humanplayer.h"

#include <filesystem>
#include <memory>

namespace {

// The tests enter the campaign map through EnterCampaignScreen and check the campaign, the carry
// globals and the mission buttons it leaves behind. The screen the player comes from decides what
// entry does: the select screen begins a campaign, the debriefing applies a mission's result, a
// tab applies nothing, and a pending load restores a save. BeginAndStartMission leaves the
// campaign only in the temp file, from which ReturnFromMission brings it back, so the two run in
// that order. Values a mission script would set are put into the globals between them.
class CampaignMapTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(kit::MakeFolders(m_sound.Folder() + "/saves"));
        BuildObjectTypeTable();
        InitUnitStatsTables();
        m_player = std::make_unique<HumanPlayer>(0);
        // gPlayers only borrows the player that m_player owns, so TearDown clears the entry before
        // the fixture frees the object.
        gPlayers[0] = m_player.get();
        gCampaignScreen = new CampaignScreen;
        DeleteCampaign();
        ClearCampaignCarryState();
        gCurrentCampaign = 0;
        gCampaignMoney = 0;
        gCampaignLoadPending = gRestoringMissionSave = gCampaignGame = 0;
        gScriptMissionReward = 0;
        // A switch left over from another test would move the campaign on the next return from a
        // mission.
        gSwitchToCampaign = gSwitchToMission = kScriptUnset;
        for (int32_t& cap : gScriptTechLevelCaps)
            cap = kScriptUnset;
        WriteTable(Table());
    }
    void TearDown() override
    {
        DeleteMissionButtons();
        DeleteCampaign();
        ClearCampaignCarryState();
        delete gCampaignScreen;
        gCampaignScreen = nullptr;
        gPlayers[0] = nullptr;
        gLocalPlayer = nullptr;
        gCurrentCampaign = 0;
        gCampaignGame = 0;
        for (int32_t& v : gCampaignVariables)
            v = 0;
        ShellTest::TearDown();
    }
    // Campaign 0: missions 0-2 (0 reveals itself and unlocks 1 and 2, both at one place);
    // campaign 1: missions 3-4; campaign 2: missions 5-11.
    static kit::CampaignTable Table()
    {
        // The last number of each campaign is its start money. Missions without a line, such as
        // 5-7, still exist because the count is 12; they just have no level name.
        kit::CampaignTable t;
        t.missionCount = 12;
        t.campaigns = {{0, 2, 20000}, {3, 4, 15000}, {5, 11, 9000}};
        t.missions = {
            {0, "camp01.lfl", "0", "1,2", "First", 100, 100, 1000},
            {1, "camp02.lfl", "", "", "Second", 300, 100, 1500},
            {2, "camp03.lfl", "", "", "Third", 300, 100, 2000},
            {3, "camp04.lfl", "3", "4", "Fourth", 100, 200, 700},
            {8, "camp09.lfl", "", "", "Ninth", 400, 300, 100},
        };
        return t;
    }
    void WriteTable(const kit::CampaignTable& table)
    {
        ASSERT_TRUE(kit::WriteTextFile(m_sound.Folder() + "/fonts/camp.cmp", kit::CampaignTableText(table)));
    }
    // The campaign begun from the select screen, then the start of its current mission as the
    // map's leave makes it: "saves\temp" written and the campaign gone.
    void BeginAndStartMission()
    {
        SetScreens(kScreenCampaignMap, kScreenCampaignSelect);
        ASSERT_EQ(EnterCampaignScreen(), 1);
        ASSERT_NE(gCampaign, nullptr);
        // The save must come before DeleteCampaign, since afterwards the temp file is the only
        // place that holds the campaign.
        ASSERT_EQ(gCampaign->Save(nullptr, 1), 1);
        DeleteMissionButtons();
        DeleteCampaign();
    }
    // The debriefing's return to the map.
    void ReturnFromMission(int won)
    {
        // Set before the screen is entered, because entry from the debriefing reads the outcome to
        // decide on payment and completion.
        m_player->m_counters.m_missionOutcome = won;
        SetScreens(kScreenCampaignMap, kScreenDebrief);
        ASSERT_EQ(EnterCampaignScreen(), 1);
    }
    std::vector<int32_t> Buttons() const
    {
        // A slot's index is its mission number, so the result lists the missions that have a
        // button in ascending order.
        std::vector<int32_t> ids;
        for (int id = 0; id < kMissionButtonSlots; ++id)
            if (gMissionButtons[id])
                ids.push_back(id);
        return ids;
    }

    std::unique_ptr<HumanPlayer> m_player;
};

TEST_F(CampaignMapTest, ANewCampaignStartsWithItsMoneyTheFreshRecordsAndItsFirstMission)
{
    gCurrentCampaign = 1;
    SetScreens(kScreenCampaignMap, kScreenCampaignSelect);
    ASSERT_EQ(EnterCampaignScreen(), 1);
    EXPECT_EQ(gCampaignMoney, 15000);
    EXPECT_EQ(gCampaign->m_pCurrentMission->m_number, 3);
    EXPECT_EQ(gCampaignPlayerRecords[0].m_values[kRecordMoney], 2000);
    EXPECT_EQ(gCampaignPlayerRecords[0].m_values[28], 0);   // campaign 1 has the light turret
    EXPECT_EQ(Buttons(), std::vector<int32_t>{3});
    const BlinkPanel* button = gMissionButtons[3];
    EXPECT_EQ(button->m_pBackground->m_colour, 246);   // the current mission's outer box
    EXPECT_EQ(button->m_pFrame->m_colour, 246);
    EXPECT_EQ(button->m_pFrame->m_blinkOn, 1u);
    // Mission 3 lies at 100,200: the outer box starts 20 to the left of that, the frame one
    // further in, and the label 25 below.
    EXPECT_EQ(button->m_pBackground->m_rect.left, 80);
    EXPECT_EQ(button->m_pFrame->m_rect.left, 81);
    EXPECT_EQ(button->m_pLabel->m_rect.top, 225);
    EXPECT_EQ(button->m_pHotSpot->m_parameter, 3u);
    EXPECT_EQ(gUiDispatcher->m_screenHandler, CampaignScreenKey);
}

TEST_F(CampaignMapTest, AMissingTableKeepsThePlayerOnTheSelectScreen)
{
    ASSERT_TRUE(kit::WriteTextFile(m_sound.Folder() + "/fonts/camp.cmp", "# nothing\n"));
    SetScreens(kScreenCampaignMap, kScreenCampaignSelect);
    // The answer is queued before the call because the message box opens inside
    // EnterCampaignScreen and waits there for it.
    PostOkAnswer(240, 120);
    EXPECT_EQ(EnterCampaignScreen(), 0);
    EXPECT_EQ(gCampaign, nullptr);
    EXPECT_STREQ(gLastShellMessageText, "Campaign table missing or damaged");
    EXPECT_EQ(m_log->screens, std::vector<int32_t>{kScreenCampaignSelect});
}

TEST_F(CampaignMapTest, AWonMissionIsPaidOnceAndCompletedAndItsUnitsAndLimitsCarried)
{
    BeginAndStartMission();
    // Each kind of unit gets a different count, so two kinds swapped on the way into the record
    // would show.
    m_player->m_freeUnits[kFreeSoldiers] = 3;
    m_player->m_freeUnits[kFreeHeavyTanks] = 1;
    m_player->m_freeUnits[kFreeAavs] = 2;
    m_player->m_freeUnits[kFreeBombers] = 4;
    m_player->m_freeUnits[kFreeLightTanks] = 6;
    gCampaignPlayerRecords[0].m_values[kRecordFreeLightTanks] = 1;
    gScriptMissionReward = 500;
    const int32_t limit = gCampaignTechLimits[22];
    const int32_t highest = TechItemLevelCount(22) - 1;
    // If the limit already were the highest level, raising it would change nothing and the check
    // after the return would prove nothing.
    ASSERT_LT(limit, highest);
    gScriptTechLevelCaps[22] = highest;       // raised
    gScriptTechLevelCaps[23] = highest + 5;   // above the highest level: kept as it was
    const int32_t limit23 = gCampaignTechLimits[23];
    gCampaignVariables[4] = 44;
    ReturnFromMission(1);

    EXPECT_EQ(gCampaign->GetMission(0)->m_completed, 1);
    // The start money, mission 0's reward from the table and the script's extra reward.
    EXPECT_EQ(gCampaignMoney, 20000 + 1000 + 500);
    const int32_t* r = gCampaignPlayerRecords[0].m_values;
    EXPECT_EQ(r[kRecordLives], 5);
    EXPECT_EQ(r[kRecordFreeSoldiers], 3);
    EXPECT_EQ(r[kRecordFreeTanks], 1);
    EXPECT_EQ(r[kRecordFreeAavs], 2);
    EXPECT_EQ(r[kRecordFreeBombers], 4);
    EXPECT_EQ(r[kRecordFreeLightTanks], 0);   // the light tanks left in the mission stay there
    EXPECT_EQ(gCampaignTechLimits[22], highest);
    EXPECT_EQ(gCampaignTechLimits[23], limit23);
    EXPECT_EQ(gCampaignVariableSnapshot[4], 44);
    // Mission 0 is completed (colour 250); 1 and 2 share a place: only 2 has a button.
    EXPECT_EQ(Buttons(), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(gMissionButtons[0]->m_pBackground->m_colour, 249);   // current and completed
    EXPECT_EQ(gMissionButtons[0]->m_pFrame->m_blinkOn, 0u);
    EXPECT_EQ(gMissionButtons[2]->m_pBackground->m_colour, 240);

    // Back from a tab: nothing is applied again.
    SetScreens(kScreenCampaignMap, kScreenResearch);
    ASSERT_EQ(EnterCampaignScreen(), 1);
    EXPECT_EQ(gCampaignMoney, 21500);
    EXPECT_EQ(gScriptMissionReward, 0);
}

TEST_F(CampaignMapTest, ALostMissionPaysNothingButCarriesTheUnitsAndLimits)
{
    BeginAndStartMission();
    m_player->m_freeUnits[kFreeSoldiers] = 2;
    gScriptMissionReward = 500;
    const int32_t highest = TechItemLevelCount(22) - 1;
    gScriptTechLevelCaps[22] = highest;
    ReturnFromMission(0);
    EXPECT_EQ(gCampaign->GetMission(0)->m_completed, 0);
    // Neither the table's 1000 nor the script's 500 is added, though units and limits are carried
    // just as after a win.
    EXPECT_EQ(gCampaignMoney, 20000);
    EXPECT_EQ(gCampaignPlayerRecords[0].m_values[kRecordFreeSoldiers], 2);
    EXPECT_EQ(gCampaignTechLimits[22], highest);
    // Mission 0 isn't completed, so it unlocks nothing, and it keeps its button because it reveals
    // itself.
    EXPECT_EQ(Buttons(), std::vector<int32_t>{0});
}

TEST_F(CampaignMapTest, ASwitchToCampaign2Mission3StartsItsFourthMission)
{
    BeginAndStartMission();
    gSwitchToCampaign = 2;
    gSwitchToMission = 3;
    ReturnFromMission(1);
    EXPECT_EQ(gCurrentCampaign, 2);
    // The script counts missions from 0 within the campaign, so 3 is added to campaign 2's first
    // mission, 5.
    EXPECT_EQ(gCampaign->m_pCurrentMission->m_number, 8);   // 5 + 3
    EXPECT_EQ(gCampaign->m_startMission, 8);
    EXPECT_EQ(gSwitchToCampaign, kScriptUnset);
    EXPECT_EQ(Buttons(), std::vector<int32_t>{8});
    // The won mission's 1000 is added to the 20000 in hand; campaign 2's own start money of 9000
    // isn't taken on a switch.
    EXPECT_EQ(gCampaignMoney, 21000);

    // The start mission travels with the campaign into the next return.
    ASSERT_EQ(gCampaign->Save(nullptr, 1), 1);
    DeleteCampaign();
    // The switch globals were reset by the first return, so mission 8 can only come from the start
    // mission in the temp file. The campaign's range then begins at 8 and no longer at 5.
    ReturnFromMission(0);
    EXPECT_EQ(gCampaign->m_pCurrentMission->m_number, 8);
    int32_t first = -1, last = -1;
    gCampaign->GetCampaignRange(2, &first, &last);
    EXPECT_EQ(first, 8);
    EXPECT_EQ(last, 11);
}

TEST_F(CampaignMapTest, TheLowerOfTwoMissionsAtOnePlaceGivesItsButtonAndBeingCurrent)
{
    BeginAndStartMission();
    ReturnFromMission(1);
    // Missions 1 and 2 both lie at 300,100. Choosing 1 therefore makes 2 the current mission, and
    // the launch button shows 2's level name in capitals without its extension.
    ChooseCampaignMission(nullptr, 514, 1);
    EXPECT_EQ(gCampaign->m_pCurrentMission->m_number, 2);
    EXPECT_EQ(Buttons(), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(gMissionButtons[2]->m_pBackground->m_colour, 246);
    EXPECT_STREQ(GetItemText(gCampaignScreen->m_pLaunchButton), "CAMP03");
}

TEST_F(CampaignMapTest, TheBriefingAndTheStartOfAMission)
{
    BeginAndStartMission();
    ReturnFromMission(1);
    FreshSoundLog();
    ChooseCampaignMission(nullptr, 514, 0);
    EXPECT_STREQ(GetItemText(gCampaignScreen->m_pBriefingButton), "Mission Briefing:");
    EXPECT_STREQ(GetItemText(gCampaignScreen->m_pLaunchButton), "CAMP01");
    // A completed mission can still be chosen and its briefing read, but not started again.
    EXPECT_EQ(gCampaignScreen->m_pLaunchButton->m_state, kControlDisabled);   // completed
    EXPECT_STREQ(gLevelFileName, "camp01.lfl");
    // Clears the sounds of the choice, so the log holds only what the refused start plays.
    FreshSoundLog();
    StartCampaignMission(nullptr, 514, 0);
    EXPECT_EQ(PlayedSounds(), std::vector<int>{79});
    EXPECT_EQ(gCampaignGame, 0);

    ChooseCampaignMission(nullptr, 514, 2);
    EXPECT_EQ(gCampaignScreen->m_pLaunchButton->m_state, kControlNormal);
    EXPECT_EQ(gCampaignScreen->m_pLaunchButton->m_registered, 1u);
    StartCampaignMission(nullptr, 514, 0);
    // The game is marked as a campaign game at once, but the screen change waits: it hasn't come
    // after 900 and has after 200 more.
    EXPECT_EQ(gCampaignGame, 1);
    m_log->screens.clear();
    RunFor(900);
    EXPECT_TRUE(m_log->screens.empty());
    RunFor(200);
    EXPECT_EQ(m_log->screens, std::vector<int32_t>{kScreenStartGame});

    ChooseCampaignMission(nullptr, 514, uint32_t(-4));   // no such mission: nothing changes
    EXPECT_EQ(gCampaign->m_pCurrentMission->m_number, 2);
    // Numbers just outside the range, -1 and 32, fall back to sound 90. Inside it the sound isn't
    // the number plus a fixed amount: 12 gives 114, but 31 gives 128.
    EXPECT_EQ(BriefingSound(-1), 90);
    EXPECT_EQ(BriefingSound(12), 114);
    EXPECT_EQ(BriefingSound(31), 128);
    EXPECT_EQ(BriefingSound(32), 90);
}

// The opening film of a level plays in a loop of its own to its end, and a click ends it;
// a quit during it ends it and is passed on. A level without a film of its own shows the
// generic one; without either nothing is shown.
TEST_F(CampaignMapTest, ACampaignFilmPlaysToItsEndOrAClickAndPassesAQuitOn)
{
    namespace fs = std::filesystem;
    const fs::path video = fs::path(m_sound.Folder()) / "video";
    fs::create_directories(video);
    // The video folder is still empty here, so neither the level's own film nor the generic one is
    // found.
    EXPECT_EQ(PlayCampaignFilm("camp01.lfl", kFilmOpening), 0);
    fs::copy_file(fs::path(TESSAROK_DEMO_DIR) / "video" / "camp01_in.smk", video / "camp01_in.smk");
    // The film runs in a loop of its own, and the screen's dispatcher must be back in place when
    // it ends.
    UiDispatcher* kept = gUiDispatcher;
    const uint32_t start = HostTimeMs();
    EXPECT_EQ(PlayCampaignFilm("camp01.lfl", kFilmOpening), 1);
    EXPECT_GE(HostTimeMs() - start, 900u);   // its 30 frames
    EXPECT_EQ(gUiDispatcher, kept);
    EXPECT_EQ(gCursorShown, 1);

    // Posted beforehand because the call returns only when the film is over. Ending within 500 ms,
    // against at least 900 for the whole film, shows that the click cut it short.
    PostClick(320, 240);
    const uint32_t clicked = HostTimeMs();
    EXPECT_EQ(PlayCampaignFilm("camp01.lfl", kFilmOpening), 1);
    EXPECT_LT(HostTimeMs() - clicked, 500u);

    HostPostQuitMessage(0);
    EXPECT_EQ(PlayCampaignFilm("camp01.lfl", kFilmOpening), 1);
    HostMsg msg;
    bool quit = false;
    // Reads the queue to its end, since other messages may come before the quit, and also takes
    // the quit out so that it can't reach a later test.
    while (HostPeekMessage(&msg, PM_REMOVE))
        quit = quit || msg.message == WM_QUIT;
    EXPECT_TRUE(quit);
}

TEST_F(CampaignMapTest, ALoadedCampaignSaveIsRestoredOnEntry)
{
    kit::CampaignBlock block;
    // One flag for each of the table's twelve missions; a block with a different count is refused.
    block.completed.assign(12, 0);
    block.completed[3] = 1;
    block.money = 31337;
    block.currentMission = 4;
    block.currentCampaign = 1;
    block.startMission = 3;
    block.records[0][kRecordMoney] = 1234;
    ASSERT_TRUE(kit::WriteFile(m_sound.Folder() + "/saves/temp", kit::BuildCampaignBlock(block)));
    gCampaignLoadPending = 1;
    SetScreens(kScreenCampaignMap, kScreenCampaignMap);
    ASSERT_EQ(EnterCampaignScreen(), 1);
    EXPECT_EQ(gCampaignLoadPending, 0);
    EXPECT_EQ(gCampaignMoney, 31337);
    EXPECT_EQ(gCurrentCampaign, 1);
    // The block names mission 4 as current, but entering the map goes to the start mission, 3,
    // even though it is completed.
    EXPECT_EQ(gCampaign->m_pCurrentMission->m_number, 3);   // the start mission is the next one
    EXPECT_EQ(gCampaignPlayerRecords[0].m_values[kRecordMoney], 1234);
    // Mission 3 shows as completed, and mission 4 because 3 unlocks it.
    EXPECT_EQ(Buttons(), (std::vector<int32_t>{3, 4}));
}

}  // namespace
