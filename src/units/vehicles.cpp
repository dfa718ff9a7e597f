// STAND-IN until the unit code is built.
#include "units/vehicles.h"

#include "render/terrainheight.h"

#include <cmath>

float gNextBomberAltitude = 4500.0f;

void ResetBomberAltitude() { gNextBomberAltitude = 4500.0f; }

void BomberUnit::StartRun(uint32_t guid, const Vec3& start, float targetX, float targetZ)
{
    m_runTargetX = targetX;
    m_runTargetZ = targetZ;
    Place(guid, start, 0, 0, 0);
}

void AavUnit::StepMoving()
{
    const float dx = m_movePoint.x - m_position.x, dz = m_movePoint.z - m_position.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    if (d <= m_speed + 1.0f) {
        m_position.x = m_movePoint.x;
        m_position.z = m_movePoint.z;
        m_orderState = kOrderStateIdle;
    } else {
        m_position.x += dx * m_speed / d;
        m_position.z += dz * m_speed / d;
    }
    m_position.y = GetTerrainHeight(m_position.x, m_position.z) + m_halfSize.y;
    m_unitFlags |= kUnitMoved;
}
