// STAND-IN until the launcher code is built: the launcher on its citadel pad.
#include "units/turrets.h"

#include "units/upgrade.h"

void BmsLauncher::Recycle()
{
    Upgrade* owner = m_pOwningUpgrade;
    m_pOwningUpgrade = nullptr;
    TurretedUnitOf::Recycle();
    if (owner)
        owner->StructureLost(this);
}

int BmsLauncher::PlaceCarried(uint32_t guid, const Vec3& position, uint16_t heading, Upgrade* owner)
{
    m_pOwningUpgrade = owner;
    m_charge = 0.0f;
    return Place(guid, position, heading, 0, 0);
}

int BmsLauncher::PlaceAtOnce(uint32_t guid, const Vec3& position, uint16_t heading, Upgrade* owner)
{
    return PlaceCarried(guid, position, heading, owner);
}

void BmsLauncher::ReleaseSilently()
{
    m_pOwningUpgrade = nullptr;
    TurretedUnitOf::Recycle();
}

int32_t BmsLauncher::RequestLaunch(float, float, int) { return 1; }
