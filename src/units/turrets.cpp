// STAND-IN until the launcher code is built: the launcher on its citadel pad.
#include "units/turret.h"
#include "units/turrets.h"

#include "platform/debuglog.h"
#include "units/upgrade.h"
#include "weapons/explosion.h"
#include "world/objects/obbank.h"
#include "world/objects/weaponrecord.h"
#include "world/sides/player.h"

void BmsLauncher::Recycle()
{
    // The owner is copied and the member cleared before the base recycle. The upgrade is told
    // last, when the launcher no longer points back at it.
    Upgrade* owner = m_pOwningUpgrade;
    m_pOwningUpgrade = nullptr;
    TurretedUnitOf::Recycle();
    if (owner)
        owner->StructureLost(this);
}

int BmsLauncher::PlaceCarried(uint32_t guid, const Vec3& position, uint16_t heading, Upgrade* owner)
{
    // The owner is set before Place() and stays set if placement fails, so the caller has to deal
    // with the link when 0 is returned.
    m_pOwningUpgrade = owner;
    m_charge = 0.0f;
    return Place(guid, position, heading, 0, 0);
}

int BmsLauncher::PlaceAtOnce(uint32_t guid, const Vec3& position, uint16_t heading, Upgrade* owner)
{
    return PlaceCarried(guid, position, heading, owner);
}

void BmsLauncher::ReleaseSilently()
{
    // With the link cleared and the base recycle called directly, the upgrade gets no
    // StructureLost() call.
    m_pOwningUpgrade = nullptr;
    TurretedUnitOf::Recycle();
}

int32_t BmsLauncher::RequestLaunch(float, float, int) { return 1; }

void BmsLauncher::RequestLaunch(const Vec3& point)
{
    m_targetPoint = point;
    m_launchRequested = 1;
    Player* owner = OwnerPlayer();
    WeaponRecord* missile = owner ? owner->m_weaponRecords[kRecordBallisticMissile] : nullptr;
    // Without an owner or a free explosion object the request is recorded but no blast is made. A
    // missing missile record still gives a blast, of size and damage 0.
    auto* blast = owner ? static_cast<Explosion*>(TakeObject(54, 0)) : nullptr;
    if (!blast)
        return;
    Vec3 at = point;
    const float size = missile ? missile->m_explosionSize : 0.0f;
    DebugLog("launcher %u: missile of damage %d lands at %d %d\n", unsigned(m_guid), missile ? int(missile->m_damage) : 0,
             int(point.x), int(point.z));
    blast->StartWithArt(owner->NewLocalGuid(), &at, nullptr, m_type, missile ? missile->m_explosionArt : 0, size, size,
                        missile ? missile->m_damage : 0, missile ? uint32_t(missile->m_blastDamageKind) : 0, 0.0f,
                        kBlastOnGround, 0, 0, 0.0f, -1);
    // The blast joins the owner's objects only after it has been started with its guid.
    owner->AddObject(blast);
}
