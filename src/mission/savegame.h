// Saved games. STAND-IN: the player being restored, which the objects' loaders read, until
// the saved-game code is built.
#pragma once

class Player;

// Set while a player's block of a saved game is read; null otherwise.
extern Player* gLoadingPlayer;
