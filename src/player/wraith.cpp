// STAND-IN until the Wraith code is built.
#include "player/wraith.h"

#include "mission/missionloop.h"

float gPowerTriangleWeights[3] = {};
int16_t gPowerTriangleValue = 0;
int32_t gWraithControlMode = 0;

void WraithUnit::Rebirth(const Vec3& position, uint16_t heading)
{
    ++m_rebirths;
    m_position = position;
    m_heading = heading;
    m_hitPoints = GetMaxHitPoints();
}

void WraithUnit::OwnerOut() { m_outTick = gGameTick; }
