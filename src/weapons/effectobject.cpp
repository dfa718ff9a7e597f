// STAND-IN until the effect code is built.
#include "weapons/effectobject.h"

#include "render/billboardmodel.h"

EffectObject gActiveEffects;
int32_t gEffectSteps = 0;
int32_t gEffectStepTicks = 0;

void RunTickObjects(int32_t elapsedTicks)
{
    ++gEffectSteps;
    gEffectStepTicks += elapsedTicks;
}

void FreeTickObjects()
{
    while (EffectObject* e = gActiveEffects.m_pListNext) {
        gActiveEffects.m_pListNext = e->m_pListNext;
        if (e->m_pListNext)
            e->m_pListNext->m_pListPrev = &gActiveEffects;
        delete e;
    }
}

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
