// The end of a mission. STAND-IN: the end text the window procedure writes, the mask of the
// players that took part in the last mission and the local player's abort
// (Player::AbortMission: the end text "Mission Aborted." and the mission loop's exit
// request), until the mission-end parts are built.
#pragma once
#include <cstdint>

// What the debriefing shows about the end of the mission: 511 characters and the zero.
// Every writer copies with the buffer's size.
constexpr int kMissionEndTextSize = 512;
extern char gMissionEndText[kMissionEndTextSize];

// Bit s set for every player slot s that took part in the last mission; mission teardown
// records it.
extern uint16_t gLastMissionPlayers;
