// The Imperium (slot 8): the enemy side whose decisions come from its strategic AI. It
// claims citadels and pays like a human player, may run into debt, and keeps its own mine
// and mind-gun weapon records.
#pragma once
#include "world/sides/citadelplayer.h"

class ImperiumAi;
class WeaponRecord;

class ImperiumPlayer : public CitadelPlayer {
public:
    ImperiumPlayer() : CitadelPlayer(kImperiumSlot) {}
    // Deletes the AI.
    ~ImperiumPlayer() override;

    // The base update, then every claimed citadel's update.
    void Update() override;
    // The AI, the claimed citadels' buildings, then the lists.
    WorldObject* FindObject(uint32_t guid) override;
    // The base; the citadels' upgrades step; the AI thinks.
    void TickObjects() override;
    void ClearObjects() override;
    void MakePrototypes() override;
    void ClearTechLevels() override;
    int32_t GetUnitCost(int type) override;
    // -1 for a kind outside 0..10.
    int32_t GetUpgradeCost(int kind) override;
    int CanAfford(int32_t amount) override { return amount <= m_money; }
    // The money may go below 0.
    void Spend(int32_t amount) override { m_money -= amount; }
    void EarnMoney(int32_t amount) override;
    int32_t GetStat(int type, int index, int upgraded) override { return SideStat(type, index, upgraded); }
    UnitStats* GetStatsRecord(int type) override { return SideStatsRecord(type, 0); }
    // Types 21..53 only; 0 otherwise.
    int GetTechLevel(int type) override { return type >= 21 ? TechLevelAtSlot(type) : 0; }
    const WeaponStats* GetWeaponStatsRecord(int weapon, int carrier) override;
    int HasForces() override;
    int IsStillFighting() override;
    void Save(SaveStream& stream) override;
    int Load(SaveStream& stream) override;
    void RelinkObjects() override;

    // When the level has USE_CLAN_AI set, makes the AI with the next shared GUID (the forced
    // one when set) and starts it (mission initialisation).
    void CreateImperiumAi();

    WeaponRecord* m_pMineRecord = nullptr;      // its own mines (projectile type 16)
    WeaponRecord* m_pMindGunRecord = nullptr;   // its heavy tanks' weapon (projectile type 20)
    ImperiumAi* m_pAi = nullptr;
};
