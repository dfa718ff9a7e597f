// The moving flash.
#include "world/objects/movingflash.h"

#include "world/objects/worldobject.h"

MovingFlashEffect::MovingFlashEffect(EffectObject* prototype) : FlashEffect(prototype)
{
    auto* source = static_cast<MovingFlashEffect*>(prototype);
    // The clone shares the prototype's flag and followed object by pointer; neither is duplicated.
    m_pFollowed = source->m_pFollowed;
    m_point = source->m_point;
    m_word = source->m_word;
    m_pFlag = source->m_pFlag;
}

void MovingFlashEffect::Start(const Vec3& position, int32_t delay, int32_t flashIndex)
{
    // Start wipes these fields, so a starter sets its target and flag afterwards.
    m_pFollowed = nullptr;
    m_point = {0.0f, 0.0f, 0.0f};
    m_word = 0;
    m_pFlag = nullptr;
    FlashEffect::Start(position, delay, flashIndex);
}

int MovingFlashEffect::Update(int32_t effectTick, int32_t elapsed)
{
    // A null flag leaves the sustain to the base step; testing first lets decay begin in this same
    // update.
    if (m_state == kFlashSustain && m_pFlag && *m_pFlag == 0) {
        m_state = kFlashDecay;
        m_hold = 0;
    }
    return FlashEffect::Update(effectTick, elapsed);
}

void MovingFlashEffect::Follow()
{
    if (!m_live)
        return;
    m_position = m_pFollowed ? m_pFollowed->m_position : m_point;
}
