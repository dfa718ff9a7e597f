// World object damage and destruction: how much a hit takes by the attacker's kind, the
// damage table and alliances (and the difficulty in single player), what happens when the
// hit points run out, who is credited with a kill, how a dying object explodes, and when
// the local player hears that one of its citadel buildings is under attack.
#include "world/objects/worldobject.h"

#include "ai/imperiumai.h"
#include "ai/teamsim.h"
#include "mission/missionloop.h"
#include "net/netgame.h"
#include "shell/callbacks.h"
#include "sound/soundman.h"
#include "units/citadel.h"
#include "units/unitstats.h"
#include "units/upgrade.h"
#include "weapons/damagetable.h"
#include "weapons/explosion.h"
#include "weapons/projectile.h"
#include "weapons/wreckage.h"
#include "world/sides/humanplayer.h"
#include "world/objects/obbank.h"
#include "world/objects/objtype.h"
#include "world/objects/typecodes.h"
#include "world/units/unit.h"
#include "world/objects/worldrules.h"

#include <cmath>

namespace {

// Repeated warnings: another site after 160 ticks, the same site after 320.
constexpr int32_t kWarningOtherSiteTicks = 160;
constexpr int32_t kWarningSameSiteTicks = 320;
// No warning while the local player drives within 10000 units of the building.
constexpr float kWarningNearSquared = 1.0e8f;

// Wreckage impacts count speeds above 15 units per tick, at most 50.
constexpr float kImpactSpeedFloor = 15.0f;
constexpr float kImpactSpeedCap = 50.0f;

bool IsScenery(int type) { return type >= kTypeScenery && type <= kTypeSceneryLast; }

// A blast of type 54 at the point, started as a dying object's explosion and handed to the
// owner; nothing when the bank has no free explosion.
Explosion* StartDeathExplosion(Player* owner, Vec3 at, uint8_t sourceType, int kind, float size)
{
    auto* blast = static_cast<Explosion*>(TakeObject(kTypeExplosion, 0));
    if (!blast)
        return nullptr;
    blast->StartWithArt(owner->NewLocalGuid(), &at, nullptr, sourceType, uint16_t(kind), size, size, 0, 0, 0.0f, 4,
                        0, 0, 0.0f, -1);
    owner->AddObject(blast);
    return blast;
}

}  // namespace

void WorldObject::Destroy(WorldObject*)
{
    Speak(1);
    int extra = int(2.0f * DrawRandom()) + 1;
    Explode(0, extra, 0xFFFF);
}

void WorldObject::Explode(int kind, int extraCount, uint16_t soundId)
{
    Player* owner = OwnerPlayer();
    if (!owner)
        return;
    Explosion* blast = StartDeathExplosion(owner, m_position, m_type, kind, 2.0f * m_radius);
    if (soundId != 0xFFFF && gSoundMan)
        gSoundMan->PlaySound(soundId, blast ? DistanceSquaredToListener(blast->m_position)
                                            : DistanceSquaredToListener(m_position),
                             1.0f, 0, 0, 0);
    float half = 0.5f * m_radius;
    for (int i = 0; i < extraCount; ++i) {
        Vec3 at = m_position;
        at.x = 2.0f * DrawRandom() >= 1.0f ? at.x - half : at.x + half;
        at.y = 2.0f * DrawRandom() >= 1.0f ? at.y - half : at.y + half;
        at.z = 2.0f * DrawRandom() >= 1.0f ? at.z - half : at.z + half;
        StartDeathExplosion(owner, at, m_type, kind, 1.5f * m_radius);
    }
}

void WorldObject::CreditKill(WorldObject* killer)
{
    bool network = gIsMultiplayer && gNetGame;
    if (!killer) {
        if (network)
            gNetGame->SendKill(m_guid, 0);
        return;
    }
    if (network)
        gNetGame->SendKill(m_guid, killer->m_guid);

    Player* victimOwner = OwnerPlayer();
    if (victimOwner && IsTeamSimulatedHere(OwnerSlot()))
        victimOwner->m_counters.CountLoss(m_type);

    Player* killerOwner = killer->OwnerPlayer();
    if (!killerOwner)
        return;
    if (killerOwner->IsHuman()) {
        if (killer->m_type < kTypeWraith) {
            if (WorldObject* shooter = GetShooter(*killer))
                killerOwner->m_counters.CountKillByType(shooter->m_type);
        } else if (killer->m_type < kTypeExplosion) {
            killerOwner->m_counters.CountKillByType(killer->m_type);
        }
    }
    if (killerOwner != victimOwner && IsTeamSimulatedHere(killer->OwnerSlot())) {
        if (m_type < kObjectTypeCount)
            killerOwner->EarnMoney(gObjectTypes[m_type].bounty);
        killerOwner->m_counters.CountKill(m_type);
    }
}

void WorldObject::WarnUnderAttack()
{
    if (!IsCitadelStructureType(m_type))
        return;
    CitadelSite* site = GetBuildingSite(*this);
    if (!site || !gLocalPlayer || site->m_owner != gLocalPlayer)
        return;
    auto* local = static_cast<HumanPlayer*>(gLocalPlayer);
    int32_t since = gGameTick - local->m_lastWarningTick;
    if (since <= kWarningSameSiteTicks && (since <= kWarningOtherSiteTicks || site->m_id == local->m_lastWarningSite))
        return;
    if (const WorldObject* vehicle = local->m_pControlledVehicle) {
        float dx = m_position.x - vehicle->m_position.x;
        float dz = m_position.z - vehicle->m_position.z;
        if (dx * dx + dz * dz <= kWarningNearSquared)
            return;
    }
    local->SpeakCitadelWarning(site->m_id, site->GetCentre());
}

void WorldObject::TakeDamage(WorldObject* attacker, float, float, float, const Vec3*)
{
    if (m_hitPoints <= 0 || !attacker)
        return;
    uint8_t kind = attacker->m_type;
    if (!IsFallingUpgrade(*attacker) && !(attacker->m_flags & kObjectDamaging) && !IsBlast(*attacker) &&
        kind != kTypeWreckage && kind != kTypeKsatStrike)
        return;
    // A hit on a building would also calm the unit its site names; no site record names one.
    bool building = (m_flags & kObjectBuilding) != 0;

    int32_t damage = ComputeDamage(attacker);
    m_hitPoints -= damage;
    if (m_hitPoints <= 0) {
        Destroy(attacker);
        Recycle();
        return;
    }

    if (damage > 0 && gIsMultiplayer && gNetGame) {
        // The machine of the human who hit it announces; else the machine owning the victim.
        int attackerSlot = attacker->OwnerSlot();
        bool byLocalHuman = attackerSlot < kHumanSlots && gLocalPlayer && attackerSlot == gLocalPlayer->m_slot;
        if (byLocalHuman || IsLocallyOwned())
            gNetGame->SendHitPointsDown(m_guid, m_hitPoints);
    }

    if (!building || (m_flags & kObjectTeleportingOut))
        return;
    if (OwnerSlot() == kImperiumSlot) {
        if (m_type == kTypeBmsLauncher || (m_flags & kObjectOnPad))
            RecordImperiumCitadelAttack(GetBuildingSite(*this), attacker);
        return;
    }
    WarnUnderAttack();
}

int32_t WorldObject::ComputeDamage(WorldObject* attacker)
{
    int32_t damage;
    uint8_t kind = attacker->m_type;
    int attackerSlot = attacker->OwnerSlot();
    int victimSlot = OwnerSlot();

    if (attacker->m_flags & kObjectBuilding) {
        // A building landing on its pad crushes what is under it; any other does nothing.
        damage = IsFallingUpgrade(*attacker) && !(attacker->m_flags & kObjectTeleportingOut) ? 2 * m_hitPoints : 0;
    } else if (IsBlast(*attacker)) {
        const auto* blast = static_cast<const Explosion*>(attacker);
        if ((m_flags & kObjectBuilding) && IsAllied(attackerSlot, victimSlot) && blast->m_sourceType != kTypeWraith)
            damage = 0;
        else
            damage = int32_t(DamageMultiplier(int(blast->m_damageKind), m_armorClass) * float(blast->m_damage));
    } else if (kind == kTypeWreckage) {
        damage = ComputeImpactDamage(attacker);
    } else if (kind == kTypeKsatStrike) {
        // The strike's damage and kind are the launcher's weapon block of the owner's side.
        Player* owner = attacker->OwnerPlayer();
        int32_t value = owner ? owner->GetStat(kTypeBmsLauncher, 10, 0) : 0;
        int32_t damageKind = owner ? owner->GetStat(kTypeBmsLauncher, 11, 0) : 0;
        damage = int32_t(DamageMultiplier(damageKind, m_armorClass) * float(value));
    } else if (!(attacker->m_flags & kObjectDamaging)) {
        // Only projectiles and weapon objects carry a damage of their own.
        damage = 0;
    } else {
        auto* shot = static_cast<Projectile*>(attacker);
        float m = DamageMultiplier(shot->GetDamageKind(), m_armorClass);
        int32_t amount = shot->GetDamage();
        if (IsScenery(m_type) || !IsAllied(attackerSlot, victimSlot)) {
            damage = int32_t(float(amount) * m);
            if (!gIsMultiplayer && gDifficulty != 1) {
                bool local = gLocalPlayer && attackerSlot == gLocalPlayer->m_slot;
                if (gDifficulty == 0)
                    damage = local ? damage * 4 : damage >> 2;
                else if (gDifficulty == 2)
                    damage = local ? damage >> 1 : damage * 2;
            }
        } else {
            WorldObject* shooter = GetShooter(*attacker);
            if ((m_flags & kObjectBuilding) && (!shooter || shooter->m_type != kTypeWraith))
                damage = 0;
            else if (kind == 0)
                damage = int32_t(m * 0.5f * float(amount));
            else
                damage = int32_t(m * float(amount));
        }
    }

    if (damage > m_stat1)
        return damage - m_stat1;
    if (damage > 0 || kind == kTypeKsatStrike || (attacker->m_flags & kObjectDamaging))
        return 1;
    return 0;
}

int32_t WorldObject::ComputeImpactDamage(WorldObject* piece)
{
    const auto* wreck = static_cast<const Wreckage*>(piece);
    // A victim without size takes no impact damage (the ratio of the radii is undefined).
    if (wreck->m_harmless || m_radius <= 0.0f)
        return 0;
    const Vec3& v = wreck->m_velocity;
    float speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (speed > kImpactSpeedCap)
        speed = kImpactSpeedCap;
    if (speed <= kImpactSpeedFloor)
        return 0;
    return int32_t(DamageMultiplier(kCollisionDamageKind, m_armorClass) * (wreck->m_radius / m_radius) * speed);
}
