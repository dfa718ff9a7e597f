// The jammer: its rise and hum, its protected circle, its death and saved record, and the
// satellite strike's placement, refused inside an unallied jammer's circle.
#include "units/jammer.h"

#include "mission/missionloop.h"
#include "net/netgame.h"
#include "net/session.h"
#include "net/takeover.h"
#include "net/tickmsg.h"
#include "platform/debuglog.h"
#include "platform/savestream.h"
#include "render/terrainheight.h"
#include "sound/soundman.h"
#include "units/unitstats.h"
#include "weapons/ksatstrike.h"
#include "weapons/particleburst.h"
#include "world/objects/objtype.h"
#include "world/objects/worldrules.h"
#include "world/sides/player.h"

namespace {

// Runs the jammer from placement to death and answers whether a point lies in hostile jamming.
// Place sets the starting height, the rise tick and the owner's radius and jamming value;
// HandleUniverseTick then lifts the body until m_standing becomes 1. That mark steers the rest:
// the spin, the two statistics and Protects all read it. IsPointJammed walks the players' object
// lists and asks Protects of each jammer it finds, and KsatStrike::TryPlace asks IsPointJammed
// before it places or sends a strike.
constexpr int16_t kHumSound = 73;
constexpr int16_t kRefusalSound = 7;
constexpr uint32_t kPrototypeFlags = 0x2000000;
constexpr uint32_t kCloneFlags = 0x2008000;
constexpr int16_t kSpinStep = 20;

const ParticleBurstDesc kRefusalBurst = {1, 0.03f, 0.08f, 0.01f, 0.02f, 0.0f, 360.0f, 25.0f, -25.0f, 20, 312, 9, 0, 0};

void Hum(const Jammer& j)
{
    if (gSoundMan)
        gSoundMan->PlaySound(kHumSound, DistanceSquaredToListener(j.m_position), 1.0f, 0.5f, 0, 0);
}

}  // namespace

Jammer::Jammer(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model)
    : MobileObject(halfSize, radius, spheres, sphereCount, model)
{
    m_type = kTypeJammer;
    m_flags |= kPrototypeFlags;
}

Jammer::Jammer(WorldObject* prototype) : MobileObject(prototype)
{
    m_type = kTypeJammer;
    m_flags |= kCloneFlags;
}

int Jammer::Place(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t, uint16_t)
{
    Vec3 at = position;
    const float ground = GetTerrainHeight(at.x, at.z);
    if (gSessionState == kSessionMission) {
        // Starts one half-height below the ground, so the body is just buried. With a half-height
        // of 203 the rise runs from ground - 203 to ground + 203.
        m_standing = 0;
        m_riseStartTick = gGameTick;
        at.y = ground - m_halfSize.y;
    } else {
        m_standing = 1;
        m_riseStartTick = 0;
        at.y = ground + m_halfSize.y;
    }
    if (!MobileObject::Place(guid, at, heading, 0, 0))
        return 0;
    Player* owner = OwnerPlayer();
    // Both values are read once here, so a later change in the owner's statistics leaves this
    // jammer as it was. Without an owner both are 0 and it protects nothing.
    m_radius = owner ? float(owner->GetStat(kTypeJammer, kUnitStatBlastSize, 0)) : 0.0f;
    m_jamming = owner ? owner->GetStat(kTypeJammer, kUnitStatShotType, 0) : 0;
    return 1;
}

void Jammer::HandleUniverseTick()
{
    if (!m_standing) {
        // The factor is 1/406, one tick's share of the full height over kJammerRiseTicks, and the
        // two must change together. A half-height of 203 gives 1 unit a tick.
        m_position.y += 2.0f * m_halfSize.y * 0.0024630541f;
        if (gGameTick >= m_riseStartTick + kJammerRiseTicks) {
            m_standing = 1;
            Hum(*this);
        }
        UpdateMatrix();
        UpdateWorldPoints();
    } else if (gGameTick % kJammerHumTicks == 0) {
        Hum(*this);
    }
}

void Jammer::UpdateRenderState()
{
    m_renderPosition = m_position;
    if (m_standing) {
        m_renderHeading = uint16_t((m_renderHeading + kSpinStep) & kAngleMask);
    } else {
        // The spin builds up with the rise in whole steps: 203 ticks in, 203 * 20 / 406 = 10 a
        // call, and below 21 ticks it is still 0. The clamp holds it to 0..20 when the last run
        // tick lies outside the rise.
        int32_t step = (gLastRunTick - m_riseStartTick) * kSpinStep / kJammerRiseTicks;
        step = step < 0 ? 0 : step > kSpinStep ? kSpinStep : step;
        m_renderHeading = uint16_t((m_renderHeading + step) & kAngleMask);
    }
    UpdateRenderMatrix();
    UpdateRenderPoints();
    if (m_pModel)
        m_pModel->Render();
}

// A rising jammer answers 0 here and in GetArmorClass; the base values count only once it stands.
int32_t Jammer::GetStat1() { return m_standing ? WorldObject::GetStat1() : 0; }

int32_t Jammer::GetArmorClass() { return m_standing ? WorldObject::GetArmorClass() : 0; }

void Jammer::Destroy(WorldObject*)
{
    Player* owner = OwnerPlayer();
    const int variant = owner ? owner->GetStat(kTypeJammer, kUnitStatModelVariant, 0) : 0;
    WorldObject::Explode(0, 4, 0xFFFF);
    const ObjectTypeInfo& row = gObjectTypes[kTypeJammer];
    // The variant indexes both wreck arrays, so one outside the row's count leaves the explosion
    // without debris.
    if (row.wreckPieceCounts && row.wreckPieceLists && variant >= 0 && variant < row.variantCount)
        SpawnDebris(row.wreckPieceCounts[variant], row.wreckPieceLists[variant], 30.0f, 0.0f, 0);
}

bool Jammer::Protects(const Vec3& point) const
{
    if (!m_standing || m_jamming == 0 || m_guid == 0 || m_hitPoints <= 0)
        return false;
    // Height is ignored, and squares are compared to spare a root. With radius 500, a point 300 by
    // 400 away is exactly on the edge and not protected.
    const float dx = m_position.x - point.x, dz = m_position.z - point.z;
    return dx * dx + dz * dz < m_radius * m_radius;
}

void Jammer::Save(SaveStream& stream)
{
    // Load must read these four values in this same order, ahead of the base record.
    stream.WriteFloat(m_radius).WriteInt(m_jamming).WriteInt(m_standing).WriteInt(m_riseStartTick);
    MobileObject::Save(stream);
}

int Jammer::Load(SaveStream& stream)
{
    stream.ReadFloat(&m_radius).ReadInt(&m_jamming).ReadInt(&m_standing).ReadInt(&m_riseStartTick);
    // The radius test is written as a negated range so that a NaN, which fails every comparison,
    // is refused too.
    if (stream.Failed() || m_standing < 0 || m_standing > 1 || !(m_radius >= 0.0f && m_radius <= kWorldSize)) {
        DebugLog("Saved jammer refused: standing %d radius %f\n", int(m_standing), double(m_radius));
        m_standing = 0;
        Recycle();
        return 0;
    }
    return MobileObject::Load(stream);
}

bool IsPointJammed(const Vec3& point, int ownerSlot)
{
    for (int slot = 0; slot < kPlayerSlots; ++slot) {
        Player* p = gPlayers[slot];
        if (!p || !p->m_active || slot == ownerSlot || IsAllied(slot, ownerSlot))
            continue;
        // m_listD is only the list's head, so the walk starts at its successor. The type test must
        // come before the cast to Jammer.
        for (WorldObject* o = p->m_listD.m_pOwnerNext; o; o = o->m_pOwnerNext)
            if (o->m_type == kTypeJammer && static_cast<Jammer*>(o)->Protects(point))
                return true;
    }
    return false;
}

int32_t KsatStrike::TryPlace(uint32_t guid, const Vec3& position)
{
    // The low six bits of a guid hold the owner's slot: 0x1C5 & 63 is slot 5.
    const int owner = int(guid & 63);
    // Tested before the base Place, so a refused strike is neither placed nor sent.
    if (IsPointJammed(position, owner)) {
        const float size = m_radius;
        SpawnParticleBurst(Vec3{position.x, 4000.0f, position.z}, Vec3{0.0f, -40.0f, 0.0f}, size, &kRefusalBurst, 0,
                           0, 0);
        SpawnParticleBurst(Vec3{position.x, 4100.0f, position.z}, Vec3{0.0f, -10.0f, 0.0f}, size, &kRefusalBurst, 0,
                           0, 0);
        SpawnParticleBurst(Vec3{position.x, 4200.0f, position.z}, Vec3{0.0f, 0.0f, 0.0f}, size, &kRefusalBurst, 0, 0,
                           0);
        if (gSoundMan)
            gSoundMan->PlaySound(kRefusalSound, DistanceSquaredToListener(position), 1.0f, 0.0f, 0, 0);
        return 0;
    }
    if (!MobileObject::Place(guid, position, 0, 0, 0))
        return 0;
    // A strike that is itself being applied from a net message is not sent on again, which would
    // echo it between machines.
    if (gIsMultiplayer && gNetGame && !gApplyingNetMessage) {
        const bool computer = owner == kImperiumSlot || owner == kRebelSlot;
        if (computer && (!gIsHost || gLocalHostQuitting))
            DebugLog("%x: Strange -- creating id=%x when not host\n", unsigned(guid), unsigned(owner));
        else
            gNetGame->SendStrike(guid, position);
    }
    return 1;
}
