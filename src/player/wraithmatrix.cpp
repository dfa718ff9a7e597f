// The Wraith as three rigid parts: its world and drawn matrices and points, the gun kick,
// the lean of the drawn roll, the packing of the drawn state into move states, and its
// collision queries.
#include "player/wraith.h"

#include "mission/missionloop.h"
#include "net/session.h"
#include "player/camera.h"
#include "render/modelnode.h"
#include "units/gate.h"
#include "weapons/wreckage.h"
#include "world/sides/humanplayer.h"
#include "world/objects/tickmessage.h"
#include "world/objects/typecodes.h"
#include "world/objects/worldgrid.h"
#include "world/objects/worldrules.h"

namespace {

// Turns heading, pitch, roll, turret yaw and gun pitch into three chained matrices, the turret's
// relative to the body and the gun's relative to the turret. The chain is built once from the
// world state and once from the drawn state, and each version also places the collision spheres. A
// vehicle that is not local has its drawn state rebuilt from the world state in UpdateRenderState;
// a local one keeps its own, and SendMoveState reports where the two differ. UpdateMatrix has to
// run before UpdateWorldPoints, which reads its matrices. The collision scan searches around the
// drawn position.
constexpr int16_t kLeanFadeStart = -113;   // -20 degrees
constexpr int16_t kLeanFadeEnd = -284;     // -50 degrees

void YawMatrix(Matrix34* out, int yaw, const Vec3& pivot)
{
    float c = CosineOf(yaw), s = SineOf(yaw);
    *out = {{{c, 0.0f, s, pivot.x}, {0.0f, 1.0f, 0.0f, pivot.y}, {-s, 0.0f, c, pivot.z}}};
}

void ToNode(Transform* node, const Matrix34& m)
{
    if (!node)
        return;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            node->m_matrix[row * 4 + column] = m.m[row][column];
}

int16_t Clamp16(int value) { return int16_t(value < -32768 ? -32768 : (value > 32767 ? 32767 : value)); }

}  // namespace

int WraithUnit::GunTilt(const Matrix34& bodyTurret, bool chaseCamera) const
{
    // With the chase camera there is no correction, so the gun tilts with the body.
    if (chaseCamera)
        return 0;
    // Minus the tilt of the turret's forward axis: the gun keeps its elevation against the
    // horizontal whatever the slope.
    return Atan2Angle(bodyTurret.m[1][2], bodyTurret.m[1][1]);
}

void WraithUnit::UpdateMatrix()
{
    BuildOrientationMatrix(&m_matrix, m_heading, m_pitch, m_roll, m_position);
    YawMatrix(&m_turretMatrix, m_turretYaw, m_turretPivot);
    Matrix34 n;
    // The turret and gun matrices stay relative to their parents; this product serves only to
    // measure the slope before the gun matrix is built.
    MultiplyMatrix34(&n, m_matrix, m_turretMatrix);
    int q = GunTilt(n, m_cameraMode == 1);
    BuildXRotationMatrix(&m_gunMatrix, m_gunPitch + q, m_gunPivot, m_gunOffset);
}

void WraithUnit::UpdateWorldPoints()
{
    if (!m_pWorldSphereCentres || !m_pSpheres)
        return;
    Matrix34 turret, gun;
    MultiplyMatrix34(&turret, m_matrix, m_turretMatrix);
    MultiplyMatrix34(&gun, turret, m_gunMatrix);
    for (int i = 0; i < m_sphereCount; ++i) {
        // Spheres are stored in the order body, turret, gun. With starts 4 and 6 and a count of 8,
        // spheres 0 to 3 follow the body, 4 and 5 the turret, 6 and 7 the gun.
        const Matrix34& m = i < m_turretPointStart ? m_matrix : (i < m_gunPointStart ? turret : gun);
        TransformPoint(&m_pWorldSphereCentres[i], m, m_pSpheres[i].centre);
    }
}

void WraithUnit::DrawnFrames(Matrix34* body, Matrix34* turret, Matrix34* gun) const
{
    BuildOrientationMatrix(body, m_renderHeading, m_renderPitch, m_renderRoll, m_renderPosition);
    YawMatrix(turret, m_drawnTurretYaw, m_turretPivot);
    Matrix34 bodyTurret;
    MultiplyMatrix34(&bodyTurret, *body, *turret);
    // Without a current camera the slope correction applies even in mode 1, unlike in
    // UpdateMatrix.
    int q = GunTilt(bodyTurret, gCurrentCamera && m_cameraMode == 1);
    int g = m_drawnGunPitch + q + m_gunPitchOffset;
    // The gun recoils by the kick: the pivot moves back along z, and the offset with it.
    Vec3 pivot{m_gunPivot.x, m_gunPivot.y, m_gunPivot.z + m_gunKick};
    Vec3 offset{m_gunOffset.x, m_gunOffset.y, m_gunOffset.z - m_gunKick};
    BuildXRotationMatrix(gun, g, pivot, offset);
}

void WraithUnit::UpdateRenderMatrix()
{
    Matrix34 body, turret, gun;
    DrawnFrames(&body, &turret, &gun);
    ToNode(m_pModel, body);
    // This matrix takes the smoothed roll, while the body node above takes the drawn roll.
    BuildOrientationMatrix(&m_bodyOrientation, m_renderHeading, m_renderPitch, m_smoothedRoll, m_renderPosition);
    ToNode(m_pTurretNode, turret);
    ToNode(m_pGunNode, gun);
}

void WraithUnit::UpdateRenderPoints()
{
    if (!m_pRenderSphereCentres || !m_pSpheres)
        return;
    Matrix34 body, turret, gun, bodyTurret, all;
    // The frames are computed afresh, so this does not depend on UpdateRenderMatrix having run.
    DrawnFrames(&body, &turret, &gun);
    MultiplyMatrix34(&bodyTurret, body, turret);
    MultiplyMatrix34(&all, bodyTurret, gun);
    for (int i = 0; i < m_sphereCount; ++i) {
        const Matrix34& m = i < m_turretPointStart ? body : (i < m_gunPointStart ? bodyTurret : all);
        TransformPoint(&m_pRenderSphereCentres[i], m, m_pSpheres[i].centre);
    }
}

void WraithUnit::UpdateRenderState()
{
    if (gIsMultiplayer) {
        Player* owner = OwnerPlayer();
        if (!owner || !owner->IsHuman() || !static_cast<HumanPlayer*>(owner)->m_inGame)
            return;
    }
    // The kick falls from 100 to about 0 over 15 ticks: 6 ticks after m_kickTick it is 60. Later
    // it is held at 0, because the formula would turn negative.
    if (m_kickTick + 15 < gLastRunTick)
        m_gunKick = 0.0f;
    else
        m_gunKick = 100.0f - float(gLastRunTick - m_kickTick) * 6.6666665f;
    if (!IsLocalWraith()) {
        DrawnFromWorld();
        // The correction is an amount per remaining tick, so the offset shrinks as the ticks run
        // out: 4 ticks left and 2.5 in x draw the vehicle 10 units away from its world position.
        // It is added to the fresh copy, so it does not build up between calls.
        float n = float(m_smoothingTicksLeft);
        m_renderPosition.x += n * m_smoothingCorrection.x;
        m_renderPosition.y += n * m_smoothingCorrection.y;
        m_renderPosition.z += n * m_smoothingCorrection.z;
        UpdateRenderMatrix();
        UpdateRenderPoints();
    }
    if (m_pModel)
        m_pModel->Render();
}

void WraithUnit::DrawnFromWorld()
{
    m_renderPosition = m_position;
    m_renderHeading = m_heading;
    m_renderPitch = m_pitch;
    m_renderRoll = m_roll;
    m_drawnTurretYaw = m_turretYaw;
    // The gun pitch offset is not part of this copy; DrawnFrames still adds it on top.
    m_drawnGunPitch = m_gunPitch;
}

int16_t WraithUnit::GetLeanRoll() const
{
    int g = m_drawnGunPitch;
    if (g > kLeanFadeStart)
        return m_sideLean;
    if (g < kLeanFadeEnd)
        return 0;
    // Between the limits the lean scales linearly and meets both ends without a jump. A side lean
    // of 100 at pitch -200 gives 100 * 84 / 171, which is 49; multiplying first keeps the integer
    // division from dropping the fraction to 0.
    return int16_t(m_sideLean * (g - kLeanFadeEnd) / (kLeanFadeStart - kLeanFadeEnd));
}

int WraithUnit::SendMoveState(int32_t)
{
    if (m_hitPoints <= 0)
        return 0;
    // The drawn height fits the 16-bit field the world height is read back from.
    float drawnY = m_renderPosition.y < -30000.0f ? -30000.0f : (m_renderPosition.y > 30000.0f ? 30000.0f : m_renderPosition.y);
    // Halving x and z lets 16 bits cover -65536 to 65535 in steps of 2. The order of the values
    // fixes the mask bit of each, so the three arrays must stay in step.
    int16_t values[8] = {int16_t(int(m_renderPosition.x) >> 1),
                         int16_t(int(drawnY)),
                         int16_t(int(m_renderPosition.z) >> 1),
                         int16_t(m_renderHeading),
                         int16_t(m_renderPitch),
                         int16_t(m_renderRoll),
                         m_drawnTurretYaw,
                         Clamp16(m_drawnGunPitch + m_gunPitchOffset)};
    // The height is compared at half resolution although it is sent whole: drawn 101 against world
    // 100 sets no bit. The gun pitch compared here includes the offset, so an offset alone can set
    // bit 7.
    const int drawn[8] = {int(m_renderPosition.x) >> 1, int(drawnY) >> 1, int(m_renderPosition.z) >> 1,
                          int(m_renderHeading), int(m_renderPitch), int(m_renderRoll), int(m_drawnTurretYaw),
                          int(values[7])};
    const int world[8] = {int(m_position.x) >> 1, int(m_position.y) >> 1, int(m_position.z) >> 1,
                          int(m_heading), int(m_pitch), int(m_roll), int(m_turretYaw), int(m_gunPitch)};
    uint8_t mask = 0;
    for (int i = 0; i < 8; ++i)
        if (drawn[i] != world[i])
            mask |= uint8_t(1u << i);
    if (mask == 0)
        return 0;
    int16_t sent[8];
    int count = 0;
    // In multiplayer all eight values go out once any of them differs. Otherwise they are packed
    // in bit order: if only x and the heading differ, the mask is 0x09 and sent holds just those
    // two.
    if (gIsMultiplayer) {
        mask = 0xFF;
        for (int i = 0; i < 8; ++i)
            sent[count++] = values[i];
    } else {
        for (int i = 0; i < 8; ++i)
            if (mask & (1u << i))
                sent[count++] = values[i];
    }
    IssueCommandBlock((m_stateFlags & kWraithSendTeleport) ? TANK_TELEPORT : TANK_MOVE, mask, count, sent);
    return 1;
}

// Both yaws are zeroed together, so SendMoveState finds no turret difference to report.
void WraithUnit::CentreTurret() { m_turretYaw = m_drawnTurretYaw = 0; }

void WraithUnit::MoveDrawnStateTo(const Vec3& point)
{
    if (!IsLocalWraith())
        return;
    // The world position is left alone, so SendMoveState can see the difference and, with the flag
    // set below, send it as a teleport.
    m_renderPosition = point;
    UpdateRenderMatrix();
    UpdateRenderPoints();
    m_stateFlags |= kWraithSendTeleport;
}

void WraithUnit::Park()
{
    StopContinuousWeapons(2);
    m_axis2 = m_axis3 = 0;
    // Keeps the low six bits and drops the higher ones: 0xC5 becomes 0x05.
    m_heldBits &= 0x3F;
    m_effectiveBits &= 0x3F;
    m_turretYaw = m_drawnTurretYaw = 0;
}

int WraithUnit::IgnoresCollision(WorldObject* other)
{
    // The flag is settled before the type, so a flagged object never reaches the switch; only a
    // flagged checkpoint can still be hit.
    if (other->m_flags & kObjectIgnoredByQueries)
        return other->m_type != kTypeCheckpoint;
    switch (other->m_type) {
    case kTypeMineLayer:
        return other->OwnerSlot() == OwnerSlot();
    case kTypeSoldier:
        // A soldier blocks only if allied and only while this vehicle is on the ground; other
        // soldiers are ignored here.
        return !(IsAllied(OwnerSlot(), other->OwnerSlot()) && (m_stateFlags & kWraithOnGround));
    case kTypeGate:
        return GetGateState(*other) == kGateLowered;
    case kTypeWreckage:
        return static_cast<Wreckage*>(other)->m_passable != 0;
    case kTypePowerup:
    case kTypeScenery:
    case kTypeArtifact:
        return 1;
    default:
        return 0;
    }
}

WorldObject* WraithUnit::ScanForCollider(const Vec3& previousPosition, Vec3* contact, WorldObject* skipped,
                                         bool passCheckpoints)
{
    CellNeighbourhood* around = gWorldGrid.GetNeighbourhood(m_renderPosition.x, m_renderPosition.z);
    if (!around)
        return nullptr;
    for (ObjectRoot* head : around->cells) {
        // The head is an anchor and not an object, so the walk starts at its successor.
        for (ObjectRoot* node = head->m_next; node; node = node->m_next) {
            auto* other = static_cast<WorldObject*>(node);
            if (other == this || other == skipped || IgnoresCollision(other))
                continue;
            if (!other->TestCollision(this, contact, &previousPosition))
                continue;
            // A checkpoint is told and passed through.
            if (passCheckpoints && other->m_type == kTypeCheckpoint) {
                other->TakeDamage(this, 0.0f, 0.0f, 0.0f, contact);
                continue;
            }
            // The first hit in cell and list order wins, which need not be the nearest.
            return other;
        }
    }
    return nullptr;
}

WorldObject* WraithUnit::FindCollider(const Vec3& previousPosition, Vec3* contact)
{
    return ScanForCollider(previousPosition, contact, nullptr, true);
}

WorldObject* WraithUnit::FindColliderFiltered(const Vec3& previousPosition, Vec3* contact, WorldObject* candidate)
{
    // The candidate is tested without IgnoresCollision, so it can be returned even if its type
    // would be skipped. The scan then leaves it out and returns checkpoints like other colliders.
    if (candidate && candidate->TestCollision(this, contact, &previousPosition))
        return candidate;
    return ScanForCollider(previousPosition, contact, candidate, false);
}
