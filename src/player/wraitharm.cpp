// The Wraith put into the world and armed: its transient state reset, placed as a unit, its
// speed, armour and cannon set from the three setting factors, and one weapon object for
// each weapon type the player may use, from the weapon table and the player's tech levels;
// and its part of a saved game.
#include "player/wraith.h"

#include "net/session.h"
#include "platform/debuglog.h"
#include "platform/savestream.h"
#include "render/terrain.h"
#include "player/keycommands.h"
#include "units/unitstats.h"
#include "world/objects/worldgrid.h"
#include "weapons/weapon.h"
#include "world/sides/humanplayer.h"
#include "world/objects/weaponrecord.h"
#include "world/objects/weapontable.h"

#include <bit>
#include <cmath>

namespace {

// The three setting factors, one third each as the game has always stored them.
const float kSpeedFactor = std::bit_cast<float>(0x3EAAAA9Fu);
const float kArmourFactor = std::bit_cast<float>(0x3EAAAA9Fu);
const float kTwinFactor = std::bit_cast<float>(0x3EAAAAC1u);

WeaponRecord* RecordOf(Player* owner, int type)
{
    if (!owner || !owner->IsHuman() || type < 0 || type >= kWeaponCount)
        return nullptr;
    return static_cast<HumanPlayer*>(owner)->m_pWraithRecords[type];
}

}  // namespace

int WraithUnit::Place(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll)
{
    m_gunPitch = m_drawnGunPitch = 0;
    m_turretYaw = m_drawnTurretYaw = 0;
    m_kickTick = 0;
    m_gunKick = 0.0f;
    m_idleTicks = m_turnTicks = 0;
    m_gunPitchOffset = 0;
    ClearAxes();
    m_heldBits = m_effectiveBits = 0;
    m_deathTick = -1;
    m_smoothedRoll = m_sideLean = m_foreLean = 0;
    m_smoothingTicksLeft = 0;
    if (!Unit::Place(guid, position, heading, pitch, roll))
        return 0;
    if (!m_hasRebirthPosition) {
        m_rebirthPosition = position;
        m_hasRebirthPosition = 1;
    }

    m_speedFactor = kSpeedFactor;
    m_armourFactor = kArmourFactor;
    m_twinFactor = kTwinFactor;
    Player* owner = OwnerPlayer();
    float base = owner ? float(owner->GetStat(kTypeWraith, 5, 0)) : 0.0f;
    int32_t armour = owner ? owner->GetStat(kTypeWraith, 1, 0) : 0;
    m_speed = base + 0.5f * base * m_speedFactor;
    if (WeaponRecord* cannon = RecordOf(owner, 0)) {
        const WeaponInfo& row = gWeaponTable[0];
        int level = owner->GetTechLevel(0);
        // A cannon not owned reads the first row of its statistics.
        if (level < 0)
            level = 0;
        if (row.statistics && level < row.levelCount) {
            int32_t damage = row.statistics[level].Get(0), reload = row.statistics[level].Get(1);
            cannon->m_reload = reload - int32_t(float(reload) * 0.6f * m_twinFactor);
            cannon->m_damage = damage + int32_t(float(damage) * 0.6f * m_twinFactor);
        }
    }
    m_stat1 = armour + int32_t(float(armour) * 0.8f * m_armourFactor);
    m_enginePitch = 1.0f;
    m_shieldEnergy = 0;
    m_stateFlags = kWraithTurretLocked;
    m_groundNormal = {0.0f, 1.0f, 0.0f};
    m_unitFlags |= kUnitHitsAlliedSoldiers;
    if (gIsMultiplayer)
        ResetExtrapolators();
    // The turret-lock key starts in step with the turret, locked.
    if (IsLocalWraith())
        gTurretLockKey = 1;

    // A Wraith is placed without weapons; whatever an earlier life left is let go first.
    DeleteWeapons();
    for (int t = 0; t < kWeaponCount; ++t) {
        const WeaponInfo& row = gWeaponTable[t];
        int level = owner ? owner->GetTechLevel(t) : -1;
        if (!row.ownedAtStart && !row.alwaysCarried && level < 0)
            continue;
        Vec3 muzzle1, muzzle2;
        GetMuzzle(t, 1, &muzzle1);
        GetMuzzle(t, 2, &muzzle2);
        WeaponRecord* record = RecordOf(owner, t);
        Weapon* weapon = nullptr;
        switch (row.weaponKind) {
        case kWeaponKindGun: {
            int32_t burst = 1, gap = 0;
            if (t == 3) {
                burst = level == 0 ? 2 : 3;
                gap = 5;
            }
            weapon = new Gun(this, record, row.firingSound, muzzle1, muzzle2, row.twinMuzzles, row.singleLaunch,
                             burst, gap, row.forceEffect);
            break;
        }
        case kWeaponKindShield: weapon = new ShieldLauncher(this, record, row.firingSound, nullptr); break;
        case kWeaponKindRemoteHealth: weapon = new RemoteHealthLauncher(this, record, row.firingSound, nullptr); break;
        case kWeaponKindDisruptor: weapon = new ChargeLauncher(this, record, row.firingSound, nullptr); break;
        case kWeaponKindDropper: weapon = new DropLauncher(this, record, row.firingSound, muzzle1, nullptr); break;
        case kWeaponKindMineLayer:
            weapon = new MineLayerLauncher(this, record, row.firingSound, muzzle1, row.forceEffect);
            break;
        default: break;
        }
        if (!weapon)
            continue;
        if (!row.alwaysCarried) {
            m_pWeapons[t] = weapon;
            continue;
        }
        // A held-aside weapon not owned waits in its held slot; the last such row of a slot
        // decides what it holds.
        Weapon*& held = HeldSlot(row.builtInSlot == 1 ? 1 : 0);
        delete held;
        held = nullptr;
        if (level < 0)
            held = weapon;
        else
            m_pWeapons[t] = weapon;
    }

    const ObjectTypeInfo& wraithRow = gObjectTypes[kTypeWraith];
    int variant = owner ? owner->GetStat(kTypeWraith, 3, 0) : 0;
    Vec3 p0{0.0f, 0.0f, 0.0f}, p1{0.0f, 0.0f, 0.0f};
    if (wraithRow.pointLists && wraithRow.pointCounts && variant >= 0 && variant < wraithRow.variantCount) {
        int count = wraithRow.pointCounts[variant];
        const Vec3* points = wraithRow.pointLists[variant];
        if (points && count > 0)
            p0 = points[0];
        if (points && count > 1)
            p1 = points[1];
    }
    if (p0.x > 0.0f) {
        p0.x -= 30.0f;
        p1.x += 30.0f;
    } else {
        p0 = {p0.x - 50.0f, p0.y + 150.0f, p0.z - 100.0f};
        p1 = {p1.x + 50.0f, p1.y + 150.0f, p1.z - 100.0f};
    }
    m_pTwinCannon = new Gun(this, RecordOf(owner, 0), 0, p1, p0, 1, 1, 1, 0, nullptr);

    for (int group = 0; group < 2; ++group)
        m_pSelectedWeapons[group] = WeaponOfType(m_selectedTypes[group]);
    m_velocity = {0.0f, 0.0f, 0.0f};
    m_turnRate = 0;
    m_lastMovement = {0.0f, 0.0f, 0.0f};
    m_lastHeadingMovement = 0;
    m_prevPosition = m_position;
    m_prevHeading = int16_t(m_heading);
    return 1;
}

void WraithUnit::Save(SaveStream& stream)
{
    Unit::Save(stream);
    int32_t mask = 0;
    for (int t = 0; t < kWraithWeaponSlots; ++t)
        if (m_pWeapons[t])
            mask |= 1 << t;
    stream.WriteInt(mask);
    for (int t = 0; t < kWraithWeaponSlots; ++t)
        if (m_pWeapons[t])
            m_pWeapons[t]->Save(stream);
    stream.WriteInts(m_selectedTypes, 2);
}

int WraithUnit::Load(SaveStream& stream)
{
    gWorldGrid.Unregister(this);
    if (!Unit::Load(stream))
        return 0;
    int32_t mask = 0;
    stream.ReadInt(&mask);
    if (stream.Failed() || (uint32_t(mask) >> kWraithWeaponSlots) != 0) {
        DebugLog("Saved Wraith %u: weapon mask %x refused\n", unsigned(m_guid), unsigned(mask));
        return 0;
    }
    for (int t = 0; t < kWraithWeaponSlots; ++t) {
        if (!(mask & (1 << t)))
            continue;
        if (m_pWeapons[t]) {
            if (!m_pWeapons[t]->Load(stream))
                return 0;
            continue;
        }
        // Carried then, not now: its ammunition and last firing go nowhere.
        int32_t passed[2];
        stream.ReadInt(&passed[0]).ReadInt(&passed[1]);
    }
    int32_t types[2] = {m_selectedTypes[0], m_selectedTypes[1]};
    size_t read = stream.ReadInts(types, 2);
    if (stream.Failed() || read != 2 || types[0] < 0 || types[0] >= kWraithWeaponSlots || types[1] < 0 ||
        types[1] >= kWraithWeaponSlots) {
        DebugLog("Saved Wraith %u: selected types refused\n", unsigned(m_guid));
        return 0;
    }
    for (int group = 0; group < 2; ++group) {
        m_selectedTypes[group] = types[group];
        m_pSelectedWeapons[group] = m_pWeapons[types[group]];
    }
    DriveOnFromWorldState();
    return 1;
}

void WraithUnit::DriveOnFromWorldState()
{
    m_prevPosition = m_position;
    m_prevHeading = int16_t(m_heading);
    // The state the controls drive on from is the world's, not the placement's: no lean, the
    // ground's roll as the smoothed one.
    DrawnFromWorld();
    m_smoothingTicksLeft = 0;
    m_sideLean = m_foreLean = 0;
    const int groundRoll = m_roll & kAngleMask;
    m_smoothedRoll = int16_t(groundRoll > 1024 ? groundRoll - 2048 : groundRoll);
    RebuildDrawnState();
    // The drive's contact with the ground is not saved, but the place shows it: a Wraith
    // within the world's unit of height of the ground under it rests there. A record read
    // without a landscape (a player's record alone) has no ground to rest on.
    if (!gTerrainCells)
        return;
    Vec3 normal;
    const float ground = GroundUnder(&normal, false);
    if (std::fabs(m_renderPosition.y - ground) < 1.0f) {
        m_groundNormal = normal;
        m_stateFlags |= kWraithOnGround;
        m_velocity.y = gGodModeLevel == 2 ? -16.0f : -4.0f;
    }
}
