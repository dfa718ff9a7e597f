// The current level's names. STAND-IN: the names and settings other subsystems read (the
// environment type among them), until the level reader parts are built.
#pragma once
#include <cstdint>

extern char gLevelName[128];          // empty outside a mission
extern char gLevelPaletteName[128];
extern char gLevelSkyName[128];

// ENVIRONMENT_TYPE: 0 grass, 1 snow, 2 dirt, 3 tech, 4 lava.
extern int32_t gEnvironmentType;

// IMPERIUM_MINE_PERCENT_CHANCE: the share of long mine runs that is marked, in percent.
extern int32_t gImperiumMinePercentChance;
