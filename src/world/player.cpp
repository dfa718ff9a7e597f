// STAND-IN until the player code is built.
#include "world/player.h"

#include "units/unitstats.h"

Player* gPlayers[kPlayerSlots];
Player* gLocalPlayer;
Player* gTickingPlayer;

UnitStats* Player::GetStatsRecord(int) { return &DefaultUnitStats; }

int Player::GetTechLevel(int type) { return type >= 0 && type < 54 ? m_techLevels[type] : 0; }

uint32_t Player::NewLocalGuid()
{
    return (m_localGuidCounter++ << 6) | m_slot;
}

void Player::AddObject(WorldObject* object)
{
    m_addedObjects++;
    m_pLastAdded = object;
}

int32_t Player::GetStat(int type, int index, int upgraded)
{
    UnitStats* record = GetStatsRecord(type);
    return record ? record->Get(index + (upgraded ? kUnitStatUpgraded : 0)) : 0;
}

uint32_t Player::NewGlobalGuid()
{
    return (m_sharedGuidCounter++ << 6) | m_slot;
}
