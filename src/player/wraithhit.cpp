// The Wraith's contacts: hits by projectiles, blasts, strikes, wrecks and falling upgrade
// structures, running over small swarm tanks, teleporters, power-ups and artifacts; the
// teleport a teleporter starts and the force-feedback jolt of a hit.
#include "player/wraith.h"

#include "ai/teamsim.h"
#include "host/hostsys.h"
#include "mission/level.h"
#include "mission/missionloop.h"
#include "net/netgame.h"
#include "net/session.h"
#include "player/camera.h"
#include "player/cockpitgun.h"
#include "player/forceeffect.h"
#include "player/hudmessages.h"
#include "player/rigidbody.h"
#include "render/flash.h"
#include "render/terrainheight.h"
#include "sound/soundman.h"
#include "units/scenery.h"
#include "units/teleporter.h"
#include "units/upgrade.h"
#include "weapons/explosion.h"
#include "weapons/powerup.h"
#include "weapons/tprtexpl.h"
#include "weapons/weapon.h"
#include "world/maths/worldrandom.h"
#include "world/objects/obbank.h"
#include "world/objects/typecodes.h"
#include "world/objects/weaponrecord.h"
#include "world/objects/weapontable.h"
#include "world/sides/humanplayer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// Shared by every Wraith here: TakeDamage adds it to the side lean on a local hit and then flips
// its sign, so successive hits lean the craft by +10, -10, +10 and so on, and the jolts don't pile
// up to one side.
int16_t gHitLeanJolt = 10;

namespace {
constexpr int16_t kRunOverSound = 11;
constexpr int16_t kTeleportSound = 17;
constexpr int16_t kPickUpSound = 23;
constexpr float kTeleportRingStep = 500.0f;
constexpr int kTeleportRingTries = 20;
// Must match the cases 0 to 9 of ApplyPowerup: the two entry points for reported power-ups reject
// any kind from this number up, so a new kind needs this raised too.
constexpr int kPowerupKinds = 10;

// Hands the sound manager the squared distance to the listener, not the distance; without a sound
// manager the call is silent.
void PlayNear(int16_t id, const Vec3& at)
{
    if (gSoundMan)
        gSoundMan->PlaySound(id, DistanceSquaredToListener(at), 1.0f, 0.0f, 0, 0);
}

void PlayUnpositioned(int16_t id)
{
    if (gSoundMan)
        gSoundMan->PlaySound(id, 0.0f, 1.0f, 0.0f, 0, 0);
}

// Adds in 64 bits and clamps to the 32-bit range, so INT32_MAX plus 1 stays INT32_MAX instead of
// overflowing into a negative count of lives, money or rounds.
int32_t SaturatingAdd(int32_t a, int32_t b)
{
    int64_t s = int64_t(a) + int64_t(b);
    return s > INT32_MAX ? INT32_MAX : (s < INT32_MIN ? INT32_MIN : int32_t(s));
}

// The ammunition every carried weapon of the listed types is raised to: its full load; an
// unlimited weapon (-1) is left alone.
void Refill(Weapon* const* weapons, int first, int last)
{
    // Both ends are included, so callers pass the last slot and not the slot count.
    for (int t = first; t <= last; ++t) {
        Weapon* w = weapons[t];
        if (!w || !w->m_pRecord || w->m_ammunition == -1)
            continue;
        // Only ever raises the count: rounds a kind 4 power-up added beyond the full load survive
        // a later refresh.
        if (w->m_ammunition < w->m_pRecord->m_ammunition)
            w->m_ammunition = w->m_pRecord->m_ammunition;
    }
}

}  // namespace

// Works in two stages: first the damage and jolt of a harmful contact, then the effect that
// belongs to the other object's type. A Wraith that dies in the first stage never reaches the
// second, so a dead one collects nothing and starts no teleport. A null contactPoint means the hit
// is taken at the Wraith's own position.
void WraithUnit::TakeDamage(WorldObject* other, float vx, float vy, float vz, const Vec3* contactPoint)
{
    if (!other)
        return;
    if (m_hitPoints < 1) {
        // The controlling machine completes a destruction the others only showed.
        if (gIsMultiplayer && IsControlledLocally()) {
            Destroy(other);
            Destroyed();
        }
        return;
    }
    const bool local = IsLocalWraith();
    const uint8_t type = other->m_type;
    const Vec3 point = contactPoint ? *contactPoint : m_position;
    bool hit = IsFallingUpgrade(*other) || (other->m_flags & kObjectDamaging) || IsBlast(*other) ||
               type == kTypeKsatStrike || type == kTypeWreckage;
    // Damage is dealt only while m_deathTick is -1; the contact effects further down don't depend
    // on it.
    if (hit && m_deathTick == -1) {
        int32_t d = ComputeDamage(other);
        // The damage of an attacker simulated elsewhere arrives through the network.
        if (!local && !IsTeamSimulatedHere(other->OwnerSlot()))
            d = 0;
        LoseHitPoints(d, other);
        if (local) {
            // The guns are jolted only when the cockpit camera is the current one; the null test
            // keeps two unset cameras from counting as a match.
            if (gCurrentCamera && gCurrentCamera == gCockpitCamera)
                JoltCockpitGuns(other, vx, vy, vz, point);
            m_sideLean = int16_t(m_sideLean + gHitLeanJolt);
            gHitLeanJolt = int16_t(-gHitLeanJolt);
            int32_t most = GetMaxHitPoints();
            float across = std::sqrt(vx * vx + vz * vz);
            // The tests on across and most guard the two divisions below; a purely vertical hit
            // has no horizontal direction to push along.
            if (d > 1 && across > 0.0f && most > 0 && m_pRigidBody) {
                // The push is the horizontal direction of the hit scaled by the share of full
                // health lost. With d = 50, most = 200, vx = 3 and vz = 4, across is 5 and s is
                // 0.25, which gives a push of 0.15 in x and 0.2 in z.
                float s = float(d) / float(most);
                float ux = vx / across, uz = vz / across;
                Vec3 offset;
                VectorSubtract(&offset, point, m_position);
                m_pRigidBody->AddPointContact(Vec3{ux * s, 0.0f, uz * s}, uint32_t(d));
                m_pRigidBody->AddSegmentContact(Vec3{ux * s, vy, uz * s}, offset, uint32_t(5) * uint32_t(d));
                int32_t a = Atan2Angle(offset.y, offset.x) & kAngleMask;
                // Rescales a turn of 2048 steps to one of 36000, so 512 becomes 9000. Multiplying
                // before dividing keeps the fraction that integer division would drop.
                JoltForceFeedback(a * 36000 / 2048);
            }
        }
        // Has to stand between the loss of hit points and the death test below, so that even a
        // fatal hit is undone before it can destroy the Wraith.
        if (gGodModeLevel && local && m_hitPoints < GetMaxHitPoints()) {
            m_hitPoints = GetMaxHitPoints();
            m_energyDrained = 0;
        }
        if (m_hitPoints < 1) {
            Destroy(other);
            Destroyed();
            return;
        }
    }

    Player* owner = OwnerPlayer();
    switch (type) {
    case kTypeSwarmLightTank: {
        // A squared ground distance, compared without a root: 1000 stands for a little over 31
        // units. A movement of 30 in x and 10 in z gives exactly 1000 and is not enough. Turning
        // on the spot can crush a tank as well, through the heading test.
        float moved = m_lastMovement.x * m_lastMovement.x + m_lastMovement.z * m_lastMovement.z;
        if (moved > 1000.0f || m_lastHeadingMovement > 10) {
            PlayNear(kRunOverSound, m_position);
            other->Destroy(this);
            other->Recycle();
            LoseHitPoints(10, other);
        }
        break;
    }
    case kTypeTeleporter: {
        auto* gate = static_cast<Teleporter*>(other);
        // TeleportTo sets the flag, so touching the gate again during a jump doesn't start a
        // second one. A gate with no owner takes any Wraith, an owned one only its owner's.
        if ((m_stateFlags & kWraithTeleporting) || (gate->m_pTeleportOwner && gate->m_pTeleportOwner != owner))
            break;
        // A teleporter switched off sends nowhere (and does not flash).
        if (gate->m_active) {
            TeleportTo(gate->m_destination.x, gate->m_destination.z);
            if (local)
                StartWhiteFlash();
        }
        break;
    }
    case kTypePowerup: {
        // Only the machine whose local player owns this Wraith handles the pick-up; it tells the
        // others through the network game, and they apply it by way of ProcessPowerup.
        if (!owner || owner != gLocalPlayer || !owner->IsHuman())
            break;
        auto* pickup = static_cast<Powerup*>(other);
        static_cast<HumanPlayer*>(owner)->NotePowerUpCollected();
        PlayUnpositioned(kPickUpSound);
        StartWhiteFlash();
        int32_t kind = pickup->m_kind, amount = pickup->m_amount;
        // Kind 4's weapon is drawn here only, so it travels with the report.
        int32_t chosen = kind == 4 ? ChoosePowerupWeapon() : kNoPowerupWeapon;
        if (gIsMultiplayer && gNetGame)
            gNetGame->SendPowerUpTaken(int16_t(owner->m_slot), kind, amount, uint8_t(chosen));
        ApplyPowerup(kind, amount, chosen, false);
        break;
    }
    case kTypeArtifact: {
        // The sound and flash come before the owner and unlock tests, so the local player gets
        // them even when the artifact grants nothing.
        if (local) {
            PlayUnpositioned(kPickUpSound);
            StartWhiteFlash();
        }
        if (!owner || !owner->IsHuman())
            break;
        auto* human = static_cast<HumanPlayer*>(owner);
        // Kind 0 brings the held shield online; kind 1 would bring the stage weapon, but
        // the player's unlock takes only types 5 and 6.
        int kind = static_cast<Artifact*>(other)->m_variant;
        int weaponType = kind == 0 ? 5 : (kind == 1 ? 10 : -1);
        // For an unknown kind this binds to the stage weapon's field, but weaponType is then -1
        // and the next test leaves before it is used.
        Weapon*& held = kind == 0 ? m_pHeldShieldWeapon : m_pHeldStageWeapon;
        if (weaponType < 0 || !human->GrantMissionWeapon(weaponType))
            break;
        // Ownership moves from the held pointer to the weapon slot. The slot's old weapon is
        // deleted first, and clearing held leaves a single owner; a second artifact of the same
        // kind finds held null and leaves the slot as it is.
        if (held) {
            delete m_pWeapons[weaponType];
            m_pWeapons[weaponType] = held;
            held = nullptr;
        }
        if (local && gHudMessages)
            gHudMessages->Post(kind == 0 ? "Energy Shield Weapon Online" : "Mutli Stage Weapon Online", 1);
        break;
    }
    default:
        break;
    }
    // Catches a death from the second stage, where running over a swarm tank costs 10 hit points.
    if (m_hitPoints < 1) {
        Destroy(other);
        Destroyed();
    }
}

// Doesn't move the Wraith itself: it leaves an explosion at the departure point, picks a free
// landing place and hands both place and Wraith to a teleport explosion. If none can be had, there
// is no jump and the teleporting flag stays clear, so a later contact can try again.
void WraithUnit::TeleportTo(float destinationX, float destinationZ)
{
    Player* owner = OwnerPlayer();
    if (!owner)
        return;
    auto* blast = static_cast<Explosion*>(static_cast<WorldObject*>(TakeObject(kTypeExplosion, 0)));
    // What TakeObject returns may be null or of another type, so the type is checked before use
    // and a wrong object is given back.
    if (blast && blast->m_type == kTypeExplosion) {
        Vec3 at = m_position;
        blast->StartWithArt(owner->NewLocalGuid(), &at, nullptr, kTypeWraith, 5, 3.0f * m_radius, 3.0f * m_radius, 0,
                            0, 100.0f, 4, 0, 0, 0.0f, -1);
        owner->AddObject(blast);
    } else if (blast) {
        blast->Recycle();
    }
    PlayNear(kTeleportSound, m_position);

    auto* flash = static_cast<TeleportExplosion*>(static_cast<WorldObject*>(TakeObject(kTypeTeleportExplosion, 0)));
    if (!flash)
        return;
    if (flash->m_type != kTypeTeleportExplosion) {
        flash->Recycle();
        return;
    }
    // The height over the ground is carried along: a Wraith 40 above its terrain arrives 40 above
    // the terrain at the landing place.
    float above = m_position.y - GetTerrainHeight(m_position.x, m_position.z);
    // Stays the target if the destination lies outside the world or no free place turns up; the
    // jump then ends where it began.
    Vec3 target = m_position;
    if (destinationX > 0.0f && destinationX < kWorldSize && destinationZ > 0.0f && destinationZ < kWorldSize) {
        Vec3 spot{destinationX, GetTerrainHeight(destinationX, destinationZ) + above, destinationZ};
        bool found = IsSpaceFree(spot);
        // Rings of growing radius round the destination, as far as the world reaches.
        for (float radius = kTeleportRingStep; !found && radius <= kWorldSize; radius += kTeleportRingStep) {
            // Each ring gets up to 20 random points, and one that RandomPointOnRing refuses uses
            // up a try. Both loops stop at the first free place, so spot still holds it
            // afterwards.
            for (int i = 0; i < kTeleportRingTries && !found; ++i) {
                float x = 0.0f, z = 0.0f;
                if (!RandomPointOnRing(destinationX, destinationZ, radius, &x, &z))
                    continue;
                spot = {x, GetTerrainHeight(x, z) + above, z};
                found = IsSpaceFree(spot);
            }
        }
        if (found)
            target = spot;
    }
    flash->StartWraithJump(owner->NewLocalGuid(), target, this);
    owner->AddObject(flash);
    // Set last, once the jump has really been started, since the early returns above must not
    // leave the Wraith marked as teleporting.
    m_stateFlags |= kWraithTeleporting;
}

// Expects a direction in which 36000 is a full turn, as TakeDamage computes it, and sets it before
// starting the effect.
void WraithUnit::JoltForceFeedback(int32_t direction)
{
    if (!gForceFeedbackPresent || !m_pForceEffect)
        return;
    m_pForceEffect->SetDirection(direction);
    m_pForceEffect->Start(1, 0);
}

int32_t WraithUnit::ChoosePowerupWeapon() const
{
    constexpr int kTypes = 19;   // types 2..20; 19 is prime, so every step visits them all
    // Scales a draw of 0 to 32767 to a start of 0 to 18, and the next line to a step of 1 to 18.
    // Two draws of 16384 give start 9 and step 10, so the first type tried is (9 + 10) % 19 + 2 =
    // 2 and the next is 12.
    int start = (kTypes * HostRand()) >> 15;
    int step = ((18 * HostRand()) >> 15) + 1;
    int i = start;
    // Steps before it tests, so the start is looked at last and the loop ends after all 19 types.
    // Only the presence of a weapon counts, not its ammunition.
    do {
        i = (i + step) % kTypes;
        if (m_pWeapons[i + 2])
            return i + 2;
    } while (i != start);
    return kNoPowerupWeapon;
}

// Serves both the player's own pick-up and one reported by another machine. The remote flag
// changes only which texts are shown and whether healing also reduces m_energyDrained.
void WraithUnit::ApplyPowerup(int32_t kind, int32_t amount, int32_t chosenType, bool remote)
{
    Player* owner = OwnerPlayer();
    if (!owner || !owner->IsHuman())
        return;
    auto* human = static_cast<HumanPlayer*>(owner);
    // A reported power-up speaks only to its owner; the owner's pick-up always does.
    const bool tell = gHudMessages && (!remote || owner == gLocalPlayer);
    const bool tellAll = tell && !remote;   // the texts the reported kinds 0, 2 and 3 leave out

    struct UnitKind {
        int freeIndex;
        uint8_t type;
        bool capped;   // adds only while fewer than 10 are free
        const char* one;
        const char* many;
    };
    // Indexed by kind - 5, so the order of the rows is the meaning of kinds 5 to 9: soldiers
    // first, light tanks last.
    static const UnitKind kUnitKinds[5] = {
        {kFreeSoldiers, kTypeSoldier, false, "soldier", "soldiers"},
        {kFreeHeavyTanks, kTypeHeavyTank, true, "heavy tank", "heavy tanks"},
        {kFreeAavs, kTypeAav, false, "aav", "aavs"},
        {kFreeBombers, kTypeBomber, false, "bomber", "bombers"},
        {kFreeLightTanks, kTypeLightTank, true, "light tank", "light tanks"},
    };

    switch (kind) {
    case 0:
        human->m_lives = SaturatingAdd(human->m_lives, amount);
        if (tellAll) {
            if (amount == 1)
                gHudMessages->Post("1 extra life", 0);
            else
                gHudMessages->PostFormatted(0, "%d extra lives", int(amount));
        }
        break;
    case 1: {
        // The amount is a percentage of full health, held to 1 to 100. With amount 25 and most
        // 250, add is 62; if only 30 points are missing, 30 are given.
        int32_t p = amount < 1 ? 1 : (amount > 100 ? 100 : amount);
        int32_t most = human->GetStat(kTypeWraith, 0, 0);
        int32_t add = int32_t(int64_t(p) * int64_t(most) / 100);
        int32_t room = most - m_hitPoints;
        if (add > 0 && room > 0) {
            int32_t given = add < room ? add : room;
            if (remote) {
                m_energyDrained -= given;
                if (m_energyDrained < 0)
                    m_energyDrained = 0;
            }
            m_hitPoints += given;
        }
        if (tell) {
            // The text names the percentage of the power-up, not the points given, so a Wraith
            // already at full health reads the same message.
            if (p == 25)
                gHudMessages->Post("quarter health", 0);
            else if (p == 50)
                gHudMessages->Post("half health", 0);
            else if (p == 100)
                gHudMessages->Post("full health", 0);
            else
                gHudMessages->PostFormatted(0, "%d%% health", int(p));
        }
        break;
    }
    case 2:
        if (CitadelPlayer* purse = AsCitadelPlayer(human)) {
            purse->m_money = SaturatingAdd(purse->m_money, amount);
            purse->m_counters.m_moneyReceived = SaturatingAdd(purse->m_counters.m_moneyReceived, amount);
            purse->m_counters.m_changed = 1;
        }
        if (tellAll)
            gHudMessages->PostFormatted(0, "%d extra power", int(amount));
        break;
    case 3:
        Refill(m_pWeapons, 0, kWraithWeaponSlots - 1);
        if (tellAll)
            gHudMessages->Post("Full Weapon Refresh", 0);
        break;
    case 4: {
        // The range test also protects the per-type tables indexed below. If the Wraith carries no
        // such weapon, weapon types 0 and 1 are refilled instead.
        Weapon* w = chosenType >= 2 && chosenType < kWraithWeaponSlots ? m_pWeapons[chosenType] : nullptr;
        if (!w) {
            Refill(m_pWeapons, 0, 1);
            if (tell)
                gHudMessages->Post("Full Weapon Refresh", 0);
            break;
        }
        // Every machine adds the amount times the level's rounds per power-up of the weapon
        // (its weapon-table row's), beyond the full load: the weapons whose records carry no
        // rounds get theirs this way. An unlimited weapon stays unlimited.
        int32_t old = w->m_ammunition;
        if (old >= 0) {
            const int64_t rounds = int64_t(amount > 0 ? amount : 0) * gLevelPowerupQuantity[chosenType];
            // With 40 rounds, an amount of 2 and 15 rounds per power-up, the weapon ends at 70.
            // The product is formed in 64 bits and clamped before it is narrowed.
            w->m_ammunition = SaturatingAdd(old, int32_t(std::clamp<int64_t>(rounds, 0, INT32_MAX)));
        }
        // Taken as a difference, so the message shows what was really added: 0 for an unlimited
        // weapon, less than the product if the sum saturated.
        int32_t gained = w->m_ammunition - old;
        if (tell) {
            if (chosenType == 12)
                gHudMessages->PostFormatted(0, "%d extra Remote Health Kits", int(gained));
            else
                gHudMessages->PostFormatted(0, "%d ammo for %s", int(gained),
                                            gWeaponTable[chosenType].shortName ? gWeaponTable[chosenType].shortName
                                                                               : "");
        }
        break;
    }
    case 5:
    case 6:
    case 7:
    case 8:
    case 9: {
        const UnitKind& u = kUnitKinds[kind - 5];
        int32_t& free = human->m_freeUnits[u.freeIndex];
        // The cap is tested before adding, not after: 9 free tanks plus an amount of 5 make 14,
        // while 10 free tanks gain nothing.
        if (!u.capped || free < 10)
            free = SaturatingAdd(free, amount);
        int ready = gObjectTypes[u.type].freeUnitSlot;
        // Counted apart from the free units, and the cap of 10 doesn't apply here; a type whose
        // slot is out of range is skipped.
        if (ready >= 0 && ready < kReadyUnitCounts)
            human->m_readyUnits[ready] = SaturatingAdd(human->m_readyUnits[ready], amount);
        if (tell) {
            if (amount == 1)
                gHudMessages->PostFormatted(0, "1 extra %s", u.one);
            else
                gHudMessages->PostFormatted(0, "%d extra %s", int(amount), u.many);
        }
        break;
    }
    default:
        // Reached only by a local pick-up, because reported kinds outside 0 to 9 are turned away
        // before they get here.
        if (tellAll)
            gHudMessages->PostFormatted(0, "%d unsupported", int(kind));
        break;
    }
}

void WraithUnit::ApplyRemotePowerup(int32_t kind, int32_t amount, int32_t chosenType)
{
    if (kind < 0 || kind >= kPowerupKinds)
        return;
    ApplyPowerup(kind, amount, chosenType, true);
}

// Takes the slot, kind, amount and chosen weapon that TakeDamage reports, and checks slot and kind
// before the slot is used as an index.
void ProcessPowerup(int32_t slot, int32_t kind, int32_t amount, int32_t chosenType)
{
    if (slot < 0 || slot >= kHumanSlots || kind < 0 || kind >= kPowerupKinds)
        return;
    Player* p = gPlayers[slot];
    // Must come before the cast below, which is valid only for a human player.
    if (!p || !p->IsHuman())
        return;
    WraithUnit* wraith = static_cast<HumanPlayer*>(p)->m_pWraith;
    // A Wraith without hit points gets nothing, as in TakeDamage; a health power-up would
    // otherwise lift a destroyed one back above zero.
    if (wraith && wraith->m_hitPoints > 0)
        wraith->ApplyRemotePowerup(kind, amount, chosenType);
}
