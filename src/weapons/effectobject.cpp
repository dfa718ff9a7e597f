// STAND-IN until the effect code is built.
#include "weapons/effectobject.h"

EffectObject gActiveEffects;

void EffectObject::AddToList(EffectObject* head)
{
    m_pListPrev = head;
    m_pListNext = head->m_pListNext;
    if (m_pListNext)
        m_pListNext->m_pListPrev = this;
    head->m_pListNext = this;
}

void SmokePuff::Start(const Vec3& position, int smokeKind)
{
    m_live = 1;
    m_position = position;
    m_smokeKind = smokeKind;
}
