// Particle bursts: the points' set-up from the shared random table, their flight and
// colour, the burst's own flight and life, its transform, drawing and the spawn.
#include "weapons/particleburst.h"

#include "mission/missionloop.h"
#include "platform/newnew.h"
#include "render/drawbuckets.h"
#include "render/graphicsoptions.h"
#include "render/view.h"
#include "world/maths/util3d.h"
#include "world/objects/obbank.h"
#include "world/objects/proximity.h"
#include "world/objects/typecodes.h"
#include "world/objects/worldgrid.h"

#include <cstring>

namespace {

constexpr int kGraphicsOptionParticles = 13;
constexpr int32_t kRandomIndexLast = 1020;   // k + 3 stays inside the table

// The storage is raw: no constructor runs, so the elements mean nothing until Init or Render
// writes them. The arrays go back through PoolFree, not delete[].
template <typename T>
T* MakeArray(uint32_t n)
{
    return static_cast<T*>(PoolAlloc(sizeof(T) * n));
}

// 0.99 for each elapsed tick.
float DampingFor(int32_t elapsed)
{
    // The factor is built by repeated multiplication: 3 ticks give 0.99 * 0.99 * 0.99 = 0.970299,
    // and 0 or fewer ticks give 1, which leaves the speed as it was.
    float f = 1.0f;
    for (int32_t i = 0; i < elapsed; ++i)
        f *= kBurstDamping;
    return f;
}

// Degrees between the two bounds at the random fraction, as a truncated angle.
int32_t AngleBetween(float fraction, float low, float high)
{
    // A turn has 2048 steps, so a fraction of 0.5 between 0 and 90 degrees is 45 degrees, or 256
    // steps.
    return int32_t((fraction * (high - low) + low) * 2048.0f / 360.0f);
}

// Height is not tested. The lower bounds are inclusive and the upper ones exclusive, and a NaN
// coordinate fails the comparisons and counts as outside.
bool InsideWorld(const Vec3& p) { return p.x >= 0.0f && p.x < kWorldSize && p.z >= 0.0f && p.z < kWorldSize; }

}  // namespace

// ---- ParticleSystem ----

ParticleSystem::ParticleSystem(uint32_t capacity) : m_pointList()
{
    m_pPositions = MakeArray<Vec3>(capacity);
    m_pVelocities = MakeArray<Vec3>(capacity);
    m_pViewPositions = MakeArray<Vec3>(capacity);
    m_pAlive = MakeArray<uint8_t>(capacity);
    // The four arrays are kept all together or not at all. m_capacity stays 0 unless all four
    // exist, and Init limits the point count to it, so null arrays are never indexed.
    if (m_pPositions && m_pVelocities && m_pViewPositions && m_pAlive) {
        m_capacity = capacity;
        memset(m_pAlive, 0, capacity);
    } else {
        // A system without its arrays has no points to give.
        PoolFree(m_pPositions);
        PoolFree(m_pVelocities);
        PoolFree(m_pViewPositions);
        PoolFree(m_pAlive);
        m_pPositions = m_pVelocities = m_pViewPositions = nullptr;
        m_pAlive = nullptr;
    }
    m_pointList.flags = kPolyPointSprite;
    // Set once, because the arrays keep their addresses for the system's life. The cast relies on
    // Vec3 being three packed floats.
    m_pointList.points = reinterpret_cast<const float*>(m_pViewPositions);
    m_pointList.pointShown = m_pAlive;
}

ParticleSystem::~ParticleSystem()
{
    PoolFree(m_pPositions);
    PoolFree(m_pVelocities);
    PoolFree(m_pViewPositions);
    PoolFree(m_pAlive);
}

ParticleSystem* ParticleSystem::Clone()
{
    auto* copy = new ParticleSystem(m_capacity);
    if (!copy)
        return nullptr;
    // The constructor reports failed arrays only through a capacity of 0, so a mismatch here means
    // memory ran out. The owner is not copied; the burst that takes the clone sets it.
    if (copy->m_capacity != m_capacity) {
        delete copy;
        return nullptr;
    }
    copy->m_renderFlags = m_renderFlags;
    return copy;
}

void ParticleSystem::Init(const ParticleBurstDesc& desc)
{
    // The palette index sits in the upper 16 bits so that it can move by fractions. From 16 to 32
    // over 8 steps, the step is 16 * 65536 / 8 = 131072, two palette entries a tick.
    m_colour = int32_t(desc.startColour) * 65536;
    m_endColour = int32_t(desc.endColour) * 65536;
    // No steps, no change of colour.
    m_colourStep = desc.colourSteps != 0 ? (m_endColour - m_colour) / desc.colourSteps : 0;
    m_pointCount = desc.count < m_capacity ? desc.count : m_capacity;

    const float* rnd = gRandomTable;
    // Resumes where this system's previous burst stopped, so reuse does not repeat the same spray
    // until the index comes round again.
    int32_t k = m_randomIndex;
    for (uint32_t i = 0; i < m_pointCount; ++i) {
        m_pAlive[i] = 255;
        const int32_t h = AngleBetween(rnd[k], desc.minHeading, desc.maxHeading);
        const int32_t p = AngleBetween(rnd[k + 1], desc.minPitch, desc.maxPitch);
        const float radius = rnd[k + 2] * (desc.maxRadius - desc.minRadius) + desc.minRadius;
        const float speed = rnd[k + 3] * (desc.maxSpeed - desc.minSpeed) + desc.minSpeed;
        const float sh = SineOf(h), ch = CosineOf(h), sp = SineOf(p), cp = CosineOf(p);
        // The third column of the turn: the point starts and moves along it.
        const Vec3 along = {sh * cp, -sp, ch * cp};
        // Position and velocity share one direction, so with a positive speed a point flies
        // straight out from the centre. Heading 0 and pitch 0 give (0, 0, 1).
        m_pPositions[i] = {along.x * radius, along.y * radius, along.z * radius};
        m_pVelocities[i] = {along.x * speed, along.y * speed, along.z * speed};
        // Four entries are read but the index moves by one, so neighbouring points share three of
        // them in shifted roles: one point's pitch fraction is the next point's heading fraction.
        if (++k > kRandomIndexLast)
            k = 0;
    }
    // Clears flags that a larger earlier burst may have left set beyond the new count.
    for (uint32_t i = m_pointCount; i < m_capacity; ++i)
        m_pAlive[i] = 0;
    m_randomIndex = k;
}

void ParticleSystem::Step(int32_t elapsed)
{
    const float e = float(elapsed);
    const bool damped = m_pOwner && (m_pOwner->m_flags & kBurstDamped);
    const float damping = damped ? DampingFor(elapsed) : 1.0f;
    Vec3* __restrict pos = m_pPositions;
    Vec3* __restrict vel = m_pVelocities;
    uint8_t* __restrict alive = m_pAlive;
    for (uint32_t i = 0; i < m_pointCount; ++i) {
        if (!alive[i])
            continue;
        // The whole elapsed time is flown at the speed held before damping. Three ticks at once
        // cover 3 times the velocity, where three single ticks would cover 1 + 0.99 + 0.9801 =
        // 2.9701 times.
        pos[i].x += vel[i].x * e;
        pos[i].y += vel[i].y * e;
        pos[i].z += vel[i].z * e;
        // Points end at the unit sphere, which keeps the visible ones within m_size of the burst's
        // position, the same extent Render gives the draw buckets. Comparing squares needs no
        // root.
        if (pos[i].x * pos[i].x + pos[i].y * pos[i].y + pos[i].z * pos[i].z >= 1.0f) {
            alive[i] = 0;
        } else if (damped) {
            vel[i].x *= damping;
            vel[i].y *= damping;
            vel[i].z *= damping;
        }
    }
    if (m_pOwner && m_pOwner->m_colourStepsLeft > 0) {
        const int32_t left = m_pOwner->m_colourStepsLeft;
        // Only the remaining steps are applied, so a long frame cannot overshoot the end colour.
        // With 2 left and 5 elapsed, two steps are added and the counter becomes -3, which the
        // test above reads as finished.
        m_colour += m_colourStep * (elapsed < left ? elapsed : left);
        m_pOwner->m_colourStepsLeft = left - elapsed;
    }
}

void ParticleSystem::Render()
{
    if (!m_pOwner || m_pointCount == 0)
        return;
    const float* c = gCameraView;
    const float* w = m_matrix;
    float m[12];
    // Joins the camera and instance matrices, both three rows of four with the translation last.
    // The missing fourth row counts as 0 0 0 1, so the camera's translation enters only the last
    // column.
    for (int r = 0; r < 3; ++r) {
        for (int col = 0; col < 4; ++col)
            m[r * 4 + col] = c[r * 4] * w[col] + c[r * 4 + 1] * w[4 + col] + c[r * 4 + 2] * w[8 + col];
        m[r * 4 + 3] += c[r * 4 + 3];
    }
    const Vec3* __restrict pos = m_pPositions;
    Vec3* __restrict view = m_pViewPositions;
    // Gone points are transformed as well; the alive flags in the point list mark them for the
    // renderer.
    for (uint32_t i = 0; i < m_pointCount; ++i) {
        const Vec3 p = pos[i];
        view[i].x = m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3];
        view[i].y = m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7];
        view[i].z = m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11];
    }
    m_pointList.count = int32_t(m_pointCount);
    m_pointList.colour = uint8_t(m_colour >> 16);
    m_pointList.next = nullptr;
    const Vec3& at = m_pOwner->m_position;
    const float centre[3] = {at.x, at.y, at.z};
    AddToDrawBuckets(centre, m_pOwner->m_size, &m_pointList, &m_pointList);
}

// ---- ParticleBurst ----

ParticleBurst::ParticleBurst(ParticleSystem* system) : EffectObject(system)
{
    m_type = kTypeParticleBurst;
    if (system)
        system->m_pOwner = this;
}

ParticleBurst::ParticleBurst(EffectObject* prototype) : EffectObject(prototype)
{
    // The system reads flags, colour steps, position and size through its owner, so it must point
    // at this burst and not at the prototype's.
    if (ParticleSystem* system = System())
        system->m_pOwner = this;
}

void ParticleBurst::UpdateTransform(int)
{
    if (!m_pInstance)
        return;
    const float sa = SineOf(m_roll), ca = CosineOf(m_roll);
    const float sb = SineOf(m_heading), cb = CosineOf(m_heading);
    const float sc = SineOf(m_pitch), cc = CosineOf(m_pitch);
    const float s = m_size;
    float* m = m_pInstance->m_matrix;
    // Row-major, with the position in the fourth column. Scaling the rotation by m_size puts a
    // point at distance 1 that many world units away. The third column has the same form as the
    // direction Init builds.
    m[0] = s * (ca * cb + sb * sa * sc);
    m[1] = s * (sc * sb * ca - sa * cb);
    m[2] = s * (sb * cc);
    m[3] = m_position.x;
    m[4] = s * (sa * cc);
    m[5] = s * (ca * cc);
    m[6] = s * -sc;
    m[7] = m_position.y;
    m[8] = s * (cb * sa * sc - sb * ca);
    m[9] = s * (sa * sb + sc * ca * cb);
    m[10] = s * (cc * cb);
    m[11] = m_position.z;
}

void ParticleBurst::Advance(int32_t now, int32_t elapsed)
{
    // Expiry comes before any movement: a burst started at tick 100 with a life of 30 is recycled
    // once now reaches 130. Nothing may touch the burst after Recycle, hence the return.
    if (now >= m_startTick + m_life) {
        Recycle();
        return;
    }
    const float e = float(elapsed);
    m_position.x += m_velocity.x * e;
    m_position.y += m_velocity.y * e;
    m_position.z += m_velocity.z * e;
    if (m_flags & kBurstDamped) {
        const float f = DampingFor(elapsed);
        m_velocity.x *= f;
        m_velocity.y *= f;
        m_velocity.z *= f;
    }
    // Gravity is added after the move and the damping, so it first shows in the next step's
    // movement.
    if (m_flags & kBurstFalls)
        m_velocity.y -= kBurstGravity * e;
    // Tested before the grid is touched, so a burst that has left the world is not registered at a
    // position outside it.
    if (!InsideWorld(m_position)) {
        Recycle();
        return;
    }
    if (ParticleSystem* system = System())
        system->Step(elapsed);
    gWorldGrid.UnregisterEffect(this);
    UpdateTransform(0);
    gWorldGrid.RegisterEffect(this);
}

void ParticleBurst::Tick() { Advance(gPrevFrameTick, 1); }

int ParticleBurst::CatchUp(int32_t effectTick, int32_t elapsed)
{
    // Gives the clock at the end of the elapsed span, so expiry is judged by where the burst will
    // be, not where it was.
    Advance(effectTick + elapsed, elapsed);
    return 1;
}

int SpawnParticleBurst(const Vec3& position, const Vec3& velocity, float size, const ParticleBurstDesc* desc,
                       int32_t heading, int32_t pitch, int32_t roll)
{
    if (!desc || !IsPointNearCamera(position) || !GetGraphicsOption(kGraphicsOptionParticles))
        return 0;
    // Written as a negated range so that NaN is refused too. With size 500, x and z must lie in
    // 500..130572; height is free.
    if (!(position.x >= size && position.x <= kWorldSize - size && position.z >= size &&
          position.z <= kWorldSize - size))
        return 0;
    auto* burst = static_cast<ParticleBurst*>(static_cast<EffectObject*>(TakeObject(kTypeParticleBurst, 0)));
    if (!burst)
        return 0;
    // A burst from the bank may carry values of an earlier flight, so its own fields are all
    // written again here before it starts.
    burst->m_startTick = gPrevFrameTick;
    burst->m_velocity = velocity;
    burst->m_size = size;
    burst->m_flags = desc->flags;
    burst->m_life = desc->life;
    burst->m_colourStepsLeft = desc->colourSteps;
    if (ParticleSystem* system = burst->System())
        system->Init(*desc);
    burst->m_heading = uint16_t(heading);
    burst->m_pitch = uint16_t(pitch);
    burst->m_roll = uint16_t(roll);
    if (!burst->Start(position))
        return 0;
    // Only a burst that Start accepted joins the active list.
    burst->AddToList(&gActiveEffects);
    return 1;
}
