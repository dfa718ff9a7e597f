// How units move: the motion step of a moving unit, the move-point operations, the straight
// line and sidestep tests on the obstacle map, route planning with the local pathfinder
// whose corners become waypoint orders, and the handlers of MOVE_TO, MOVE_AT, WAIT, AVOID
// and TAKE_CITADEL with the walk back to a guard point.
#include "world/units/unit.h"

#include "mission/map.h"
#include "mission/missionloop.h"
#include "net/netgame.h"
#include "render/terrainheight.h"
#include "units/citadel.h"
#include "units/upgrade.h"
#include "world/paths/lineofsight.h"
#include "world/paths/localpath.h"
#include "world/units/order.h"
#include "world/sides/player.h"
#include "world/paths/route.h"
#include "world/objects/worldrules.h"

#include <cmath>

namespace {

// The guard point is reached, and a MOVE_AT target is close enough, within this.
constexpr float kNearEnough = 3000.0f;
// A unit this high above the terrain, or lower, has landed on the citadel.
constexpr float kLandingHeight = 800.0f;
// A descending unit steps down this much at a time, slowing to 0.6 of its speed each
// step but never below 15 units a tick.
constexpr float kDescentStep = 500.0f;
constexpr float kDescentSlowing = 0.6f;
constexpr float kSlowestDescent = 15.0f;

// Obstacle-map cell of a world coordinate, wrapped to the map.
int CellOf(float v) { return (int(v) >> 9) & 255; }

// Cells are 512 units wide, so cell 3 spans 1536 to 2047 and its centre is 1792. Waypoints aim at
// centres, which CellOf maps back to the same cell.
float CellCentre(int cell) { return float(cell * 512 + 256); }

bool IsBlockedAt(float x, float z) { return IsObstacleCell(CellOf(x), CellOf(z)) != 0; }

// A coordinate at or below the margin moves to 1 + margin, one at or above the far edge
// less the margin to 131071 - margin.
float ClampInside(float v, float margin)
{
    // Both tests include the limit itself, and the result lies one unit inside it, so clamping
    // again changes nothing: with a margin of 100, 100 becomes 101 and 101 stays.
    if (v <= margin)
        return 1.0f + margin;
    if (v >= kWorldSize - margin)
        return kWorldSize - 1.0f - margin;
    return v;
}

// Whole ticks of an avoiding leg; a leg longer than the game could ever wait is cut.
int32_t TicksOf(float d) { return d < 16777216.0f ? int32_t(d) : 16777216; }

bool IsInside(const CitadelSite& site, float x, float z, float grow)
{
    // The edges count as inside and height is ignored. A grow of 0 tests the plain rectangle.
    return x >= site.m_claimLowerX - grow && x <= site.m_claimUpperX + grow && z >= site.m_claimLowerZ - grow &&
           z <= site.m_claimUpperZ + grow;
}

// The first site of the map's table whose claim rectangle, grown by the margin, holds the
// point.
CitadelSite* SiteAt(float x, float z, float grow)
{
    if (!gCitadelSites)
        return nullptr;
    for (int i = 0; i < gCitadelSiteCount; ++i)
        if (CitadelSite* site = gCitadelSites[i])
            if (IsInside(*site, x, z, grow))
                return site;
    return nullptr;
}

}  // namespace

// ---- move points and line tests ----

void Unit::OrderMoveTo(float x, float z)
{
    // CanGoStraightTo sets this flag and leaves it set; taking a move point clears it again.
    m_unitFlags &= uint8_t(~kUnitPointTest);
    // The test is written as a negated "inside", so a coordinate that is not a number is turned
    // away too. The order state and the old move point then stay as they were.
    if (!(x >= 0.0f && x <= kWorldSize && z >= 0.0f && z <= kWorldSize))
        return;
    if (x == m_position.x && z == m_position.z)
        return;
    m_orderState = kOrderStateMoving;
    m_movePoint = {x, kAnyHeight, z};
}

void Unit::SetDestination(float x, float y, float z)
{
    m_unitFlags &= uint8_t(~kUnitPointTest);
    if (!(x >= 0.0f && x <= kWorldSize && z >= 0.0f && z <= kWorldSize))
        return;
    // Height counts here, unlike in OrderMoveTo: a point straight above or below the unit still
    // starts a move.
    if (x == m_position.x && y == m_position.y && z == m_position.z)
        return;
    m_orderState = kOrderStateMoving;
    m_movePoint = {x, y, z};
}

void Unit::OrderHold()
{
    m_orderState = kOrderStateHolding;
    m_unitFlags |= kUnitMoved;
}

void Unit::OrderAttack(WorldObject* target)
{
    m_orderState = kOrderStateAttacking;
    m_pTarget = target;
    // Pointer and guid are set together, so a null target leaves no old guid behind.
    m_targetGuid = target ? target->m_guid : 0;
}

int Unit::CanGoStraightTo(float x, float z)
{
    m_unitFlags |= kUnitPointTest;
    if (!(x >= 0.0f && x <= kWorldSize && z >= 0.0f && z <= kWorldSize))
        return 0;
    // The line is tested at the unit's own height, since callers give only x and z.
    const Vec3 point = {x, m_position.y, z};
    return IsGridLineClear(m_position, point);
}

// ---- the motion step ----

void Unit::StepMoving()
{
    const Vec3 kept = m_position;
    // An axis closer than one tick's travel plus one unit is no longer stepped, so the unit does
    // not swing back and forth over its point. With speed 40 and an x step of 40, a distance of
    // 100 shrinks to 60, then 20, and stays there while z may go on.
    const float near = m_speed + 1.0f;
    if (std::fabs(m_position.x - m_movePoint.x) >= near)
        m_position.x += m_stepX;
    if (std::fabs(m_position.z - m_movePoint.z) >= near)
        m_position.z += m_stepZ;

    // The step into a blocked cell is undone whole. Going idle is what lets the order handlers,
    // which return early while the unit moves, choose another way.
    if (IsBlockedAt(m_position.x, m_position.z)) {
        m_position = kept;
        m_orderState = kOrderStateIdle;
        return;
    }

    if (!gIsMultiplayer || IsInsideWorld()) {
        m_position.y = GetTerrainHeight(m_position.x, m_position.z) + m_halfSize.y;
        m_unitFlags |= kUnitMoved;
        // Arrival needs both axes within reach. The handlers see it only as the idle state and
        // then judge for themselves whether the order is done.
        if (std::fabs(m_position.x - m_movePoint.x) < near && std::fabs(m_position.z - m_movePoint.z) < near)
            m_orderState = kOrderStateIdle;
        return;
    }

    // In a network game a unit that has left the world is pulled back two radii inside the edge
    // and its move ends, so the order must choose a new point.
    float margin = 2.0f * m_radius;
    m_position.x = ClampInside(m_position.x, margin);
    m_position.z = ClampInside(m_position.z, margin);
    m_orderState = kOrderStateIdle;
}

int Unit::StepAround(const Vec3& point)
{
    float dx = point.x - m_position.x;
    // Keeps the division below defined when the point lies straight along z; the tiny x makes the
    // ratio very steep instead.
    if (dx == 0.0f)
        dx = 0.001f;
    float dz = point.z - m_position.z;
    // The arctangent of a ratio covers only half the circle, so the sign of dx restores the other
    // half. For dx -3 and dz 4 the angle's cosine and sine are 0.6 and -0.8, and s turns them into
    // -0.6 and 0.8.
    float s = dx >= 0.0f ? 1.0f : -1.0f;
    int a = AtanAngle(dz / dx);
    // The leg is 32 ticks long whatever the distance to the point: 640 units at speed 20. It can
    // therefore end beyond a near point.
    float px = m_position.x + s * m_speed * CosineOf(a) * 32.0f;
    float pz = m_position.z + s * m_speed * SineOf(a) * 32.0f;
    if (CanGoStraightTo(px, pz)) {
        OrderMoveTo(px, pz);
        return 1;
    }

    int cx = CellOf(px), cz = CellOf(pz);
    int ux = CellOf(m_position.x), uz = CellOf(m_position.z);
    float tries[2][2];
    // The aimed cell is in the unit's own column, so the columns on either side are tried at the
    // same z. Multiplying by 512 gives a cell's lower edge, not its centre, and the mask wraps
    // column -1 to 255.
    if (cx == ux) {
        tries[0][0] = float(((cx - 1) & 255) * 512);
        tries[0][1] = pz;
        tries[1][0] = float(((cx + 1) & 255) * 512);
        tries[1][1] = pz;
    } else if (cz == uz) {
        tries[0][0] = px;
        tries[0][1] = float(((cz - 1) & 255) * 512);
        tries[1][0] = px;
        tries[1][1] = float(((cz + 1) & 255) * 512);
    } else {
        // On a diagonal, one axis at a time is drawn back a cell towards the unit. From cell (10,
        // 10) aiming at (12, 13), the tries are column 11 with the aimed z, then row 12 with the
        // aimed x.
        int k = cx < ux ? 1 : -1;
        int m = cz < uz ? 1 : -1;
        tries[0][0] = float(((cx + k) & 255) * 512);
        tries[0][1] = pz;
        tries[1][0] = px;
        tries[1][1] = float(((cz + m) & 255) * 512);
    }
    for (const auto& t : tries) {
        if (CanGoStraightTo(t[0], t[1])) {
            OrderMoveTo(t[0], t[1]);
            return 1;
        }
    }
    return 0;
}

// ---- route planning ----

int Unit::PlanRoute(float fromX, float fromZ, Route* route, bool simplify)
{
    // The pathfinder is shared and runs one search at a time. The -1 means "not tried", which
    // callers must keep apart from 0, "no route": on -1 they leave the order alone and it asks
    // again later.
    if (!IsControlledLocally() || gLocalPathfinder.GetSearchId() != 0)
        return -1;
    // The search runs from the destination to the unit, so walking the route starts at the far
    // end. Pushed in that order onto a stack, the corner nearest the unit ends up on top.
    int id = gLocalPathfinder.FindPath(fromX, fromZ, m_position.x, m_position.z, route, -1.0f);
    // FindPath counts as the first call, so RunSearch is called at most kRouteSearchCalls - 1
    // times before the search is given up.
    for (int calls = 1; id != 0 && calls < kRouteSearchCalls; ++calls)
        id = gLocalPathfinder.RunSearch(id, route);
    if (id != 0) {
        // Still running: give it up, unless the pathfinder has moved on to another search.
        if (gLocalPathfinder.m_searchId == id)
            gLocalPathfinder.m_searchId = 0;
        return 0;
    }
    // A route that does not end at the unit is no route to it.
    if (route->IsEmpty() || route->m_heuristic > 1.0f)
        return 0;
    // Waypoints of an earlier route are dropped only once a new route is certain; a failed search
    // leaves them in place.
    DropWaypointOrders();
    if (simplify)
        route->Simplify(0.0f);
    return 1;
}

void Unit::PushRouteWaypoints(Route* route, WorldObject* target, bool waitOnEach)
{
    int n = route->CellCount();
    int i = 0;
    for (RouteChunk* c = route->StartWalk(); c; c = c->NextCell(), ++i) {
        // The first cell is the destination's and the last the unit's own, and neither becomes a
        // waypoint. A route of five cells pushes cells 1, 2 and 3, and the unit drives them as 3,
        // 2, 1.
        if (i == 0)
            continue;
        if (i >= n - 1)
            break;
        Vec3 centre = {CellCentre(c->m_x[c->m_readIndex]), kAnyHeight, CellCentre(c->m_z[c->m_readIndex])};
        // The waypoint mark lets DropWaypointOrders remove these orders later, and the priority is
        // taken over from the order they cover.
        PushOrder(m_pOrders ? m_pOrders->m_priority : 0, kOrderMoveTo, target, &centre, 1, 0, 0);
        // The wait lies above the move to the same corner, so the unit pauses a tick before it
        // sets out for that corner.
        if (waitOnEach)
            PushOrder(m_pOrders ? m_pOrders->m_priority : 0, kOrderWait, nullptr, &centre, 1, 1, 0);
    }
}

int Unit::PushNearestCorner(Route* route, WorldObject* target)
{
    int n = route->CellCount();
    // With fewer than three cells there is no corner between the two ends, and nothing is pushed.
    if (n < 3)
        return 0;
    int i = 0;
    for (RouteChunk* c = route->StartWalk(); c; c = c->NextCell(), ++i) {
        // Cell n - 2 comes just before the unit's own, so it is the first corner to drive to.
        if (i != n - 2)
            continue;
        Vec3 centre = {CellCentre(c->m_x[c->m_readIndex]), kAnyHeight, CellCentre(c->m_z[c->m_readIndex])};
        PushOrder(m_pOrders ? m_pOrders->m_priority : 0, kOrderMoveTo, target, &centre, 1, 0, 0);
        return 1;
    }
    return 0;
}

// ---- the movement orders ----

template <class OnRoute> void Unit::RouteOrStepAround(const Vec3& destination, void (Unit::*giveUp)(), OnRoute onRoute)
{
    Route* route = NewRoute(nullptr);
    int planned = PlanRoute(destination.x, destination.z, route);
    // Only a definite "no route" leads to a sidestep, and giveUp runs only when that fails too.
    // After -1 nothing happens and the order stays for another try. The route is released below in
    // each case, so onRoute must not keep the pointer.
    if (planned == 0) {
        if (!StepAround(destination))
            (this->*giveUp)();
    } else if (planned > 0) {
        onRoute(route);
    }
    ReleaseRoute(route);
}

void Unit::DoMoveTo()
{
    // Only the controlling machine looks for targets, at most once in 17 ticks: after a scan at
    // tick 100 the next can come at 117. The attack goes on top of the move, which resumes when
    // the attack is finished.
    if (IsControlledLocally() && m_lastScanTick + 16 < gGameTick) {
        WorldObject* t = FindTargetInRange(GetTargetFlags(), 1);
        m_lastScanTick = gGameTick;
        if (t) {
            PushSimpleOrder(0, kOrderAttack, t);
            return;
        }
    }
    if (m_orderState != kOrderStateIdle)
        return;

    // This is the same reach that StepMoving stops at, so a unit that stopped at its destination
    // is also seen here as arrived.
    const float near = m_speed + 1.0f;
    if (std::fabs(m_position.x - m_destination.x) < near && std::fabs(m_position.z - m_destination.z) < near) {
        FinishOrder();
        return;
    }
    if (CanGoStraightTo(m_destination.x, m_destination.z)) {
        OrderMoveTo(m_destination.x, m_destination.z);
        return;
    }
    if (!IsControlledLocally())
        return;

    // A copy is needed because each push runs BeginOrder, which can overwrite m_destination.
    const Vec3 destination = m_destination;
    // A blocked destination ends the order only if no sidestep is clear either; otherwise planning
    // still goes ahead.
    if (IsBlockedAt(destination.x, destination.z) && !StepAround(destination)) {
        FinishOrder();
        return;
    }
    RouteOrStepAround(destination, &Unit::FinishOrder, [this](Route* route) {
        // Each push also sends the new order to the peers. A network game therefore gets one
        // corner at a time, and this order plans again once that corner is reached.
        if (!gIsMultiplayer)
            PushRouteWaypoints(route, m_pTarget, false);
        else
            PushNearestCorner(route, m_pTarget);
    });
}

void Unit::DoMoveAt()
{
    if (IsControlledLocally() && m_lastScanTick + 16 < gGameTick) {
        WorldObject* t = FindTargetInRange(GetTargetFlags(), 1);
        m_lastScanTick = gGameTick;
        // The unit's own goal does not count as a find, or the move towards it would turn into an
        // attack on it.
        if (t && t != m_pTarget) {
            PushSimpleOrder(0, kOrderAttack, t);
            return;
        }
    }
    if (m_orderState != kOrderStateIdle)
        return;

    if (!HasTarget()) {
        FinishOrder();
        return;
    }
    WorldObject* target = m_pTarget;
    // The target may have moved since the order began, so its position is read afresh each time
    // the unit stands idle.
    m_destination = target->m_position;
    const Vec3 destination = m_destination;
    if (std::fabs(m_position.x - destination.x) < kNearEnough &&
        std::fabs(m_position.z - destination.z) < kNearEnough) {
        FinishOrder();
        return;
    }
    if (CanGoStraightTo(destination.x, destination.z)) {
        // Even with a clear line the unit goes in legs of 32 ticks, so its course is corrected
        // towards a moving target after each leg.
        if (!StepAround(destination))
            FinishOrder();
        return;
    }

    // The target is captured by value because the first push makes BeginOrder clear m_pTarget.
    RouteOrStepAround(destination, &Unit::FinishOrder, [this, target](Route* route) {
        bool allied = gTickingPlayer && IsAllied(gTickingPlayer->m_slot, target->OwnerSlot());
        if (!gIsMultiplayer) {
            PushRouteWaypoints(route, target, allied);
            if (!allied) {
                // One more waypoint on top: the last cell read, the unit's own.
                uint8_t x, z;
                route->LastCell(&x, &z);
                Vec3 own = {CellCentre(x), kAnyHeight, CellCentre(z)};
                PushOrder(m_pOrders->m_priority, kOrderMoveTo, target, &own, 1, 0, 0);
            }
        } else {
            PushNearestCorner(route, target);
        }
    });
}

void Unit::ForgetGuardPoint()
{
    if (!m_pOrders)
        return;
    // The order itself stays on the stack and only loses its target and point, so giving up the
    // walk back does not end the guarding.
    m_pOrders->m_pTarget = nullptr;
    m_pOrders->m_targetGuid = 0;
    m_pOrders->m_position = {0.0f, 0.0f, 0.0f};
}

void Unit::ReturnToGuardPoint()
{
    UpdateOrderTarget();
    const Vec3 destination = m_destination;
    if (ApproxDistance(m_position.x, m_position.z, destination.x, destination.z) < kNearEnough) {
        ArrivedAtGuardPoint();
        return;
    }
    if (CanGoStraightTo(destination.x, destination.z)) {
        if (!StepAround(destination))
            ForgetGuardPoint();
        return;
    }

    RouteOrStepAround(destination, &Unit::ForgetGuardPoint, [this](Route* route) {
        if (route->CellCount() < 3 || !IsControlledLocally())
            return;
        // The cell after the destination's, when a further cell follows it.
        RouteChunk* c = route->StartWalk()->NextCell();
        Vec3 centre = {CellCentre(c->m_x[c->m_readIndex]), kAnyHeight, CellCentre(c->m_z[c->m_readIndex])};
        // Read once, before the first push replaces the top order, so that both orders get the
        // same priority.
        int32_t priority = m_pOrders ? m_pOrders->m_priority : 0;
        PushOrder(priority, kOrderMoveTo, nullptr, &centre, 1, 0, 0);
        PushOrder(priority, kOrderWait, nullptr, &centre, 1, 1, 0);
    });
}

void Unit::DoWait()
{
    // The unsigned comparison matches the wrapping sum in BeginOrder. Until the tick comes, the
    // unit behaves as if on active guard.
    if (uint32_t(gGameTick) >= uint32_t(m_waitUntil)) {
        FinishOrder();
        return;
    }
    DoGuardActive();
}

void Unit::DoAvoid()
{
    if ((m_flags & kObjectAirborne) || gGameTick < m_avoidUntil)
        return;
    Order* order = m_pOrders;
    WorldObject* avoided = m_pAvoidedObject;
    // The guid is compared as well as the pointer, so another object now living at the same
    // address is not taken for the avoided one.
    if (!order || !avoided || avoided != order->m_pTarget || avoided->m_guid != order->m_targetGuid) {
        FinishOrder();
        return;
    }

    // The side to turn to: (-step z, step x), or the other way round when the flag is set.
    float sideX = -m_stepZ, sideZ = m_stepX;
    if (m_unitFlags & kUnitAvoidOtherSide) {
        sideX = m_stepZ;
        sideZ = -m_stepX;
    }
    // d ticks of sideways motion, at least 32; the first clear side of the flag's side and
    // the other, or 0 when neither is clear.
    auto sidestep = [&](float ticks, float* px, float* pz) {
        // The side vector is one tick's step turned by a right angle, so ticks times it gives the
        // distance. As the result is at least 32, a returned 0 can only mean that both sides are
        // blocked.
        float d = ticks > 32.0f ? ticks : 32.0f;
        *px = m_position.x + d * sideX;
        *pz = m_position.z + d * sideZ;
        if (CanGoStraightTo(*px, *pz))
            return d;
        *px = m_position.x - d * sideX;
        *pz = m_position.z - d * sideZ;
        return CanGoStraightTo(*px, *pz) ? d : 0.0f;
    };

    switch (m_avoidPhase) {
    case 0: {
        float dx = m_position.x - order->m_position.x;
        float dz = m_position.z - order->m_position.z;
        if (dx == 0.0f && dz == 0.0f) {
            FinishOrder();
            return;
        }
        int away = Atan2Angle(dx, dz);
        int diff = int(m_heading) - away;
        if (diff >= -511 && diff <= 511) {
            // Already moving away from the contact.
            FinishOrder();
            return;
        }
        // The side is chosen once here and kept in the flag for the later phases. A heading of
        // 1500 with away at 200 gives 1300 and sets it; a difference of 800, or a negative one,
        // clears it.
        if (diff > 1024)
            m_unitFlags |= kUnitAvoidOtherSide;
        else
            m_unitFlags &= uint8_t(~kUnitAvoidOtherSide);
        float px = m_position.x - SineOf(m_heading) * m_speed * 32.0f;
        float pz = m_position.z - CosineOf(m_heading) * m_speed * 32.0f;
        // The phase moves on even if the way back is blocked; the unit then just waits out the 32
        // ticks.
        m_avoidUntil = gGameTick + 32;
        m_avoidPhase = 1;
        if (CanGoStraightTo(px, pz))
            OrderMoveTo(px, pz);
        break;
    }
    case 1: {
        float px, pz;
        // The sideways leg covers both radii: 300 and 500 at speed 20 make 40 ticks.
        float d = sidestep((m_radius + avoided->m_radius) / m_speed, &px, &pz);
        if (d == 0.0f) {
            FinishOrder();
            return;
        }
        m_avoidUntil = gGameTick + TicksOf(d);
        m_avoidPhase = 2;
        OrderMoveTo(px, pz);
        break;
    }
    case 2: {
        float px, pz;
        float ticks = avoided->m_radius / m_speed;
        float d = sidestep(ticks, &px, &pz);
        // The time comes from ticks and not from d, which is 0 when both sides are blocked; the
        // pause is kept even then.
        m_avoidUntil = gGameTick + TicksOf(ticks > 32.0f ? ticks : 32.0f);
        m_avoidPhase = 3;
        if (d != 0.0f)
            OrderMoveTo(px, pz);
        break;
    }
    default:
        FinishOrder();
        break;
    }
}

// ---- claiming a citadel from the air ----

int Unit::AttackCitadelPad(CitadelSite* site)
{
    WorldObject* structure = nullptr;
    bool occupied = false;
    for (int pad = 0; pad < site->PadsInUse() && !occupied; ++pad) {
        if (Upgrade* upgrade = site->m_pPadUpgrades[pad]) {
            occupied = true;
            structure = upgrade->m_pStructure;
        }
    }
    if (!occupied)
        return 0;
    if (!IsControlledLocally()) {
        FinishOrder();
        return 1;
    }
    // Saved because the pushes below replace the top order.
    int32_t priority = m_pOrders->m_priority;
    m_destination.x = (site->m_claimLowerX + site->m_claimUpperX) * 0.5f;
    m_destination.z = (site->m_claimLowerZ + site->m_claimUpperZ) * 0.5f;
    const Vec3 centre = m_destination;
    // The move is pushed first and so lies under the attack: the unit attacks the structure, then
    // goes to the middle of the claim.
    PushOrder(priority, kOrderMoveTo, nullptr, &centre, 0, 0, 0);
    PushSimpleOrder(priority, kOrderAttack, structure);
    return 1;
}

void Unit::DoTakeCitadel()
{
    if (m_orderState == kOrderStateMoving || !m_pOrders)
        return;

    CitadelSite* site = m_pCitadelSite;
    if (!site) {
        // The exact rectangle is tried on all sites first, so a neighbour's grown edge cannot win
        // over the site the unit is really above. The second pass allows one tick's travel.
        site = SiteAt(m_position.x, m_position.z, 0.0f);
        if (!site)
            site = SiteAt(m_position.x, m_position.z, m_speed);
        if (!site) {
            // The descent lowers m_speed, so each way out of it puts the normal speed back.
            m_speed = GetSpeed();
            FinishOrder();
            return;
        }
        m_pCitadelSite = site;
    }

    if (site->m_owner && site->m_owner == gTickingPlayer && site->PadsInUse() > 0 && site->m_pPadUpgrades[0]) {
        m_speed = GetSpeed();
        FinishOrder();
        return;
    }
    if (site->m_owner && site->m_owner != gTickingPlayer) {
        m_speed = GetSpeed();
        AttackCitadelPad(site);
        return;
    }

    if (m_position.y - GetTerrainHeight(m_position.x, m_position.z) <= kLandingHeight) {
        m_speed = GetSpeed();
        if (site->Claim(gTickingPlayer, 1) == 2) {
            AttackCitadelPad(site);
            return;
        }
        FinishOrder();
        return;
    }

    float x = m_position.x, z = m_position.z;
    if (!IsInside(*site, x, z, 0.0f)) {
        x = (site->m_claimLowerX + site->m_claimUpperX) * 0.5f;
        z = (site->m_claimLowerZ + site->m_claimUpperZ) * 0.5f;
    }
    // From speed 60 the legs run at 36, then 21.6, then 15, as 12.96 is below the floor.
    float slower = m_speed * kDescentSlowing;
    m_speed = slower > kSlowestDescent ? slower : kSlowestDescent;
    if (!IsControlledLocally()) {
        FinishOrder();
        return;
    }
    // One step down, after which this order begins again and measures the height anew. Outside the
    // claim the leg also leads to its middle.
    const Vec3 below = {x, m_position.y - kDescentStep, z};
    PushOrder(m_pOrders->m_priority, kOrderMoveTo, nullptr, &below, 0, 0, 0);
}
