// Saved games. STAND-IN: the player being restored, which the objects' loaders read, and the
// saved game being restored, which the map reader tests, until the saved-game code is built.
#pragma once
#include <cstdio>

class Player;

// Set while a player's block of a saved game is read; null otherwise.
extern Player* gLoadingPlayer;
// The saved game being restored at mission start (the map reader's gRestoringSave): while it
// is open, the map makes no objects, no teleporters and no citadel claims. Null otherwise.
extern FILE* gSaveFile;
