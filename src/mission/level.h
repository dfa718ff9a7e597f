// The current level's names. STAND-IN: the names other subsystems read, until the level
// reader parts are built.
#pragma once
#include <cstdint>

extern char gLevelName[128];          // empty outside a mission
extern char gLevelPaletteName[128];
extern char gLevelSkyName[128];

// IMPERIUM_MINE_PERCENT_CHANCE: the share of long mine runs that is marked, in percent.
extern int32_t gImperiumMinePercentChance;
