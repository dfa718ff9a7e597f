// The boosters and the energy building, both charging structures on citadel pads. A booster
// (types 41-45) is the upgrade building of its unit type under its own type code, so that
// its statistics (charge time, price, hit points) are its own; while a player owns one,
// the units of that type it places take their upgraded statistics. The energy building
// (type 46) draws its citadel site's reserve down every 30 ticks and pays it to the site's
// owner as income, starting and stopping its model's animation with its five states.
#pragma once
#include <cstdint>

#include "units/upgradestructure.h"
#include "world/objects/typecodes.h"
constexpr int32_t kEnergyTransferTicks = 30;
constexpr int32_t kEnergyStateTicks = 300;
constexpr int32_t kEnergyAnimationFrame = 80;

enum EnergyState : int32_t {
    kEnergyWaiting = 0,    // not yet standing on its pad
    kEnergyStarting = 1,   // drawing, its first 300 ticks
    kEnergyDrawing = 2,
    kEnergySpent = 3,      // the reserve just ran out: 300 ticks
    kEnergyIdle = 4,       // reserve empty, animation stopped
};

template <typename Base, uint8_t Type>
class BoosterBuilding : public Base {
public:
    BoosterBuilding(const float halfSize[3], float radius, int32_t partCount, StructurePart* parts,
                    int32_t aimPointCount, Vec3* aimPoints, int32_t firePointCount, Vec3* firePoints, Transform* model)
        : Base(halfSize, radius, partCount, parts, aimPointCount, aimPoints, firePointCount, firePoints, model, Type)
    {
    }
    explicit BoosterBuilding(WorldObject* prototype) : Base(prototype, Type) {}
    // The booster's label.
    virtual const char* GetLabel() const;
};

using SoldierBoosterBuilding = BoosterBuilding<SoldierUpgradeBuilding, 41>;
using TankBoosterBuilding = BoosterBuilding<TankUpgradeBuilding, 42>;
using LightTankBoosterBuilding = BoosterBuilding<LightTankUpgradeBuilding, 43>;
using AavBoosterBuilding = BoosterBuilding<AavUpgradeBuilding, 44>;
using BomberBoosterBuilding = BoosterBuilding<BomberUpgradeBuilding, 45>;

class EnergyBuilding : public ChargingStructure {
public:
    EnergyBuilding(const float halfSize[3], float radius, int32_t partCount, StructurePart* parts,
                   int32_t aimPointCount, Vec3* aimPoints, int32_t firePointCount, Vec3* firePoints, Transform* model);
    explicit EnergyBuilding(WorldObject* prototype);

    void HandleUniverseTick() override;
    void Save(SaveStream& stream) override;
    // 0 refuses the record: an energy state outside 0..4, a state tick in the future.
    int Load(SaveStream& stream) override;
    int PlaceUpgrade(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
                     Upgrade* owner, int onGround) override;
    uint8_t GetUnitType() override { return kTypeSoldier; }

    int32_t m_incomePerTransfer = 0;   // the owner's speed of the type, set at placement
    int32_t m_energyState = kEnergyWaiting;
    int32_t m_stateTick = 0;

private:
    // The reserve the building draws on: its controller's site; null when released or
    // when the controller has no site.
    class CitadelSite* Site() const;
    void RunAnimation();
    void StopAnimation();
};
