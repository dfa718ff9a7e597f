// STAND-IN until the turret code is built: the tower's placements and removals.
#include "units/citadelturret.h"

#include "units/upgrade.h"

void CitadelTurret::Recycle()
{
    Upgrade* owner = m_pOwningUpgrade;
    m_pOwningUpgrade = nullptr;
    TurretedUnit::Recycle();
    if (owner)
        owner->StructureLost(this);
}

int CitadelTurret::PlaceCarried(uint32_t guid, const Vec3& position, uint16_t heading, Upgrade* owner)
{
    m_pOwningUpgrade = owner;
    return Place(guid, position, heading, 0, 0);
}

int CitadelTurret::PlaceAtOnce(uint32_t guid, const Vec3& position, uint16_t heading, Upgrade* owner)
{
    m_pOwningUpgrade = owner;
    return Place(guid, position, heading, 0, 0);
}

void CitadelTurret::RemoveFromCitadel()
{
    m_pOwningUpgrade = nullptr;
    TurretedUnit::Recycle();
}
