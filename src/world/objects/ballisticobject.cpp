// Ballistic objects: the per-tick step of a free-flying body.
#include "world/objects/ballisticobject.h"

#include "mission/missionloop.h"
#include "net/netgame.h"
#include "platform/nodepool.h"
#include "render/terrainheight.h"
#include "render/transform.h"
#include "world/objects/worldgrid.h"

namespace {

// An angle plus a rate, kept within -1024..1024 as pitch and roll are.
uint16_t AddSignedAngle(uint16_t angle, int16_t rate)
{
    // A turn has 2048 steps. 1000 plus a rate of 100 gives 1100, which becomes -948 and is stored
    // as 64588; masking that value on the next tick gives 1100 again, so the stored form can be
    // added to directly.
    int sum = (angle + rate) & kAngleMask;
    return uint16_t(sum > 1024 ? sum - 2048 : sum);
}

}  // namespace

BallisticObject::BallisticObject() : m_velocity{0.0f, 0.0f, 0.0f}, m_headingRate(0), m_rollRate(0), m_pitchRate(0)
{
    m_flags |= kObjectBallistic;
}

BallisticObject::BallisticObject(WorldObject* prototype)
    : MobileObject(prototype), m_velocity{0.0f, 0.0f, 0.0f}, m_headingRate(0), m_rollRate(0), m_pitchRate(0)
{
    m_flags |= kObjectBallistic;
}

BallisticObject::BallisticObject(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                                 Transform* model)
    : MobileObject(halfSize, radius, spheres, sphereCount, model),
      m_velocity{0.0f, 0.0f, 0.0f},
      m_headingRate(0),
      m_rollRate(0),
      m_pitchRate(0)
{
    m_flags |= kObjectBallistic;
}

void BallisticObject::UpdateRenderState() { UpdateRenderStateDrawnAhead(gIsMultiplayer); }

void BallisticObject::UpdateRenderStateDrawnAhead(bool drawAhead)
{
    SnapRenderState();
    if (drawAhead) {
        // The lag average is added before the cut to whole ticks, and the one n moves position and
        // angles alike, so both show the same moment.
        int32_t n = gLastRunTick - int32_t(float(gFrameSimTick) + gTickLagAverage);
        float ticks = float(n);
        m_renderPosition.x += m_velocity.x * ticks;
        m_renderPosition.y += m_velocity.y * ticks;
        m_renderPosition.z += m_velocity.z * ticks;
        m_renderHeading = uint16_t(m_renderHeading + m_headingRate * n);
        m_renderPitch = uint16_t(m_renderPitch + m_pitchRate * n);
        m_renderRoll = uint16_t(m_renderRoll + m_rollRate * n);
    }
    UpdateRenderMatrix();
    UpdateRenderPoints();
    if (m_pModel)
        m_pModel->Render();
}

void BallisticObject::Move()
{
    // Integrate overwrites the position, and HandleCollisions needs the place the step started
    // from.
    Vec3 previous = m_position;
    // Gravity comes first, so the step already uses the reduced velocity: from rest the object
    // falls 4 units in the first tick and 8 in the second.
    ApplyGravity();
    Integrate();
    if (!IsInsideWorld()) {
        Recycle();
        return;
    }
    // The object is out of the grid from here to the end of the step. A death on the way returns
    // early, so a dead object is not registered again.
    gWorldGrid.Unregister(this);
    HandleCollisions(previous);

    if (!ExchangeHits())
        return;

    Vec3 scratch;
    if (IsBelowGround(&scratch)) {
        HitGround(&scratch);
        if (m_hitPoints == 0)
            return;
    }
    gWorldGrid.Register(this);
}

int BallisticObject::ExchangeHits()
{
    // The object may die on any of them.
    for (PoolNode* node = m_pContacts; node; node = node->m_next) {
        ObjectRecord* record = static_cast<ObjectRecord*>(node);
        WorldObject* other = record->m_object;
        Vec3 point = {record->m_values[0], record->m_values[1], record->m_values[2]};
        // The other side is hit first and with this object's velocity, so it takes its damage even
        // when this object dies on the same contact.
        other->TakeDamage(this, m_velocity.x, m_velocity.y, m_velocity.z, &point);
        TakeDamage(other, 0.0f, 0.0f, 0.0f, &point);
        // The return has to come before the loop steps on, because the death has already taken the
        // contact nodes.
        if (m_hitPoints == 0)
            return 0;
    }
    ReleaseContacts();
    return 1;
}

void BallisticObject::StartFlight()
{
    m_renderStamp = 0;
    SnapRenderState();
    UpdateRenderMatrix();
    UpdateRenderPoints();
    ReleaseContacts();
}

void BallisticObject::Launch(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
                             float speed)
{
    // When the placement fails, the old velocity and rates stay as they were.
    if (!WorldObject::Place(guid, position, heading, pitch, roll))
        return;
    StartFlight();
    m_headingRate = m_rollRate = m_pitchRate = 0;
    // The forward axis is the third column of the matrix, so this has to follow the placement that
    // turns the object.
    m_velocity = {speed * m_matrix.m[0][2], speed * m_matrix.m[1][2], speed * m_matrix.m[2][2]};
}

void BallisticObject::LaunchWithVelocity(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch,
                                         uint16_t roll, float vx, float vy, float vz, int16_t headingRate,
                                         int16_t pitchRate, int16_t rollRate)
{
    // Unlike in Launch, the velocity does not depend on the matrix and is set before the
    // placement; it stays set even when the placement fails.
    m_velocity = {vx, vy, vz};
    m_headingRate = headingRate;
    m_pitchRate = pitchRate;
    m_rollRate = rollRate;
    if (!WorldObject::Place(guid, position, heading, pitch, roll))
        return;
    StartFlight();
}

int BallisticObject::IsBelowGround(Vec3*)
{
    // Touching counts as below: terrain at 50 and a position at 50 give 1.
    return GetTerrainHeight(m_position.x, m_position.z) >= m_position.y;
}

void BallisticObject::HitGround(Vec3*) {}

void BallisticObject::Integrate()
{
    m_position.x += m_velocity.x;
    m_position.y += m_velocity.y;
    m_position.z += m_velocity.z;
    m_roll = AddSignedAngle(m_roll, m_rollRate);
    m_pitch = AddSignedAngle(m_pitch, m_pitchRate);
    m_heading = uint16_t((m_heading + m_headingRate) & kAngleMask);
    UpdateMatrix();
    UpdateWorldPoints();
}

void BallisticObject::ApplyGravity() { m_velocity.y -= kGravity; }
