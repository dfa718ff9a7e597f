// What the players carry from mission to mission: a record per human slot (tech levels, money,
// lives, free units, power-up settings), the records a network client receives, 17 level
// settings and both computer sides' tech levels. The front end fills it, the mission start
// applies it (a field that is -69 falls back to the level's own setting), saved campaigns store
// the records. Also the automatic purchase with tech credits and the rating panel's two ratings.
#pragma once
#include <cstdint>
#include <cstdio>

constexpr int kCampaignRecordValues = 85;
constexpr int kCampaignTechItems = 54;   // items 0-20 weapons, 21-53 unit and building types
constexpr int kCampaignRecordBytes = kCampaignRecordValues * 4;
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
    kRecordPowerUps = 61,        // 61-80: ten (weight, amount) pairs in power-up kind order
    kRecordRadiusRange = 81,     // 81-82
    kRecordFrequencyRange = 83,  // 83-84
};
// Indices among the carried level settings (the saved level block's order).
enum : int {
    kCarriedClanAi = 0,
    kCarriedRabble = 1,
    kCarriedHasScript = 4,
    kCarriedMaxLives = 11,
};

struct CampaignPlayerRecord {
    int32_t m_values[kCampaignRecordValues];
};

extern CampaignPlayerRecord gCampaignPlayerRecords[8];
// Only indices 0-60 are used.
extern CampaignPlayerRecord gNetCampaignPlayerRecords[8];
// The front end's gCarriedGameValues.
extern int32_t gCarriedLevelSettings[kCarriedLevelSettingCount];
extern int32_t gCarriedRebelTechLevels[kCampaignTechItems];
extern int32_t gCarriedImperiumTechLevels[kCampaignTechItems];
// The 17 live level settings in the saved level block's order (USE_CLAN_AI, USE_RABBLE, ...).
extern int32_t* const kCarriedLevelSettingPlaces[kCarriedLevelSettingCount];

// The number of tech levels of a tech item: a weapon's level count, a type's human level count.
int32_t TechItemLevelCount(int item);
// A carried or saved level held to -1 .. count - 1; kCarryUnset stays as it is.
int32_t ClampCarriedTechLevel(int item, int32_t level);

// A new campaign: levels 0 (-1 for weapons not available; the light turret and the missile
// launcher -1 in campaign 0), money 2000, lives 5, free units 0, power-ups unset.
void ResetCampaignPlayerRecords();
// A network game's start: as above but money 5000 and lives the carried MP_MAX_LIVES when set
// and below 5, else 5; 1. Slots outside 0-7 change nothing: 0.
int ResetCampaignPlayerRecord(int slot);
void MarkCampaignPlayerRecordsUnset();
// The records, the carried settings and both computer sides' levels unset.
void ClearCampaignCarryState();
// From the players (tech levels) and the level settings (money, lives, free units); in a
// network game every slot's record is reset instead.
void CaptureCampaignPlayerRecords();
// The records, then the 17 level settings; in single player also both computer sides' levels.
void CaptureCampaignCarryState();
// At mission start: each human player from its record (a network client from the received
// copies), the convoy level from the level; the carried settings and computer levels over the
// level's; more than 4 participants turn the rebels and the Imperium's AI off.
void ApplyCampaignCarryState();
// The eight records, 8 x 340 bytes little-endian: 1, or 0 when a write or read failed (a failed
// read changes nothing). Read levels are clamped.
int WriteCampaignPlayerRecords(FILE* file);
int ReadCampaignPlayerRecords(FILE* file);
// The eight records from 8 x 340 bytes in memory, levels clamped.
void DecodeCampaignPlayerRecords(const uint8_t* bytes);

// One entry of the shopping list: a tech item 0-53 with the level wanted, or lives or a free
// unit kind (kShop...) with the count wanted (-1: as many as fit).
struct TechShopEntry {
    int32_t item;
    int32_t level;
};
constexpr int32_t kShopLives = -90, kShopFreeSoldiers = -91, kShopFreeTanks = -92, kShopFreeAavs = -93,
                  kShopFreeBombers = -94;
// The list's walk at the prices of a front-end screen (31 and 34 double, 52 and 85 more).
void BuyTechLevelsFrom(const TechShopEntry* list, int count, int32_t* credits, int32_t screen);
// Spends the credits along the 51-entry shopping list for the local player's record, at the
// prices of the front end's current screen; what is left is written back.
void BuyTechLevels(int32_t* credits);
// The local player's rating, about 0-100, and the difficulty of the mission being prepared
// (-1 when its ranking is -1).
float ComputeCampaignRating();
float ComputeMissionDifficulty();
// The local player's record raised to high levels (the front end's hidden command).
void GrantLocalPlayerMaxLevels();
