// The current level's names and settings. STAND-IN: the names and settings other subsystems
// read, until the level reader parts are built.
#pragma once
#include <cstdint>

// The level the mission loads; in a network game the host's choice. (The session code
// calls it gMissionLevelName.)
extern char gLevelName[128];          // empty outside a mission
extern char gLevelPaletteName[128];
extern char gLevelSkyName[128];

// IMPERIUM_MINE_PERCENT_CHANCE: the share of long mine runs that is marked, in percent.
extern int32_t gImperiumMinePercentChance;

// Whether the Imperium (slot 8) and the rebels (slot 9) take part: the first two game values.
extern int32_t gImperiumInPlay;
extern int32_t gRebelsInPlay;
// The level's starting tech credits and the credits left to spend.
extern int32_t gStartTechCredits;
extern int32_t gTechCreditsLeft;
