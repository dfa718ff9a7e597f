// How the AAV gunship flies and fights: the handlers of its orders (which the unit's think
// runs by the current order's kind) and its flight steps (which the unit's move runs by the
// order state): straight legs at cruise height, climbs over rising ground and the climb
// bump, the wide turn, strafe planning round the target, attack runs with the primary gun,
// the mine layer and the laser, the hover attack, the take-off, AVOID and the patrol.
#include "units/aav.h"

#include "mission/map.h"
#include "mission/missionloop.h"
#include "net/netgame.h"
#include "net/session.h"
#include "render/terrainheight.h"
#include "sound/soundman.h"
#include "units/unitstats.h"
#include "render/modelnode.h"
#include "weapons/weapon.h"
#include "world/objects/typecodes.h"
#include "world/objects/weaponrecord.h"
#include "world/maths/worldrandom.h"
#include "world/objects/proximity.h"
#include "world/objects/worldrules.h"
#include "world/paths/lineofsight.h"
#include "world/sides/humanplayer.h"
#include "world/sides/player.h"
#include "world/units/order.h"

#include <cmath>

namespace {
constexpr float kHighestFlight = 30000.0f;
// Height above ground for the short random hop of FlyToRandomPoint, which stands in for a cruise
// leg when neither Patrol nor PlanStrafeRun finds a usable point.
constexpr float kFallbackHeight = 12000.0f;
constexpr uint16_t kHumanTurnSound = 9;
constexpr uint16_t kImperiumTurnSound = 170;
constexpr int16_t kLiftSound = 26;
constexpr int16_t kLiftEndSound = 32;
constexpr int16_t kClimbOutSound = 19;

// The approach directions round a target, in order.
constexpr float kApproach[8][2] = {{1.0f, 1.0f},   {0.0f, 1.4f},  {-1.0f, 1.0f}, {-1.4f, 0.0f},
                                   {-1.0f, -1.0f}, {0.0f, -1.4f}, {1.0f, -1.0f}, {1.4f, 0.0f}};

// An empty order stack gives -1, so callers can compare the result with an order kind without
// testing the pointer first.
int KindOfTop(const Unit& u) { return u.m_pOrders ? u.m_pOrders->m_kind : -1; }

int Signed(int angle)
{
    // Angles run 2048 to the turn. The mask folds the value into one turn and the upper half then
    // becomes negative, so 1536 gives -512, while an exact half turn stays +1024.
    angle &= kAngleMask;
    return angle > 1024 ? angle - 2048 : angle;
}

// A signed 16-bit value as the stored pitch holds it.
int StoredSigned(uint16_t v) { return int(int16_t(v)); }

// The guid must still match the one noted when the target was chosen, because the pointer alone
// does not prove that it is the same object. A guid of 0 means no target.
bool ValidTarget(const WorldObject* o, uint32_t guid) { return o && guid != 0 && o->m_guid == guid; }

// The gun's reload still runs.
bool Reloading(const Gun& gun) { return gun.m_lastFire + (gun.m_pRecord ? gun.m_pRecord->m_reload : 0) > gGameTick; }

// Ignores height, so the ranges measured with it are ground distances and an approximation of the
// true length.
float OctagonalTo(const Vec3& a, const Vec3& b) { return ApproxDistance(a.x, a.z, b.x, b.z); }

// The steps of one tick along the straight line to the move point at the unit's speed; the
// offset to the move point.
Vec3 StepTowardMovePoint(AavUnit& u)
{
    // The speed is spread over all three axes, so a steep leg covers less ground per tick. With
    // speed 50 and an offset of (300, 0, 400) the length is 500 and the steps are 30 and 40.
    const Vec3 d = {u.m_movePoint.x - u.m_position.x, u.m_movePoint.y - u.m_position.y,
                    u.m_movePoint.z - u.m_position.z};
    float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // At the move point itself the offset is zero on each axis. The small length avoids dividing
    // by zero and leaves the three steps at zero.
    if (length == 0.0f)
        length = 0.01f;
    u.m_stepX = d.x * u.m_speed / length;
    u.m_stepZ = d.z * u.m_speed / length;
    u.m_verticalSpeed = d.y * u.m_speed / length;
    return d;
}

}  // namespace

// ---- turn points ----

int NextTurnPoint(int step, int ticks, Vec3* out, const Unit& unit, int increasing)
{
    // The first candidate lies one step off the present heading, at the distance flown in the
    // given ticks. While it is within two radii of the world's edge, the angle goes on turning and
    // further chords are added to the same point, so the result follows the curve of the turn. The
    // height in out is left for the caller to set.
    int a = int(unit.m_heading) + (increasing ? step : -step);
    float travel = unit.m_speed * float(ticks);
    float m = 2.0f * unit.m_radius;
    auto outside = [m](const Vec3& p) { return p.x < m || p.x > kWorldSize - m || p.z < m || p.z > kWorldSize - m; };
    out->x = unit.m_position.x + SineOf(a) * travel;
    out->z = unit.m_position.z + CosineOf(a) * travel;
    // A full turn of steps ends the search: near a corner no step may fit.
    int limit = step != 0 ? 2048 / (step < 0 ? -step : step) + 1 : 0;
    for (int n = 0; outside(*out) && n < limit; ++n) {
        a += increasing ? step : -step;
        out->x += SineOf(a) * travel;
        out->z += CosineOf(a) * travel;
    }
    return a & kAngleMask;
}

// ---- shared pieces ----

int AavUnit::CanGoStraightTo(float x, float z)
{
    // Tests the end point alone. Callers that care about hills on the way make their own
    // HasLineOfSight test.
    float m = 2.0f * m_radius;
    return x >= m && x <= kWorldSize - m && z >= m && z <= kWorldSize - m;
}

int AavUnit::IsAttackOrder()
{
    int kind = KindOfTop(*this);
    return kind == kOrderAttack || kind == kOrderAttackRange;
}

bool AavUnit::NearDestinationXZ() const
{
    // The tolerance is the same one step plus one unit that CommonMove uses to stop an axis. An
    // axis that CommonMove no longer moves therefore counts as arrived, and the craft does not
    // swing back and forth over the point. Height plays no part here.
    float step = m_speed + 1.0f;
    return std::fabs(m_position.x - m_movePoint.x) <= step && std::fabs(m_position.z - m_movePoint.z) <= step;
}

bool AavUnit::ClampIntoWorld()
{
    // Single player too: the world grid would end the run for a craft outside it.
    if (IsInsideWorld())
        return false;
    // The limits lie one unit further in than those of CanGoStraightTo. With a radius of 200 the
    // craft is put back to at least 401 from the edge.
    float lo = 1.0f + 2.0f * m_radius, hi = kWorldSize - 1.0f - 2.0f * m_radius;
    m_position.x = m_position.x < lo ? lo : m_position.x > hi ? hi : m_position.x;
    m_position.z = m_position.z < lo ? lo : m_position.z > hi ? hi : m_position.z;
    // The leg led out of the world, so it is given up. An idle state lets the order's handler plan
    // another one.
    m_orderState = kOrderStateIdle;
    return true;
}

void AavUnit::PlayTurnSound()
{
    if (!gSoundMan)
        return;
    uint16_t id = PickBySide(kHumanTurnSound, kImperiumTurnSound);
    float d2 = DistanceSquaredToListener(m_position);
    // A turn too far away to be heard is dropped here, before a sound is started for it.
    if (gSoundMan->DistanceGain(int16_t(id), d2) > 0.0f)
        gSoundMan->PlaySound(int16_t(id), d2, 1.0f, 1.0f, 0, 0);
}

// ---- flight legs ----

void AavUnit::MoveToPoint(float x, float y, float z, int)
{
    // A point outside leaves the move point, the steps and the order state as they were, so a
    // handler that was idle is asked again on a later think.
    if (!StrictlyInside(x, z))
        return;
    m_movePoint = {x, y < kHighestFlight ? y : kHighestFlight, z};
    const Vec3 d = StepTowardMovePoint(*this);
    m_orderState = kOrderStateMoving;

    // With no ground to cover and less than 600 to climb there is no bearing to fly, so the craft
    // turns on the spot. Its aim is set 1023 ahead, one short of a half turn, which makes the turn
    // go toward increasing headings. Roll is worked back toward level, since TurnTowardTarget adds
    // no bank while m_hoverTurn is set.
    if (d.x == 0.0f && d.z == 0.0f && d.y < 600.0f) {
        m_hoverTurn = 1;
        m_aimPitch = 0;
        m_aimHeading = int16_t((m_heading + 1023) & kAngleMask);
        int roll = Signed(m_roll);
        m_roll = uint16_t((roll < 0 ? roll + 8 : roll - 8) & kAngleMask);
        m_turnAmount = int16_t(AngleDifference(m_aimHeading, m_heading));
        SendFlightState();
        return;
    }
    m_hoverTurn = 0;
    uint16_t heading = 0, pitch = 0;
    AimAngles(&heading, &pitch, m_movePoint, *this);
    m_aimHeading = int16_t(heading & kAngleMask);
    m_aimPitch = int16_t(pitch);
    // The aim heading has to be set before this call, which compares it with the present heading.
    // On success a turn order has been pushed and the rest of the set-up is left out.
    if (TryWideTurn())
        return;
    m_turnAmount = int16_t(AngleDifference(m_aimHeading, m_heading));
    // From a quarter turn (512) upward the craft also rises in a bump while it comes round, which
    // StepMoving carries out.
    if (m_turnAmount > 511) {
        m_climbBump = 0.0f;
        m_climbing = 1;
    }
    if (m_turnAmount > 256 || std::abs(Signed(m_aimPitch - int16_t(m_pitch))) > 56)
        PlayTurnSound();
    SendFlightState();
}

// Returns 1 if it pushed a wide turn order, and the caller must then stop setting up its own leg.
// Turns of up to 768, which is 135 degrees, are left to the ordinary turning. The test for the
// order kind keeps a running wide turn from pushing another one on top of itself.
int AavUnit::TryWideTurn()
{
    int kind = KindOfTop(*this);
    if (gIsMultiplayer || gApplyingNetMessage || kind == kOrderAvoid || kind == kOrderAttackRockHop)
        return 0;
    if (AngleDifference(m_heading, m_aimHeading) <= 768)
        return 0;
    PushOrder(2, kOrderAttackRockHop, nullptr, &m_movePoint, 0, 0, 0);
    // The difference is taken modulo a full turn, so it works across zero: from heading 1900 to
    // aim 800 it is 948, below 1024, and the turn goes toward increasing headings. Straight ahead
    // and straight behind favour neither side, so the present heading decides.
    int d = (int(m_aimHeading) - int(m_heading)) & kAngleMask;
    if (d == 0 || d == 1024)
        m_turnRight = m_heading <= 1024 ? 0 : 1;
    else
        m_turnRight = d < 1024 ? 1 : 0;
    return 1;
}

// Unlike MoveToPoint, this takes the steps from the aim angles, so the craft keeps its full speed
// over the ground even while climbing. It makes no wide turn test, which lets DoAttackRockHop use
// it for the pieces of that turn.
void AavUnit::FlyTowardPoint(float x, float y, float z)
{
    if (!StrictlyInside(x, z))
        return;
    m_movePoint = {x, y < kHighestFlight ? y : kHighestFlight, z};
    uint16_t heading = 0, pitch = 0;
    AimAngles(&heading, &pitch, m_movePoint, *this);
    m_aimHeading = int16_t(heading & kAngleMask);
    m_aimPitch = int16_t(pitch);
    m_stepX = m_speed * SineOf(m_aimHeading);
    m_stepZ = m_speed * CosineOf(m_aimHeading);
    // A positive pitch points the nose down, as in the forward vector of Think, hence the minus
    // sign.
    m_verticalSpeed = -m_speed * SineOf(m_aimPitch);
    m_hoverTurn = 0;
    m_orderState = kOrderStateHolding;
    // A leg that is being applied from a network message is not sent out again.
    if (!gApplyingNetMessage)
        SendFlightState();
}

// Turns heading by at most 14 a tick and banks by 8 a tick up to 256, an eighth of a turn. A turn
// of 512 takes 37 ticks: 36 of 14 make 504, and the last 8 are closed in one go. Full bank is
// reached after 32 ticks, and the roll comes back to level once the heading fits.
void AavUnit::TurnTowardTarget()
{
    int roll = Signed(m_roll);
    if (m_heading == uint16_t(m_aimHeading & kAngleMask)) {
        roll = roll < -4 ? roll + 8 : roll > 4 ? roll - 8 : 0;
    } else {
        int d = AngleDifference(m_aimHeading, m_heading);
        // Closing the last 14 or less in one go keeps the heading from swinging round the aim, and
        // lets the exact comparison above come true.
        if (d <= 14) {
            m_heading = uint16_t(m_aimHeading & kAngleMask);
        } else {
            int diff = Signed(int(m_aimHeading) - int(m_heading));
            bool increasing = diff > 0;
            m_heading = uint16_t((int(m_heading) + (increasing ? 14 : -14)) & kAngleMask);
            if (!m_hoverTurn)
                roll += increasing ? -8 : 8;
        }
        roll = roll < -256 ? -256 : roll > 256 ? 256 : roll;
    }
    m_roll = uint16_t(roll & kAngleMask);
    int pitch = StoredSigned(m_pitch), aim = m_aimPitch;
    if (std::abs(pitch - aim) < 8)
        pitch = aim;
    else
        pitch += pitch < aim ? 8 : -8;
    m_pitch = uint16_t(pitch & kAngleMask);
}

// Looks 2000 units ahead along the heading and lifts the craft in proportion to how far it lies
// below the ground there plus four half heights. With speed 50 and 400 too low it rises 0.0005 *
// 50 * 400 = 10 units this tick, so the lift eases off as clearance is gained.
void AavUnit::ClimbOverTerrain()
{
    // A move order keeps the height that DoMoveTo worked out for its destination.
    if (KindOfTop(*this) == kOrderMoveTo)
        return;
    float h = GetTerrainHeight(m_position.x + SineOf(m_heading) * 2000.0f, m_position.z + CosineOf(m_heading) * 2000.0f);
    float excess = h + 4.0f * m_halfSize.y - m_position.y;
    if (excess > 0.0f)
        m_position.y += 0.0005f * m_speed * excess;
}

void AavUnit::CommonMove()
{
    float step = m_speed + 1.0f;
    // An axis within one step of the move point stands still while the other goes on, so neither
    // overshoots.
    if (std::fabs(m_position.x - m_movePoint.x) > step)
        m_position.x += m_stepX;
    if (std::fabs(m_position.z - m_movePoint.z) > step)
        m_position.z += m_stepZ;
    // Up or down is decided from the present height and not from the sign of m_verticalSpeed,
    // because ClimbOverTerrain and the climb bump shift the craft off the straight line of its
    // leg.
    if (m_movePoint.y < m_position.y + step)
        m_position.y -= std::fabs(m_verticalSpeed);
    else
        m_position.y += std::fabs(m_verticalSpeed);
    m_unitFlags |= kUnitMoved;
}

// ---- flight steps ----

void AavUnit::StepMoving()
{
    float step = m_speed + 1.0f;
    // The bump rises 24 a tick until it passes 700, so it takes 30 ticks to reach 720, and then
    // sinks by the same amount. The test against exactly zero works because both directions use
    // the same whole number. Changing one of them alone would carry the bump past zero without
    // ending it.
    if (m_climbing || m_climbBump != 0.0f) {
        if (m_climbing) {
            m_climbBump += 24.0f;
            m_position.y += 24.0f;
            if (m_climbBump > 700.0f)
                m_climbing = 0;
        } else {
            m_climbBump -= 24.0f;
            m_position.y -= 24.0f;
        }
        // The bump takes the craft off its line, so the aim follows the direction of the present
        // step instead of the bearing worked out at the start of the leg.
        const Vec3 ahead = {m_position.x + m_stepX, m_position.y + m_verticalSpeed, m_position.z + m_stepZ};
        uint16_t heading = 0, pitch = 0;
        AimAngles(&heading, &pitch, ahead, *this);
        m_aimHeading = int16_t(heading & kAngleMask);
        m_aimPitch = int16_t(pitch);
        // Close to the height of the move point the bump ends early, so that it does not carry the
        // craft away from its goal.
        if (std::fabs(m_position.y - m_movePoint.y) <= step) {
            m_climbBump = 0.0f;
            m_climbing = 0;
        }
    }
    CommonMove();
    ClampIntoWorld();
    ClimbOverTerrain();
    if (NearDestinationXZ())
        m_orderState = kOrderStateIdle;
    TurnTowardTarget();
}

void AavUnit::StepHolding()
{
    const Vec3 kept = m_position;
    uint16_t heading = m_heading;
    CommonMove();
    ClimbOverTerrain();
    // Here the whole tick of movement is undone, where StepMoving pushes the craft back from the
    // edge. The idle state makes DoAttackRockHop choose another point.
    if (!IsInsideWorld()) {
        m_position = kept;
        m_orderState = kOrderStateIdle;
    }
    if (NearDestinationXZ())
        m_orderState = kOrderStateIdle;
    TurnTowardTarget();
    // Each tick that changes the heading costs 14 of the budget of 199 set in BeginOrder. The 15th
    // such tick brings it to -11 and switches the turn to the other side, so NextTurnPoint places
    // its later points there. The flag lets this happen once per order.
    if (m_heading != heading && !m_wideTurnFlipped) {
        m_wideTurnBudget = int16_t(m_wideTurnBudget - 14);
        if (m_wideTurnBudget < 1) {
            m_wideTurnFlipped = 1;
            m_turnRight = m_turnRight ? 0 : 1;
        }
    }
}

void AavUnit::StepState4()
{
    // DoAttack finishes an order without a target only in the idle state, so this flight state has
    // to end first.
    if (!HasTarget()) {
        m_orderState = kOrderStateIdle;
        return;
    }
    float dx = m_movePoint.x - m_position.x, dz = m_movePoint.z - m_position.z;
    // Within 7000 over the ground a hovering craft stops flying at its move point and coasts
    // instead. Beyond that, or for another kind, the normal step is used and m_hoverAttack is
    // cleared, so the next entry starts the drift and the bob afresh.
    if (IsHoverKind() && dx * dx + dz * dz < 7000.0f * 7000.0f) {
        float dy = m_movePoint.y - m_position.y;
        // This pull of at most half a unit a tick holds the craft near the height of its move
        // point against the bob.
        m_position.y += dy > 0.5f ? 0.5f : dy < -0.5f ? -0.5f : dy;
        if (!m_hoverAttack) {
            m_hoverAttack = 1;
            // The drift begins with the last flight step and loses 3 percent a tick. It halves in
            // about 23 ticks and carries the craft some 33 steps further in all, so hovering
            // begins without a jolt.
            m_hoverDrift = {m_stepX, m_verticalSpeed, m_stepZ};
            m_bobUp = 0;
            m_bobPeriod = 50;
            m_nextBobTick = gGameTick + 50;
            m_bobAccel = 0.5f;
            // Half of what 50 ticks of 0.5 add up to. Starting there, the bob speed swings between
            // about -12 and 13 and the craft rises and sinks around its height.
            m_bobSpeed = 12.5f;
        } else {
            m_hoverDrift = {m_hoverDrift.x * 0.97f, m_hoverDrift.y * 0.97f, m_hoverDrift.z * 0.97f};
            if (gGameTick >= m_nextBobTick) {
                m_bobUp = m_bobUp ? 0 : 1;
                m_nextBobTick = gGameTick + m_bobPeriod;
            }
            m_bobSpeed += m_bobUp ? m_bobAccel : -m_bobAccel;
            m_position.y += m_bobSpeed;
        }
        m_position.x += m_hoverDrift.x;
        m_position.y += m_hoverDrift.y;
        m_position.z += m_hoverDrift.z;
        m_unitFlags |= kUnitMoved;
    } else {
        m_hoverAttack = 0;
        CommonMove();
    }
    ClimbOverTerrain();
    ClampIntoWorld();
    float step = m_speed + 1.0f;
    // Arrival also needs the right height here, which StepMoving does not ask for.
    if (NearDestinationXZ() && std::fabs(m_position.y - m_movePoint.y) <= step)
        m_orderState = kOrderStateIdle;
    TurnTowardTarget();
}

// Carries out the phase that DoRabbleAdd has set and goes idle when that phase's motion is done,
// upon which the handler decides whether to move on. In this state m_avoidUntil is a number of
// ticks left, while DoAvoid stores a game tick in the same field.
void AavUnit::StepState7()
{
    // The lifting sound is a loop, so its volume has to follow the craft's distance from the
    // listener. Every fourth tick is enough for that.
    if ((gGameTick & 3) == 0 && m_liftSound != -1 && gSoundMan &&
        gSoundMan->IsSoundStillPlaying(kLiftSound, m_liftSound))
        gSoundMan->ChangeSoundVolume(kLiftSound,
                                     gSoundMan->DistanceGain(kLiftSound, DistanceSquaredToListener(m_position)),
                                     m_liftSound);
    const Order* order = m_pOrders;
    const WorldObject* from = order ? order->m_pTarget : nullptr;
    switch (m_avoidPhase) {
    case 0:
        m_position.y += 25.0f;
        if (!from || m_position.y >= from->m_position.y + 500.0f)
            m_orderState = kOrderStateIdle;
        break;
    case 1:
        m_pitch = uint16_t((m_pitch + 10) & 0xFFFF);
        // The limit is 95 percent of a full turn. From a pitch of 0, steps of 10 pass it after 195
        // ticks, at 1950. DoRabbleAdd tests the same limit, so the two must be changed together.
        if (float(StoredSigned(m_pitch)) > 1945.6f || StoredSigned(m_pitch) < 0)
            m_orderState = kOrderStateIdle;
        break;
    case 2: {
        const Vec3 kept = m_position;
        m_position.x += SineOf(m_heading) * 45.0f;
        m_position.z += CosineOf(m_heading) * 45.0f;
        if (!IsInsideWorld()) {
            m_position = kept;
            m_orderState = kOrderStateIdle;
        }
        // The count also runs down when the world's edge blocks the movement, so the phase still
        // ends. The 16 ticks set by DoRabbleAdd make up to 720 units of travel at 45 a tick.
        m_avoidUntil -= 1;
        if (m_avoidUntil <= 0)
            m_orderState = kOrderStateIdle;
        break;
    }
    case 4: {
        m_pitch = 0;
        EmitSmoke(m_position, 1, 4);
        const Vec3 kept = m_position;
        m_position.x += 2.0f * m_speed * SineOf(m_heading);
        m_position.z += 2.0f * m_speed * CosineOf(m_heading);
        m_position.y += 0.2f * m_speed;
        if (!StrictlyInside(m_position.x, m_position.z)) {
            m_position = kept;
            m_orderState = kOrderStateIdle;
        }
        if (m_position.y >= GetTerrainHeight(m_position.x, m_position.z) + m_cruiseHeight)
            m_orderState = kOrderStateIdle;
        break;
    }
    default:
        m_orderState = kOrderStateIdle;
        break;
    }
    m_unitFlags |= kUnitMoved;
}

// ---- per-tick think and order set-up ----

void AavUnit::Think()
{
    // Set before the base class thinks, because the order handlers run from there and read
    // m_forward when they choose a strafe point, back away or avoid.
    m_forward = {SineOf(m_heading) * CosineOf(m_pitch), -SineOf(m_pitch), CosineOf(m_heading) * CosineOf(m_pitch)};
    Unit::Think();
    if (OwnerSlot() < kHumanSlots && !m_hoverTurn && m_heading != uint16_t(m_aimHeading & kAngleMask)) {
        int d = AngleDifference(m_aimHeading, m_heading);
        // The animation follows the progress of the turn: 1 at its start, 0 halfway and back
        // toward 1 at the end. For a turn of 600 the half is 300, so 450 still to go gives 0.5.
        // The lower bound of 1 avoids dividing by zero.
        int half = std::abs(int(m_turnAmount)) / 2;
        float f = float(std::abs(half - d)) / float(half > 1 ? half : 1);
        ModelNode::SetAnimationPosition(static_cast<ModelNode*>(m_pModel), f < 1.0f ? f : 1.0f);
    }
}

void AavUnit::BeginOrder()
{
    Unit::BeginOrder();
    switch (KindOfTop(*this)) {
    case kOrderAttack:
        // Lies before any game tick, so the first attack tick in flight state four aims afresh
        // without waiting.
        m_nextReaimTick = -1;
        m_hoverAttack = 0;
        break;
    case kOrderAttackRockHop:
        // The machine that does not control the craft finds the turn side itself, by the same rule
        // as TryWideTurn. The two must stay alike or the copies would turn different ways.
        if (gIsMultiplayer && !IsControlledLocally()) {
            int d = (int(m_aimHeading) - int(m_heading)) & kAngleMask;
            if (d == 0 || d == 1024)
                m_turnRight = m_heading <= 1024 ? 0 : 1;
            else
                m_turnRight = d < 1024 ? 1 : 0;
        }
        m_wideTurnBudget = 199;
        m_wideTurnHeading = uint16_t(m_aimHeading & kAngleMask);
        m_wideTurnFlipped = 0;
        break;
    case kOrderRabbleAdd:
        // -1 stands for no lifting sound being held. DoRabbleAdd starts the loop when it sees this
        // value.
        m_liftSound = -1;
        break;
    default:
        break;
    }
}

void AavUnit::OrderMoveTo(float x, float z) { MoveToPoint(x, GetTerrainHeight(x, z) + m_cruiseHeight, z, 0); }

void AavUnit::OrderEngage(int32_t priority, WorldObject* target)
{
    if (!IsControlledLocally())
        return;
    Unit::OrderEngage(priority, target);
    if (HasTarget())
        ChooseAttackDistances();
    Speak(2);
}

void AavUnit::EngageByGuid(int32_t priority, uint32_t guid)
{
    if (IsControlledLocally())
        Unit::EngageByGuid(priority, guid);
}

// Draws new distances for the target's kind, and the first test that fits wins, so an airborne
// target is treated as such whatever its type. The strafe distance stays well above the break-off
// distance: against aircraft they start from 6000 and 2000. For target units the radius is added,
// so that a large one is given the same room from its edge.
void AavUnit::ChooseAttackDistances()
{
    const WorldObject* t = m_pTarget;
    if (!t)
        return;
    if (t->m_flags & kObjectAirborne) {
        m_breakOffDistance = 2000.0f + RandomFloat(750.0f);
        m_strafeDistance = 6000.0f + RandomFloat(3000.0f);
    } else if (t->m_type == kTypeWraith) {
        m_breakOffDistance = 2200.0f + RandomFloat(2000.0f);
        m_strafeDistance = 9000.0f + RandomFloat(5000.0f);
    } else if (!(t->m_flags & kObjectTargetUnit)) {
        m_breakOffDistance = 2000.0f + RandomFloat(1000.0f);
        m_strafeDistance = 8000.0f + RandomFloat(5000.0f);
    } else {
        m_breakOffDistance = t->m_radius + 2000.0f + RandomFloat(1000.0f);
        m_strafeDistance = t->m_radius + 9000.0f + RandomFloat(2000.0f);
    }
    m_hoverAttackDistance = m_breakOffDistance + 2000.0f;
}

// ---- order handlers ----

void AavUnit::DoAttackRockHop()
{
    // One piece of the turn is flown to its end before the next point is chosen.
    if (m_orderState != kOrderStateIdle)
        return;
    Vec3 p{};
    NextTurnPoint(m_wideTurnStep, 13, &p, *this, m_turnRight);
    if (AngleDifference(m_heading, m_wideTurnHeading) <= m_wideTurnStep) {
        // Putting the scan tick 64 ahead holds back the search for targets after the turn:
        // DoMoveTo, which waits for a difference above 16, scans again after 81 ticks.
        m_lastScanTick = gGameTick + 64;
        // In a network game the machine in control ends the order, and a remote copy stays idle
        // until then.
        if (!gIsMultiplayer || IsControlledLocally())
            FinishOrder();
        return;
    }
    float y = GetTerrainHeight(p.x, p.z) + m_cruiseHeight;
    // The turn does not give up height over falling ground, since the higher of cruise height and
    // present height is used.
    FlyTowardPoint(p.x, y > m_position.y ? y : m_position.y, p.z);
}

void AavUnit::DoAvoid()
{
    // The first pass chooses a leg and sets the time, and a pass after that time finishes the
    // order through m_avoidPhase.
    if (gGameTick < m_avoidUntil)
        return;
    if (m_avoidPhase > 0) {
        FinishOrder();
        // Wide turns left below this order were planned from the old position and heading, so they
        // are dropped as well.
        while (KindOfTop(*this) == kOrderAttackRockHop)
            FinishOrder();
        return;
    }
    // Factors for the x and z parts of 128 ticks of flight, tried in order. The first pair mirrors
    // the course in x: with speed 40 and forward (0.6, 0, 0.8) the leg goes 3072 back in x and
    // 4096 on in z.
    const float pairs[2][2] = {{-1.0f, 1.0f}, {1.0f, -2.0f}};
    bool moved = false;
    for (const auto& f : pairs) {
        float x = m_position.x + f[0] * 128.0f * m_stepX, z = m_position.z + f[1] * 128.0f * m_stepZ;
        if (StrictlyInside(x, z)) {
            MoveToPoint(m_position.x + f[0] * m_forward.x * m_speed * 128.0f, m_position.y + 1024.0f,
                        m_position.z + f[1] * m_forward.z * m_speed * 128.0f, 0);
            moved = true;
            break;
        }
    }
    // With no room to either side the craft climbs almost straight up. The offset of one unit
    // keeps the leg from having no horizontal direction.
    if (!moved)
        MoveToPoint(m_position.x + 1.0f, m_position.y + 1024.0f, m_position.z + 1.0f, 0);
    m_avoidUntil = gGameTick + (gIsMultiplayer ? 384 : 96);
    m_avoidPhase += 1;
}

void AavUnit::DoMoveTo()
{
    // The search also runs in the middle of a leg. The attack is pushed on top of the move order,
    // which remains below it to be resumed.
    if (IsControlledLocally() && gGameTick - m_lastScanTick > 16) {
        m_lastScanTick = gGameTick;
        if (WorldObject* t = FindTargetInRange(GetTargetFlags(), 0)) {
            PushSimpleOrder(0, kOrderAttack, t);
            return;
        }
    }
    if (m_orderState != kOrderStateIdle)
        return;
    float step = m_speed + 1.0f;
    const Vec3& d = m_destination;
    if (std::fabs(m_position.x - d.x) <= step && std::fabs(m_position.y - d.y) <= step &&
        std::fabs(m_position.z - d.z) <= step) {
        FinishOrder();
        return;
    }
    float g = GetTerrainHeight(d.x, d.z);
    float y = d.y;
    if (y == kAnyHeight)
        y = g + m_cruiseHeight;
    else if (y < g + 500.0f)
        y = g + 500.0f;
    // The height is written back because the arrival test above compares all three axes. Left at
    // kAnyHeight, the destination could not be recognised as reached.
    m_destination.y = y;
    MoveToPoint(d.x, y, d.z, 0);
}

void AavUnit::DoMoveAt()
{
    if (IsControlledLocally() && gGameTick - m_lastScanTick > 16) {
        m_lastScanTick = gGameTick;
        WorldObject* t = FindTargetInRange(GetTargetFlags(), 0);
        // The current target does not count as a find, or the craft would push an attack on it at
        // each scan instead of closing in.
        if (t && t != m_pTarget) {
            PushSimpleOrder(0, kOrderAttack, t);
            return;
        }
    }
    if (m_orderState != kOrderStateIdle)
        return;
    const Order* order = m_pOrders;
    WorldObject* target = order ? order->m_pTarget : nullptr;
    if (!order || !ValidTarget(target, order->m_targetGuid)) {
        FinishOrder();
        return;
    }
    m_destination = target->m_position;
    if (OctagonalTo(m_position, target->m_position) < 10000.0f) {
        FinishOrder();
        return;
    }
    float dx = target->m_position.x - m_position.x, dz = target->m_position.z - m_position.z;
    // Keeps the division below valid when the target is due north or south on the map grid.
    if (dx == 0.0f)
        dx = 0.001f;
    float s = dx < 0.0f ? -1.0f : 1.0f;
    int a = AtanAngle(dz / dx);
    // The arctangent covers half a circle, so s supplies the side. The angle is measured from the
    // x axis, which is why cosine goes with x here, unlike a heading. A leg lasts 32 ticks at
    // most, so that the course is corrected for a moving target.
    OrderMoveTo(m_position.x + s * m_speed * CosineOf(a) * 32.0f, m_position.z + s * m_speed * SineOf(a) * 32.0f);
}

void AavUnit::FlyToRandomPoint()
{
    float x = m_position.x + RandomFloat(1000.0f) - 500.0f;
    float z = m_position.z + RandomFloat(1000.0f) - 500.0f;
    int kept = gApplyingNetMessage;
    // The hop is flown as if it came from the network. The former value is put back afterwards,
    // since this may already run while a message is applied.
    if (gIsMultiplayer)
        gApplyingNetMessage = 1;
    MoveToPoint(x, GetTerrainHeight(x, z) + kFallbackHeight, z, 0);
    gApplyingNetMessage = kept;
}

// Flies a rough square: from the quarter direction nearest the heading it tries a quarter turn on,
// then back, then the other side, and last straight ahead. Heading 300 counts as 512, so the order
// is 1024, 1536, 0, 512. At speed 40 a leg is 7000 + 2000 = 9000 long.
void AavUnit::Patrol()
{
    if (m_orderState != kOrderStateIdle)
        return;
    int a0 = 0;
    for (int a : {0, 512, 1024, 1536})
        if (AngleDifference(a, m_heading) <= 256) {
            a0 = a;
            break;
        }
    float r = 7000.0f + 50.0f * m_speed;
    for (int k = 1; k <= 4; ++k) {
        int a = (a0 + 512 * k) & kAngleMask;
        float x = m_position.x + SineOf(a) * r, z = m_position.z + CosineOf(a) * r;
        if (!CanGoStraightTo(x, z))
            continue;
        float g = GetTerrainHeight(x, z);
        // The line is checked to half the cruise height, which is stricter about hills than the
        // height really flown to.
        if (!HasLineOfSight(m_position, Vec3{x, g + 0.5f * m_cruiseHeight, z}))
            continue;
        MoveToPoint(x, g + m_cruiseHeight, z, 0);
        return;
    }
    FlyToRandomPoint();
}

// Looks for work in a fixed order: a target of its own, the human player's remembered target, a
// fight of the column it belongs to, and then its guarded place or object. With nothing to do it
// patrols. Distances above 17000 bring it back by a move order pushed on top of this one.
void AavUnit::DoGuardActive()
{
    Order* order = m_pOrders;
    if (!order)
        return;
    bool scanned = false;
    if (IsControlledLocally() && gGameTick - m_lastScanTick > 16) {
        m_lastScanTick = gGameTick;
        scanned = true;
        if (WorldObject* t = FindTargetInRange(GetTargetFlags(), 0)) {
            PushSimpleOrder(0, kOrderAttack, t);
            return;
        }
    }
    // A scan that found nothing ends in a patrol leg, and so does each pass of a remote copy. The
    // column is looked at on the ticks between scans.
    if (scanned || !IsControlledLocally()) {
        Patrol();
        return;
    }
    const int32_t priority = order->m_priority;

    if (gTickingPlayer && gTickingPlayer->IsHuman()) {
        auto* human = static_cast<HumanPlayer*>(gTickingPlayer);
        WorldObject* t = human->m_pRememberedTarget;
        // The limit is 15000 squared.
        if (human->IsTargetValid() && CanTarget(*t, this) && DistanceSquaredXZ(m_position, t->m_position) < 2.25e8f) {
            EngageByGuid(priority, t->m_guid);
            return;
        }
    }

    auto pushMoveTo = [this, priority](const Vec3& at) { PushOrder(priority, kOrderMoveTo, nullptr, &at, 0, 0, 0); };
    bool leaderless = !m_pFrontLink || m_pFrontLink->m_type == kTypeCommander;
    if (leaderless) {
        Unit* rear = m_pRearLink;
        // The links could form a ring, so the walk stops at this craft and after 64 members in any
        // case.
        for (int n = 0; rear && rear != this && n < 64; ++n) {
            if (!rear->m_pOrders) {
                Unit* behind = rear->m_pRearLink;
                if (behind && behind != this)
                    behind->DetachFromColumn();
                rear = rear->m_pRearLink;
                continue;
            }
            if (rear->IsAttackOrder()) {
                OrderEngage(priority, rear->m_pOrders->m_pTarget);
                return;
            }
            rear = rear->m_pRearLink;
        }
        if (!order->m_pTarget) {
            // A position at or below zero means that the order names no place to guard.
            if (order->m_position.x <= 0.0f || order->m_position.z <= 0.0f) {
                if (m_pFrontLink)
                    m_pFrontLink->FollowerIdle(this);
                Patrol();
                return;
            }
            if (OctagonalTo(m_position, order->m_position) > 17000.0f) {
                Vec3 at = order->m_position;
                pushMoveTo(at);
                return;
            }
            Patrol();
            return;
        }
        if (order->m_pTarget->m_guid != order->m_targetGuid) {
            FinishOrder();
            return;
        }
        if (OctagonalTo(m_position, order->m_pTarget->m_position) > 17000.0f) {
            Vec3 at = order->m_pTarget->m_position;
            pushMoveTo(at);
            return;
        }
        Patrol();
        return;
    }

    Unit* leader = m_pFrontLink;
    // Climbs to the head of the column, stopping below a commander. The count and the test for
    // this craft guard against a ring of links.
    for (int n = 0; n < 64 && leader->m_pFrontLink && leader->m_pFrontLink->m_type != kTypeCommander &&
                    leader->m_pFrontLink != this;
         ++n)
        leader = leader->m_pFrontLink;
    if (leader->IsAttackOrder() || KindOfTop(*leader) == kOrderHide) {
        WorldObject* fought = KindOfTop(*leader) == kOrderHide ? leader->m_pOrders->m_pTarget : leader->m_pTarget;
        if (fought && fought->m_guid == leader->m_targetGuid)
            OrderEngage(priority, fought);
        // While the leader fights or hides, no patrol leg is started, even if its target could not
        // be taken over.
        return;
    }
    if (!order->m_pTarget) {
        if (OctagonalTo(m_position, leader->m_position) > 17000.0f) {
            Vec3 at = leader->m_position;
            pushMoveTo(at);
            return;
        }
    } else if (order->m_pTarget->m_guid != order->m_targetGuid) {
        FinishOrder();
        return;
    } else if (OctagonalTo(m_position, order->m_pTarget->m_position) > 17000.0f) {
        Vec3 at = order->m_pTarget->m_position;
        pushMoveTo(at);
        return;
    }
    Patrol();
}

// ---- strafing runs ----

int AavUnit::PlanStrafeRun()
{
    WorldObject* target = m_pTarget;
    if (!target)
        return 0;
    m_strafeHeight = GetTerrainHeight(m_position.x, m_position.z) + m_cruiseHeight;
    ChooseAttackDistances();
    const Vec3 t = {target->m_position.x, target->m_position.y + m_cruiseHeight, target->m_position.z};
    // Candidates are tested 2500 further out than the craft will fly, before the factor of about
    // 1.4. With a strafe distance of 8000 the test on an axis is made at 14700 and the leg goes to
    // 11200, which leaves room beyond its end.
    float r = m_strafeDistance + 2500.0f;
    int best = -1;
    float bestScore = -1.0f;
    for (int k = 0; k < 8; ++k) {
        float cx = t.x + kApproach[k][0] * r, cz = t.z + kApproach[k][1] * r;
        if (!CanGoStraightTo(cx, cz))
            continue;
        const Vec3 c = {cx, GetTerrainHeight(cx, cz) + m_cruiseHeight, cz};
        // Both parts must be clear: the run in from the approach point to above the target, and
        // the way there from the present position.
        if (!HasLineOfSight(c, t) || !HasLineOfSight(m_position, c))
            continue;
        Vec3 to = {c.x - m_position.x, c.y - m_position.y, c.z - m_position.z};
        float length = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
        if (length != 0.0f && length != 1.0f)
            to = {to.x / length, to.y / length, to.z / length};
        float score = m_forward.x * to.x + m_forward.y * to.y + m_forward.z * to.z;
        if (score > bestScore) {
            bestScore = score;
            best = k;
        }
    }
    if (best < 0) {
        FlyToRandomPoint();
        m_strafeMarker = -1;
        return 0;
    }
    m_strafeMarker = 8;
    float x = t.x + kApproach[best][0] * m_strafeDistance, z = t.z + kApproach[best][1] * m_strafeDistance;
    MoveToPoint(x, GetTerrainHeight(x, z) + m_cruiseHeight, z, 0);
    return 1;
}

// Aims the craft at the target and starts flight state four. DoAttack calls it for the first run
// and then repeatedly, so that the course follows a moving target.
void AavUnit::BeginAttackRun()
{
    WorldObject* target = m_pTarget;
    if (!target)
        return;
    Vec3 a = m_position;
    target->GetPosition(&a);
    m_attackTargetPos = target->m_position;
    m_movePoint = a;
    bool hover = IsHoverKind();
    if (hover) {
        float g = GetTerrainHeight(m_position.x, m_position.z);
        // A hovering craft flies in above the target, over the higher of its own ground and the
        // target. Other kinds fly straight at the target, so they dive.
        m_movePoint.y = (g > a.y ? g : a.y) + ((target->m_flags & kObjectAirborne) ? 0.0f : m_cruiseHeight);
    }
    StepTowardMovePoint(*this);
    uint16_t heading = 0, pitch = 0;
    AimAngles(&heading, &pitch, m_movePoint, *this);
    m_aimHeading = int16_t(heading & kAngleMask);
    m_aimPitch = int16_t(pitch);
    if (hover) {
        // The hovering craft moves toward a point above the target, so its pitch is aimed apart
        // from its course, at the target itself. From 3000 above at a distance of 3000 it is 256
        // nose down.
        m_aimPitch = int16_t(Signed(Atan2Angle(m_position.y - a.y, OctagonalTo(m_position, a))));
        float behind = GetTerrainHeight(m_position.x - m_forward.x * 1000.0f, m_position.z - m_forward.z * 1000.0f);
        // Too close in the hover, the craft gets a push backward of 60 units a tick, which fades
        // in StepState4. The ground 1000 units behind has to lie low enough, since
        // ClimbOverTerrain looks ahead and would not help when flying backward.
        if (m_hoverAttack && OctagonalTo(m_position, m_movePoint) < m_hoverAttackDistance &&
            behind + 4.0f * m_halfSize.y < m_position.y) {
            m_hoverDrift.x -= m_forward.x * 60.0f;
            m_hoverDrift.z -= m_forward.z * 60.0f;
        }
    }
    if (TryWideTurn())
        return;
    m_hoverTurn = 0;
    m_orderState = kOrderStateFour;
    SendFlightState();
}

void AavUnit::DoAttack()
{
    if (!HasTarget()) {
        if (m_orderState == kOrderStateIdle)
            FinishOrder();
        return;
    }
    WorldObject* target = m_pTarget;
    const Vec3 a = {target->m_position.x, target->m_position.y + target->m_halfSize.y, target->m_position.z};
    float d2 = DistanceSquared(m_position, target->m_position);
    float a2 = DistanceSquared(m_position, a);
    // The larger of the distances to the target's position and to a point half its height higher,
    // so a run breaks off when both are inside the limit.
    float dMax = d2 > a2 ? d2 : a2;
    float g = GetTerrainHeight(m_position.x, m_position.z);
    float breakOff2 = m_breakOffDistance * m_breakOffDistance;

    if (m_orderState == kOrderStateFour) {
        // The line of sight is traced on one tick in 16 and taken as clear on the others, which
        // saves work but can delay the break-off by up to 15 ticks.
        bool sight = (gGameTick & 15) != 0 || HasLineOfSight(m_position, target->m_position);
        // A run ends when the craft is too close, has lost sight, is too low or would have to dive
        // more steeply than 45 degrees. PlanStrafeRun then leads it out, and the idle state at the
        // end of that leg begins the next run.
        if (IsControlledLocally() && (dMax < breakOff2 || !sight || m_position.y - g < 4.0f * m_halfSize.y ||
                                      m_aimPitch > 256)) {
            PlanStrafeRun();
            return;
        }
        int e = std::abs(int(int16_t(m_pitch)) - int(m_aimPitch)) + std::abs(int(m_heading) - int(m_aimHeading));
        bool observed = IsNearAnyTank(this, target) != 0;
        bool near = d2 < 3.6e7f;
        bool soldier = target->m_type == kTypeSoldier;
        // An empty burst is filled up during the reload, so the gun is ready with a full one when
        // the reload ends.
        if (m_pPrimaryGun && Reloading(*m_pPrimaryGun) && m_pPrimaryGun->m_shotsLeft < 1)
            m_pPrimaryGun->m_shotsLeft = m_pPrimaryGun->m_burstSize;
        // The gun needs an aim within 4 units of pitch and heading together, under one degree. If
        // a laser is fitted, soldiers and targets nearer than 6000 are left to it.
        if (m_pPrimaryGun && e < 5 && d2 <= m_pPrimaryGun->Range() * m_pPrimaryGun->Range() &&
            !Reloading(*m_pPrimaryGun) && (!m_pLaser || !(soldier || near))) {
            if (observed || target->m_type == kTypeBomber)
                m_pPrimaryGun->Fire(m_matrix);
            else
                m_pPrimaryGun->FireAt(target, DrawRandom() * 100.0f < (near ? 75.0f : 25.0f));
        }
        // Mines are for ground targets other than soldiers, from beyond 7000 and from below 5000
        // over the ground. One is used up whether Fire or FireAt was called.
        if (m_pMineLayer && e < 5 && !soldier && !(target->m_flags & kObjectAirborne) && m_position.y - g < 5000.0f &&
            d2 > 4.9e7f && !Reloading(*m_pMineLayer) && m_mineAmmo > 0) {
            if (observed)
                m_pMineLayer->Fire(m_matrix);
            else
                m_pMineLayer->FireAt(target, DrawRandom() * 10.0f < 8.0f);
            m_mineAmmo -= 1;
        }
        if (m_pLaser && e < 56 && (soldier || near)) {
            uint16_t heading = 0, pitch = 0, roll = 0;
            MatrixToAngles(m_matrix, &heading, &pitch, &roll);
            int h = (int(heading) + RandomInt(30) - 15) & kAngleMask;
            int k = soldier ? -51 : -85;
            // Lowers the aim by an amount that grows with the square of the distance, up to 51
            // units at 15000 for a soldier. At 6000 that is 51 * 0.16, cut to 8.
            int p = (int(pitch) - int(float(k) * d2 / 2.25e8f)) & kAngleMask;
            if (observed) {
                m_pLaser->FireAngles(uint16_t(h), uint16_t(p), roll, m_matrix);
            } else {
                // A correction of 28 or more cuts the chance to a seventh. For a soldier this
                // begins at about 11100 units, while other targets are within 6000 here and stay
                // below it.
                int c = std::abs(p - int(pitch)) >= 28 ? 1 : 7;
                m_pLaser->FireAt(target, DrawRandom() * 10.0f < float(c));
            }
        }
        // Comes after the firing, so the shots of this tick use the old aim. Aircraft are followed
        // more closely, with a wait of 8 ticks instead of 32.
        if (IsControlledLocally() && gGameTick > m_nextReaimTick) {
            m_nextReaimTick = gGameTick + ((target->m_flags & kObjectAirborne) ? 8 : 32);
            BeginAttackRun();
        }
        return;
    }
    if (m_orderState != kOrderStateIdle)
        return;
    if (IsControlledLocally() && gGameTick - m_lastScanTick > 64) {
        m_lastScanTick = gGameTick;
        WorldObject* t = FindTargetInRange(GetTargetFlags(), 0);
        if (t && t != target) {
            PushSimpleOrder(0, kOrderAttack, t);
            return;
        }
    }
    float h = std::fabs(g - m_position.y);
    // A run starts from outside the break-off distance and with at least two half heights of air
    // below. Otherwise the craft would break off again at once, so it first flies out.
    if (dMax >= breakOff2 && h >= 2.0f * m_halfSize.y)
        BeginAttackRun();
    else
        PlanStrafeRun();
}

// ---- take-off ----

void AavUnit::DoRabbleAdd()
{
    const Order* order = m_pOrders;
    const WorldObject* from = order ? order->m_pTarget : nullptr;
    auto endStep = [this]() {
        if (m_liftSound != -1 && gSoundMan)
            gSoundMan->StopSound(kLiftSound, m_liftSound);
        if (gSoundMan)
            gSoundMan->PlaySoundAt(kLiftEndSound, &m_position, 1.0f, kSoundAttenuate | kSoundPan, 0);
        m_liftSound = -1;
        m_avoidPhase += 1;
    };
    float ground = GetTerrainHeight(m_position.x, m_position.z);
    switch (m_avoidPhase) {
    case 0: case 1: case 2: {
        if (m_orderState == kOrderStateSeven)
            return;
        if (m_liftSound == -1 && gSoundMan) {
            gSoundMan->PlaySoundAt(kLiftSound, &m_position, 1.0f, kSoundLoop | kSoundAttenuate | kSoundPan, 0);
            // Has to be read straight after the start of the loop, before another sound replaces
            // the last voice. The number is needed to change the volume and to stop the loop.
            m_liftSound = gSoundMan->m_nLastVoice;
        }
        bool ended = false;
        if (m_avoidPhase == 0) {
            ended = !from || m_position.y >= ground + 1.2f * from->m_halfSize.x;
        } else if (m_avoidPhase == 1) {
            ended = float(StoredSigned(m_pitch)) > 1945.6f;
            // Sets the length of the forward roll in phase 2, which StepState7 counts down.
            if (ended)
                m_avoidUntil = 16;
        } else {
            ended = m_avoidUntil <= 0;
            if (ended) {
                m_orderState = kOrderStateIdle;
                m_avoidUntil = 16;
            }
        }
        if (ended)
            endStep();
        else
            m_orderState = kOrderStateSeven;
        break;
    }
    // A pause of 16 ticks without a flight state, so the handler counts it down itself.
    case 3:
        m_avoidUntil -= 1;
        if (m_avoidUntil <= 0)
            m_avoidPhase = 4;
        break;
    default:
        m_pitch = 0;
        if (m_position.y - ground < 500.0f) {
            FinishOrder();
            return;
        }
        if (m_orderState == kOrderStateSeven)
            return;
        // The same height ends the climb in StepState7, so when that goes idle there the order is
        // finished here.
        if (m_position.y >= ground + m_cruiseHeight) {
            FinishOrder();
            return;
        }
        if (gSoundMan)
            gSoundMan->PlaySoundAt(kClimbOutSound, &m_position, 1.0f, kSoundAttenuate | kSoundPan, 0);
        m_orderState = kOrderStateSeven;
        break;
    }
}
