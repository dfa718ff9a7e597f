// Checkpoint markers: placement on a line's path, the passing record and the drawn state.
#include "units/checkpoint.h"

#include "mission/missionloop.h"
#include "net/netgame.h"
#include "net/session.h"
#include "platform/savestream.h"
#include "render/transform.h"
#include "units/gate.h"
#include "world/sides/player.h"

namespace {

// 0.016129032 is 1/62, so one step is a 62nd of the three half heights between a marker's top and
// bottom.
constexpr float kStepPerHalfHeight = 3.0f * 0.016129032f;
constexpr uint32_t kRenderMatrixValid = kObjectFreezeRenderSpheres;   // 0x40000

}  // namespace

Checkpoint::Checkpoint(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                       Transform* model)
    : MobileObject(halfSize, radius, spheres, sphereCount, model)
{
    m_type = kTypeCheckpoint;
    m_flags |= kObjectIgnoredByQueries | kObjectNeverTarget;
}

Checkpoint::Checkpoint(WorldObject* prototype) : MobileObject(prototype)
{
    m_type = kTypeCheckpoint;
    m_flags |= kObjectIgnoredByQueries | kObjectNeverTarget;
}

int Checkpoint::PlaceOnPath(uint32_t guid, const Vec3& position, uint16_t heading, int32_t firstOfLine,
                            int32_t number)
{
    Vec3 at = position;
    // Only the height is replaced. The caller's x and z are kept.
    at.y = PathObjectHeight(*this, position, heading);
    m_number = number;
    m_firstOfLine = firstOfLine;
    m_state = 0;
    m_startTick = 0;
    // When placing fails, the number, line and state above have already been changed, but the
    // heights, rest heading and step below have not.
    if (!MobileObject::Place(guid, at, heading, 0, 0))
        return 0;
    // Read back from m_position after Place. With a half height of 10, the bottom lies 30 below
    // the top and m_step is about 0.484.
    m_topHeight = m_position.y;
    m_bottomHeight = m_topHeight - 3.0f * m_halfSize.y;
    // Brings the heading into 0..2047, so 2100 becomes 52.
    m_restHeading = uint16_t(heading % 2048);
    m_step = m_halfSize.y * kStepPerHalfHeight;
    return 1;
}

void Checkpoint::TakeDamage(WorldObject* source, float, float, float, const Vec3*)
{
    if (!source || source->m_type != kTypeWraith)
        return;
    Player* player = source->OwnerPlayer();
    // Just the latest number is compared. Touching 3 again at once is ignored, but 3, 4, 3 records
    // all three.
    if (!player || player->m_counters.m_lastCheckpoint == m_number)
        return;
    player->m_counters.m_lastCheckpoint = m_number;
    player->m_counters.m_checkpointTick = gGameTick;
    // Only the machine whose local player passed the marker sends it, so one passing is not
    // reported by several machines.
    if (player == gLocalPlayer && gIsMultiplayer && gNetGame)
        gNetGame->SendCheckpoint(m_number, gGameTick, int(player->m_slot));
}

void Checkpoint::UpdateRenderState()
{
    // The matrix below is built from the render position and heading, so the snap has to come
    // first.
    SnapRenderState();
    UpdateRenderMatrix();
    UpdateRenderPoints();
    if (m_pModel)
        m_pModel->Render();
}

void Checkpoint::UpdateRenderMatrix()
{
    if ((m_flags & kRenderMatrixValid) || !m_pModel)
        return;
    Matrix34 render;
    BuildOrientationMatrix(&render, m_renderHeading, 0, 0, m_renderPosition);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            m_pModel->m_matrix[row * 4 + column] = render.m[row][column];
}

void Checkpoint::Save(SaveStream& stream)
{
    MobileObject::Save(stream);
    // Load reads these in the same order, after the base object's data. Heights, step, rest
    // heading and line are not written here.
    stream.WriteInt(m_startTick).WriteInt(m_state).WriteInt(m_number);
}

int Checkpoint::Load(SaveStream& stream)
{
    if (!MobileObject::Load(stream))
        return 0;
    stream.ReadInt(&m_startTick).ReadInt(&m_state).ReadInt(&m_number);
    return stream.Failed() ? 0 : 1;
}
