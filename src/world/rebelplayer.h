// The rebels, slot 9. STAND-IN: the rebel side's statistics and tech levels, until the
// computer player code is built.
#pragma once
#include "world/player.h"

class RebelPlayer : public Player {
public:
    RebelPlayer() : Player(kRebelSlot) {}

    void ClearTechLevels() override;
    int32_t GetStat(int type, int index, int upgraded) override { return SideStat(type, index, upgraded); }
    // Types 21..53 only; DefaultUnitStats otherwise.
    UnitStats* GetStatsRecord(int type) override { return SideStatsRecord(type, 21); }
    int GetTechLevel(int type) override { return type >= 21 ? TechLevelAtSlot(type) : 0; }
};
