// The campaign screens: the money line, the map's entry paths and opening, the select screen,
// the support page's purchases and the research page's.
#include "content/bankwriter.h"
#include "content/campaignwriter.h"
#include "content/kitfile.h"
#include "mission/campaign.h"
#include "mission/campaignmap.h"
#include "mission/campaignsave.h"
#include "mission/carry.h"
#include "mission/missiondesc.h"
#include "platform/stringtable.h"
#include "player/loadsavemenu.h"
#include "shell/boxclicks.h"
#include "shell/callbacks.h"
#include "shell/campaignscreen.h"
#include "shell/modelview.h"
#include "shell/msgbox.h"
#include "shell/researchscreen.h"
#include "shell/screens.h"
#include "shell/supportscreen.h"
#include "shell/techlist.h"
#include "shellfixture.h"
#include "ui/boxes.h"
#include "ui/button.h"
#include "ui/flipbook.h"
#include "ui/scrolllist.h"
#include "ui/textlabel.h"
#include "units/unitstats.h"
#include "world/objects/objtype.h"
#include "world/objects/typecodes.h"

#include <string>
#include <vector>

namespace {

// The first separator comes above 1000, not at it: 1000 stays plain and 1001 becomes "1,001". The
// second comes at exactly 1000000. Groups after a separator are filled to three digits.
TEST(CampaignMoneyTest, TheThreeFormatsAndTheirBoundaries)
{
    const struct {
        int32_t money;
        const char* text;
    } kCases[] = {{0, "0"},          {1000, "1000"},        {1001, "1,001"},         {20000, "20,000"},
                  {999999, "999,999"}, {1000000, "1,000,000"}, {1234567, "1,234,567"}};
    for (const auto& c : kCases) {
        char text[32];
        FormatCampaignMoney(c.money, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.money;
    }
}

// The format comes from a text file and is then given integers, so one that asks for more or for
// other arguments would read what was never passed. "%d%%" takes one number, since the doubled
// sign prints itself; a precision, another conversion, a lone sign at the end or a null is
// refused.
TEST(CampaignMoneyTest, ABankFormatIsUsedOnlyWithExactlyItsNumbers)
{
    const struct {
        const char* format;
        int count;
        bool ok;
    } kCases[] = {{"%d,%03d,%03d", 3, true}, {"%d,%03d", 2, true}, {"%d", 1, true},       {"%d%%", 1, true},
                  {"%s", 1, false},          {"%d,%d", 1, false},  {"%d %n", 2, false},   {"%.3d", 1, false},
                  {"money", 1, false},       {nullptr, 1, false},  {"%d,%03x", 2, false}, {"%", 1, false}};
    // The null case has no text to print, so the message names it instead of streaming a null
    // pointer.
    for (const auto& c : kCases)
        EXPECT_EQ(FormatTakesInts(c.format, c.count), c.ok) << (c.format ? c.format : "null");
}

// Writes a small string bank and campaign table into the test's own folder, clears the campaign
// state an earlier test may have left, and creates the screen objects last, over all that. No
// campaign is begun here: a test either calls Campaign::Begin or lets the map's entry do it.
class CampaignScreenTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(kit::MakeFolders(m_sound.Folder() + "/saves"));
        kit::StringBankWriter bank;
        // Entries 79 to 81 describe campaigns 1 to 3, counted from one: entry 80 reads
        // "Description of campaign 2" and belongs to gCurrentCampaign 1.
        for (int i = 0; i < 82; ++i) {
            std::string text = "Campaign text " + std::to_string(i);
            if (i == 0)
                text = "%s";   // a damaged format: the built-in one is used
            if (i >= 79)
                text = "Description of campaign " + std::to_string(i - 78);
            ASSERT_TRUE(bank.Add(text));
        }
        ASSERT_TRUE(bank.Write(m_sound.Folder() + "/fonts/strcamp.txt"));
        gStringTable = new StringTable;
        BuildObjectTypeTable();
        InitUnitStatsTables();
        kit::CampaignTable t;
        t.missionCount = 3;
        // The last number is the starting money, so a fresh start of campaign 0 shows 20000. Its
        // first mission, camp01.lfl, gives the launch button its CAMP01.
        t.campaigns = {{0, 0, 20000}, {1, 1, 15000}, {2, 2, 9000}};
        t.missions = {{0, "camp01.lfl", "0", "", "First", 100, 100, 1000},
                      {1, "camp02.lfl", "1", "", "Second", 100, 100, 1000},
                      {2, "camp03.lfl", "2", "", "Third", 100, 100, 1000}};
        ASSERT_TRUE(kit::WriteTextFile(m_sound.Folder() + "/fonts/camp.cmp", kit::CampaignTableText(t)));
        DeleteCampaign();
        ClearCampaignCarryState();
        ResetCampaignPlayerRecords();
        gCurrentCampaign = 0;
        gCampaignMoney = 0;
        // These flags steer how a campaign is entered, and a value left by another test would send
        // the map down a different path.
        gCampaignLoadPending = gRestoringMissionSave = gCampaignGame = 0;
        CreateScreenObjects();
    }
    void TearDown() override
    {
        // The buttons and screens go before the campaign they show, and the base's part comes
        // last.
        DeleteMissionButtons();
        DeleteScreenObjects();
        DeleteCampaign();
        ClearCampaignCarryState();
        gCurrentCampaign = 0;
        // It points at an item of the research page's list, which is gone by now.
        gSelectedTechItem = nullptr;
        ShellTest::TearDown();
    }
    // The map entered after the screen-stack entry before.
    void EnterMap(int32_t before, int32_t previousScreen)
    {
        // The entry path depends on two things: the screen shown before, and the function that
        // stood on the screen stack before the map's enter function. Both have to be set before
        // the call.
        SetScreens(kScreenCampaignMap, previousScreen);
        SetRunning(kScreenCampaignMap - 1, before);
        ShellMenus::EnterCampaignMap(gShellMenus);
    }
    // A missing button gives null, which EXPECT_STREQ reports as a mismatch instead of crashing.
    static const char* Text(Button* b) { return b ? GetItemText(b) : nullptr; }
    static std::string PanelText()
    {
        // Joins the items in list order with nothing between them. A panel that does not exist
        // gives an empty string, so a wrong state shows as a failed comparison.
        TextScrollList* panel = gCampaignScreen->m_pTextPanel;
        std::string all;
        for (Control* c = panel ? panel->m_pFirstItem : nullptr; c; c = c->m_pNextItem)
            all += GetItemText(static_cast<Button*>(c));
        return all;
    }
    // Asking also cancels the opening: the timer is taken off to find out whether it was there. A
    // test that wants the opening to run must not ask before it has started.
    static bool OpeningScheduled()
    {
        // The timer removes itself once; a second removal finds none.
        return gUiDispatcher->RemoveTimer(CampaignOpeningTimer) == 1;
    }
};

TEST_F(CampaignScreenTest, EnterByThePreviousEntry)
{
    const struct {
        int32_t before, previousScreen;
        bool opening;      // the opening sequence is scheduled
        int32_t saved;     // the saved flag after
        int32_t money;     // -1: as it was (the campaign kept)
    } kCases[] = {
        {71, kScreenDebrief, true, 0, 20000},       {74, kScreenDebriefStats, true, 0, 20000},
        {77, kScreenDebriefDetails, true, 0, 20000}, {116, kScreenResearch, false, 1, -1},
        {122, kScreenSupport, false, 1, -1},         {65, kScreenCampaignSelect, true, 1, 20000},
        {6, kScreenMainMenu, true, 1, 20000},        {7, kScreenMainMenu, true, 1, 20000},
        {38, kScreenLoadGame, true, 1, 20000},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.before);
        // Begun where none exists, with 5 as money that no campaign starts with, so the 20000
        // expected afterwards must have been put there by the entry.
        if (!gCampaign) {
            ASSERT_EQ(Campaign::Begin(), 1);
            gCampaignMoney = 5;
        }
        // Set to saved before each entry, so a 0 afterwards comes from the entry itself.
        gCampaignScreen->SetSaved(1);
        const int32_t money = gCampaignMoney;
        EnterMap(c.before, c.previousScreen);
        EXPECT_EQ(OpeningScheduled(), c.opening);
        EXPECT_EQ(gCampaignScreen->m_saved, c.saved);
        EXPECT_EQ(gCampaignMoney, c.money < 0 ? money : c.money);
        EXPECT_STREQ(gCampaignScreen->GetExitPrompt(), c.saved ? "Exit Campaign?" : "Exit before save?");
        if (!c.opening) {
            // Back from a tech page: the frame at once, BRIEFING a title only.
            ASSERT_NE(gCampaignScreen->m_pTopExit, nullptr);
            EXPECT_EQ(gCampaignScreen->m_pTopExit->m_visible, 1u);
            // The last frame means that the frame's opening animation counts as finished and is
            // not played again.
            EXPECT_EQ(gCampaignScreen->m_pTopExit->m_currentFrame, gCampaignScreen->m_pTopExit->m_frameCount - 1);
            EXPECT_EQ(gCampaignScreen->m_pBriefingButton->m_visible, 1u);
            // Visible but not registered: the button is drawn as a heading and takes no clicks.
            EXPECT_EQ(gCampaignScreen->m_pBriefingButton->m_registered, 0u);
            EXPECT_EQ(gCampaignScreen->m_pTabs[0]->m_visible, 1u);
            EXPECT_EQ(gCampaignScreen->m_pTabs[0]->m_checked, 1u);
        }
        // The next screen is a tech page, for which Leave keeps the campaign; leaving for the main
        // menu would delete it, and the tech page rows need it.
        SetScreens(kScreenCampaignMap, c.previousScreen, kScreenResearch);
        gCampaignScreen->Leave();
    }
    // A save makes it "saved" again.
    gCampaignScreen->SetSaved(1);
    EXPECT_STREQ(gCampaignScreen->GetExitPrompt(), "Exit Campaign?");
}

TEST_F(CampaignScreenTest, AFreshStartWithoutAMissionSaysNoCampaignAndGoesBack)
{
    SetScreens(kScreenCampaignMap, kScreenCampaignSelect);
    SetRunning(kScreenCampaignMap - 1, 65);
    // Enter does not return until the box is answered, so the click has to be in the queue first.
    PostOkAnswer();
    // Called directly, without ShellMenus::EnterCampaignMap. That is the step that begins a
    // campaign on a fresh start, so Enter finds no mission here.
    gCampaignScreen->Enter();
    EXPECT_STREQ(gLastShellMessageText, "No campaign");
    EXPECT_EQ(m_log->screens, std::vector<int32_t>{kScreenMainMenu});
    EXPECT_FALSE(OpeningScheduled());
}

TEST_F(CampaignScreenTest, TheOpeningShowsTheTextPanelOnlyWhenItsGridHasOpened)
{
    // A fresh start: no campaign exists yet, and the entry has to make one. The tabs are there
    // already but stay hidden until the opening is done.
    EnterMap(65, kScreenCampaignSelect);
    ASSERT_NE(gCampaign, nullptr);
    EXPECT_EQ(gCampaignScreen->m_pTabs[0]->m_visible, 0u);
    RunFor(32);   // the timer: the opening starts
    // Gone because it has fired, not because it was cancelled by asking.
    EXPECT_FALSE(OpeningScheduled());
    RunFor(1500);   // the emitter reaches its last frame: the panels start opening
    EXPECT_EQ(gCampaignScreen->m_pTextPanel, nullptr);
    // The panel is still missing about 1930 ms after entry and stands by 2130. The check in
    // between catches a text panel made as soon as its grid begins to open.
    RunFor(400);
    EXPECT_EQ(gCampaignScreen->m_pTextPanel, nullptr);
    RunFor(200);
    ASSERT_NE(gCampaignScreen->m_pTextPanel, nullptr);
    EXPECT_EQ(gCampaignScreen->m_pTextPanel->m_visible, 1u);
    EXPECT_EQ(gCampaignScreen->m_pTabs[4]->m_visible, 1u);
    EXPECT_STREQ(Text(gCampaignScreen->m_pLaunchButton), "CAMP01");
    ASSERT_NE(gCampaignScreen->m_pMoneyLabel, nullptr);
    // Entry 0 of the bank is "%s", which does not take an integer, so the built-in format has to
    // write the 20000.
    EXPECT_STREQ(gCampaignScreen->m_pMoneyLabel->m_pText, "20,000");   // the damaged bank format aside
    EXPECT_EQ(gCampaignScreen->m_pMoneyLabel->m_visible, 1u);
    // Leaving for the main menu deletes the campaign and the frame.
    SetScreens(kScreenCampaignMap, kScreenCampaignSelect, kScreenMainMenu);
    // The next screen decides what Leave does: going to the main menu ends the campaign, and the
    // pointers to the deleted controls are cleared with it.
    gCampaignScreen->Leave();
    EXPECT_EQ(gCampaign, nullptr);
    EXPECT_EQ(gCampaignScreen->m_pTopExit, nullptr);
    EXPECT_EQ(gCampaignScreen->m_pMoneyLabel, nullptr);
}

TEST_F(CampaignScreenTest, TheSelectScreenKeepsTheLastChoiceAndLaunchesOnlyWithOne)
{
    SetScreens(kScreenCampaignSelect, kScreenSoloMenu);
    SetRunning(kScreenCampaignSelect - 1);
    ShellMenus::EnterCampaignSelect(gShellMenus);
    CampaignScreen& s = *gCampaignScreen;
    for (RadioButton* b : s.m_pSelectButtons) {
        // ASSERT, because the next line follows the pointer.
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->m_visible, 1u);
    }
    EXPECT_EQ(s.m_pSelectButtons[0]->m_id, 910);
    EXPECT_STREQ(s.m_pSelectTitle->m_pText, "CAMPAIGN SELECT");
    // LAUNCH exists from the start but stays hidden until a campaign is chosen, while the map's
    // tabs are not made at all on this screen.
    EXPECT_EQ(s.m_pLaunchButton->m_visible, 0u);
    EXPECT_EQ(s.m_pTabs[0], nullptr);
    // LAUNCH does nothing while no button is pressed.
    OnCampaignSelectLaunch(nullptr, 514, 0);
    EXPECT_TRUE(m_log->screens.empty());
    ClickOn(s.m_pSelectButtons[2]);
    // The second choice replaces the first. Button 1 sets campaign 1, counted from zero, and the
    // panel calls it campaign 2, counted from one.
    ClickOn(s.m_pSelectButtons[1]);
    EXPECT_EQ(gCurrentCampaign, 1);
    EXPECT_EQ(PanelText(), "Description of campaign 2");
    EXPECT_EQ(s.m_pLaunchButton->m_visible, 1u);
    ClickOn(s.m_pLaunchButton);
    EXPECT_EQ(m_log->screens, std::vector<int32_t>{kScreenCampaignMap});
    ShellMenus::LeaveCampaignSelect(gShellMenus);
    // Cleared on leaving, so a later entry builds new buttons and does not reach deleted ones.
    for (RadioButton* b : s.m_pSelectButtons)
        EXPECT_EQ(b, nullptr);
    EXPECT_EQ(s.m_pSelectBackground, nullptr);
    EXPECT_EQ(s.m_pTextPanel, nullptr);
}

TEST_F(CampaignScreenTest, SupportBuysAndSellsWithinTheRowsBounds)
{
    // The page trades for the player's campaign record, and Begin gives that record its five
    // lives.
    ASSERT_EQ(Campaign::Begin(), 1);
    gCampaignMoney = 100000;
    SetScreens(kScreenSupport, kScreenCampaignMap);
    SetRunning(120);
    gSupportScreen->Enter();
    SupportScreen& s = *gSupportScreen;
    EXPECT_STREQ(s.m_pNames[0]->m_pText, "EXTRA LIVES");
    EXPECT_STREQ(s.m_pPrices[0]->m_pText, "cost: 8,000");
    EXPECT_EQ(s.m_pPlus[3]->m_id, 103);
    EXPECT_EQ(gCampaignScreen->m_pTabs[2]->m_checked, 1u);
    // A reference into the record itself, so each check below reads what the click has just
    // stored.
    int32_t& lives = gCampaignPlayerRecords[0].m_values[kRecordLives];
    ASSERT_EQ(lives, 5);
    ClickOn(s.m_pPlus[0]);
    EXPECT_EQ(lives, 6);
    // One life at 8000 takes 100000 down to 92000. The campaign then counts as changed, which the
    // exit prompt shows.
    EXPECT_EQ(gCampaignMoney, 92000);
    EXPECT_STREQ(s.m_pCounts[0]->m_pText, "6");
    EXPECT_STREQ(gCampaignScreen->GetExitPrompt(), "Exit before save?");
    ClickOn(s.m_pMinus[0]);
    EXPECT_EQ(gCampaignMoney, 100000);   // the full price back
    FreshSoundLog();
    ClickOn(s.m_pMinus[0]);   // 5 is the least
    EXPECT_EQ(lives, 5);
    // A refused click gives sound 79 and nothing else; the count and the money stay.
    EXPECT_EQ(PlayedSounds(), std::vector<int>{79});
    // Six clicks, but the row ends at 9: from 5 just four are bought, 4 * 8000 = 32000, and the
    // last two change nothing.
    for (int i = 0; i < 6; ++i)
        ClickOn(s.m_pPlus[0]);
    EXPECT_EQ(lives, 9);
    EXPECT_EQ(gCampaignMoney, 100000 - 4 * 8000);
    // Too little money: refused, yet the campaign counts as changed.
    gCampaignMoney = 1999;
    // Set to saved first, so that the 0 below can be put down to the refused click.
    gCampaignScreen->SetSaved(1);
    ClickOn(s.m_pPlus[1]);
    EXPECT_EQ(gCampaignPlayerRecords[0].m_values[kRecordFreeSoldiers], 0);
    EXPECT_EQ(gCampaignMoney, 1999);
    EXPECT_EQ(gCampaignScreen->m_saved, 0);
    // A stored count out of range is held to the row's before it changes.
    lives = 400;
    gCampaignMoney = 8000;
    ClickOn(s.m_pPlus[0]);
    EXPECT_EQ(gCampaignMoney, 8000);
    ClickOn(s.m_pMinus[0]);
    EXPECT_EQ(lives, 8);
    EXPECT_EQ(gCampaignMoney, 16000);
    s.Leave();
    EXPECT_EQ(s.m_pPanel, nullptr);
}

TEST_F(CampaignScreenTest, TheLoadSaveTabStandsInTheTextPanelsPlaceAndGoesBack)
{
    // The entry from a tech page keeps the campaign it finds and begins none, so one has to exist.
    ASSERT_EQ(Campaign::Begin(), 1);
    EnterMap(116, kScreenResearch);   // the frame at once
    // Kept for comparison: the tab puts a dispatcher of its own in place of the map's, and closing
    // it must bring back this same one.
    UiDispatcher* frame = gUiDispatcher;
    ASSERT_NE(gCampaignScreen->m_pTextPanel, nullptr);
    OpenLoadSaveTab(nullptr, 514, 0);
    EXPECT_NE(gUiDispatcher, frame);
    EXPECT_STREQ(Text(gCampaignScreen->m_pBriefingButton), "LOAD/SAVE GAME");
    EXPECT_EQ(gCampaignScreen->m_pTextPanel, nullptr);
    // Unregistered while its page is open, so the tab cannot be opened a second time on top of
    // itself.
    EXPECT_EQ(gCampaignScreen->m_pTabs[4]->m_registered, 0u);
    // Escape on the map: the tab's BACK, which puts the map back.
    EXPECT_EQ(gCampaignScreen->HandleEscape(), 1);
    EXPECT_EQ(gUiDispatcher, frame);
    EXPECT_EQ(gCampaignScreen->m_pTabs[4]->m_registered, 1u);
    EXPECT_NE(gCampaignScreen->m_pTextPanel, nullptr);
    // With the tab closed already there is nothing to go back from, and the call answers 0.
    EXPECT_EQ(ClickLoadSaveBack(), 0);
    // LOAD: the pause menu's load page in the frame.
    OpenLoadSaveTab(nullptr, 514, 0);
    const LayoutRect& at = kCampaignTextPanel;
    // Measured from the text panel's corner, because the tab stands in its place; the click
    // follows if the panel is moved.
    Click(at.left + 70, at.top + 40);
    // The load page runs in the map's own dispatcher, unlike the tab that led to it. Cancelling
    // answers 1 and takes the list down.
    EXPECT_EQ(gUiDispatcher, frame);
    EXPECT_EQ(gLoadSaveOnCampaignScreen, 1);
    EXPECT_NE(gLoadList, nullptr);
    EXPECT_STREQ(Text(gCampaignScreen->m_pBriefingButton), "LOAD GAME");
    EXPECT_EQ(CancelLoadSavePage(), 1);
    EXPECT_EQ(gLoadList, nullptr);
}

// Starts a campaign and opens up the technology limits, so that in these tests money and an item's
// highest level are what stops a purchase.
class ResearchTest : public CampaignScreenTest {
protected:
    void SetUp() override
    {
        CampaignScreenTest::SetUp();
        ASSERT_EQ(Campaign::Begin(), 1);
        // Levels count from zero: an item with four levels gets the limit 3, its highest.
        for (int i = 0; i < kCampaignTechItems; ++i)
            gCampaignTechLimits[i] = TechItemLevelCount(i) - 1;
        SetScreens(kScreenResearch, kScreenCampaignMap);
        SetRunning(114);
    }
    // The selected item's texts.
    static std::string Name() { return gResearchScreen->m_pNameLabel->m_pText; }
    static std::string Next() { return gResearchScreen->m_pNextLabel->m_pText; }
    static std::string Price() { return gResearchScreen->m_pPriceLabel->m_pText; }
};

TEST_F(ResearchTest, TheUnitsListAndBuyingFromNotOwnedToTheHighestLevel)
{
    gCampaignMoney = 1000000;
    gResearchScreen->Enter();
    ResearchScreen& r = *gResearchScreen;
    EXPECT_EQ(r.m_pUnitsButton->m_checked, 1u);
    ASSERT_EQ(r.m_pList->m_itemCount, kUnitCatalogueSize);
    // Entering selects the first item, so the labels and the pending price have an item to
    // describe before anything is clicked.
    ASSERT_EQ(gSelectedTechItem, r.m_pList->GetItem(0));
    EXPECT_EQ(r.m_pNextView->m_wireframe, 1);
    // A kind not owned: record 0's price buys level 0.
    int32_t& level = gCampaignPlayerRecords[0].m_values[22];
    level = -1;
    ClickOn(r.m_pList->GetItem(1));
    EXPECT_EQ(Name(), "TECHNOLOGY NOT OWNED");
    const UnitStats* soldier = gObjectTypes[kTypeSoldier].humanStats;
    // The record keeps the cost in thousands: a stored 12 would be a price of 12000. Going from -1
    // to 0 is charged at record 0's own cost.
    const int32_t price0 = soldier[0].m_attributes[kUnitStatResearchCost] * 1000;
    EXPECT_EQ(gPendingTechPrice, price0);
    ClickOn(r.m_pBuyButton);
    EXPECT_EQ(level, 0);
    EXPECT_EQ(gCampaignMoney, 1000000 - price0);
    const char* name0 = soldier[0].m_pPrimaryText;
    // A record whose name is null or empty is shown as "No Name", so the expected text depends on
    // the unit data.
    EXPECT_EQ(Name(), name0 && *name0 ? name0 : "No Name");
    // Exactly the money left buys the next level and leaves none.
    gCampaignMoney = gPendingTechPrice;
    ClickOn(r.m_pBuyButton);
    EXPECT_EQ(level, 1);
    EXPECT_EQ(gCampaignMoney, 0);
    // Not enough: refused.
    FreshSoundLog();
    ClickOn(r.m_pBuyButton);
    EXPECT_EQ(level, 1);
    EXPECT_EQ(PlayedSounds(), std::vector<int>{79});
    // The highest level: UNAVAILABLE, the price off the screen, BUY silent.
    auto* item = static_cast<CycleButton*>(r.m_pList->GetItem(1));
    // Written behind the page's back, so the labels do not follow until the refresh reads the
    // level again.
    level = item->m_highest;
    RefreshSelectedTech();   // the item is selected already: a click on it does nothing
    EXPECT_EQ(Next(), "UNAVAILABLE");
    EXPECT_EQ(r.m_pNextLabel->m_rect.top, 125);
    // The price label is moved above the top of the screen and not deleted, so the pointer stays
    // usable when another item is selected.
    EXPECT_EQ(r.m_pPriceLabel->m_rect.top, -100);
    gCampaignMoney = 1000000;
    FreshSoundLog();
    ClickOn(r.m_pBuyButton);
    EXPECT_EQ(level, item->m_highest);
    EXPECT_EQ(gCampaignMoney, 1000000);
    // Neither the sound of a purchase nor that of a refusal: at the highest level the button does
    // nothing, though there is money enough.
    EXPECT_TRUE(PlayedSounds().empty());
    // A stored level beyond the highest reads as the highest.
    level = 3000;
    RefreshSelectedTech();
    EXPECT_EQ(Next(), "UNAVAILABLE");
    r.Leave();
    EXPECT_EQ(r.m_pList, nullptr);
}

// The separator comes at 1000 here, where the campaign's money line still writes a plain "1000".
// The rest is filled to three digits: 20005 is 20 and 5, written "20,005".
TEST(TechPriceTest, OneNumberBelowAThousandElseTwo)
{
    const struct {
        int32_t price;
        const char* text;
    } kCases[] = {{0, "COST:  0"}, {999, "COST:  999"}, {1000, "COST:  1,000"}, {1500, "COST:  1,500"},
                  {20005, "COST:  20,005"}};
    for (const auto& c : kCases) {
        char text[32];
        FormatTechPrice(c.price, text, sizeof text);
        EXPECT_STREQ(text, c.text);
    }
}

}  // namespace
