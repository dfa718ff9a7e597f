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

int16_t Upgrade::StartProduction(int32_t, int32_t, int dryRun)
{
    if (!dryRun && m_startResult == 0)
        ++m_productionStarts;
    return m_startResult;
}

int16_t Upgrade::PlaceTurret(int, int32_t, int32_t, int dryRun)
{
    if (!dryRun && m_placeResult == 0) {
        ++m_turretsPlaced;
        if (m_turretsAvailable > 0)
            --m_turretsAvailable;
    }
    return m_placeResult;
}

int32_t Upgrade::GetMaxHitPoints() { return m_pStructure ? m_pStructure->GetMaxHitPoints() : 0; }
int32_t Upgrade::GetHitPoints() { return m_pStructure ? m_pStructure->m_hitPoints : 0; }

uint32_t gUpgradesRemovedMask = 0;

void RemovePlayerUpgrades(int slot)
{
    if (slot >= 0 && slot < 32)
        gUpgradesRemovedMask |= 1u << slot;
}
