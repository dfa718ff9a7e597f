// The carry state: reset, capture and apply, its block in saved campaigns, the tech-credit
// shopping list and the ratings.
#include "mission/carry.h"

#include <algorithm>

#include "mission/campaign.h"
#include "mission/level.h"
#include "mission/missiondesc.h"
#include "mission/missionloop.h"
#include "net/session.h"
#include "shell/screenstack.h"
#include "shell/shellkeys.h"
#include "units/unitstats.h"
#include "world/objects/objtype.h"
#include "world/objects/typecodes.h"
#include "world/objects/weapontable.h"
#include "world/sides/humanplayer.h"

// Carries tech levels, money, lives, free units and power-ups from one mission to the next,
// together with level settings and the Imperium's and rebels' tech levels. The capture functions
// fill the shared arrays from the live game, the saved block stores the eight player records as
// little-endian words, and ApplyCampaignCarryState writes the state onto the next mission's
// players. A value of kCarryUnset is not carried, and the level's own value stands instead. The
// shopping list spends credits on the local player's record, and the ratings are worked out from
// the same arrays.
CampaignPlayerRecord gCampaignPlayerRecords[8];
CampaignPlayerRecord gNetCampaignPlayerRecords[8];
int32_t gCarriedLevelSettings[kCarriedLevelSettingCount];
int32_t gCarriedRebelTechLevels[kCampaignTechItems];
int32_t gCarriedImperiumTechLevels[kCampaignTechItems];

// Capture and apply walk this table and gCarriedLevelSettings with the same index, and constants
// such as kCarriedMaxLives name places in that order. Moving an entry would carry one setting into
// another.
int32_t* const kCarriedLevelSettingPlaces[kCarriedLevelSettingCount] = {
    &gImperiumInPlay, &gRebelsInPlay,  &gNoMapCitadelsForHumans, &gStartSlotShuffle, &gLevelHasScript,
    &gUseRandomPowerUps, &gSoldierRate, &gTankRate, &gAavRate, &gBomberRate, &gCollectorRespawnDelay,
    &gMpMaxLives, &gMpMaxFrags, &gMpMaxLaps, &gMpMaxTime, &gTechScreenValue, &gSpareLevelValue,
};

namespace {

HumanPlayer* HumanInSlot(int slot)
{
    return gPlayers[slot] && gPlayers[slot]->IsHuman() ? static_cast<HumanPlayer*>(gPlayers[slot]) : nullptr;
}

int LocalRecordSlot()
{
    // Without a local player, or with a slot outside 0 to 7, record 0 is used, so callers can
    // index the eight records without a test.
    const int slot = gLocalPlayer ? int(gLocalPlayer->m_slot) : 0;
    return slot >= 0 && slot < 8 ? slot : 0;
}

// Levels 0 with the unavailable weapons at -1, free units 0, power-ups unset.
void ResetRecordLevels(int32_t* v)
{
    // Money and lives are not touched here; the callers set them afterwards.
    for (int i = 0; i < kCampaignTechItems; ++i)
        v[i] = 0;
    // Has to follow the zeroing loop. Level -1 lies below the first level, so the shopping list
    // can sell such a weapon only at level 0 next.
    for (int w = 0; w < kWeaponCount; ++w)
        if (!gWeaponTable[w].ownedAtStart)
            v[w] = -1;
    for (int i = kRecordFreeSoldiers; i <= kRecordFreeLightTanks; ++i)
        v[i] = 0;
    for (int i = kRecordPowerUps; i < kCampaignRecordValues; ++i)
        v[i] = kCarryUnset;
}

int32_t Carried(int32_t value, int32_t fallback) { return value == kCarryUnset ? fallback : value; }

uint32_t ReadLe32(const uint8_t* b)
{
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

}  // namespace

int32_t TechItemLevelCount(int item)
{
    if (item < 0 || item >= kCampaignTechItems)
        return 0;
    // Item numbers below kWeaponCount index the weapon table and the others the object types, so
    // one level array serves both.
    return item < kWeaponCount ? gWeaponTable[item].levelCount : gObjectTypes[item].humanLevelCount;
}

int32_t ClampCarriedTechLevel(int item, int32_t level)
{
    if (level == kCarryUnset)
        return level;
    // With 4 levels the highest is 3, so 7 becomes 3 and -5 becomes -1. An item with no levels has
    // highest -1 and ends at -1 whatever was carried. The unset mark is returned earlier, as
    // clamping would turn it into a real level.
    const int32_t highest = TechItemLevelCount(item) - 1;
    return level < -1 ? -1 : level > highest ? (highest < -1 ? -1 : highest) : level;
}

// ---- reset, mark, capture ----

namespace {
// Nothing is carried until the front end fills the state.
[[maybe_unused]] const bool kCarryStateUnsetAtStart = (ClearCampaignCarryState(), true);
}  // namespace

void ResetCampaignPlayerRecords()
{
    for (CampaignPlayerRecord& record : gCampaignPlayerRecords) {
        int32_t* v = record.m_values;
        ResetRecordLevels(v);
        // Items 28 and 47 start at -1 in campaign 0 and at level 0 in the others. This must follow
        // ResetRecordLevels, which writes the same places.
        v[28] = v[47] = gCurrentCampaign == 0 ? -1 : 0;
        v[kRecordMoney] = 2000;
        v[kRecordLives] = 5;
    }
}

int ResetCampaignPlayerRecord(int slot)
{
    if (slot < 0 || slot >= 8)
        return 0;
    int32_t* v = gCampaignPlayerRecords[slot].m_values;
    ResetRecordLevels(v);
    v[kRecordMoney] = 5000;
    const int32_t maxLives = gCarriedLevelSettings[kCarriedMaxLives];
    // The carried limit can only lower the five lives: a limit of 3 gives 3, while 8 or an unset
    // limit gives 5.
    v[kRecordLives] = maxLives != kCarryUnset && maxLives < 5 ? maxLives : 5;
    return 1;
}

void MarkCampaignPlayerRecordsUnset()
{
    for (int slot = 0; slot < 8; ++slot) {
        for (int32_t& v : gCampaignPlayerRecords[slot].m_values)
            v = kCarryUnset;
        // The network records are unset only up to the free light tanks. ApplyCampaignCarryState
        // reads power-ups and their ranges from gCampaignPlayerRecords even on a client.
        for (int i = 0; i <= kRecordFreeLightTanks; ++i)
            gNetCampaignPlayerRecords[slot].m_values[i] = kCarryUnset;
    }
}

void ClearCampaignCarryState()
{
    MarkCampaignPlayerRecordsUnset();
    for (int32_t& v : gCarriedLevelSettings)
        v = kCarryUnset;
    for (int i = 0; i < kCampaignTechItems; ++i)
        gCarriedRebelTechLevels[i] = gCarriedImperiumTechLevels[i] = kCarryUnset;
}

void CaptureCampaignPlayerRecords()
{
    // A multiplayer game carries nothing over from its players: the eight records go back to their
    // starting values instead.
    if (gIsMultiplayer) {
        for (int slot = 0; slot < 8; ++slot)
            ResetCampaignPlayerRecord(slot);
        return;
    }
    for (int slot = 0; slot < 8; ++slot) {
        HumanPlayer* p = HumanInSlot(slot);
        if (!p)
            continue;
        // A slot without a human player was skipped and keeps its old record. Power-up values are
        // not captured, so those already in the record stay.
        int32_t* v = gCampaignPlayerRecords[slot].m_values;
        for (int i = 0; i < kCampaignTechItems; ++i)
            v[i] = p->m_techLevels[i];
        // Money and lives come from the level's starting values, not from what the player has at
        // this moment.
        v[kRecordMoney] = gInitEnergy;
        v[kRecordLives] = gInitLives;
        v[kRecordFreeSoldiers] = gFreeSoldiers;
        v[kRecordFreeTanks] = gFreeTanks;
        v[kRecordFreeAavs] = gFreeAavs;
        v[kRecordFreeBombers] = gFreeBombers;
        v[kRecordFreeLightTanks] = gFreeLightTanks;
    }
}

void CaptureCampaignCarryState()
{
    CaptureCampaignPlayerRecords();
    // Level settings are captured in multiplayer too; only the two sides' tech levels below are
    // left out there and keep their earlier values.
    for (int i = 0; i < kCarriedLevelSettingCount; ++i)
        gCarriedLevelSettings[i] = *kCarriedLevelSettingPlaces[i];
    if (gIsMultiplayer)
        return;
    for (int i = 0; i < kCampaignTechItems; ++i) {
        if (gPlayers[kImperiumSlot])
            gCarriedImperiumTechLevels[i] = gPlayers[kImperiumSlot]->m_techLevels[i];
        if (gPlayers[kRebelSlot])
            gCarriedRebelTechLevels[i] = gPlayers[kRebelSlot]->m_techLevels[i];
    }
}

// ---- apply ----

void ApplyCampaignCarryState()
{
    const bool client = gIsMultiplayer && !gIsHost;
    for (int slot = 0; slot < kHumanSlots; ++slot) {
        HumanPlayer* p = HumanInSlot(slot);
        if (!p)
            continue;
        // On a client the levels, money, lives and free units come from the network records, while
        // the power-up values are read from own on host and client alike.
        const int32_t* source = (client ? gNetCampaignPlayerRecords : gCampaignPlayerRecords)[slot].m_values;
        const int32_t* own = gCampaignPlayerRecords[slot].m_values;
        for (int i = 0; i < kCampaignTechItems; ++i)
            if (source[i] != kCarryUnset)
                p->m_techLevels[i] = ClampCarriedTechLevel(i, source[i]);
        // The convoy truck's level comes from the level and not from the record, held to 0 to 4,
        // so 6 becomes 4. It must follow the loop above, which may have written the same slot.
        const int32_t convoy = gPlayerConvoyTechLevel < 0 ? 0 : gPlayerConvoyTechLevel > 4 ? 4 : gPlayerConvoyTechLevel;
        p->m_techLevels[gObjectTypes[kTypeConvoyTruck].techLevelSlot] = convoy;
        p->SetMoney(Carried(source[kRecordMoney], gInitEnergy));
        // The player gets one life fewer than the record or the level names: 5 carried lives give
        // m_lives 4.
        p->m_lives = Carried(source[kRecordLives], gInitLives) - 1;
        p->m_freeUnits[kFreeSoldiers] = Carried(source[kRecordFreeSoldiers], gFreeSoldiers);
        p->m_freeUnits[kFreeHeavyTanks] = Carried(source[kRecordFreeTanks], gFreeTanks);
        p->m_freeUnits[kFreeLightTanks] = Carried(source[kRecordFreeLightTanks], gFreeLightTanks);
        p->m_freeUnits[kFreeAavs] = Carried(source[kRecordFreeAavs], gFreeAavs);
        p->m_freeUnits[kFreeBombers] = Carried(source[kRecordFreeBombers], gFreeBombers);
        // The first power-up value decides for the whole table: the weights and amounts come
        // either all from the record or all from the level, never mixed.
        const bool ownPowerUps = own[kRecordPowerUps] != kCarryUnset;
        int32_t total = 0;
        for (int k = 0; k < kPowerUpKinds; ++k) {
            // Weight and amount lie in pairs, so kind 3 is read at kRecordPowerUps + 6 and + 7.
            // Kinds beyond the level's own table get weight 0 and add nothing to the total.
            const int32_t weight = ownPowerUps ? own[kRecordPowerUps + 2 * k] : k < kLevelPowerUps ? gLevelPowerUps[k].m_weight : 0;
            const int32_t amount = ownPowerUps ? own[kRecordPowerUps + 2 * k + 1] : k < kLevelPowerUps ? gLevelPowerUps[k].m_amount : 0;
            p->m_powerUps[k].weight = weight;
            p->m_powerUps[k].value = amount;
            total += weight;
        }
        // This must stay the sum of the weights just stored; whoever changes a weight has to
        // change the total with it.
        p->m_powerUpTotalWeight = total;
        const bool ownRadius = own[kRecordRadiusRange] != kCarryUnset;
        p->m_powerUpMinDistance = ownRadius ? own[kRecordRadiusRange] : gPowerUpRadiusRange[0];
        p->m_powerUpMaxDistance = ownRadius ? own[kRecordRadiusRange + 1] : gPowerUpRadiusRange[1];
        const bool ownFrequency = own[kRecordFrequencyRange] != kCarryUnset;
        p->m_powerUpMinInterval = ownFrequency ? own[kRecordFrequencyRange] : gPowerUpFreqRange[0];
        p->m_powerUpMaxInterval = ownFrequency ? own[kRecordFrequencyRange + 1] : gPowerUpFreqRange[1];
    }
    for (int i = 0; i < kCarriedLevelSettingCount; ++i)
        if (gCarriedLevelSettings[i] != kCarryUnset)
            *kCarriedLevelSettingPlaces[i] = gCarriedLevelSettings[i];
    for (int i = 0; i < kCampaignTechItems; ++i) {
        if (gPlayers[kImperiumSlot] && gCarriedImperiumTechLevels[i] != kCarryUnset)
            gPlayers[kImperiumSlot]->m_techLevels[i] = ClampCarriedTechLevel(i, gCarriedImperiumTechLevels[i]);
        if (gPlayers[kRebelSlot] && gCarriedRebelTechLevels[i] != kCarryUnset)
            gPlayers[kRebelSlot]->m_techLevels[i] = ClampCarriedTechLevel(i, gCarriedRebelTechLevels[i]);
    }
    // Has to come after the settings loop, which could put both sides back in play. With five or
    // more participants neither the rebels nor the Imperium take part.
    if (gParticipantCount > 4) {
        gRebelsInPlay = 0;
        gImperiumInPlay = 0;
    }
}

// ---- the saved block ----

int WriteCampaignPlayerRecords(FILE* file)
{
    uint8_t bytes[8 * kCampaignRecordBytes];
    uint8_t* at = bytes;
    for (const CampaignPlayerRecord& record : gCampaignPlayerRecords)
        for (int32_t value : record.m_values) {
            // The shifts write the low byte first whatever the machine's own byte order, as
            // ReadLe32 expects. Going through unsigned also keeps negative levels such as -1
            // intact.
            const uint32_t u = uint32_t(value);
            *at++ = uint8_t(u);
            *at++ = uint8_t(u >> 8);
            *at++ = uint8_t(u >> 16);
            *at++ = uint8_t(u >> 24);
        }
    return fwrite(bytes, 1, sizeof bytes, file) == sizeof bytes ? 1 : 0;
}

void DecodeCampaignPlayerRecords(const uint8_t* bytes)
{
    // Reads eight full records without a length, so the caller must have checked that bytes holds
    // 8 * kCampaignRecordBytes.
    for (CampaignPlayerRecord& record : gCampaignPlayerRecords)
        for (int i = 0; i < kCampaignRecordValues; ++i, bytes += 4) {
            const int32_t value = int32_t(ReadLe32(bytes));
            // Tech levels are clamped because they index the level tables; money, lives and the
            // remaining values are taken as saved.
            record.m_values[i] = i < kCampaignTechItems ? ClampCarriedTechLevel(i, value) : value;
        }
}

int ReadCampaignPlayerRecords(FILE* file)
{
    uint8_t bytes[8 * kCampaignRecordBytes];
    // The whole block is read before any of it is decoded, so a short file leaves the records as
    // they were.
    if (fread(bytes, 1, sizeof bytes, file) != sizeof bytes)
        return 0;
    DecodeCampaignPlayerRecords(bytes);
    return 1;
}

// ---- the shopping list ----

namespace {

// Free units bought by the list: record index and price on the three scales.
struct FreeUnitPrice {
    int32_t item;
    int index;
    // Indexed by the result of PriceScale: a free tank costs 4, 8 or 12.
    int32_t prices[3];
};
constexpr FreeUnitPrice kFreeUnitPrices[] = {
    {kShopFreeSoldiers, kRecordFreeSoldiers, {2, 4, 6}},
    {kShopFreeTanks, kRecordFreeTanks, {4, 8, 12}},
    {kShopFreeAavs, kRecordFreeAavs, {3, 6, 9}},
    {kShopFreeBombers, kRecordFreeBombers, {8, 16, 24}},
};

// The order is the buying priority, and an item's lower level must stand before its higher one, as
// {23, 0} before {23, 1}. For free units the second number is a count, and the last entry's -1
// turns leftover credits into soldiers. An entry that costs too much is passed over, and cheaper
// ones after it can still be bought.
constexpr TechShopEntry kTechShopList[] = {
    {46, 0}, {23, 0}, {21, 0}, {51, 0}, {24, 0}, {25, 0}, {27, 0}, {26, 0}, {30, 0}, {22, 0},
    {23, 1}, {21, 1}, {51, 1}, {22, 1}, {13, 0}, {24, 1}, {25, 1}, {8, 0},  {26, 1}, {30, 1},
    {27, 1}, {22, 2}, {4, 0},  {23, 2}, {21, 2}, {6, 0},  {13, 1}, {0, 1},  {12, 1}, {24, 2},
    {1, 2},  {25, 2}, {27, 2}, {26, 2}, {30, 2}, {0, 2},  {12, 2}, {22, 3}, {23, 3}, {24, 3},
    {25, 3}, {30, 3}, {46, 1}, {46, 2}, {12, 3}, {46, 3},
    {kShopFreeSoldiers, 1}, {kShopFreeTanks, 1}, {kShopFreeAavs, 1}, {kShopFreeBombers, 1},
    {kShopFreeSoldiers, -1},
};
static_assert(sizeof kTechShopList / sizeof kTechShopList[0] == 51);

// 0 normal, 1 on screens 31 and 34, 2 on screens 52 and 85.
int PriceScale(int32_t screen)
{
    return screen == 31 || screen == 34 ? 1 : screen == 52 || screen == 85 ? 2 : 0;
}

int32_t TechPrice(int item, int32_t level)
{
    // An item without a statistics table costs nothing. The level is used as an index unchecked,
    // so BuyEntry tests it against the level count first.
    if (item < kWeaponCount) {
        const WeaponStats* records = gWeaponTable[item].statistics;
        return records ? records[level].m_attributes[kWeaponStatResearchCost] : 0;
    }
    const UnitStats* records = gObjectTypes[item].humanStats;
    return records ? records[level].m_attributes[kUnitStatResearchCost] : 0;
}

// How many of an entry to buy: its count, or as many as room when -1; never above room.
int32_t Wanted(int32_t count, int32_t room)
{
    // A record already over its limit gives negative room, which counts as none. With room 3, both
    // a count of -1 and a count of 5 give 3.
    if (room < 0)
        room = 0;
    return count < 0 || count > room ? room : count;
}

void BuyEntry(const TechShopEntry& entry, int32_t* v, int32_t* credits, int scale)
{
    if (entry.item == kShopLives) {
        const int32_t price = scale ? 16 : 8;
        const int32_t maxLives = gCarriedLevelSettings[kCarriedMaxLives] != kCarryUnset ? gCarriedLevelSettings[kCarriedMaxLives] : 5;
        // Lives stop at 9, and in multiplayer also at the carried limit. With 7 lives, a count of
        // -1 and 20 credits at price 8, two are bought and 4 credits stay.
        for (int32_t n = Wanted(entry.level, 9 - v[kRecordLives]); n > 0; --n) {
            if ((gIsMultiplayer && v[kRecordLives] >= maxLives) || *credits < price)
                break;
            *credits -= price;
            ++v[kRecordLives];
        }
        return;
    }
    for (const FreeUnitPrice& unit : kFreeUnitPrices) {
        if (unit.item != entry.item)
            continue;
        const int32_t price = unit.prices[scale];
        // A record holds at most 5 free units of a kind, or 2 on the dearest scale. With 3
        // soldiers, a count of -1 and 5 credits on the normal scale, two are bought and 1 credit
        // is left.
        for (int32_t n = Wanted(entry.level, (scale == 2 ? 2 : 5) - v[unit.index]); n > 0 && *credits >= price; --n) {
            *credits -= price;
            ++v[unit.index];
        }
        return;
    }
    const int item = entry.item;
    if (item < 0 || item >= kCampaignTechItems)
        return;
    const int32_t level = entry.level;
    const int32_t current = ClampCarriedTechLevel(item, v[item]);
    // Sells only the level directly above the current one: at level 1 an entry for level 2 passes,
    // while level 1 is already owned and level 3 would skip a step.
    if (!(current < level && level < TechItemLevelCount(item) && level <= current + 1))
        return;
    const int32_t price = TechPrice(item, level);
    if (*credits >= price) {
        *credits -= price;
        v[item] = level;
    }
}

}  // namespace

// The entries share one credit count, so what an early entry spends is gone for the later ones.
// The price scale is fixed once for the whole list.
void BuyTechLevelsFrom(const TechShopEntry* list, int count, int32_t* credits, int32_t screen)
{
    int32_t* v = gCampaignPlayerRecords[LocalRecordSlot()].m_values;
    const int scale = PriceScale(screen);
    for (int i = 0; i < count; ++i)
        BuyEntry(list[i], v, credits, scale);
}

void BuyTechLevels(int32_t* credits)
{
    // Without a shell root the screen counts as -1, which gives the normal prices.
    BuyTechLevelsFrom(kTechShopList, int(sizeof kTechShopList / sizeof kTechShopList[0]), credits, gShellRoot ? gShellRoot->m_current : -1);
}

// ---- ratings ----

float ComputeCampaignRating()
{
    const int32_t* r = gCampaignPlayerRecords[LocalRecordSlot()].m_values;
    // The first three parts are each capped at 100: 5 lives give 50, a starting energy of 2000
    // gives 20, and 4 free units give 10. Free light tanks are not counted.
    const float a = std::min(10.0f * float(r[kRecordLives]), 100.0f);
    const float b = std::min(float(gInitEnergy) * 0.01f, 100.0f);
    const float c = std::min(2.5f * float(r[kRecordFreeSoldiers] + r[kRecordFreeTanks] + r[kRecordFreeAavs] + r[kRecordFreeBombers]), 100.0f);
    int32_t units = 0, weapons = 0;
    // Adding 1 makes an unowned item at -1 count 0 and level 0 count 1.
    for (int item = 21; item <= 28; ++item)
        units += r[item] + 1;
    for (int w : {0, 1, 3, 6, 12, 14, 16, 17})
        weapons += r[w] + 1;
    // A unit level weighs a quarter and a weapon level a third: 16 unit levels and 15 weapon
    // levels give 4 + 5 = 9, so 900 / 13, about 69.
    const float d = 100.0f * (float(units) / 4.0f + float(weapons) / 3.0f) / 13.0f;
    return (a + b + c + d) / 4.0f;
}

float ComputeMissionDifficulty()
{
    // A ranking of -1 has no difficulty, and the caller gets -1 instead of a figure.
    if (gMissionRanking == -1)
        return -1.0f;
    // The sums use the carried levels without testing for kCarryUnset, so
    // CaptureCampaignCarryState or another source must have filled them first.
    int32_t imperium = 0, rebels = 0;
    for (int item = 22; item <= 30; ++item)
        imperium += gCarriedImperiumTechLevels[item] + 1;
    imperium += gCarriedImperiumTechLevels[47] + 1;
    for (int item = 22; item <= 29; ++item)
        rebels += gCarriedRebelTechLevels[item] + 1;
    const float h = float(gCarriedLevelSettings[kCarriedHasScript]);
    const float clan = float(gCarriedLevelSettings[kCarriedClanAi]);
    const float rabble = float(gCarriedLevelSettings[kCarriedRabble]);
    // A side adds to the figure only through its own setting, and a setting of 0 removes it. The
    // eight rebel items at level 2 sum to 24, which is 50 times the rabble setting.
    const float forces = 100.0f * h + clan * float(imperium) * 100.0f / 56.0f + rabble * float(rebels) * 100.0f / 48.0f;
    // Each ranking step is worth 20 and the rest refines it: ranking 3 with a forces value of 100
    // and a map maker's rule of 0 gives 40 + 0.2 * 25 = 45.
    return 20.0f * float(gMissionRanking - 1) + 0.2f * (0.23f * float(gMapMakersRule) + 0.25f * forces);
}

void GrantLocalPlayerMaxLevels()
{
    if (!gLocalPlayer)
        return;
    int32_t* v = gCampaignPlayerRecords[LocalRecordSlot()].m_values;
    // A weapon marked alwaysCarried keeps its recorded level unless gAllWeapons is set; the others
    // go to their highest level, the count less one.
    for (int w = 0; w < kWeaponCount; ++w)
        if (!gWeaponTable[w].alwaysCarried || gAllWeapons)
            v[w] = gWeaponTable[w].levelCount - 1;
    // Level 3 is written without a look at the item's level count; ApplyCampaignCarryState clamps
    // it when the record reaches a player.
    for (int item : {22, 23, 24, 25, 26, 27, 28, 30, 46})
        v[item] = 3;
}
