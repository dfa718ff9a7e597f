// The rebels (slot 9): a second computer side without money or citadels, allied with the
// Imperium at every level load. They never refuse a purchase and spend nothing.
#pragma once
#include "world/sides/player.h"

class RebelPlayer : public Player {
public:
    RebelPlayer() : Player(kRebelSlot) {}

    // The commander units of the static objects that carry one, then the lists.
    WorldObject* FindObject(uint32_t guid) override;
    void ClearTechLevels() override;
    int32_t GetStat(int type, int index, int upgraded) override { return SideStat(type, index, upgraded); }
    // Types 21..53 only; DefaultUnitStats otherwise.
    UnitStats* GetStatsRecord(int type) override { return SideStatsRecord(type, 21); }
    int GetTechLevel(int type) override { return type >= 21 ? TechLevelAtSlot(type) : 0; }
    const WeaponStats* GetWeaponStatsRecord(int weapon, int carrier) override;
    // Unit buildings (types 32..35) of list C; other types as the base.
    int CountObjectsOfType(int type) override;
};
