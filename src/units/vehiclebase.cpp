// The pad structure unit base.
#include "units/vehiclebase.h"

#include "platform/debuglog.h"
#include "platform/savestream.h"
#include "player/chat.h"
#include "render/terrainheight.h"
#include "units/unitstats.h"
#include "units/upgrade.h"
#include "world/sides/player.h"

// Ties a pad structure to the controller that placed it and switches its protection off and on.
// Placement notes the carrier and clears the flags; SetOffline changes one flag and then caches
// both damage values again, because GetStat1 and GetArmorClass answer by that flag. A loss goes
// back to the carrier through Recycle, while ReleaseSilently drops the link unreported.
int VehicleBase::PlaceForUpgrade(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch,
                                 uint16_t roll, Upgrade* carrier, int snapToGround)
{
    m_pCarrier = carrier;
    m_vehicleFlags = 0;
    Vec3 at = position;
    if (snapToGround)
        at.y = GetTerrainHeight(at.x, at.z) + m_halfSize.y;
    return Unit::Place(guid, at, heading, pitch, roll);
}

void VehicleBase::SetOffline(int offline)
{
    if (offline)
        m_vehicleFlags |= kVehicleOffline;
    else
        m_vehicleFlags &= uint8_t(~kVehicleOffline);
    m_stat1 = GetStat1();
    m_armorClass = GetArmorClass();
}

int32_t VehicleBase::GetStat1()
{
    if (m_vehicleFlags & kVehicleOffline)
        return 0;
    Player* owner = OwnerPlayer();
    return owner ? owner->GetStat(m_type, kUnitStatDamageReduction, 0) : 0;
}

int32_t VehicleBase::GetArmorClass()
{
    if (gIgnoreArmour && m_guid && OwnerPlayer() != gTickingPlayer)
        return 0;
    if (m_vehicleFlags & kVehicleOffline)
        return 0;
    // Exactly half counts: of 1000 hit points, 500 gives 11 and 501 falls through to the unit's
    // own class. The offline test stands first, so a damaged structure without its tower still
    // answers 0.
    if (m_guid && m_hitPoints && 2 * m_hitPoints <= GetMaxHitPoints())
        return 11;
    return Unit::GetArmorClass();
}

void VehicleBase::Recycle()
{
    if (m_hitPoints < 1)
        Speak(1);
    Unit::Recycle();
    // The link is cleared before the call, so a carrier that recycles this structure again from
    // StructureLost is not told twice.
    Upgrade* carrier = m_pCarrier;
    m_pCarrier = nullptr;
    if (carrier)
        carrier->StructureLost(this);
}

void VehicleBase::ReleaseSilently()
{
    Unit::Recycle();
    m_pCarrier = nullptr;
}

void VehicleBase::Save(SaveStream& stream)
{
    stream.WriteByte(m_vehicleFlags);
    Unit::Save(stream);
}

int VehicleBase::Load(SaveStream& stream)
{
    uint8_t flags = 0;
    stream.ReadByte(&flags);
    if (stream.Failed() || (flags & ~(kVehicleOffline | kVehicleStrikeReady))) {
        DebugLog("Saved pad structure %u of type %d refused: its flags %s\n", unsigned(m_guid), int(m_type),
                 stream.Failed() ? "could not be read" : "hold unknown bits");
        Recycle();
        return 0;
    }
    m_vehicleFlags = flags;
    return Unit::Load(stream);
}
