// How a tank drives and carries out its orders: the movement step with terrain following,
// hull turning, tilt and the undo of a step into a collision; the move command that drives
// short moves backwards instead of turning; rising out of the ground; circling a guard point
// or a guarded object; closing in on an attack target by the straight way or by route;
// sidestepping at range; hiding; and engaging.
#include "units/tank.h"

#include "mission/missionloop.h"
#include "net/netgame.h"
#include "net/session.h"
#include "render/terrainheight.h"
#include "sound/soundman.h"
#include "world/paths/lineofsight.h"
#include "world/paths/localpath.h"
#include "world/units/order.h"
#include "world/sides/player.h"
#include "world/paths/route.h"
#include "world/objects/worldgrid.h"
#include "world/maths/worldrandom.h"
#include "world/objects/typecodes.h"
#include "world/objects/worldrules.h"

#include <cmath>
#include <cstdlib>

namespace {

bool IsLightTankType(uint8_t type) { return type == kTypeSwarmLightTank || type == kTypeLightTank; }

// Angles count 2048 to a full turn, so this is nearly 5 degrees a tick and a half turn takes 37
// ticks. OrderMoveTo also uses it as its limit for "nearly along the axis".
constexpr int kHullTurnStep = 28;
constexpr float kPursuitDistance = 16000.0f;
constexpr float kGuardRadius = 4000.0f;
constexpr float kGuardTargetMargin = 4500.0f;
constexpr float kRetreatReach = 3500.0f;
constexpr float kGuardRing = 2000.0f;
constexpr float kRisePerTick = 5.0f;
constexpr float kSidestepRange = 8000.0f;
constexpr int32_t kRangedSwitchTicks = 10000;
constexpr int16_t kRiseSound = 26;
constexpr int16_t kSurfaceSound = 32;

float CellCentre(int cell) { return float(cell * 512 + 256); }

// A stored pointer counts only while the object still carries the guid noted with it; a guid of 0
// means no object.
bool StillHolds(const WorldObject* o, uint32_t guid) { return o && guid != 0 && o->m_guid == guid; }

// A circle or retreat point stays at least twice the radius inside the world.
float ClampToWorld(float v, float radius)
{
    float low = 2.0f * radius, high = kWorldSize - 2.0f * radius;
    return v < low ? low : v > high ? high : v;
}

// How far a target may be for the tank to keep after it: three times the squared sight range,
// nine times for a Wraith.
float PursuitLimit(const WorldObject& target, int32_t sight)
{
    float s2 = float(sight) * float(sight);
    return target.m_type == kTypeWraith ? 9.0f * s2 : 3.0f * s2;
}

}  // namespace

// ---- the movement step ----

void TankUnit::Move()
{
    // The pose is copied before anything moves, matrices included, so the undo need not recompute
    // them. The order state is not copied: a step that ended in idle stays idle even when its
    // movement is undone.
    const Vec3 keptPosition = m_position;
    const uint16_t keptHeading = m_heading, keptPitch = m_pitch, keptRoll = m_roll;
    const int16_t keptRelYaw = m_turretRelYaw, keptTurretPitch = m_turretPitch;
    const Matrix34 keptHull = m_matrix, keptGun = m_gunMatrix, keptTurret = m_turretMatrix;

    switch (m_orderState) {
    case kOrderStateMoving:
        StepMoving();
        // The direction of travel comes from m_stepX and m_stepZ, not from the heading, so the
        // tank already drives toward its point while the hull is still turning.
        if (m_heading != (m_desiredHeading & kAngleMask))
            TurnHullToHeading();
        break;
    case kOrderStateSeven: StepState7(); break;
    case kOrderStateHolding: StepHolding(); break;
    case kOrderStateAttacking: StepAttacking(); break;
    case kOrderStateFour: StepState4(); break;
    default: break;
    }
    TurnTurret();
    UpdateTurretRelativeYaw();

    // The step functions set this flag; one that changed the pose without it would leave the
    // matrices, world points and grid entry stale.
    if (!(m_unitFlags & kUnitMoved))
        return;
    m_unitFlags &= uint8_t(~kUnitMoved);
    // The tank stays out of the grid while its points are rebuilt and collisions are handled, and
    // is registered again at whichever position it ends up with.
    gWorldGrid.Unregister(this);
    UpdateMatrix();
    UpdateWorldPoints();
    if (HandleCollisions(keptPosition) && !(m_unitFlags & kUnitTurretFixed)) {
        m_position = keptPosition;
        m_heading = keptHeading;
        m_pitch = keptPitch;
        m_roll = keptRoll;
        m_turretRelYaw = keptRelYaw;
        m_turretPitch = keptTurretPitch;
        m_matrix = keptHull;
        m_gunMatrix = keptGun;
        m_turretMatrix = keptTurret;
        if (m_orderState == kOrderStateSeven)
            StopRiseSound();
        UpdateWorldPoints();
    }
    // On a false result the tank is not put back into the grid, and its contacts are not released
    // here.
    if (!ExchangeContactDamage())
        return;
    ReleaseContacts();
    gWorldGrid.Register(this);
}

void TankUnit::StepMoving()
{
    const Vec3 kept = m_position;
    float speed = m_speed;
    float stepX = m_stepX, stepZ = m_stepZ;
    // A far Wraith is chased at its own speed.
    if (m_pOrders && StillHolds(m_pOrders->m_pTarget, m_pOrders->m_targetGuid)) {
        WorldObject* t = m_pOrders->m_pTarget;
        // With no ticking player the alliance test is passed over. The speed test guards the
        // divisions below: at speed 20 against a Wraith's 60, both steps triple.
        if (t->m_type == kTypeWraith && !(gTickingPlayer && IsAllied(gTickingPlayer->m_slot, t->OwnerSlot())) &&
            ApproxDistance(m_position.x, m_position.z, t->m_position.x, t->m_position.z) >= kPursuitDistance &&
            speed > 0.0f) {
            float wraithSpeed = static_cast<Unit*>(t)->m_speed;
            stepX *= wraithSpeed / speed;
            stepZ *= wraithSpeed / speed;
            speed = wraithSpeed;
        }
    }
    // An axis moves only while its gap is at least speed + 1, so a step worked out at this speed
    // cannot pass the point. At speed 30, gaps of 20 in x and 100 in z move z alone.
    const float near = speed + 1.0f;
    if (std::fabs(m_position.x - m_movePoint.x) >= near)
        m_position.x += stepX;
    if (std::fabs(m_position.z - m_movePoint.z) >= near)
        m_position.z += stepZ;
    // The step is given up on both axes and the tank goes idle with its orders untouched, so the
    // code of the current order decides what to do next.
    if (IsObstacleCell(int(m_position.x) >> 9, int(m_position.z) >> 9)) {
        m_position = kept;
        m_orderState = kOrderStateIdle;
        return;
    }
    m_position.y = GetTerrainHeight(m_position.x, m_position.z) + m_halfSize.y;
    m_unitFlags |= kUnitMoved;
    if (std::fabs(m_position.x - m_movePoint.x) < near && std::fabs(m_position.z - m_movePoint.z) < near) {
        m_position.x = m_movePoint.x;
        m_position.z = m_movePoint.z;
        m_orderState = kOrderStateIdle;
    }
    TiltToTerrain();
}

void TankUnit::TiltToTerrain() { TiltOverTerrain(this, m_hullCorners); }

// Averages the ground normal under the centre and the four corners, finds the roll and pitch that
// set the hull square on it, and goes a sixth of the way there per call, which softens sharp
// edges.
void TiltOverTerrain(Unit* unit, const Vec3 corners[4])
{
    const float s = SineOf(unit->m_heading), c = CosineOf(unit->m_heading);
    const Vec3& at = unit->m_position;
    Vec3 n = {0.0f, 0.0f, 0.0f};
    auto add = [&](float x, float z) {
        float normal[3];
        GetTerrainNormal(normal, x, z);
        n.x += normal[0];
        n.y += normal[1];
        n.z += normal[2];
    };
    add(at.x, at.z);
    for (int i = 0; i < 4; ++i)
        add(at.x + corners[i].x * c + corners[i].z * s, at.z - corners[i].x * s + corners[i].z * c);
    Normalize(&n, n);

    const float q = s * n.z - c * n.x;
    const int roll = AsinAngle(q);
    float w, k;
    // Either way w / k comes to n.x * s + n.z * c, the part of the normal along the hull. The
    // first form divides by the sine, so heading 0 needs the second.
    if (s != 0.0f) {
        w = c * q + n.x;
        k = s;
    } else {
        w = n.z - s * q;
        k = c;
    }
    // Angles are stored unsigned; the cast makes 65526 count as -10, so the smoothing passes
    // through level and not the long way round.
    int pitch = int16_t(unit->m_pitch);
    // A zero divisor keeps the pitch the unit has (the arcsine itself is clamped to +-1).
    float divisor = CosineOf(roll) * k;
    int target = divisor != 0.0f ? AsinAngle(w / divisor) : pitch;
    // From 0 toward 60 the roll runs 10, 18 and so on. The division drops the remainder, so it can
    // rest a little short: from 55, (60 + 275) / 6 is 55 again.
    unit->m_roll = uint16_t((roll + 5 * int16_t(unit->m_roll)) / 6);
    unit->m_pitch = uint16_t((5 * pitch + target) / 6);
}

void TankUnit::TurnHullToHeading()
{
    m_unitFlags |= kUnitMoved;
    int heading = m_heading & kAngleMask, desired = m_desiredHeading & kAngleMask;
    int d = std::abs(heading - desired);
    // Over half a turn apart, the other way is shorter: from 2000 toward 100 the gap is 148, and
    // the heading goes to 2028, then 2056, which the mask stores as 8.
    if (d > 1024)
        d = 2048 - d;
    if (d <= kHullTurnStep)
        heading = desired;
    else if (heading > desired)
        heading = desired + 1024 >= heading ? heading - kHullTurnStep : heading + kHullTurnStep;
    else
        heading = heading + 1024 >= desired ? heading + kHullTurnStep : heading - kHullTurnStep;
    m_heading = uint16_t(heading & kAngleMask);
}

void TankUnit::OrderMoveTo(float x, float z)
{
    Unit::OrderMoveTo(x, z);
    // The negated test also refuses a NaN coordinate. The base call has run by then, but step and
    // heading keep their old values.
    if (!(x >= 0.0f && x <= kWorldSize && z >= 0.0f && z <= kWorldSize))
        return;
    float dx = x - m_position.x, dz = z - m_position.z;
    if (dx == 0.0f && dz == 0.0f) {
        m_orderState = kOrderStateIdle;
        return;
    }
    float length = std::sqrt(dx * dx + dz * dz);
    m_stepX = dx * m_speed / length;
    m_stepZ = dz * m_speed / length;
    uint16_t heading, pitch;
    AimAngles(&heading, &pitch, Vec3{x, m_position.y, z}, *this);
    // The remainder by 1024 in the test below makes opposite headings equal: hull 100 and desired
    // 1130 leave 100 and 106, so the hull keeps 100 and the tank backs up.
    m_desiredHeading = int16_t(heading);
    // A short move nearly along the hull's axis is driven without turning, backwards when the
    // point lies behind.
    if (ApproxDistance(m_position.x, m_position.z, x, z) < 64.0f * m_speed &&
        std::abs((m_desiredHeading % 1024) - (m_heading % 1024)) < kHullTurnStep)
        m_desiredHeading = int16_t(m_heading);
}

// ---- rising out of the ground ----

void TankUnit::DoRabbleAdd()
{
    // Works in turns with StepState7: this starts the sound and the state, the state lifts the
    // tank and goes idle at the surface, and the next call here finishes the order.
    if (m_orderState == kOrderStateSeven)
        return;
    if (m_riseSound == -1 && gSoundMan) {
        gSoundMan->PlaySound(kRiseSound, DistanceSquaredToListener(m_position), 1.0f, 0.0f, kSoundLoop, 1);
        m_riseSound = gSoundMan->m_nLastVoice;
    }
    // The height is tested again because Move may have undone the last step of the rise; the tank
    // then goes back into state seven.
    if (GetTerrainHeight(m_position.x, m_position.z) + m_halfSize.y <= m_position.y) {
        StopRiseSound();
        if (gSoundMan)
            gSoundMan->PlaySound(kSurfaceSound, DistanceSquaredToListener(m_position), 1.0f, 0.0f, 0, 0);
        FinishOrder();
        return;
    }
    m_orderState = kOrderStateSeven;
}

void TankUnit::StepState7()
{
    m_unitFlags |= kUnitMoved;
    if ((gGameTick & 3) == 0 && m_riseSound != -1 && gSoundMan &&
        gSoundMan->IsSoundStillPlaying(kRiseSound, m_riseSound))
        gSoundMan->ChangeSoundVolume(kRiseSound,
                                     gSoundMan->DistanceGain(kRiseSound, DistanceSquaredToListener(m_position)),
                                     m_riseSound);
    m_position.y += kRisePerTick;
    if (GetTerrainHeight(m_position.x, m_position.z) + m_halfSize.y <= m_position.y)
        m_orderState = kOrderStateIdle;
    TiltToTerrain();
}

// ---- new orders and guarding ----

void TankUnit::BeginOrder()
{
    Unit::BeginOrder();
    Order* top = m_pOrders;
    if (!top)
        return;
    switch (top->m_kind) {
    case kOrderMoveTo:
        m_pTarget = top->m_pTarget;
        m_targetGuid = top->m_targetGuid;
        break;
    case kOrderGuardActive: {
        m_circleSide = 1;
        // Due at once, so the first UpdateOrderTarget replaces the starting point with one on the
        // circle.
        m_circleRefreshTick = gGameTick;
        m_retreatSet = 0;
        if (StillHolds(top->m_pTarget, top->m_targetGuid)) {
            m_guardPoint = top->m_pTarget->m_position;
        } else {
            float cx = top->m_position.x, cz = top->m_position.z;
            if (cx == 0.0f && cz == 0.0f) {
                cx = m_position.x;
                cz = m_position.z;
            }
            float x = cx, z = cz;
            RandomPointOnRing(cx, cz, kGuardRing, &x, &z);
            m_guardPoint = {x, GetTerrainHeight(x, z), z};
        }
        top->m_position = m_guardPoint;
        m_circlePoint = m_guardPoint;
        break;
    }
    case kOrderAttack:
    case kOrderAttackRange:
    case kOrderAttackRockHop:
        m_aimYawOffset = m_aimPitchOffset = 0;
        break;
    case kOrderRabbleAdd:
        m_riseSound = -1;
        break;
    default:
        break;
    }
}

void TankUnit::DoGuardActive()
{
    SweepTurretIdle();
    Unit::DoGuardActive();
}

void TankUnit::UpdateOrderTarget()
{
    if (gGameTick >= m_circleRefreshTick) {
        m_retreatSet = 0;
        // The guid part spreads the refreshes of different tanks. It leaves out the low six bits,
        // which hold the player slot, and gives 0 to 504 in steps of 8; guid 640 gives 80.
        m_circleRefreshTick = gGameTick + kFirstCircleRefreshDelay + int32_t((m_guid >> 3) & 0x1F8);
        WorldObject* guarded = m_pOrders && StillHolds(m_pOrders->m_pTarget, m_pOrders->m_targetGuid)
                                   ? m_pOrders->m_pTarget
                                   : nullptr;
        Vec3 centre = m_guardPoint;
        float radius = kGuardRadius;
        if (guarded) {
            // Beside a guarded object the side flips at each refresh, so the tank swings to and
            // fro; round a fixed point it stays 1 and the tank circles one way.
            m_circleSide ^= 1;
            centre = guarded->m_position;
            radius = guarded->m_radius + kGuardTargetMargin;
        }
        Vec3 e;
        VectorSubtract(&e, m_position, centre);
        // The mirrored axis decides which way the quarter turn goes. A tank offset (1, 0) from the
        // centre is sent to (0, -radius) on side 0 and (0, radius) on side 1.
        if (m_circleSide == 0)
            e.x = -e.x;
        else
            e.z = -e.z;
        NormalizeVector(&e);
        // A quarter turn round the centre: x and z exchanged.
        m_circlePoint = {centre.x + radius * e.z, centre.y + radius * e.y, centre.z + radius * e.x};
        m_circlePoint.x = ClampToWorld(m_circlePoint.x, m_radius);
        m_circlePoint.z = ClampToWorld(m_circlePoint.z, m_radius);
    }
    m_destination = m_circlePoint;
}

void TankUnit::ArrivedAtGuardPoint()
{
    if (m_retreatSet)
        return;
    WorldObject* guarded =
        m_pOrders && StillHolds(m_pOrders->m_pTarget, m_pOrders->m_targetGuid) ? m_pOrders->m_pTarget : nullptr;
    const Vec3 centre = guarded ? guarded->m_position : m_guardPoint;
    Vec3 e;
    VectorSubtract(&e, m_position, centre);
    float d = ApproxLength(e.x, e.z);
    // At the centre itself there is no way out: the destination stays.
    if (d == 0.0f)
        return;
    float f = (d + kRetreatReach) / d;
    Vec3 point = {m_guardPoint.x + e.x * f, m_guardPoint.y + e.y * f, m_guardPoint.z + e.z * f};
    point.x = ClampToWorld(point.x, m_radius);
    point.z = ClampToWorld(point.z, m_radius);
    // m_circlePoint must change too, because UpdateOrderTarget copies it over m_destination on
    // each call.
    m_destination = m_circlePoint = point;
    m_retreatSet = 1;
}

// ---- attacking ----

float TankUnit::StandOffDistance(const WorldObject& target) const
{
    float reach = 5000.0f;
    if (IsLightTankType(m_type))
        reach = 4000.0f;
    else if (m_type == kTypeHeavyTank && OwnerSlot() == kImperiumSlot)
        reach = 6000.0f;
    // Both radii are added so the reach counts between the hulls: a light tank of radius 200 keeps
    // 4500 from the centre of a target of radius 300.
    return reach + target.m_radius + m_radius;
}

// Stacks move orders on top of the current order, each carrying the target so that BeginOrder
// keeps it. A plan of 0 finishes the current order and returns 0; a negative plan pushes nothing,
// returns 1 and leaves the order in force.
int TankUnit::RouteTowardTarget(WorldObject* target)
{
    Route* route = NewRoute(nullptr);
    if (!route)
        return 0;
    int planned = PlanRoute(target->m_position.x, target->m_position.z, route, false);
    if (planned == 0) {
        ReleaseRoute(route);
        FinishOrder();
        return 0;
    }
    if (planned > 0) {
        // The route runs from the target's cell to the tank's: pushed in that order, the cell
        // nearest the tank ends on top.
        const int32_t priority = m_pOrders ? m_pOrders->m_priority : 0;
        for (RouteChunk* c = route->StartWalk(); c; c = c->NextCell()) {
            const Vec3 centre = {CellCentre(c->m_x[c->m_readIndex]), kAnyHeight, CellCentre(c->m_z[c->m_readIndex])};
            PushOrder(priority, kOrderMoveTo, target, &centre, 1, 0, 0);
        }
    }
    ReleaseRoute(route);
    return 1;
}

// Decides only while idle, so a drive runs to its end first. A draw of 0 inside the stand-off
// distance neither moves nor switches, and the next call draws again.
void TankUnit::DoAttack()
{
    if (!HasTarget()) {
        FinishOrder();
        return;
    }
    if (m_orderState != kOrderStateIdle)
        return;
    WorldObject* target = m_pTarget;
    if (!HasLineOfSight(m_position, target->m_position)) {
        ApproachUnseenTarget();
        return;
    }
    // Whether to switch to ranged attack: light tanks mostly do, the Imperium's heavy tank
    // now and then, other tanks never.
    static const int kSwitchRows[3][10] = {
        {1, 1, 1, 1, 1, 1, 0, 1, 1, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
    int row = IsLightTankType(m_type) ? 0 : (m_type == kTypeHeavyTank && OwnerSlot() == kImperiumSlot) ? 1 : 2;
    // The draw must stay below 1 to keep the index within 9. Row 0 switches in 8 of 10 cases, row
    // 1 in 2.
    int c = kSwitchRows[row][int(10.0f * DrawRandom())];
    float d = ApproxDistance(m_position.x, m_position.z, target->m_position.x, target->m_position.z);
    float standOff = StandOffDistance(*target);
    if (c == 0 && d > standOff) {
        float f = (d - standOff) / d;
        float px = m_position.x + (target->m_position.x - m_position.x) * f;
        float pz = m_position.z + (target->m_position.z - m_position.z) * f;
        m_strafeSide = int(2.0f * DrawRandom());
        if (CanGoStraightTo(px, pz))
            OrderMoveTo(px, pz);
        else
            RouteTowardTarget(target);
        return;
    }
    if (c == 1) {
        if (gIsMultiplayer && gGameTick - m_lastRangedSwitch < kRangedSwitchTicks)
            return;
        m_lastRangedSwitch = gGameTick;
        // Rewriting the kind keeps the order's target and its place on the stack; BeginOrder then
        // sets the tank up for the new kind.
        m_pOrders->m_kind = kOrderAttackRange;
        BeginOrder();
    }
}

void TankUnit::ApproachUnseenTarget()
{
    if (SeekLineOfSight())
        return;
    WorldObject* target = m_pTarget;
    float dx = target->m_position.x - m_position.x, dz = target->m_position.z - m_position.z;
    if (dx * dx + dz * dz > PursuitLimit(*target, m_scanRange)) {
        FinishOrder();
        return;
    }
    // The divisor runs from 5 to 14, so a straight hop covers only part of the way and the view is
    // tested again after it. With dx 5600 and n 7 it is 800 in x.
    float n = float(int(10.0f * DrawRandom()) + 5);
    float px = m_position.x + dx / n, pz = m_position.z + dz / n;
    if (CanGoStraightTo(px, pz))
        OrderMoveTo(px, pz);
    else
        RouteTowardTarget(target);
}

void TankUnit::DoAttackRange()
{
    if (!m_pOrders || m_pOrders->m_kind != kOrderAttackRange)
        return;
    if (!HasTarget()) {
        FinishOrder();
        return;
    }
    if (m_orderState != kOrderStateIdle)
        return;
    WorldObject* target = m_pTarget;
    float dx = target->m_position.x - m_position.x, dz = target->m_position.z - m_position.z;
    if (dx * dx + dz * dz > PursuitLimit(*target, m_scanRange)) {
        FinishOrder();
        return;
    }
    if (!HasLineOfSight(m_position, target->m_position) && SeekLineOfSight())
        return;
    // Boldness 30 sidesteps in about 70 draws of 100 when the target is within 8000. Otherwise the
    // order turns back into a plain attack, from which DoAttack may switch again.
    if (100.0f * DrawRandom() >= float(m_boldness) && dx * dx + dz * dz <= kSidestepRange * kSidestepRange) {
        // A quarter of the distance at a right angle, to the chosen side.
        float px = m_strafeSide == 0 ? m_position.x - dz / 4.0f : m_position.x + dz / 4.0f;
        float pz = m_strafeSide == 0 ? m_position.z + dx / 4.0f : m_position.z - dx / 4.0f;
        if (CanGoStraightTo(px, pz))
            OrderMoveTo(px, pz);
        return;
    }
    m_pOrders->m_kind = kOrderAttack;
    BeginOrder();
}

void TankUnit::DoHide()
{
    if (!HasThreat()) {
        FinishOrder();
        return;
    }
    if (m_orderState != kOrderStateIdle || !IsControlledLocally())
        return;
    if (HasLineOfSight(m_position, m_pThreat->m_position)) {
        PushSimpleOrder(0, kOrderAttackRange, m_pThreat);
        return;
    }
    // Longer calm makes leaving likelier: boldness 20 and calm 100 do so in about 80 draws of 100,
    // while calm no greater than boldness never does.
    if (float(m_boldness) < float(m_calmTicks) * DrawRandom()) {
        m_pTarget = m_pThreat;
        m_targetGuid = m_threatGuid;
        if (!SeekLineOfSight())
            FinishOrder();
    }
}

// ---- engaging ----

void TankUnit::OrderEngage(int32_t priority, WorldObject* target)
{
    if (!target || !CanTarget(*target, this))
        return;
    if (!IsControlledLocally()) {
        if (gNetGame)
            gNetGame->SendOrderByPlayer(GetControllingPlayer(), m_guid, priority, int32_t(target->m_guid));
        return;
    }
    if (m_lastScanTick == 0)
        Speak(2);
    PushSimpleOrder(priority, kOrderAttack, target);
    m_pThreat = nullptr;
    m_threatGuid = 0;
    m_pLeadTarget = nullptr;
}

void TankUnit::EngageByGuid(int32_t priority, uint32_t guid)
{
    // The low six bits of a guid name the player slot, so guid 130 belongs to slot 2. They can
    // reach 63, hence the bound test before the array is read.
    int slot = int(guid & 63);
    Player* owner = slot < kPlayerSlots ? gPlayers[slot] : nullptr;
    if (WorldObject* object = owner ? owner->FindObject(guid) : nullptr)
        OrderEngage(priority, object);
}

void TankUnit::GiveMoveOrder(int32_t priority, const Vec3& point)
{
    Unit::GiveMoveOrder(priority, point);
    BeginOrder();
}

void TankUnit::GiveTargetOrder(int32_t priority, WorldObject* object)
{
    Unit::GiveTargetOrder(priority, object);
    BeginOrder();
}
