// The overhead map's citadel panels: the local player's home citadel for an upgrade call.
#include "player/overhead.h"

#include "mission/map.h"
#include "units/citadel.h"
#include "world/sides/humanplayer.h"

CitadelSite* FindHomeCitadel(int32_t kind)
{
    if (!gLocalPlayer || !gLocalPlayer->IsHuman())
        return nullptr;
    auto* local = static_cast<HumanPlayer*>(gLocalPlayer);
    if (local->m_rememberedTower >= 0 && local->m_rememberedTower < gCitadelSiteCount && gCitadelSites)
        return gCitadelSites[local->m_rememberedTower];
    const WorldObject* vehicle = local->m_pControlledVehicle;
    CitadelSite* nearest = nullptr;
    float nearestDistance = 0.0f;
    for (CitadelSite* site = local->m_claimedCitadels.m_pNext; site; site = site->m_pNext) {
        int32_t pad = -1;
        if (kind != 0 && site->CheckUpgrade(int16_t(kind), &pad) != 0)
            continue;
        float dx = vehicle ? site->m_centreX - vehicle->m_position.x : 0.0f;
        float dz = vehicle ? site->m_centreZ - vehicle->m_position.z : 0.0f;
        float d2 = dx * dx + dz * dz;
        if (!nearest || d2 < nearestDistance) {
            nearest = site;
            nearestDistance = d2;
        }
    }
    return nearest;
}
