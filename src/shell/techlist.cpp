// The technology lists and the customize screens' technology texts.
#include "shell/techlist.h"

#include "mission/campaign.h"
#include "mission/carry.h"
#include "mission/level.h"
#include "net/session.h"
#include "platform/textutil.h"
#include "shell/callbacks.h"
#include "shell/screens.h"
#include "shell/screentable.h"
#include "shell/shellkeys.h"
#include "shell/shellmenus.h"
#include "units/unitstats.h"
#include "ui/button.h"
#include "ui/scrolllist.h"
#include "ui/spinbox.h"
#include "ui/uidispatch.h"
#include "world/objects/objtype.h"
#include "world/objects/typecodes.h"
#include "world/objects/weapontable.h"
#include "world/sides/player.h"

#include <cstdio>
#include <cstring>
#include <string>

// Fills a scroll list with technologies, support items or game options, as spin boxes on the
// customize and network screens and as cycle buttons elsewhere. FillTechList empties the list,
// picks the fillers by screen and gTechListTab, and on some screens clicks the first entry so that
// its details appear. Entries work through pointers into the player's record, the carried settings
// or gCodexDummyLevel, so changes need no copying back. Ids and grid cells come from the list's
// item count, so the order of adding matters. The text callbacks share sTechText, which
// ShowTechText must prepare before FillTechDescription writes it again.
int32_t gTechListTab = 0;
CycleButton* gSelectedTechItem = nullptr;
int32_t gCodexDummyLevel = 0;

// The numbers index gWeaponTable, sWeaponTables and the player's record alike; their order here
// decides just the order of the entries.
const int32_t kWeaponCatalogue[kWeaponCatalogueSize] = {0, 1, 11, 12, 13, 4, 6, 5, 7, 8, 10};

// FillSupportList treats row 0 as the lives, with their own lowest count and multiplayer maximum,
// so that row must stay first.
const SupportItem kSupportCatalogue[kSupportItems] = {
    {"EXTRA LIVES", 8, 9, 5, kRecordLives},
    {"EXTRA SOLDIERS", 2, 5, 0, kRecordFreeSoldiers},
    {"EXTRA LIGHT TANKS", 3, 5, 0, kRecordFreeLightTanks},
    {"EXTRA TANKS", 4, 5, 0, kRecordFreeTanks},
    {"EXTRA AAVS", 3, 5, 0, kRecordFreeAavs},
    {"EXTRA BOMBERS", 8, 5, 0, kRecordFreeBombers},
};

namespace {

// This number indexes gObjectTypes, sUnitTables and the player's record. Weapons and types share
// the record: the catalogue's weapons end at 13 and the types start here, so they do not collide.
constexpr int32_t kChassisItem = 21;
constexpr int32_t kStyleMaxed = 5, kStyleOpen = 8;
constexpr int32_t kItemWidth = 120, kItemHeight = 20;
constexpr int kTextSize = 1024;
constexpr const char* kNotPurchased = "TECHNOLOGY NOT PURCHASED\n  (buy first upgrade)";
constexpr const char* kNoName = "NO NAME";
constexpr const char* kNoDescription = "No description today. No way Jose.";

struct UnitEntry {
    int32_t type;
    const char* name;
};
// One entry short of the catalogue size because FillChassis adds the chassis separately, ahead of
// these.
constexpr UnitEntry kUnitCatalogue[kUnitCatalogueSize - 1] = {
    {22, "SOLDIER"},     {51, "LIGHT TANK"},     {23, "HEAVY TANK"},     {24, "AAV"},
    {25, "BOMBER"},      {27, "SAM SITE"},       {28, "PATRIOT SITE"},   {26, "GATLING TURRET"},
    {30, "CITADEL TURRET"}, {46, "POWER BLDG"},  {47, "BMS"},
};

// The cost tables the customize boxes draw on: one per weapon and per type, made when used.
SpinCostTable sWeaponTables[kWeaponCount];
SpinCostTable sUnitTables[kObjectTypeCount];
// The text ShowTechText prepared, written again when the up arrow is left.
char sTechText[kTextSize];

int32_t CurrentScreen() { return gShellRoot ? gShellRoot->m_current : -1; }

bool OnCodex() { return CurrentScreen() == kScreenCodex; }
bool OnResearch() { return CurrentScreen() == kScreenResearch; }
bool OnNetworkSetup()
{
    const int32_t s = CurrentScreen();
    return s == kScreenNetSetup || s == kScreenNetCustomize;
}
// The network screens count as customize screens too; OnNetworkSetup is asked again where they
// differ, as in the column count and the support prices.
bool OnCustomize()
{
    const int32_t s = CurrentScreen();
    return s == kScreenLevelChoice || s == kScreenCustomize || OnNetworkSetup();
}

int LocalSlot()
{
    const int slot = gLocalPlayer ? int(gLocalPlayer->m_slot) : 0;
    return slot >= 0 && slot < 8 ? slot : 0;
}

int32_t* LocalRecord() { return gCampaignPlayerRecords[LocalSlot()].m_values; }

// Limits and caps are level indices: a limit of 5 on an item with 4 levels gives 3, its last
// level.
int32_t CampaignCap(int item)
{
    // A cap never reaches past the item's own levels.
    const int32_t cap = gCampaignTechLimits[item], highest = TechItemLevelCount(item) - 1;
    return cap < highest ? cap : highest;
}

// The larger of 0 and the credit limit - 1: the network game's tech level limit, or the level's.
int32_t TechCap()
{
    // The limit is one above the highest level allowed: 4 permits levels 0 to 3, while 1 and 0
    // both leave level 0. In a network game the carried setting replaces the level's value unless
    // it is unset.
    int32_t limit = gTechScreenValue;
    if (gIsMultiplayer && gCarriedLevelSettings[15] != kCarryUnset)
        limit = gCarriedLevelSettings[15];
    return limit - 1 > 0 ? limit - 1 : 0;
}

int32_t Smaller(int32_t a, int32_t b) { return a < b ? a : b; }

// Cost tables hold their records untyped, so this reader must be paired with weapon statistics and
// UnitValue with unit statistics. The level is not checked here.
int32_t WeaponValue(const void* records, int32_t level)
{
    return static_cast<const WeaponStats*>(records)[level].m_attributes[kWeaponStatResearchCost];
}

int32_t UnitValue(const void* records, int32_t level)
{
    return static_cast<const UnitStats*>(records)[level].m_attributes[kUnitStatResearchCost];
}

void WriteTextPanel(const char* text)
{
    if (!gShellMenus || !gShellMenus->m_pDescriptionList)
        return;
    const uint32_t replace = 0, plain = 0;
    gShellMenus->m_pDescriptionList->AddText(text, &replace, &plain);
}

// The name and description of record level of a box's table; false outside the table.
bool RecordTexts(int32_t which, const SpinCostTable* table, int32_t level, const char** name, const char** text)
{
    *name = *text = nullptr;
    if (!table || !table->records || level < 0 || level >= table->count)
        return false;
    // The which value must match the record type behind the table: 0 for weapons, anything else
    // for units. MakeTechBox keeps the same split between SetTableA and SetTableB.
    if (which == 0) {
        const WeaponStats& r = static_cast<const WeaponStats*>(table->records)[level];
        *name = r.m_pPrimaryText;
        *text = r.m_pSecondaryText;
    } else {
        const UnitStats& r = static_cast<const UnitStats*>(table->records)[level];
        *name = r.m_pPrimaryText;
        *text = r.m_pSecondaryText;
    }
    return true;
}

// An empty text counts as missing, just like a null one.
const char* OrDefault(const char* text, const char* fallback) { return text && *text ? text : fallback; }

int32_t RefreshAfterStep(SpinBox*, int32_t, int32_t) { return RefreshRatingAndCredits(nullptr, 0, 0); }
int32_t RefreshOptionText(SpinBox*, int32_t, int32_t) { return RefreshRatingText(nullptr, 0, 0); }

// Each customize box: shown through the list, described on hover, refreshing the labels.
void AddBox(ScrollList* list, SpinBox* box, int position, bool chassis)
{
    if (!box)
        return;
    box->m_changeCallback = RefreshAfterStep;
    box->m_pContainer = list;
    // Cells are counted row by row: position 7 is column 2 of row 1 with five columns, but column
    // 1 of row 2 with three. The cell is computed from the box's own size, so the grid relies on
    // boxes of equal size.
    const int32_t columns = OnNetworkSetup() ? 3 : 5;
    if (chassis) {
        list->AddItemRight(box, box->GetWidth());
    } else {
        const int32_t column = position % columns, row = position / columns;
        list->AddItemAt(box, list->m_itemArea.left + column * box->GetWidth(),
                        list->m_itemArea.top + row * box->GetHeight());
    }
    box->Activate();
}

SpinBox* MakeTechBox(int32_t id, int item, const char* caption, int32_t minimum, int32_t maximum,
                     const SpinCostTable* table, int32_t which)
{
    // The box edits the record value in place. Its budget pointer is the same gTechCreditsLeft for
    // all these boxes, so credits spent in one are gone for the others.
    auto* box = new SpinBox(id, &LocalRecord()[item], caption, 1, minimum, maximum, 0, 0, 0, 0);
    if (!box)
        return nullptr;
    box->SetBudget(&gTechCreditsLeft);
    if (which == 0)
        box->SetTableA(table);
    else
        box->SetTableB(table);
    box->SetArrowCallbacks(ShowTechText, nullptr);
    return box;
}

// A technology item of the research page or the codex, in one column.
CycleButton* MakeItem(ScrollList* list, const char* text, int32_t style, int32_t* level, int32_t lowest,
                      int32_t highest)
{
    // Read before the item is added, so the first entry gets id kTechEntryIdBase and the next one
    // the id after it.
    const int32_t position = list->m_itemCount;
    auto* item = new CycleButton(kTechEntryIdBase + position, 1, text, style, 0, 0, lowest, highest, 0, kItemWidth,
                                 kItemHeight);
    if (!item)
        return nullptr;
    item->m_pLevel = level;
    item->m_lowest = lowest;
    item->m_highest = highest;
    item->m_pMoney = &gCampaignMoney;
    item->SetCallbacks(OnTechItemClicked, 0, nullptr, 0, nullptr);
    list->AddItemBelow(item);
    item->SetState(kControlNormal);
    return item;
}

// The side a unit list shows: the local player's, or on the codex the race's.
int UnitSide()
{
    // Slots run from 0 to 7, so outside the codex a list cannot reach sides 8 and 9, and ColumnsOf
    // gives the human columns.
    if (!OnCodex())
        return LocalSlot();
    switch (gCodexPage) {
    case 1: return 8;
    case 2:
    case 3: return 9;
    default: return 0;
    }
}

struct SideColumns {
    UnitStats* stats;
    int32_t levelCount;
};

SideColumns ColumnsOf(const ObjectTypeInfo& row, int side)
{
    if (side == 9)
        return {row.rebelStats, row.rebelLevelCount};
    if (side == 8)
        return {row.imperiumStats, row.imperiumLevelCount};
    return {row.humanStats, row.humanLevelCount};
}

// The model file of a type's level: a still soldier picture, or the row's model named by the
// level's record; empty when the row names none.
std::string UnitModel(int32_t type, const ObjectTypeInfo& row, const UnitStats* stats, int32_t level, int side)
{
    // Soldiers are settled before the statistics are looked at, so their model does not depend on
    // a record. On side 9 the choice rests on gCodexDummyLevel, which FillUnitList sets before it
    // asks for models.
    if (type == kTypeSoldier) {
        if (side == 8)
            return "models\\tech\\nofreelook\\ttpr.bdm";
        if (side == 9)
            return gCodexDummyLevel == 0 ? "models\\tech\\nofreelook\\nhtr.bdm" : "models\\tech\\nofreelook\\ntpr.bdm";
        return "models\\tech\\nofreelook\\atpr.bdm";
    }
    if (!stats || !row.modelNames)
        return "";
    // The variant comes from the level's own record, so levels of one type can show different
    // models. An index outside the row's names yields an empty string, and FillUnitList then sets
    // no entry for that level.
    const int32_t index = stats[level].Get(kUnitStatModelVariant);
    if (index < 0 || index >= row.variantCount || !row.modelNames[index] || !row.modelNames[index][0])
        return "";
    const char* name = row.modelNames[index];
    char path[96];
    // These three types use the plain name and the rest take a "t" suffix: a row name "abc"
    // becomes abc.bdm here and abct.bdm below.
    if (type == kTypeAav || type == kTypeBomber || type == kTypeEnergyBuilding)
        snprintf(path, sizeof path, "models\\%s.bdm", name);
    else if (type == kTypeBmsLauncher && side == 0)
        snprintf(path, sizeof path, "models\\tech\\%st.bdm", name);
    else
        snprintf(path, sizeof path, "models\\%st.bdm", name);
    return path;
}

void FillChassis(ScrollList* list, int32_t* record)
{
    const ObjectTypeInfo& row = gObjectTypes[kChassisItem];
    if (OnCustomize()) {
        SpinCostTable& table = sUnitTables[kChassisItem];
        table = SpinCostTable{row.humanStats, row.humanLevelCount, UnitValue};
        // The highest level is the tech cap but at most 3. The chassis takes position 0 of the
        // unit grid, so the boxes that follow start in cell 1.
        AddBox(list, MakeTechBox(kTechEntryIdBase + list->m_itemCount, kChassisItem, "WRAITH CHASSIS", 0,
                                 Smaller(TechCap(), 3), &table, 1),
               list->m_itemCount, true);
        return;
    }
    // Of the codex pages only page 0 lists the chassis.
    if (OnCodex() && gCodexPage != 0)
        return;
    CycleButton* item = MakeItem(list, "WRAITH CHASSIS", kStyleMaxed, &record[kChassisItem], 0,
                                 Smaller(CampaignCap(kChassisItem), kCycleEntries - 1));
    if (!item)
        return;
    item->m_pUnitStats = row.humanStats;
    // The four levels share one model, so the picture stays the same as the level changes.
    for (int level = 0; level < 4; ++level)
        item->SetEntry(level, "models\\pcv4.bdm", nullptr);
}

}  // namespace

int32_t TechItemLevel(const CycleButton* item)
{
    if (!item || !item->m_pLevel)
        return 0;
    // -1 is kept as a valid answer because it stands for a technology not purchased.
    const int32_t level = *item->m_pLevel;
    return level < -1 ? -1 : level > item->m_highest ? item->m_highest : level;
}

int32_t FillTechList(ScrollList* list, int32_t, int32_t keep)
{
    if (!list)
        return 1;
    list->Clear();
    // Clearing the list takes its items away, so the old selection must not be kept; the simulated
    // click below may set a new one.
    gSelectedTechItem = nullptr;
    if (OnCodex()) {
        FillWeaponList(list);
        FillUnitList(list);
    } else {
        int32_t offset = 0;
        if (!keep && list->m_pFirstItem)
            offset = list->m_pFirstItem->m_rect.left - list->m_itemArea.left;
        switch (gTechListTab) {
        case 0: FillWeaponList(list); break;
        case 1: FillUnitList(list); break;
        case 2: FillSupportList(list); break;
        case 3: FillGameOptionList(list); break;
        default: break;
        }
        if (offset)
            list->ShiftItems(offset);
    }
    const int32_t screen = CurrentScreen();
    if ((screen == kScreenResearch || screen == kScreenCampaignMap || screen == kScreenCodex) && list->m_pFirstItem) {
        // A press and release just inside the list's top left corner selects the first entry by
        // the ordinary click path, which ends in OnTechItemClicked. Customize screens skip this,
        // as their entries are spin boxes.
        const int32_t x = list->m_rect.left + 10, y = list->m_rect.top + 3;
        list->OnLButtonDown(x, y, 0, 0);
        list->OnLButtonUp(x, y, 0, 0);
    }
    return 1;
}

void FillWeaponList(ScrollList* list)
{
    const bool customize = OnCustomize();
    if (!list || !(customize || OnResearch()))
        return;
    int32_t* record = LocalRecord();
    for (int32_t w : kWeaponCatalogue) {
        const WeaponInfo& info = gWeaponTable[w];
        // gAllWeapons overrides a weapon's own offered mark.
        if (!info.offered && !gAllWeapons)
            continue;
        // A weapon not owned at the start can go down to -1, the level ShowTechText describes as
        // not purchased.
        const int32_t lowest = info.ownedAtStart ? 0 : -1;
        const char* name = info.displayName ? info.displayName : "";
        if (customize) {
            SpinCostTable& table = sWeaponTables[w];
            // The table is written again on each fill but lives in a static array, because the box
            // and its text callback work with its address after this function returns.
            table = SpinCostTable{info.statistics, info.levelCount, WeaponValue};
            const int position = list->m_itemCount;
            // The top is the lower of the weapon's last level and the tech cap: 4 levels under a
            // cap of 2 stop at level 2.
            AddBox(list,
                   MakeTechBox(kTechEntryIdBase + position, w, name, lowest, Smaller(info.levelCount - 1, TechCap()),
                               &table, 0),
                   position, false);
            continue;
        }
        // The second bound keeps the level within the entries a cycle button has.
        const int32_t cap = Smaller(CampaignCap(w), kCycleEntries - 1);
        // With a cap of 3, a stored level of 3 gets the maxed style and 2 the open one.
        CycleButton* item = MakeItem(list, name, record[w] >= cap ? kStyleMaxed : kStyleOpen, &record[w], lowest, cap);
        if (!item)
            continue;
        item->m_pWeaponStats = info.statistics;
        char path[96];
        if (info.technologyModel && info.technologyModel[0])
            snprintf(path, sizeof path, "models\\tech\\%s.bdm", info.technologyModel);
        else
            CopyString(path, "models\\hahahack.bdm", sizeof path);
        item->SetEntry(0, path, nullptr);
    }
}

void FillUnitList(ScrollList* list)
{
    if (!list)
        return;
    const bool customize = OnCustomize(), codex = OnCodex();
    const int side = UnitSide();
    // Set before any entry is made, because the entries point to it and UnitModel reads it to
    // choose the soldier's picture.
    if (codex)
        gCodexDummyLevel = gCodexPage == 3 ? 2 : 0;
    int32_t* record = LocalRecord();
    FillChassis(list, record);
    for (const UnitEntry& entry : kUnitCatalogue) {
        int32_t type = entry.type, rowType = entry.type;
        const char* name = entry.name;
        if (side == 9) {
            if (type == kTypeCitadelTurret || type == kTypeEnergyBuilding || type == kTypeBmsLauncher ||
                type == kTypeLightTank)
                continue;
            if (type == kTypeHeavyTank)
                name = "TANK";
            if (type == kTypeTurret) {
                // The substitute row supplies statistics, level count and model names, while type
                // still selects the record value and the path rule in UnitModel. Such swaps happen
                // only for sides 8 and 9, so only on the codex.
                rowType = kTypeHeavyTurret;
                name = "HEAVY TURRET";
            }
            if (type == kTypeLightTurret)
                name = "LIGHT TURRET";
        } else if (side == 8 && type == kTypeLightTank) {
            rowType = kTypeSwarmLightTank;
        }
        const ObjectTypeInfo& row = gObjectTypes[rowType];
        const SideColumns columns = ColumnsOf(row, side);
        if (customize) {
            SpinCostTable& table = sUnitTables[type];
            table = SpinCostTable{columns.stats, columns.levelCount, UnitValue};
            const int position = list->m_itemCount;
            AddBox(list,
                   MakeTechBox(kTechEntryIdBase + position, type, name, 0,
                               Smaller(columns.levelCount - 1, TechCap()), &table, 1),
                   position, false);
            continue;
        }
        // The cap is an index and levels a count, hence the added 1: a cap of 2 gives three
        // levels. The two limits after it keep the loop below inside both the statistics and the
        // button's entries.
        int32_t levels = codex ? columns.levelCount : CampaignCap(type) + 1;
        if (levels > columns.levelCount)
            levels = columns.levelCount;
        if (levels > kCycleEntries)
            levels = kCycleEntries;
        // Codex entries share one dummy level, so browsing there leaves the player's record alone.
        int32_t* level = codex ? &gCodexDummyLevel : &record[type];
        const int32_t style = codex || *level >= levels - 1 ? kStyleMaxed : kStyleOpen;
        CycleButton* item = MakeItem(list, name, style, level, 0, levels - 1);
        if (!item)
            continue;
        item->m_pUnitStats = columns.stats;
        for (int32_t l = 0; l < levels; ++l) {
            const std::string model = UnitModel(type, row, columns.stats, l, side);
            if (!model.empty())
                item->SetEntry(l, model.c_str(), nullptr);
        }
    }
}

void FillSupportList(ScrollList* list)
{
    if (!list)
        return;
    int32_t* record = LocalRecord();
    const bool customize = OnCustomize();
    for (int i = 0; i < kSupportItems; ++i) {
        const SupportItem& s = kSupportCatalogue[i];
        // Lives may be lowered to 1 here and the other items to 0; the support page's sellMinimum
        // is not used in these lists.
        const int32_t lowest = i == 0 ? 1 : 0;
        if (!customize) {
            CycleButton* item = MakeItem(list, s.name, kStyleMaxed, &record[s.recordIndex], lowest, s.maximum);
            if (item)
                item->m_price = s.priceThousands;
            continue;
        }
        int32_t highest = s.maximum;
        if (i == 0 && gIsMultiplayer) {
            // In a network game the carried setting replaces the catalogue's maximum of 9 lives,
            // with 5 when it is unset.
            const int32_t lives = gCarriedLevelSettings[kCarriedMaxLives];
            highest = lives == kCarryUnset ? 5 : lives;
        }
        const int position = list->m_itemCount;
        auto* box = new SpinBox(kTechEntryIdBase + position, &record[s.recordIndex], s.name, 1, lowest, highest, 0, 0,
                                0, 0);
        if (!box)
            continue;
        box->SetBudget(&gTechCreditsLeft);
        // Here the price is in tech credits, not campaign money: an item listed at 8 costs 24 per
        // step on the network screens and 16 on the other customize screens.
        box->SetStepCost(s.priceThousands * (OnNetworkSetup() ? 3 : 2));
        AddBox(list, box, position, false);
    }
}

void FillGameOptionList(ScrollList* list)
{
    if (!list)
        return;
    static const struct {
        const char* name;
        int setting;
    } kOptions[3] = {{"NATIVE", 1}, {"TRICH", 0}, {"RANDOM POWERUPS", 5}};
    // On the network screens a player who is not the host sees the options but cannot step them.
    const bool readOnly = OnNetworkSetup() && !gIsHost;
    for (const auto& option : kOptions) {
        const int position = list->m_itemCount;
        auto* box = new OnOffSpinBox(kTechEntryIdBase + position, &gCarriedLevelSettings[option.setting], option.name,
                                     1, 0, 1, 0, 0, 0);
        if (!box)
            continue;
        // The grid steps of AddBox are repeated here because AddBox activates its box and installs
        // the credit refresh; options need a choice about the first and only the rating text
        // refreshed.
        box->m_pContainer = list;
        box->m_changeCallback = RefreshOptionText;
        const int32_t columns = OnNetworkSetup() ? 3 : 5;
        list->AddItemAt(box, list->m_itemArea.left + (position % columns) * box->GetWidth(),
                        list->m_itemArea.top + (position / columns) * box->GetHeight());
        if (readOnly) {
            box->HideArrows();
        } else {
            box->Activate();
        }
    }
}

int32_t ShowTechText(UiObject* object, int32_t which, const void* data)
{
    auto* box = static_cast<SpinBox*>(object);
    const auto* table = static_cast<const SpinCostTable*>(data);
    if (!box)
        return 1;
    // A box without a value pointer is handled like an unset level, so it shows the not purchased
    // text.
    const int32_t level = box->m_pValue ? *box->m_pValue : kCarryUnset;
    if (level == -1 || level == kCarryUnset) {
        CopyString(sTechText, kNotPurchased, sizeof sTechText);
    } else {
        const char *name, *text;
        // The result can be ignored: a level outside the table leaves both pointers null, and the
        // defaults take their place.
        RecordTexts(which, table, level, &name, &text);
        name = OrDefault(name, kNoName);
        text = OrDefault(text, kNoDescription);
        const int32_t screen = CurrentScreen();
        const char* lineBreak = strchr(name, '\n');
        // A two-line name gets a blank line before the description on these two screens: "A", "B",
        // an empty line, then the text. Elsewhere the description follows the name directly.
        if (lineBreak && (screen == kScreenCustomize || screen == kScreenNetCustomize))
            snprintf(sTechText, sizeof sTechText, "%.*s\n%s\n\n%s", int(lineBreak - name), name, lineBreak + 1, text);
        else
            snprintf(sTechText, sizeof sTechText, "%s\n%s", name, text);
    }
    WriteTextPanel(sTechText);
    return 1;
}

int32_t FillUpgradeText(UiObject* object, int32_t which, const void* data)
{
    auto* box = static_cast<SpinBox*>(object);
    const auto* table = static_cast<const SpinCostTable*>(data);
    if (!box)
        return 1;
    const int32_t level = box->m_pValue ? *box->m_pValue : kCarryUnset;
    char text[kTextSize];
    const char *name, *description;
    // An unpurchased level of -1 looks up record 0, the first upgrade. With 4 records, level 3
    // asks for record 4 and gets the closing message; the table's count decides this, not the
    // box's maximum. The unset test comes first so that no lookup is made from that value.
    if (level == kCarryUnset || !RecordTexts(which, table, level + 1, &name, &description))
        snprintf(text, sizeof text, "NEXT UPGRADE:\n\nNo More Upgrades");
    else
        snprintf(text, sizeof text, "NEXT UPGRADE:\n\n%s\n%s", OrDefault(name, kNoName),
                 OrDefault(description, kNoDescription));
    // The text is built in a local buffer so that sTechText survives for FillTechDescription.
    WriteTextPanel(text);
    return 1;
}

int32_t FillTechDescription(UiObject*, int32_t, const void*)
{
    WriteTextPanel(sTechText);
    return 1;
}

int32_t OnTechItemClicked(UiObject* object, int32_t, uint32_t)
{
    // The cast relies on this callback being installed by MakeItem, which puts it on cycle
    // buttons.
    gSelectedTechItem = static_cast<CycleButton*>(object);
    RefreshSelectedTech();
    return 1;
}

void RefreshSelectedTech()
{
    // The codex screen is called even with nothing selected, while the research screen is called
    // only when an item is.
    if (OnCodex() && gCodexScreen)
        gCodexScreen->ShowSelectedTech();
    else if (gResearchScreen && gSelectedTechItem)
        gResearchScreen->ShowSelectedTech();
}
