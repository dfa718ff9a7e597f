// STAND-IN until the flash code is built.
#include "weapons/flash.h"

#include "world/objects/worldobject.h"

void FlashEffect::Start(const Vec3& position, int32_t delay, int32_t)
{
    m_state = kFlashDelay;
    m_timer = delay;
    m_hold = 0;
    m_rate = 0.0f;
    m_alpha = 0.0f;
    m_position = position;
    m_live = 1;
}

int FlashEffect::Update(int32_t, int32_t) { return 1; }

void TrackingFlash::Follow()
{
    if (m_live && m_pTarget && m_pTarget->m_guid == m_targetGuid)
        VectorAdd(&m_position, m_pTarget->m_position, m_offset);
}
