// STAND-IN until the ballistic missile is built: a missile a launcher fires lands at once at
// the launcher's target point, as a blast of the missile record's damage.
#include "weapons/missiles.h"

#include "platform/debuglog.h"
#include "units/bmslauncher.h"
#include "weapons/explosion.h"
#include "world/objects/obbank.h"
#include "world/objects/weaponrecord.h"
#include "world/sides/player.h"

void BallisticMissile::Fire(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
                            WeaponRecord* record, WorldObject* shooter)
{
    m_landed = 0;
    Projectile::Fire(guid, position, heading, pitch, roll, record, shooter);
    if (!shooter || shooter->m_type != kTypeBmsLauncher)
        return;
    Vec3 at = static_cast<BmsLauncher*>(shooter)->m_targetPoint;
    Player* owner = shooter->OwnerPlayer();
    auto* blast = owner ? static_cast<Explosion*>(TakeObject(54, 0)) : nullptr;
    if (blast) {
        const float size = record ? record->m_explosionSize : 0.0f;
        DebugLog("launcher %u: missile of damage %d lands at %d %d\n", unsigned(shooter->m_guid),
                 record ? int(record->m_damage) : 0, int(at.x), int(at.z));
        blast->StartWithArt(owner->NewLocalGuid(), &at, nullptr, shooter->m_type, record ? record->m_explosionArt : 0,
                            size, size, record ? record->m_damage : 0,
                            record ? uint32_t(record->m_blastDamageKind) : 0, 0.0f, kBlastOnGround, 0, 0, 0.0f, -1);
        owner->AddObject(blast);
    }
    // Its flight is over: gone on its first tick.
    m_velocity = {0.0f, 0.0f, 0.0f};
    m_landed = 1;
}

int BallisticMissile::IsExpired() { return m_landed || Projectile::IsExpired(); }
