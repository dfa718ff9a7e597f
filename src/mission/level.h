// The current level's names and settings. STAND-IN: the names and settings other
// subsystems read (the environment type among them), and the start-slot table, until the
// level reader and mission set-up parts are built.
#pragma once
#include <cstdint>

// The level the mission loads; in a network game the host's choice. (The session code
// calls it gMissionLevelName.)
extern char gLevelName[128];          // empty outside a mission
extern char gLevelPaletteName[128];
extern char gLevelSkyName[128];
// SLK_FILE: the map file's name in "grids"; it also names the tile packs and depth grid.
extern char gSlkFileName[128];
// 1 when the level names a mission script (SCRIPT_FILE).
extern int32_t gLevelHasScript;
// Level value 2: map citadels are handed to no human player (0; nothing sets it).
extern int32_t gNoMapCitadelsForHumans;

// SKY_SPEED: the sky's drift speed multiplier (1.0).
extern float gSkySpeed;

// DITHER_ON (1) and RANDDC_ON (0): whether terrain patch textures are dithered, and whether
// the dithering darkens through the alternating shade table.
extern int32_t gDitherOn;
extern int32_t gRandDcOn;
// ENVIRONMENT_TYPE: 0 grass, 1 snow, 2 dirt, 3 tech, 4 lava.
extern int32_t gEnvironmentType;

// IMPERIUM_MINE_PERCENT_CHANCE: the share of long mine runs that is marked, in percent.
extern int32_t gImperiumMinePercentChance;

// Whether the Imperium (slot 8) and the rebels (slot 9) take part: the first two game values.
extern int32_t gImperiumInPlay;
extern int32_t gRebelsInPlay;
// The level's starting tech credits and the credits left to spend.
extern int32_t gStartTechCredits;
extern int32_t gTechCreditsLeft;
// gStartSlotOwner (the map reader's gSlotPlayers): for each map start slot, the player slot
// that took it, or -1. Entries 8 and 9 are the Imperium's and the rebels'.
constexpr int kStartSlots = 10;
extern int32_t gStartSlotOwner[kStartSlots];
