// The Wraith's driving model: the held controls of the local Wraith become motion of its
// drawn state, once per elapsed game tick, with the ground's support and tilt, traction and
// slide, thrust, turning, the speed limit, the engine's pitch, and a slide search past what
// it runs into. The world state follows through the move-state command.
#include "player/wraith.h"

#include "player/camera.h"
#include "player/iforce.h"
#include "player/input.h"
#include "player/rigidbody.h"
#include "render/depthgrid.h"
#include "render/terrain.h"
#include "render/terrainheight.h"
#include "render/modelnode.h"
#include "sound/soundman.h"
#include "world/sides/humanplayer.h"

#include <cmath>
#include <cstring>

namespace {

// A full turn is 2048 units, so ten degrees would be 56.9 and is cut to 56.
constexpr int kTenDegrees = 56;
constexpr int kFiveDegrees = 28;
constexpr int kGunPitchDown = 227;    // 40 degrees
constexpr int kGunPitchUp = -398;     // -70 degrees
constexpr int kSlideTrials = 9;
constexpr int16_t kEngineSound = 12;
constexpr uint8_t kCellImpassable = 0x02;
constexpr uint8_t kCellNoClimbing = 0x04;
constexpr uint8_t kCellLiquid = 0x50;

// A cell is 512 units wide, hence the shift by 9: x = 1300 lies in cell 2. Without terrain no flag
// is set, so nothing blocks.
uint8_t CellFlagsAt(float x, float z)
{
    if (!gTerrainCells)
        return 0;
    return TerrainCellAt(TruncateToInt(x) >> 9, TruncateToInt(z) >> 9).flags;
}

// The result runs from -1023 to 1024, so it can be averaged or added as a turn to either side:
// 2000 becomes -48.
int SignedAngle(int a)
{
    a &= kAngleMask;
    return a > 1024 ? a - 2048 : a;
}

// One step of s toward v that does not pass v.
int16_t MoveToward(int16_t value, int s, int v)
{
    // A step that would pass the target lands on it: 25 by 7 toward 28 gives 28, not 32.
    if (value < v)
        return int16_t(value + s > v ? v : value + s);
    if (value > v)
        return int16_t(value - s < v ? v : value - s);
    return value;
}

// About the vertical, in the heading's sense.
Vec3 Turned(const Vec3& t, int a)
{
    // A vector along +z turned by a points to (sin a, cos a), which is how headings are measured
    // here.
    float c = CosineOf(a), s = SineOf(a);
    return {t.x * c + t.z * s, t.y, t.z * c - t.x * s};
}

// About the horizontal axis across the heading of (across.x, across.z), by a pitch angle.
Vec3 Pitched(const Vec3& t, int heading, int pitch)
{
    float sh = SineOf(heading), ch = CosineOf(heading);
    // The vector is split into parts along and across the heading. Only the forward and vertical
    // parts are turned, then all is put back together. A negative pitch lifts a forward motion.
    float forward = t.x * sh + t.z * ch;
    float lateral = t.x * ch - t.z * sh;
    float cp = CosineOf(pitch), sp = SineOf(pitch);
    float y = t.y * cp - forward * sp;
    float f = t.y * sp + forward * cp;
    return {lateral * ch + f * sh, y, -lateral * sh + f * ch};
}

// These two mark where a slope begins to matter and where it counts in full; 170 and 341 units are
// just under 30 and 60 degrees.
float SineDegrees30() { return SineOf(170); }
float SineDegrees60() { return SineOf(341); }

// A null node leaves the buffer as it was, and RestoreMatrix skips the same null node, so the two
// can be paired without tests.
void CopyMatrix(float out[12], const Transform* node)
{
    if (node)
        std::memcpy(out, node->m_matrix, sizeof node->m_matrix);
}

void RestoreMatrix(Transform* node, const float saved[12])
{
    if (node)
        std::memcpy(node->m_matrix, saved, sizeof node->m_matrix);
}

bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// Has to follow a change of m_renderPosition before any collision test, since corners and bounding
// box are otherwise those of the old place.
void WraithUnit::RebuildDrawnState()
{
    UpdateRenderMatrix();
    UpdateRenderPoints();
    Matrix34 root;
    BuildOrientationMatrix(&root, m_renderHeading, m_renderPitch, m_renderRoll, m_renderPosition);
    TransformCorners(root);
    TransformBoundingBox(m_matrix);
}

// One tick of driving. StepMotion moves the drawn state by the velocity of the last tick,
// ApplyDriveControls sets the velocity for the next, and then the new place is tested. If it is
// blocked, the drawn state goes back to where the tick began and only a changed velocity remains.
void WraithUnit::ApplyControls(int32_t)
{
    if (m_hitPoints <= 0 || (m_stateFlags & kWraithTeleporting) || m_deathTick != -1)
        return;
    // All that StepMotion and the trials may move is kept, because the blocked path at the end has
    // to put it back exactly.
    const Vec3 saved = m_renderPosition;
    const uint16_t savedRoll = m_renderRoll, savedPitch = m_renderPitch, savedHeading = m_renderHeading;
    const int16_t savedGunPitch = m_drawnGunPitch, savedTurretYaw = m_drawnTurretYaw;
    float rootMatrix[12] = {}, turretMatrix[12] = {}, gunMatrix[12] = {};
    CopyMatrix(rootMatrix, m_pModel);
    CopyMatrix(turretMatrix, m_pTurretNode);
    CopyMatrix(gunMatrix, m_pGunNode);

    StepMotion();

    if (!IsRenderInsideWorld()) {
        // Outside the world the movement keys are dropped and the velocity is set to point inward
        // at 100, so the player cannot hold the Wraith against the edge.
        constexpr uint32_t kDriving = kControlMoveForward | kControlMoveBack | kControlStrafeRight | kControlStrafeLeft;
        m_heldBits &= ~kDriving;
        m_effectiveBits &= ~kDriving;
        float margin = 2.0f * m_radius;
        if (m_renderPosition.x < margin)
            m_velocity.x = 100.0f;
        else if (m_renderPosition.x > kWorldSize - margin)
            m_velocity.x = -100.0f;
        if (m_renderPosition.z < margin)
            m_velocity.z = 100.0f;
        else if (m_renderPosition.z > kWorldSize - margin)
            m_velocity.z = -100.0f;
    }
    if (TestClimbBlocked(saved)) {
        // These multiply the steepness worked out in ApplyDriveControls. A steepness of only 0.001
        // then removes all traction, and 0.009 cuts the speed limit to its lowest tenth. On ground
        // below 30 degrees the steepness is 0 and nothing changes.
        m_tractionSlopeScale = 1000.0f;
        m_speedSlopeScale = 100.0f;
    } else {
        m_tractionSlopeScale = m_speedSlopeScale = 1.0f;
    }
    ApplyDriveControls();

    // It starts at the old position, so a contact that stays unset makes side 0 below and the
    // search begins with the negative turn.
    Vec3 contact = saved;
    WorldObject* collider = FindCollider(saved, &contact);
    int wall = TestTerrainWall();
    if (!collider && !wall) {
        m_stateFlags &= ~kWraithCollided;
        return;
    }
    // In the next tick this flag gives friction and thrust even off the ground, so a Wraith caught
    // on something can still be driven away.
    m_stateFlags |= kWraithCollided;

    const Vec3 v = m_velocity;
    // Puts the drawn Wraith where the motion t would take it from the start of the tick and asks
    // whether that place is free. It leaves the drawn state moved, which is why all is restored
    // afterwards.
    auto trial = [&](const Vec3& t) {
        m_renderPosition = {saved.x + t.x, saved.y + t.y, saved.z + t.z};
        RebuildDrawnState();
        Vec3 out;
        WorldObject* hit = collider ? FindColliderFiltered(saved, &out, collider) : FindCollider(saved, &out);
        return !hit && !TestTerrainWall();
    };
    bool found = trial(v);
    if (!found) {
        // The sign tells on which side of the motion the contact lies. Moving along +z with the
        // contact toward -x gives a positive side and a first turn toward +x, away from it.
        float side = (contact.z - saved.z) * v.x - (contact.x - saved.x) * v.z;
        int turn = side > 0.0f ? kTenDegrees : -kTenDegrees;
        for (int pass = 0; pass < 2 && !found; ++pass) {
            int a = pass == 0 ? turn : -turn;
            Vec3 t = v;
            for (int i = 0; i < kSlideTrials && !found; ++i) {
                // Each trial is shorter and turned further than the last: the third is at 168
                // units with 0.512 of the speed, the ninth at 504, nearly a right angle. The
                // second pass tries the other side.
                t = Turned({0.8f * t.x, 0.8f * t.y, 0.8f * t.z}, a);
                if (trial(t)) {
                    m_velocity = t;
                    found = true;
                }
            }
        }
        // With no way round, a way over is tried, up to 252 units or about 44 degrees, at full
        // speed. It needs a horizontal motion to take a heading from.
        if (!found && (v.x != 0.0f || v.z != 0.0f)) {
            int heading = Atan2Angle(v.x, v.z);
            Vec3 t = v;
            for (int i = 0; i < kSlideTrials && !found; ++i) {
                t = Pitched(t, heading, -kFiveDegrees);
                if (trial(t)) {
                    m_velocity = t;
                    found = true;
                }
            }
        }
        // Nothing is free, so the Wraith bounces straight back.
        if (!found)
            m_velocity = {-m_velocity.x, -m_velocity.y, -m_velocity.z};
    }
    // Done even when a slide was found: the Wraith stands still for this tick, and the new
    // velocity moves it in the next.
    m_renderPosition = saved;
    m_renderRoll = savedRoll;
    m_renderPitch = savedPitch;
    m_renderHeading = savedHeading;
    m_drawnGunPitch = savedGunPitch;
    m_drawnTurretYaw = savedTurretYaw;
    RestoreMatrix(m_pModel, rootMatrix);
    RestoreMatrix(m_pTurretNode, turretMatrix);
    RestoreMatrix(m_pGunNode, gunMatrix);
    // Points, corners and box come after the matrices and angles are back, so that they match the
    // restored state and not the last trial.
    UpdateRenderPoints();
    Matrix34 root;
    BuildOrientationMatrix(&root, m_renderHeading, m_renderPitch, m_renderRoll, m_renderPosition);
    TransformCorners(root);
    TransformBoundingBox(m_matrix);
}

// Gives the height at which the Wraith rests at its drawn place, and the normal of the ground
// under it. With pushOffWalls set it also adds to m_velocity, so it is more than a query.
float WraithUnit::GroundUnder(Vec3* normal, bool pushOffWalls)
{
    const float hover = gWraithHoverExtents[1];
    const Vec3& p = m_renderPosition;
    Vec3 ground[4];
    int lo = 0, hi = 0;
    for (int i = 0; i < 4; ++i) {
        // The corners are turned by the heading only; pitch and roll do not change where the
        // ground is sampled.
        Vec3 c = Turned(m_contactCorners[i], m_renderHeading);
        ground[i] = {p.x + c.x, 0.0f, p.z + c.z};
        ground[i].y = GetTerrainHeight(ground[i].x, ground[i].z) + GetDepthAt(ground[i].x, ground[i].z);
        if (ground[i].y < ground[lo].y)
            lo = i;
        if (ground[i].y > ground[hi].y)
            hi = i;
    }
    int front, rear;
    if (m_velocity.x != 0.0f || m_velocity.z != 0.0f) {
        front = 0;
        rear = 2;
        float most = 0.0f, least = 0.0f;
        for (int i = 0; i < 4; ++i) {
            // The dot product with the velocity finds the corner furthest ahead and the one
            // furthest behind.
            float along = (ground[i].x - p.x) * m_velocity.x + (ground[i].z - p.z) * m_velocity.z;
            if (along > most) {
                most = along;
                front = i;
            }
            if (along < least) {
                least = along;
                rear = i;
            }
        }
    } else {
        // Standing still there is no front, so the lowest corner serves, with the opposite one as
        // rear. The corners run round the body, so opposite is two further on.
        front = lo;
        rear = (lo + 2) & 3;
    }
    Vec3 s{ground[lo].x - ground[hi].x, ground[lo].y - ground[hi].y, ground[lo].z - ground[hi].z};
    NormalizeVector(&s);
    // From the highest corner to the lowest the ground falls at more than about 53 degrees, as
    // with 150 down over 100 across. This is treated as a ledge: all corners are raised to the
    // highest, so the Wraith rests level on top instead of tipping over.
    if (-s.y > 0.8f) {
        if (ground[front].y < ground[rear].y && front != lo) {
            front = lo;
            rear = (lo + 2) & 3;
        }
        Vec3 wallNormal;
        if (pushOffWalls && FindTerrainWallNormal(&wallNormal)) {
            m_velocity.x += 10.0f * wallNormal.x;
            m_velocity.y += 10.0f * wallNormal.y;
            m_velocity.z += 10.0f * wallNormal.z;
        }
        for (Vec3& g : ground)
            g.y = ground[hi].y;
    }
    // The higher of front and rear carries the Wraith, and the plane goes through it and its two
    // neighbours, found by wrapping the index round the four corners.
    int pivot = ground[front].y > ground[rear].y ? front : rear;
    const Vec3& pp = ground[pivot];
    const Vec3& pa = ground[(pivot + 3) & 3];
    const Vec3& pb = ground[(pivot + 1) & 3];
    Vec3 a{pa.x - pp.x, pa.y - pp.y, pa.z - pp.z}, b{pb.x - pp.x, pb.y - pp.y, pb.z - pp.z};
    Vec3 n{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    float length = NormalizeVector(&n);
    // No plane from the corners (they coincide, or the ground has no number): the last one.
    if (length == 0.0f || !IsFinite(n) || n.y <= 0.0f || n.y > 1.0f)
        n = m_groundNormal;
    // The plane raised by the hover height is solved for y at the Wraith's place. Level ground at
    // 200 with a hover of 30 gives 230.
    float g = (n.x * pp.x + n.y * pp.y + n.z * pp.z + hover - n.x * p.x - n.z * p.z) / n.y;
    *normal = n;
    return g;
}

// Moves the drawn state by one tick in a fixed order: pushes from the rigid body, horizontal move,
// heading, ground or fall, tilt, gun and turret. The ground has to be sampled after the move and
// the turn.
void WraithUnit::StepMotion()
{
    const float hover = gWraithHoverExtents[1];
    if (m_pRigidBody) {
        m_pRigidBody->Step(&m_incrementMatrix);
        // Only the horizontal push and the yaw of the body's step are taken over; height and tilt
        // are worked out from the ground below.
        m_velocity.x += m_incrementMatrix.m[0][3];
        m_velocity.z += m_incrementMatrix.m[2][3];
        uint16_t yaw, pitch, roll;
        MatrixToAngles(m_incrementMatrix, &yaw, &pitch, &roll);
        m_turnRate = int16_t(m_turnRate + SignedAngle(yaw));
    }

    Vec3& p = m_renderPosition;
    float depth = GetDepthAt(p.x, p.z);
    if (depth == 0.0f) {
        // A step higher than twice the hover height stops the Wraith.
        if (GetTerrainHeight(p.x + m_velocity.x, p.z + m_velocity.z) <= GetTerrainHeight(p.x, p.z) + 2.0f * hover) {
            p.x += m_velocity.x;
            p.z += m_velocity.z;
        } else {
            m_velocity.x = m_velocity.z = 0.0f;
        }
    } else if (depth < 0.0f) {
        // Wading slows the move in proportion to the depth: half of gWraithWadeLimit gives half
        // the motion, and at the limit or beyond it there is none.
        float k = 1.0f - depth / gWraithWadeLimit;
        if (k < 0.0f)
            k = 0.0f;
        float nx = p.x + k * m_velocity.x, nz = p.z + k * m_velocity.z;
        // Deep in it, the Wraith never wades deeper.
        if (depth > -hover || GetDepthAt(nx, nz) >= depth) {
            p.x = nx;
            p.z = nz;
        }
    }
    // This keeps the cell lookups in range, since 131071 shifted by 9 is 255.
    p.x = std::fmin(std::fmax(p.x, 1.0f), 131071.0f);
    p.z = std::fmin(std::fmax(p.z, 1.0f), 131071.0f);
    m_renderHeading = uint16_t((m_renderHeading + m_turnRate) & kAngleMask);

    Vec3 n;
    const float g = GroundUnder(&n, true);

    float newY = p.y + m_velocity.y;
    // At or under the resting height the Wraith is carried by the ground; above it, it keeps
    // falling or rising.
    if (newY <= g) {
        float speed2 = m_velocity.x * m_velocity.x + m_velocity.y * m_velocity.y + m_velocity.z * m_velocity.z;
        float hard = gGodModeLevel == 2 ? 38400.0f : 19200.0f;
        // The landing is heard only when it comes from the air, falls faster than 80 and has
        // enough speed overall: 19200 is the square of about 139.
        if (!(m_stateFlags & kWraithOnGround) && m_velocity.y < -80.0f && speed2 > hard && gSoundMan) {
            float listener = DistanceSquaredToListener(m_position);
            if (!(CellFlagsAt(p.x, p.z) & kCellLiquid)) {
                float vy = m_velocity.y < -160.0f ? -160.0f : m_velocity.y;
                // A fall of 80 maps to 0 and one of 160 to 1, with 0.85 as the least: 152 plays at
                // 0.9, 120 at 0.85.
                float volume = (vy + 80.0f) / -80.0f;
                gSoundMan->PlaySound(6, listener, volume > 0.85f ? volume : 0.85f, 0.0f, 0, 0);
            } else {
                gSoundMan->PlaySound(31, listener, 1.0f, 0.0f, 0, 0);
            }
        }
        float settle = gGodModeLevel == 2 ? -16.0f : -4.0f;
        // A small downward speed is kept so that the Wraith still meets ground that drops away in
        // the next tick. A Wraith 10 above its resting height gets 10 more. It must be read before
        // p.y is set to g.
        m_velocity.y = p.y <= g ? settle : settle - (p.y - g);
        p.y = g;
        m_stateFlags |= kWraithOnGround;
        m_groundNormal = n;
        if (depth < 0.0f)
            p.y += depth;
    } else {
        p.y = newY;
        m_stateFlags &= ~kWraithOnGround;
        // In the air the tilt goes on following the last ground touched.
        n = m_groundNormal;
    }

    int h = m_renderHeading;
    float sh = SineOf(h), ch = CosineOf(h);
    // The part of the normal across the heading gives the roll. It is clamped because rounding
    // could push it past 1, where the arcsine has no value.
    float r = sh * n.z - ch * n.x;
    r = r < -1.0f ? -1.0f : (r > 1.0f ? 1.0f : r);
    int rollTarget = AsinAngle(r);
    float cr = CosineOf(rollTarget);
    // The pitch can be found from the normal's z or its x. The choice avoids dividing by the sine
    // when the heading makes it 0. On level ground both targets come out as 0.
    float divisor = sh == 0.0f ? ch * cr : sh * cr;
    int pitchTarget = 0;
    if (divisor != 0.0f) {
        float q = sh == 0.0f ? (n.z - sh * r) / divisor : (ch * r + n.x) / divisor;
        q = q < -1.0f ? -1.0f : (q > 1.0f ? 1.0f : q);
        pitchTarget = AsinAngle(q);
    }
    // Each tick goes a quarter of the way to the target: from 0 toward 40 it gives 10, then 17.
    // The pitch is made signed first, so 2040 counts as -8 and is not averaged the long way round.
    m_smoothedRoll = int16_t((3 * m_smoothedRoll + rollTarget) / 4);
    m_renderPitch = uint16_t(((3 * SignedAngle(m_renderPitch) + pitchTarget) / 4) & kAngleMask);
    // The lean is added after the smoothing, so it does not build up in m_smoothedRoll.
    m_renderRoll = uint16_t((GetLeanRoll() + m_smoothedRoll) & kAngleMask);

    int step = m_axis2;
    if ((m_heldBits & kControlLookUp) && !(m_effectiveBits & kControlLookDown))
        step -= int(12.0f * m_lookUpDownValue);
    if ((m_heldBits & kControlLookDown) && !(m_effectiveBits & kControlLookUp))
        step += int(12.0f * m_lookUpDownValue);
    if (step != 0 || m_axis3 != 0) {
        m_drawnTurretYaw = int16_t((m_drawnTurretYaw + m_axis3) & kAngleMask);
        int pitch = m_drawnGunPitch + step;
        // The limits are shifted by the offset, so it is the drawn pitch plus the offset that
        // stays between -398 and 227.
        int low = kGunPitchUp - m_gunPitchOffset, high = kGunPitchDown - m_gunPitchOffset;
        m_drawnGunPitch = int16_t(pitch < low ? low : (pitch > high ? high : pitch));
    }
    UpdateRenderMatrix();
    UpdateRenderPoints();
}

// Turns the held controls into the velocity and turn rate that the next StepMotion applies. Slope
// comes first because traction, slide and speed limit depend on it.
void WraithUnit::ApplyDriveControls()
{
    const Matrix34& o = m_bodyOrientation;
    float upX = o.m[0][1], upZ = o.m[2][1];
    // The horizontal length of the body's up axis is the sine of its tilt.
    float u = std::sqrt(upX * upX + upZ * upZ);
    float e = u - SineDegrees30();
    // Steepness is 0 up to 30 degrees and 1 at 60. At 45 degrees it is about 0.57, which leaves a
    // traction of about 0.43 when the scale is 1.
    e = (e > 0.0f ? e : 0.0f) / (SineDegrees60() - SineDegrees30());
    float traction = 1.0f - e * m_tractionSlopeScale;
    traction = traction < 0.0f ? 0.0f : (traction > 1.0f ? 1.0f : traction);
    const bool god = gGodModeLevel == 2;

    if (!(m_stateFlags & (kWraithCollided | kWraithOnGround))) {
        // Without ground or contact there is only gravity: no friction, thrust or change of lean
        // from the movement keys.
        m_velocity.y -= god ? 16.0f : 4.0f;
    } else {
        float f = std::sqrt(m_velocity.x * m_velocity.x + m_velocity.z * m_velocity.z);
        if (f >= 3.5f) {
            // Friction takes 3.5 off the horizontal speed and keeps its direction: 10 becomes 6.5.
            // Slower motion stops dead, so the Wraith does not creep.
            float k = (f - 3.5f) / f;
            m_velocity.x *= k;
            m_velocity.z *= k;
        } else {
            m_velocity.x = m_velocity.z = 0.0f;
        }
        // The up axis leans downhill, so adding its horizontal part makes the Wraith slide down a
        // steep slope.
        m_velocity.x += 16.0f * e * upX;
        m_velocity.z += 16.0f * e * upZ;

        float moveValue = m_moveValue, strafeValue = m_strafeValue;
        // Keys give whole values, and a diagonal its 0.707 of each.
        if (!gJoystickPresent && !gIForceInUse) {
            bool diagonal = (m_heldBits & (kControlMoveForward | kControlMoveBack)) &&
                            (m_heldBits & (kControlStrafeRight | kControlStrafeLeft));
            moveValue = strafeValue = diagonal ? 0.707f : 1.0f;
        }
        float godScale = god ? 8.0f : 1.0f;
        float fwdX = o.m[0][2], fwdZ = o.m[2][2];
        float latX = o.m[0][0], latZ = o.m[2][0];
        // A direction counts only while the opposite one is not in m_effectiveBits, so the two do
        // not pull together.
        bool forward = (m_heldBits & kControlMoveForward) && !(m_effectiveBits & kControlMoveBack);
        bool back = (m_heldBits & kControlMoveBack) && !(m_effectiveBits & kControlMoveForward);
        float thrust = traction * moveValue * godScale * 10.0f;
        if (forward) {
            m_velocity.x += thrust * fwdX;
            m_velocity.z += thrust * fwdZ;
            // The lean grows by 7 a tick and reaches 28 after four ticks.
            m_foreLean = MoveToward(m_foreLean, 7, kFiveDegrees);
        } else if (back) {
            m_velocity.x -= thrust * fwdX;
            m_velocity.z -= thrust * fwdZ;
            m_foreLean = MoveToward(m_foreLean, 7, -kFiveDegrees);
        } else {
            m_foreLean = MoveToward(m_foreLean, 7, 0);
        }
        // There is no return to upright here when no strafe is held; the turning part below brings
        // the side lean back to 0.
        float strafe = traction * strafeValue * godScale * 10.0f;
        if ((m_heldBits & kControlStrafeRight) && !(m_effectiveBits & kControlStrafeLeft)) {
            m_velocity.x -= strafe * latX;
            m_velocity.z -= strafe * latZ;
            m_sideLean = MoveToward(m_sideLean, 7, kFiveDegrees);
        } else if ((m_heldBits & kControlStrafeLeft) && !(m_effectiveBits & kControlStrafeRight)) {
            m_velocity.x += strafe * latX;
            m_velocity.z += strafe * latZ;
            m_sideLean = MoveToward(m_sideLean, 7, -kFiveDegrees);
        }
    }

    int turn = m_axis1;
    bool local = IsLocalWraith();
    int stepTurn = int(18.0f * m_turnValue);
    if ((m_heldBits & kControlTurnLeft) && !(m_effectiveBits & kControlTurnRight)) {
        // Only the turn from the keys is passed on to the camera, not the part from m_axis1.
        turn += stepTurn;
        if (local && gCurrentCamera)
            gCurrentCamera->AddHeading(stepTurn);
    } else if ((m_heldBits & kControlTurnRight) && !(m_effectiveBits & kControlTurnLeft)) {
        turn -= stepTurn;
        if (local && gCurrentCamera)
            gCurrentCamera->SubtractHeading(stepTurn);
    }
    if (turn == 0) {
        m_turnRate = 0;
        if (!(m_heldBits & (kControlStrafeRight | kControlStrafeLeft))) {
            // Both tick counters are held between 0 and 12.
            m_idleTicks = int16_t(m_idleTicks + 1 > 12 ? 12 : m_idleTicks + 1);
            m_sideLean = MoveToward(m_sideLean, 5, 0);
            m_turnTicks = int16_t(m_turnTicks - 1 < 0 ? 0 : m_turnTicks - 1);
        }
    } else {
        m_turnRate = int16_t(turn);
        m_turnTicks = int16_t(m_turnTicks + 1 > 12 ? 12 : m_turnTicks + 1);
        // A turn by keys leans the body to the other side by half the turn: 18 asks for -9,
        // reached in two ticks from upright.
        if (m_axis1 == 0)
            m_sideLean = MoveToward(m_sideLean, 7, -int(float(turn) * 0.5f));
        m_idleTicks = 0;
    }
    m_headingChange = int16_t(m_renderHeading - m_prevDrawnHeading);
    m_prevDrawnHeading = int16_t(m_renderHeading);
    m_headingAcceleration = int16_t(m_headingChange - m_prevHeadingChange);
    m_prevHeadingChange = m_headingChange;

    float slope = 1.0f - e * m_speedSlopeScale;
    // A slope never cuts the limit below a tenth, so some motion stays possible.
    slope = slope < 0.1f ? 0.1f : (slope > 1.0f ? 1.0f : slope);
    float m = m_speed * slope;
    // God level 2 drives to eight times the limit.
    float limit = god ? 8.0f * m : m;
    float speed2 = m_velocity.x * m_velocity.x + m_velocity.z * m_velocity.z;
    if (speed2 > limit * limit) {
        // Both parts are scaled alike, so the direction is kept: (30, 40) with a limit of 25
        // becomes (15, 20).
        float k = limit / std::sqrt(speed2);
        m_velocity.x *= k;
        m_velocity.z *= k;
    }

    float horizontal = std::sqrt(m_velocity.x * m_velocity.x + m_velocity.z * m_velocity.z);
    // The engine's pitch aims at 1.0 standing and 1.2 at full speed, and at 1.2 in the air. The
    // test of m_speed prevents a division by 0.
    float target = 1.2f;
    if (m_stateFlags & kWraithOnGround)
        target = m_speed > 0.0f ? 1.0f + 0.2f * (horizontal < m_speed ? horizontal : m_speed) / m_speed : 1.0f;
    HumanPlayer* localHuman =
        gLocalPlayer && gLocalPlayer->IsHuman() ? static_cast<HumanPlayer*>(gLocalPlayer) : nullptr;
    if (m_enginePitch != target && local && localHuman->m_pControlledVehicle == this) {
        // The pitch moves by at most 0.01 a tick, so going from 1.0 to 1.2 takes about twenty
        // ticks.
        float d = target - m_enginePitch;
        d = d > 0.01f ? 0.01f : (d < -0.01f ? -0.01f : d);
        m_enginePitch += d;
        if (gSoundMan)
            gSoundMan->ChangeSoundPitch(kEngineSound, m_enginePitch, 0);
    }
}

// Blocked when a ring point lies in a no-climbing cell and the ground there is higher than under
// the same point before the move. Going down or level through such a cell is allowed.
int WraithUnit::TestClimbBlocked(const Vec3& previousDrawnPosition)
{
    const Vec3& now = m_renderPosition;
    if (now.x == previousDrawnPosition.x && now.y == previousDrawnPosition.y && now.z == previousDrawnPosition.z)
        return 0;
    for (const Vec3& ring : m_ring) {
        float ox = previousDrawnPosition.x + ring.x, oz = previousDrawnPosition.z + ring.z;
        float nx = now.x + ring.x, nz = now.z + ring.z;
        if ((CellFlagsAt(nx, nz) & kCellNoClimbing) && GetTerrainHeight(nx, nz) > GetTerrainHeight(ox, oz))
            return 1;
    }
    return 0;
}

// Looks for a wall only where the Wraith is heading; without horizontal motion there is none.
int WraithUnit::TestTerrainWall()
{
    if (m_velocity.x == 0.0f && m_velocity.z == 0.0f)
        return 0;
    Vec3 d{m_velocity.x, 0.0f, m_velocity.z};
    NormalizeVector(&d);
    for (const Vec3& ring : m_ring) {
        Vec3 direction = ring;
        NormalizeVector(&direction);
        // Ring points to the side or behind are skipped, so the Wraith can slide along a wall or
        // back away from it. A level ring point counts up to about 81 degrees off the motion.
        if (d.x * direction.x + d.z * direction.z < 0.15f)
            continue;
        float x = m_renderPosition.x + ring.x, z = m_renderPosition.z + ring.z;
        if (CellFlagsAt(x, z) & kCellImpassable)
            return 1;
        // Ground above the Wraith's drawn height is a wall only if it is steeper than about 63
        // degrees; otherwise it is a slope to drive up.
        if (GetTerrainHeight(x, z) > m_renderPosition.y) {
            float normal[3];
            GetTerrainNormal(normal, x, z);
            if (normal[1] < 0.45f)
                return 1;
        }
    }
    return 0;
}

// A segment from the drawn position to each ring point is tested against the terrain triangle
// under its far end. The first one hit gives the normal; when none is hit, *normal is left
// untouched, so the result must be checked.
int WraithUnit::FindTerrainWallNormal(Vec3* normal)
{
    const Vec3& p = m_renderPosition;
    for (const Vec3& ring : m_ring) {
        Vec3 end{p.x + ring.x, p.y + ring.y, p.z + ring.z};
        float corners[9], n[3];
        GetTerrainTriangle(corners, end.x, end.z);
        GetTerrainNormal(n, end.x, end.z);
        for (int i = 0; i < 3; ++i)
            m_scratchVertices[i] = {corners[3 * i], corners[3 * i + 1], corners[3 * i + 2]};
        // The scratch triangle refers to m_scratchVertices, so the three corners have to be filled
        // in before the intersection test.
        m_scratchTriangle = {3, m_scratchVertices, {n[0], n[1], n[2]}};
        Vec3 hit;
        if (IntersectSegmentFace(p, end, m_scratchTriangle, &hit)) {
            *normal = m_scratchTriangle.normal;
            return 1;
        }
    }
    return 0;
}
