// The ballistic missile: firing at a scattered destination, the flight states, terrain
// following, interception, the global list with its finders, and its saved state.
#include "weapons/ballisticmissile.h"

#include "mission/missionloop.h"
#include "platform/debuglog.h"
#include "platform/savestream.h"
#include "render/terrainheight.h"
#include "units/bmslauncher.h"
#include "weapons/explosion.h"
#include "weapons/particleburst.h"
#include "world/objects/obbank.h"
#include "world/objects/typecodes.h"
#include "world/sides/player.h"

#include <cmath>

// Flies a missile from its launcher to a scattered destination and keeps the live ones in a list
// that the finders search. HandleUniverseTick moves the missile and then picks the next flight
// state by height, distance and time; ApplyGravity shapes the velocity by that state. Fire and
// Load put a missile in the list once it is fit to fly, and Recycle takes it out. The list runs
// through the missiles themselves, from this head.
BallisticMissile* gBallisticMissiles = nullptr;

namespace {
constexpr float kCruiseHeight = 4000.0f;
constexpr float kDiveDistance = 3000.0f;
constexpr float kWorldMax = 131071.0f;
constexpr uint32_t kTargetableInAir = kObjectAirborne | kObjectGridLayer1;

// Sparks round a unit being converted.
const ParticleBurstDesc kUnitSparks = {kBurstDamped, 0.01f, 0.04f, 0.9f, 1.0f, 0.0f, 360.0f, -45.0f, 45.0f, 20, 16, 96, 111, 16};

float ClampWorld(float v) { return v > kWorldMax ? kWorldMax : v < 0.0f ? 0.0f : v; }

}  // namespace

BallisticMissile::BallisticMissile(const float halfSize[3], float radius, CollisionSphere* spheres,
                                   int16_t sphereCount, Transform* model)
    : HeatSeekingMissile(halfSize, radius, spheres, sphereCount, model)
{
    m_type = kTypeBallisticMissile;
    gBallisticMissiles = nullptr;
}

// A clone made while missiles fly (the bank's pool ran dry) leaves the list as it is.
BallisticMissile::BallisticMissile(WorldObject* prototype) : HeatSeekingMissile(prototype) {}

void BallisticMissile::SetCruiseHeight()
{
    // Needs m_destination set first. A destination at height 3000 gives a cruise at 4000, one at
    // 5000 a cruise at 9000.
    m_cruiseHeight = kCruiseHeight;
    if (m_destination.y > kCruiseHeight)
        m_cruiseHeight = m_destination.y + kCruiseHeight;
}

void BallisticMissile::Fire(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
                            WeaponRecord* record, WorldObject* shooter)
{
    // Hittable in the air: out of the projectile layer before it is placed.
    m_flags = (m_flags & ~uint32_t(kObjectNeverTarget | kObjectHitsAir)) | kTargetableInAir;
    Vec3 start = {position.x, position.y, position.z + 200.0f};
    HeatSeekingMissile::Fire(guid, start, heading, pitch, roll, record, shooter);
    // No guid means the base did not place the missile, so it must not enter the list.
    if (!m_guid)
        return;
    m_missileState = kLaunch;
    m_interceptTick = 0;
    m_claimed = 0;
    // The type test makes the cast valid. Any other shooter, or none, gets a point 600 units ahead
    // along the heading.
    if (shooter && shooter->m_type == kTypeBmsLauncher)
        m_destination = static_cast<BmsLauncher*>(shooter)->m_targetPoint;
    else
        m_destination = {start.x + 600.0f * SineOf(heading), start.y, start.z + 600.0f * CosineOf(heading)};
    ScatterDestination();
    SetCruiseHeight();
    m_flightSpeed = 60.0f;
    m_velocity = {60.0f * m_matrix.m[0][2], 60.0f * m_matrix.m[1][2], 60.0f * m_matrix.m[2][2]};
    m_launchTick = gGameTick;
    m_turnRate = 0.0f;
    // Linking a missile twice would make the list loop: as head, it would become its own next.
    if (!m_inList)
        Link();
}

void BallisticMissile::ScatterDestination()
{
    // With draws from 0 up to 1, r runs from 1 to 100: 17 in 100 shots scatter up to 15000 units
    // on each axis, 67 up to 5000 and 16 up to 100. For example, a draw of 0.5 gives r = 51 and
    // spread 5000; a following 0.75 then moves x by 7500 - 5000 = 2500. The height stays.
    int r = int(DrawRandom() * 100.0f) + 1;
    int spread = r <= 17 ? 15000 : r <= 84 ? 5000 : 100;
    m_destination.x = ClampWorld(m_destination.x + float(int(2.0f * float(spread) * DrawRandom()) - spread));
    m_destination.z = ClampWorld(m_destination.z + float(int(2.0f * float(spread) * DrawRandom()) - spread));
}

void BallisticMissile::SteerToDestination(float step, bool x, bool y, bool z)
{
    float dx = m_destination.x - m_position.x, dy = m_destination.y - m_position.y, dz = m_destination.z - m_position.z;
    // The offset is divided by the sum of its absolute parts, not by its length. An offset of
    // (3000, 0, 4000) at speed 700 asks for (300, 0, 400).
    float n = std::fabs(dx) + std::fabs(dy) + std::fabs(dz);
    // At the destination itself there is no direction: the velocity stays for this tick.
    if (n == 0.0f)
        return;
    float speed = GetSpeed();
    const float desired[3] = {dx / n * speed, dy / n * speed, dz / n * speed};
    float* v[3] = {&m_velocity.x, &m_velocity.y, &m_velocity.z};
    const bool use[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        if (!use[i])
            continue;
        // The step is fixed and not cut short at the goal, so a component ends up swinging round
        // it: with a goal of 300 and a step of 10, 295 becomes 305 and then 295 again. Axes not
        // asked for keep their velocity.
        if (*v[i] < desired[i])
            *v[i] += step;
        else if (*v[i] > desired[i])
            *v[i] -= step;
    }
}

void BallisticMissile::ApplyGravity()
{
    const float top = GetSpeed();
    switch (m_missileState) {
    case kLaunch:
        m_velocity.y += 10.0f;
        // The horizontal velocity is rebuilt from the heading on each call; only m_flightSpeed
        // carries over, gaining 5 a call until it reaches top.
        m_velocity.x = SineOf(m_heading) * m_flightSpeed;
        m_velocity.z = CosineOf(m_heading) * m_flightSpeed;
        m_flightSpeed = m_flightSpeed + 5.0f > top ? top : m_flightSpeed + 5.0f;
        break;
    case kClimb:
        m_velocity.y += 20.0f;
        m_velocity.x = SineOf(m_heading) * m_flightSpeed;
        m_velocity.z = CosineOf(m_heading) * m_flightSpeed;
        // Steering comes after the rebuild, which would otherwise overwrite its x and z nudges. On
        // y it adds to or takes from the 20 above, so the climb grows by 10 to 30 a call.
        SteerToDestination(10.0f, true, true, true);
        m_flightSpeed = m_flightSpeed + 10.0f > top ? top : m_flightSpeed + 10.0f;
        break;
    case kLevelOff:
        SteerToDestination(10.0f, true, false, true);
        // Steering leaves y alone here, so the rise only shrinks. A rise of 3 goes to -2, and that
        // already meets the tick's test for cruising.
        m_velocity.y = m_velocity.y > 0.0f ? m_velocity.y - 5.0f : 0.0f;
        break;
    case kCruise: {
        SteerToDestination(20.0f, true, false, true);
        // Its own point counts as point 1, as the first point ahead does.
        float highest = GetTerrainHeight(m_position.x, m_position.z);
        int k = 1;
        // Looks from 0.5 to 6 times the velocity ahead. Because equal heights count, the farthest
        // of them wins, and flat ground gives k = 12.
        for (int i = 1; i <= 12; ++i) {
            float ahead = 0.5f * float(i);
            float h = GetTerrainHeight(m_position.x + m_velocity.x * ahead, m_position.z + m_velocity.z * ahead);
            if (h >= highest) {
                highest = h;
                k = i;
            }
        }
        if (k > 1)
            k /= 2;
        // The cruise height only rises here, and it stays up after the ridge is passed. Ground at
        // 4200 under a cruise of 4000 lifts it to 4700.
        if (highest > m_cruiseHeight)
            m_cruiseHeight = highest + 500.0f;
        if (k > 1)
            k -= 1;
        // Spreads the height change over k, which halving and the step down keep at 1 or more. On
        // flat ground 12 becomes 6 and then 5, so 700 units of missing height give a rise of 140.
        if (m_position.y != m_cruiseHeight)
            m_velocity.y = (m_cruiseHeight - m_position.y) / float(k);
        break;
    }
    case kDive:
        SteerToDestination(20.0f, false, true, false);
        // x and z are not steered in a dive and carry over from the state before. The fall is held
        // to top.
        if (m_velocity.y > -top)
            m_velocity.y -= 20.0f;
        if (m_velocity.y < -top)
            m_velocity.y = -top;
        break;
    default:
        break;
    }
}

void BallisticMissile::HandleUniverseTick()
{
    Move();
    // Move can end the missile; a cleared guid means it is no longer in play and its state must
    // not be advanced.
    if (!m_guid)
        return;
    // Distance is measured on the ground plane only, so a missile high above its target still
    // counts as near.
    float d2 = DistanceSquaredXZ(m_position, m_destination);
    bool near = d2 < kDiveDistance * kDiveDistance;
    switch (m_missileState) {
    case kLaunch:
        // A missile launched at tick 100 begins to climb at tick 121. Nearness is not tested
        // before that, so even a close target gets the full launch.
        if (m_launchTick + 20 < gGameTick)
            m_missileState = kClimb;
        break;
    case kClimb:
        if (near)
            m_missileState = kDive;
        else if (m_cruiseHeight <= m_position.y)
            m_missileState = kLevelOff;
        break;
    case kLevelOff:
        if (near)
            m_missileState = kDive;
        else if (m_velocity.y <= 0.0f)
            m_missileState = kCruise;
        break;
    case kCruise:
        if (near)
            m_missileState = kDive;
        break;
    case kIntercepted:
        // Zero means the interception has not been timed yet. Noted at tick 100, it turns to
        // kDestroy at 103 and the missile is destroyed on the tick after; neither state emits
        // smoke.
        if (m_interceptTick == 0)
            m_interceptTick = gGameTick;
        else if (m_interceptTick + 2 < gGameTick)
            m_missileState = kDestroy;
        return;
    case kDestroy:
        Destroy(nullptr);
        return;
    default:
        break;
    }
    EmitSmoke(m_position, 6, 0);
}

void BallisticMissile::Destroy(WorldObject*)
{
    Player* owner = OwnerPlayer();
    // Only a missile that reached kDestroy leaves this explosion. Any other call, or a bank with
    // no explosion to give, just recycles it.
    if (m_missileState == kDestroy && owner) {
        if (auto* blast = static_cast<Explosion*>(TakeObject(kTypeExplosion, 0))) {
            Vec3 at = m_position;
            blast->StartWithArt(owner->NewLocalGuid(), &at, nullptr, m_type, 0, 4000.0f, 4000.0f, 0, 0, 0.0f,
                                kBlastNoSmoke, 0, 0, 0.0f, -1);
            owner->AddObject(blast);
        }
    }
    // Comes last because the blast above still needs the missile's position, type and owner.
    Recycle();
}

void BallisticMissile::Link()
{
    // Adds at the head without checking for membership, so callers must make sure the missile is
    // not listed already.
    m_pPrevMissile = nullptr;
    m_pNextMissile = gBallisticMissiles;
    if (gBallisticMissiles)
        gBallisticMissiles->m_pPrevMissile = this;
    gBallisticMissiles = this;
    m_inList = 1;
}

void BallisticMissile::Unlink()
{
    // Lets Recycle run on a missile that was never linked, such as one whose Load was refused,
    // without disturbing the others.
    if (!m_inList)
        return;
    if (m_pPrevMissile)
        m_pPrevMissile->m_pNextMissile = m_pNextMissile;
    else if (gBallisticMissiles == this)
        gBallisticMissiles = m_pNextMissile;
    if (m_pNextMissile)
        m_pNextMissile->m_pPrevMissile = m_pPrevMissile;
    m_pNextMissile = m_pPrevMissile = nullptr;
    m_inList = 0;
}

void BallisticMissile::Recycle()
{
    // Leaves the list before the base takes the object back, so no finder can return a recycled
    // missile.
    Unlink();
    HeatSeekingMissile::Recycle();
}

void BallisticMissile::Save(SaveStream& stream)
{
    // Load reads these fields in the same order. The destination is saved after scattering, so a
    // loaded missile keeps its aim point.
    MobileObject::Save(stream);
    stream.WriteInt(m_inList).WriteInt(m_missileState);
    stream.WriteFloat(m_destination.x).WriteFloat(m_destination.y).WriteFloat(m_destination.z).WriteFloat(m_flightSpeed);
    stream.WriteInt(m_interceptTick);
}

int BallisticMissile::Load(SaveStream& stream)
{
    // Cleared before anything can fail: the refusals below call Recycle, and a stale m_inList
    // would make Unlink work on links that no longer hold.
    m_pNextMissile = m_pPrevMissile = nullptr;
    m_claimed = 0;
    m_inList = 0;
    m_interceptTick = 0;
    if (!MobileObject::Load(stream))
        return 0;
    // inList is read only to keep the stream in step; a missile that loads is linked whatever it
    // says.
    int32_t inList = 0, state = 0, interceptTick = 0;
    stream.ReadInt(&inList).ReadInt(&state);
    stream.ReadFloat(&m_destination.x).ReadFloat(&m_destination.y).ReadFloat(&m_destination.z).ReadFloat(&m_flightSpeed);
    stream.ReadInt(&interceptTick);
    if (stream.Failed()) {
        Recycle();
        return 0;
    }
    // A state no flight has cannot be flown on: the record is refused like a damaged save.
    if (state < kLaunch || state >= kStateCount || !std::isfinite(m_flightSpeed)) {
        DebugLog("Saved ballistic missile refused: state %d, flight speed %g\n", int(state), double(m_flightSpeed));
        Recycle();
        return 0;
    }
    // The shot's record and launch tick are not in the saved data: the owner's ballistic
    // missile record flies it on, its life counted from the load. Without that record it
    // could neither move nor do damage: the save is refused.
    Player* owner = OwnerPlayer();
    m_pRecord = owner ? owner->m_weaponRecords[kRecordBallisticMissile] : nullptr;
    if (!m_pRecord) {
        DebugLog("Saved ballistic missile refused: its owner has no ballistic missile record\n");
        Recycle();
        return 0;
    }
    // A missile saved during launch therefore gets its full launch time again.
    m_launchTick = gGameTick;
    m_flags = (m_flags & ~uint32_t(kObjectNeverTarget | kObjectHitsAir)) | kTargetableInAir;
    m_turnRate = 0.0f;
    m_missileState = state;
    m_interceptTick = interceptTick;
    // The cruise height is not saved. It is worked out from the destination again, and cruising
    // raises it anew over high ground.
    SetCruiseHeight();
    Link();
    return 1;
}

BallisticMissile* FindBallisticMissileInRange(const Vec3& point, float radius)
{
    float r2 = radius * radius;
    // Answers the first match from the head, which is the latest linked and not necessarily the
    // nearest. Claimed missiles are passed over, but the finder itself claims nothing.
    for (BallisticMissile* m = gBallisticMissiles; m; m = m->m_pNextMissile)
        if (!m->m_claimed && DistanceSquaredXZ(m->m_position, point) < r2)
            return m;
    return nullptr;
}

BallisticMissile* FindNearestBallisticMissile(const Vec3& point, float radius)
{
    // A radius of 0 stands for 131072, just beyond the largest world coordinate. Each closer
    // missile then tightens the limit, and on a tie the one met first stays.
    float best = radius == 0.0f ? 131072.0f * 131072.0f : radius * radius;
    BallisticMissile* nearest = nullptr;
    for (BallisticMissile* m = gBallisticMissiles; m; m = m->m_pNextMissile) {
        if (m->m_claimed)
            continue;
        float d2 = DistanceSquaredXZ(m->m_position, point);
        if (d2 < best) {
            best = d2;
            nearest = m;
        }
    }
    return nearest;
}

void SpawnUnitSparks(float turnFraction, const Vec3& point, float size)
{
    // The fraction is scaled to 2048 steps, so 0.5 passes 1024.
    SpawnParticleBurst(point, {0.0f, 0.0f, 0.0f}, size, &kUnitSparks, 0, 0, int32_t(turnFraction * 2048.0f));
}
