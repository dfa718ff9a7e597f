// The rigid body: short pushes and spins of a drawn body on bell-shaped time profiles. A
// point contact shoves the body along a vector; a segment contact is a force at an offset
// from the centre and turns it. Each step sums what the live contacts give at this moment
// (milliseconds of HostTimeMs) into a 3 x 4 transform. Drawn, local motion only: the Wraith
// is shoved and spun by hits, the cockpit guns wobble.
#pragma once
#include <cstdint>

#include "platform/newnew.h"
#include "world/maths/util3d.h"

constexpr int kRigidBodyContacts = 3;

class RigidBody : public PoolObject {
public:
    RigidBody();
    virtual ~RigidBody() = default;

    // 1, or 0 when three contacts of the kind are live (the push is dropped).
    int AddPointContact(const Vec3& vector, uint32_t durationMs);
    int AddSegmentContact(const Vec3& force, const Vec3& offset, uint32_t durationMs);
    // The later contacts move down one place; an index outside the live ones does nothing.
    void RemovePointContact(int index);
    void RemoveSegmentContact(int index);
    // One step at the current time: the rotation and the displacement for this moment.
    void Step(Matrix34* out);

    struct PointContact {
        Vec3 vector;
        uint32_t start;
        uint32_t duration;
    };
    struct SegmentContact {
        Vec3 force;
        Vec3 offset;
        uint32_t start;
        uint32_t duration;
    };

    PointContact m_pointContacts[kRigidBodyContacts];
    SegmentContact m_segmentContacts[kRigidBodyContacts];
    Vec3 m_displacement;
    Vec3 m_spin;   // normalised in place by the step
    int32_t m_pointCount;
    int32_t m_segmentCount;
    float m_spinScale;   // angle per unit of spin magnitude

private:
    void ResolvePointContacts(uint32_t now);
    void ResolveSegmentContacts(uint32_t now);
};

// The body's rounding of a weighted component: up from a fraction of one half, otherwise
// down (a negative value always goes down).
float RoundContactComponent(float f);
