// Unit buildings: the barracks and plants the map places (soldier 32, tank 33, AAV 34 and
// bomber 35 buildings) that produce on their own. A rebel building hands its production to
// its squad commander; any other owner's building spawns a unit beside itself whenever a
// living human Wraith comes within reach, at most eight in its life; a bomber building
// launches a bomber at a structure of a citadel every so often. The map's citadel mask
// names the citadels its units and bombers go for.
#pragma once
#include <cstdint>

#include "units/structure.h"
#include "world/objects/typecodes.h"

class CommanderUnit;

constexpr int32_t kMostSpawnedUnits = 8;
constexpr int32_t kSpawnGapTicks = 580;
constexpr float kWraithReach = 16000.0f;
constexpr float kSpawnRingMargin = 4000.0f;
// The ring search for a free spot gives up after this many tries; the unit goes back to
// the bank and the building tries again on a later tick.
constexpr int kSpawnSpotTries = 32;

class UnitBuilding : public Structure {
public:
    UnitBuilding(uint8_t type, const float halfSize[3], float radius, int32_t partCount, StructurePart* parts,
                 int32_t aimPointCount, Vec3* aimPoints, int32_t firePointCount, Vec3* firePoints, Transform* model);
    explicit UnitBuilding(WorldObject* prototype);
    // Deletes its commander.
    ~UnitBuilding() override;

    // The structure's placement on the ground; never spawned (last spawn tick 0), count 0.
    int Place(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll) override;
    // A rebel building releases its commander first.
    void Recycle() override;
    // The rate rule of types 32-34, then the spawning step.
    void HandleUniverseTick() override;
    void Save(SaveStream& stream) override;
    // 0 refuses the record: a spawn count outside 0..8, a commander mark other than 0 or 1.
    int Load(SaveStream& stream) override;
    void RelinkAfterLoad() override;

    // A unit of the building's type from the bank in the ticking player's model variant.
    virtual WorldObject* TakeSpawnUnit() = 0;
    // The unit type it spawns and the level setting of its rate.
    virtual uint8_t SpawnedType() const = 0;
    virtual int32_t Rate() const = 0;

    // The spawning step shared by types 32-34.
    void SpawnStep();
    // A free spot on the ring round the building for the unit: false after the bounded
    // number of tries.
    bool FindSpawnSpot(WorldObject* unit, Vec3* spot);
    void ReleaseCommander();

    int32_t m_lastSpawnTick = -1;   // -1 never
    uint32_t m_spawnCount = 0;
    CommanderUnit* m_pCommander = nullptr;   // owned
    uint32_t m_citadelMask = 0;              // bit i = citadel site i; 0 none

protected:
    bool HasWaited() const;
};

template <uint8_t Type, uint8_t Spawned>
class UnitBuildingOf : public UnitBuilding {
public:
    UnitBuildingOf(const float halfSize[3], float radius, int32_t partCount, StructurePart* parts,
                   int32_t aimPointCount, Vec3* aimPoints, int32_t firePointCount, Vec3* firePoints, Transform* model)
        : UnitBuilding(Type, halfSize, radius, partCount, parts, aimPointCount, aimPoints, firePointCount, firePoints,
                       model)
    {
    }
    explicit UnitBuildingOf(WorldObject* prototype) : UnitBuilding(prototype) {}
    WorldObject* TakeSpawnUnit() override;
    uint8_t SpawnedType() const override { return Spawned; }
    int32_t Rate() const override;
};

using SoldierBuilding = UnitBuildingOf<kTypeSoldierBuilding, kTypeSoldier>;
using TankBuilding = UnitBuildingOf<kTypeTankBuilding, kTypeHeavyTank>;
using AavBuilding = UnitBuildingOf<kTypeAavBuilding, kTypeAav>;

class BomberBuilding : public UnitBuildingOf<kTypeBomberBuilding, kTypeBomber> {
public:
    using UnitBuildingOf::UnitBuildingOf;
    // Launches at a citadel's structure every BOMBER_RATE ticks, on the host only.
    void HandleUniverseTick() override;

private:
    // The structure the next bomber goes for, or null; false when the mask names no
    // candidate (the step ends without restarting the timer).
    bool ChooseTarget(WorldObject** target);
};
