// The rigid body's contacts and its step.
#include "player/rigidbody.h"

#include "host/hosttime.h"

#include <cmath>

// Keeps up to three point and three segment contacts, stamped with the host clock as they are
// added, and turns them into one transform. Step has to run for them to age: it drops the expired
// ones, sums the weighted rest into m_displacement and m_spin, then builds the rotation and
// translation from those. Both sums start from zero on each step, so nothing builds up between
// steps.
RigidBody::RigidBody()
    : m_pointContacts{}, m_segmentContacts{}, m_displacement{0.0f, 0.0f, 0.0f}, m_spin{0.0f, 0.0f, 0.0f},
      m_pointCount(0), m_segmentCount(0), m_spinScale(0.0001f)
{
}

float RoundContactComponent(float f)
{
    // 2.5 gives 3, but -0.2 gives -1, so a weak negative push still moves a whole unit while its
    // contact lives.
    float whole = std::trunc(f);
    return f - whole >= 0.5f ? std::ceil(f) : std::floor(f);
}

int RigidBody::AddPointContact(const Vec3& vector, uint32_t durationMs)
{
    if (m_pointCount >= kRigidBodyContacts)
        return 0;
    m_pointContacts[m_pointCount++] = {vector, HostTimeMs(), durationMs};
    return 1;
}

int RigidBody::AddSegmentContact(const Vec3& force, const Vec3& offset, uint32_t durationMs)
{
    if (m_segmentCount >= kRigidBodyContacts)
        return 0;
    m_segmentContacts[m_segmentCount++] = {force, offset, HostTimeMs(), durationMs};
    return 1;
}

void RigidBody::RemovePointContact(int index)
{
    if (index < 0 || index >= m_pointCount)
        return;
    for (int i = index; i + 1 < m_pointCount; ++i)
        m_pointContacts[i] = m_pointContacts[i + 1];
    --m_pointCount;
}

void RigidBody::RemoveSegmentContact(int index)
{
    if (index < 0 || index >= m_segmentCount)
        return;
    for (int i = index; i + 1 < m_segmentCount; ++i)
        m_segmentContacts[i] = m_segmentContacts[i + 1];
    --m_segmentCount;
}

void RigidBody::ResolvePointContacts(uint32_t now)
{
    m_displacement = {0.0f, 0.0f, 0.0f};
    // Walked from the end because a removal shifts the later contacts down. The unsigned
    // difference stays right when the millisecond clock wraps.
    for (int i = m_pointCount - 1; i >= 0; --i)
        if (now - m_pointContacts[i].start > m_pointContacts[i].duration)
            RemovePointContact(i);
    for (int i = 0; i < m_pointCount; ++i) {
        const PointContact& c = m_pointContacts[i];
        uint32_t half = c.duration / 2;
        // A contact too short to have a middle pushes nothing.
        if (half == 0)
            continue;
        // t runs from -1 to 1 over the contact, so the weight is 0.2 at the start, 1 in the middle
        // and 0.2 at the end: a push of 10 gives 2, 10 and 2.
        float t = float(int32_t(now - (c.start + half))) / float(half);
        float w = 1.0f / (4.0f * t * t + 1.0f);
        m_displacement.x += RoundContactComponent(c.vector.x * w);
        m_displacement.y += RoundContactComponent(c.vector.y * w);
        m_displacement.z += RoundContactComponent(c.vector.z * w);
    }
}

void RigidBody::ResolveSegmentContacts(uint32_t now)
{
    m_spin = {0.0f, 0.0f, 0.0f};
    for (int i = m_segmentCount - 1; i >= 0; --i)
        if (now - m_segmentContacts[i].start > m_segmentContacts[i].duration)
            RemoveSegmentContact(i);
    for (int i = 0; i < m_segmentCount; ++i) {
        const SegmentContact& c = m_segmentContacts[i];
        uint32_t half = c.duration / 2;
        if (half == 0)
            continue;
        // Here t runs from 0 to 2: the twist starts at 0, peaks near 1.3 at t 0.29 and has fallen
        // to 0.32 by the middle.
        float t = float(now - c.start) / float(half);
        float d = 4.0f * t * t + 1.0f;
        float w = 8.0f * t / (d * d);
        Vec3 f{RoundContactComponent(c.force.x * w), RoundContactComponent(c.force.y * w),
               RoundContactComponent(c.force.z * w)};
        const Vec3& o = c.offset;
        // The torque, offset cross force, summed over the contacts.
        m_spin.x += o.y * f.z - o.z * f.y;
        m_spin.y += o.z * f.x - o.x * f.z;
        m_spin.z += o.x * f.y - o.y * f.x;
    }
}

void RigidBody::Step(Matrix34* out)
{
    uint32_t now = HostTimeMs();
    ResolvePointContacts(now);
    ResolveSegmentContacts(now);
    float m = NormalizeVector(&m_spin);
    // The cast drops fractions, so at the scale 0.0001 a magnitude under 10000 gives angle 0 and
    // no rotation. The quaternion uses the angle unhalved, so the body turns by twice its value.
    int a = int(m * m_spinScale);
    float s = SineOf(a), c = CosineOf(a);
    float qx = m_spin.x * s, qy = m_spin.y * s, qz = m_spin.z * s, qw = c;
    out->m[0][0] = 1.0f - 2.0f * (qy * qy + qz * qz);
    out->m[0][1] = 2.0f * (qx * qy + qz * qw);
    out->m[0][2] = 2.0f * (qx * qz - qy * qw);
    out->m[1][0] = 2.0f * (qx * qy - qz * qw);
    out->m[1][1] = 1.0f - 2.0f * (qx * qx + qz * qz);
    out->m[1][2] = 2.0f * (qy * qz + qx * qw);
    out->m[2][0] = 2.0f * (qx * qz + qy * qw);
    out->m[2][1] = 2.0f * (qy * qz - qx * qw);
    out->m[2][2] = 1.0f - 2.0f * (qx * qx + qy * qy);
    out->m[0][3] = m_displacement.x;
    out->m[1][3] = m_displacement.y;
    out->m[2][3] = m_displacement.z;
}
