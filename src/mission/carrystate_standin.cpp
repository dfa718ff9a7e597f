// STAND-IN until the campaign player records and the level settings are built.
#include "mission/carrystate.h"

#include "mission/level.h"
#include "net/session.h"
#include "world/objects/weapontable.h"

// Keeps the carried records in plain arrays and fills them either with a network game's starting
// values or with kCarryUnset. The capture runs the per-slot reset over all eight slots, and only
// in multiplayer. That reset reads the carried MP_MAX_LIVES, so the carried settings must hold
// their final values before it is called.
CampaignPlayerRecord gCampaignPlayerRecords[8];
CampaignPlayerRecord gNetCampaignPlayerRecords[8];
int32_t gCarriedLevelSettings[kCarriedLevelSettingCount];
int32_t gCarriedRebelTechLevels[kCampaignTechItems];
int32_t gCarriedImperiumTechLevels[kCampaignTechItems];

int ResetCampaignPlayerRecord(int slot)
{
    if (slot < 0 || slot >= 8)
        return 0;
    int32_t* v = gCampaignPlayerRecords[slot].m_values;
    for (int i = 0; i < kCampaignTechItems; ++i)
        v[i] = 0;
    // Weapons are the first tech items, so a weapon's index is also its record index; this has to
    // follow the loop that zeroes the levels.
    for (int w = 0; w < kWeaponCount; ++w)
        if (!gWeaponTable[w].ownedAtStart)
            v[w] = -1;
    v[kRecordMoney] = 5000;
    const int32_t maxLives = gCarriedLevelSettings[kCarriedMaxLives];
    // A carried 3 gives 3 lives and 8 gives 5. Unset is tested apart because -69 is also below 5
    // and would pass as a count.
    v[kRecordLives] = maxLives != kCarryUnset && maxLives < 5 ? maxLives : 5;
    for (int i = kRecordFreeSoldiers; i <= kRecordFreeLightTanks; ++i)
        v[i] = 0;
    for (int i = kRecordPowerUps; i < kCampaignRecordValues; ++i)
        v[i] = kCarryUnset;
    return 1;
}

void MarkCampaignPlayerRecordsUnset()
{
    for (int slot = 0; slot < 8; ++slot) {
        for (int32_t& v : gCampaignPlayerRecords[slot].m_values)
            v = kCarryUnset;
        // The network copies use only indices 0-60, so the power-up values behind them are left
        // alone.
        for (int i = 0; i <= kRecordFreeLightTanks; ++i)
            gNetCampaignPlayerRecords[slot].m_values[i] = kCarryUnset;
    }
}

int gCarryStateClears = 0;

void ClearCampaignCarryState()
{
    ++gCarryStateClears;
    MarkCampaignPlayerRecordsUnset();
    for (int32_t& v : gCarriedLevelSettings)
        v = kCarryUnset;
    for (int i = 0; i < kCampaignTechItems; ++i)
        gCarriedRebelTechLevels[i] = gCarriedImperiumTechLevels[i] = kCarryUnset;
}

void CaptureCampaignCarryState()
{
    if (!gIsMultiplayer)
        return;
    for (int slot = 0; slot < 8; ++slot)
        ResetCampaignPlayerRecord(slot);
}

void ResetLevelVariables()
{
    if (gIsMultiplayer)
        gTechCredits = gTechCreditsLeft = 1200;
}

int gTechLevelBuys = 0;

void BuyTechLevels(int32_t*) { ++gTechLevelBuys; }
float ComputeCampaignRating() { return 0.0f; }
float ComputeMissionDifficulty() { return 0.0f; }
