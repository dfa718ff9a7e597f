// Projectiles: launch, the per-tick flight with its one contact, the ground test, the
// explosion at the end, and the heading along the flight.
#include "weapons/projectile.h"

#include "mission/missionloop.h"
#include "platform/nodepool.h"
#include "player/chat.h"
#include "render/terrain.h"
#include "render/terrainheight.h"
#include "sound/soundman.h"
#include "units/gate.h"
#include "weapons/effectobject.h"
#include "weapons/explosion.h"
#include "world/objects/obbank.h"
#include "world/objects/typecodes.h"
#include "world/sides/player.h"
#include "world/objects/proximity.h"
#include "world/units/unit.h"
#include "world/objects/weaponrecord.h"
#include "world/objects/worldgrid.h"

#include <cmath>

// Runs a projectile from launch to its end. Fire stores the record and shooter before launching;
// each Move then flies one step, looks for a contact in the neighbouring grid cells, exchanges
// hits and tests the box against the terrain. A touch or a ground hit goes through Detonate, which
// takes an explosion from the bank and gives it to the owning player, and ends in Recycle.
// Expiring or leaving the world recycles without a blast. The record may be null, and its values
// then read as 0.
uint16_t gLaserVariant = 0;

namespace {

constexpr uint32_t kUntouchable = 0x20 | 0x200000;   // blasts, and objects teleporting in
constexpr uint8_t kSplashCell = 0x10 | 0x40;

// The alliance table is flat, ten slots to a row: slots 2 and 7 read entry 27. A slot of 10 or
// more is allied with no one.
bool Allied(int a, int b) { return a < 10 && b < 10 && gAlliances[a * 10 + b] != 0; }

uint8_t CellFlagsUnder(const Vec3& p)
{
    if (!gTerrainCells)
        return 0;
    // Cells are 512 units wide and rows run along z: x 1300, z 600 gives column 2, row 1, entry
    // 258. The masks wrap both axes at 256, so a position off the map still reads inside the
    // table.
    return gTerrainCells[((int(p.z) >> 9) & 255) * 256 + ((int(p.x) >> 9) & 255)].flags;
}

}  // namespace

Projectile::Projectile() { m_flags |= kProjectileFlags; }

Projectile::Projectile(WorldObject* prototype) : BallisticObject(prototype) { m_flags |= kProjectileFlags; }

Projectile::Projectile(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                       Transform* model)
    : BallisticObject(halfSize, radius, spheres, sphereCount, model)
{
    m_flags |= kProjectileFlags;
}

void Projectile::Fire(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
                      WeaponRecord* record, WorldObject* shooter)
{
    m_launchTick = gGameTick;
    // Must be set before Launch, since GetSpeed reads the speed from this record.
    m_pRecord = record;
    m_pShooter = shooter;
    m_shooterGuid = shooter ? shooter->m_guid : 0;
    Launch(guid, position, heading, pitch, roll, GetSpeed());
}

// The last tick of life still counts: launched at 100 with a life of 50, it flies through tick 150
// and expires at 151.
int Projectile::IsExpired() { return m_launchTick + GetLife() < gGameTick; }

int32_t Projectile::GetDamage()
{
    int32_t damage = m_pRecord ? m_pRecord->m_damage : 0;
    // Only the direct hit is raised (25 becomes 100); Detonate passes the record's blast damage on
    // unchanged.
    if (gIgnoreArmour && m_pShooter && gLocalPlayer && m_pShooter->OwnerSlot() == gLocalPlayer->m_slot)
        damage *= 4;
    return damage;
}

int32_t Projectile::GetDamageKind() const { return m_pRecord ? m_pRecord->m_damageKind : 0; }

float Projectile::GetSpeed() const { return m_pRecord ? m_pRecord->m_speed : 0.0f; }

int32_t Projectile::GetLife() const { return m_pRecord ? m_pRecord->m_life : 0; }

void Projectile::Move()
{
    ApplyGravity();
    Integrate();
    if (!IsInsideWorld() || IsExpired()) {
        Recycle();
        return;
    }
    // Off the grid while contacts and ground are tested; only a projectile that survives both is
    // registered again at the end.
    gWorldGrid.Unregister(this);
    HandleCollisions(m_position);
    // A projectile touched back is gone after the first hit.
    if (!ExchangeHits())
        return;
    Vec3 normal;
    if (TouchesGround(&normal)) {
        HitGround(&normal);
        return;
    }
    gWorldGrid.Register(this);
}

int Projectile::HandleCollisions(const Vec3& position)
{
    CellNeighbourhood* around = gWorldGrid.GetNeighbourhood(position.x, position.z);
    if (!around)
        return 0;
    int own = OwnerSlot();
    for (ObjectRoot* head : around->cells) {
        // The head is only an anchor, so the walk starts behind it. The first touch in list order
        // wins, not the nearest.
        for (ObjectRoot* node = head->m_next; node; node = node->m_next) {
            auto* other = static_cast<WorldObject*>(node);
            if (other == this || other == m_pShooter || (other->m_flags & kUntouchable))
                continue;
            // Inside this switch, continue moves on to the next object, while break leads to the
            // touch test below.
            switch (other->m_type) {
            case kTypeMine:
                if (m_type == kTypeMineCanister && Allied(own, other->OwnerSlot()))
                    continue;
                break;
            case kTypeSoldier:
                // Allied soldiers are passed through unless the shooter is a unit flagged to hit
                // them. The unit flag has to be tested before the cast to Unit.
                if (Allied(own, other->OwnerSlot()) &&
                    !(m_pShooter && (m_pShooter->m_flags & kObjectUnit) &&
                      (static_cast<Unit*>(m_pShooter)->m_unitFlags & kUnitHitsAlliedSoldiers)))
                    continue;
                break;
            case kTypeTeleporter:
            case kTypeCheckpoint:
                continue;
            case kTypeGate:
                if (GetGateState(*other) == kGateLowered)
                    continue;
                break;
            default:
                break;
            }
            Vec3 contact;
            if (!other->CollideWith(this, &contact))
                continue;
            AddContact(other, contact);
            return 1;
        }
    }
    return 0;
}

void Projectile::TakeDamage(WorldObject* attacker, float, float, float, const Vec3* impactPoint)
{
    if (m_hitPoints <= 0)
        return;
    // The attacker here is the object touched, so it becomes the one the explosion may ride on.
    Detonate(impactPoint ? *impactPoint : m_position, attacker, 0);
    Recycle();
}

int Projectile::TouchesGround(Vec3* normal)
{
    // The points' signs by axis, so that the transform runs as one loop over plain arrays
    // (padded to a whole number of vectors; the last three are not tested).
    static const float kSignX[12] = {-1, -1, 1, 1, 0, -1, -1, 1, 1, 0, 0, 0};
    static const float kSignY[12] = {-1, -1, -1, -1, -1, 1, 1, 1, 1, 0, 0, 0};
    static const float kSignZ[12] = {-1, 1, -1, 1, 0, -1, 1, -1, 1, 0, 0, 0};
    float px[12], py[12], pz[12];
    const float(*m)[4] = m_matrix.m;
    // Turns each box point into world space with the current matrix. Entry 4 has signs 0, -1, 0:
    // with a half height of 3 it lies 3 units below the centre along the object's own axis.
    for (int i = 0; i < 12; ++i) {
        float x = kSignX[i] * m_halfSize.x, y = kSignY[i] * m_halfSize.y, z = kSignZ[i] * m_halfSize.z;
        px[i] = m[0][0] * x + m[0][1] * y + m[0][2] * z + m[0][3];
        py[i] = m[1][0] * x + m[1][1] * y + m[1][2] * z + m[1][3];
        pz[i] = m[2][0] * x + m[2][1] * y + m[2][2] * z + m[2][3];
    }
    // Upper corners are tested too, because a pitched or rolled box can touch with them first.
    for (int i = 0; i < 9; ++i) {
        if (py[i] < GetTerrainHeight(px[i], pz[i])) {
            float n[3];
            GetTerrainNormal(n, px[i], pz[i]);
            *normal = {n[0], n[1], n[2]};
            return 1;
        }
    }
    return 0;
}

void Projectile::HitGround(Vec3*)
{
    uint8_t flags = CellFlagsUnder(m_position);
    if (flags & kSplashCell)
        SpawnGroundSplash(flags, this);
    else
        Detonate(m_position, nullptr, 1);
    Recycle();
}

void Projectile::Detonate(const Vec3& point, WorldObject* hitObject, int hitGround)
{
    DetonateWithBlast(point, hitObject, hitGround, m_pRecord ? m_pRecord->m_blastDamage : 0);
}

void Projectile::DetonateWithBlast(const Vec3& point, WorldObject* hitObject, int hitGround, int32_t blastDamage)
{
    // An explosion without blast damage is only for show, so it is left out when no tank is near.
    if (blastDamage == 0 && !IsNearAnyTank(this, nullptr))
        return;
    Player* owner = OwnerPlayer();
    if (!owner)
        return;
    // Explosions ride mobile objects only; on anything else the blast stays at the point.
    if (hitObject && !(hitObject->m_flags & kObjectMobile))
        hitObject = nullptr;
    auto* blast = static_cast<Explosion*>(TakeObject(kTypeExplosion, 0));
    if (!blast)
        return;

    // A ground hit below the terrain goes back along the flight onto the ground's plane.
    Vec3 at = point;
    if (hitGround) {
        float depth = GetTerrainHeight(point.x, point.z) - point.y;
        float n[3];
        GetTerrainNormal(n, point.x, point.z);
        float into = n[0] * m_velocity.x + n[1] * m_velocity.y + n[2] * m_velocity.z;
        if (depth > 0.0f && into < 0.0f) {
            // Solves for the time back to the plane through the ground above the point. With depth
            // 2, normal (0, 1, 0) and velocity (30, -10, 0), into is -10 and t is 0.2: the point
            // moves 6 back in x and 2 up. Requiring into below 0 also rules out dividing by zero.
            float t = -(n[1] * depth) / into;
            at = {point.x - t * m_velocity.x, point.y - t * m_velocity.y, point.z - t * m_velocity.z};
        }
    }

    uint16_t art = m_pRecord ? m_pRecord->m_explosionArt : 0;
    float size = m_pRecord ? m_pRecord->m_explosionSize : 0.0f;
    uint32_t kind = m_pRecord ? uint32_t(m_pRecord->m_blastDamageKind) : 0;
    blast->StartWithArt(owner->NewLocalGuid(), &at, hitGround ? nullptr : hitObject,
                        m_pShooter ? m_pShooter->m_type : 0, art, size, size, blastDamage, kind, 0.0f,
                        kBlastSparesOwner | kBlastNoSmoke, 0, 0, 0.0f, -1);
    if (hitGround)
        OnGroundImpact(at);
    else
        OnObjectImpact(at);
    owner->AddObject(blast);
    if (gSoundMan && m_pRecord)
        gSoundMan->PlaySoundAt(m_pRecord->m_impactSound, &blast->m_position, 1.0f, kSoundAttenuate | kSoundPan, 0);
}

void Projectile::OrientToVelocity()
{
    const Vec3& v = m_velocity;
    float s = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (s == 0.0f)
        return;
    int pitch = AsinAngle(-v.y / s);
    int heading = 0;
    // Straight up or down has no heading: 0, and the pitch stays as computed.
    if (pitch != 512 && pitch != -512) {
        // Dividing by the horizontal speed gives the heading's sine; rounding can push it just
        // past 1, hence the clamp.
        float sine = v.x / (s * CosineOf(pitch));
        if (sine > 1.0f)
            sine = 1.0f;
        else if (sine < -1.0f)
            sine = -1.0f;
        int a = AsinAngle(sine);
        // The arcsine covers only the half circle with z forward, so backward flight is mirrored:
        // velocity (1, 0, -1) gives a = 256 and heading 768.
        heading = v.z < 0.0f ? 1024 - a : a;
    }
    m_heading = uint16_t(heading & kAngleMask);
    m_pitch = uint16_t(pitch & kAngleMask);
}

WorldObject* GetShooter(const WorldObject& o)
{
    // Whatever carries this flag is cast to Projectile, so only classes derived from it may set
    // it.
    if (!(o.m_flags & kObjectDamaging))
        return nullptr;
    return static_cast<const Projectile&>(o).m_pShooter;
}

uint32_t GetShooterGuid(const WorldObject& o)
{
    if (!(o.m_flags & kObjectDamaging))
        return 0;
    // Reads the copy made at firing, without following the shooter pointer.
    return static_cast<const Projectile&>(o).m_shooterGuid;
}
