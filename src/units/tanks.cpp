// STAND-IN until the tank variants are built: their weapons, and the heavy tank's assault as
// plain orders.
#include "units/tanks.h"

#include "units/unitstats.h"
#include "weapons/weapon.h"
#include "world/sides/imperiumplayer.h"
#include "world/sides/player.h"
#include "world/paths/route.h"
#include "world/units/order.h"

void SwarmLightTank::MakeWeapons(Player* owner)
{
    DeleteGuns();
    if (!owner)
        return;
    auto variant = int16_t(owner->GetStat(m_type, kUnitStatModelVariant, 0));
    WeaponRecord* gun = OwnerRecord(owner, kRecordLightTank, false);
    m_pPrimaryGun = MakeGun(this, variant, gun, PickBySide(1, 163), 5, 5, 1);
    m_pSecondaryGun = MakeGun(this, variant, gun, 1, 5, 5, 1);
}

void PlayerLightTank::MakeWeapons(Player* owner)
{
    DeleteGuns();
    if (!owner)
        return;
    auto variant = int16_t(owner->GetStat(m_type, kUnitStatModelVariant, 0));
    bool boosted = IsUpgraded() != 0;
    m_pPrimaryGun = MakeGun(this, variant, OwnerRecord(owner, kRecordLightTank, boosted), 1, 1, 0, 1);
    m_pSecondaryGun = MakeGun(this, variant, OwnerRecord(owner, kRecordLightTankMissile, boosted), 15, 1, 0, 1);
}

void SwarmHeavyTank::MakeWeapons(Player* owner)
{
    DeleteGuns();
    if (!owner)
        return;
    auto variant = int16_t(owner->GetStat(m_type, kUnitStatModelVariant, 0));
    WeaponRecord* own = owner->IsImperium() ? static_cast<ImperiumPlayer*>(owner)->m_pMindGunRecord : nullptr;
    m_pPrimaryGun = MakeGun(this, variant, own, 20, 1, 0, 0);
    m_pSecondaryGun =
        MakeGun(this, variant, OwnerRecord(owner, kRecordHeavyTankMissile, IsUpgraded() != 0), 15, 1, 0, 0);
}

void SwarmHeavyTank::StartAssault(WorldObject* target, Route* route)
{
    if (!target)
        return;
    const Vec3 at = target->m_position;
    PushOrder(2, kOrderAttack, target, &at, 0, 0, 0);
    // The cells are pushed from the target outward, so the one nearest the tank runs first.
    for (RouteChunk* c = route ? route->StartWalk() : nullptr; c; c = c->NextCell()) {
        const Vec3 p = {float(c->m_x[c->m_readIndex]) * 1024.0f, kAnyHeight, float(c->m_z[c->m_readIndex]) * 1024.0f};
        PushOrder(2, kOrderMoveTo, nullptr, &p, 1, 0, 0);
    }
}
