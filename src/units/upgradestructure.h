// The buildings citadel pads carry. An upgrade structure knows the controller that brought
// it in: it reports its loss there, loses its armour while the citadel's tower is lost,
// draws itself under its ship or falling in a network game, and finds what it lands on. A
// charging structure produces for one unit type and recharges between productions; the
// five upgrade buildings (types 36-40) are charging structures for soldiers, heavy tanks,
// light tanks, AAV gunships and bombers.
#pragma once
#include <cstdint>

#include "units/structure.h"
#include "world/objects/typecodes.h"

class ObjectRecord;
class Upgrade;

constexpr uint8_t kUpgradeTowerLost = 0x1;
constexpr uint8_t kUpgradeCharged = 0x2;
// Placed without its clock running, a building's charge start lies this far ahead.
constexpr int32_t kChargeUnstarted = 500000;

class UpgradeStructure : public Structure {
public:
    UpgradeStructure(uint8_t type, const float halfSize[3], float radius, int32_t partCount, StructurePart* parts,
                     int32_t aimPointCount, Vec3* aimPoints, int32_t firePointCount, Vec3* firePoints,
                     Transform* model);
    explicit UpgradeStructure(WorldObject* prototype);

    // Reports the loss to the controller, which clears the pad.
    void Recycle() override;
    // Under the ship or falling, as the controller moves it, in a network game.
    void UpdateRenderState() override;
    int32_t GetStat1() override;
    int32_t GetArmorClass() override;
    void Save(SaveStream& stream) override;
    int Load(SaveStream& stream) override;

    // Flags cleared, placed (on the ground when asked), the controller noted.
    virtual int PlaceUpgrade(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
                             Upgrade* owner, int onGround);
    // Back to the bank without telling the controller.
    virtual void ReleaseSilently();

    // Sets or clears the tower-lost bit and refreshes the damage values the placement cached.
    void SetTowerLost(int lost);
    // The units and wrecks of the 3 x 3 grid cells round it that it touches, each a record of
    // the object-record pool (the last found first); null for none.
    ObjectRecord* FindContacts();

    Upgrade* m_pOwningUpgrade = nullptr;   // not owned
    uint8_t m_upgradeFlags = 0;
};

class ChargingStructure : public UpgradeStructure {
public:
    using UpgradeStructure::UpgradeStructure;

    // A charged building lowers its owner's counter of the unit type as it goes.
    void Recycle() override;
    // Fires and smoke, then the charge's completion.
    void HandleUniverseTick() override;
    void Save(SaveStream& stream) override;
    // 0 for a charge start the building could not have had.
    int Load(SaveStream& stream) override;
    // The charge duration from the owner's statistics; the clock runs from now when placed
    // on the ground during play, and waits for its controller otherwise.
    int PlaceUpgrade(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
                     Upgrade* owner, int onGround) override;
    void ReleaseSilently() override;

    // Units for the ticking player in front of its Wraith: 0 produced (or, in a dry run,
    // possible), 1 not ready, else the placement's failure code.
    virtual int32_t Produce(uint32_t a, uint32_t b, int dryRun);
    virtual uint8_t GetUnitType() = 0;

    // Percent of the charge still to come, 0..100; 0 for a building without a duration.
    int32_t ChargePercentLeft() const;
    // Adds the fraction of a full charge; answers the part of it not used.
    float AddCharge(float fraction);
    // Whether the clock runs (a clock placed waiting starts in the future).
    bool ChargeStarted() const;
    // Starts a waiting clock now.
    void StartCharge();

    int32_t m_chargeDuration = 0;
    int32_t m_chargeStart = 0;

protected:
    // Steps 1 and 2 of a production: whether it may go ahead for the ticking player.
    bool MayProduce() const;
    // A successful production: the charge begins anew.
    void Produced();
    // The placement of the served units for the ticking player.
    int32_t PlaceUnits(int count, int arcWidth, float ringStep, int dryRun);
};

// An upgrade building of its type code (a booster passes its own) serving one unit type.
template <uint8_t DefaultType, uint8_t ServedType>
class UnitUpgradeBuilding : public ChargingStructure {
public:
    UnitUpgradeBuilding(const float halfSize[3], float radius, int32_t partCount, StructurePart* parts,
                        int32_t aimPointCount, Vec3* aimPoints, int32_t firePointCount, Vec3* firePoints,
                        Transform* model, uint8_t type = DefaultType)
        : ChargingStructure(type, halfSize, radius, partCount, parts, aimPointCount, aimPoints, firePointCount,
                            firePoints, model)
    {
    }
    explicit UnitUpgradeBuilding(WorldObject* prototype, uint8_t type = DefaultType) : ChargingStructure(prototype)
    {
        m_type = type;
        SetDebrisLists(type);
    }
    uint8_t GetUnitType() override { return ServedType; }
};

class SoldierUpgradeBuilding : public UnitUpgradeBuilding<kTypeSoldierUpgradeBuilding, kTypeSoldier> {
public:
    using UnitUpgradeBuilding::UnitUpgradeBuilding;
    // As many soldiers as the call-in asks for (a) in one production.
    int32_t Produce(uint32_t a, uint32_t b, int dryRun) override;
};

class TankUpgradeBuilding : public UnitUpgradeBuilding<kTypeTankUpgradeBuilding, kTypeHeavyTank> {
public:
    using UnitUpgradeBuilding::UnitUpgradeBuilding;
};

class LightTankUpgradeBuilding : public UnitUpgradeBuilding<kTypeLightTankUpgradeBuilding, kTypeLightTank> {
public:
    using UnitUpgradeBuilding::UnitUpgradeBuilding;
};

class AavUpgradeBuilding : public UnitUpgradeBuilding<kTypeAavUpgradeBuilding, kTypeAav> {
public:
    using UnitUpgradeBuilding::UnitUpgradeBuilding;
};

class BomberUpgradeBuilding : public UnitUpgradeBuilding<kTypeBomberUpgradeBuilding, kTypeBomber> {
public:
    using UnitUpgradeBuilding::UnitUpgradeBuilding;
    // A bomber from the building toward the target point (a, b).
    int32_t Produce(uint32_t a, uint32_t b, int dryRun) override;
};

// Whether the type code is an upgrade structure's: the upgrade and booster buildings and the
// energy building.
constexpr bool IsUpgradeStructureType(uint8_t type)
{
    return type >= kTypeSoldierUpgradeBuilding && type <= kTypeEnergyBuilding;
}

// The charging structure of an upgrade structure, or null for any other object.
ChargingStructure* AsChargingStructure(WorldObject* object);
