// The technology lists: the catalogue by screen and mode, the codex's races, the customize
// boxes' credits, the first entry clicked on the research page, and the customize texts.
#include "mission/campaign.h"
#include "mission/carry.h"
#include "mission/level.h"
#include "shell/callbacks.h"
#include "shell/shellkeys.h"
#include "shell/techlist.h"
#include "shellfixture.h"
#include "units/unitstats.h"
#include "ui/button.h"
#include "ui/scrolllist.h"
#include "ui/spinbox.h"
#include "world/objects/objtype.h"
#include "world/objects/typecodes.h"
#include "world/objects/weapontable.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Holds one list wired to FillTechList, over freshly built object and unit tables, so a test can
// pick a screen and tab and read back the entries they give.
class TechListTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        BuildObjectTypeTable();
        InitUnitStatsTables();
        ResetCampaignPlayerRecords();
        // A limit is the highest level index and not a count, so an item with three levels gets 2.
        // With these values the campaign holds nothing back.
        for (int i = 0; i < kCampaignTechItems; ++i)
            gCampaignTechLimits[i] = TechItemLevelCount(i) - 1;
        gAllWeapons = 0;
        gCodexPage = 0;
        gTechListTab = 1;
        m_list = std::make_unique<ScrollList>(530, kListClickable | kListScrollBar | kListStick, FillTechList,
                                              nullptr);
        m_list->SetWidth(130);
        m_list->SetHeight(130);
        m_list->MoveTo(50, 252, 10);
    }
    void TearDown() override
    {
        // The list goes first, while the base fixture's set-up is still there. The selected item
        // may be one of the list's entries, so its pointer is cleared right after.
        m_list.reset();
        gSelectedTechItem = nullptr;
        gAllWeapons = 0;
        ShellTest::TearDown();
    }
    // Reads the captions in list order, whichever kind of entry the tab made: a spin box keeps its
    // text in a separate caption, a button carries it itself.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (Control* c = m_list->m_pFirstItem; c; c = c->m_pNextItem) {
            auto* box = dynamic_cast<SpinBox*>(c);
            const char* text = box ? GetItemText(box->m_pCaption) : GetItemText(static_cast<Button*>(c));
            // An entry without text counts as an empty name, so it still shows in the size of the
            // result.
            std::string name = text ? text : "";
            std::replace(name.begin(), name.end(), '\n', ' ');   // a caption wrapped on its box
            names.push_back(name);
        }
        return names;
    }
    // The cast is unchecked, so this is for the research and codex lists, whose entries are cycle
    // buttons; the customize tests cast to SpinBox instead.
    CycleButton* Item(int i) const { return static_cast<CycleButton*>(m_list->GetItem(i)); }
    // Screen and tab are set first because FillTechList chooses its entries by them.
    void Fill(int32_t screen, int32_t tab)
    {
        SetScreens(screen);
        gTechListTab = tab;
        FillTechList(m_list.get(), kCmdListNotify, 0);
    }

    std::unique_ptr<ScrollList> m_list;
};

// A weapon taken off offer drops out of the list, and gAllWeapons brings it back without the table
// being changed.
TEST_F(TechListTest, WeaponsInHudOrderAndANotOfferedOneOnlyWithShowAll)
{
    Fill(kScreenResearch, 0);
    std::vector<std::string> names = Names();
    ASSERT_EQ(names.size(), size_t(kWeaponCatalogueSize));
    EXPECT_EQ(names[0], "LASER");
    EXPECT_EQ(names[2], "RECON PROBE");
    // The ids run on from 420 by list position, so position 10 has 430.
    EXPECT_EQ(Item(0)->m_id, 420);
    EXPECT_EQ(Item(10)->m_id, 430);
    EXPECT_STREQ(Item(0)->m_pEntryA[0], "models\\tech\\laser_cannon.bdm");

    // Table entry 12 is REMOTE HEALTH, the name that must be gone below. Its value is saved
    // because the table is global.
    const int32_t saved = gWeaponTable[12].offered;
    gWeaponTable[12].offered = 0;
    Fill(kScreenResearch, 0);
    names = Names();
    EXPECT_EQ(names.size(), size_t(kWeaponCatalogueSize - 1));
    EXPECT_EQ(std::find(names.begin(), names.end(), "REMOTE HEALTH"), names.end());
    gAllWeapons = 1;
    Fill(kScreenResearch, 0);
    EXPECT_EQ(Names().size(), size_t(kWeaponCatalogueSize));
    gWeaponTable[12].offered = saved;

    // A screen that lists no weapons: the campaign map.
    Fill(kScreenCampaignMap, 0);
    EXPECT_EQ(m_list->m_itemCount, 0);
}

// Checks the names and models of the units, then that an entry points into the player's record
// rather than holding a copy of the level.
TEST_F(TechListTest, TheResearchUnitsAndARefillSelectsTheFirstEntry)
{
    Fill(kScreenResearch, 1);
    const std::vector<std::string> names = Names();
    ASSERT_EQ(names.size(), size_t(kUnitCatalogueSize));
    EXPECT_EQ(names[0], "WRAITH CHASSIS");
    EXPECT_EQ(names[1], "SOLDIER");
    EXPECT_EQ(names[11], "BMS");
    EXPECT_EQ(gSelectedTechItem, Item(0));
    EXPECT_STREQ(Item(0)->m_pEntryA[3], "models\\pcv4.bdm");
    EXPECT_STREQ(Item(1)->m_pEntryA[0], "models\\tech\\nofreelook\\atpr.bdm");
    // Level pointers into the local record, capped by the campaign.
    EXPECT_EQ(Item(1)->m_pLevel, &gCampaignPlayerRecords[0].m_values[22]);
    EXPECT_EQ(Item(1)->m_highest, gCampaignTechLimits[22]);
    // A refill clears the selection and selects the first again.
    gSelectedTechItem = Item(3);
    FillTechList(m_list.get(), kCmdListNotify, 1);
    EXPECT_EQ(gSelectedTechItem, Item(0));
}

// Race 0 has the chassis and eleven more entries, race 1 the same count without the chassis, and
// races 2 and 3 a shorter list of seven.
TEST_F(TechListTest, CodexRacesPickTheSidesColumnsAndNames)
{
    struct Case {
        int32_t race;
        size_t count;
        const char* first;
        int32_t dummy;
    };
    for (const Case& c : {Case{0, 12, "WRAITH CHASSIS", 0}, Case{1, 11, "SOLDIER", 0}, Case{2, 7, "SOLDIER", 0},
                          Case{3, 7, "SOLDIER", 2}}) {
        SCOPED_TRACE(c.race);
        gCodexPage = c.race;
        Fill(kScreenCodex, 1);
        const std::vector<std::string> names = Names();
        ASSERT_EQ(names.size(), c.count);
        EXPECT_EQ(names[0], c.first);
        // The shared level is set by the fill itself: 2 for race 3 and 0 for the others.
        EXPECT_EQ(gCodexDummyLevel, c.dummy);
        if (c.race >= 2) {
            const std::vector<std::string> seven = {"SOLDIER", "TANK", "AAV", "BOMBER", "SAM SITE", "LIGHT TURRET",
                                                    "HEAVY TURRET"};
            EXPECT_EQ(names, seven);
            // Races 2 and 3 have equal names, so the model path is what tells their columns apart.
            EXPECT_STREQ(Item(0)->m_pEntryA[0], c.race == 2 ? "models\\tech\\nofreelook\\nhtr.bdm"
                                                            : "models\\tech\\nofreelook\\ntpr.bdm");
        }
        // Every kind shows the codex's fixed level, in the maxed look.
        CycleButton* last = Item(int(c.count) - 1);
        // The level pointer leads to the codex's own variable, so what the page shows does not
        // depend on the player's record.
        EXPECT_EQ(last->m_pLevel, &gCodexDummyLevel);
        EXPECT_EQ(last->m_style, 5);
    }
}

// Walks one box through a refused step, a paid step and a step back, checking the level and the
// credits after each.
TEST_F(TechListTest, CustomizeBoxesSpendTechCreditsAndRefuseWhenShort)
{
    // Wide enough for five columns, and set before the fill because the boxes are placed then.
    m_list->SetWidth(5 * 90);
    Fill(kScreenCustomize, 1);
    ASSERT_EQ(m_list->m_itemCount, kUnitCatalogueSize);
    auto* soldier = static_cast<SpinBox*>(m_list->GetItem(1));
    EXPECT_STREQ(GetItemText(soldier->m_pCaption), "SOLDIER");
    // A reference to the very value the box steps, so changes made by Step are seen here at once.
    int32_t& level = gCampaignPlayerRecords[0].m_values[22];
    level = 0;
    // A step up is priced by the level it leads to, so going from 0 to 1 costs what record 1 says.
    const int32_t cost = gObjectTypes[kTypeSoldier].humanStats[1].m_attributes[kUnitStatResearchCost];
    ASSERT_GT(cost, 0);
    // The grid: five columns from the list's top left.
    EXPECT_EQ(m_list->GetItem(2)->m_rect.left - soldier->m_rect.left, soldier->GetWidth());
    // With five columns, item 6 is directly below item 1.
    EXPECT_EQ(m_list->GetItem(6)->m_rect.top - soldier->m_rect.top, soldier->GetHeight());

    // One credit short: neither the level nor the credits may move. With exactly the cost the step
    // is taken and leaves 0, and stepping down pays the full cost back.
    gTechCreditsLeft = cost - 1;
    soldier->Step(1);
    EXPECT_EQ(level, 0);
    EXPECT_EQ(gTechCreditsLeft, cost - 1);
    gTechCreditsLeft = cost;
    soldier->Step(1);
    EXPECT_EQ(level, 1);
    EXPECT_EQ(gTechCreditsLeft, 0);
    soldier->Step(-1);
    EXPECT_EQ(level, 0);
    EXPECT_EQ(gTechCreditsLeft, cost);
}

// These prices are a fixed amount for each step and do not come from the unit records; the same
// tab is read on two screens.
TEST_F(TechListTest, SupportItemsCostFlatStepsOnTheCustomizeScreens)
{
    Fill(kScreenCustomize, 2);
    ASSERT_EQ(m_list->m_itemCount, kSupportItems);
    auto* lives = static_cast<SpinBox*>(m_list->GetItem(0));
    EXPECT_EQ(lives->m_stepCost, 16);   // 8 x 2 in single player
    EXPECT_EQ(lives->m_minimum, 1);
    EXPECT_EQ(lives->m_maximum, 9);
    Fill(kScreenNetSetup, 2);
    EXPECT_EQ(static_cast<SpinBox*>(m_list->GetItem(5))->m_stepCost, 24);
    Fill(kScreenCustomize, 3);
    const std::vector<std::string> options = {"NATIVE", "TRICH", "RANDOM POWERUPS"};
    EXPECT_EQ(Names(), options);
}

// Uses a made-up table of two levels, so both the current text and the text of the next upgrade
// can be compared word for word.
TEST_F(TechListTest, CustomizeTextsDescribeTheLevelAndTheNextUpgrade)
{
    SetScreens(kScreenCustomize);
    // The description panel is one of the menus' widgets, so it exists only after Build.
    gShellMenus->Build();
    TextScrollList* panel = gShellMenus->m_pDescriptionList;
    ASSERT_NE(panel, nullptr);
    UnitStats records[2];
    records[0].SetPrimaryText("SCOUT");
    records[0].SetSecondaryText("Fast.");
    // Record 1 gets no secondary text on purpose, to bring out the stock sentence checked below.
    records[1].SetPrimaryText("RANGER");
    const SpinCostTable table{records, 2, nullptr};
    // Joins the panel's lines with a bar after each, so a missing, extra or misplaced line changes
    // the string.
    auto text = [&] {
        std::string all;
        for (Control* c = panel->m_pFirstItem; c; c = c->m_pNextItem)
            all += std::string(GetItemText(static_cast<Button*>(c))) + "|";
        return all;
    };
    // -1 stands for a technology not yet bought, one below the first record.
    int32_t value = -1;
    SpinBox box(1, &value, "X", 1, -1, 1, 0, 0, 0, 0);
    ShowTechText(&box, 1, &table);
    EXPECT_NE(text().find("TECHNOLOGY NOT PURCHASED"), std::string::npos);
    // The box holds a pointer to this variable, so writing to it is enough to change the level the
    // texts describe.
    value = 0;
    ShowTechText(&box, 1, &table);
    EXPECT_EQ(text(), "SCOUT|Fast.|");
    // The upgrade text describes the record after the current one: level 0 gives RANGER. At level
    // 1 the next index would be 2, the table's size, and the text says there are no more.
    FillUpgradeText(&box, 1, &table);
    EXPECT_NE(text().find("RANGER|No description today. No way Jose."), std::string::npos);
    FillTechDescription(&box, 1, &table);
    EXPECT_EQ(text(), "SCOUT|Fast.|");
    value = 1;
    FillUpgradeText(&box, 1, &table);
    EXPECT_NE(text().find("No More Upgrades"), std::string::npos);
}

// Reading holds the stored level between -1 and the item's highest, so -69 reads as -1 and 40000
// as the highest, while values at the two ends come back as they are.
TEST_F(TechListTest, AnItemsLevelIsHeldToItsRange)
{
    Fill(kScreenResearch, 1);
    CycleButton* chassis = Item(0);
    int32_t& level = gCampaignPlayerRecords[0].m_values[21];
    for (const auto& [stored, read] : std::vector<std::pair<int32_t, int32_t>>{
             {-69, -1}, {-1, -1}, {0, 0}, {chassis->m_highest, chassis->m_highest}, {40000, chassis->m_highest}}) {
        level = stored;
        EXPECT_EQ(TechItemLevel(chassis), read) << stored;
    }
}

}  // namespace
