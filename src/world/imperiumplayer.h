// The Imperium, slot 8. STAND-IN: the Imperium side's statistics and tech levels, until the
// computer player code is built.
#pragma once
#include "world/player.h"

class ImperiumPlayer : public Player {
public:
    ImperiumPlayer() : Player(kImperiumSlot) {}

    void ClearTechLevels() override;
    int32_t GetStat(int type, int index, int upgraded) override { return SideStat(type, index, upgraded); }
    UnitStats* GetStatsRecord(int type) override { return SideStatsRecord(type, 0); }
    // Types 21..53 only; 0 otherwise.
    int GetTechLevel(int type) override { return type >= 21 ? TechLevelAtSlot(type) : 0; }
};
