// The point sequence: aiming at each point in turn and counting the ticks of a segment.
#include "weapons/pointseq.h"

#include "world/objects/ballisticobject.h"

#include <cmath>

namespace {

// Whole ticks of a distance at the speed, truncated; far too many saturate.
int32_t TicksFor(float distance, float speed)
{
    const float t = distance / speed;
    if (!(t < 2147483520.0f))
        return INT32_MAX - 128;
    return int32_t(t);
}

}  // namespace

void PointSequence::Start(BallisticObject* owner, const Vec3* points, int32_t count, int32_t value, float speed)
{
    m_pPoints = points;
    m_count = count;
    m_value = value;
    m_pOwner = owner;
    m_speed = speed;
    m_base = owner ? owner->m_position : Vec3{};
    m_index = 0;
    m_ticksLeft = 0;
    if (!owner || !points || count <= 0 || !(speed > 0.0f)) {
        // Nothing to fly: done on the first step, standing still.
        m_index = count > 0 ? count - 1 : -1;
        if (owner)
            owner->m_velocity = {0.0f, 0.0f, 0.0f};
        return;
    }
    Aim();
}

void PointSequence::Aim()
{
    const Vec3& at = m_pOwner->m_position;
    Vec3 d;
    int32_t ticks;
    for (;;) {
        const Vec3& p = m_pPoints[m_index];
        d = {m_base.x + p.x - at.x, m_base.y + p.y - at.y, m_base.z + p.z - at.z};
        ticks = TicksFor(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), m_speed);
        if (ticks != 0 || m_index == m_count - 1)
            break;
        ++m_index;
    }
    if (ticks == 0) {
        m_pOwner->m_velocity = d;
        ticks = 1;
    } else {
        const float t = float(ticks);
        m_pOwner->m_velocity = {d.x / t, d.y / t, d.z / t};
    }
    m_ticksLeft = ticks;
}

int PointSequence::Step()
{
    if (m_index >= m_count)
        return 1;
    if (--m_ticksLeft >= 1)
        return 0;
    if (++m_index >= m_count)
        return 1;
    Aim();
    return 0;
}
