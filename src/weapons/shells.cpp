// Thrown and dropped shots: the mortar grenade's lob, fall and split, the disc's drag and
// bounces, the anvil's drop onto its target and its wreck, the neuro cannon ball's shrinking.
#include "weapons/shells.h"

#include "mission/missionloop.h"
#include "player/wraith.h"
#include "render/modelnode.h"
#include "render/terrain.h"
#include "render/terrainheight.h"
#include "sound/soundman.h"
#include "ui/sequence.h"
#include "weapons/particleburst.h"
#include "weapons/shatter.h"
#include "weapons/weapon.h"
#include "weapons/wreckage.h"
#include "world/objects/obbank.h"
#include "world/objects/seqmodel.h"
#include "world/objects/typecodes.h"
#include "world/objects/weaponrecord.h"
#include "world/sides/humanplayer.h"

#include <cmath>
#include <initializer_list>

namespace {
// Gives four kinds of projectile their own flight and ending on top of the shared Projectile
// behaviour. Each Fire lets Projectile::Fire set up the launch and then adjusts velocity, angles
// or counters, so those changes must stay after the base call. The tick handlers call Move first
// and go on only while m_guid is non-zero. Grenades and anvils take further objects from the bank
// when they end, and hand over their own state before they recycle themselves.
constexpr uint16_t kAnvilLandSound = 6;
constexpr uint16_t kMindGunSound = 165;
constexpr float kAnvilDrop = 5000.0f;
constexpr float kAnvilAhead = 2500.0f;
constexpr float kAnvilBurstSize = 512.0f;

// The dust the anvil trails as it falls.
const ParticleBurstDesc kAnvilDust = {kBurstDamped, 0.01f, 0.03f, 0.0f, 0.05f, 0.0f, 360.0f, -90.0f, 90.0f, 24, 20, 20, 26, 20};

// Angles have 2048 units to a turn. Values up to 1024 stay as they are and larger ones become
// negative, so 2000 gives -48; the clamps in the Fire methods need this signed form.
int SignedAngle(uint16_t a)
{
    int v = a & kAngleMask;
    return v > 1024 ? v - 2048 : v;
}

// The mask wraps in both directions: 2040 turned by 20 gives 12, and 5 turned by -10 gives 2043.
void Spin(uint16_t* angle, int16_t rate) { *angle = uint16_t((*angle + rate) & kAngleMask); }

}  // namespace

// Returns 0 when there is no model or no first sequence. Both MindGunShot constructors call it, so
// a shot made from a prototype also has its sprite's owner set to itself.
float TakeSpriteModel(WorldObject* object)
{
    auto* sprite = static_cast<SequenceModel*>(object->m_pModel);
    if (!sprite)
        return 0.0f;
    sprite->m_pOwner = object;
    return sprite->m_sequenceCount && sprite->m_ppSequences[0] ? sprite->m_ppSequences[0]->m_size : 0.0f;
}

// ---- ShrapnelGrenade ----

ShrapnelGrenade::ShrapnelGrenade(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                                 Transform* model)
    : Projectile(halfSize, radius, spheres, sphereCount, model)
{
    m_type = kTypeShrapnelGrenade;
}

void ShrapnelGrenade::Fire(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
                           WeaponRecord* record, WorldObject* shooter)
{
    // Tilts the aim by 113 units, about 20 degrees, but no further than -70. A level pitch of 0
    // gives -113 and is held at -70, while a pitch of 100 gives -13.
    int lobbed = SignedAngle(pitch) - 113;
    if (lobbed < -70)
        lobbed = -70;
    Projectile::Fire(guid, position, heading, uint16_t(lobbed & kAngleMask), roll, record, shooter);
    float speed = GetSpeed();
    // The two minus signs make this an upward push. With a draw between 0 and 1 it adds 0.375 to
    // 0.625 of the speed, which ApplyGravity takes back in about 8 to 13 steps.
    m_velocity.y -= (DrawRandom() * 50.0f + 75.0f) * speed * -0.005f;
    // Negative angles lengthen the throw and positive ones shorten it: -70 keeps about 1.21 of the
    // horizontal velocity, 0 keeps all of it and 87 about 0.74.
    float keep = 1.0f - SineOf(lobbed);
    m_velocity.x *= keep;
    m_velocity.z *= keep;
    m_headingRate = int16_t(DrawRandom() * 56.0f);
    m_pitchRate = int16_t(DrawRandom() * 170.0f);
    m_rollRate = 0;
    // The tumble starts an eighth of a turn over. This affects only how the model is turned, since
    // Integrate moves the shot by velocity alone.
    m_pitch = 256;
    m_generations = 2;
}

// The pull is a share of the shot's speed, as is the lift in Fire, so the lift is used up in the
// same number of steps for a slow or a fast record.
void ShrapnelGrenade::ApplyGravity() { m_velocity.y -= GetSpeed() * 0.05f; }

void ShrapnelGrenade::Integrate()
{
    m_position.x += m_velocity.x;
    m_position.y += m_velocity.y;
    m_position.z += m_velocity.z;
    Spin(&m_heading, m_headingRate);
    Spin(&m_pitch, m_pitchRate);
    Spin(&m_roll, m_rollRate);
    // The matrix has to follow the new position and angles; HandleUniverseTick reads it to place
    // the smoke.
    UpdateMatrix();
    UpdateWorldPoints();
}

void ShrapnelGrenade::HandleUniverseTick()
{
    Move();
    // No smoke for the launch tick and the one after it, nor once the move has ended the shot. The
    // smoke starts 100 units along the matrix's third column.
    if (m_guid && gGameTick - m_launchTick > 1) {
        const float(*m)[4] = m_matrix.m;
        EmitSmoke({m_position.x + 100.0f * m[0][2], m_position.y + 100.0f * m[1][2], m_position.z + 100.0f * m[2][2]},
                  4, 0);
    }
}

void ShrapnelGrenade::HitGround(Vec3* normal)
{
    SpawnGroundDebris(this, 8, 0.0f, 0.0f, 0.0f);
    // Rows come from z and columns from x, in cells of 512 units that wrap at 256. Without a
    // terrain grid the flags are 0, so the ground counts as plain and the grenade bursts.
    uint8_t flags = gTerrainCells ? gTerrainCells[((int(m_position.z) >> 9) & 255) * kTerrainSize +
                                                  ((int(m_position.x) >> 9) & 255)].flags
                                  : 0;
    if (!(flags & (kTerrainDeep | kTerrainBlocked))) {
        // The blast comes before the move so that it sits at the contact point. The grenade is
        // then lifted 100 units along the normal, or straight up if there is none, because Split
        // starts the fragments at m_position.
        Detonate(m_position, nullptr, 1);
        Vec3 n = normal ? *normal : Vec3{0.0f, 1.0f, 0.0f};
        m_position = {m_position.x + 100.0f * n.x, GetTerrainHeight(m_position.x, m_position.z) + 100.0f * n.y,
                      m_position.z + 100.0f * n.z};
        Split();
    }
    Recycle();
}

void ShrapnelGrenade::TakeDamage(WorldObject* attacker, float, float, float, const Vec3* impactPoint)
{
    if (m_hitPoints <= 0)
        return;
    Detonate(impactPoint ? *impactPoint : m_position, attacker, 0);
    // Split reads this grenade's position, heading, record and shooter, so it must run before
    // Recycle.
    Split();
    Recycle();
}

// Spends one generation before making fragments, and each fragment inherits the reduced count. One
// grenade therefore yields at most 3 fragments and then 3 more, one from each. Without an owner
// there is nobody to supply guids, so no fragments are made.
void ShrapnelGrenade::Split()
{
    if (m_generations <= 0)
        return;
    int count = m_generations == 2 ? 3 : 1;
    --m_generations;
    Player* owner = OwnerPlayer();
    if (!owner)
        return;
    const float speed = GetSpeed();
    for (int i = 0; i < count; ++i) {
        auto* object = static_cast<WorldObject*>(TakeObject(kTypeShrapnelGrenade, int16_t(m_pRecord ? m_pRecord->m_variant : 0)));
        if (!object)
            continue;
        // The cast below is valid only for a real grenade, so an object of another type goes
        // straight back.
        if (object->m_type != kTypeShrapnelGrenade) {
            object->Recycle();
            continue;
        }
        auto* fragment = static_cast<ShrapnelGrenade*>(object);
        // 682 is about a third of a turn, which spreads three fragments evenly: 0, 682 and 1364
        // from the grenade's heading.
        uint16_t heading = uint16_t((m_heading + 682 * i) & kAngleMask);
        // Calls the base Fire on purpose: the grenade's own Fire would add the lob and set the
        // generations back to 2, and the splitting would never end.
        fragment->Projectile::Fire(owner->NewLocalGuid(), m_position, heading, 0, 0, m_pRecord, m_pShooter);
        if (!fragment->m_guid)
            continue;
        fragment->m_generations = m_generations;
        // With a draw between 0 and 1, first fragments get 0.1 to 0.2 of the speed sideways and
        // twice that upwards. For the last generation the power term is about 0.84, so they fly a
        // little slower.
        float v = (DrawRandom() * 10.0f + 10.0f) * std::pow(0.5f * float(m_generations + 1), 0.25f) * speed * 0.01f;
        fragment->m_velocity = {SineOf(heading) * v, 2.0f * v, CosineOf(heading) * v};
        fragment->m_headingRate = 0;
        fragment->m_rollRate = int16_t(DrawRandom() * 56.0f);
        fragment->m_pitchRate = int16_t(DrawRandom() * 170.0f);
        fragment->m_pitch = 256;
        owner->AddObject(fragment);
    }
}

// ---- DiscShot ----

DiscShot::DiscShot(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                   Transform* model)
    : Projectile(halfSize, radius, spheres, sphereCount, model)
{
    m_type = kTypeDisc;
}

void DiscShot::Fire(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
                    WeaponRecord* record, WorldObject* shooter)
{
    // In continuous fire (the disc weapon fired one reload ago) the discs spread.
    if (shooter && shooter->m_type == kTypeWraith && record) {
        Weapon* weapon = static_cast<WraithUnit*>(shooter)->m_pWeapons[kTypeDisc];
        // The spread is 17 units, about 3 degrees, to either side of the aim.
        if (weapon && gGameTick - weapon->m_lastFire == record->m_reload)
            heading = uint16_t((heading + int(DrawRandom() * 34.0f) - 17) & kAngleMask);
    }
    int p = SignedAngle(pitch);
    // Limits the pitch to 45 degrees on the negative side: 1700 reads as -348, is held at -256 and
    // is passed on as 1792.
    if (p < -256)
        p = -256;
    Projectile::Fire(guid, position, heading, uint16_t(p & kAngleMask), roll, record, shooter);
    m_bounceEnergy = 22.0f;
    m_bounces = 0;
}

// Applies drag, spin and either gravity or a bounce. The drag halves the horizontal speed in about
// 53 steps; the heading turns by 184 units a step without changing the direction of travel.
void DiscShot::ApplyGravity()
{
    m_velocity.x *= 0.987f;
    m_velocity.z *= 0.987f;
    m_heading = uint16_t((m_heading + 184) & kAngleMask);
    m_pitch = m_roll = 0;
    // Samples the ground where this step's velocity will take the disc, so it rises before it
    // reaches a slope. The disc rides 150 units above the terrain.
    float ground = GetTerrainHeight(m_position.x + m_velocity.x, m_position.z + m_velocity.z) + 150.0f;
    if (m_position.y > ground) {
        m_velocity.y -= 1.6f;
        return;
    }
    float up = std::fabs(m_velocity.y);
    // The rebound is capped by an energy that shrinks by a quarter each time: 22, 16.5, 12.375. A
    // first fall at 30 comes back as 22 plus the random part.
    m_velocity.y = (up < m_bounceEnergy ? up : m_bounceEnergy) + DrawRandom() * 10.0f;
    m_bounceEnergy *= 0.75f;
    ++m_bounces;
    m_position.y = ground;
}

// ---- AnvilShot ----

AnvilShot::AnvilShot(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                     Transform* model)
    : Projectile(halfSize, radius, spheres, sphereCount, model)
{
    m_type = kTypeAnvil;
}

void AnvilShot::Fire(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t, uint16_t, WeaponRecord* record,
                     WorldObject* shooter)
{
    m_pTarget = nullptr;
    m_targetGuid = 0;
    // Used as it is when the shooter is not a wraith: the drop starts straight above the given
    // position.
    Vec3 start = {position.x, position.y + kAnvilDrop, position.z};
    if (shooter && shooter->m_type == kTypeWraith) {
        Player* player = shooter->OwnerPlayer();
        auto* human = player && player->IsHuman() ? static_cast<HumanPlayer*>(player) : nullptr;
        if (human && human->IsTargetValid()) {
            m_pTarget = human->m_pRememberedTarget;
            m_targetGuid = human->m_rememberedTargetGuid;
            Vec3 aim = position;   // as seen from the shooter
            m_pTarget->GetPosition(&aim);
            start = {aim.x, aim.y + kAnvilDrop, aim.z};
        } else {
            start = {position.x + kAnvilAhead * SineOf(heading), position.y + kAnvilDrop,
                     position.z + kAnvilAhead * CosineOf(heading)};
        }
    }
    Projectile::Fire(guid, start, 0, 0, 0, record, shooter);
    // Replaces the launch velocity with a plain vertical fall; the heading and pitch passed in do
    // not steer the anvil.
    m_velocity = {0.0f, -GetSpeed(), 0.0f};
    SpawnParticleBurst(m_position, {0.0f, 0.0f, 0.0f}, kAnvilBurstSize, &kAnvilDust, 0, 0, 0);
    m_lastBurstTick = gGameTick;
}

void AnvilShot::Move()
{
    // The guid check stops the anvil from following a target object that now has another identity.
    // Snapping x and z before the base move keeps the fall above a moving target; otherwise the
    // anvil drops where it is.
    if (m_pTarget && m_pTarget->m_guid == m_targetGuid) {
        Vec3 aim = m_position;   // as seen from the anvil
        m_pTarget->GetPosition(&aim);
        m_position.x = aim.x;
        m_position.z = aim.z;
    }
    Projectile::Move();
    // The tick is set only in Fire, so the dust trails for the first 32 ticks: launched at 100, it
    // ends after 132.
    if (m_guid && gGameTick - m_lastBurstTick <= 32)
        SpawnParticleBurst(m_position, {0.0f, 0.0f, 0.0f}, kAnvilBurstSize, &kAnvilDust, 0, 0, 0);
}

void AnvilShot::TakeDamage(WorldObject* attacker, float, float, float, const Vec3* impactPoint)
{
    if (m_hitPoints <= 0)
        return;
    // Unlike the grenade, the anvil is not recycled here; HitGround does that.
    Detonate(impactPoint ? *impactPoint : m_position, attacker, 0);
}

// Picks the first variant whose two limits both hold, limits included: 20 vertices with 21 faces
// gives 1, and 127 vertices gives 3. An anvil without a mesh counts as 0 and 0 and gets variant 0.
int AnvilWreckVariant(int vertices, int faces)
{
    static const int kBounds[3][2] = {{20, 20}, {55, 55}, {126, 220}};
    for (int v = 0; v < 3; ++v)
        if (kBounds[v][0] >= vertices && kBounds[v][1] >= faces)
            return v;
    return 3;
}

void AnvilShot::HitGround(Vec3*)
{
    if (gSoundMan)
        gSoundMan->PlaySound(kAnvilLandSound, DistanceSquaredToListener(m_position), 1.0f, 0, 0, 0);
    Player* owner = OwnerPlayer();
    // Loaded plain models are node trees; the root's mesh picks the wreck's capacity.
    auto* root = static_cast<ModelNode*>(m_pModel);
    const ModelPart* mesh = root ? root->m_pPart : nullptr;
    int variant = AnvilWreckVariant(mesh ? mesh->m_vertexCount : 0, mesh ? mesh->m_faceCount : 0);
    // Without an owner no wreck is taken, and the anvil simply disappears.
    auto* object = owner ? static_cast<WorldObject*>(TakeObject(kTypeWreckage, int16_t(variant))) : nullptr;
    if (object && object->m_type == kTypeWreckage) {
        auto* wreck = static_cast<Wreckage*>(object);
        // The wreck is set up from the anvil's model, spheres, pose and guid, so the anvil may be
        // recycled only after this.
        wreck->SetModel(m_pModel, m_pSpheres, m_sphereCount);
        wreck->Start(owner->NewLocalGuid(), m_position, m_heading, m_pitch, m_roll, 0.0f, 0.0f, 0.0f, 0, 75, 0x32,
                     m_guid, 0);
        owner->AddObject(wreck);
    } else if (object) {
        object->Recycle();
    }
    Recycle();
}

// ---- MindGunShot ----

MindGunShot::MindGunShot(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                         SequenceModel* model)
    : Projectile(halfSize, radius, spheres, sphereCount, model)
{
    m_type = kTypeMindGun;
    m_baseSize = TakeSpriteModel(this);
}

MindGunShot::MindGunShot(WorldObject* prototype) : Projectile(prototype)
{
    m_baseSize = TakeSpriteModel(this);
}

void MindGunShot::Fire(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
                       WeaponRecord* record, WorldObject* shooter)
{
    if (gSoundMan)
        gSoundMan->PlaySound(kMindGunSound, DistanceSquaredToListener(position), 1.0f, 0, 0, 0);
    Projectile::Fire(guid, position, heading, pitch, roll, record, shooter);
    // Goes back to the first sequence, the one m_baseSize was read from.
    if (m_pModel)
        static_cast<SequenceModel*>(m_pModel)->SelectSequence(0);
}

void MindGunShot::HandleUniverseTick()
{
    Move();
    if (!m_guid)
        return;
    int32_t life = GetLife();
    // A record without a life has nothing left to shrink through.
    float f = life > 0 ? 1.0f - float(gGameTick - m_launchTick) / float(life) : 0.0f;
    if (f > 1.0f)
        f = 1.0f;
    // Scales from the stored base size rather than the current one, so the shrinking does not
    // compound from tick to tick.
    if (m_pModel)
        static_cast<SequenceModel*>(m_pModel)->m_billboard.SetSizeFloat(f * m_baseSize);
    m_halfSize = {200.0f * f, 200.0f * f, 200.0f * f};
    m_radius = 200.0f * f;
}
