// Fires: the fire art, and a fire's growth, burning, shrinking and end.
#include "weapons/fireeffect.h"

#include "render/billboardmodel.h"
#include "ui/sequence.h"
#include "world/objects/typecodes.h"

namespace {
constexpr uint32_t kBillboardFire = 0x10000000;
constexpr int32_t kFireSteps = 20;

const SequenceDesc kFireArtDesc = {"fire", 10, 1, 22, 200.0f, 5};
Sequence* sFireArt = nullptr;

void GiveFireOption(Transform* instance)
{
    // The cast is unchecked, so the instance must be a BillboardModel; an object without one is
    // left alone.
    if (instance)
        static_cast<BillboardModel*>(instance)->m_billboard.SetOptions(kBillboardFire, nullptr, nullptr, nullptr);
}

}  // namespace

void InitFireArt()
{
    if (!sFireArt)
        sFireArt = Sequence::InitFromDesc(kFireArtDesc);
}

void FreeFireArt()
{
    delete sFireArt;
    // Cleared so that a later InitFireArt makes the art again instead of keeping a dangling
    // pointer.
    sFireArt = nullptr;
}

FireEffect::FireEffect(BillboardModel* model) : EffectObject(model)
{
    m_type = kTypeFire;
    GiveFireOption(m_pInstance);
}

FireEffect::FireEffect(EffectObject* prototype) : EffectObject(prototype) { GiveFireOption(m_pInstance); }

int FireEffect::Start(const Vec3& position, float width, float height, int32_t duration)
{
    auto* model = static_cast<BillboardModel*>(m_pInstance);
    if (model && sFireArt) {
        model->SetAnimation(sFireArt);
        model->RestartAnimation();
    }
    if (!EffectObject::Start(position))
        return 0;
    // The size stays zero until the first Tick, which calls Scale with step 1.
    if (model) {
        model->m_billboard.m_size = 0.0f;
        model->m_billboard.m_height = 0.0f;
    }
    m_state = kFireGrowing;
    m_step = 1;
    m_width = width;
    m_height = height;
    m_centreHeight = position.y + height * 0.5f;
    m_duration = duration;
    return 1;
}

void FireEffect::BurnDown()
{
    m_state = kFireShrinking;
    // At step 20 Scale gives 21/21, so the shrinking begins at the full size.
    m_step = kFireSteps;
}

void FireEffect::Extinguish()
{
    m_state = kFireOut;
    if (m_live)
        Recycle();
}

void FireEffect::Scale()
{
    const float f = float(m_step + 1) / 21.0f;
    if (auto* model = static_cast<BillboardModel*>(m_pInstance)) {
        model->m_billboard.m_size = m_width * f;
        model->m_billboard.m_height = m_height * f;
    }
    // The sprite is placed by its centre, which sinks by half the missing height. A fire 210 high
    // at step 9 is drawn 100 high with its centre 55 lower, so its foot does not move.
    m_position.y = m_centreHeight - (m_height - m_height * f) * 0.5f;
    UpdateTransform(0);
}

// A duration of 100 spends 20 ticks growing, burns from 80 down to 20 and then shrinks for 20
// more; the tick after that recycles the fire.
void FireEffect::Tick()
{
    switch (m_state) {
    case kFireGrowing:
        if (m_step != kFireSteps) {
            Scale();
            ++m_step;
            return;
        }
        m_state = kFireBurning;
        if (auto* model = static_cast<BillboardModel*>(m_pInstance)) {
            model->m_billboard.m_size = m_width;
            model->m_billboard.m_height = m_height;
        }
        m_position.y = m_centreHeight;
        UpdateTransform(0);
        // The growth counts toward the duration; a fire shorter than it never comes to
        // read as one that burns until told.
        if (m_duration != kFireBurnsUntilTold)
            m_duration = m_duration > kFireSteps ? m_duration - kFireSteps : 0;
        return;
    case kFireBurning:
        // The endless value is tested before the decrement, so it is never counted down. A
        // duration of 0 does become -1 here, but the fire leaves the burning state in the same
        // tick.
        if (m_duration != kFireBurnsUntilTold && --m_duration <= kFireSteps)
            BurnDown();
        return;
    case kFireShrinking:
        if (m_step != 0) {
            Scale();
            --m_step;
            return;
        }
        Recycle();
        return;
    default:
        Recycle();
        return;
    }
}
