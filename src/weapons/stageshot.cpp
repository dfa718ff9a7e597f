// The disruptor's discharge: staged damage and blast, and the Bezier curve onto its target.
#include "weapons/stageshot.h"

#include "mission/missionloop.h"
#include "render/terrainheight.h"
#include "weapons/shells.h"
#include "world/objects/seqmodel.h"
#include "world/objects/typecodes.h"
#include "world/objects/weaponrecord.h"

#include <cmath>

namespace {
// Fires a charged shot whose hold time scales its damage, blast and sprite size. With a target and
// a positive speed, FireStage lays a cubic curve from the launch point, and ApplyGravity then sets
// the velocity each time to reach the curve's point for the shot's age. The curve's end follows
// the target while its GUID matches. Otherwise the base missile's flight is left alone.
constexpr uint32_t kDischargeFlag = 0x10;
constexpr float kStageMultipliers[4] = {0.008f, 0.016f, 0.024f, 0.03f};
constexpr float kWorldEdge = 131072.0f;

}  // namespace

StageWeaponShot::StageWeaponShot(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                                 SequenceModel* model)
    : HeatSeekingMissile(halfSize, radius, spheres, sphereCount, model)
{
    m_type = kTypeStageWeapon;
    m_flags |= kDischargeFlag;
    TakeSpriteModel(this);
}

StageWeaponShot::StageWeaponShot(WorldObject* prototype) : HeatSeekingMissile(prototype)
{
    m_flags |= kDischargeFlag;
    TakeSpriteModel(this);
}

void StageWeaponShot::FireStage(uint32_t stage, int32_t held, WorldObject* target, uint32_t guid, const Vec3& position,
                                uint16_t heading, uint16_t pitch, uint16_t roll, WeaponRecord* record,
                                WorldObject* shooter)
{
    // The stage is unsigned, so a negative value passed in arrives as a huge one and also becomes
    // 3.
    m_stage = stage > 3 ? 3 : stage;
    m_held = held;
    m_pStageTarget = target;
    m_stageTargetGuid = target ? target->m_guid : 0;
    // The object may have flown before; without this reset an untargeted shot would follow its
    // last curve.
    m_curving = 0;
    m_curveTicks = 0;
    if (m_pModel)
        static_cast<SequenceModel*>(m_pModel)->SelectSequence(0);
    HeatSeekingMissile::Fire(guid, position, heading, pitch, roll, record, shooter);
    // The curve needs the position and velocity that Fire sets, and a shot that failed to start
    // gets none.
    if (m_guid && target)
        SetUpCurve();
}

void StageWeaponShot::KeepAboveGround(Vec3* p) const
{
    // x and z are limited first, so the terrain is read inside the world. With a radius of 20 they
    // stay within 20 to 131052, and over ground at 100 the point is at least at 130.
    const float low = m_radius, high = kWorldEdge - m_radius;
    p->x = p->x < low ? low : p->x > high ? high : p->x;
    p->z = p->z < low ? low : p->z > high ? high : p->z;
    float floor = GetTerrainHeight(p->x, p->z) + m_radius + 10.0f;
    if (p->y < floor)
        p->y = floor;
}

void StageWeaponShot::SetUpCurve()
{
    float speed = GetSpeed();
    // Without a speed there is no flight time to spread the curve over: it flies straight.
    if (!(speed > 0.0f))
        return;
    Vec3 end = m_position;   // as seen from the discharge
    m_pStageTarget->GetPosition(&end);
    float d = std::sqrt(DistanceSquared(m_position, end));
    // 3000 units at speed 100 make 30 ticks. The second control point then lies 10 ticks of launch
    // velocity ahead, which makes the curve leave at exactly that velocity.
    m_curveTicks = int32_t(d / speed);
    m_control[0] = m_position;
    float third = float(m_curveTicks) / 3.0f;
    m_control[1] = {m_position.x + m_velocity.x * third, m_position.y + m_velocity.y * third,
                    m_position.z + m_velocity.z * third};
    const Vec3& p1 = m_control[1];
    // Each axis draws its own fraction of the way from the second point to the end, so shots bend
    // differently. A draw of 0.5 gives 0.5; low draws fall slightly behind the second point.
    float kx = (DrawRandom() * 120.0f - 10.0f) * 0.01f;
    float ky = (DrawRandom() * 120.0f - 10.0f) * 0.01f;
    float kz = (DrawRandom() * 120.0f - 10.0f) * 0.01f;
    m_control[2] = {p1.x + (end.x - p1.x) * kx, p1.y + (end.y - p1.y) * ky, p1.z + (end.z - p1.z) * kz};
    m_control[3] = end;
    KeepAboveGround(&m_control[1]);
    KeepAboveGround(&m_control[2]);
    m_curving = 1;
}

Vec3 StageWeaponShot::CurvePoint(float t) const
{
    float u = 1.0f - t;
    float w0 = u * u * u, w1 = 3.0f * t * u * u, w2 = 3.0f * t * t * u, w3 = t * t * t;
    const Vec3* p = m_control;
    return {p[0].x * w0 + p[1].x * w1 + p[2].x * w2 + p[3].x * w3, p[0].y * w0 + p[1].y * w1 + p[2].y * w2 + p[3].y * w3,
            p[0].z * w0 + p[1].z * w1 + p[2].z * w2 + p[3].z * w3};
}

void StageWeaponShot::ApplyGravity()
{
    int32_t age = gGameTick - m_launchTick;
    // Once the flight time is over the last velocity stays.
    if (!m_curving || age > m_curveTicks)
        return;
    // Only the end point moves; the duration is fixed, so a receding target is chased faster. If
    // the target is gone, the curve finishes at its last known place.
    if (m_pStageTarget && m_pStageTarget->m_guid == m_stageTargetGuid) {
        m_control[3] = m_position;   // as seen from the discharge
        m_pStageTarget->GetPosition(&m_control[3]);
    }
    // A curve shorter than a tick is at its end at once.
    float t = m_curveTicks > 0 ? float(age) / float(m_curveTicks) : 1.0f;
    Vec3 b = CurvePoint(t);
    KeepAboveGround(&b);
    // The velocity is the whole gap to the curve point, covered in one tick.
    m_velocity = {b.x - m_position.x, b.y - m_position.y, b.z - m_position.z};
}

int32_t StageWeaponShot::GetDamage()
{
    // Held for 100 ticks at stage 3 with a base damage of 50: 100 * 0.03 * 50 + 90 = 240. An
    // uncharged shot still does 90.
    return int32_t(float(m_held) * kStageMultipliers[m_stage & 3] * float(Projectile::GetDamage())) + 90;
}

void StageWeaponShot::Detonate(const Vec3& point, WorldObject* hitObject, int hitGround)
{
    int32_t blast = m_pRecord ? m_pRecord->m_blastDamage : 0;
    // The blast grows with the hold time alone, not the stage: 100 ticks and a record blast of 200
    // give 320. Without a record it is 0.
    DetonateWithBlast(point, hitObject, hitGround, int32_t(float(m_held) * 0.016f * float(blast)));
}

void StageWeaponShot::UpdateRenderState()
{
    if (auto* sprite = static_cast<SequenceModel*>(m_pModel)) {
        sprite->SelectSequenceIfChanged(0);
        // A shot held for 50 ticks is drawn at size 150.
        sprite->m_billboard.SetSizeFloat(float(m_held + 100));
    }
    BallisticObject::UpdateRenderState();
}
