// The laser bolt: the base flight with a heavy turret's spark trail, the splash of a ground
// hit on water or lava, and the spinning draw with its beam parts.
#include "weapons/lasershot.h"

#include "mission/missionloop.h"
#include "render/terrain.h"
#include "render/transform.h"
#include "sound/soundman.h"
#include "weapons/particleburst.h"
#include "weapons/shatter.h"
#include "world/objects/typecodes.h"
#include "world/sides/player.h"

#include <cstring>

namespace {
constexpr uint16_t kSplashSound = 7;
// Either bit alone is enough for a splash, since Detonate tests the cell's flags with a plain AND.
constexpr uint8_t kSplashCells = kTerrainDeep | kTerrainBlocked;

// Blue sparks for the Imperium's heavy turrets, amber for the others'.
const ParticleBurstDesc kImperiumTrail = {kBurstDamped, 0.005f, 0.02f, 0.0f, 0.05f, 0.0f, 360.0f, -30.0f, 30.0f, 6, 12, 96, 102, 12};
const ParticleBurstDesc kHumanTrail = {kBurstDamped, 0.005f, 0.02f, 0.0f, 0.05f, 0.0f, 360.0f, -30.0f, 30.0f, 6, 12, 48, 40, 12};

}  // namespace

// Hands out a reference to a shared constant, so a caller that wants other values must change a
// copy, as Move does.
const ParticleBurstDesc& HeavyTurretTrail(int ownerSlot) { return ownerSlot == kImperiumSlot ? kImperiumTrail : kHumanTrail; }

LaserShot::LaserShot(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                     Transform* model, int32_t partCount, Transform** parts, const float* offsets)
    : Projectile(halfSize, radius, spheres, sphereCount, model)
{
    m_type = 0;
    // Clamped to 0 to 4 because every later loop runs over fixed arrays by this count; given 6
    // parts, the bolt keeps the first 4.
    m_partCount = partCount < 0 ? 0 : partCount > kMaxBeamParts ? kMaxBeamParts : partCount;
    for (int i = 0; i < m_partCount; ++i) {
        m_pParts[i] = parts ? parts[i] : nullptr;
        m_partOffsets[i] = offsets ? Vec3{offsets[3 * i], offsets[3 * i + 1], offsets[3 * i + 2]} : Vec3{0, 0, 0};
    }
}

LaserShot::LaserShot(WorldObject* prototype) : Projectile(prototype)
{
    auto* source = static_cast<LaserShot*>(prototype);
    m_partCount = source->m_partCount;
    for (int i = 0; i < m_partCount; ++i) {
        // Each clone needs its own part, since the destructor deletes the parts and
        // UpdateRenderState writes a matrix into them.
        m_pParts[i] = source->m_pParts[i] ? source->m_pParts[i]->Clone() : nullptr;
        m_partOffsets[i] = source->m_partOffsets[i];
    }
}

LaserShot::~LaserShot()
{
    for (int i = 0; i < m_partCount; ++i)
        delete m_pParts[i];
}

void LaserShot::Move()
{
    Projectile::Move();
    // Tested after the base move, so a bolt whose guid is 0 by then leaves no sparks.
    if (!m_guid || !m_pShooter || m_pShooter->m_type != kTypeHeavyTurret)
        return;
    // The count rises with the turret's tech level for this burst only.
    ParticleBurstDesc trail = HeavyTurretTrail(OwnerSlot());
    Player* owner = OwnerPlayer();
    int level = owner ? owner->GetTechLevel(kTypeHeavyTurret) : 0;
    // One more spark for every two levels: level 5 adds 2, level 1 adds none.
    trail.count += uint32_t(level > 0 ? level / 2 : 0);
    SpawnParticleBurst(m_position, {0.0f, 0.0f, 0.0f}, 70.0f, &trail, m_heading, m_pitch + 512, 0);
}

void LaserShot::HitGround(Vec3*)
{
    // Must come before Recycle, as it still needs the bolt's position and owner.
    Detonate(m_position, nullptr, 1);
    Recycle();
}

void LaserShot::Detonate(const Vec3& point, WorldObject* hitObject, int hitGround)
{
    uint8_t flags = 0;
    // Cells are 512 units wide and the index wraps at 256: x 1300 gives column 2, z 600 gives row
    // 1. For a hit on an object the flags stay 0, which leads to the base detonation.
    if (hitGround && gTerrainCells)
        flags = gTerrainCells[((int(point.z) >> 9) & 255) * kTerrainSize + ((int(point.x) >> 9) & 255)].flags;
    if (!(flags & kSplashCells)) {
        Projectile::Detonate(point, hitObject, hitGround);
        return;
    }
    // The splash replaces the base detonation altogether, so the hit object is not passed on here.
    SpawnGroundDebris(this, 15, 0.0f, 20.0f, 0.0f);
    if (gSoundMan)
        gSoundMan->PlaySoundAt(kSplashSound, &m_position, 1.0f, kSoundAttenuate | kSoundPan, 0);
}

void LaserShot::UpdateRenderMatrix()
{
    uint16_t roll = m_renderRoll;
    // The roll comes from the run tick and is put back after the matrix is built, so the spin
    // shows only in the matrix and does not add up from frame to frame.
    m_renderRoll = uint16_t((roll + 128 * gLastRunTick) & kAngleMask);
    Projectile::UpdateRenderMatrix();
    m_renderRoll = roll;
}

void LaserShot::UpdateRenderState()
{
    Projectile::UpdateRenderState();
    // Each beam part is drawn with the bolt's render matrix moved to its offset.
    if (!m_pModel)
        return;
    // Three rows of four, the last column being the position. The parts take the rotation as it
    // is, and their offsets turn with the bolt: unrotated at (100, 50, 0), an offset of (0, 0, 20)
    // puts the part at (100, 50, 20).
    const float* r = m_pModel->m_matrix;
    for (int i = 0; i < m_partCount; ++i) {
        Transform* part = m_pParts[i];
        if (!part)
            continue;
        const Vec3& o = m_partOffsets[i];
        for (int row = 0; row < 3; ++row) {
            const float* m = r + row * 4;
            for (int col = 0; col < 3; ++col)
                part->m_matrix[row * 4 + col] = m[col];
            part->m_matrix[row * 4 + 3] = m[0] * o.x + m[1] * o.y + m[2] * o.z + m[3];
        }
        part->Render();
    }
}
