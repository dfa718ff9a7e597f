// What the players carry into the next mission, as the network set-up uses it. STAND-IN until
// the campaign player records and the level settings are built: the records of the eight
// human slots and the copies the final network configuration fills, the carried level
// settings and computer sides' levels, one slot's reset for a network game, marking all of it
// unset, the capture in a network game (every slot's record reset; the level settings are not
// carried yet), the level-variable reset's tech credits of a network game, the automatic
// purchase (nothing is bought yet) and the two ratings of the rating panel (0 for now).
#pragma once
#include <cstdint>

constexpr int kCampaignRecordValues = 85;
constexpr int kCampaignTechItems = 54;   // items 0-20 weapons, 21-53 unit and building types
constexpr int kCarriedLevelSettingCount = 17;
constexpr int32_t kCarryUnset = -69;

// Record indices after the 54 tech levels.
enum : int {
    kRecordMoney = 54,
    kRecordLives = 55,
    kRecordFreeSoldiers = 56,
    kRecordFreeTanks = 57,
    kRecordFreeAavs = 58,
    kRecordFreeBombers = 59,
    kRecordFreeLightTanks = 60,
    kRecordPowerUps = 61,   // 61-84: power-up pairs and ranges
};
// MP_MAX_LIVES among the carried level settings.
constexpr int kCarriedMaxLives = 11;

struct CampaignPlayerRecord {
    int32_t m_values[kCampaignRecordValues];
};

extern CampaignPlayerRecord gCampaignPlayerRecords[8];
// Only indices 0-60 are used.
extern CampaignPlayerRecord gNetCampaignPlayerRecords[8];
// (Also called gCarriedGameValues.)
extern int32_t gCarriedLevelSettings[kCarriedLevelSettingCount];
extern int32_t gCarriedRebelTechLevels[kCampaignTechItems];
extern int32_t gCarriedImperiumTechLevels[kCampaignTechItems];

// A network game's start: levels 0 (-1 for weapons not owned at start), money 5000, lives
// the carried MP_MAX_LIVES when set and below 5, else 5, free units 0, the rest unset; 1.
// Slots outside 0-7 change nothing: 0.
int ResetCampaignPlayerRecord(int slot);
void MarkCampaignPlayerRecordsUnset();
// The records, the carried settings and both computer sides' levels unset; the calls are
// counted in gCarryStateClears.
void ClearCampaignCarryState();
extern int gCarryStateClears;
// In a network game every slot's record is reset; nothing else is captured yet.
void CaptureCampaignCarryState();
// In a network game the tech credits start at 1200; the other level variables are not
// reset here yet. (The level settings' own reset is the same operation.)
void ResetLevelVariables();

// Spends the credits on the default list of wanted tech levels while they last; what is
// left is written back. The stand-in buys nothing and counts the calls in gTechLevelBuys.
void BuyTechLevels(int32_t* credits);
extern int gTechLevelBuys;
// The local player's rating, about 0-100, and the difficulty of the mission being prepared
// (-1 for a training mission); the stand-in answers 0 for both.
float ComputeCampaignRating();
float ComputeMissionDifficulty();
