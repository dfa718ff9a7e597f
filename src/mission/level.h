// The level settings file ("grids\<level>.lfl"): the level's map, script, description,
// palette and sky, its environment, call-in rates and network limits, the rebels' squads,
// the players' start values, the power-up rules, the computer sides' tech levels and the
// Imperium's AI settings (ai/imperiumsettings.h). SetLevelDefaults resets every setting;
// ParseLflFile reads a file over them.
//
// The file is text: a header line (ignored), then "KEY: value" lines matched by prefix in a
// fixed order, up to "END_LFL_FILE". Times in seconds are kept as game ticks
// (seconds * 1000 >> 5).
#pragma once
#include <cstdint>
#include <cstdio>

constexpr int kLevelNameSize = 128;
constexpr int kLflLineSize = 512;
constexpr int kLevelPowerUps = 10;    // the tenth pair has no key and stays (0, 0)
constexpr int kLevelWeaponTypes = 21;

// The level's folder, "grids", and the level file's name in it (empty outside a mission),
// with the name cut at its first '.' (saved games and the debriefing use it).
extern char gLevelFolder[64];
// The level the mission loads; in a network game the host's choice (gMissionLevelName in the
// session code).
extern char gLevelName[kLevelNameSize];
extern char gLevelBaseName[kLevelNameSize];

// Files and scenery. The names that become paths are cut to a plain file name when read.
extern char gSlkFileName[kLevelNameSize];       // SLK_FILE: the map; it also names the packs and depth grid
extern char gScriptFileName[kLevelNameSize];    // SCRIPT_FILE
extern int32_t gLevelHasScript;                 // 1 once a SCRIPT_FILE line was read
extern int32_t gEnvironmentType;                // 0 grass, 1 snow, 2 dirt, 3 tech, 4 lava
extern int32_t gLevelRain;
extern int32_t gLevelSnow;
extern char gMapTextName[kLevelNameSize];       // MAP_TEXT: the mission description file
extern char gSunName[kLevelNameSize];
extern float gSunSize;
extern char gPolySky2Name[kLevelNameSize];
extern char gLevelSkyName[kLevelNameSize];      // POLY_SKY: the sky's picture, empty for "tempsky"
extern char gHorizonMapName[kLevelNameSize];
extern float gSkySpeed;
extern float gLightLevel;
extern float gLightBumpyness;                   // SetLevelDefaults leaves it
extern char gLevelPaletteName[kLevelNameSize];  // PALETTE: "grids\palettes\<word>", empty for none
extern int32_t gFogColour;                      // FOG_COLOR: palette index; its low byte clears the frame
extern int32_t gXlr8FogColour;
extern float gXlr8FogLevel;

// Sides, call-in rates and network limits.
extern int32_t gImperiumInPlay;                 // USE_CLAN_AI: player slot 8 and its AI take part
extern int32_t gRebelsInPlay;                   // USE_RABBLE: player slot 9 takes part
extern int32_t gBomberRate;
extern int32_t gAavRate;
extern int32_t gTankRate;
extern int32_t gSoldierRate;
// Seconds as 32 ms game ticks (rounded down), without overflow for any 32-bit value.
int32_t SecondsToTicks(int32_t seconds);
extern int32_t gCollectorRespawnDelay;          // seconds, -1 never
extern int32_t gMpMaxLives;
extern int32_t gMpMaxFrags;
extern int32_t gMpMaxLaps;
extern int32_t gMpMaxTime;
extern int32_t gMapMakersRule;
extern int32_t gRabbleBuildingDist;
extern int32_t gBomberBuildingDist;
// IMPERIUM_MINE_PERCENT_CHANCE: the share of long mine runs that is marked, in percent.
extern int32_t gImperiumMinePercentChance;

// The rebels' squads of one kind of unit building (SLDR_BLDG_, TANK_BLDG_, AAV_BLDG_).
struct SquadSettings {
    int32_t m_defenseSquads;
    int32_t m_defenseGuysPerSquad;
    int32_t m_attackGuysPerSquad;
    int32_t m_totalGuys;
};
extern SquadSettings gSoldierBuildingSquads;
extern SquadSettings gTankBuildingSquads;
extern SquadSettings gAavBuildingSquads;

// Terrain drawing, start values and power-ups.
extern int32_t gDitherOn;
extern int32_t gLightingOn;
extern int32_t gRandDcOn;
extern int32_t gInitEnergy;
extern int32_t gInitLives;
extern int32_t gFreeSoldiers;
extern int32_t gFreeTanks;
extern int32_t gFreeLightTanks;
extern int32_t gFreeBombers;
extern int32_t gFreeAavs;
extern int32_t gTrainingSoundGroup;             // LOAD_TRAINING_SOUNDS, 0 none
extern int32_t gUseRandomPowerUps;
extern int32_t gPowerUpRadiusRange[2];          // smallest and largest distance
extern int32_t gPowerUpFreqRange[2];            // shortest and longest interval, ticks
extern int32_t gPowerupLifespan;                // ticks
struct LevelPowerUp {
    int32_t m_weight;
    int32_t m_amount;
};
extern LevelPowerUp gLevelPowerUps[kLevelPowerUps];
extern int32_t gPlayerConvoyTechLevel;          // PLR_CONVOY_TL
extern int32_t gFogOfWar;                       // FOG_O_WAR
// The ammunition a weapon power-up gives per unit of its amount, by weapon type.
extern int32_t gLevelPowerupQuantity[kLevelWeaponTypes];

// The tech credits the front end lets the player spend before the mission (gStartTechCredits
// in the session code), and those left.
extern int32_t gTechCredits;
extern int32_t gTechCreditsLeft;

// Level values no key sets.
// Level value 2: map citadels are handed to no human player (0; nothing sets it).
extern int32_t gNoMapCitadelsForHumans;
extern int32_t gStartSlotShuffle;               // 0; nothing sets it
extern int32_t gTechScreenValue;                // 4; the front end's technology screens read it
extern int32_t gSpareLevelValue;                // 1200; nothing reads it

// gStartSlotOwner (the map reader's gSlotPlayers): for each map start slot, the player slot
// that took it, or -1. Entries 8 and 9 are the Imperium's and the rebels'.
constexpr int kStartSlots = 10;
extern int32_t gStartSlotOwner[kStartSlots];

// Every setting above (but LIGHT_BUMPYNESS and the names of the level) to its default, the
// Imperium's with them. In a network game the tech credits become 1200.
void SetLevelDefaults();
// The front end's reset before a client joins a network game: every level setting and live
// game value (kCarriedLevelSettingPlaces) to its default, the tech credits to 1200 there.
void ResetLevelVariables();

// Why a level file could not be read: the exit code it ends the program with and the text
// that names the file and the fault.
struct LflFault {
    int32_t exitCode;
    char text[kLflLineSize + 256];
};
// Reads the settings of an open level file over the current ones: 1 at "END_LFL_FILE", 2 at
// the end of a file without it (the settings read so far kept), 0 for a value the game
// cannot play with (the fault says which). The path only names the file in the texts.
int ReadLflSettings(FILE* file, const char* path, LflFault* fault);
// Reads the level file at the path: 1 when it was read (to its end marker or its end); 0 when
// it cannot be opened in a network game. A file that cannot be opened in single player, and
// a bad value in any game, end the program after a diagnostic naming the file.
int ParseLflFile(const char* path);
// The level file read last, and what was wrong with it that the game goes on with ("" when
// it was read to END_LFL_FILE): where it ends without the marker, and how many of its lines
// match no key. A file cut short is played with what it holds, and said so once.
const char* LevelFilePath();
const char* LevelFileDamage();
// The power-up kind 0..8 of a POWERUP_SETTING word, or -1.
int FindPowerupIndex(const char* word);
// The same; any other word ends the program with exit code 0.
int PowerupIndexFromName(const char* word);
