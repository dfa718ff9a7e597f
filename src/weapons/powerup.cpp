/*
 * Runs the collectable powerups, from loading their models to falling, resting, timing out and
 * being destroyed. Start dresses a pooled object in the mesh and spheres of its kind, works out a
 * resting height from the terrain and launches it either there or high above. The tick then moves
 * a falling powerup until it reaches that height and watches the lifespan of a timed one, while
 * the render update adds the spin and bob to the drawn copy. Models are loaded on first use into a
 * shared table whose spheres the powerups only borrow, so Recycle and the destructor drop those
 * pointers without freeing them.
 */
#include "weapons/powerup.h"

#include "mission/level.h"
#include "mission/missionloop.h"
#include "net/netgame.h"
#include "net/session.h"
#include "platform/newnew.h"
#include "render/builtmesh.h"
#include "render/modelnode.h"
#include "render/terrainheight.h"
#include "weapons/explosion.h"
#include "weapons/ordnancesupport.h"
#include "weapons/tprtexpl.h"
#include "world/objects/bdm.h"
#include "world/objects/obbank.h"
#include "world/objects/typecodes.h"
#include "world/sides/player.h"

#include <algorithm>
#include <cmath>
#include <cstring>

PowerupModel gPowerupModels[kPowerupModels];

namespace {
constexpr int32_t kFallTicks = 60;
constexpr float kFallHeight = 7200.0f;
const float kNoSize[3] = {0.0f, 0.0f, 0.0f};
// Indexed by kind, so the order must match the kind numbers. "wpu8" serves kinds 6 and 9, each of
// which loads its own copy into the table.
const char* const kPowerupNames[kPowerupModels] = {"wpu3", "wpu1", "wpu5", "wpu2", "wpu6",
                                                   "wpu7", "wpu8", "wpu9", "wpu10", "wpu8"};

Vec3* SphereCentres()
{
    // Sized for the largest sphere count rather than the current kind's, so that SetModel can
    // change kinds without allocating.
    auto* centres = static_cast<Vec3*>(PoolAlloc(sizeof(Vec3) * kPowerupMaxSpheres));
    if (centres)
        std::memset(static_cast<void*>(centres), 0, sizeof(Vec3) * kPowerupMaxSpheres);
    return centres;
}

// Pitch or roll folded into -1024..1024.
uint16_t Folded(int angle)
{
    // Angles past half a turn become negative: 1500 turns into 1500 - 2048 = -548, stored in the
    // unsigned type as 64988.
    angle &= kAngleMask;
    return uint16_t(angle > 1024 ? angle - 2048 : angle);
}

}  // namespace

// A weapon boost keeps the amount as asked, even 0 or below. Health is held to 1..100, so 250
// becomes 100, and other kinds get at least 1.
int32_t PowerupAmount(int32_t kind, int32_t asked)
{
    if (kind == kPowerupWeaponBoost)
        return asked;
    if (kind == kPowerupHealth)
        return std::clamp(asked, 1, 100);
    return std::max(asked, 1);
}

Powerup::Powerup(BuiltMeshNode* mesh) : BallisticObject(kNoSize, 0.0f, nullptr, 0, mesh)
{
    m_type = kTypePowerup;
    m_pWorldSphereCentres = SphereCentres();
    m_pRenderSphereCentres = SphereCentres();
    m_bobAmplitude = 75.0f + 25.0f * DrawRandom();
    m_bobRate = 25;
}

Powerup::Powerup(WorldObject* prototype) : BallisticObject(prototype)
{
    m_type = kTypePowerup;
    // Replaces the arrays left by the base constructor with full-size ones, since the kind this
    // copy will carry is not known yet.
    PoolFree(m_pWorldSphereCentres);
    PoolFree(m_pRenderSphereCentres);
    m_pWorldSphereCentres = SphereCentres();
    m_pRenderSphereCentres = SphereCentres();
    // Drawn once per copy so that powerups do not move in step. A draw of 0.5 gives a spin of 10,
    // an amplitude of 20 and a bob rate of 21.
    m_spinRate = uint16_t(int(DrawRandom() * 6.0f) + 7);
    m_bobAmplitude = (0.2f * DrawRandom() + 0.1f) * 100.0f;
    m_bobRate = uint16_t((0.25f * DrawRandom() + 0.75f) * 25.0f);
}

Powerup::~Powerup()
{
    // The spheres are the kind model's.
    m_pSpheres = nullptr;
}

// The mesh is copied into the powerup's own node, but the spheres stay the property of the model
// table. Without a mesh the object keeps a radius of 1 and no extent.
void Powerup::SetModel(ModelNode* mesh, const CollisionSphere* spheres, int32_t sphereCount)
{
    auto* own = dynamic_cast<BuiltMeshNode*>(m_pModel);
    const ModelPart* part = mesh ? mesh->m_pPart : nullptr;
    if (own && part)
        own->CopyMesh(part);
    m_pSpheres = const_cast<CollisionSphere*>(spheres);
    // The limit matches the size of the centre arrays, so a model with more spheres cannot run
    // past them.
    m_sphereCount = spheres ? int16_t(std::clamp(sphereCount, 0, kPowerupMaxSpheres)) : 0;
    m_radius = part ? 0.8f * part->m_radius : 1.0f;
    m_halfSize = part ? Vec3{std::fabs(part->m_extents[0]), std::fabs(part->m_extents[1]), std::fabs(part->m_extents[2])}
                      : Vec3{0.0f, 0.0f, 0.0f};
}

int Powerup::Start(uint32_t guid, const Vec3& point, int32_t kind, int32_t amount, uint8_t stateFlags)
{
    if (kind < 0 || kind >= kPowerupModels) {
        Recycle();
        return 0;
    }
    // A kind whose model cannot be had still works, unseen.
    LoadPowerupModel(kind);
    m_kind = kind;
    m_amount = PowerupAmount(kind, amount);
    const PowerupModel& model = gPowerupModels[kind];
    SetModel(model.model, model.spheres, model.sphereCount);
    m_state = stateFlags;

    const float x = point.x, z = point.z;
    uint16_t heading = uint16_t(int(DrawRandom() * 2048.0f));
    int pitch = 0, roll = 0;
    TerrainPitchRoll(x, z, heading, &pitch, &roll);
    // A small random tilt of -10 up to about +10 steps, under 2 degrees, on top of the terrain's
    // slope.
    pitch += int(DrawRandom() * 20.0f) - 10;
    roll += int(DrawRandom() * 20.0f) - 10;

    // The plane through the terrain at the footprint's corners.
    const float hx = m_halfSize.x, hz = m_halfSize.z;
    // The two vectors are the footprint's diagonals, with heights taken from the terrain. Their
    // cross product is the normal, and its vertical share tells how steep the ground is.
    Vec3 a = {2.0f * hx, GetTerrainHeight(x + hx, z + hz) - GetTerrainHeight(x - hx, z - hz), 2.0f * hz};
    Vec3 b = {2.0f * hx, GetTerrainHeight(x + hx, z - hz) - GetTerrainHeight(x - hx, z + hz), -2.0f * hz};
    Vec3 n = {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    float up = length > 0.0f ? std::fabs(n.y) / length : 1.0f;
    // A footprint standing on end (or of no size) rests as on flat ground.
    if (up <= 0.0f)
        up = 1.0f;
    // Dividing by the vertical share lifts the centre on slopes: a half height of 200 with a share
    // of 0.8 gives 250, plus the terrain height and a clearance of 100.
    m_restingHeight = std::fabs(m_halfSize.y) / up + GetTerrainHeight(x, z) + 100.0f;

    if (!(stateFlags & kPowerupFalling)) {
        Launch(guid, {x, m_restingHeight, z}, heading, Folded(pitch), Folded(roll), 0.0f);
        m_landingTick = (stateFlags & kPowerupTimed) && gSessionState == kSessionMission ? gGameTick : 0;
    } else {
        int r1 = int(DrawRandom() * 60.0f - 30.0f);
        int r2 = int(DrawRandom() * 60.0f - 30.0f);
        int r3 = int(DrawRandom() * 60.0f - 30.0f);
        Vec3 above = {x, m_restingHeight + kFallHeight, z};
        // The starting angles are wound back by 60 ticks of turning, so pitch and roll come round
        // to the resting attitude as the fall ends. A pitch of 30 with a rate of 5 starts at -270.
        LaunchWithVelocity(guid, above, uint16_t((heading - kFallTicks * r1) & kAngleMask),
                           Folded(pitch - kFallTicks * r2), Folded(roll - kFallTicks * r3), 0.0f, 0.0f, 0.0f,
                           int16_t(r1), int16_t(r2), int16_t(r3));
    }
    // A guid still 0 after the launch counts as failure, and nothing is then sent to the other
    // players.
    if (m_guid == 0)
        return 0;
    if (gIsMultiplayer && gNetGame)
        gNetGame->SendPowerUp(guid, m_position, kind, m_amount, stateFlags);
    return 1;
}

void Powerup::HandleUniverseTick()
{
    // The guid shifts the phase so that powerups do not all sound on the same tick. With guid 32
    // the term is 2, so it plays at ticks 30, 62 and so on.
    if (((m_guid >> 4) + uint32_t(gGameTick)) % 32 == 0 && gSoundMan)
        gSoundMan->PlaySoundAt(23, &m_position, 2.5f, kSoundAttenuate | kSoundPan, 0);
    if (m_state & kPowerupFalling) {
        Move();
        // The move may have ended the powerup, so its state is checked before the landing is
        // handled.
        if (m_hitPoints <= 0)
            return;
        if (m_position.y <= m_restingHeight) {
            // Has to be cleared before UpdateMatrix below, which freezes the world spheres only
            // for a powerup that is not falling.
            m_state &= uint8_t(~kPowerupFalling);
            if (m_state & kPowerupTimed)
                m_landingTick = gGameTick;
            if (gSoundMan)
                gSoundMan->PlaySoundAt(6, &m_position, 2.5f, kSoundAttenuate | kSoundPan, 0);
            m_velocity = {0.0f, 0.0f, 0.0f};
            m_pitchRate = m_rollRate = 0;
            m_position.y = m_restingHeight;
            UpdateMatrix();
            UpdateWorldPoints();
        }
    }
    // Set on each tick after the move, so during a fall it replaces the heading rate given at
    // launch.
    m_headingRate = int16_t(m_spinRate);
    // Equality makes the flash start on a single tick. The powerup is not recycled here but handed
    // to the flash, and without an owner or a free flash object nothing happens.
    if ((m_state & kPowerupTimed) && !(m_state & kPowerupFalling) && gGameTick == m_landingTick + gPowerupLifespan) {
        Player* owner = OwnerPlayer();
        auto* flash = owner ? static_cast<TeleportExplosion*>(
                                  static_cast<WorldObject*>(TakeObject(kTypeTeleportExplosion, 0)))
                            : nullptr;
        if (flash) {
            flash->Start(owner->NewLocalGuid(), m_position, 0, this, kTeleportOut, 0);
            owner->AddObject(flash);
        }
    }
}

void Powerup::UpdateRenderState()
{
    SnapRenderState();
    m_renderHeading = uint16_t((m_heading + m_spinRate * (gLastRunTick - gGameTick)) & kAngleMask);
    if (m_state & kPowerupFalling) {
        if (gIsMultiplayer) {
            float ticks = float(gLastRunTick - int32_t(float(gFrameSimTick) + gTickLagAverage));
            // In multiplayer the drawn position runs ahead along the velocity by the lag-adjusted
            // ticks, and the height is held at the resting level so that it never dips into the
            // ground.
            m_renderPosition.x += m_velocity.x * ticks;
            m_renderPosition.y = std::max(m_renderPosition.y + m_velocity.y * ticks, m_restingHeight);
            m_renderPosition.z += m_velocity.z * ticks;
        }
    } else {
        // Only the drawn height bobs; m_position stays put for collisions. At a rate of 25 a full
        // swing takes 2048 / 25, about 82 ticks. The unsigned product wraps instead of
        // overflowing.
        m_renderPosition.y = m_restingHeight + m_bobAmplitude * SineOf(int(uint32_t(m_bobRate) * uint32_t(gGameTick)));
    }
    UpdateRenderMatrix();
    UpdateRenderPoints();
    if (m_pModel)
        m_pModel->Render();
}

void Powerup::UpdateMatrix()
{
    BallisticObject::UpdateMatrix();
    if (!(m_state & kPowerupFalling))
        m_flags |= kObjectFreezeWorldSpheres;
}

int Powerup::CollideWith(WorldObject* other, Vec3* contact)
{
    if (other->m_type != kTypeWraith)
        return BallisticObject::CollideWith(other, contact);
    float dx = other->m_position.x - m_position.x, dy = other->m_position.y - m_position.y,
          dz = other->m_position.z - m_position.z;
    // Against a wraith a plain test of the two bounding radii replaces the base class's collision,
    // and an exact touch counts. The contact reported is the powerup's own centre.
    float reach = m_radius + other->m_radius;
    if (dx * dx + dy * dy + dz * dz > reach * reach)
        return 0;
    if (contact)
        *contact = m_position;
    return 1;
}

void Powerup::TakeDamage(WorldObject* attacker, float impactX, float impactY, float impactZ, const Vec3* impactPoint)
{
    if (m_hitPoints <= 0 || !attacker)
        return;
    if (attacker->m_type == kTypeWraith) {
        Player* owner = OwnerPlayer();
        auto* flash = owner ? static_cast<Explosion*>(static_cast<WorldObject*>(TakeObject(kTypeExplosion, 0)))
                            : nullptr;
        if (flash) {
            // The explosion has to start before Recycle, which resets the radius that sets its
            // size. The powerup goes even when there is no owner or no explosion to be had.
            Vec3 at = m_position;
            flash->StartWithArt(owner->NewLocalGuid(), &at, nullptr, 0, 5, 3.0f * m_radius, 3.0f * m_radius, 0, 0,
                                100.0f, kBlastNoSmoke, 0, 0, 0.0f, -1);
            owner->AddObject(flash);
        }
        Recycle();
        return;
    }
    // A convoy truck destroys a powerup at any time, other attackers only while it falls and only
    // if queries do not ignore them. The remaining cases take ordinary damage below.
    if (attacker->m_type == kTypeConvoyTruck ||
        (!(attacker->m_flags & kObjectIgnoredByQueries) && (m_state & kPowerupFalling))) {
        Destroy(attacker);
        Recycle();
        return;
    }
    WorldObject::TakeDamage(attacker, impactX, impactY, impactZ, impactPoint);
}

void Powerup::Recycle()
{
    // Strips everything the kind brought along before the base class takes the object back, so
    // that the next Start begins from an empty one.
    if (auto* own = dynamic_cast<BuiltMeshNode*>(m_pModel))
        own->ClearMesh();
    m_radius = 1.0f;
    m_pSpheres = nullptr;
    m_sphereCount = 0;
    m_halfSize = {0.0f, 0.0f, 0.0f};
    m_state = 0;
    BallisticObject::Recycle();
}

int LoadPowerupModel(int index)
{
    if (index < 0 || index >= kPowerupModels)
        return 0;
    PowerupModel& m = gPowerupModels[index];
    // A loaded model is the sign that the slot is filled; while it is null, each call tries to
    // load again.
    if (m.model)
        return 1;
    return LoadBdmModelCompat(int16_t(index), kPowerupNames, m.halfSize, &m.radius, &m.spheres, &m.sphereCount,
                              &m.model, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void FreePowerupModels()
{
    for (PowerupModel& m : gPowerupModels) {
        delete m.model;
        PoolFree(m.spheres);
        // Clearing the record lets a later load fill it again. Powerups borrow these spheres, so
        // none may still be using them when this runs.
        m = PowerupModel{};
    }
}
