// Squad commanders: the invisible leader behind a rebel unit building. It keeps up to five
// squads of the building's units (the first defend it, the others gather and, once full,
// attack its target together) and is asked by the building for every unit it produces.
// It is never placed in the world, drawn, gridded or listed with its player.
#pragma once
#include <cstdint>

#include "world/units/unit.h"

class UnitBuilding;

constexpr int kCommanderSquads = 5;
constexpr int32_t kCommanderSightRange = 21900;

class CommanderUnit : public Unit {
public:
    // A commander at the position: squads, quotas and settings cleared.
    explicit CommanderUnit(const Vec3& position);

    // The unit's record, then the squads and settings as tagged ints.
    void Save(SaveStream& stream) override;
    // 0 refuses the saved game: the unit's refusals, defence squads outside 0..5, or a
    // negative size, quota, setting or building count.
    int Load(SaveStream& stream) override;
    // Squad heads from their GUIDs; a GUID that finds no unit leaves the squad empty.
    void RelinkAfterLoad() override;
    void Move() override {}
    void Think() override;
    void UnlinkNeighbours() override;
    void SetFrontLink(Unit*) override {}
    void SetRearLink(Unit* unit) override;
    void ForgetLink(Unit* unit) override;
    int32_t GetScanRange() override { return kCommanderSightRange; }
    void CacheMovementStats() override {}
    // A squad's head gone idle: the squad no longer attacks.
    void FollowerIdle(Unit* unit) override;

    void AddBuilding();
    // The type's quota loses a quarter; the buildings left.
    int32_t RemoveBuilding(int buildingType);
    void AddBuildingQuota(int buildingType, int32_t defenceSquads, int32_t defenceSize, int32_t attackSize,
                          int32_t quota);
    // The quota and squad settings of the type's level settings.
    void SetupForBuilding(int buildingType);
    // One unit for the building: its squad index, or -1.
    int SpawnSquadMember(UnitBuilding* building);
    // The unit placed near the building toward the point, or null.
    Unit* SpawnUnitForSquad(int squad, int unitType, UnitBuilding* building, const Vec3& point);
    // The squad sizes from their chains; an empty squad does not attack.
    void RecountSquads();

    Unit* m_pSquadHeads[kCommanderSquads] = {};
    uint32_t m_squadHeadGuids[kCommanderSquads] = {};   // between a load and the relink
    int32_t m_squadSizes[kCommanderSquads] = {};
    int32_t m_squadAttacking[kCommanderSquads] = {};
    int32_t m_quotas[3] = {};                           // soldier, tank, AAV building units
    int32_t m_defenceSquads = 0;
    int32_t m_defenceSquadSize = 0;
    int32_t m_attackSquadSize = 0;
    int32_t m_buildingCount = 0;
    int32_t m_buildingCountCopy = 0;
    int32_t m_thinkTick = 0;

private:
    void ResetCommander();
    // The target when nothing is in sight: a structure of the nearest hostile site of the
    // building's citadel mask.
    WorldObject* CitadelTarget(const UnitBuilding& building) const;
};

// The commander of a unit building (an object with the unit-building flag), or null.
CommanderUnit* GetAttachedCommander(const WorldObject& object);

// Mission start, after the map: every rebel unit building of types 32-34 gets a commander
// of its own (the mission code called this AssignRebelCommanders).
void SetUpRebelCommanders();
