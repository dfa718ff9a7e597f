/*
 * Runs a wreck from launch to reuse and keeps the registry of model pieces that objects break
 * into. SetModel, then Rescale if wanted, must come before Start, which reads the radius for the
 * spin and the size class; SetCargo must follow Start, which clears the cargo. HandleUniverseTick
 * then handles the launch delay, the life and the smoke, and calls Move while kWreckInFlight is
 * set. HitGround clears that bit when the wreck settles. Destroy makes the blast, debris and
 * crater but leaves the wreck's state alone, so its callers here go on to Recycle, which empties
 * it.
 */
#include "weapons/wreckage.h"

#include "mission/missionloop.h"
#include "net/session.h"
#include "platform/newnew.h"
#include "render/builtmesh.h"
#include "render/crater.h"
#include "render/depthgrid.h"
#include "render/modelnode.h"
#include "render/terrainheight.h"
#include "render/transform.h"
#include "units/collector.h"
#include "units/upgrade.h"
#include "weapons/effectobject.h"
#include "weapons/explosion.h"
#include "weapons/fireeffect.h"
#include "weapons/ordnancesupport.h"
#include "weapons/shatter.h"
#include "world/objects/obbank.h"
#include "world/objects/proximity.h"
#include "world/objects/typecodes.h"
#include "world/sides/humanplayer.h"
#include "world/sides/player.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr uint32_t kWreckObjectFlags = 0x800;
constexpr int16_t kCrashSound = 8;
constexpr int16_t kCrashWarningSound = 650;
// A new warning needs more than this many ticks since the last: after one at tick 1000, the next
// can sound at 1289.
constexpr int32_t kCrashWarningTicks = 288;
constexpr float kSpinStep = 14.4f;
const float kNoSize[3] = {0.0f, 0.0f, 0.0f};

// Room for the most spheres SetModel accepts, so the arrays never need to grow when a wreck takes
// another object's spheres. Null when the pool has no memory.
Vec3* SphereCentres()
{
    auto* centres = static_cast<Vec3*>(PoolAlloc(sizeof(Vec3) * kWreckMaxSpheres));
    if (centres)
        std::memset(static_cast<void*>(centres), 0, sizeof(Vec3) * kWreckMaxSpheres);
    return centres;
}

// A spin rate of 2048 steps a turn, truncated; kept to 16 bits (the same angle mod 2048).
int16_t SpinRate(float rate)
{
    // Converting a float outside the int32 range is undefined, hence the clamp before the cast.
    // Cutting to 16 bits then drops multiples of 65536, which are whole turns: 40000 becomes
    // -25536, and both are 1088 mod 2048.
    rate = std::clamp(rate, -1.0e9f, 1.0e9f);
    return int16_t(int32_t(rate));
}

// Two random bits of the start: 00 -B, 10 +B, 01 +A (or -A), 11 none.
int16_t RateFromBits(int bits, float a, float b, bool negativeA)
{
    switch (bits & 3) {
    case 0: return SpinRate(-kSpinStep * b);
    case 2: return SpinRate(kSpinStep * b);
    case 1: return SpinRate((negativeA ? -kSpinStep : kSpinStep) * a);
    default: return 0;
    }
}

// The model's point list: the root part's source vertices.
const float* MeshVertices(const Transform* model, int32_t* count)
{
    // A null model passes through the cast as null. The pointer returned is non-null only with a
    // count above 0, so a caller that tests the pointer may divide by the count.
    const auto* node = dynamic_cast<const ModelNode*>(model);
    const ModelPart* part = node ? node->m_pPart : nullptr;
    *count = part && part->m_pSourceVertices ? part->m_vertexCount : 0;
    return *count > 0 ? part->m_pSourceVertices : nullptr;
}

Vec3 MeshPoint(const Matrix34& matrix, const float* vertices, int32_t index)
{
    // Vertices are packed as three floats each: index 2 reads elements 6, 7 and 8.
    Vec3 local = {vertices[index * 3], vertices[index * 3 + 1], vertices[index * 3 + 2]};
    Vec3 point;
    TransformPoint(&point, matrix, local);
    return point;
}

}  // namespace

// Both counts must fit. 30 vertices with 60 faces pass over variant 1, which holds only 55 faces,
// and get variant 2; 127 vertices fit none.
int WreckVariantFor(int32_t vertexCount, int32_t faceCount)
{
    for (int v = 0; v < kWreckVariants; ++v)
        if (vertexCount <= kWreckCapacities[v][0] && faceCount <= kWreckCapacities[v][1])
            return v;
    return -1;
}

// ---- the piece registry ----

namespace {
// Two parallel arrays under one index: the first sCount entries are in use, and sCapacity is the
// room in both.
ModelNode** sPieces = nullptr;
int32_t* sVariants = nullptr;
int32_t sCount = 0;
int32_t sCapacity = 0;

// Both new arrays are obtained before the old ones are freed, so a failure leaves the registry as
// it was. The capacity must not be below sCount, or entries would be lost while still being
// counted.
int Grow(int32_t capacity)
{
    auto* pieces = static_cast<ModelNode**>(PoolAlloc(sizeof(ModelNode*) * size_t(capacity)));
    auto* variants = static_cast<int32_t*>(PoolAlloc(sizeof(int32_t) * size_t(capacity)));
    if (!pieces || !variants) {
        PoolFree(pieces);
        PoolFree(variants);
        return 0;
    }
    for (int32_t i = 0; i < capacity; ++i) {
        pieces[i] = i < sCount ? sPieces[i] : nullptr;
        variants[i] = i < sCount ? sVariants[i] : -1;
    }
    PoolFree(sPieces);
    PoolFree(sVariants);
    sPieces = pieces;
    sVariants = variants;
    sCapacity = capacity;
    return 1;
}
}  // namespace

void WreckPieceRegistry::Init()
{
    // Deletes the pieces of an earlier mission first. Should the allocation after it fail, the
    // capacity stays 0 and Add asks for the 36 again.
    Free();
    Grow(36);
}

int WreckPieceRegistry::Add(ModelNode* piece, int32_t variant)
{
    // The room goes 36, 72, 144. On failure the piece is not entered and stays the caller's to
    // delete.
    if (sCount >= sCapacity && !Grow(sCapacity > 0 ? sCapacity * 2 : 36))
        return 0;
    sPieces[sCount] = piece;
    sVariants[sCount] = variant >= 0 && variant < kWreckVariants ? variant : -1;
    ++sCount;
    return 1;
}

// Pointers handed out earlier by Piece are dead after this. The arrays and counts are reset, so a
// second call, or a later Add, starts from an empty registry.
void WreckPieceRegistry::Free()
{
    for (int32_t i = 0; i < sCount; ++i)
        delete sPieces[i];
    PoolFree(sPieces);
    PoolFree(sVariants);
    sPieces = nullptr;
    sVariants = nullptr;
    sCount = sCapacity = 0;
}

int32_t WreckPieceRegistry::Count() { return sCount; }

ModelNode* WreckPieceRegistry::Piece(int32_t index) { return index >= 0 && index < sCount ? sPieces[index] : nullptr; }

int32_t WreckPieceRegistry::Variant(int32_t index) { return index >= 0 && index < sCount ? sVariants[index] : -1; }

// ---- Wreckage ----

Wreckage::Wreckage()
{
    m_type = kTypeWreckage;
    m_flags |= kWreckObjectFlags;
    m_pWorldSphereCentres = SphereCentres();
    m_pRenderSphereCentres = SphereCentres();
}

Wreckage::Wreckage(BuiltMeshNode* mesh) : BallisticObject(kNoSize, 0.0f, nullptr, 0, mesh)
{
    m_type = kTypeWreckage;
    m_flags |= kWreckObjectFlags;
    m_pWorldSphereCentres = SphereCentres();
    m_pRenderSphereCentres = SphereCentres();
}

Wreckage::Wreckage(WorldObject* prototype) : BallisticObject(prototype)
{
    m_type = kTypeWreckage;
    m_flags |= kWreckObjectFlags;
    // Whatever arrays the base constructor set up give way to full-size ones, because SetModel may
    // later hand this wreck up to kWreckMaxSpheres spheres regardless of its prototype.
    PoolFree(m_pWorldSphereCentres);
    PoolFree(m_pRenderSphereCentres);
    m_pWorldSphereCentres = SphereCentres();
    m_pRenderSphereCentres = SphereCentres();
}

Wreckage::~Wreckage()
{
    // The spheres are the dead object's; never the wreck's to free.
    m_pSpheres = nullptr;
}

// Null when there is no model or it is not a built mesh; callers must test for it.
BuiltMeshNode* Wreckage::Mesh() const { return dynamic_cast<BuiltMeshNode*>(m_pModel); }

int Wreckage::SetModel(Transform* piece, const CollisionSphere* spheres, int16_t sphereCount)
{
    const auto* node = dynamic_cast<const ModelNode*>(piece);
    BuiltMeshNode* mesh = Mesh();
    // The spheres are the dead object's whatever its mesh: a mesh the wreck cannot hold
    // leaves it showing nothing, never a part of the mesh.
    m_pSpheres = const_cast<CollisionSphere*>(spheres);
    // A count of 35 is cut to 20, the room in the centre arrays; without a sphere list the count
    // is 0.
    m_sphereCount = spheres ? std::clamp<int16_t>(sphereCount, 0, kWreckMaxSpheres) : 0;
    if (!mesh || !node || !mesh->CopyMesh(node->m_pPart))
        return 0;
    const ModelPart* part = node->m_pPart;
    // The collision radius is 0.8 of the mesh's: a part of radius 100 gives 80. These sizes are
    // written only after the copy succeeded; a failed one leaves the former values.
    m_radius = part->m_radius * 0.8f;
    m_halfSize = {part->m_extents[0], part->m_extents[1], part->m_extents[2]};
    m_scale = 1.0f;
    return 1;
}

void Wreckage::Rescale(float size)
{
    BuiltMeshNode* mesh = Mesh();
    const ModelPart* part = mesh && mesh->m_hasMesh ? mesh->m_pPart : nullptr;
    float meshRadius = part ? part->m_radius : 0.0f;
    Vec3 half = part ? Vec3{part->m_extents[0], part->m_extents[1], part->m_extents[2]} : Vec3{0.0f, 0.0f, 0.0f};
    // Without a mesh size the wreck cannot be scaled: it keeps the mesh's own.
    if (size == 0.0f || meshRadius <= 0.0f) {
        m_scale = 1.0f;
        m_radius = meshRadius * 0.8f;
        m_halfSize = half;
        return;
    }
    m_radius = size;
    // For size 200 on a mesh of radius 100 the wreck's radius is 200 and the scale 1.6, so the
    // drawn mesh reaches 160 and a half size of 50 becomes 80.
    m_scale = size / meshRadius * 0.8f;
    m_halfSize = {half.x * m_scale, half.y * m_scale, half.z * m_scale};
}

// The lists are borrowed, not copied, and must outlive their use by the wreck. A null list gets
// count 0.
void Wreckage::SetCargo(int32_t countA, const DebrisPart* listA, int32_t countB, const DebrisPart* listB,
                        int16_t sound, float vx, float vy, float vz)
{
    m_cargoCounts[0] = listA ? countA : 0;
    m_pCargo[0] = listA;
    m_cargoCounts[1] = listB ? countB : 0;
    m_pCargo[1] = listB;
    m_cargoSound = sound;
    m_cargoVelocity = {vx, vy, vz};
}

void Wreckage::TakeFires(FireEffect* fires[kWreckFires], int32_t* burning)
{
    for (int i = 0; i < kWreckFires; ++i) {
        if (!fires[i])
            continue;
        // Each fire keeps its slot number. Emptying the source's slot leaves the wreck as the one
        // holder, whose Recycle puts the fire out.
        m_pFires[i] = fires[i];
        fires[i] = nullptr;
        if (burning)
            --*burning;
        ++m_fireCount;
    }
}

// The crash sound's pitch falls with height: 3.0 at 3000 or more above the terrain, 2.0 at 1500,
// 1.0 on the ground or below it.
float Wreckage::CrashPitch() const
{
    float above = m_position.y - GetTerrainHeight(m_position.x, m_position.z);
    return std::clamp(1.0f + 2.0f * above / 3000.0f, 1.0f, 3.0f);
}

void Wreckage::StopCrashSound() { StopVoice(kCrashSound, &m_crashVoice); }

void Wreckage::Start(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll, float vx,
                     float vy, float vz, int16_t bounces, int32_t life, uint16_t flags, uint32_t sourceGuid,
                     int32_t launchDelay)
{
    m_cargoCounts[0] = m_cargoCounts[1] = 0;
    m_pCargo[0] = m_pCargo[1] = nullptr;
    m_cargoSound = -1;
    m_bounces = bounces;
    m_startTick = gGameTick;
    m_life = life;
    m_wreckFlags = flags;
    m_sourceGuid = sourceGuid;
    m_launchDelay = launchDelay;

    if (!(flags & kWreckSpiralling)) {
        // Six random bits, two an axis: the lowest pair for heading, the next for roll, the top
        // for pitch. 37 is 10 01 01, so heading and roll turn at +A and pitch at +B.
        int bits = int(DrawRandom() * 64.0f);
        float r2 = m_radius * m_radius;
        // A wreck without size does not spin.
        float a = r2 > 0.0f ? 40000.0f / r2 : 0.0f;
        // Spin falls with the square of the radius: radius 100 gives a = 4 and b = 16, rates of 57
        // and 230; radius 200 gives 14 and 57.
        float b = r2 > 0.0f ? 160000.0f / r2 : 0.0f;
        int16_t headingRate = RateFromBits(bits, a, b, false);
        int16_t rollRate = RateFromBits(bits >> 2, a, b, false);
        int16_t pitchRate = RateFromBits(bits >> 4, a, b, true);
        LaunchWithVelocity(guid, position, heading, pitch, roll, vx, vy, vz, headingRate, pitchRate, rollRate);
    } else {
        // A spiralling wreck starts with a slight roll to either side, which ApplyGravity then
        // speeds up.
        int16_t rollRate = int(DrawRandom() * 2.0f) == 0 ? 2 : -2;
        LaunchWithVelocity(guid, position, heading, pitch, roll, vx, vy, vz, 0, 0, rollRate);
        m_crashVoice = PlayAtPoint(kCrashSound, m_position, CrashPitch(), kSoundLoop);
        if (gLocalPlayer && OwnerPlayer() == gLocalPlayer && gLocalPlayer->IsHuman()) {
            auto* local = static_cast<HumanPlayer*>(gLocalPlayer);
            // The time is kept on the player, not the wreck, so several wrecks coming down
            // together share one warning.
            if (gGameTick - local->m_lastCrashWarningTick > kCrashWarningTicks) {
                if (gSoundMan)
                    gSoundMan->PlaySound(kCrashWarningSound, 0.0f, 1.0f, 0.0f, 0, 0);
                local->m_lastCrashWarningTick = gGameTick;
            }
        }
    }
    m_wreckFlags |= kWreckStarted;
    // The size class is settled here: a later Rescale does not change it. It sets the maximum hit
    // points and whether one hit breaks the wreck.
    if (m_radius < 1000.0f)
        m_wreckFlags |= kWreckSmall;
}

void Wreckage::HandleUniverseTick()
{
    const bool near = IsNearAnyTank(this, nullptr) != 0;
    const bool inFlight = (m_wreckFlags & kWreckInFlight) != 0;
    // Away from every tank, a wreck that is not flying vanishes without Destroy, so without blast
    // or cargo. This holds for delayed and never-expiring wrecks too.
    if (!inFlight && !near) {
        Recycle();
        return;
    }
    if (m_wreckFlags & kWreckDelayed) {
        if (gGameTick >= m_startTick + m_launchDelay) {
            // Life counts from the launch, not from Start. The local inFlight stays false this
            // tick, but the flag is read again at the end, so the wreck already moves.
            m_wreckFlags = uint16_t((m_wreckFlags & ~(kWreckDelayed | kWreckCrackles)) | kWreckInFlight);
            m_startTick = gGameTick;
            if (gSoundMan)
                gSoundMan->PlaySoundAt(27, &m_position, 0.0f, kSoundAttenuate | kSoundPan, 0);
            Explode(0, 0, 4);
        }
    } else if (!(m_wreckFlags & kWreckNeverExpires)) {
        // With kWreckLifeFromLanding the life does not run in the air; HitGround restarts the
        // clock when the wreck settles.
        bool waitsForLanding = inFlight && (m_wreckFlags & kWreckLifeFromLanding);
        if (!waitsForLanding && gGameTick >= m_startTick + m_life) {
            // Destroy needs the mesh, cargo and flags that Recycle clears, so the order matters.
            Destroy(nullptr);
            Recycle();
            return;
        }
    }

    int32_t vertexCount = 0;
    const float* vertices = MeshVertices(m_pModel, &vertexCount);
    if ((m_wreckFlags & kWreckCrackles) && near && vertices && int(DrawRandom() * 10.0f) == 0)
        Crackle(vertices, vertexCount);
    if (!(m_wreckFlags & kWreckNoSmoke) && near && vertices) {
        // Choosing the vertex by GUID keeps the smoke at the same spot of the mesh every tick.
        // GUID 0x1240 with 20 vertices gives 73 % 20 = 13, and as bit 0x40 is set, a second plume
        // rises at vertex 16.
        int32_t first = int32_t((m_guid >> 6) % uint32_t(vertexCount));
        EmitSmoke(MeshPoint(m_matrix, vertices, first), 6, 0);
        if (m_guid & 0x40)
            EmitSmoke(MeshPoint(m_matrix, vertices, (first + 3) % vertexCount), 6, 0);
    }
    // Every fourth tick the voice's volume follows the listener's distance and its pitch the
    // height, as long as it still plays.
    if ((m_wreckFlags & kWreckSpiralling) && (gGameTick & 3) == 0 && m_crashVoice >= 0 && gSoundMan &&
        gSoundMan->IsSoundStillPlaying(kCrashSound, m_crashVoice)) {
        gSoundMan->ChangeSoundVolume(kCrashSound,
                                     gSoundMan->DistanceGain(kCrashSound, DistanceSquaredToListener(m_position)),
                                     m_crashVoice);
        gSoundMan->ChangeSoundPitch(kCrashSound, CrashPitch(), m_crashVoice);
    }
    if (m_wreckFlags & kWreckInFlight)
        Move();
}

void Wreckage::Crackle(const float* vertices, int32_t vertexCount)
{
    // The minimum keeps the index inside the list should the product reach vertexCount.
    int32_t i = std::min(int32_t(float(vertexCount) * DrawRandom()), vertexCount - 1);
    Vec3 point = MeshPoint(m_matrix, vertices, i);
    // The vertex also picks the sound: 5 gives sound 6, 6 gives 7, and 7 or 8 give 4.
    int16_t sound = (i % 4 == 1) ? 6 : (i % 4 == 2) ? 7 : 4;
    PlayAtPoint(sound, m_position);
    Player* ticking = gTickingPlayer;
    auto* blast = ticking ? static_cast<Explosion*>(static_cast<WorldObject*>(TakeObject(kTypeExplosion, 0))) : nullptr;
    if (!blast)
        return;
    // From a quarter of the radius up to all of it, capped at 199: radius 100 gives 25 to 100.
    float size = std::min(0.25f * m_radius + 0.75f * m_radius * DrawRandom(), 199.0f);
    blast->StartWithArt(ticking->NewLocalGuid(), &point, nullptr, m_type, 0, size, size, 0, 0, 0.0f, kBlastNoSmoke, 0,
                        0, 0.0f, -1);
    ticking->AddObject(blast);
}

void Wreckage::ApplyGravity()
{
    if (!(m_wreckFlags & kWreckSpiralling)) {
        m_velocity.y -= kGravity;
        return;
    }
    // A spiralling wreck sinks by its own rate and gains 0.5 of level speed a tick along its
    // course: (3, 4) with speed 5 becomes (3.3, 4.4) with speed 5.5. One without level speed is
    // left alone, which avoids a division by zero.
    m_velocity.y -= 0.5f;
    float h = std::sqrt(m_velocity.x * m_velocity.x + m_velocity.z * m_velocity.z);
    if (h != 0.0f) {
        m_velocity.x += 0.5f * m_velocity.x / h;
        m_velocity.z += 0.5f * m_velocity.z / h;
    }
    // Every second tick the roll grows by one away from zero: 2 becomes 3, -2 becomes -3.
    if ((gGameTick & 1) == 0)
        m_rollRate = int16_t(m_rollRate < 1 ? m_rollRate - 1 : m_rollRate + 1);
}

void Wreckage::HitGround(Vec3*)
{
    // A wreck already rising, as after a bounce, is ignored, so one contact does not use up
    // several bounces.
    if (m_velocity.y >= 0.0f)
        return;
    if (m_wreckFlags & kWreckSpiralling)
        StopCrashSound();
    const uint8_t cell = CellFlagsUnder(m_position);
    const bool liquid = (cell & kCellLiquid) != 0;
    // Only solid ground throws a wreck back, at a quarter of its fall speed: -40 becomes +10, with
    // up to 5 of random sideways push on each axis. Liquid lets it sink on.
    if (!liquid && m_bounces > 0) {
        --m_bounces;
        m_velocity.y *= -0.25f;
        m_velocity.x += 10.0f * DrawRandom() - 5.0f;
        m_velocity.z += 10.0f * DrawRandom() - 5.0f;
        return;
    }
    const float ground = GetTerrainHeight(m_position.x, m_position.z) + 0.33f * m_radius;
    // The touched bit limits the splash to one, though a sinking wreck may come here on many
    // ticks.
    if (m_position.y <= ground && !(m_wreckFlags & kWreckTouched)) {
        m_wreckFlags |= kWreckTouched;
        if (liquid)
            SpawnGroundSplash(cell, this);
    }
    // Until it is down to the terrain plus a third of its radius plus the depth grid's value here,
    // the wreck stays in flight and settles on a later call.
    if (m_position.y > ground + GetDepthAt(m_position.x, m_position.z))
        return;
    m_wreckFlags &= uint16_t(~kWreckInFlight);
    m_velocity = {0.0f, 0.0f, 0.0f};
    m_headingRate = m_pitchRate = m_rollRate = 0;
    if (m_wreckFlags & kWreckLifeFromLanding)
        m_startTick = gGameTick;
    float normal[3];
    GetTerrainNormal(normal, m_position.x, m_position.z);
    // On ground steeper than about 32 degrees (a unit normal with y under 0.85) the wreck expires
    // on its next tick, unless it never expires. A life of 1 also keeps the collector below from
    // being raised.
    if (normal[1] < 0.85f)
        m_life = 1;
    if (m_life > 1 && !(cell & kCellWater))
        SpawnSwarmCollector(this);
    // This must follow the clearing of kWreckInFlight, since UpdateMatrix freezes the world
    // spheres only for a wreck at rest.
    UpdateMatrix();
}

void Wreckage::TakeDamage(WorldObject* attacker, float impactX, float impactY, float impactZ, const Vec3* impactPoint)
{
    if (m_hitPoints <= 0 || !attacker)
        return;
    // The collector raised under this very wreck comes to take it whole: its touch neither
    // breaks a small piece nor harms a large one.
    if (attacker->m_type == kTypeSwarmCollector && static_cast<const SwarmCollector*>(attacker)->IsFetching(*this))
        return;
    // A flying or small wreck breaks at one hit, whatever its hit points, unless the attacker is
    // one that queries ignore. The test precedes the one for kWreckImmune, so that flag does not
    // save it, nor any wreck from a falling upgrade.
    bool fragile = (m_wreckFlags & (kWreckInFlight | kWreckSmall)) && !(attacker->m_flags & kObjectIgnoredByQueries);
    if (fragile || IsFallingUpgrade(*attacker)) {
        Destroy(attacker);
        Recycle();
        return;
    }
    if (m_wreckFlags & (kWreckInFlight | kWreckImmune))
        return;
    // Another collector's touch leaves a large wreck whole as well.
    if (attacker->m_type == kTypeSwarmCollector)
        return;
    WorldObject::TakeDamage(attacker, impactX, impactY, impactZ, impactPoint);
}

void Wreckage::Destroy(WorldObject*)
{
    const bool inFlight = (m_wreckFlags & kWreckInFlight) != 0;
    if (m_wreckFlags & kWreckExplodes) {
        Explode(0, 1, (m_wreckFlags & kWreckSilentDeath) ? 0xFFFF : 4);
        // Debris carries on with a flying wreck's velocity; from a resting one it is thrown
        // straight up at 30.
        Vec3 v = inFlight ? m_velocity : Vec3{0.0f, 30.0f, 0.0f};
        ShatterIntoDebris(this, m_pModel, m_matrix, v.x, v.y, v.z, 5, -1);
    }
    if (m_pCargo[0] || m_pCargo[1]) {
        Vec3 v = m_cargoVelocity;
        if (inFlight) {
            v.x += m_velocity.x;
            v.y += m_velocity.y;
        }
        for (int list = 0; list < 2; ++list)
            if (m_pCargo[list] && m_cargoCounts[list] > 0)
                SpawnDebris(m_cargoCounts[list], m_pCargo[list], v.x, v.y, 0);
        PlayAtPoint(m_cargoSound, m_position);
    }
    // A wreck destroyed in the air leaves no mark on the terrain below.
    if ((m_wreckFlags & kWreckCraterMark) && !inFlight)
        StampCraterMark(m_position.x, m_position.z, 0x400);
}

// Wrecks are reused, so whatever the next one must not inherit is cleared here. The borrowed
// spheres and cargo lists are dropped, not freed, and the base class's part runs last.
void Wreckage::Recycle()
{
    StopCrashSound();
    m_bounces = 0;
    m_startTick = 0;
    m_life = 0;
    m_sourceGuid = 0;
    if (BuiltMeshNode* mesh = Mesh())
        mesh->ClearMesh();
    m_pSpheres = nullptr;
    m_sphereCount = 0;
    m_halfSize = {0.0f, 0.0f, 0.0f};
    m_radius = 1.0f;
    m_scale = 1.0f;
    m_wreckFlags = 0;
    // The fires became the wreck's in TakeFires, so they go out with it.
    for (FireEffect*& fire : m_pFires) {
        if (fire)
            fire->Extinguish();
        fire = nullptr;
    }
    m_fireCount = 0;
    m_pCargo[0] = m_pCargo[1] = nullptr;
    m_cargoCounts[0] = m_cargoCounts[1] = 0;
    BallisticObject::Recycle();
}

int32_t Wreckage::GetMaxHitPoints() { return (m_wreckFlags & kWreckSmall) ? 10 : 40; }

namespace {
// The fourth column, the translation, is left out, so the wreck changes size without shifting.
void ScaleAxes(Matrix34* m, float scale)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m->m[r][c] *= scale;
}
}  // namespace

void Wreckage::UpdateMatrix()
{
    BuildOrientationMatrix(&m_matrix, m_heading, m_pitch, m_roll, m_position);
    if (m_scale != 1.0f)
        ScaleAxes(&m_matrix, m_scale);
    // Neither flying nor waiting for a launch, the wreck will not move again, so its world spheres
    // can stay as they are.
    if (!(m_wreckFlags & (kWreckInFlight | kWreckDelayed)))
        m_flags |= kObjectFreezeWorldSpheres;
}

void Wreckage::UpdateRenderMatrix()
{
    Matrix34 m;
    BuildOrientationMatrix(&m, m_renderHeading, m_renderPitch, m_renderRoll, m_renderPosition);
    if (m_scale != 1.0f)
        ScaleAxes(&m, m_scale);
    // The model keeps its matrix as twelve floats in a row: row 1, column 2 goes to element 6.
    if (m_pModel)
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                m_pModel->m_matrix[row * 4 + column] = m.m[row][column];
    bool resting = !(m_wreckFlags & (kWreckInFlight | kWreckDelayed));
    bool same = m_renderPosition.x == m_position.x && m_renderPosition.y == m_position.y &&
                m_renderPosition.z == m_position.z && m_renderHeading == m_heading && m_renderPitch == m_pitch &&
                m_renderRoll == m_roll;
    // The render position may still trail the real one after landing. Freezing before the two
    // agree would leave the render spheres at a place in between.
    if (resting && same)
        m_flags |= kObjectFreezeRenderSpheres;
}

void Wreckage::UpdateRenderState()
{
    // Only a wreck in flight is drawn ahead.
    UpdateRenderStateDrawnAhead(gIsMultiplayer && (m_wreckFlags & kWreckInFlight));
}
