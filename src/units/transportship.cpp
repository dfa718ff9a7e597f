// STAND-IN until the transport ship code is built: straight down and back up.
#include "units/transportship.h"

#include "mission/map.h"
#include "platform/debuglog.h"
#include "platform/savestream.h"
#include "render/terrainheight.h"
#include "units/citadel.h"
#include "units/upgrade.h"
#include "world/objects/worldgrid.h"

void TransportShip::HandleUniverseTick()
{
    m_verticalSpeed = m_pUpgrade ? -kShipSinkSpeed : kShipSinkSpeed;
    if (!m_pUpgrade && m_position.y >= GetTerrainHeight(m_position.x, m_position.z) + kShipCruiseHeight) {
        UnlinkFromOwnerList();
        Recycle();
        return;
    }
    gWorldGrid.Unregister(this);
    m_position.y += m_verticalSpeed;
    UpdateMatrix();
    UpdateWorldPoints();
    gWorldGrid.Register(this);
}

void TransportShip::Save(SaveStream& stream)
{
    MobileObject::Save(stream);
    int32_t link = -1;
    if (m_pUpgrade && m_pUpgrade->m_pSite)
        link = (m_pUpgrade->m_pSite->m_id << 16) | (m_pUpgrade->m_pad & 0xFFFF);
    stream.WriteInt(link);
}

int TransportShip::Load(SaveStream& stream)
{
    m_pUpgrade = nullptr;
    if (!MobileObject::Load(stream))
        return 0;
    stream.ReadInt(&m_linkWord);
    if (stream.Failed()) {
        Recycle();
        return 0;
    }
    return 1;
}

void TransportShip::RelinkAfterLoad()
{
    MobileObject::RelinkAfterLoad();
    int site = m_linkWord < 0 ? -1 : m_linkWord >> 16, pad = m_linkWord < 0 ? -1 : m_linkWord & 0xFFFF;
    m_linkWord = -1;
    m_pUpgrade = nullptr;
    if (site < 0)
        return;
    if (site >= gCitadelSiteCount || !gCitadelSites || !gCitadelSites[site] || pad >= gCitadelSites[site]->PadsInUse()) {
        DebugLog("Saved transport ship %u: no site %d pad %d to carry for\n", unsigned(m_guid), site, pad);
        return;
    }
    m_pUpgrade = gCitadelSites[site]->m_pPadUpgrades[pad];
}
