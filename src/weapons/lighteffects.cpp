// STAND-IN until the fire effect is built.
#include "weapons/lighteffects.h"

#include "render/billboardmodel.h"

FireEffect::FireEffect(BillboardModel* model) : EffectObject(model) { m_type = 59; }

int FireEffect::Start(const Vec3& point, float size, float height, int32_t)
{
    m_size = size;
    m_height = height;
    m_burningDown = 0;
    return EffectObject::Start(point);
}
