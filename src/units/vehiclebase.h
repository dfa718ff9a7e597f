// The structures a citadel controller sets on its pads as units: the carrier link, the
// offline switch while the citadel has no tower, armour by hit points, the quiet release.
#pragma once
#include <cstdint>

#include "world/units/unit.h"

class Upgrade;

// Flag bits of a vehicle base.
constexpr uint8_t kVehicleOffline = 0x1;
constexpr uint8_t kVehicleStrikeReady = 0x2;   // the launcher's ready strike counts with its owner

class VehicleBase : public Unit {
public:
    using Unit::Unit;

    // Tells the carrier its structure is gone.
    void Recycle() override;
    // 0 while offline, else the owner's base damage reduction of the type.
    int32_t GetStat1() override;
    // 0 with the armour toggle against another player, 0 offline, 11 at half hit points or
    // less, else the unit's.
    int32_t GetArmorClass() override;
    // The flags byte, then the unit's record.
    void Save(SaveStream& stream) override;
    int Load(SaveStream& stream) override;

    // The carrier sets it down (on the ground when snapped).
    virtual int PlaceForUpgrade(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch,
                                uint16_t roll, Upgrade* carrier, int snapToGround);
    // Back to the bank without telling the carrier.
    virtual void ReleaseSilently();
    virtual const char* GetName() = 0;

    // Offline (the citadel's tower gone) or back; the cached reduction and armour follow.
    void SetOffline(int offline);

    Upgrade* m_pCarrier = nullptr;
    uint8_t m_vehicleFlags = 0;
};
