// The soldier: placement and weapons, its sprite sequences, the ATTACK and ATTACK_RANGE
// decisions, firing, holding and planting, damage and run-over, death, voices, the arrival
// walk and its saved record.
#include "units/soldier.h"

#include "mission/missionloop.h"
#include "net/session.h"
#include "platform/debuglog.h"
#include "platform/savestream.h"
#include "player/wraith.h"
#include "mission/savegame.h"
#include "render/graphicsoptions.h"
#include "render/terrain.h"
#include "render/terrainheight.h"
#include "sound/soundman.h"
#include "units/unitstats.h"
#include "weapons/damagetable.h"
#include "weapons/debrissprite.h"
#include "weapons/effectobject.h"
#include "weapons/explosion.h"
#include "weapons/mines.h"
#include "weapons/weapon.h"
#include "host/hostsys.h"
#include "world/maths/worldrandom.h"
#include "world/objects/ballisticobject.h"
#include "world/objects/obbank.h"
#include "world/objects/proximity.h"
#include "world/objects/seqmodel.h"
#include "world/objects/weaponrecord.h"
#include "world/objects/worldgrid.h"
#include "world/paths/lineofsight.h"
#include "world/paths/localpath.h"
#include "world/paths/route.h"
#include "world/sides/humanplayer.h"
#include "world/sides/player.h"
#include "world/units/order.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// These bits go on in both constructors, so a pooled copy made from a prototype carries them as
// well.
constexpr uint32_t kSoldierFlags = 0x10 | 0x1000 | 0x2000;
constexpr uint32_t kVoiceFlags = 6;
constexpr int16_t kMineSound = 87;
constexpr int kMineWeapon = 16, kMissileWeapon = 9;
// Divisor of the arrival walk in StepState7: the 18th step reaches the ordered point, and later
// steps run on past it.
constexpr float kWalkSteps = 18.0f;

// The run-off ring, in the order it is tried.
constexpr int kRunOff[8][2] = {{-1, -1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, 1}, {-1, 0}};

// Null when there is no local player, so callers test the result before reading a slot or voice
// tick from it.
HumanPlayer* LocalHuman() { return gLocalPlayer ? static_cast<HumanPlayer*>(gLocalPlayer) : nullptr; }

// R(n) of the gibs: the process generator's draw scaled to 0..n-1.
float Gib(int n) { return float((HostRand() * n) >> 15); }

// A spread of the aim: (100 - accuracy) / 4 of a turn's 360 degrees in 2048ths.
int AimSpread(int accuracy) { return ((100 - accuracy) >> 2) * 2048 / 360; }

// Wraps an angle in 2048ths of a turn into a signed one, so that a small downward or upward tilt
// stays small in an int16: 2000 becomes -48, while 1024 stays 1024.
int16_t SignedPitch(int a)
{
    a &= kAngleMask;
    return int16_t(a > 1024 ? a - 2048 : a);
}

}  // namespace

Soldier::Soldier(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                 SequenceModel* model)
    : Unit(halfSize, radius, spheres, sphereCount, model)
{
    m_type = kTypeSoldier;
    m_flags |= kSoldierFlags;
    // The model needs a way back to its soldier; the prototype constructor below does the same for
    // its own model.
    if (model)
        model->m_pOwner = this;
}

Soldier::Soldier(WorldObject* prototype) : Unit(prototype)
{
    m_type = kTypeSoldier;
    m_flags |= kSoldierFlags;
    if (m_pModel)
        static_cast<SequenceModel*>(m_pModel)->m_pOwner = this;
}

Soldier::~Soldier() { DeleteGuns(); }

// The soldier owns both guns. The pointers are nulled so that MakeWeapons, Recycle and the
// destructor can each call this in any order without deleting a gun twice.
void Soldier::DeleteGuns()
{
    delete m_pPrimaryGun;
    delete m_pSecondaryGun;
    m_pPrimaryGun = m_pSecondaryGun = nullptr;
}

// ---- sequences ----

void Soldier::Select(int sequence)
{
    if (m_pModel)
        static_cast<SequenceModel*>(m_pModel)->SelectSequenceIfChanged(sequence);
}

void Soldier::PlayRunSequence() { Select(kSoldierRun); }
void Soldier::PlayFireSequence() { Select(kSoldierFire); }
void Soldier::PlayStandSequence() { Select(kSoldierStand); }
void Soldier::PlayDownSequence()
{
    Select(kSoldierDown);
    m_pose = 2;
}

// The result doubles as a sequence number: Load passes it straight to Select. Only a holding
// soldier depends on m_pose, where a value other than 2 or 4 counts as 3.
int16_t Soldier::GetPose()
{
    switch (m_orderState) {
    case kOrderStateHolding: return int16_t(m_pose == 2 ? 2 : m_pose == 4 ? 4 : 3);
    case kOrderStateAttacking: return 1;
    case kOrderStateIdle: return 5;
    default: return 0;
    }
}

// ---- placement and weapons ----

void Soldier::MakeWeapons(Player* owner)
{
    // Old guns go first, so this can run again on a soldier that is placed or loaded anew. With no
    // owner, or no record for a gun, that pointer stays null, and users of the guns must test for
    // it.
    DeleteGuns();
    if (!owner)
        return;
    // The upgraded record sits directly after the plain one, so adding 0 or 1 to the base index
    // picks between them.
    const int up = IsUpgraded() ? 1 : 0;
    const Vec3 muzzle = {0.0f, 25.0f, 0.0f};
    if (WeaponRecord* r = owner->m_weaponRecords[kRecordSoldier + up])
        m_pPrimaryGun = new Gun(this, r, PickBySide(3, 163), muzzle, muzzle, 0, 0, 1, 0, nullptr);
    if (WeaponRecord* r = owner->m_weaponRecords[kRecordSoldierMissile + up])
        m_pSecondaryGun = new Gun(this, r, 19, muzzle, muzzle, 0, 0, 1, 0, nullptr);
}

int Soldier::Place(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll)
{
    m_aimPitch = 0;
    m_chargesLeft = 1;
    m_weaponChoice = 0;
    m_pose = 2;
    // The low six bits of the guid hold the owner's slot. A slot at or past kPlayerSlots has no
    // player, and the soldier then gets no guns.
    const int slot = int(guid & 63);
    Player* owner = slot < kPlayerSlots ? gPlayers[slot] : nullptr;
    // The bit is cleared before the boosters are counted, so an object placed a second time does
    // not keep an earlier upgrade. This is settled before MakeWeapons, which picks its records by
    // IsUpgraded.
    m_unitFlags &= uint8_t(~kUnitUpgraded);
    if (owner && owner->CountBoosters(m_type))
        m_unitFlags |= kUnitUpgraded;
    if (!Unit::Place(guid, position, heading, pitch, roll))
        return 0;
    m_stepX = 0.0f;
    // A non-zero step makes OrderAttack aim by exact angles even when the soldier has not walked
    // yet.
    m_stepZ = GetSpeed();
    PlayStandSequence();
    MakeWeapons(owner);
    HumanPlayer* local = LocalHuman();
    // The tick is stamped before the chance is drawn, so of several soldiers placed in one tick
    // only the first can speak, whether or not its draw succeeds. The voice is one of 630 to 634.
    if (local && owner == local && gGameTick - local->m_lastVoiceTick > 1) {
        local->m_lastVoiceTick = gGameTick;
        if (ThreeInFourChance()) {
            local->m_pendingVoice = uint16_t(630 + HostRand() % 5);
            if (gSoundMan)
                gSoundMan->PlaySoundAt(int16_t(local->m_pendingVoice), &m_position, 1.0f, kVoiceFlags, 0);
        }
    }
    return 1;
}

// ---- moving ----

void Soldier::OrderMoveTo(float x, float z)
{
    // Keeps the goal at least one diameter inside the world's edge. A goal outside is dropped
    // before the base class is called, so the current order state is left as it was.
    const float edge = 2.0f * m_radius;
    if (!(x > edge && x < kWorldSize - edge && z > edge && z < kWorldSize - edge))
        return;
    Unit::OrderMoveTo(x, z);
    m_speed = GetSpeed();
    const float dx = x - m_position.x, dz = z - m_position.z;
    // A goal within about one step on both axes counts as reached. This also keeps the distance
    // below from being zero when it is used as a divisor.
    if (std::fabs(dx) < m_speed + 1.0f && std::fabs(dz) < m_speed + 1.0f) {
        m_orderState = kOrderStateIdle;
        return;
    }
    PlayRunSequence();
    const float d = std::sqrt(dx * dx + dz * dz);
    // Scales the offset to a step of length m_speed: an offset of 30, 40 at speed 5 gives a step
    // of 3, 4. The step keeps the exact direction, while the heading is taken from OctantOf.
    m_stepX = dx * m_speed / d;
    m_stepZ = dz * m_speed / d;
    m_heading = uint16_t(OctantOf(dx, dz));
}

// ---- transforms ----

void Soldier::UpdateMatrix()
{
    if (gIsMultiplayer)
        m_pitch = m_roll = 0;
    // Only the heading enters the rotation, so the figure stays upright on a slope whatever its
    // pitch and roll.
    const float c = CosineOf(m_heading), s = SineOf(m_heading);
    m_matrix = {{{c, 0.0f, s, m_position.x}, {0.0f, 1.0f, 0.0f, m_position.y}, {-s, 0.0f, c, m_position.z}}};
}

void Soldier::UpdateWorldPoints()
{
    // Spheres are raised by their own y only. Their x and z offsets are ignored, so turning the
    // soldier does not move them.
    if (m_pWorldSphereCentres && m_pSpheres)
        for (int i = 0; i < m_sphereCount; ++i)
            m_pWorldSphereCentres[i] = {m_position.x, m_position.y + m_pSpheres[i].centre.y, m_position.z};
    TransformBoundingBox(m_matrix);
}

void Soldier::UpdateRenderMatrix()
{
    if (!m_pModel)
        return;
    // Same upright matrix as UpdateMatrix, but built from the render position and heading, so
    // drawing can differ from the simulated place without changing it.
    const float c = CosineOf(m_renderHeading), s = SineOf(m_renderHeading);
    const float m[12] = {c, 0.0f, s, m_renderPosition.x, 0.0f, 1.0f, 0.0f, m_renderPosition.y,
                         -s, 0.0f, c, m_renderPosition.z};
    std::copy(m, m + 12, m_pModel->m_matrix);
}

void Soldier::UpdateRenderPoints()
{
    if (m_pRenderSphereCentres && m_pSpheres)
        for (int i = 0; i < m_sphereCount; ++i)
            m_pRenderSphereCentres[i] = {m_renderPosition.x, m_renderPosition.y + m_pSpheres[i].centre.y,
                                         m_renderPosition.z};
    const float c = CosineOf(m_renderHeading), s = SineOf(m_renderHeading);
    const Matrix34 m = {{{c, 0.0f, s, m_renderPosition.x}, {0.0f, 1.0f, 0.0f, m_renderPosition.y},
                         {-s, 0.0f, c, m_renderPosition.z}}};
    TransformCorners(m);
}

// ---- orders ----

void Soldier::DoGuardActive()
{
    Unit::DoGuardActive();
    if (m_orderState == kOrderStateIdle)
        PlayStandSequence();
}

// Gate shared by both attack orders. A wrong order kind or a lost target finishes the order; a
// soldier still busy keeps its order and just gets null. The busy test comes before the target
// test, so a shot under way is not cut short when its target dies.
WorldObject* Soldier::IdleOrderTarget(int32_t kind)
{
    if (!m_pOrders || m_pOrders->m_kind != kind) {
        FinishOrder();
        return nullptr;
    }
    if (m_orderState != kOrderStateIdle)
        return nullptr;
    if (!HasTarget()) {
        FinishOrder();
        return nullptr;
    }
    return m_pTarget;
}

// Each idle turn ends in at most one action: switch to a target found by a scan, seek a line of
// sight, give up, shoot, or move closer. The random draws let soldiers in the same situation act
// differently.
void Soldier::DoAttack()
{
    WorldObject* target = IdleOrderTarget(kOrderAttack);
    if (!target)
        return;
    const int32_t since = gGameTick - m_lastScanTick;
    // A fresh scan is made after more than 64 ticks in single player and more than 256 in
    // multiplayer. The tick is stamped even when the scan finds nothing, which keeps the interval.
    if ((!gIsMultiplayer && since > 64) || since > 256) {
        m_lastScanTick = gGameTick;
        WorldObject* found = FindTargetInRange(GetTargetFlags(), 1);
        if (found && found != target) {
            OrderEngage(0, found);
            return;
        }
    }
    if (!HasLineOfSight(m_position, target->m_position)) {
        if (!SeekLineOfSight())
            FinishOrder();
        return;
    }
    const int d = TruncateToInt(ApproxDistance(m_position.x, m_position.z, target->m_position.x, target->m_position.z));
    const float range = m_pPrimaryGun ? m_pPrimaryGun->Range() : 0.0f;
    const int r = TruncateToInt(range);
    const bool inRange = d < r;
    // Chance to shoot falls with distance. At range 1000 and distance 600 the draw must exceed
    // about 0.5; closer than 100 the right side is negative and the test passes whatever the draw.
    const bool closeEnough = TruncateToInt(range * DrawRandom()) > d - 100;
    // While a charge is left, a unit target is not shot at: the soldier keeps approaching until
    // contact, where TakeDamage turns the touch into planting a mine.
    const bool planting = m_chargesLeft && (target->m_flags & kObjectTargetUnit);
    // Boldness is a percentage. If that draw fails, a second one is made that passes for any
    // distance under 200 and grows less likely further out.
    const bool mayFire =
        (DrawRandom() * 100.0f < float(m_boldness) || TruncateToInt(float(d) * DrawRandom()) < 200) && !planting;
    if (float(d) > 2.25f * float(m_scanRange)) {
        FinishOrder();
        return;
    }
    // The reload test compares the gun's last shot with the present tick; a soldier whose gun is
    // not ready falls through and keeps moving instead.
    if (inRange && closeEnough && mayFire && m_pPrimaryGun && m_pPrimaryGun->m_pRecord &&
        m_pPrimaryGun->m_lastFire + m_pPrimaryGun->m_pRecord->m_reload <= gGameTick) {
        OrderAttack(target);
        return;
    }
    // Approach: a tenth of the way, jittered, when the way is straight.
    if (CanGoStraightTo(target->m_position.x, target->m_position.z)) {
        // Each axis moves a tenth of its distance, give or take up to half of that. With 3000 to
        // go on x, s is 300 and h 150, so the move is roughly 150 to 450. From 5000 on the jitter
        // stays at 250 either way.
        const float adx = std::fabs(m_position.x - target->m_position.x);
        const float adz = std::fabs(m_position.z - target->m_position.z);
        const int s = std::min(TruncateToInt(0.1f * adx), 500);
        const int h = s >= 500 ? 250 : s / 2;
        const float jx = float(TruncateToInt(float(s) * DrawRandom()) - h);
        const float jz = float(TruncateToInt(float(s) * DrawRandom()) - h);
        const float nx = target->m_position.x < m_position.x ? m_position.x - 0.1f * adx + jx
                                                             : m_position.x + 0.1f * adx - jx;
        const float nz = target->m_position.z < m_position.z ? m_position.z - 0.1f * adz + jz
                                                             : m_position.z + 0.1f * adz - jz;
        if (CanGoStraightTo(nx, nz)) {
            OrderMoveTo(nx, nz);
            return;
        }
    }
    ApproachByPath(target, range);
}

// Fallback when the straight way is blocked: search for a route and queue its first cells as move
// orders, or step aside, or shoot from here, or give the order up.
void Soldier::ApproachByPath(WorldObject* target, float range)
{
    // The pathfinder is shared and holds one search at a time. When it is busy the order stays in
    // place, so the soldier can try again on a later turn.
    if (gLocalPathfinder.GetSearchId() != 0)
        return;
    Route route;
    // Counts the turns of the search; a value over 10 means no usable route, which is why an
    // unreachable target sets 11 directly. Positions shift by 9 because a path cell is 512 units
    // wide.
    int n = 1;
    if (!gLocalPathfinder.IsReachable(uint8_t(int(target->m_position.x) >> 9), uint8_t(int(target->m_position.z) >> 9),
                                      uint8_t(int(m_position.x) >> 9), uint8_t(int(m_position.z) >> 9))) {
        n = 11;
    } else {
        int id = gLocalPathfinder.FindPath(target->m_position.x, target->m_position.z, m_position.x, m_position.z,
                                           &route, -1.0f);
        while (id != 0 && n <= 10) {
            ++n;
            id = gLocalPathfinder.RunSearch(id, &route);
        }
        // An unfinished search is dropped here. If its id stayed set, the test at the top would
        // keep turning soldiers away.
        if (id != 0 && gLocalPathfinder.m_searchId == id)
            gLocalPathfinder.m_searchId = 0;
    }
    // A route is used only if it was finished within the limit, is not empty and costs at most 1.
    // Otherwise StepAround is tried, and when that succeeds with an empty route there is nothing
    // to queue.
    const bool found = (n <= 10 && !route.IsEmpty() && route.m_cost <= 1.0f) ||
                       StepAround(target->m_position);
    if (!found) {
        const int d =
            TruncateToInt(ApproxDistance(m_position.x, m_position.z, target->m_position.x, target->m_position.z));
        if (d < TruncateToInt(range))
            OrderAttack(target);
        else
            FinishOrder();
        return;
    }
    if (route.IsEmpty())
        return;
    route.Simplify(0.0f);
    DropWaypointOrders();
    const float dx = target->m_position.x - m_position.x, dz = target->m_position.z - m_position.z;
    // 0.04 of the squared distance, spent by the squared length of each leg. For a target 5120
    // away that is 1048576, or four straight legs of 512 at 262144 each. Only the start of the
    // route is queued, so the way is judged afresh as the target moves.
    float budget = 0.04f * (dx * dx + dz * dz);
    float px = m_position.x, pz = m_position.z;
    const int cells = route.CellCount();
    int i = 0;
    for (RouteChunk* c = route.StartWalk(); c && budget > 0.0f; c = c->NextCell(), ++i) {
        // The first cell is passed over, and the last one ends the loop before it is queued. The
        // cell that uses up the budget is still queued, since the budget is tested at the top of
        // the next round.
        if (i == 0)
            continue;
        const float cx = float(c->m_x[c->m_readIndex]) * 512.0f, cz = float(c->m_z[c->m_readIndex]) * 512.0f;
        budget -= (cx - px) * (cx - px) + (cz - pz) * (cz - pz);
        px = cx;
        pz = cz;
        if (i == cells - 1)
            break;
        // The route stores cell numbers, so a cell's corner is its number times 512, and 256 more
        // gives its centre.
        const Vec3 centre = {cx + 256.0f, 32768.0f, cz + 256.0f};
        PushOrder(m_pOrders ? m_pOrders->m_priority : 0, kOrderMoveTo, nullptr, &centre, 1, 0, 0);
    }
}

void Soldier::DoAttackRange()
{
    WorldObject* target = IdleOrderTarget(kOrderAttackRange);
    if (!target)
        return;
    const float dx = target->m_position.x - m_position.x, dz = target->m_position.z - m_position.z;
    // Compares squares, so the limit is about 1.73 times the scan range.
    if (dx * dx + dz * dz > 3.0f * float(m_scanRange) * float(m_scanRange)) {
        FinishOrder();
        return;
    }
    const int d = TruncateToInt(ApproxDistance(m_position.x, m_position.z, target->m_position.x, target->m_position.z));
    const int a = TruncateToInt(float(m_boldness) * DrawRandom());
    const int b = TruncateToInt(4.0f * float(m_caution) * DrawRandom());
    const int c = TruncateToInt(float(m_aggression) * DrawRandom());
    // Changing the order's kind in place hands the same target to DoAttack on a later turn.
    // Boldness pushes towards this, while caution, weighted four times, and aggression hold the
    // soldier at range.
    if (d > 4000 || a > b + c || !HasLineOfSight(m_position, target->m_position)) {
        m_pOrders->m_kind = kOrderAttack;
        return;
    }
    if (DrawRandom() * 100.0f < float(m_boldness) && m_calmTicks > 64) {
        OrderAttack(target);
        return;
    }
    // Sidesteps at a right angle to the target by 0.4 of the distance. With the target 1000 away
    // along x, the goal is 400 up or down z. Only the drawn side is tried; if it is blocked, the
    // soldier stays idle and keeps its order.
    const float ex = 0.4f * dx, ez = 0.4f * dz;
    const bool left = DrawRandom() * 2.0f >= 1.0f;
    const float gx = left ? m_position.x - ez : m_position.x + ez;
    const float gz = left ? m_position.z + ex : m_position.z - ex;
    if (CanGoStraightTo(gx, gz))
        OrderMoveTo(gx, gz);
}

void Soldier::OrderAttack(WorldObject* target)
{
    if (!target)
        return;
    // Despite its name, m_unusedParam is read here as the accuracy in percent. At 60 the spread is
    // 40 >> 2 = 10 degrees, or 56 in 2048ths.
    const int accuracy = m_unusedParam;
    const int spread = AimSpread(accuracy);
    if (!IsNearAnyTank(this, target)) {
        // Nobody watches: the shot is resolved at once, a miss makes no projectile.
        if (!m_pPrimaryGun)
            return;
        if (DrawRandom() * 100.0f <= float(accuracy)) {
            m_pPrimaryGun->FireAt(target, 1);
        } else {
            // After a failed accuracy roll the shot can still hit: a random error up to the spread
            // is compared with the angle the target's radius covers, so near or large targets are
            // hit more often.
            const int a = Atan2Angle(target->m_radius,
                                     ApproxDistance(m_position.x, m_position.z, target->m_position.x, target->m_position.z));
            m_pPrimaryGun->FireAt(target, TruncateToInt(float(spread) * DrawRandom()) <= a ? 1 : 0);
        }
        return;
    }
    // From here the shot is played out: the aim is fixed now, and StepAttacking fires it shortly
    // before the deadline set below.
    Unit::OrderAttack(target);
    const float dx = target->m_position.x - m_position.x, dz = target->m_position.z - m_position.z;
    int heading = m_heading, pitch = m_aimPitch;
    // With a z step the aim is exact on both axes; otherwise the heading is only an octant and the
    // earlier pitch is kept. A target higher up gives a negative pitch.
    if (std::fabs(m_stepZ) > 0.001f) {
        heading = (dx == 0.0f && dz == 0.0f) ? 0 : Atan2Angle(dx, dz);
        pitch = SignedPitch(-Atan2Angle(target->m_position.y - m_position.y, ApproxLength(dx, dz)));
    } else {
        heading = OctantOf(dx, dz);
    }
    if (DrawRandom() * 100.0f > float(accuracy)) {
        // An inaccurate shot is turned by -56 to 55 at a spread of 56, and tilted by half as much,
        // -28 to 27.
        heading += TruncateToInt(2.0f * float(spread) * DrawRandom()) - spread;
        pitch += TruncateToInt(2.0f * float(spread >> 1) * DrawRandom()) - (spread >> 1);
    }
    SetAim(heading & kAngleMask, SignedPitch(pitch));
    PlayFireSequence();
    if (m_pSecondaryGun && m_pSecondaryGun->m_ammunition != 0) {
        // About one shot in 17 uses the second gun, and only against a target flagged
        // kObjectAimHeight while ammunition is left.
        const float r = DrawRandom();
        if ((target->m_flags & kObjectAimHeight) && TruncateToInt(17.0f * r) == 0)
            m_weaponChoice = 1;
    }
    m_actionDeadline = gGameTick + kSoldierFireTicks;
    m_unitFlags |= kUnitMoved;
}

void Soldier::SetAim(int heading, int pitch)
{
    m_heading = uint16_t(heading & kAngleMask);
    m_aimPitch = int16_t(pitch);
}

void Soldier::StepAttacking()
{
    // Tests for one exact tick, so this must run on every tick of the attack or the shot is lost.
    // The choice then returns to the primary gun, so one draw gives one missile.
    if (gGameTick == m_actionDeadline - 5) {
        Gun* gun = m_weaponChoice == 1 ? m_pSecondaryGun : m_pPrimaryGun;
        if (gun)
            gun->FireAngles(m_heading, uint16_t(m_aimPitch), m_roll, m_matrix);
        if (m_weaponChoice == 1)
            m_weaponChoice = 0;
    }
    if (gGameTick >= m_actionDeadline)
        m_orderState = kOrderStateIdle;
}

void Soldier::OrderHold()
{
    Unit::OrderHold();
    PlayDownSequence();
    m_actionDeadline = gGameTick + kSoldierHoldTicks;
}

// Timeline counted back from the deadline: crawl at 184 ticks before, plant the mine and rise at
// 24 before, run off at the deadline itself.
void Soldier::StepHolding()
{
    // The guid is compared because a pooled object can be reused for something else. A lost or
    // dead target moves the deadline to now, which skips the marks below, so the soldier leaves at
    // once without planting.
    if (!m_pTarget || m_pTarget->m_guid != m_targetGuid || m_pTarget->m_hitPoints < 1)
        m_actionDeadline = gGameTick;
    if (gGameTick == m_actionDeadline - 24)
        PlantMine();
    if (gGameTick == m_actionDeadline - 184) {
        Select(kSoldierCrawl);
        m_pose = 3;
    }
    if (gGameTick == m_actionDeadline - 24) {
        Select(kSoldierUp);
        m_pose = 4;
    }
    if (gGameTick >= m_actionDeadline)
        RunOff();
}

// Does not touch m_chargesLeft; TakeDamage already took the charge when the hold began.
void Soldier::PlantMine()
{
    Player* owner = OwnerPlayer();
    if (!owner)
        return;
    const int variant = owner->GetWeaponStat(kMineWeapon, m_type, kWeaponStatShotVariant);
    auto* mine = static_cast<Mine*>(static_cast<WorldObject*>(TakeObject(kTypeMine, int16_t(variant))));
    if (!mine)
        return;
    // The mine's position is its centre, so half its height is added to put its base on the
    // ground.
    const Vec3 at = {m_position.x, GetTerrainHeight(m_position.x, m_position.z) + mine->m_halfSize.y, m_position.z};
    WeaponRecord* record = owner->m_weaponRecords[kRecordSoldierMine + (IsUpgraded() ? 1 : 0)];
    if (!mine->Place(owner->NewLocalGuid(), at, 0, 0, 0, record, m_type)) {
        // A mine that could not be placed belongs to no player yet, so it goes back to the pool
        // here.
        mine->Recycle();
        return;
    }
    owner->AddObject(mine);
    if (gSoundMan)
        gSoundMan->PlaySound(kMineSound, DistanceSquaredToListener(m_position), 1.0f, 1.0f, 0, 0);
}

void Soldier::RunOff()
{
    Player* owner = OwnerPlayer();
    const float life = owner ? float(owner->GetWeaponStat(kMineWeapon, m_type, kWeaponStatShotLife)) : 0.0f;
    // Distance the soldier covers in the mine's shot life: a life of 50 at speed 4 gives 200.
    // Without an owner it is 0.
    const float R = life * GetSpeed();
    bool found = false;
    float best = 0.0f, bx = 0.0f, bz = 0.0f;
    for (const auto& dir : kRunOff) {
        const float x = m_position.x + float(dir[0]) * R, z = m_position.z + float(dir[1]) * R;
        const float d = ApproxDistance(m_position.x, m_position.z, x, z);
        // Keeps the nearest open point, and an earlier direction wins a tie. Diagonals move the
        // full distance on both axes, so they lose to an open straight direction. The distance is
        // tested first to save needless path checks.
        if ((!found || d < best) && CanGoStraightTo(x, z)) {
            found = true;
            best = d;
            bx = x;
            bz = z;
        }
    }
    if (found)
        OrderMoveTo(bx, bz);
    else
        m_orderState = kOrderStateIdle;
}

// ---- arrival ----

void Soldier::DoRabbleAdd()
{
    if (!m_pOrders)
        return;
    if (m_orderState == kOrderStateSeven)
        return;
    const Vec3& p = m_pOrders->m_position;
    // Exact comparison works because StepState7 ends by copying these same coordinates into the
    // position; this is how the finished walk ends its order.
    if (m_position.x == p.x && m_position.z == p.z) {
        FinishOrder();
        return;
    }
    m_orderState = kOrderStateSeven;
    m_walkSteps = 0;
    m_walkStart = m_position;
}

void Soldier::StepState7()
{
    if (!m_pOrders)
        return;
    m_unitFlags |= kUnitMoved;
    const Vec3& p = m_pOrders->m_position;
    // Part of the way walked: step 9 is half, step 36 is twice the distance.
    const float f = float(m_walkSteps) / kWalkSteps;
    // The walk goes on past the point while the teleport lasts, but never out of the world.
    const float edge = 2.0f * m_radius;
    m_position.x = std::clamp(m_walkStart.x + (p.x - m_walkStart.x) * f, edge, kWorldSize - edge);
    m_position.z = std::clamp(m_walkStart.z + (p.z - m_walkStart.z) * f, edge, kWorldSize - edge);
    m_position.y = GetTerrainHeight(m_position.x, m_position.z) + m_halfSize.y;
    ++m_walkSteps;
    // Once the teleport ends, the soldier is put exactly on the point wherever the walk had got
    // to, and goes idle so that DoRabbleAdd can finish the order.
    if (!(m_flags & kObjectTeleportingIn)) {
        m_position.x = p.x;
        m_position.z = p.z;
        m_position.y = GetTerrainHeight(p.x, p.z) + m_halfSize.y;
        m_orderState = kOrderStateIdle;
    }
}

// ---- damage, death, voices ----

int32_t Soldier::GetDamageAgainst(const UnitStats* record, WorldObject* target)
{
    if (!record || !target)
        return 0;
    const int up = IsUpgraded() ? kUnitStatUpgraded : 0;
    int32_t kind = record->Get(kUnitStatShotDamageKind + up);
    Player* owner = OwnerPlayer();
    // With a charge left against a unit, the damage kind is the mine's, so the multiplier reflects
    // how the soldier would attack. The amount still comes from the given record.
    if (m_chargesLeft && (target->m_flags & kObjectTargetUnit) && owner)
        if (const WeaponStats* mine = owner->GetWeaponStatsRecord(kMineWeapon, m_type))
            kind = mine->Get(kWeaponStatShotDamageKind + (IsUpgraded() ? kWeaponStatCount : 0));
    const int32_t damage = record->Get(kUnitStatShotDamage + up);
    // The target's m_stat1 is taken off after the multiplier: 40 damage at 1.5 against 10 gives
    // 50. The result can be negative for a well protected target.
    return int32_t(float(damage) * DamageMultiplier(kind, target->m_armorClass) - float(target->m_stat1));
}

void Soldier::TakeDamage(WorldObject* attacker, float velocityX, float velocityY, float velocityZ,
                         const Vec3* impactPoint)
{
    if (attacker && attacker->m_type == kTypeWraith) {
        // In multiplayer a Wraith's touch counts only on the machine of the player who owns that
        // Wraith.
        if (gIsMultiplayer && attacker->OwnerPlayer() != gLocalPlayer)
            return;
        const auto* wraith = static_cast<const WraithUnit*>(attacker);
        const float moved = wraith->m_lastMovement.x * wraith->m_lastMovement.x +
                            wraith->m_lastMovement.z * wraith->m_lastMovement.z;
        // The movement is squared, so 20 means about 4.5 units. A Wraith moving or turning more
        // than this runs the soldier over; a slower one does ordinary damage and returns before
        // the planting tests.
        if (moved > 20.0f || wraith->m_lastHeadingMovement > 10) {
            // Destroy reads the soldier's position, owner and model for its effects, so it must
            // come before Recycle.
            Destroy(attacker);
            Recycle();
            return;
        }
        Unit::TakeDamage(attacker, velocityX, velocityY, velocityZ, impactPoint);
        return;
    }
    // Touching its own target with a charge left starts the planting, and the contact does no
    // damage.
    if (attacker && HasTarget() && attacker == m_pTarget && m_chargesLeft && (attacker->m_flags & kObjectTargetUnit)) {
        OrderHold();
        --m_chargesLeft;
        return;
    }
    // A soldier of the same human-slot owner bumping into a comrade who is already planting at the
    // same target starts planting too, so a crowd around a target is not held up by the first to
    // reach it.
    if (attacker && attacker->m_type == kTypeSoldier && attacker->OwnerSlot() == OwnerSlot() && m_chargesLeft &&
        OwnerSlot() < kHumanSlots) {
        const auto* other = static_cast<const Soldier*>(attacker);
        if (other->m_orderState == kOrderStateHolding && other->m_pTarget && other->m_pTarget == m_pTarget) {
            OrderHold();
            --m_chargesLeft;
            return;
        }
    }
    Unit::TakeDamage(attacker, velocityX, velocityY, velocityZ, impactPoint);
}

void Soldier::Gibs(bool fromWraith)
{
    for (int32_t i = 0; i < DebrisArtCount(2); ++i) {
        auto* gib = static_cast<DebrisSprite*>(static_cast<EffectObject*>(TakeObject(kTypeDebris, 0)));
        if (!gib)
            return;
        // Sideways speeds run from -20 to 19. Upwards they run from -10 to 28 under a Wraith and
        // from 10 to 38 otherwise, so crushed pieces stay lower.
        const float vx = Gib(40) - 20.0f, vz = Gib(40) - 20.0f;
        const float vy = fromWraith ? Gib(20) - 10.0f + Gib(20) : Gib(10) + 10.0f + Gib(20);
        if (gib->LaunchPlain(m_position, GetDebrisArt(2, i), 0.0f, vx, vy, vz, 1, m_guid, 11))
            gib->AddToList(&gActiveEffects);
    }
}

void Soldier::Destroy(WorldObject* killer)
{
    CreditKill(killer);
    // Credit is settled even without a killer, but voice, explosion and debris need one.
    if (!killer)
        return;
    Speak(1);
    if (killer->m_type == kTypeWraith) {
        auto* blast = static_cast<Explosion*>(static_cast<WorldObject*>(TakeObject(kTypeExplosion, 0)));
        Player* owner = OwnerPlayer();
        if (blast && owner) {
            Vec3 at = m_position;
            blast->StartWithArt(owner->NewLocalGuid(), &at, nullptr, m_type, 0, 280.0f, 280.0f, 0, 0, 0.0f, 0, 0, 0,
                                0.0f, -1);
            owner->AddObject(blast);
        } else if (blast) {
            // The explosion takes its guid from the owner; with no owner it cannot be started and
            // is returned to the pool.
            blast->Recycle();
        }
    }
    // Only the flying pieces depend on the camera and the debris option. The voice and the
    // explosion above come regardless.
    if (!IsNearCamera(*this) || !gDebrisOption)
        return;
    if (killer->m_type == kTypeLaserShot) {
        auto* sprite = static_cast<DebrisSprite*>(static_cast<EffectObject*>(TakeObject(kTypeDebris, 0)));
        if (!sprite)
            return;
        float ux = 0.0f, uz = 0.0f;
        if (killer->m_flags & kObjectBallistic) {
            const Vec3& v = static_cast<BallisticObject*>(killer)->m_velocity;
            // The body is thrown along the shot's horizontal direction at speed 50: a velocity of
            // 3, 4 gives 30, 40. A purely vertical shot leaves both at zero, which also avoids
            // dividing by zero.
            const float len = std::sqrt(v.x * v.x + v.z * v.z);
            if (len > 0.0f) {
                ux = v.x / len;
                uz = v.z / len;
            }
        }
        auto* model = static_cast<SequenceModel*>(m_pModel);
        Sequence* die = model && model->m_sequenceCount > kSoldierDie ? model->m_ppSequences[kSoldierDie] : nullptr;
        if (sprite->Launch(m_position, m_heading, die, 0.0f, 50.0f * ux, 48.0f, 50.0f * uz, 0, m_guid, 13))
            sprite->AddToList(&gActiveEffects);
        return;
    }
    Gibs(killer->m_type == kTypeWraith);
}

// Event 0 is for the local player's own soldiers and at most once in 288 ticks; event 1, the death
// cry, is heard for any side without that limit.
void Soldier::Speak(int event)
{
    HumanPlayer* local = LocalHuman();
    const bool own = local && OwnerSlot() == local->m_slot;
    auto play = [this](int id) {
        if (gSoundMan)
            gSoundMan->PlaySoundAt(int16_t(id), &m_position, 1.0f, kVoiceFlags, 0);
    };
    switch (event) {
    case 0:
        if (!own || gGameTick - local->m_lastVoiceTick <= 288)
            return;
        local->m_lastVoiceTick = gGameTick;
        if (ThreeInFourChance())
            play(635 + HostRand() % 5);
        break;
    case 1:
        if (ThreeInFourChance())
            play(PickBySide(uint16_t(640 + HostRand() % 2), uint16_t(642 + HostRand() % 2)));
        break;
    case 2:
        // Plays nothing, but stamping the tick keeps event 0 quiet for the next 288 ticks.
        if (own && gGameTick - local->m_lastVoiceTick > 288)
            local->m_lastVoiceTick = gGameTick;
        break;
    default:
        break;
    }
}

void Soldier::Recycle()
{
    // The guns are built for one owner and upgrade, so they are dropped before the object returns
    // to the pool; the next Place builds new ones.
    DeleteGuns();
    Unit::Recycle();
}

// ---- saved games ----

void Soldier::Save(SaveStream& stream)
{
    // Aim and charges come before the base record, the rest after it. Load reads in this same
    // order, so a change here needs the same change there.
    stream.WriteShort(uint16_t(m_aimPitch)).WriteShort(uint16_t(m_chargesLeft));
    Unit::Save(stream);
    stream.WriteInt(m_actionDeadline).WriteInt(m_reserved);
    stream.WriteByte(m_pose);
    stream.WriteInt(m_weaponChoice);
    // Stands in for a missing gun so that two gun records are written in every case and the layout
    // does not depend on which guns exist.
    Gun empty(this, nullptr, kNoFireSound, Vec3{}, Vec3{}, 0, 0, 1, 0, nullptr);
    (m_pPrimaryGun ? m_pPrimaryGun : &empty)->Save(stream);
    (m_pSecondaryGun ? m_pSecondaryGun : &empty)->Save(stream);
}

int Soldier::Load(SaveStream& stream)
{
    // Common way out for a bad record: log the reason, recycle the half-loaded soldier and return
    // 0 to the caller.
    auto refuse = [this](const char* fault) {
        DebugLog("Saved soldier %u refused: %s\n", unsigned(m_guid), fault);
        Recycle();
        return 0;
    };
    uint16_t pitch = 0, charges = 0;
    stream.ReadShort(&pitch).ReadShort(&charges);
    if (stream.Failed())
        return refuse("its aim could not be read");
    if (!Unit::Load(stream))
        return 0;
    // Read into locals and checked first, so the soldier's own fields change only when all of them
    // are valid.
    int32_t deadline = 0, reserved = 0, choice = 0;
    uint8_t pose = 0;
    stream.ReadInt(&deadline).ReadInt(&reserved).ReadByte(&pose).ReadInt(&choice);
    if (stream.Failed())
        return refuse("its fields could not be read");
    if (pose < 2 || pose > 4)
        return refuse("its pose is not 2-4");
    if (choice < 0 || choice > 1)
        return refuse("its weapon choice is not 0 or 1");
    // The count is stored unsigned, so it is checked as signed: 65535 reads as -1 and is refused.
    if (int16_t(charges) < 0)
        return refuse("its charge count is negative");
    m_aimPitch = int16_t(pitch);
    m_chargesLeft = int16_t(charges);
    m_actionDeadline = deadline;
    m_reserved = reserved;
    m_pose = pose;
    m_weaponChoice = choice;
    // GetPose looks at m_pose, so the sequence is chosen only after that field is restored.
    Select(GetPose());
    // The guns must exist before their saved state is read into them. A player being loaded takes
    // precedence over the owner lookup.
    MakeWeapons(gLoadingPlayer ? gLoadingPlayer : OwnerPlayer());
    Gun empty(this, nullptr, kNoFireSound, Vec3{}, Vec3{}, 0, 0, 1, 0, nullptr);
    // A missing gun's record is still read, into the empty one; skipping it would leave the stream
    // in the wrong place for what follows.
    if (!(m_pPrimaryGun ? m_pPrimaryGun : &empty)->Load(stream) ||
        !(m_pSecondaryGun ? m_pSecondaryGun : &empty)->Load(stream))
        return refuse("a gun could not be read");
    return 1;
}
