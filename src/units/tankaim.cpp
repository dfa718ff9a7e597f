// The tank's turret: keeping or finding a target, leading it, steering the turret at the
// rates of the unit's statistics, firing when aligned, loaded, in range and in sight (by
// chance, without a projectile in flight, where no human player's tank is near), the aim
// spread, the secondary weapon, and the idle sweep near human players.
#include "units/tank.h"

#include "mission/missionloop.h"
#include "units/unitstats.h"
#include "weapons/weapon.h"
#include "world/objects/typecodes.h"
#include "world/paths/lineofsight.h"
#include "world/units/order.h"
#include "world/sides/player.h"
#include "world/objects/proximity.h"
#include "world/objects/weaponrecord.h"
#include "world/objects/worldrules.h"

#include <cmath>
#include <cstdlib>

namespace {
// Beyond this distance the far rules of alignment and spread apply.
constexpr float kNearAim = 3000.0f;
// Angle units, 2048 to a full turn: 18 is a little over 3 degrees. It bounds the yaw window of
// near shots and is also the smallest pitch tolerance there.
constexpr int kNearYawTolerance = 18;
constexpr int kFarTolerance = 6;
// Least number of game ticks between two target scans of one turret.
constexpr int kSearchTicks = 16;
constexpr uint32_t kStructureMark = 0x80;   // every structure
constexpr uint32_t kTankMark = 0x200;       // every tank
constexpr int kSweepPitchRate = 15;

bool IsHeavyTank(uint8_t type) { return type == kTypeHeavyTank || type == kTypeSwarmHeavyTank; }

// Takes an int so that the sum of an angle and its offset is clamped before it is narrowed to 16
// bits.
int16_t ClampPitch(int v, int16_t low, int16_t high) { return int16_t(v < low ? low : v > high ? high : v); }

// The sweep's eased step: the rate in the middle of the sweep, a fifth of it at both ends,
// to the nearest whole unit. A sweep of no span steps at the full rate.
int EasedStep(int rate, int angle, int start, int span)
{
    // Integer halving makes a span of 1 count as none too, which keeps the division below from
    // dividing by zero. With rate 15, start 100 and span 200, the step is 3 at angle 100, 15 at
    // 200 and 3 again at 300.
    int half = span / 2;
    if (half == 0)
        return rate;
    float t = float(angle - (start + half)) / float(half);
    float step = float(rate) / (1.0f + 4.0f * t * t);
    return int(std::floor(step + 0.5f));
}

}  // namespace

void TankUnit::Think()
{
    // The unit thinks first, so the turret works from the orders and target as they stand after
    // it.
    Unit::Think();
    UpdateTurret();
}

int TankUnit::IsGunReady(int32_t tick)
{
    if (!m_pPrimaryGun)
        return 0;
    // A gun without a record has no reload time. With a last shot at tick 100 and a reload of 40,
    // the gun is ready from tick 140 on.
    int32_t reload = m_pPrimaryGun->m_pRecord ? m_pPrimaryGun->m_pRecord->m_reload : 0;
    return m_pPrimaryGun->m_lastFire + reload <= tick ? 1 : 0;
}

int16_t TankUnit::GetTurretYawRate()
{
    Player* owner = OwnerPlayer();
    UnitStats* record = owner ? owner->GetStatsRecord(m_type) : nullptr;
    // The upgraded values sit at a fixed offset from the plain ones in the same record. A missing
    // record gives 10, just as a missing owner does.
    return record ? int16_t(record->Get(kUnitStatTurnRate + (IsUpgraded() ? kUnitStatUpgraded : 0))) : 10;
}

int16_t TankUnit::GetTurretPitchRate()
{
    Player* owner = OwnerPlayer();
    UnitStats* record = owner ? owner->GetStatsRecord(m_type) : nullptr;
    return record ? int16_t(record->Get(kUnitStatPitchRate + (IsUpgraded() ? kUnitStatUpgraded : 0))) : 10;
}

void TankUnit::SetTurretTurn(float yawDirection, float pitchDirection)
{
    m_yawTurn = yawDirection;
    m_pitchTurn = pitchDirection;
    m_turretActive = 1;
    // The first TurnTurret after a change of direction moves at half rate, so the turret starts
    // and reverses more softly.
    m_halfStep = 1;
}

// Sets both angles at once without wrapping or clamping, so the caller must pass a yaw already
// within 0..2047.
void TankUnit::SetTurretAngles(int16_t yaw, int16_t pitch)
{
    m_turretYaw = yaw;
    m_turretPitch = pitch;
    m_turretActive = 1;
    m_unitFlags |= kUnitMoved;
}

void TankUnit::UpdateTurretRelativeYaw()
{
    if (!(m_unitFlags & kUnitTurretFixed))
        m_turretRelYaw = int16_t((m_turretYaw - m_heading) & kAngleMask);
}

// Chooses turn directions for TurnTurret to carry out. An axis within one step of its goal gets
// direction 0, and the angles are set exactly once both axes are that close, so a finished yaw
// waits for a pitch still turning.
void TankUnit::AimTurretAt(int16_t yaw, int16_t pitch)
{
    int dp = std::abs(pitch - m_turretPitch);
    int dy = std::abs(yaw - m_turretYaw);
    // The distance the short way round: 100 to 2000 differs by 1900, which is really 148.
    if (dy > 1024)
        dy = 2048 - dy;
    const int pitchRate = GetTurretPitchRate(), yawRate = GetTurretYawRate();
    float pitchDirection = 0.0f;
    if (pitch < m_turretPitch && dp > pitchRate)
        pitchDirection = -1.0f;
    else if (pitch > m_turretPitch && dp > pitchRate)
        pitchDirection = 1.0f;
    float yawDirection = 0.0f;
    if (dy > yawRate) {
        // The shorter way: -1 increases the yaw, +1 decreases it.
        int g = (yaw - m_turretYaw) & kAngleMask;
        // From 100 toward 2000, g is 1900, so the yaw falls through 0 instead of rising the long
        // way. Exactly half a turn away, a turret above 1024 increases its yaw and any other
        // decreases it.
        if (g >= 1 && g <= 1023)
            yawDirection = -1.0f;
        else if (g >= 1025)
            yawDirection = 1.0f;
        else if (g == 1024)
            yawDirection = m_turretYaw > 1024 ? -1.0f : 1.0f;
    }
    // Called on a change alone, because SetTurretTurn arms the half step again; repeating it on
    // each aim would hold the turret at half speed.
    if (yawDirection != m_yawTurn || pitchDirection != m_pitchTurn)
        SetTurretTurn(yawDirection, pitchDirection);
    // The last part, smaller than a step, is taken at once.
    if (yawDirection == 0.0f && pitchDirection == 0.0f && (m_turretYaw != yaw || m_turretPitch != pitch))
        SetTurretAngles(yaw, pitch);
}

void TankUnit::TurnTurret()
{
    int yawRate = GetTurretYawRate(), pitchRate = GetTurretPitchRate();
    if (m_halfStep) {
        yawRate = int16_t(yawRate) >> 1;
        pitchRate = int16_t(pitchRate) >> 1;
        m_halfStep = 0;
    }
    const bool hasTarget = m_pTarget != nullptr;
    if (m_yawTurn == 1.0f || m_yawTurn == -1.0f) {
        // With a target the turret turns at its full rate; without one it is sweeping, and the
        // step is eased over the span SweepTurretIdle recorded.
        int step = hasTarget ? yawRate : EasedStep(yawRate, m_turretYaw, m_sweepStartYaw, m_sweepYawSpan);
        int yaw = m_yawTurn == 1.0f ? m_turretYaw - step : m_turretYaw + step;
        // Wraps through zero: 5 minus 10 becomes 2043.
        m_turretYaw = int16_t(yaw & kAngleMask);
        m_unitFlags |= kUnitMoved;
    }
    if (m_pitchTurn == -1.0f || m_pitchTurn == 1.0f) {
        m_unitFlags |= kUnitMoved;
        // The sweep pitches at its own fixed rate, so neither the unit's pitch rate nor the half
        // step affects it.
        int step = hasTarget ? pitchRate
                             : EasedStep(kSweepPitchRate, m_turretPitch, m_sweepStartPitch, m_sweepPitchSpan);
        if (m_pitchTurn == -1.0f) {
            int pitch = m_turretPitch - step;
            if (pitch < GetMinTurretPitch()) {
                pitch = GetMinTurretPitch();
                // Stopping at the limit clears the direction; the next AimTurretAt sets it again
                // if the goal still lies a step or more away.
                m_pitchTurn = 0.0f;
            }
            m_turretPitch = int16_t(pitch);
        } else {
            int pitch = m_turretPitch + step;
            if (pitch > GetMaxTurretPitch()) {
                pitch = GetMaxTurretPitch();
                m_pitchTurn = 0.0f;
            }
            m_turretPitch = int16_t(pitch);
        }
    }
}

// Here the two aim offset fields hold absolute angles to turn to, not offsets from a target.
// UpdateTurret zeroes them when its scan finds a target.
void TankUnit::SweepTurretIdle()
{
    if (!IsNearAnyTank(this, nullptr))
        return;
    const int low = int(float(GetMinTurretPitch()) * 0.55f);
    // A new goal is drawn on average once in 70 calls; in between the turret keeps heading for the
    // old one.
    const bool fresh = DrawRandom() * 70.0f < 1.0f;
    // A value left over from aiming may be negative, which is no valid sweep yaw, so it is
    // replaced at once.
    if (fresh || m_aimYawOffset < 0 || m_aimYawOffset > 2048)
        m_aimYawOffset = int16_t(2048.0f * DrawRandom());
    // With the tank's lowest pitch of -512, low is -281, so the sweep stays between -281 and 5.
    if (fresh || m_aimPitchOffset < low || m_aimPitchOffset > 5)
        m_aimPitchOffset = int16_t(int(float(5 - low) * DrawRandom()) + low);
    if (fresh) {
        m_sweepStartYaw = m_turretYaw;
        m_sweepStartPitch = m_turretPitch;
        m_sweepYawSpan = int16_t(std::abs(m_aimYawOffset - m_turretYaw));
        m_sweepPitchSpan = int16_t(std::abs(m_aimPitchOffset - m_turretPitch));
    }
    AimTurretAt(m_aimYawOffset, m_aimPitchOffset);
}

// Fires along the turret's present angles and ignores the target passed in, so the caller must
// have aligned the turret first.
void TankUnit::OrderAttack(WorldObject*)
{
    if (m_pPrimaryGun) {
        Matrix34 gun;
        GunWorldMatrix(&gun);
        m_pPrimaryGun->FireAngles(uint16_t(m_turretYaw), uint16_t(m_turretPitch), m_roll, gun);
    }
    // This stamp is separate from the gun's own m_lastFire, which is what IsGunReady tests.
    m_lastFireTime = gLastRunTick;
}

// Draws the aiming error that holds until the next draw or reset. UpdateTurret calls it after a
// primary shot, so the error belongs to the shot that follows.
void TankUnit::DrawAimOffsets(float d, float range)
{
    if (d < kNearAim) {
        // A yaw spread of 40 gives -20 to 19, centred on the target. The pitch takes off a quarter
        // instead of half, so 40 gives -10 to 29.
        m_aimYawOffset = int16_t(int(float(m_nearYawSpread) * DrawRandom()) - (m_nearYawSpread >> 1));
        m_aimPitchOffset = int16_t(int(float(m_nearPitchSpread) * DrawRandom()) - (m_nearPitchSpread >> 2));
        return;
    }
    // The far error shrinks toward the limit of range: at 4000 of 5000 k is 0.2, turning a drawn
    // yaw of -20 into -4. At full range it is zero.
    float k = range > 0.0f ? 1.0f - d / range : 0.0f;
    int yaw = int(float(m_farYawSpread) * DrawRandom()) - (m_farYawSpread >> 1);
    m_aimYawOffset = int16_t(int(float(yaw) * k));
    int pitch = int(float(m_farPitchSpread) * DrawRandom()) - (m_farPitchSpread >> 2);
    m_aimPitchOffset = int16_t(int(float(pitch) * k));
}

// Needs a target, which UpdateTurret has settled before calling. It makes no alignment test and
// shoots where the turret points.
void TankUnit::ConsiderSecondaryWeapon()
{
    // A tank without a secondary weapon skips it.
    if (!m_pSecondaryGun || m_pSecondaryGun->m_ammunition <= 0)
        return;
    const WorldObject* target = m_pTarget;
    // One draw serves both heavy tank tests: about 16 calls in 257 fire at a structure and 2 in
    // 257 at a tank. Other tanks use the weapon on aircraft alone.
    int n = int(257.0f * DrawRandom());
    bool fire;
    if (IsHeavyTank(m_type))
        fire = ((target->m_flags & kStructureMark) && n < 16) || ((target->m_flags & kTankMark) && n < 2);
    else
        fire = IsAircraftType(target->m_type) && n < 16;
    if (!fire)
        return;
    Matrix34 gun;
    GunWorldMatrix(&gun);
    m_pSecondaryGun->FireAngles(uint16_t(m_turretYaw), uint16_t(m_turretPitch), m_roll, gun);
    m_lastFireTime = gLastRunTick;
}

// Runs in a fixed order: settle the target, lead it, steer toward it, test alignment, then fire.
// The early returns leave the later stages untouched.
void TankUnit::UpdateTurret()
{
    const int kind = m_pOrders ? m_pOrders->m_kind : -1;
    // The guard handler sweeps a tank's turret instead; turrets always aim.
    if (IsTankType(m_type) && kind == kOrderGuardActive)
        return;
    if (!m_turretActive)
        return;
    // A GUID that differs means the pointer no longer stands for the object that was chosen, so
    // the target is dropped.
    if (m_pTarget && m_pTarget->m_guid != m_targetGuid) {
        m_pTarget = nullptr;
        m_targetGuid = 0;
    }
    // A threat replaces whatever target the turret had, before the decision to keep or scan.
    if (HasThreat()) {
        m_pTarget = m_pThreat;
        m_targetGuid = m_threatGuid;
    }

    const float range = m_pPrimaryGun ? m_pPrimaryGun->Range() : 0.0f;
    // Under an attack order a target within gun range is kept without scanning, so a nearby unit
    // cannot draw the turret away.
    const bool keep = m_pTarget && (kind == kOrderAttack || kind == kOrderAttackRange) &&
                      range >= ApproxDistance(m_position.x, m_position.z, m_pTarget->m_position.x,
                                              m_pTarget->m_position.z);
    if (!keep) {
        // Between scans an existing target is still aimed at; a turret without one sweeps.
        if (gGameTick - m_lastScanTick < kSearchTicks) {
            if (!m_pTarget) {
                SweepTurretIdle();
                return;
            }
        } else {
            m_lastScanTick = gGameTick;
            if (WorldObject* found = FindTargetInRange(GetTargetFlags(), 0)) {
                m_pTarget = found;
                m_targetGuid = found->m_guid;
                m_aimYawOffset = m_aimPitchOffset = 0;
                // Forgetting the lead record makes the first aim at a found target a direct one,
                // since there is no earlier position to take its speed from.
                m_pLeadTarget = nullptr;
            } else {
                // An empty scan does not discard the old target unless it has become an ally.
                if (!m_pTarget || IsAllied(OwnerSlot(), m_pTarget->OwnerSlot())) {
                    SweepTurretIdle();
                    return;
                }
                m_aimYawOffset = m_aimPitchOffset = 0;
            }
        }
    }
    WorldObject* target = m_pTarget;
    if (IsAllied(OwnerSlot(), target->OwnerSlot()))
        return;

    // The aim point, led by the target's motion since the last tick it was seen.
    Vec3 aim = m_position;
    target->GetPosition(&aim);
    float d;
    if (!m_pLeadTarget || m_pLeadTarget->m_guid != m_leadTargetGuid) {
        d = std::sqrt(DistanceSquared(m_position, target->m_position));
    } else {
        Vec3 v = {0.0f, 0.0f, 0.0f};
        int32_t elapsed = gGameTick - m_leadTargetTick;
        // A second call in the same tick would divide by zero, so the speed stays zero then, as it
        // does for objects with the target unit flag.
        if (!(target->m_flags & kObjectTargetUnit) && elapsed > 0) {
            float dt = float(elapsed);
            v = {(target->m_position.x - m_leadTargetPos.x) / dt, (target->m_position.y - m_leadTargetPos.y) / dt,
                 (target->m_position.z - m_leadTargetPos.z) / dt};
        }
        d = std::sqrt(DistanceSquared(m_position, aim));
        float speed = m_pPrimaryGun && m_pPrimaryGun->m_pRecord ? m_pPrimaryGun->m_pRecord->m_speed : 0.0f;
        if (speed != 0.0f) {
            // Flight time in ticks: at distance 2000 and speed 100 it is 20, so a target moving 30
            // a tick is led by 600.
            float ahead = d / speed;
            aim = {aim.x + v.x * ahead, aim.y + v.y * ahead, aim.z + v.z * ahead};
        }
    }
    // Recorded after the lead is worked out, so the next call measures motion from this position.
    m_pLeadTarget = target;
    m_leadTargetGuid = target->m_guid;
    m_leadTargetPos = target->m_position;
    m_leadTargetTick = gGameTick;

    uint16_t leadYaw, leadPitch, exactYaw, exactPitch;
    AimAngles(&leadYaw, &leadPitch, aim, *this);
    AimAngles(&exactYaw, &exactPitch, target->m_position, *this);
    const int yawA = (leadYaw + m_aimYawOffset) & kAngleMask;
    // The cast restores negative pitches: an unsigned 65436 is -100, and unconverted it would
    // clamp to the highest pitch.
    const int pitchA = ClampPitch(int16_t(leadPitch) + m_aimPitchOffset, GetMinTurretPitch(), GetMaxTurretPitch());
    const int yawE = exactYaw & kAngleMask, pitchE = int16_t(exactPitch);
    const bool missile = target->m_type == kTypeBallisticMissile;
    if (missile)
        AimTurretAt(int16_t(yawE), int16_t(pitchE));
    else
        AimTurretAt(int16_t(yawA), int16_t(pitchA));

    bool yawOk, pitchOk;
    // Near shots pass if the yaw lies between the exact direction and halfway to the led one, or
    // within 18 of the led one. For pitches 60 led and 10 exact, the tolerance is 50. Missiles use
    // these rules at any distance.
    if (d < kNearAim || missile) {
        yawOk = IsAngleBetween(m_turretYaw, yawE, MidAngle(yawE, yawA)) ||
                IsAngleBetween(m_turretYaw, (yawA - kNearYawTolerance) & kAngleMask,
                               (yawA + kNearYawTolerance) & kAngleMask);
        int tolerance = std::abs(pitchA - pitchE);
        pitchOk = std::abs(pitchA - m_turretPitch) <= (tolerance > kNearYawTolerance ? tolerance : kNearYawTolerance);
    } else {
        yawOk = IsAngleBetween(m_turretYaw, (yawA - kFarTolerance) & kAngleMask, (yawA + kFarTolerance) & kAngleMask);
        pitchOk = std::abs(pitchA - m_turretPitch) <= kFarTolerance;
    }

    const int ready = IsGunReady(gGameTick);
    // The burst is refilled during the reload, once its shots are spent. A random burst of 5 gives
    // 2 to 5 shots, and a burst of 1 always gives 1.
    if (!ready && m_pPrimaryGun && m_pPrimaryGun->m_shotsLeft <= 0) {
        int32_t burst = m_pPrimaryGun->m_burstSize;
        if (m_pPrimaryGun->m_randomBurst) {
            int32_t spread = burst - 1 > 1 ? burst - 1 : 1;
            m_pPrimaryGun->m_shotsLeft = burst - int(float(spread) * DrawRandom());
        } else {
            m_pPrimaryGun->m_shotsLeft = burst;
        }
    }
    const bool inRange = m_pPrimaryGun && range >= d;

    if (yawOk && pitchOk && ready && inRange && HasLineOfSight(m_position, target->m_position) && !IsFireBlocked()) {
        if (!IsNearAnyTank(this, target)) {
            // Away from every human player the shot is settled by the target's angular size.
            int k = m_type == kTypeSamSite ? 4 : 2;
            // The error, multiplied by k, must stay below the target's angular radius. With a
            // radius of 20 units and an error of 8, a tank hits (16) and a SAM site misses (32).
            int hit = Atan2Angle(target->m_radius, d) - k * std::abs(int(m_aimYawOffset)) > 0 ? 1 : 0;
            m_pPrimaryGun->FireAt(target, hit);
        } else {
            OrderAttack(target);
        }
        DrawAimOffsets(d, range);
        return;
    }
    // Reached when the primary gun did not fire in this call, so the two weapons never shoot
    // together here.
    if (IsTankType(m_type))
        ConsiderSecondaryWeapon();
    // Against a ballistic missile, alignment alone is enough for this turret; the reload, range
    // and sight tests above are not asked for.
    if (m_type == kTypeLightTurret && missile && yawOk && pitchOk)
        OrderAttack(target);
}
