// The campaign: the table's reading (header, separators, comments, lists and ranges, what is
// refused or skipped), visibility and playability, the campaign block and its restore.
#include "mission/campaignfixture.h"

#include "content/savewriter.h"
#include "ui/image.h"
#include "ui/namedbitmap.h"

#include <cstring>

namespace {

// The tests write a campaign table into a temporary folder, have Campaign::Begin build the global
// gCampaign from it, and check the missions, lists and carry globals that result.
// CampaignGraphTest starts every test from one small mission graph and asks which missions are
// visible or playable as missions are completed. The block tests save that state, compare the file
// with bytes the kit builds from the same globals, and read it back. Money, current campaign,
// limits and records are globals too, so a test sets them in a fixed order around Begin.
std::vector<int32_t> Numbers(const MissionList& list)
{
    std::vector<int32_t> out;
    for (const CampaignMission* m : list.m_missions)
        out.push_back(m->m_number);
    return out;
}

TEST_F(CampaignTest, TheHeaderGivesTheMissionsTheirCampaignsAndTheStartMoney)
{
    // The header's fields are the mission count, the campaign count, the first missions, the last
    // missions and the start money. With last missions 1,2 campaign 0 takes missions 0-1 and
    // campaign 1 takes mission 2, which gives {0, 0, 1}.
    struct Case {
        const char* header;
        std::vector<int32_t> campaigns;   // of each mission
        std::vector<int32_t> money;
        std::vector<int32_t> first, last;
    };
    const Case cases[] = {
        {"3\t1\t0\t2\t5000\n", {0, 0, 0}, {5000}, {0}, {2}},
        {"3\t2\t0,2\t1,2\t5000,7000\n", {0, 0, 1}, {5000, 7000}, {0, 2}, {1, 2}},
        // Several tabs in a row are one separator.
        {"3\t\t\t2\t\t0,2\t1,2\t\t5000,7000\n", {0, 0, 1}, {5000, 7000}, {0, 2}, {1, 2}},
        // Comments and blank lines before the header, a Windows line break.
        {"   \n   # a note\n# another\n\n3\t1\t0\t2\t5000\r\n", {0, 0, 0}, {5000}, {0}, {2}},
    };
    for (const Case& c : cases) {
        WriteTable(c.header);
        // From the second case on, Begin runs while the campaign of the case before still exists,
        // and gCampaign must then describe the new table alone.
        ASSERT_EQ(Campaign::Begin(), 1) << c.header;
        ASSERT_NE(gCampaign, nullptr);
        std::vector<int32_t> campaigns;
        for (const CampaignMission* m : gCampaign->m_missions.m_missions)
            campaigns.push_back(m->m_campaign);
        EXPECT_EQ(campaigns, c.campaigns) << c.header;
        EXPECT_EQ(gCampaign->m_startMoney, c.money) << c.header;
        EXPECT_EQ(Numbers(gCampaign->m_firstMissions), c.first) << c.header;
        EXPECT_EQ(Numbers(gCampaign->m_lastMissions), c.last) << c.header;
        EXPECT_EQ(gCampaign->GetTableEntry(int32_t(c.money.size()) - 1), c.money.back());
        EXPECT_EQ(gCampaign->m_pCurrentMission->m_number, 0);
        EXPECT_EQ(gCampaign->m_startMission, kCampaignUnset);
    }
}

TEST_F(CampaignTest, AMissingOrBrokenTableMakesNoCampaign)
{
    // This has to run before the first WriteTable, since the fixture makes the fonts folder but no
    // table in it.
    EXPECT_EQ(Campaign::Begin(), 0);   // no file
    EXPECT_EQ(gCampaign, nullptr);
    // In the last text campaign 0 ends at mission 1, so campaign 1 covers 2-3 and its first
    // mission, 1, lies before that range.
    const char* broken[] = {
        "",                                   // no header at all
        "# only a comment\n",
        "0\t1\t0\t0\t100\n",                  // no missions
        "60\t51\t0\t59\t100\n",               // more than 50 campaigns
        "3\t2\t0,2\t2,1\t100,100\n",          // last missions not increasing
        "3\t1\t0\t5\t100\n",                  // a last mission outside the table
        "4\t2\t0,1\t1,3\t100,100\n",          // a first mission outside its own range
    };
    for (const char* text : broken) {
        WriteTable(text);
        EXPECT_EQ(Campaign::Begin(), 0) << text;
        EXPECT_EQ(gCampaign, nullptr) << text;
    }
}

TEST_F(CampaignTest, MissionLinesFillTheirMissionsAndBadItemsAreSkipped)
{
    const std::string name60(60, 'n');
    // A mission line holds the number, level name, missions revealed, missions unlocked, text, map
    // position and reward. Mission 2 has two lines, 9 is beyond the eight missions 0-7, and x is
    // no number; none of this makes Begin fail.
    WriteTable("8\t1\t0\t7\t100\n"
               "0\tfirst.lfl\t3-5\t1-2,4-6\tThe text\t120,340\t2500\n"
               "1\tsecond.lfl\t6-4\t7\tSecond\t1,2\t5\n"
               "2\ttwice.lfl\t1\t2\tOld\t5,5\t1\n"
               "2\t" + name60 + "\t3\t3\tNew\t6,7\t2\n"
               "9\tnowhere.lfl\t1\t1\tNo such mission\t1,1\t1\n"
               "3\tbadlist.lfl\t1,99,2\t99,1\tItems\t1,1\t1\n"
               "x\tnonumber.lfl\t1\t1\tNo number\t1,1\t1\n");
    ASSERT_EQ(Campaign::Begin(), 1);
    const CampaignMission* m0 = gCampaign->GetMission(0);
    // The line numbered x comes last, so if it were read as mission 0 its name would have replaced
    // this one.
    EXPECT_STREQ(m0->m_name, "first.lfl");
    EXPECT_STREQ(m0->m_text, "The text");
    EXPECT_EQ(Numbers(m0->m_reveals), (std::vector<int32_t>{3, 4, 5}));
    EXPECT_EQ(Numbers(m0->m_unlocks), (std::vector<int32_t>{1, 2, 4}));   // the final range reads as 4
    EXPECT_EQ(m0->m_revealCount, 3);
    EXPECT_EQ(m0->m_unlockCount, 3);
    EXPECT_EQ(m0->m_mapX, 120);
    EXPECT_EQ(m0->m_mapY, 340);
    EXPECT_EQ(m0->m_reward, 2500);

    const CampaignMission* m1 = gCampaign->GetMission(1);
    EXPECT_TRUE(m1->m_reveals.m_missions.empty());   // 6-4 adds nothing
    EXPECT_EQ(Numbers(m1->m_unlocks), std::vector<int32_t>{7});

    // A second line overwrites the texts, the position and the reward and appends to the lists;
    // a name of 50 or more characters is cut to 49 and terminated.
    const CampaignMission* m2 = gCampaign->GetMission(2);
    EXPECT_EQ(std::string(m2->m_name), name60.substr(0, 49));
    EXPECT_STREQ(m2->m_text, "New");
    EXPECT_EQ(Numbers(m2->m_reveals), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(Numbers(m2->m_unlocks), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(m2->m_mapX, 6);
    EXPECT_EQ(m2->m_reward, 2);

    // Items naming no mission are skipped; the rest of the list is kept.
    const CampaignMission* m3 = gCampaign->GetMission(3);
    EXPECT_EQ(Numbers(m3->m_reveals), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(Numbers(m3->m_unlocks), std::vector<int32_t>{1});
    // Missions 4-7 have no line of their own; an empty name shows that the line for mission 9 was
    // not stored in one of them.
    for (int k = 4; k < 8; ++k)
        EXPECT_STREQ(gCampaign->GetMission(k)->m_name, "") << k;
}

TEST_F(CampaignTest, BeginTakesEachTechItemsCapOfTheCampaign)
{
    WriteTable("3\t1\t0\t2\t100\n");
    for (int32_t campaign : {0, 1, 2}) {
        // Begin takes the caps by this number, so it is set first. The table has a single
        // campaign, yet Begin must succeed for 1 and 2 as well.
        gCurrentCampaign = campaign;
        ASSERT_EQ(Campaign::Begin(), 1);
        for (int i = 0; i < kCampaignTechItems; ++i) {
            // Levels count from 0. With five levels the highest is 4: a cap of 2 gives 2, while a
            // cap of 7 or no cap gives 4.
            const int32_t highest = TechItemLevelCount(i) - 1;
            const int32_t cap = GetTechLevelCap(i, campaign);
            EXPECT_EQ(gCampaignTechLimits[i], cap != TechLevelCapNone && cap <= highest ? cap : highest) << i;
        }
    }
    gCampaignVariableSnapshot[5] = 9;
    ASSERT_EQ(Campaign::Begin(), 1);
    EXPECT_EQ(gCampaignVariableSnapshot[5], 0);
}

// Range 0-5: mission 0 reveals 1 and 2 and unlocks 1 and 2; mission 2 unlocks 3 and 4.
class CampaignGraphTest : public CampaignTest {
protected:
    void SetUp() override
    {
        CampaignTest::SetUp();
        // The reversed range 1-0 adds no mission, which gives missions 2 and 4 an empty reveal
        // list while the fields after it keep their places.
        WriteTable("6\t1\t0\t5\t100\n"
                   "0\tm0\t1,2\t1,2\tA\t1,1\t1\n"
                   "2\tm2\t1-0\t3,4\tB\t1,1\t1\n"
                   "4\tm4\t1-0\t5\tC\t1,1\t1\n");
        ASSERT_EQ(Campaign::Begin(), 1);
    }
    std::vector<int32_t> Visible() const
    {
        std::vector<int32_t> out;
        for (int k = 0; k <= 5; ++k)
            if (gCampaign->IsMissionVisible(0, 5, k))
                out.push_back(k);
        return out;
    }
    std::vector<int32_t> Playable() const
    {
        std::vector<int32_t> out;
        for (int k = 0; k <= 5; ++k)
            if (gCampaign->IsMissionPlayable(0, 5, k))
                out.push_back(k);
        return out;
    }
};

TEST_F(CampaignGraphTest, BeforeAnyIsCompletedTheFirstMissionsRevealListShows)
{
    EXPECT_EQ(Visible(), (std::vector<int32_t>{1, 2}));   // mission 0 itself only if it revealed itself
    // Being visible and being playable are separate: mission 0 can be played though it is not
    // shown, while 1 and 2 are shown but still locked.
    EXPECT_EQ(Playable(), std::vector<int32_t>{0});
}

TEST_F(CampaignGraphTest, VisibilityFollowsTheHighestCompletedAndPlayabilityEveryCompleted)
{
    gCampaign->GetMission(0)->m_completed = 1;
    EXPECT_EQ(Visible(), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(Playable(), (std::vector<int32_t>{1, 2}));
    gCampaign->GetMission(2)->m_completed = 1;
    // Completed missions 0 and 2 stay visible, and 2 adds 3 and 4. Mission 1 drops out because
    // only mission 0 unlocks it, yet it remains playable.
    EXPECT_EQ(Visible(), (std::vector<int32_t>{0, 2, 3, 4}));   // mission 2's unlocks only
    EXPECT_EQ(Playable(), (std::vector<int32_t>{1, 3, 4}));     // both unlock lists; completed never
    // The mission numbered last is never taken as the highest completed one.
    gCampaign->GetMission(4)->m_completed = 1;
    gCampaign->GetMission(5)->m_completed = 1;
    // Mission 5 is the last of the range, so 4 counts as the highest completed one and its unlock
    // list adds 5. The completed missions unlock 1 to 5 between them; without those already
    // completed, 1 and 3 are left to play.
    EXPECT_EQ(Visible(), (std::vector<int32_t>{0, 2, 4, 5}));
    EXPECT_EQ(Playable(), (std::vector<int32_t>{1, 3}));
}

TEST_F(CampaignGraphTest, AStartMissionIsTheOnlyFirstMissionOfItsCampaign)
{
    gCampaign->SetStartMission(2);
    EXPECT_EQ(gCampaign->m_startMission, 2);
    // The -1 values can't be mistaken for a result, so the checks show that GetCampaignRange wrote
    // both ends.
    int32_t first = -1, last = -1;
    gCampaign->GetCampaignRange(0, &first, &last);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 5);
    EXPECT_TRUE(gCampaign->IsMissionPlayable(first, last, 2));
    EXPECT_FALSE(gCampaign->IsMissionPlayable(first, last, 0));
}

// ---- the campaign block ----

kit::CampaignBlock BlockOfState()
{
    // Copies the live globals into the kit's own structure, so the expected bytes come from the
    // kit and not from Save. It needs a campaign with a current mission, and it must run before
    // the globals change again.
    kit::CampaignBlock b;
    b.name = std::string(gCampaign->m_name);
    b.money = gCampaignMoney;
    for (const CampaignMission* m : gCampaign->m_missions.m_missions)
        b.completed.push_back(m->m_completed);
    b.currentMission = gCampaign->m_pCurrentMission->m_number;
    std::copy(std::begin(gCampaignVariableSnapshot), std::end(gCampaignVariableSnapshot), b.variables.begin());
    std::copy(std::begin(gCampaignTechLimits), std::end(gCampaignTechLimits), b.techLimits.begin());
    for (int s = 0; s < 8; ++s)
        std::copy(std::begin(gCampaignPlayerRecords[s].m_values), std::end(gCampaignPlayerRecords[s].m_values),
                  b.records[s].begin());
    b.startMission = gCampaign->m_startMission;
    b.currentCampaign = gCurrentCampaign;
    return b;
}

TEST_F(CampaignTest, TheCampaignBlockIsWrittenAsTheKitWritesItAndReadBack)
{
    WriteTable(ThreeCampaigns());
    gCurrentCampaign = 1;
    ASSERT_EQ(Campaign::Begin(), 1);
    ResetCampaignPlayerRecords();
    // Levels a restore keeps as they are (a type without levels of its own reads back as -1).
    for (CampaignPlayerRecord& record : gCampaignPlayerRecords)
        for (int i = 0; i < kCampaignTechItems; ++i)
            record.m_values[i] = ClampCarriedTechLevel(i, record.m_values[i]);
    // From here on the state is given values a fresh campaign doesn't have, so a field lost on the
    // way through the file shows up below.
    gCampaignMoney = 23456;
    gCampaign->GetMission(3)->m_completed = 1;
    gCampaign->SelectMission(4);
    gCampaign->SetStartMission(3);
    gCampaignVariableSnapshot[99] = -5;
    gCampaignPlayerRecords[7].m_values[84] = 77;
    ASSERT_EQ(gCampaign->Save(nullptr, 1), 1);
    const std::vector<uint8_t> temp = ReadBytes("saves/temp");
    EXPECT_EQ(temp, kit::BuildCampaignBlock(BlockOfState()));
    ASSERT_GE(temp.size(), 8u);
    EXPECT_EQ(temp[0] | temp[1] | temp[2] | temp[3], 0);   // no mission part
    EXPECT_EQ(temp[4] | temp[5] | temp[6] | temp[7], 0);   // the empty name: length 0, no bytes

    // A save under a name goes to its own .sav file with the same bytes as the temp file, and the
    // .tmp file must not be left beside it.
    ASSERT_EQ(gCampaign->Save("c1", 0), 1);
    EXPECT_EQ(ReadBytes("saves/c1.sav"), temp);
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("saves/c1.sav.tmp")));

    // A fresh campaign from the table, then the block read back.
    gCurrentCampaign = 0;
    // The globals are cleared before LoadTemp, so the values checked afterwards can only have come
    // from the file.
    gCampaignMoney = 0;
    ClearCampaignCarryState();
    ASSERT_EQ(Campaign::Begin(), 1);
    ASSERT_EQ(gCampaign->LoadTemp(), 1);
    EXPECT_EQ(gCampaignMoney, 23456);
    EXPECT_EQ(gCampaign->GetMission(3)->m_completed, 1);
    EXPECT_EQ(gCampaign->m_pCurrentMission->m_number, 4);
    EXPECT_EQ(gCampaign->m_startMission, 3);   // read; the campaign screen makes it the start
    EXPECT_EQ(gCurrentCampaign, 1);
    EXPECT_EQ(gCampaignVariableSnapshot[99], -5);
    EXPECT_EQ(gCampaignPlayerRecords[7].m_values[84], 77);
    EXPECT_EQ(gCampaignPlayerRecords[0].m_values[kRecordMoney], 2000);
    // Saving again must give identical bytes, which also covers the fields not compared one by
    // one, such as the tech limits.
    ASSERT_EQ(gCampaign->Save(nullptr, 1), 1);
    EXPECT_EQ(ReadBytes("saves/temp"), temp);
}

TEST_F(CampaignTest, ASaveUnderANameThatCannotBeAFileWritesNothing)
{
    WriteTable(ThreeCampaigns());
    ASSERT_EQ(Campaign::Begin(), 1);
    // The folder check after the loop fails on a leftover of any kind, a temp file included.
    for (const char* name : {"", "../up", "a\\b", "much_too_long_name"})
        EXPECT_EQ(gCampaign->Save(name, 0), 0) << name;
    EXPECT_TRUE(std::filesystem::is_empty(m_dir.File("saves")));
}

TEST_F(CampaignTest, ARestoreThatDoesNotFitChangesNothingButTheBitmapRegistry)
{
    WriteTable(ThreeCampaigns());
    ASSERT_EQ(Campaign::Begin(), 1);
    kit::CampaignBlock good = BlockOfState();
    // Differs from the 5 set before each load, so a refused block that had already stored its
    // money would be noticed.
    good.money = 999;
    const std::vector<uint8_t> goodBytes = kit::BuildCampaignBlock(good);

    // Each copy breaks one field: six completion flags for seven missions, a current mission
    // beyond 0-6, a negative start mission, and a campaign beyond 0-2.
    kit::CampaignBlock fewer = good;
    fewer.completed.pop_back();
    kit::CampaignBlock current = good;
    current.currentMission = 7;
    kit::CampaignBlock start = good;
    start.startMission = -3;
    kit::CampaignBlock campaign = good;
    campaign.currentCampaign = 3;
    std::vector<uint8_t> longName = goodBytes;
    // The name's length starts at byte 4, lowest byte first: 0x01 + 0x10 * 256 = 4097, one more
    // than the limit.
    longName[4] = 0x01;
    longName[5] = 0x10;   // 4097 characters
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;   // empty: no file
    };
    const Case cases[] = {
        {"no file", {}},
        {"cut short", std::vector<uint8_t>(goodBytes.begin(), goodBytes.end() - 1)},
        {"six missions", kit::BuildCampaignBlock(fewer)},
        {"current mission 7", kit::BuildCampaignBlock(current)},
        {"start mission -3", kit::BuildCampaignBlock(start)},
        {"campaign 3", kit::BuildCampaignBlock(campaign)},
        {"a name over 4096", longName},
    };
    BitmapImage picture;
    for (const Case& c : cases) {
        // The file of the case before is removed first, so a case with empty bytes really runs
        // without one.
        std::filesystem::remove(m_dir.File("saves/temp"));
        if (!c.bytes.empty())
            WriteBytes("saves/temp", c.bytes);
        gCampaignMoney = 5;
        gCampaign->SelectMission(2);
        // Registered anew for each case, because even a refused LoadTemp empties the registry.
        AddNamedBitmap(&picture, 0, "kept");
        ASSERT_NE(FindNamedBitmap("kept"), nullptr);
        EXPECT_EQ(gCampaign->LoadTemp(), 0) << c.what;
        EXPECT_EQ(FindNamedBitmap("kept"), nullptr) << c.what;
        EXPECT_EQ(gCampaignMoney, 5) << c.what;
        EXPECT_EQ(gCampaign->m_pCurrentMission->m_number, 2) << c.what;
        EXPECT_EQ(gCurrentCampaign, 0) << c.what;
    }
    // The good block, with a long name (29 characters kept) and levels out of range clamped.
    good.name = std::string(40, 'q');
    // An out-of-range level doesn't refuse the block: 99 comes down to the item's highest level
    // and -7 up to -1, while kCarryUnset passes through unchanged.
    good.techLimits[0] = 99;
    good.records[0][1] = -7;
    good.records[0][2] = kCarryUnset;
    WriteBytes("saves/temp", kit::BuildCampaignBlock(good));
    ASSERT_EQ(gCampaign->LoadTemp(), 1);
    EXPECT_EQ(std::string(gCampaign->m_name), std::string(29, 'q'));
    EXPECT_EQ(gCampaignMoney, 999);
    EXPECT_EQ(gCampaignTechLimits[0], TechItemLevelCount(0) - 1);
    EXPECT_EQ(gCampaignPlayerRecords[0].m_values[1], -1);
    EXPECT_EQ(gCampaignPlayerRecords[0].m_values[2], kCarryUnset);
}

}  // namespace

namespace {

TEST_F(CampaignTest, TheDemoCampaignTableIsReadWhole)
{
    std::ifstream in(std::string(TESSAROK_DEMO_DIR) + "/fonts/camp.cmp");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // A demo file that can't be opened reads as empty text, so this fails here and not as a
    // refused table below.
    ASSERT_FALSE(text.empty());
    WriteTable(text);
    ASSERT_EQ(Campaign::Begin(), 1);
    EXPECT_EQ(gCampaign->m_missionCount, 7);
    EXPECT_EQ(gCampaign->m_startMoney, (std::vector<int32_t>{20000, 20000, 20000}));
    EXPECT_EQ(gCampaign->GetMission(4)->m_campaign, 1);
    EXPECT_EQ(gCampaign->GetMission(5)->m_campaign, 2);
    EXPECT_STREQ(gCampaign->GetMission(0)->m_name, "camp01.lfl");
    EXPECT_EQ(Numbers(gCampaign->GetMission(0)->m_unlocks), (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(gCampaign->GetMission(1)->m_unlocks.m_missions.empty());
    EXPECT_EQ(gCampaign->GetMission(1)->m_mapX, gCampaign->GetMission(2)->m_mapX);
    EXPECT_EQ(gCampaign->GetMission(1)->m_mapY, gCampaign->GetMission(2)->m_mapY);
    // With nothing completed, a first mission is visible only if its own reveal list names it, so
    // the demo's mission 0 has to list itself.
    EXPECT_TRUE(gCampaign->IsMissionVisible(0, 2, 0));
    EXPECT_TRUE(gCampaign->IsMissionPlayable(0, 2, 0));
}

}  // namespace
