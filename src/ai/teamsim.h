// Which machine runs a side's decisions, and the tower whose defence turret the AI is
// placing.
#pragma once
#include <cstdint>

// True for the local player's slot, and for the computer sides (slots 8 and 9) on the host.
bool IsTeamSimulatedHere(int slot);

// The GUID of the citadel tower whose defence turret the AI is placing; 0 otherwise.
extern uint32_t gArmingTowerGuid;
