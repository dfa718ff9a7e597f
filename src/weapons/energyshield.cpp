// STAND-IN until the shield code is built.
#include "weapons/energyshield.h"

#include "player/wraith.h"
#include "render/billboardmodel.h"
#include "render/terrainheight.h"

EnergyShield::EnergyShield(const float halfSize[3], BillboardModel* model)
    : Projectile(halfSize, 0.0f, nullptr, 0, model)
{
    m_type = 5;
}

void EnergyShield::Start(uint32_t guid, const Vec3& position, WeaponRecord* record, WorldObject* shooter)
{
    Vec3 at = {position.x, GetTerrainHeight(position.x, position.z), position.z};
    Fire(guid, at, 0, 0, 0, record, shooter);
    m_shieldRadius = 500.0f;
    m_outerRadius = 520.0f;
    m_radiusSquared = 250000.0f;
    m_outerRadiusSquared = 270400.0f;
    if (shooter && shooter->m_type == kTypeWraith)
        static_cast<WraithUnit*>(shooter)->m_pEnergyShield = this;
}
