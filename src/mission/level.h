// The current level's names. STAND-IN: the names other subsystems read, until the level
// reader parts are built.
#pragma once

extern char gLevelName[128];          // empty outside a mission
extern char gLevelPaletteName[128];
extern char gLevelSkyName[128];
