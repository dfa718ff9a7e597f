// Homing missiles and the recon probe: the homing set-up, the cell search ahead and the
// steer, the split-off missiles, the smoke trails, the probe's terrain following, and the
// landing and detonation all missiles share.
#include "weapons/missiles.h"

#include "mission/missionloop.h"
#include "player/overhead.h"
#include "render/crater.h"
#include "render/terrain.h"
#include "render/terrainheight.h"
#include "weapons/shatter.h"
#include "world/objects/obbank.h"
#include "world/objects/typecodes.h"
#include "world/objects/weaponrecord.h"
#include "world/objects/worldgrid.h"
#include "world/objects/worldrules.h"
#include "world/paths/lineofsight.h"
#include "world/sides/humanplayer.h"
#include "world/units/unit.h"

#include <cfloat>
#include <initializer_list>
#include <cmath>

namespace {
constexpr uint8_t kSplashCells = kTerrainDeep | kTerrainBlocked;
constexpr uint32_t kSeekable = kObjectUnit | kObjectTargetUnit | kMissileWideSearch;
constexpr uint32_t kNearestEnemyKinds = kObjectUnit | kObjectOnPad | kObjectBuilding | 0x2000000;
// The square root is about 95, so the faster turn and the wider cone apply inside roughly 95
// units.
constexpr float kNearAim = 9000.0f;          // squared distance of the fast turn and wide cone
// 2048 / 360 = 5.688889, since angles here run from 0 to 2047 for a full turn.
constexpr float kConeUnit = 5.688889f;       // 2048ths of a turn per degree
// 102 of 2048 is just under 18 degrees either way.
constexpr int kElevationCone = 102;
constexpr float kProbeHeight = 2800.0f;
// The map is 256 cells of 512 units, 131072 in all, so this is the last whole coordinate that
// still falls in cell 255.
constexpr float kWorldMax = 131071.0f;

// Set while the extra Jaeger missiles are fired, so that they make none of their own.
bool gExtraMissileGuard = false;

// Cells are 512 units wide and stored row by row along z: x = 1000 gives column 1, z = 1000 row 1.
// The & 255 wraps a position off the map to the opposite edge, which keeps the index inside the
// table. Without terrain the answer is 0, which MissileLanding takes as plain ground.
uint8_t CellFlagsAt(float x, float z)
{
    if (!gTerrainCells)
        return 0;
    return gTerrainCells[((int(z) >> 9) & 255) * kTerrainSize + ((int(x) >> 9) & 255)].flags;
}

// The tick methods ask this after Move, because the move may have ended in a landing that recycled
// the missile.
bool IsLive(const WorldObject* o) { return o->m_guid != 0 && o->m_hitPoints > 0; }

// The target a unit shooter holds (with its GUID), or null.
WorldObject* UnitTarget(WorldObject* shooter, uint32_t* guid)
{
    if (!shooter || !(shooter->m_flags & kObjectUnit))
        return nullptr;
    auto* unit = static_cast<Unit*>(shooter);
    if (!unit->HasTarget())
        return nullptr;
    *guid = unit->m_targetGuid;
    return unit->m_pTarget;
}

// A human player's remembered target when it is valid and not allied with the slot.
WorldObject* RememberedTarget(Player* player, int ownSlot, uint32_t* guid)
{
    if (!player || !player->IsHuman())
        return nullptr;
    // The cast relies on the IsHuman test above; only then are the remembered target's fields
    // read.
    auto* human = static_cast<HumanPlayer*>(player);
    if (!human->IsTargetValid() || IsAllied(ownSlot, human->m_pRememberedTarget->OwnerSlot()))
        return nullptr;
    *guid = human->m_rememberedTargetGuid;
    return human->m_pRememberedTarget;
}

Vec3 ForwardAxis(const MobileObject& o) { return {o.m_matrix.m[0][2], o.m_matrix.m[1][2], o.m_matrix.m[2][2]}; }

// A random component of up to the size either way (the sign by a fresh random value).
float RandomSigned(float size)
{
    // Each call takes two draws, the size first and then the sign, so swapping or merging them
    // changes the results that follow from the same random sequence.
    float v = DrawRandom() * size;
    return DrawRandom() < 0.5f ? -v : v;
}

// A new missile of the type and variant fired like its parent, for the parent's owner; null
// when the bank has none.
HeatSeekingMissile* FireSibling(const HeatSeekingMissile& parent, uint8_t type, int16_t variant, uint16_t heading,
                                uint16_t pitch, uint16_t roll)
{
    // The owner is checked before anything is taken from the bank, so a parent without one leaves
    // nothing to give back.
    Player* owner = parent.OwnerPlayer();
    if (!owner)
        return nullptr;
    auto* object = static_cast<WorldObject*>(TakeObject(type, variant));
    if (!object)
        return nullptr;
    // The bank can hand back an object of another type; it is returned at once, since the cast
    // below and the casts in the callers rely on the type.
    if (object->m_type != type) {
        object->Recycle();
        return nullptr;
    }
    auto* missile = static_cast<HeatSeekingMissile*>(object);
    // Fire resets the homing fields, the state and the turn rate, so callers must set their own
    // velocity, state and launch tick after this function returns.
    missile->Fire(owner->NewLocalGuid(), parent.m_position, heading, pitch, roll, parent.m_pRecord,
                  parent.m_pShooter);
    // A GUID still zero after Fire means the launch failed, and the missile is not added to the
    // owner.
    if (!missile->m_guid)
        return nullptr;
    owner->AddObject(missile);
    return missile;
}

}  // namespace

// Heading 0 points along +z and 512 along +x. Each of the eight sectors is 256 wide and centred on
// its direction: heading 300 gives (300 - 129) / 256 + 1 = 1, the diagonal (1, 1), while 1921 to
// 2047 and 0 to 128 give straight ahead (0, 1).
void MissileSearchDirection(int heading, int* dx, int* dz)
{
    heading &= kAngleMask;
    static const int kDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    static const int kDz[8] = {1, 1, 0, -1, -1, -1, 0, 1};
    // Sectors end at 128, 384, ... 1920; beyond 1920 is ahead again.
    int sector = heading <= 128 || heading > 1920 ? 0 : (heading - 129) / 256 + 1;
    *dx = kDx[sector];
    *dz = kDz[sector];
}

void MissileLanding(Projectile* missile)
{
    SpawnGroundDebris(missile, 8, 0.0f, 0.0f, 0.0f);
    if (!(CellFlagsAt(missile->m_position.x, missile->m_position.z) & kSplashCells))
        missile->Detonate(missile->m_position, nullptr, 1);
    // Recycling comes last because the debris and the blast both still read the missile. Callers
    // must not treat it as flying afterwards.
    missile->Recycle();
}

// ---- HeatSeekingMissile ----

HeatSeekingMissile::HeatSeekingMissile(const float halfSize[3], float radius, CollisionSphere* spheres,
                                       int16_t sphereCount, Transform* model)
    : Projectile(halfSize, radius, spheres, sphereCount, model)
{
    m_type = kTypeHeatSeekingMissile;
}

HeatSeekingMissile::HeatSeekingMissile(WorldObject* prototype) : Projectile(prototype) {}

void HeatSeekingMissile::Fire(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
                              WeaponRecord* record, WorldObject* shooter)
{
    // Missiles are reused from the bank, so whatever a former flight left in the search cell,
    // target and state is cleared before the launch.
    m_searchCellX = m_searchCellZ = -1;
    m_turnRate = m_type == kTypeHelixMissile ? 4.0f : 1.0f;
    m_pTarget = nullptr;
    m_targetGuid = 0;
    m_state = 0;
    Projectile::Fire(guid, position, heading, pitch, roll, record, shooter);
    if (!m_guid)
        return;

    uint8_t shooterType = shooter ? shooter->m_type : 0;
    if (shooterType == kTypeAav || shooterType == kTypeSamSite) {
        uint32_t targetGuid = 0;
        if (WorldObject* target = UnitTarget(shooter, &targetGuid))
            TakeTarget(target, targetGuid);
        if (shooterType == kTypeAav) {
            // An AAV missile homes for half its life and keeps to the target it started with: its
            // search timer lies so far ahead that HomeOnTarget does not start a search, even once
            // the target is lost.
            m_homingTime = GetLife() / 2;
            m_searchTimer = kHomingForever;
        } else {
            m_homingTime = kHomingForever;
            // HomeOnTarget waits 8 ticks past the timer, so a SAM site's missile without a target
            // first searches 40 ticks after launch.
            m_searchTimer = gGameTick + 32;
        }
    } else {
        // Other shooters' missiles steer for 96 ticks, and the zero timer lets the first search
        // run at once when there is no target.
        m_homingTime = 96;
        m_searchTimer = 0;
    }
    m_previousPosition = m_position;
    if (shooterType == kTypeWraith) {
        uint32_t targetGuid = 0;
        // The Wraith's target is only a head start: the 96 ticks and the zero timer stay, so the
        // missile may search again if this target goes away.
        if (WorldObject* target = UnitTarget(shooter, &targetGuid))
            TakeTarget(target, targetGuid);
    }

    // FireSibling calls Fire again with the same Wraith as shooter, so without the guard each
    // extra missile would launch extras of its own without end.
    if (m_type != kTypeHeatSeekingMissile || shooterType != kTypeWraith || gExtraMissileGuard)
        return;
    m_launchTick = gGameTick;
    Player* owner = OwnerPlayer();
    int level = owner ? owner->GetTechLevel(kTypeHeatSeekingMissile) : 0;
    // Tech level 1 gives two missiles in all and level 2 three; other levels give just the one.
    int extras = level == 1 ? 1 : level == 2 ? 2 : 0;
    gExtraMissileGuard = true;
    for (int i = 0; i < extras; ++i) {
        HeatSeekingMissile* extra =
            FireSibling(*this, kTypeHeatSeekingMissile, int16_t(record ? record->m_variant : 0), heading, pitch, roll);
        if (!extra)
            continue;
        extra->m_launchTick = gGameTick;
        // The extras copy this missile's velocity and then differ only in climb, by 2.5% of its
        // speed: at speed 200 the first gets 5 less and the second 5 more, which fans them out
        // vertically.
        extra->m_velocity = m_velocity;
        extra->m_velocity.y += (i == 0 ? -0.025f : 0.025f) * GetSpeed();
    }
    gExtraMissileGuard = false;
}

void HeatSeekingMissile::TakeTarget(WorldObject* target, uint32_t guid)
{
    // The GUID is kept with the pointer because the object may be recycled and reused;
    // HomeOnTarget compares the two to notice that.
    m_pTarget = target;
    m_targetGuid = guid;
    m_aimPoint = m_position;   // the aim point as seen from the missile
    target->GetPosition(&m_aimPoint);
}

void HeatSeekingMissile::Steer()
{
    // Once the homing time is over the missile is no longer steered and keeps the velocity it has.
    // With 96, tick 96 after launch still steers and tick 97 does not.
    if (gGameTick - m_launchTick > m_homingTime)
        return;
    HomeOnTarget();
}

void HeatSeekingMissile::HomeOnTarget()
{
    // A changed GUID means the object now stands for something else, so the pointer must go before
    // anything steers by it. A new search can follow in the same tick.
    if (m_pTarget && m_pTarget->m_guid != m_targetGuid) {
        m_pTarget = nullptr;
        m_targetGuid = 0;
    }
    // SearchForTarget sets the timer to the current tick, so a failed search is repeated 8 ticks
    // later. A timer set ahead, such as kHomingHeld, holds searching off.
    if (!m_pTarget && m_searchTimer + 8 <= gGameTick)
        SearchForTarget();
    if (m_pTarget)
        SteerTowardTarget();
}

void HeatSeekingMissile::SearchForTarget()
{
    m_searchTimer = gGameTick;
    m_searchCellX = int(m_position.x) >> kGridCellShift;
    m_searchCellZ = int(m_position.z) >> kGridCellShift;
    int dx, dz;
    MissileSearchDirection(m_heading, &dx, &dz);
    WorldObject* best = nullptr;
    float bestDistance = FLT_MAX;
    int cx = m_searchCellX, cz = m_searchCellZ;
    // Four steps along the direction, starting in the missile's own cell, with two side cells
    // each, cover 12 cells. With heading 0 from cell (10, 20) these are columns 9 to 11 in rows 20
    // to 23; on a diagonal the side cells fill the corners between one step and the next.
    for (int step = 0; step < 4; ++step, cx += dx, cz += dz) {
        BestTargetInCell(cx, cz, &best, &bestDistance);
        if (dx == 0) {
            BestTargetInCell(cx - 1, cz, &best, &bestDistance);
            BestTargetInCell(cx + 1, cz, &best, &bestDistance);
        } else if (dz == 0) {
            BestTargetInCell(cx, cz - 1, &best, &bestDistance);
            BestTargetInCell(cx, cz + 1, &best, &bestDistance);
        } else {
            BestTargetInCell(cx + dx, cz, &best, &bestDistance);
            BestTargetInCell(cx, cz + dz, &best, &bestDistance);
        }
    }
    if (best)
        TakeTarget(best, best->m_guid);
}

void HeatSeekingMissile::BestTargetInCell(int cellX, int cellZ, WorldObject** best, float* bestDistance)
{
    // The search walks off the grid near the map edge, so this test must come before the cell is
    // fetched.
    if (cellX < 0 || cellX >= kGridCells || cellZ < 0 || cellZ >= kGridCells)
        return;
    const uint32_t mask = m_pRecord ? uint32_t(m_pRecord->m_targetMask) : 0;
    const int own = OwnerSlot();
    // The cell's own node is only the list head, so the walk starts at the one after it.
    for (ObjectRoot* node = gWorldGrid.GetCell(kLayerObjects, cellX, cellZ)->m_next; node; node = node->m_next) {
        auto* object = static_cast<WorldObject*>(node);
        // The masked flags are compared as numbers. A candidate takes over only if its value is no
        // lower than the current best's and it is also strictly nearer; a higher value alone does
        // not win. Without a record the mask is 0 and distance alone decides.
        if (*best && (object->m_flags & mask) < ((*best)->m_flags & mask))
            continue;
        if (!(object->m_flags & kSeekable) || IsAllied(own, object->OwnerSlot()))
            continue;
        float dx = object->m_position.x - m_position.x;
        float dy = object->m_position.y - m_position.y;
        float dz = object->m_position.z - m_position.z;
        float d2 = dx * dx + dy * dy + dz * dz;
        if (d2 >= *bestDistance)
            continue;
        if (!(m_flags & kMissileWideSearch)) {
            // The bearing is compared by the shorter arc, so a target dead ahead across the
            // 0/2048 seam is found.
            int bearing = Atan2Angle(dx, dz == 0.0f ? 0.1f : dz) & kAngleMask;
            // The half cone is 7 degrees, int(39.8) = 39 angle units, and inside about 95 units it
            // widens to 12.25 degrees, or 69.
            float cone = d2 < kNearAim ? 7.0f * 1.75f : 7.0f;
            if (AngleDifference(bearing, m_heading & kAngleMask) > int(cone * kConeUnit))
                continue;
            int elevation = Atan2Angle(dy, std::sqrt(dx * dx + dz * dz)) & kAngleMask;
            if (elevation > 512)
                elevation = 2048 - elevation;
            if (std::abs(elevation - int(m_pitch & kAngleMask)) > kElevationCone)
                continue;
        }
        // Sight is checked to the top of the object, so one whose middle is behind a rise can
        // still be found. The check comes last, so only candidates that passed the other tests
        // need it.
        Vec3 raised = object->m_position;
        raised.y += object->m_halfSize.y;
        if (!HasLineOfSight(m_position, raised))
            continue;
        *best = object;
        *bestDistance = d2;
    }
}

void HeatSeekingMissile::SteerTowardTarget()
{
    m_aimPoint = m_position;   // the aim point as seen from the missile
    m_pTarget->GetPosition(&m_aimPoint);
    float dx = m_aimPoint.x - m_position.x, dy = m_aimPoint.y - m_position.y, dz = m_aimPoint.z - m_position.z;
    // This is the sum of the absolute components, not the length. An offset of (300, 0, 100) at
    // speed 80 gives a desired velocity of (60, 0, 20), so the components add up to the speed and
    // a slanting course is slower than one along an axis.
    float n = std::fabs(dx) + std::fabs(dy) + std::fabs(dz);
    // At the aim point itself there is no direction: the velocity stays for this tick.
    if (n == 0.0f)
        return;
    float speed = GetSpeed();
    float rate = dx * dx + dy * dy + dz * dz < kNearAim ? m_turnRate * 3.0f : m_turnRate;
    const float desired[3] = {dx / n * speed, dy / n * speed, dz / n * speed};
    float* v[3] = {&m_velocity.x, &m_velocity.y, &m_velocity.z};
    // Each component moves by at most the rate per tick: with 50 now, 60 desired and rate 1 it
    // becomes 51. Within one rate it takes the desired value exactly, which stops it swinging
    // around it.
    for (int i = 0; i < 3; ++i) {
        if (*v[i] > desired[i] + rate)
            *v[i] -= rate;
        else if (*v[i] < desired[i] - rate)
            *v[i] += rate;
        else
            *v[i] = desired[i];
    }
}

void HeatSeekingMissile::OrientAndMove()
{
    // Turning first makes the heading match this tick's movement; the next search reads that
    // heading for its direction and cone.
    OrientToVelocity();
    BallisticObject::Integrate();
}

void HeatSeekingMissile::Integrate() { OrientAndMove(); }

void HeatSeekingMissile::HitGround(Vec3*) { MissileLanding(this); }

void HeatSeekingMissile::OnGroundImpact(const Vec3& point) { StampCraterMark(point.x, point.z, 64); }

void HeatSeekingMissile::HandleUniverseTick()
{
    Move();
    if (IsLive(this) && OwnerSlot() < kHumanSlots) {
        // The smoke puffs come every 4 ticks for the first 45 ticks of flight and every 8 after
        // that, and only for owners in the human slots.
        int every = gGameTick - m_launchTick < 45 ? 4 : 8;
        if (gGameTick % every == 0)
            EmitSmoke(m_position, 4, 0);
    }
    m_previousPosition = m_position;
}

// ---- CupidMissile ----

CupidMissile::CupidMissile(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                           Transform* model)
    : HeatSeekingMissile(halfSize, radius, spheres, sphereCount, model)
{
    m_type = kTypeCupidMissile;
}

void CupidMissile::Fire(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
                        WeaponRecord* record, WorldObject* shooter)
{
    HeatSeekingMissile::Fire(guid, position, heading, pitch, roll, record, shooter);
    m_state = 0;
}

void CupidMissile::ApplyGravity()
{
    // Steering waits until the first Integrate has split the missile and set state 1.
    if (m_state == 1)
        Steer();
}

void CupidMissile::Integrate()
{
    if (m_state != 0) {
        BallisticObject::Integrate();
        return;
    }
    // The first move is spent on the split: this missile stays in place for the tick, and its
    // homing time counts from here.
    m_launchTick = gGameTick;
    m_state = 1;
    for (int i = 0; i < 2; ++i) {
        HeatSeekingMissile* split = FireSibling(*this, kTypeCupidMissile, int16_t(m_pRecord ? m_pRecord->m_variant : 0),
                                                m_heading, m_pitch, m_roll);
        if (!split)
            continue;
        // Fire left the new missile in state 0, in which its own first move would split it again.
        // State 1 makes it fly and steer like its parent.
        split->m_state = 1;
        split->m_launchTick = gGameTick;
        split->m_velocity = m_velocity;
        split->m_velocity.y += (i == 0 ? -0.025f : 0.025f) * GetSpeed();
    }
}

// ---- HelixMissile ----

HelixMissile::HelixMissile(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                           Transform* model)
    : HeatSeekingMissile(halfSize, radius, spheres, sphereCount, model)
{
    m_type = kTypeHelixMissile;
    m_flags |= kMissileWideSearch;
}

void HelixMissile::Integrate()
{
    OrientToVelocity();
    // The scaling applies to this move only. At velocity 100 the missile covers 125 with a target
    // and 75 without, and the saved value goes back so that the factor does not build up from tick
    // to tick.
    Vec3 saved = m_velocity;
    float k = m_pTarget ? 1.25f : 0.75f;
    m_velocity = {saved.x * k, saved.y * k, saved.z * k};
    BallisticObject::Integrate();
    m_velocity = saved;
}

void HelixMissile::HandleUniverseTick()
{
    Move();
    if (IsLive(this) && (gGameTick - 1) % 4 == 0) {
        // The trail starts behind the missile, 150 times its forward axis back from its position,
        // and is not limited to human owners.
        Vec3 f = ForwardAxis(*this);
        EmitSmoke({m_position.x - 150.0f * f.x, m_position.y - 150.0f * f.y, m_position.z - 150.0f * f.z}, 5, 0);
    }
}

// ---- HiveMissile ----

HiveMissile::HiveMissile(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                         Transform* model)
    : HeatSeekingMissile(halfSize, radius, spheres, sphereCount, model)
{
    m_type = kTypeHiveMissile;
}

void HiveMissile::Fire(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
                       WeaponRecord* record, WorldObject* shooter)
{
    HeatSeekingMissile::Fire(guid, position, heading, pitch, roll, record, shooter);
    uint32_t targetGuid = 0;
    // The remembered target comes from the player being ticked, while the alliance test uses the
    // missile's own slot. Holding both timers then keeps the missile on that target without
    // searching.
    if (WorldObject* target = RememberedTarget(gTickingPlayer, OwnerSlot(), &targetGuid)) {
        TakeTarget(target, targetGuid);
        m_searchTimer = m_homingTime = kHomingHeld;
    }
    m_state = 0;
}

void HiveMissile::ApplyGravity()
{
    switch (m_state) {
    case 0:
        // State 0 is the climb, which gains 4.5 per tick until Integrate ends it on the 33rd tick
        // after launch.
        m_velocity.y += 4.5f;
        OrientToVelocity();
        break;
    case 1:
        // State 1 brakes each component by 15 toward zero without overshooting: 40 becomes 25,
        // then 10, then 0.
        for (float* v : {&m_velocity.x, &m_velocity.y, &m_velocity.z})
            *v = *v > 15.0f ? *v - 15.0f : *v < -15.0f ? *v + 15.0f : 0.0f;
        break;
    default:
        // After the split a missile with a target steers, and one without is pulled down by 5 more
        // each tick until it lands.
        if (m_pTarget)
            Steer();
        else
            m_velocity.y -= 5.0f;
        break;
    }
}

void HiveMissile::Integrate()
{
    if (m_state == 0 && m_launchTick + 32 < gGameTick) {
        m_state = 1;
    } else if (m_state == 1 && m_velocity.x < 15.0f && m_velocity.y < 15.0f && m_velocity.z < 15.0f) {
        m_state = 2;
        Split();
    }
    // This follows the state changes, so in the tick of the split the missile already moves with
    // its new random velocity.
    if (m_state == 2)
        OrientAndMove();
    else
        BallisticObject::Integrate();
}

void HiveMissile::Split()
{
    // Shooters other than the Wraith count as level 2, which means three missiles, turn rate 4 and
    // wide search. Level 1 gives two missiles at rate 3, and level 0 leaves one at rate 2.
    int level = 2;
    if (m_pShooter && m_pShooter->m_type == kTypeWraith) {
        Player* owner = OwnerPlayer();
        level = owner ? owner->GetTechLevel(kTypeHiveMissile) : 0;
    }
    float turn = level <= 0 ? 2.0f : level == 1 ? 3.0f : 4.0f;
    int more = level <= 0 ? 0 : level == 1 ? 1 : 2;
    m_turnRate = turn;
    if (level >= 2)
        m_flags |= kMissileWideSearch;
    // The halted missile is thrown up to 30 sideways on x and z and downward by 5 to 10, which
    // scatters the group before homing pulls each one in.
    m_velocity.x = RandomSigned(30.0f);
    m_velocity.z = RandomSigned(30.0f);
    m_velocity.y = -(DrawRandom() * 5.0f + 5.0f);
    PickRandomTarget();
    for (int k = 1; k <= more; ++k) {
        // Heading and pitch serve only the launch; the random velocity set below replaces the one
        // from Fire, and OrientAndMove then turns the missile to it. With no extra missiles the
        // loop is skipped, so the division by zero does not arise.
        uint16_t heading = uint16_t((m_heading + k * (2048 / more)) & kAngleMask);
        uint16_t pitch = uint16_t(int(DrawRandom() * 256.0f) + 256);
        HeatSeekingMissile* child =
            FireSibling(*this, kTypeHiveMissile, int16_t((m_pRecord ? m_pRecord->m_variant : 0) + 1), heading, pitch, 0);
        if (!child)
            continue;
        auto* hive = static_cast<HiveMissile*>(child);
        // State 2 skips the climb and the brake. Split is reached only from state 1, so these
        // missiles do not split again.
        hive->m_state = 2;
        hive->m_turnRate = turn;
        if (level >= 2)
            hive->m_flags |= kMissileWideSearch;
        hive->m_velocity.x = RandomSigned(30.0f);
        hive->m_velocity.z = RandomSigned(30.0f);
        hive->m_velocity.y = -(DrawRandom() * 5.0f + 5.0f);
        // Fire may have given it the player's remembered target, which would send the whole group
        // to one place. Clearing it lets the random pick decide.
        hive->m_pTarget = nullptr;
        hive->m_targetGuid = 0;
        hive->PickRandomTarget();
    }
}

void HiveMissile::PickRandomTarget()
{
    float x = m_position.x + float(int(DrawRandom() * 6000.0f) - 3000);
    float z = m_position.z + float(int(DrawRandom() * 6000.0f) - 3000);
    // The random point may lie up to 3000 outside the map, so it is pulled back to the edge before
    // the grid lookup.
    x = x > kWorldMax ? kWorldMax : x < 0.0f ? 0.0f : x;
    z = z > kWorldMax ? kWorldMax : z < 0.0f ? 0.0f : z;
    // When no enemy is near the point, the target and timers stay as they were: the first missile
    // may keep the target it had from launch.
    if (WorldObject* target = FindNearestEnemy({x, m_position.y, z}, m_guid)) {
        TakeTarget(target, target->m_guid);
        m_searchTimer = m_homingTime = kHomingHeld;
    }
}

// ---- TomahawkMissile ----

TomahawkMissile::TomahawkMissile(const float halfSize[3], float radius, CollisionSphere* spheres,
                                 int16_t sphereCount, Transform* model)
    : HeatSeekingMissile(halfSize, radius, spheres, sphereCount, model)
{
    m_type = 9;
}

void TomahawkMissile::Fire(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
                           WeaponRecord* record, WorldObject* shooter)
{
    HeatSeekingMissile::Fire(guid, position, heading, pitch, roll, record, shooter);
    if (!m_guid)
        return;
    uint32_t targetGuid = 0;
    WorldObject* target = nullptr;
    // For a Wraith the player's remembered target replaces the unit target that the base Fire may
    // have taken; if there is none, the unit target and the base timers stay.
    if (shooter && shooter->m_type == kTypeWraith)
        target = RememberedTarget(OwnerPlayer(), OwnerSlot(), &targetGuid);
    else
        target = UnitTarget(shooter, &targetGuid);
    if (target) {
        TakeTarget(target, targetGuid);
        m_searchTimer = m_homingTime = kHomingHeld;
    }
    // This must follow the base Fire, which sets the rate to 1. Close to the target it triples to
    // 15 per tick.
    m_turnRate = 5.0f;
}

void TomahawkMissile::HandleUniverseTick()
{
    Move();
    if (IsLive(this) && gGameTick - m_launchTick > 1) {
        EmitSmoke(m_position, 6, 0);
        // The second puff sits halfway back to the last tick's position and fills the gap that one
        // puff per tick would leave.
        EmitSmoke({(m_position.x + m_previousPosition.x) * 0.5f, (m_position.y + m_previousPosition.y) * 0.5f,
                   (m_position.z + m_previousPosition.z) * 0.5f},
                  6, 0);
    }
    m_previousPosition = m_position;
}

// ---- ReconProbe ----

ReconProbe::ReconProbe(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                       Transform* model)
    : HeatSeekingMissile(halfSize, radius, spheres, sphereCount, model)
{
    m_type = kTypeReconProbe;
}

void ReconProbe::Fire(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t, uint16_t roll,
                      WeaponRecord* record, WorldObject* shooter)
{
    // Airborne and hittable: taken out of the projectile layer before it is placed.
    m_flags = (m_flags & ~uint32_t(kObjectNeverTarget | kObjectHitsAir | kObjectGridLayer1)) | kObjectAirborne;
    // The launch height is ignored: the probe starts at its cruising height above the ground below
    // it, and with pitch 0. It calls Projectile::Fire directly, so none of the homing set-up
    // applies.
    Vec3 start = {position.x, GetTerrainHeight(position.x, position.z) + kProbeHeight, position.z};
    m_pTarget = nullptr;
    m_targetGuid = 0;
    Projectile::Fire(guid, start, heading, 0, roll, record, shooter);
    m_previousPosition = m_position;
    m_armorClass = 5;
    m_stat1 = 0;
}

void ReconProbe::ApplyGravity()
{
    float highest = -FLT_MAX;
    int step = 1;
    for (int k = 1; k <= 3; ++k) {
        float h = GetTerrainHeight(m_position.x + m_velocity.x * float(k), m_position.z + m_velocity.z * float(k));
        // On equal heights the later tick wins, which spreads the climb over more ticks.
        if (h >= highest) {
            highest = h;
            step = k;
        }
    }
    // With y = 2900 and ground of 0, 100 and 400 on the next three ticks, the probe needs 3200 in
    // 3 ticks and climbs 100 per tick. When it is high enough it flies level, so it keeps its
    // height over falling ground.
    if (m_position.y < highest + kProbeHeight)
        m_velocity.y = (highest + kProbeHeight - m_position.y) / float(step);
    else
        m_velocity.y = 0.0f;
}

void ReconProbe::HandleUniverseTick()
{
    // Only the local player's own probe uncovers the map, every 16 ticks, at the position before
    // this tick's move.
    if (gGameTick % 16 == 0 && gLocalPlayer && OwnerSlot() == gLocalPlayer->m_slot) {
        Player* owner = OwnerPlayer();
        int level = owner ? owner->GetTechLevel(kTypeReconProbe) : 0;
        float radius = level == 0 ? 7500.0f : level == 2 ? 15000.0f : 10000.0f;
        RevealOverheadMapCircle(m_position, radius);
    }
    Move();
    if (IsLive(this) && gGameTick - m_launchTick > 1) {
        EmitSmoke(m_position, 4, 0);
        EmitSmoke({(m_position.x + m_previousPosition.x) * 0.5f, (m_position.y + m_previousPosition.y) * 0.5f,
                   (m_position.z + m_previousPosition.z) * 0.5f},
                  4, 0);
    }
    m_previousPosition = m_position;
}

void ReconProbe::TakeDamage(WorldObject* attacker, float, float, float, const Vec3* impactPoint)
{
    // A probe already at zero is ignored, so a second hit in the same tick does not set off a
    // second blast.
    if (m_hitPoints <= 0)
        return;
    const Vec3 at = impactPoint ? *impactPoint : m_position;
    // Only a damaging attacker wears the hit points down, and the probe may survive it. Any other
    // call, including one without an attacker, destroys it outright.
    if (attacker && (attacker->m_flags & kObjectDamaging)) {
        m_hitPoints -= ComputeDamage(attacker);
        if (m_hitPoints > 0)
            return;
    }
    Detonate(at, attacker, 0);
    Recycle();
}

// ---- FindNearestEnemy ----

WorldObject* FindNearestEnemy(const Vec3& point, uint32_t ownerGuid)
{
    CellNeighbourhood* around = gWorldGrid.GetNeighbourhood(point.x, point.z);
    if (!around)
        return nullptr;
    // The low six bits of a GUID hold the owner's slot, so a missile can pass its own GUID.
    const int own = int(ownerGuid & 63);
    WorldObject* best = nullptr;
    // The limit is 32000 squared. Unlike the missile's own search, this one ignores height, line
    // of sight and the record's target mask.
    float bestDistance = 1.024e9f;
    for (ObjectRoot* head : around->cells) {
        for (ObjectRoot* node = head->m_next; node; node = node->m_next) {
            auto* object = static_cast<WorldObject*>(node);
            if (!(object->m_flags & kNearestEnemyKinds) || IsAllied(own, object->OwnerSlot()))
                continue;
            float d2 = DistanceSquaredXZ(object->m_position, point);
            if (d2 < bestDistance) {
                best = object;
                bestDistance = d2;
            }
        }
    }
    return best;
}
