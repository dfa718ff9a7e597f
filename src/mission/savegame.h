// Saved games. STAND-IN: the player being restored, which the objects' loaders read, the
// saved game being restored, which the map reader tests, the first word of a campaign
// save, which the load screens read, and the save of a running mission, which the pause
// menu's save page calls (it writes nothing), until the saved-game code is built.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class Player;

// Set while a player's block of a saved game is read; null otherwise.
extern Player* gLoadingPlayer;
// The saved game being restored at mission start (the map reader's gRestoringSave): while it
// is open, the map makes no objects, no teleporters and no citadel claims. Null otherwise.
extern FILE* gSaveFile;

// The first 32-bit word of "saves\<name>.sav" (the offset of its mission part, 0 when it
// holds only a campaign); 0 when the file is missing or shorter than 4 bytes.
int32_t PeekSaveGameWord(const char* name);

// The running mission saved as the whole file at the path: 1, or 0 with nothing written (the
// stand-in writes nothing and answers 0; it records the paths it was given).
int SaveMissionFile(const char* path);
extern std::vector<std::string> gMissionSavesAsked;
