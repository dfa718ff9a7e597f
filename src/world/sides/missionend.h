// The end of a mission for a player: the end scheduled by the scripts or the default victory
// test, the abort, the leaving of the game (kind 28) with its banners for the other players
// and the fall-back to a single-player game when one player is left, and the record of the
// players that took part in the last mission.
#pragma once
#include <cstdint>

// What the debriefing shows about the end of the mission: 511 characters and the zero.
// Every writer copies with the buffer's size.
constexpr int kMissionEndTextSize = 512;
extern char gMissionEndText[kMissionEndTextSize];

// Bit s set for every player slot s that took part in the last mission; mission teardown
// records it.
extern uint16_t gLastMissionPlayers;

// Nonzero when the player of the slot took part in the last mission.
int WasPlayerInLastMission(int slot);
