// STAND-IN until the unit code is built.
#include "units/vehicles.h"

float gNextBomberAltitude = 4500.0f;

void ResetBomberAltitude() { gNextBomberAltitude = 4500.0f; }

void BomberUnit::StartRun(uint32_t guid, const Vec3& start, float targetX, float targetZ)
{
    m_runTargetX = targetX;
    m_runTargetZ = targetZ;
    Place(guid, start, 0, 0, 0);
}
