// Weapons and their launchers: readiness, bursts and twin muzzles, the units' aimed firing,
// the shield, the remote-health drop, the disruptor's charge and discharge, the dropper and
// the mine layer.
#include "weapons/weapon.h"

#include "mission/missionloop.h"
#include "platform/savestream.h"
#include "player/target.h"
#include "player/forceeffect.h"
#include "player/wraith.h"
#include "render/flash.h"
#include "sound/soundman.h"
#include "weapons/energyshield.h"
#include "weapons/mines.h"
#include "weapons/projectile.h"
#include "weapons/stageshot.h"
#include "world/objects/typecodes.h"
#include "world/sides/humanplayer.h"
#include "world/objects/obbank.h"
#include "world/sides/player.h"
#include "world/sides/player.h"
#include "world/objects/weaponrecord.h"
#include "world/objects/worldgrid.h"

// These warning ticks are static, so all launchers of one class share a quiet period, while guns,
// droppers and mine layers keep separate ones.
int32_t Gun::sLastLowAmmunitionWarning = 0;
int32_t DropLauncher::sLastLowAmmunitionWarning = 0;
int32_t MineLayerLauncher::sLastLowAmmunitionWarning = 0;

namespace {

constexpr uint32_t kTeleportingIn = 0x200000;
constexpr int kHealthPowerUp = 1;
constexpr int32_t kHealthDropSpread = 128;   // 64 angle steps either side
constexpr uint16_t kChargeLoopSound = 13;
constexpr uint16_t kDischargeSound = 6;
// Indexed by the stage just reached. The stage is raised before the sound is played, so entry 0 is
// not used.
constexpr uint16_t kStageSounds[4] = {0, 53, 54, 55};
constexpr int32_t kChargeCap = 187;
constexpr int32_t kChargeDrainTicks = 12;
// Over the full cap of 187 ticks this adds about 2.5 to the starting pitch of 1.0.
constexpr float kChargePitchPerTick = 0.013368984f;
constexpr int kTargetSearchCells = 14;
constexpr uint32_t kDisruptorTargets = 0x40 | 0x8000 | 0x10000;

// The result is the squared distance, which is what PlaySound is given throughout these files; it
// must not be used as a length.
float DistanceToListener(const WorldObject* o) { return DistanceSquaredToListener(o->m_position); }

void PlayAtOwner(uint16_t sound, const WorldObject* owner)
{
    if (gSoundMan && sound != kNoFireSound)
        gSoundMan->PlaySoundAt(sound, &owner->m_position, 1.0f, kSoundAttenuate | kSoundPan, 0);
}

void PlayAtListenerDistance(uint16_t sound, const WorldObject* owner)
{
    if (gSoundMan && sound != kNoFireSound)
        gSoundMan->PlaySound(sound, DistanceToListener(owner), 1.0f, 0, 0, 0);
}

bool IsLocalOwner(const WorldObject* owner) { return gLocalPlayer && owner->OwnerSlot() == gLocalPlayer->m_slot; }

// The rotation of a turn about the vertical axis.
Matrix34 TurnAboutVertical(int angle)
{
    float s = SineOf(angle), c = CosineOf(angle);
    return {{{c, 0.0f, s, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {-s, 0.0f, c, 0.0f}}};
}

// The table is read as rows of ten, so slots 3 and 7 look up entry 37. A slot of 10 or more counts
// as allied with nobody, which also keeps the index inside the row.
bool Allied(int a, int b) { return a < 10 && b < 10 && gAlliances[a * 10 + b] != 0; }

// What each launcher may start from its record.
int IsProjectile(const WorldObject& o) { return (o.m_flags & kObjectDamaging) != 0; }
int IsMine(const WorldObject& o) { return o.m_type == kTypeMine || o.m_type == kTypeTacticalNuke; }
int IsMineLayer(const WorldObject& o) { return o.m_type == kTypeMineLayer; }

}  // namespace

// ---- Weapon ----

Weapon::Weapon(WorldObject* owner, WeaponRecord* record, uint16_t fireSound, const ForceEffectKind* forceKind)
    : m_pOwner(owner), m_ammunition(record ? record->m_ammunition : 0), m_fireSound(fireSound), m_pRecord(record)
{
    // The effect hangs on the record, not on the weapon: the first weapon built with a force kind
    // creates it, and later weapons with the same record share it.
    if (gForceFeedbackPresent && forceKind && record && !record->m_forceEffect) {
        record->m_forceEffect = new ForceEffect;
        if (record->m_forceEffect)
            record->m_forceEffect->PlayTableEffect(record->m_projectileType, forceKind);
    }
}

void Weapon::Save(SaveStream& stream) { stream.WriteInt(m_ammunition).WriteInt(m_lastFire); }

int Weapon::Load(SaveStream& stream)
{
    // The values are read into locals and stored only after every check has passed, so a failed
    // load leaves the weapon as it was.
    int32_t ammunition = m_ammunition, lastFire = m_lastFire;
    stream.ReadInt(&ammunition).ReadInt(&lastFire);
    // A weapon cannot have fired after the saved game's tick.
    if (!stream.Failed() && lastFire > gGameTick)
        stream.m_failed = 1;
    if (stream.Failed())
        return 0;
    m_ammunition = ammunition;
    m_lastFire = lastFire;
    return 1;
}

int Weapon::IsReloading() const
{
    int32_t reload = m_pRecord ? m_pRecord->m_reload : 0;
    // With a last shot at tick 100 and a reload of 30, the weapon is busy through tick 129 and
    // free at 130. An owner still teleporting in counts as reloading, whatever the ticks say.
    return m_lastFire + reload > gGameTick || (m_pOwner->m_flags & kTeleportingIn);
}

void Weapon::StartForceEffect()
{
    if (!m_pRecord || !m_pRecord->m_forceEffect || !gLocalPlayer)
        return;
    // The effect plays only for what the local player controls directly: their own Wraith, or the
    // citadel turret they are driving.
    bool localWraith = m_pOwner->m_type == kTypeWraith && IsLocalOwner(m_pOwner);
    bool drivenTurret = m_pOwner->m_type == kTypeCitadelTurret && gLocalPlayer->IsHuman() &&
                        static_cast<HumanPlayer*>(gLocalPlayer)->m_pControlledVehicle == m_pOwner;
    if (localWraith || drivenTurret)
        m_pRecord->m_forceEffect->Start(1, 0);
}

void Weapon::CountRound(int wraithOnly, int32_t* lastWarning)
{
    // A negative count is left alone, and the readiness checks refuse only an exact 0, so a
    // negative count acts as unlimited ammunition.
    if (m_ammunition < 1)
        return;
    if (m_ammunition == 1 && gTickingPlayer && gTickingPlayer == gLocalPlayer &&
        (!wraithOnly || m_pOwner->m_type == kTypeWraith)) {
        // The warning sounds as the last round goes, at most once per quiet period. A negative
        // difference means that the game tick is now lower than at the last warning; it counts as
        // expired, or the warning could stay silent for a long time.
        int32_t since = gGameTick - *lastWarning;
        if (since >= kLowAmmunitionQuietTicks || since < 0) {
            if (gSoundMan)
                gSoundMan->PlaySound(kLowAmmunitionSound, 0.0f, 1.0f, 0, 0, 0);
            *lastWarning = gGameTick;
        }
    }
    --m_ammunition;
}

// The player being ticked comes first; the owner's player is used only outside a player's tick.
Player* Weapon::FiringPlayer() const { return gTickingPlayer ? gTickingPlayer : m_pOwner->OwnerPlayer(); }

WorldObject* Weapon::TakeRecordObject(int (*fits)(const WorldObject&))
{
    if (!m_pRecord)
        return nullptr;
    // Callers cast the result to their own class, so the predicate has to confirm the kind first.
    // A misfit goes back through Recycle rather than being dropped.
    auto* object = static_cast<WorldObject*>(TakeObject(m_pRecord->m_projectileType, int16_t(m_pRecord->m_variant)));
    if (object && !fits(*object)) {
        // A record naming some other kind of object fires nothing.
        object->Recycle();
        return nullptr;
    }
    return object;
}

// ---- Gun ----

Gun::Gun(WorldObject* owner, WeaponRecord* record, uint16_t fireSound, const Vec3& muzzle1, const Vec3& muzzle2,
         int twoMuzzles, int alternate, int32_t burstSize, int32_t burstGap, const ForceEffectKind* forceKind)
    : Weapon(owner, record, fireSound, forceKind),
      m_muzzle1(muzzle1),
      m_convergence1(TurnAboutVertical(0)),
      m_muzzle2(muzzle2),
      m_convergence2(TurnAboutVertical(0)),
      m_twoMuzzles(twoMuzzles),
      m_alternate(alternate),
      m_burstSize(burstSize),
      m_shotsLeft(burstSize),
      m_burstGap(burstGap)
{
    if (twoMuzzles) {
        // The two streams cross ahead of the gun at its range.
        int a = -Atan2Angle(muzzle1.x, Range());
        // Only the first muzzle's x enters the angle, and the second muzzle gets the opposite
        // turn. This suits muzzles placed symmetrically about the gun's axis.
        m_convergence1 = TurnAboutVertical(2 * a);
        m_convergence2 = TurnAboutVertical(-2 * a);
    }
}

// Life times speed gives the distance flown: a life of 20 at speed 150 reaches 3000. Without a
// record the range is 0.
float Gun::Range() const { return m_pRecord ? float(m_pRecord->m_life) * m_pRecord->m_speed : 0.0f; }

// Returns -1 when the gun may fire, and otherwise the result code that the caller passes straight
// back. The burst is refilled here, when the gun is asked during its reload.
int Gun::Readiness()
{
    if (m_ammunition == 0)
        return kWeaponEmpty;
    if (IsReloading()) {
        m_shotsLeft = m_burstSize;
        return kWeaponNotReady;
    }
    if (m_lastBurstFire + m_burstGap > gGameTick)
        return kWeaponNotReady;
    return -1;
}

void Gun::CountBurst()
{
    // The reload starts only with the last shot of a burst. For a burst of 3, the first two shots
    // set just the burst tick, so the gap governs them; the third brings the count to 0 and sets
    // the last fire tick as well.
    if (--m_shotsLeft <= 0)
        m_lastFire = gGameTick;
    m_lastBurstFire = gGameTick;
}

int Gun::Fire(const Matrix34& gunMatrix)
{
    uint16_t heading, pitch, roll;
    MatrixToAngles(gunMatrix, &heading, &pitch, &roll);
    return FireAngles(heading, pitch, roll, gunMatrix);
}

int Gun::FireAngles(uint16_t heading, uint16_t pitch, uint16_t roll, const Matrix34& gunMatrix)
{
    int ready = Readiness();
    if (ready >= 0)
        return ready;
    if (m_twoMuzzles) {
        Matrix34 turn;
        BuildOrientationMatrix(&turn, heading, pitch, roll, Vec3{0.0f, 0.0f, 0.0f});
        // The convergence turn changes only the shot's direction. The muzzle point still goes
        // through the unturned gun matrix, so the shot leaves from the barrel.
        auto fireMuzzle = [&](const Vec3& muzzle, const Matrix34& convergence) {
            Matrix34 aimed;
            MultiplyMatrix34(&aimed, turn, convergence);
            uint16_t h, p, r;
            MatrixToAngles(aimed, &h, &p, &r);
            Launch(muzzle, gunMatrix, h, p, r);
        };
        // Without alternation both muzzles fire on one call, and each launched projectile counts a
        // round. The burst below is counted once per call, whichever muzzles fired.
        if (!m_alternate) {
            fireMuzzle(m_muzzle1, m_convergence1);
            fireMuzzle(m_muzzle2, m_convergence2);
        } else if (m_nextMuzzle == 0) {
            fireMuzzle(m_muzzle1, m_convergence1);
            m_nextMuzzle = 1;
        } else {
            fireMuzzle(m_muzzle2, m_convergence2);
            m_nextMuzzle = 0;
        }
    } else {
        Launch(m_muzzle1, gunMatrix, heading, pitch, roll);
    }
    CountBurst();
    PlayAtOwner(m_fireSound, m_pOwner);
    return kWeaponFired;
}

void Gun::Launch(const Vec3& localPoint, const Matrix34& gunMatrix, uint16_t heading, uint16_t pitch, uint16_t roll)
{
    Player* player = FiringPlayer();
    // With no firing player, or no fitting object in the bank, nothing is launched and no round is
    // counted, though FireAngles still counts the burst and plays the sound.
    auto* shot = player ? static_cast<Projectile*>(TakeRecordObject(IsProjectile)) : nullptr;
    if (!shot)
        return;
    Vec3 muzzle;
    TransformPoint(&muzzle, gunMatrix, localPoint);
    shot->Fire(player->NewLocalGuid(), muzzle, heading, pitch, roll, m_pRecord, m_pOwner);
    player->AddObject(shot);
    m_pLastProjectile = shot;
    StartForceEffect();
    CountRound(1, &sLastLowAmmunitionWarning);
}

// Puts the projectiles at the target's position instead of flying them from the muzzle. No rounds
// are counted here, and a miss still uses up the burst and plays the sound.
int Gun::FireAt(WorldObject* target, int hit)
{
    int ready = Readiness();
    if (ready >= 0)
        return ready;
    if (hit && target && m_pRecord) {
        Vec3 aim = m_pOwner ? m_pOwner->m_position : target->m_position;   // as seen from the gun's owner
        target->GetPosition(&aim);
        // A target outside the world ends the call before the burst is counted, so the gun can try
        // again at once.
        if (!(aim.x > 0.0f && aim.x < kWorldSize && aim.z > 0.0f && aim.z < kWorldSize))
            return kWeaponNotReady;
        Player* player = FiringPlayer();
        int shots = m_twoMuzzles && !m_alternate ? 2 : 1;
        for (int i = 0; player && i < shots; ++i) {
            auto* shot = static_cast<Projectile*>(TakeRecordObject(IsProjectile));
            if (!shot)
                break;
            shot->Fire(player->NewLocalGuid(), aim, 0, 0, 0, m_pRecord, m_pOwner);
            player->AddObject(shot);
            m_pLastProjectile = shot;
        }
    }
    CountBurst();
    PlayAtListenerDistance(m_fireSound, m_pOwner);
    return kWeaponFired;
}

// ---- ShieldLauncher ----

int ShieldLauncher::Fire(const Matrix34& gunMatrix)
{
    if (m_pOwner->m_type == kTypeWraith) {
        // A shield with a nonzero GUID is still up, and the Wraith may not raise a second one.
        EnergyShield* shield = static_cast<WraithUnit*>(m_pOwner)->m_pEnergyShield;
        if (shield && shield->m_guid != 0)
            return kWeaponNotReady;
    }
    if (m_ammunition == 0)
        return kWeaponEmpty;
    if (IsReloading())
        return kWeaponNotReady;
    PlayAtListenerDistance(m_fireSound, m_pOwner);
    // The handle is the sound manager's last voice, so it must be read before another sound is
    // played.
    if (gSoundMan && m_fireSound != kNoFireSound)
        m_soundHandle = gSoundMan->m_nLastVoice;
    Launch(Vec3{0.0f, 0.0f, 0.0f}, gunMatrix, 0, 0, 0);
    return kWeaponFired;
}

void ShieldLauncher::Launch(const Vec3&, const Matrix34&, uint16_t, uint16_t, uint16_t)
{
    Player* player = FiringPlayer();
    if (!player)
        return;
    auto* object = static_cast<WorldObject*>(TakeObject(kTypeEnergyShield, 0));
    if (!object)
        return;
    auto* shield = static_cast<EnergyShield*>(object);
    shield->Start(player->NewLocalGuid(), m_pOwner->m_position, m_pRecord, m_pOwner);
    player->AddObject(shield);
    StartForceEffect();
}

void ShieldLauncher::Collapse()
{
    if (m_pOwner->m_type == kTypeWraith)
        if (EnergyShield* shield = static_cast<WraithUnit*>(m_pOwner)->m_pEnergyShield)
            shield->Collapse();
    // The reload is timed from the collapse; Fire itself does not set the last fire tick.
    m_lastFire = gGameTick;
}

// ---- RemoteHealthLauncher ----

int RemoteHealthLauncher::Fire(const Matrix34&)
{
    // Once a drop has succeeded, this mark refuses further calls.
    if (m_firedMark)
        return kWeaponNotReady;
    if (m_ammunition == 0)
        return kWeaponEmpty;
    StartForceEffect();
    // The record's fields are reused for the drop: damage is the health amount, life the nearest
    // distance and speed, cut to a whole number, the farthest.
    int32_t amount = m_pRecord ? m_pRecord->m_damage : 0;
    float nearest = m_pRecord ? float(m_pRecord->m_life) : 0.0f;
    float farthest = m_pRecord ? float(int32_t(m_pRecord->m_speed)) : 0.0f;
    // Marked as a weapon's drop: in a network game only the owner's team's machine makes it.
    gNoRemotePowerUps = 1;
    Player* owner = m_pOwner->OwnerPlayer();
    WorldObject* made =
        owner ? owner->DropPowerUps(1, kHealthDropSpread, nearest, farthest, kHealthPowerUp, amount) : nullptr;
    gNoRemotePowerUps = 0;
    // A failed drop sets no mark and takes no round, so it can be tried again.
    if (!made)
        return kWeaponNotReady;
    m_firedMark = 1;
    if (m_ammunition > 0)
        --m_ammunition;
    return kWeaponFired;
}

// ---- ChargeLauncher ----

int ChargeLauncher::Fire(const Matrix34&)
{
    if (m_ammunition == 0)
        return kWeaponEmpty;
    if (IsReloading() || m_charging)
        return kWeaponNotReady;
    // Firing only begins the charge. Update raises the stages while it is held, Release ends it,
    // and the next Update within the release window sends the shot.
    m_chargeStart = gGameTick;
    m_charging = 1;
    m_stage = 0;
    if (IsLocalOwner(m_pOwner) && gSoundMan) {
        gSoundMan->PlaySound(kChargeLoopSound, 0.0f, 1.0f, 0, kSoundLoop, 0);
        m_soundHandle = gSoundMan->m_nLastVoice;
    }
    StartForceEffect();
    return kWeaponFired;
}

void ChargeLauncher::Update(const Matrix34& gunMatrix, const Vec3& muzzle)
{
    bool local = IsLocalOwner(m_pOwner);
    if (local)
        HideEnergyBall();
    int32_t held = gGameTick - m_chargeStart;
    if (held > kChargeCap)
        held = kChargeCap;

    if (m_charging) {
        // Charging uses up a last single round at once. The discharge below does not test the
        // ammunition, so the shot still goes out, but the stage loop stops at 0 rounds.
        if (m_ammunition == 1)
            m_ammunition = 0;
        // The drain follows the global game tick, not the start of the charge, so a charge of 187
        // ticks costs 15 or 16 rounds depending on when it began.
        if (gGameTick % kChargeDrainTicks == 0 && m_ammunition > 0)
            --m_ammunition;
        Player* owner = m_pOwner->OwnerPlayer();
        // The tech level caps the stage: level 0 allows stage 1, and level 2 or more allows stage
        // 3. Without an owner the limit is 0.
        int limit = (owner ? owner->GetTechLevel(kTypeStageWeapon) : -1) + 1;
        if (limit > 3)
            limit = 3;
        // The comparisons are strict, so the stages come at 63, 125 and 187 ticks. The cap of 187
        // is thus the lowest value that still reaches stage 3.
        int reached = held > 186 ? 3 : held > 124 ? 2 : held > 62 ? 1 : 0;
        while (m_ammunition != 0 && m_stage < limit && m_stage < reached) {
            ++m_stage;
            PlayAtListenerDistance(kStageSounds[m_stage], m_pOwner);
            if (local)
                StartWhiteFlash();
        }
        if (local && m_stage < limit) {
            if (gSoundMan)
                gSoundMan->ChangeSoundPitch(kChargeLoopSound, 1.0f + float(held) * kChargePitchPerTick,
                                            m_soundHandle);
            if (m_pOwner->m_type == kTypeWraith)
                StartForceEffect();
        }
    } else if (gGameTick <= m_releaseTick + m_releaseWindow && m_discharges == 0) {
        // Reached once per release: Release zeroes the discharge count, and it is set to 1 below
        // even when no shot could be made.
        if (m_ammunition > 0)
            --m_ammunition;
        Vec3 point;
        TransformPoint(&point, gunMatrix, muzzle);
        uint16_t heading, pitch, roll;
        MatrixToAngles(gunMatrix, &heading, &pitch, &roll);
        WorldObject* target = PickTarget(heading);
        Player* player = FiringPlayer();
        auto* object = static_cast<WorldObject*>(TakeObject(kTypeStageWeapon, 0));
        if (object && player && object->m_type == kTypeStageWeapon) {
            // The charge is measured to the release, not to the current tick, so a delay within
            // the window adds no damage.
            int32_t charged = m_releaseTick - m_chargeStart;
            auto* shot = static_cast<StageWeaponShot*>(object);
            shot->FireStage(uint32_t(m_stage), charged > kChargeCap ? kChargeCap : charged, target, player->NewLocalGuid(),
                             point, heading, pitch, roll, m_pRecord, m_pOwner);
            player->AddObject(shot);
        } else if (object) {
            object->Recycle();
        }
        m_lastDischarge = gGameTick;
        m_discharges = 1;
        m_lastFire = gGameTick;
        PlayAtListenerDistance(kDischargeSound, m_pOwner);
    }
    if (local)
        ShowEnergyBall(m_stage, held);
}

void ChargeLauncher::Release()
{
    if (!m_charging)
        return;
    // The release tick is stored first because the hold time and the window below are both
    // computed from it.
    m_releaseTick = gGameTick;
    m_charging = 0;
    m_discharges = 0;
    m_lastDischarge = 0;
    if (IsLocalOwner(m_pOwner) && gSoundMan && gSoundMan->IsSoundStillPlaying(kChargeLoopSound, m_soundHandle))
        gSoundMan->StopSound(kChargeLoopSound, m_soundHandle);
    StartForceEffect();
    int32_t held = m_releaseTick - m_chargeStart;
    if (held > kChargeCap)
        held = kChargeCap;
    // A hold of 40 ticks gives a window of 49, one of 100 gives 150, and from 186 on the window
    // equals the hold.
    m_releaseWindow = held < 62 ? held + 9 : held < 186 ? held * 3 / 2 : held;
}

WorldObject* ChargeLauncher::PickTarget(uint16_t heading)
{
    Player* player = FiringPlayer();
    // A human player's valid remembered target wins over the search. Update calls this with a
    // discharge count of 0, so the test on the count passes there.
    if (m_discharges % 4 == 0 && player && player->IsHuman()) {
        auto* human = static_cast<HumanPlayer*>(player);
        if (human->IsTargetValid())
            return human->m_pRememberedTarget;
    }
    WorldGrid::CollectViewCells(m_pOwner->m_position.x, m_pOwner->m_position.z, heading);
    int32_t count = gViewCellCount;
    if (count <= 0)
        return nullptr;
    // The search starts at a random cell and wraps round: with 20 cells and a start of 15 it looks
    // at 15 to 19, then 0 to 8. It takes the first fitting object, not the nearest one.
    int start = int(DrawRandom() * float(count));
    int own = m_pOwner->OwnerSlot();
    for (int i = 0; i < kTargetSearchCells && i < count; ++i) {
        const ViewCell& cell = gViewCells[(start + i) % count];
        ObjectRoot* head = gWorldGrid.GetCell(0, cell.x, cell.z);
        // The list's head is not an object itself, so the walk begins with the node after it.
        for (ObjectRoot* node = head ? head->m_next : nullptr; node; node = node->m_next) {
            auto* o = static_cast<WorldObject*>(node);
            if ((o->m_flags & kDisruptorTargets) && !Allied(own, o->OwnerSlot()))
                return o;
        }
    }
    return nullptr;
}

// ---- DropLauncher and MineLayerLauncher ----

int DropLauncher::Fire(const Matrix34& gunMatrix)
{
    uint16_t heading, pitch, roll;
    MatrixToAngles(gunMatrix, &heading, &pitch, &roll);
    return FireAngles(heading, pitch, roll, gunMatrix);
}

int DropLauncher::FireAngles(uint16_t heading, uint16_t pitch, uint16_t roll, const Matrix34& gunMatrix)
{
    if (m_ammunition == 0)
        return kWeaponEmpty;
    if (IsReloading())
        return kWeaponNotReady;
    Launch(m_dropPoint, gunMatrix, heading, pitch, roll);
    // The reload starts even when Launch found nothing to drop; the round is counted only in
    // Dropped, after an object was really made.
    m_lastFire = gGameTick;
    PlayAtListenerDistance(m_fireSound, m_pOwner);
    return kWeaponFired;
}

void DropLauncher::Launch(const Vec3& localPoint, const Matrix34& gunMatrix, uint16_t heading, uint16_t pitch,
                          uint16_t roll)
{
    Player* player = FiringPlayer();
    // The predicate accepts tactical nukes as well as mines, and both are placed through the Mine
    // class.
    auto* mine = player ? static_cast<Mine*>(TakeRecordObject(IsMine)) : nullptr;
    if (!mine)
        return;
    Vec3 at;
    TransformPoint(&at, gunMatrix, localPoint);
    mine->Place(player->NewLocalGuid(), at, heading, pitch, roll, m_pRecord, kTypeWraith);
    Dropped(player, mine, &sLastLowAmmunitionWarning);
}

void DropLauncher::Dropped(Player* player, WorldObject* object, int32_t* lastWarning)
{
    // The object joins its player's list before the round is counted. The 0 lets the low
    // ammunition warning sound for owners other than the Wraith too.
    player->AddObject(object);
    StartForceEffect();
    CountRound(0, lastWarning);
}

void MineLayerLauncher::Launch(const Vec3& localPoint, const Matrix34& gunMatrix, uint16_t heading, uint16_t pitch,
                               uint16_t roll)
{
    Player* player = FiringPlayer();
    auto* layer = player ? static_cast<MineLayer*>(TakeRecordObject(IsMineLayer)) : nullptr;
    if (!layer)
        return;
    Vec3 at;
    TransformPoint(&at, gunMatrix, localPoint);
    // The layer is given the owner itself, where DropLauncher passes its mine a type code.
    layer->Launch(player->NewLocalGuid(), at, heading, pitch, roll, m_pRecord, m_pOwner);
    Dropped(player, layer, &sLastLowAmmunitionWarning);
}
