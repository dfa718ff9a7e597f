// How units choose targets and fight: the target scan over the world grid with its rating
// rule, the damage rating of the unit's weapon, engaging, the reaction to a hit, guard duty
// with its column rules, hiding and the hop-out attack, and the terrain searches for cover,
// peek and firing positions.
#include "world/units/unit.h"

#include "mission/missionloop.h"
#include "net/netgame.h"
#include "net/tickmsg.h"
#include "render/terrainheight.h"
#include "units/unitstats.h"
#include "weapons/damagetable.h"
#include "world/sides/humanplayer.h"
#include "world/paths/lineofsight.h"
#include "world/units/order.h"
#include "world/sides/player.h"
#include "world/paths/route.h"
#include "world/objects/worldgrid.h"
#include "world/objects/worldrules.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace {

// Squared distances above this count as this in the rating comparison (16384 units).
constexpr float kFarthestSquared = 268435456.0f;
// Ratings above this count as this.
constexpr int32_t kBestRating = 1023;
// A human player's remembered target is engaged by a guard this near (x-z, squared).
constexpr float kRememberedTargetRangeSquared = 225000000.0f;
// A hiding unit takes on another target this near.
constexpr float kHideEngageRange = 10000.0f;
// A cover point farther than this is not cover any more.
constexpr float kCoverReach = 800.0f;
// Guards and column followers in a network game act this often.
constexpr int32_t kNetGuardTicks = 240;
// The longest column a guard looks along.
constexpr int kMaxColumnWalk = 1024;

// Weapon attributes of a statistics record: damage and damage kind.
constexpr int kUnitStatWeaponDamage = 10;
constexpr int kUnitStatWeaponKind = 11;

// The eight search directions, in the order they are tried.
constexpr int kSearchDirections[8][2] = {{-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}};
// The search distances, in ticks of motion.
constexpr int kSearchTicks[3] = {32, 48, 64};

// The nearest probe point around a position (eight directions, the ring of 32 step lengths
// first, then 48 and 64) that accept takes; false when no ring holds one. A probe stands
// heightAbove over the terrain.
template <class Accept>
bool NearestProbePoint(const Vec3& from, float stepLength, float heightAbove, Accept accept, Vec3* out)
{
    for (int k : kSearchTicks) {
        bool found = false;
        float nearest = 0.0f;
        Vec3 best = {};
        for (const auto& d : kSearchDirections) {
            Vec3 p;
            p.x = from.x + float(d[0] * k) * stepLength;
            p.z = from.z + float(d[1] * k) * stepLength;
            p.y = GetTerrainHeight(p.x, p.z) + heightAbove;
            float distance = ApproxDistance(from.x, from.z, p.x, p.z);
            if (!accept(p, distance))
                continue;
            if (!found || distance < nearest) {
                found = true;
                nearest = distance;
                best = p;
            }
        }
        if (found) {
            *out = best;
            return true;
        }
    }
    return false;
}

int KindOf(const Order* top) { return top ? top->m_kind : -1; }

Vec3 EyePoint(const WorldObject& o) { return {o.m_position.x, o.m_position.y + o.m_halfSize.y, o.m_position.z}; }

float DistanceTo(const WorldObject& a, const WorldObject& b)
{
    return ApproxDistance(a.m_position.x, a.m_position.z, b.m_position.x, b.m_position.z);
}

bool StillHolds(const WorldObject* o, uint32_t guid) { return o && guid != 0 && o->m_guid == guid; }

// 1 / n from the reciprocal table (its entry i is 1 / (i + 1)); 0 for 0.
float Reciprocal(int n)
{
    if (n <= 0)
        return 0.0f;
    return n <= 1024 ? gReciprocalTable[n - 1] : 1.0f / float(n);
}

// The rating comparison's measure of a squared distance.
int DistanceMeasure(float d2) { return int(std::sqrt(d2)) >> 4; }

// Clamps a factor of the target rating into 1..INT32_MAX.
int64_t RatingFactor(int64_t v)
{
    if (v <= 1)
        return 1;
    return v > INT32_MAX ? INT32_MAX : v;
}

}  // namespace

// ---- the target scan ----

namespace {

// The choice of a scan so far, taken over from cell to cell: the best rating and distance,
// the flags of the object they belong to, and the object taken last.
struct TargetChoice {
    Unit& unit;
    const UnitStats* record;
    uint32_t flagMask;
    int needSight;
    float rangeSquared;
    float bestDistance;
    int32_t bestRating;
    uint32_t m;
    WorldObject* taken = nullptr;

    void Consider(WorldObject* o)
    {
        // The tests have no effects (the sight line's hit point is read only by the trace
        // that makes it), so they go cheapest first: the range, as most of a crowded cell is
        // out of range, and the sight line last.
        float d2 = DistanceSquared(unit.m_position, o->m_position);
        if (d2 > rangeSquared)
            return;
        if (!CanTarget(*o, &unit) || (o->m_flags & kObjectNeverTarget) || o->m_hitPoints <= 0)
            return;
        if (m == flagMask && !(o->m_flags & flagMask))
            return;
        int32_t rating = unit.GetDamageAgainst(record, o);
        if (rating <= 0)
            return;
        if (rating > kBestRating)
            rating = kBestRating;

        if (m == flagMask) {
            if (rating >= bestRating && d2 < bestDistance) {
                // Better on both counts.
            } else if (rating < bestRating && d2 > bestDistance) {
                return;
            } else {
                // A better rating may outweigh a longer distance in proportion, and the other
                // way round.
                if (d2 > kFarthestSquared)
                    d2 = kFarthestSquared;
                float distanceRatio = float(DistanceMeasure(d2)) * Reciprocal(DistanceMeasure(bestDistance));
                float ratingRatio = float(rating) * Reciprocal(bestRating);
                if (!(distanceRatio < ratingRatio))
                    return;
            }
        }
        // The sight line last, the dearest: only an object that would be taken needs it.
        if (needSight && !HasLineOfSight(unit.m_position, o->m_position))
            return;
        bestRating = rating;
        bestDistance = d2;
        m = o->m_flags & flagMask;
        taken = o;
    }
};

const UnitStats* ScanStats(const Unit& unit)
{
    return gTickingPlayer ? gTickingPlayer->GetStatsRecord(unit.m_type) : nullptr;
}

}  // namespace

WorldObject* Unit::FindTargetInRange(uint32_t flagMask, int needSight)
{
    int r = (m_scanRange >> kGridCellShift) + ((m_scanRange & 4095) != 0 ? 1 : 0);
    int cx = int(m_position.x) >> kGridCellShift;
    int cz = int(m_position.z) >> kGridCellShift;
    int x0 = cx - r > 0 ? cx - r : 0, x1 = cx + r < kGridCells ? cx + r : kGridCells;
    int z0 = cz - r > 0 ? cz - r : 0, z1 = cz + r < kGridCells ? cz + r : kGridCells;
    // The cells in the order of ScanCellForTarget's calls, their lists read side by side.
    ObjectRoot* heads[kGridCellCount];
    int count = 0;
    for (int x = x0; x < x1; ++x)
        for (int z = z0; z < z1; ++z)
            heads[count++] = gWorldGrid.GetCellHead(x * kGridCells + z);
    TargetChoice choice{*this, ScanStats(*this), flagMask, needSight, float(m_scanRange) * float(m_scanRange),
                        kFarthestSquared, 0, 0};
    VisitLists(heads, count, [&](ObjectRoot* node) {
        choice.Consider(static_cast<WorldObject*>(node));
        return false;
    });
    return choice.taken;
}

WorldObject* Unit::ScanCellForTarget(int cellX, int cellZ, float* bestDistance, int32_t* bestRating,
                                     WorldObject* best, uint32_t flagMask, int needSight)
{
    if (cellX < 0 || cellX >= kGridCells || cellZ < 0 || cellZ >= kGridCells)
        return nullptr;
    TargetChoice choice{*this, ScanStats(*this), flagMask, needSight, float(m_scanRange) * float(m_scanRange),
                        *bestDistance, *bestRating, best ? (best->m_flags & flagMask) : 0};
    for (ObjectRoot* node = gWorldGrid.GetCellHead(cellX * kGridCells + cellZ)->m_next; node; node = node->m_next)
        choice.Consider(static_cast<WorldObject*>(node));
    *bestDistance = choice.bestDistance;
    *bestRating = choice.bestRating;
    return choice.taken;
}

int32_t Unit::GetDamageAgainst(const UnitStats* record, WorldObject* target)
{
    if (!record || !target)
        return 0;
    int up = IsUpgraded() ? kUnitStatUpgraded : 0;
    int32_t damage = record->Get(kUnitStatWeaponDamage + up);
    int32_t kind = record->Get(kUnitStatWeaponKind + up);
    return int32_t(float(damage) * DamageMultiplier(kind, target->m_armorClass) - float(target->m_stat1));
}

int32_t Unit::RateTarget()
{
    WorldObject* t = m_pOrders ? m_pOrders->m_pTarget : nullptr;
    if (!t || !StillHolds(t, m_pOrders->m_targetGuid))
        return 1;
    int64_t maxHitPoints = t->GetMaxHitPoints();
    if (maxHitPoints <= 0)
        return 1;
    int64_t hitPoints = t->m_hitPoints;
    float distance = std::sqrt(DistanceSquared(m_position, t->m_position));
    int64_t whole = distance < 2147483647.0f ? int64_t(distance) : INT32_MAX;
    int64_t proximity = 10000 / (whole > 1 ? whole : 1);
    int64_t threat = hitPoints > 0 ? (int64_t(t->m_stat1) * 20) / hitPoints : 1;

    // In 64 bits with every factor and product held to the 32-bit range, so that large
    // values saturate instead of overflowing.
    const int64_t factors[5] = {RatingFactor(maxHitPoints - hitPoints), RatingFactor(t->m_stat1),
                                RatingFactor(maxHitPoints), RatingFactor(threat), RatingFactor(proximity)};
    int64_t rating = 1;
    for (int64_t f : factors) {
        rating *= f;
        if (rating > INT32_MAX)
            rating = INT32_MAX;
    }
    return int32_t(rating);
}

// ---- engaging ----

void Unit::OrderEngage(int32_t priority, WorldObject* target)
{
    if (!target || !CanTarget(*target, this) || !m_pOrders)
        return;
    if (OwnerSlot() < 8 && m_pOrders->m_kind == kOrderGuardActive && m_pOrders->m_position.x == 0.0f &&
        m_pOrders->m_position.z == 0.0f)
        m_pOrders->m_position = m_position;
    PushSimpleOrder(priority, kOrderAttack, target);
}

void Unit::EngageByGuid(int32_t priority, uint32_t guid)
{
    if (!IsControlledLocally()) {
        if (gNetGame && gLocalPlayer && (guid & 63) == gLocalPlayer->m_slot)
            gNetGame->SendOrderByPlayer(GetControllingPlayer(), m_guid, priority, int32_t(guid));
        return;
    }
    if (WorldObject* object = FindObjectByGuid(guid))
        OrderEngage(priority, object);
}

// ---- the reaction to a hit ----

void Unit::ReactToAttack(WorldObject* attacker, int32_t damage)
{
    int32_t calm = m_calmTicks;
    m_calmTicks = 0;
    if (!attacker || attacker->m_hitPoints <= 0 || !m_pOrders)
        return;

    if (IsAllied(OwnerSlot(), attacker->OwnerSlot())) {
        if (m_pOrders->m_kind == kOrderAttack)
            m_pOrders->m_kind = kOrderAttackRange;
        return;
    }

    m_pThreat = attacker;
    m_threatGuid = attacker->m_guid;

    if (gIsMultiplayer && !IsControlledLocally() && !gApplyingNetMessage) {
        if (gNetGame && attacker->IsLocallyOwned())
            gNetGame->SendAttacked(GetControllingPlayer(), m_guid, attacker->m_guid, damage);
        return;
    }

    Order* top = m_pOrders;
    switch (top->m_kind) {
    case kOrderMoveTo:
    case kOrderMoveAt:
    case kOrderReturnToBase: {
        if (FindCover()) {
            PushOrder(0, kOrderHide, m_pThreat, &m_coverPoint, 0, 0, 0);
            return;
        }
        float r1 = DrawRandom();
        float r2 = DrawRandom();
        if (r2 * float(m_caution) < float(m_aggression) * r1 ||
            DistanceTo(*this, *attacker) <
                ApproxDistance(m_position.x, m_position.z, m_destination.x, m_destination.z)) {
            float r3 = DrawRandom();
            PushSimpleOrder(0, r3 * 100.0f < float(m_boldness) ? kOrderAttack : kOrderAttackRange, attacker);
        }
        break;
    }
    case kOrderGuardActive:
    case kOrderGuardLeash:
    case kOrderWait:
    case kOrderAvoid:
        PushSimpleOrder(0, kOrderAttack, attacker);
        break;
    case kOrderAttack:
    case kOrderAttackRange: {
        if (FindCover()) {
            PushSimpleOrder(0, kOrderHide, m_pThreat);
            return;
        }
        bool isTarget = HasTarget() && m_pTarget == attacker;
        if (isTarget) {
            // A second hit from the target soon after the first never switches the attack.
            if (calm < 7 || calm > 16) {
                if (DrawRandom() * 200.0f < float(m_aggression))
                    top->m_kind = top->m_kind == kOrderAttack ? kOrderAttackRange : kOrderAttack;
            }
            return;
        }
        if (!(DrawRandom() * 100.0f >= float(m_aggression) || damage > 0))
            return;
        float toAttacker = DistanceTo(*this, *attacker);
        float toTarget = HasTarget() ? DistanceTo(*this, *m_pTarget) : FLT_MAX;
        if (DrawRandom() * 100.0f >= float(m_aggression) || toTarget <= toAttacker) {
            float r1 = DrawRandom();
            float r2 = DrawRandom();
            if (float(m_boldness) * r1 <= r2 * float(m_caution))
                return;
        }
        bool unhurt = attacker->m_hitPoints >= attacker->GetMaxHitPoints();
        PushSimpleOrder(0, m_stat1 <= attacker->m_stat1 && unhurt ? kOrderAttackRange : kOrderAttack, attacker);
        break;
    }
    case kOrderHide: {
        if (!(DrawRandom() * 100.0f < float(m_aggression)))
            return;
        WorldObject* hiddenFrom = StillHolds(top->m_pTarget, top->m_targetGuid) ? top->m_pTarget : nullptr;
        if (IsInCover()) {
            float r2 = DrawRandom();
            PushSimpleOrder(0, r2 * 100.0f < float(m_boldness) ? kOrderAttack : kOrderAttackRange, hiddenFrom);
        } else if (FindCover()) {
            top->m_position = m_coverPoint;
        } else {
            PushSimpleOrder(0, kOrderAttackRange, hiddenFrom);
        }
        break;
    }
    default:
        break;
    }
}

// ---- guarding ----

void Unit::DoGuardActive()
{
    Order* order = m_pOrders;
    if (!order)
        return;
    if (gIsMultiplayer) {
        if (!IsControlledLocally() || m_lastScanTick + kNetGuardTicks > gGameTick)
            return;
        m_lastScanTick = gGameTick;
    }
    if (order->m_pTarget && order->m_pTarget->m_guid != order->m_targetGuid) {
        FinishOrder();
        return;
    }
    if (!gIsMultiplayer && m_lastScanTick + 16 > gGameTick)
        return;

    const int32_t priority = order->m_priority;
    const bool inColumn = m_pFrontLink && m_pFrontLink->m_type != kTypeCommander;

    // Stay with the head of the column, and join its fight when it is near.
    if (inColumn) {
        Unit* head = m_pFrontLink;
        for (int n = 0; n < kMaxColumnWalk && head->m_pFrontLink && head->m_pFrontLink->m_type != kTypeCommander &&
                        head->m_pFrontLink != this;
             ++n)
            head = head->m_pFrontLink;
        if (KindOf(head->m_pOrders) != kOrderAvoid && DistanceTo(*this, *head) < float(m_scanRange / 4)) {
            bool hiding = KindOf(head->m_pOrders) == kOrderHide;
            if (head->IsAttackOrder() || hiding) {
                WorldObject* fought = hiding ? head->m_pOrders->m_pTarget : head->m_pTarget;
                if (fought && fought->m_guid == head->m_targetGuid && head->m_pTarget)
                    OrderEngage(priority, head->m_pTarget);
            }
            return;
        }
    }

    // Guarding a unit that fights: fight its target.
    if (order->m_pTarget && (order->m_pTarget->m_flags & kObjectUnit)) {
        Unit* guarded = static_cast<Unit*>(order->m_pTarget);
        if (guarded->IsAttackOrder()) {
            if (WorldObject* t = guarded->m_pOrders->m_pTarget)
                OrderEngage(priority, t);
            return;
        }
    }

    m_lastScanTick = gGameTick;
    if (WorldObject* t = FindTargetInRange(GetTargetFlags(), 1)) {
        Speak(2);
        EngageByGuid(0, t->m_guid);
        return;
    }

    if (gTickingPlayer && gTickingPlayer->IsHuman()) {
        HumanPlayer* human = static_cast<HumanPlayer*>(gTickingPlayer);
        WorldObject* remembered = human->m_pRememberedTarget;
        if (human->IsTargetValid() && CanTarget(*remembered, this) &&
            GetDamageAgainst(gTickingPlayer->GetStatsRecord(m_type), remembered) > 0 &&
            DistanceSquaredXZ(m_position, remembered->m_position) < kRememberedTargetRangeSquared) {
            EngageByGuid(priority, remembered->m_guid);
            return;
        }
    }

    const bool hasGuardPoint = order->m_position.x > 0.0f && order->m_position.z > 0.0f;
    if (inColumn) {
        if (!order->m_pTarget && !hasGuardPoint) {
            if (!gIsMultiplayer || m_lastAvoidReaction == 0 || gGameTick - m_lastAvoidReaction >= kNetGuardTicks) {
                m_lastAvoidReaction = gGameTick;
                PushSimpleOrder(priority, kOrderMoveAt, m_pFrontLink);
            }
        } else {
            ReturnToGuardPoint();
        }
        return;
    }

    // Help the first unit down the column that fights.
    Unit* rear = m_pRearLink;
    for (int n = 0; rear && rear != this && n < kMaxColumnWalk; ++n, rear = rear->m_pRearLink) {
        if (!rear->IsAttackOrder())
            continue;
        if (WorldObject* t = rear->m_pOrders->m_pTarget)
            OrderEngage(priority, t);
        break;
    }
    // Once engaged the unit fights; the walk home is for a guard that still guards.
    if (m_pOrders != order)
        return;
    if (order->m_pTarget || hasGuardPoint)
        ReturnToGuardPoint();
    else if (m_pFrontLink)
        m_pFrontLink->FollowerIdle(this);
}

// ---- hiding and the hop-out attack ----

void Unit::DoHide()
{
    Order* order = m_pOrders;
    if (!order || !order->m_pTarget || !HasThreat()) {
        FinishOrder();
        return;
    }
    WorldObject* threat = m_pThreat;

    if (!HasLineOfSight(m_position, threat->m_position)) {
        if (WorldObject* t = FindTargetInRange(GetTargetFlags(), 1)) {
            if (t != threat && DistanceTo(*this, *t) < kHideEngageRange && DrawRandom() * 100.0f < float(m_boldness))
                OrderAttack(t);
        } else if (float(m_aggression) * 256.0f * DrawRandom() < float(m_boldness)) {
            OrderEngage(0, threat);
        }
        return;
    }

    if (DrawRandom() * 100.0f < float(m_boldness) && m_calmTicks > 32) {
        OrderAttack(threat);
        return;
    }
    if (DrawRandom() * 400.0f < float(m_aggression) || m_calmTicks <= 32) {
        if (FindCover())
            OrderMoveTo(m_coverPoint.x, m_coverPoint.z);
        else if (IsControlledLocally())
            PushSimpleOrder(0, kOrderAttackRange, threat);
    }
}

void Unit::DoAttackRockHop()
{
    if (!HasTarget()) {
        FinishOrder();
        return;
    }
    if (m_orderState != kOrderStateIdle)
        return;
    bool sees = HasLineOfSight(m_position, m_pTarget->m_position) != 0;
    if (!sees) {
        if (!(DrawRandom() * 100.0f <= float(m_boldness)))
            return;
        if (!(DrawRandom() * 24.0f <= 1.0f))
            return;
    }
    if (FindPeekPosition())
        return;
    if (sees) {
        m_pOrders->m_kind = kOrderAttack;
    } else if (!SeekLineOfSight()) {
        FinishOrder();
    }
}

// ---- terrain searches ----

int Unit::FindCover()
{
    if (!HasThreat())
        return 0;
    if (!HasLineOfSight(m_position, m_pThreat->m_position)) {
        m_coverPoint = {m_position.x + 0.1f, m_position.y, m_position.z};
        return 1;
    }
    const Vec3 eye = EyePoint(*m_pThreat);
    Vec3 best;
    auto hidden = [&](const Vec3& p, float) { return !HasLineOfSight(p, eye) && CanGoStraightTo(p.x, p.z); };
    if (!NearestProbePoint(m_position, m_speed, 2.0f * m_halfSize.y, hidden, &best))
        return 0;
    m_coverPoint = best;
    return 1;
}

int Unit::IsInCover()
{
    if (m_coverPoint.x == 0.0f && m_coverPoint.z == 0.0f)
        return 0;
    if (ApproxDistance(m_position.x, m_position.z, m_coverPoint.x, m_coverPoint.z) > kCoverReach)
        return 0;
    if (!HasThreat() || HasLineOfSight(m_coverPoint, EyePoint(*m_pThreat)))
        return 0;
    return CanGoStraightTo(m_coverPoint.x, m_coverPoint.z);
}

int Unit::FindPeekPosition()
{
    if (!HasTarget())
        return 0;
    const Vec3 eye = EyePoint(*m_pTarget);
    const float targetDistance = DistanceTo(*this, *m_pTarget);
    // A peek point is hidden from the target, while the way there half-way out sees it.
    auto peeks = [&](const Vec3& p, float distance) {
        Vec3 mid;
        mid.x = (m_position.x + p.x) * 0.5f;
        mid.z = (m_position.z + p.z) * 0.5f;
        mid.y = GetTerrainHeight(mid.x, mid.z) + m_halfSize.y;
        return !HasLineOfSight(p, eye) && HasLineOfSight(mid, eye) && CanGoStraightTo(p.x, p.z) &&
               distance <= targetDistance;
    };
    Vec3 best;
    if (!NearestProbePoint(m_position, m_speed, m_halfSize.y, peeks, &best))
        return 0;
    OrderMoveTo(best.x, best.z);
    return 1;
}

int Unit::SeekLineOfSight()
{
    if (!HasTarget())
        return 0;
    WorldObject* target = m_pTarget;
    const float range = float(m_scanRange);
    if (DistanceSquaredXZ(m_position, target->m_position) > 3.0f * range * range)
        return 0;
    const Vec3 eye = EyePoint(*target);

    Vec3 best;
    auto sees = [&](const Vec3& p, float) { return HasLineOfSight(p, eye) && CanGoStraightTo(p.x, p.z); };
    if (NearestProbePoint(m_position, m_speed, m_halfSize.y, sees, &best)) {
        OrderMoveTo(best.x, best.z);
        return 1;
    }

    // No firing position near: follow the route from the target toward the unit as far as
    // the first cell that sees the target.
    Route* route = NewRoute(nullptr);
    if (PlanRoute(target->m_position.x, target->m_position.z, route) <= 0) {
        ReleaseRoute(route);
        return 0;
    }
    if (gIsMultiplayer) {
        PushNearestCorner(route, target);
        ReleaseRoute(route);
        return 1;
    }
    float budget = DistanceSquaredXZ(m_position, target->m_position) * 0.5f;
    float prevX = target->m_position.x, prevZ = target->m_position.z;
    const int n = route->CellCount();
    int i = 0;
    for (RouteChunk* c = route->StartWalk(); c; c = c->NextCell(), ++i) {
        if (i == 0)
            continue;
        int cx = c->m_x[c->m_readIndex], cz = c->m_z[c->m_readIndex];
        float cornerX = float(cx * 512), cornerZ = float(cz * 512);
        budget -= (cornerX - prevX) * (cornerX - prevX) + (cornerZ - prevZ) * (cornerZ - prevZ);
        prevX = cornerX;
        prevZ = cornerZ;
        Vec3 centre = {float(cx * 512 + 256), kAnyHeight, float(cz * 512 + 256)};
        if (i < n - 1)
            PushOrder(m_pOrders ? m_pOrders->m_priority : 0, kOrderMoveTo, target, &centre, 1, 0, 0);
        Vec3 seen = {centre.x, GetTerrainHeight(centre.x, centre.z) + m_halfSize.y, centre.z};
        if (HasLineOfSight(seen, eye) || budget <= 0.0f)
            break;
    }
    ReleaseRoute(route);
    return 1;
}

WorldObject* FindNearestTarget(const Unit& unit)
{
    int32_t range = unit.m_scanRange;
    int r = (range >> kGridCellShift) + ((range & 4095) != 0 ? 1 : 0);
    int cx = int(unit.m_position.x) >> kGridCellShift;
    int cz = int(unit.m_position.z) >> kGridCellShift;
    int x0 = cx - r > 0 ? cx - r : 0, x1 = cx + r < kGridCells ? cx + r : kGridCells;
    int z0 = cz - r > 0 ? cz - r : 0, z1 = cz + r < kGridCells ? cz + r : kGridCells;
    float rangeSquared = float(range) * float(range);
    float best = FLT_MAX;
    WorldObject* found = nullptr;
    for (int x = x0; x < x1; ++x)
        for (int z = z0; z < z1; ++z)
            for (ObjectRoot* node = gWorldGrid.GetCellHead(x * kGridCells + z)->m_next; node; node = node->m_next) {
                WorldObject* o = static_cast<WorldObject*>(node);
                if (o->m_flags & kObjectNeverTarget)
                    continue;
                float dx = o->m_position.x - unit.m_position.x;
                float dy = o->m_position.y - unit.m_position.y;
                float dz = o->m_position.z - unit.m_position.z;
                float d = dx * dx + dy * dy + dz * dz;
                if (d <= rangeSquared && d < best && CanTarget(*o, &unit)) {
                    best = d;
                    found = o;
                }
            }
    return found;
}
