// STAND-IN until the upgrade code is built.
#include "units/upgrade.h"

#include "world/worldobject.h"

int IsFallingUpgrade(const WorldObject&) { return 0; }

WorldObject* Upgrade::OwnsObject(uint32_t guid)
{
    return m_pStructure && m_pStructure->m_guid == guid ? m_pStructure : nullptr;
}

CitadelSite* GetTurretCitadel(const WorldObject&) { return nullptr; }

void ResetUpgradePool() {}
void FreeUpgradePool() {}
