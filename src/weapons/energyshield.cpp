// STAND-IN until the weapon code is built.
#include "weapons/energyshield.h"

#include "render/billboardmodel.h"

EnergyShield::EnergyShield(const float halfSize[3], BillboardModel* model)
    : MobileObject(halfSize, 0.0f, nullptr, 0, model)
{
    m_type = 5;
}
