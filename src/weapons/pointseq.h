// A ballistic object moved through a list of points at a steady speed, one straight
// segment after another: its velocity is set so that it reaches each point after a whole
// number of ticks. The points are offsets from where the object stood at the start. The
// user owns the record and steps it once a tick while the object moves by its velocity.
#pragma once
#include <cstdint>

#include "world/maths/util3d.h"

class BallisticObject;

struct PointSequence {
    // Stores the list, the base (the owner's position now) and aims at the first point. No
    // points, or a speed of 0 or below, finish at once: the owner stands still and the
    // first Step answers 1.
    void Start(BallisticObject* owner, const Vec3* points, int32_t count, int32_t value, float speed);
    // One tick of the segment; 1 once the last point has been reached, else 0.
    int Step();

    const Vec3* m_pPoints = nullptr;
    int32_t m_count = 0;
    int32_t m_value = 0;             // kept for the user
    BallisticObject* m_pOwner = nullptr;
    Vec3 m_base = {};
    int32_t m_index = 0;             // the point being approached
    int32_t m_ticksLeft = 0;         // on the current segment
    float m_speed = 0.0f;            // world units a tick

private:
    // The owner's velocity toward the current point (points where it stands are passed).
    void Aim();
};
