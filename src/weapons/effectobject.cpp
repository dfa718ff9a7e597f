// STAND-IN until the effect code is built.
#include "weapons/effectobject.h"

#include "render/billboardmodel.h"

EffectObject gActiveEffects;

EffectObject::EffectObject(Transform* instance) : m_pInstance(instance) {}

EffectObject::EffectObject(EffectObject* prototype)
    : m_type(prototype->m_type), m_pInstance(prototype->m_pInstance ? prototype->m_pInstance->Clone() : nullptr),
      m_pPrototype(prototype)
{
}

EffectObject::~EffectObject() { delete m_pInstance; }

void EffectObject::AddToList(EffectObject* head)
{
    m_pListPrev = head;
    m_pListNext = head->m_pListNext;
    if (m_pListNext)
        m_pListNext->m_pListPrev = this;
    head->m_pListNext = this;
}

SmokePuff::SmokePuff(BillboardModel* model) : EffectObject(model) { m_type = 58; }

void SmokePuff::Start(const Vec3& position, int smokeKind)
{
    m_live = 1;
    m_position = position;
    m_smokeKind = smokeKind;
}
