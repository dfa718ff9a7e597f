// STAND-IN until the player code is built.
#include "world/player.h"

#include "units/unitstats.h"

Player* gPlayers[kPlayerSlots];
Player* gLocalPlayer;
Player* gTickingPlayer;

UnitStats* Player::GetStatsRecord(int) { return &DefaultUnitStats; }

int Player::GetTechLevel(int type) { return type >= 0 && type < 54 ? m_techLevels[type] : 0; }
