// The end of a mission. STAND-IN: the end text the window procedure writes, the number of
// players in the game and the local player's abort (Player::AbortMission: the end text
// "Mission Aborted." and the mission loop's exit request), until the mission-end parts are
// built.
#pragma once
#include <cstdint>

// What the debriefing shows about the end of the mission: 511 characters and the zero.
// Every writer copies with the buffer's size.
constexpr int kMissionEndTextSize = 512;
extern char gMissionEndText[kMissionEndTextSize];

// The number of human players in the game, counted at mission start.
extern int32_t gPlayerCount;
