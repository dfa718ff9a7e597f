// The citadel tower's gun: its flame points, placement on pad 0, the rise with its sparks
// and growing hit points, fires by damage, automatic defence with fire held behind the
// citadel's own buildings, the driven gun (commands 24-27, idle spin, turning sounds), the
// voice lines and the saved record.
#include "units/citadelturret.h"

#include "host/hostsys.h"
#include "mission/missionloop.h"
#include "net/netgame.h"
#include "net/session.h"
#include "platform/debuglog.h"
#include "platform/savestream.h"
#include "player/chat.h"
#include "render/modelnode.h"
#include "sound/soundman.h"
#include "units/citadel.h"
#include "units/unitstats.h"
#include "units/upgrade.h"
#include "weapons/fireeffect.h"
#include "weapons/particleburst.h"
#include "weapons/weapon.h"
#include "world/objects/obbank.h"
#include "world/objects/proximity.h"
#include "world/objects/tickmessage.h"
#include "world/objects/typecodes.h"
#include "world/objects/worldgrid.h"
#include "world/objects/worldrules.h"
#include "world/sides/humanplayer.h"
#include "world/sides/player.h"

#include <cstring>

namespace {
constexpr int16_t kAnimationRiseFrame = 624;
constexpr float kFireSize = 800.0f;
constexpr float kFireHeight = 1000.0f;
constexpr float kSparkStep = 54.0f;
constexpr float kSparkSpeed = 10.8f;
constexpr float kSparkSize = 1200.0f;
// Two separate waits share this value: the calm that must pass before TakeControls spins the gun
// or restores a pose, and the gap between attack warnings in Speak. Changing it moves both.
constexpr int32_t kQuietTicks = 160;
constexpr float kWarningReach = 10000.0f;
constexpr int16_t kTurnSoundClick = 25;
constexpr int16_t kTurnSoundLoop = 26;
constexpr int kLookPitchStep = 12;
constexpr int kLookYawStep = 30;
constexpr int kSpinYawStep = 14;
constexpr int kSpinPitchStep = 12;
constexpr int kSpinPitch = 85;

const ParticleBurstDesc kTowerSparks = {0, 0.0f, 0.0f, 0.0f, 0.95f, 1.0f, 0.0f, 360.0f, 0.3f, 50, 9, 9, 0, 0};

// The turning sounds are shared by every driven tower: one is driven on a machine at a time.
int32_t gLastTurnUp = 0;
// Tick of the last driven turn. ApplyControls silences the turning sounds once it is more than 3
// ticks old, and TurnSounds wants it more than 9 ticks old before a new turn starts with a click.
int32_t gLastTurnTick = 0;

const float kNoHalfSize[3] = {0.0f, 0.0f, 0.0f};

}  // namespace

// Linear growth from 100 to the full value. With 1000 full hit points, step 15 gives 100 + 900 *
// 15 / 30 = 550. The product is taken in 64 bits so that large statistics cannot overflow it. A
// negative step is not caught here; UpdateRise and Load keep the step in range.
int32_t TowerHitPointsAtStep(int32_t fullHitPoints, int32_t step)
{
    if (step >= kTowerRiseSteps)
        return fullHitPoints;
    return kTowerStartHitPoints + int32_t(int64_t(fullHitPoints - kTowerStartHitPoints) * step / kTowerRiseSteps);
}

// ---- construction ----

CitadelTurret::CitadelTurret()
    : CitadelTurret(kNoHalfSize, 0.0f, nullptr, 0, 0, 0, Vec3{}, Vec3{}, Vec3{}, nullptr)
{
}

CitadelTurret::CitadelTurret(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t hullSpheres,
                             int16_t turretSpheres, int16_t gunSpheres, const Vec3& turretMount,
                             const Vec3& gunOffset, const Vec3& gunPivot, Transform* model)
    : Turret(kTypeCitadelTurret, halfSize, radius, spheres, hullSpheres, turretSpheres, gunSpheres, turretMount,
             gunOffset, gunPivot, model)
{
    m_flags |= kObjectBuilding | kObjectTargetUnit;
    // Reads the spheres, so it has to come after the base constructor has stored them. With no
    // spheres both points stay at the origin.
    ComputeFlamePoints();
}

CitadelTurret::CitadelTurret(WorldObject* prototype) : Turret(kTypeCitadelTurret, prototype)
{
    m_flags |= kObjectBuilding | kObjectTargetUnit;
    // The cast is unchecked: the prototype must itself be a CitadelTurret. Its local flame points
    // are copied instead of being searched for again, and the world points follow with the first
    // UpdateWorldPoints.
    auto* source = static_cast<CitadelTurret*>(prototype);
    m_localFlameA = source->m_localFlameA;
    m_localFlameB = source->m_localFlameB;
}

CitadelTurret::~CitadelTurret() { ClearCommands(); }

void CitadelTurret::ComputeFlamePoints()
{
    // A: the hull sphere of least z; B: the turret sphere of greatest x; each raised by half
    // its radius. Without turret spheres B is A.
    int a = -1, b = -1;
    // The strict comparison keeps the first of several equal spheres. The pointer test in the loop
    // condition lets a tower without sphere data pass through with no index chosen.
    for (int i = 0; i < m_hullSphereCount && m_pSpheres; ++i)
        if (a < 0 || m_pSpheres[i].centre.z < m_pSpheres[a].centre.z)
            a = i;
    for (int i = m_hullSphereCount; i < m_turretSphereEnd && m_pSpheres; ++i)
        if (b < 0 || m_pSpheres[i].centre.x > m_pSpheres[b].centre.x)
            b = i;
    if (a >= 0)
        m_localFlameA = {m_pSpheres[a].centre.x, m_pSpheres[a].centre.y + 0.5f * m_pSpheres[a].radius,
                         m_pSpheres[a].centre.z};
    if (b >= 0)
        m_localFlameB = {m_pSpheres[b].centre.x, m_pSpheres[b].centre.y + 0.5f * m_pSpheres[b].radius,
                         m_pSpheres[b].centre.z};
    else
        m_localFlameB = m_localFlameA;
    m_flamePointA = m_localFlameA;
    m_flamePointB = m_localFlameB;
}

// ---- placement ----

int CitadelTurret::PlaceOnCitadel(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch,
                                  uint16_t roll, Upgrade* owner)
{
    auto* root = static_cast<ModelNode*>(m_pModel);
    // During a mission the tower starts at step 0 and UpdateRise lifts it from this tick on. In
    // any other session state it is complete at once: step 30, with the model's animation set to
    // its position for a standing tower.
    if (gSessionState == kSessionMission) {
        m_raiseStartTick = gGameTick;
        m_raiseStep = 0;
    } else {
        m_raiseStep = kTowerRiseSteps;
        m_raiseStartTick = 0;
        ModelNode::SetAnimationPosition(root, 1.0f);
    }
    ResetTurretState();
    m_reserved = 0;
    // Raise step and controller are set ahead of Turret::Place, so overrides such as
    // GetMaxHitPoints and UpdateMatrix would already see the new values if the placement calls
    // them.
    m_pOwningUpgrade = owner;
    int placed = Turret::Place(guid, position, heading, pitch, roll);
    m_desiredHeading = int16_t(heading & kAngleMask);
    m_sparkPoint = position;
    m_axis2 = m_axis3 = 0;
    m_heldBits = m_effectiveBits = 0;
    // The pointers are dropped without touching any fire, which relies on PutOutFires having run
    // when the tower last left a pad.
    m_pFireA = m_pFireB = nullptr;
    m_sparkAngle = 0;
    m_sparkRising = 0;
    // Makes the next driver the first one again, so that TakeControls may begin the idle spin in
    // place of restoring a pose saved on an earlier placement.
    m_firstEntry = 1;
    m_fireLatch = 0;
    m_flags &= ~kObjectGridLayer3;
    return placed;
}

void CitadelTurret::MakeWeapons(Player* owner)
{
    // Old guns go first, even when there is no owner; an ownerless tower then gets no new one. The
    // tick and the control methods therefore test m_pPrimaryGun before using it.
    DeleteGuns();
    if (!owner)
        return;
    auto variant = int16_t(owner->GetStat(m_type, kUnitStatModelVariant, 0));
    const bool computer = owner->m_slot == kImperiumSlot || owner->m_slot == kRebelSlot;
    m_pPrimaryGun = MakeGun(this, variant, owner->m_weaponRecords[kRecordCitadelTurret], 2, 6, 4, 1, computer ? 1 : 0);
}

// ---- statistics ----

int32_t CitadelTurret::GetFullHitPoints()
{
    Player* owner = OwnerPlayer();
    return owner ? owner->GetStat(m_type, kUnitStatHitPoints, IsUpgraded()) : 0;
}

// The maximum depends on the raise step. Code that changes the step must read the old maximum
// before and the new one after, as UpdateRise does.
int32_t CitadelTurret::GetMaxHitPoints() { return TowerHitPointsAtStep(GetFullHitPoints(), m_raiseStep); }

int32_t CitadelTurret::GetStat1()
{
    // Nothing is granted until the rise is complete. UpdateRise stores the result in m_stat1 on
    // each step, so the statistic appears with the last one.
    if (!IsRaised())
        return 0;
    Player* owner = OwnerPlayer();
    return owner ? owner->GetStat(m_type, kUnitStatDamageReduction, IsUpgraded()) : 0;
}

int32_t CitadelTurret::GetArmorClass()
{
    // The order of the tests matters: ignored armour wins over everything, then an unfinished rise
    // gives 0, and the damage rule comes last.
    if (gIgnoreArmour && m_guid != 0 && OwnerPlayer() != gTickingPlayer)
        return 0;
    if (!IsRaised())
        return 0;
    // At or below half of the current maximum the class is fixed at 12. With a maximum of 550, 275
    // hit points give 12 and 276 fall through to the unit's own class.
    if (m_guid != 0 && m_hitPoints > 0 && 2 * m_hitPoints <= GetMaxHitPoints())
        return 12;
    return Unit::GetArmorClass();
}

// ---- matrices ----

void CitadelTurret::UpdateMatrix()
{
    const bool landed = m_pOwningUpgrade && m_pOwningUpgrade->m_state == kUpgradeStanding;
    // The hull matrix is rebuilt until the controller reports the structure standing. The flag is
    // set after that last build, so the frozen matrix holds the final pose; freezing earlier would
    // leave the hull short of its place.
    if (!(m_flags & kObjectFreezeWorldSpheres)) {
        BuildOrientationMatrix(&m_matrix, m_heading, m_pitch, m_roll, m_position);
        if (landed)
            m_flags |= kObjectFreezeWorldSpheres;
    }
    // Runs even with a frozen hull, because turret and gun keep turning.
    BuildPartMatrices(m_matrix, m_turretRelYaw, m_turretPitch, 0.0f, &m_turretMatrix, &m_gunMatrix);
}

void CitadelTurret::UpdateRenderMatrix()
{
    if (!m_pModel)
        return;
    const bool landed = m_pOwningUpgrade && m_pOwningUpgrade->m_state == kUpgradeStanding;
    if (!(m_flags & kObjectFreezeRenderSpheres)) {
        MobileObject::UpdateRenderMatrix();
        // Standing is not enough here: the drawn position and heading must also have caught up
        // with the real ones, otherwise the model would freeze slightly off its pad.
        if (landed && m_renderPosition.x == m_position.x && m_renderPosition.y == m_position.y &&
            m_renderPosition.z == m_position.z && m_renderHeading == m_heading)
            m_flags |= kObjectFreezeRenderSpheres;
    }
    Turret::UpdateRenderMatrix();
}

void CitadelTurret::UpdateWorldPoints()
{
    // The hull's points every time: the tower moves while delivered.
    m_flags &= ~kObjectWorldSpheresFrozen;
    Turret::UpdateWorldPoints();
    TransformPoint(&m_flamePointA, m_matrix, m_localFlameA);
    Matrix34 turretWorld;
    // The turret matrix is relative to the hull, so it is combined with the hull matrix to bring
    // point B into the world. B therefore swings round with the turret while A stays with the
    // hull.
    MultiplyMatrix34(&turretWorld, m_matrix, m_turretMatrix);
    TransformPoint(&m_flamePointB, turretWorld, m_localFlameB);
}

Vec3* CitadelTurret::GetPosition(Vec3* out)
{
    *out = m_position;
    return out;
}

void CitadelTurret::GetGunAngles(int16_t* pitch, int16_t* heading) const
{
    *pitch = m_renderTurretPitch;
    *heading = m_renderTurretRelYaw;
}

// ---- the tick ----

void CitadelTurret::UpdateSparks()
{
    // Sparks need both conditions: the controller has the structure standing on the pad, and the
    // 30 steps are not yet finished.
    const bool landed = m_pOwningUpgrade && m_pOwningUpgrade->m_state == kUpgradeStanding;
    if (IsRaised() || !landed)
        return;
    // For a 15-bit random value this gives a sideways speed from -16 to 15; 16384, for instance,
    // gives 0.
    const int jx = ((HostRand() * 32) >> 15) - 16;
    const int jz = ((HostRand() * 32) >> 15) - 16;
    // The angle runs 0, 64, 128 and so on up to 2048, then starts again at 0. Load refuses saved
    // angles above 2048 to match.
    m_sparkAngle = int16_t(m_sparkAngle + 64);
    if (m_sparkAngle > 2048)
        m_sparkAngle = 0;
    const float top = m_position.y + m_halfSize.y, bottom = m_position.y - m_halfSize.y;
    if (m_sparkRising) {
        m_sparkPoint.y += kSparkStep;
        if (m_sparkPoint.y > top) {
            m_sparkPoint.y = top;
            m_sparkRising = 0;
        }
    } else {
        m_sparkPoint.y -= kSparkStep;
        if (m_sparkPoint.y < bottom) {
            m_sparkPoint.y = bottom;
            m_sparkRising = 1;
        }
    }
    const float v = m_sparkRising ? kSparkSpeed : -kSparkSpeed;
    SpawnParticleBurst(m_sparkPoint, Vec3{float(jx), v, float(jz)}, kSparkSize, &kTowerSparks, m_sparkAngle, 0, 50);
    // A second burst runs opposite to the first, reflected about the tower's middle height: with
    // the middle at 1000 and the spark at 1300, it appears at 700 with its vertical speed
    // reversed.
    const Vec3 mirrored = {m_sparkPoint.x, 2.0f * m_position.y - m_sparkPoint.y, m_sparkPoint.z};
    SpawnParticleBurst(mirrored, Vec3{float(jx), -v, float(jz)}, kSparkSize, &kTowerSparks, 2048 - m_sparkAngle, 0,
                       50);
}

void CitadelTurret::UpdateFires()
{
    if ((gGameTick & 15) == 0) {
        // The maximum of the current raise step is used, so a rising tower does not burn merely
        // because its hit points are still low.
        const int32_t most = GetMaxHitPoints();
        auto update = [&](FireEffect*& fire, const Vec3& at, bool wanted) {
            if (wanted && !fire) {
                // If no fire can be had or it does not start, the pointer stays null and the next
                // check, 16 ticks later, tries again.
                auto* f = static_cast<FireEffect*>(static_cast<EffectObject*>(TakeObject(kTypeFire, 0)));
                if (f && f->Start(at, kFireSize, kFireHeight, kFireBurnsUntilTold)) {
                    f->AddToList(&gActiveEffects);
                    fire = f;
                }
            } else if (!wanted && fire) {
                // A repaired tower lets the fire die down by itself and forgets it at once, so a
                // later drop in hit points can light a new one.
                fire->BurnDown();
                fire = nullptr;
            }
        };
        // Fire A burns below half and fire B below a quarter of the maximum. Out of 1000, 499 hit
        // points light A and 249 light B as well.
        update(m_pFireA, m_flamePointA, 2 * m_hitPoints < most);
        update(m_pFireB, m_flamePointB, 4 * m_hitPoints < most);
    }
    // The two fires smoke on different ticks, A on remainder 0 and B on remainder 2 of every four,
    // which spreads the work.
    if (m_pFireA && (gGameTick & 3) == 0)
        EmitSmoke(m_pFireA->m_position, 10, 1);
    if (m_pFireB && (gGameTick & 3) == 2)
        EmitSmoke(m_pFireB->m_position, 10, 1);
}

void CitadelTurret::UpdateRise()
{
    // Held at its first frame through step 0, whichever tick the tower first runs on.
    if (m_raiseStep == 0) {
        auto* root = static_cast<ModelNode*>(m_pModel);
        ModelNode::StopAnimationsAt(root, kAnimationRiseFrame);
        ModelNode::StartAnimations(root);
        ModelNode::SetAnimationMode(root, 0);
    }
    // A start tick from a save far in the past or the future cannot leave 0..30.
    int64_t elapsed = int64_t(gGameTick) - m_raiseStartTick;
    // Whole steps, rounded down: 468 ticks give 14040 / 937 = 14, 469 give 15, and 937 give the
    // full 30. The 64-bit product and the clamp below hold for any start tick.
    int32_t step = int32_t(elapsed * kTowerRiseSteps / kTowerRiseTicks);
    step = step < 0 ? 0 : step > kTowerRiseSteps ? kTowerRiseSteps : step;
    if (step == m_raiseStep)
        return;
    const int32_t full = GetFullHitPoints();
    // Damage taken so far is carried across the step. With 1000 full hit points, step 14 stands
    // for 520; a tower at 500 has lost 20 and enters step 15 at 550 - 20 = 530. This must be
    // worked out before m_raiseStep changes.
    const int32_t damage = TowerHitPointsAtStep(full, m_raiseStep) - m_hitPoints;
    const int32_t before = m_hitPoints;
    m_raiseStep = step;
    m_hitPoints = GetMaxHitPoints() - damage;
    // These are stored copies of values that depend on the raise step, so they are refreshed
    // together with it.
    m_stat1 = GetStat1();
    m_armorClass = GetArmorClass();
    if (!IsRaised())
        return;
    Speak(3);
    // The gain is sent once, on the completing step, by the machine that controls the tower; the
    // steps before it are worked out from the tick.
    if (gIsMultiplayer && gNetGame && m_hitPoints != before && m_hitPoints > 0 && IsControlledLocally())
        gNetGame->SendHitPointsUp(m_guid, m_hitPoints);
}

void CitadelTurret::HandleUniverseTick()
{
    // Objects are reused, so a pointer can come to mean another unit. A guid that no longer
    // matches the remembered one shows this, and the threat is dropped; the target below is tested
    // the same way and also dropped once allied.
    if (m_pThreat && m_pThreat->m_guid != m_threatGuid) {
        m_pThreat = nullptr;
        m_threatGuid = 0;
    }
    if (IsNearCamera(*this)) {
        UpdateSparks();
        UpdateFires();
    }
    if (m_pTarget && (m_pTarget->m_guid != m_targetGuid || IsAllied(OwnerSlot(), m_pTarget->OwnerSlot()))) {
        m_pTarget = nullptr;
        m_targetGuid = 0;
    }
    // Commands run before the rise check, so they are consumed while the tower is still rising,
    // and before the gun code below, so a shot ordered this tick is fired this tick.
    RunDueCommands();
    if (!IsRaised()) {
        UpdateRise();
        return;
    }
    Turret::Move();
    for (FireEffect** fire : {&m_pFireA, &m_pFireB}) {
        if (!*fire)
            continue;
        // A fire that has gone out by itself is forgotten here, before its object can be moved or
        // reused under this pointer.
        if ((*fire)->m_state == kFireOut) {
            *fire = nullptr;
            continue;
        }
        // The fire leaves the grid before its position changes and joins again afterwards, so that
        // it is not left filed under its old place.
        gWorldGrid.UnregisterEffect(*fire);
        (*fire)->m_position = fire == &m_pFireA ? m_flamePointA : m_flamePointB;
        gWorldGrid.RegisterEffect(*fire);
    }
    // The held bit fires on every tick; the latch stands for a tap that began and ended within one
    // tick and would otherwise leave nothing to see here.
    if (((m_heldBits | m_fireLatch) & kTowerFireBit) && m_pPrimaryGun) {
        Matrix34 gun;
        GunWorldMatrix(&gun);
        m_pPrimaryGun->Fire(gun);
        m_lastFireTime = gLastRunTick;
    }
    m_fireLatch = 0;
}

void CitadelTurret::Think()
{
    // A driver has the gun to himself, and an unfinished tower does not defend, so the automatic
    // behaviour is skipped in both cases.
    if (IsDriven() || !IsRaised())
        return;
    Turret::Think();
}

int CitadelTurret::IsFireBlocked()
{
    // A tower whose controller link broke never holds its fire.
    CitadelSite* site = m_pOwningUpgrade ? m_pOwningUpgrade->m_pSite : nullptr;
    const WorldObject* target = m_pTarget;
    if (!site || !target || !site->m_padPoints)
        return 0;
    const int yaw = (m_turretRelYaw + m_heading) & kAngleMask;
    const Vec3& pad0 = site->m_padPoints[0];
    // Distance is measured from pad 0, to be compared with the pad distances below.
    const float d = ApproxDistance(target->m_position.x, target->m_position.z, pad0.x, pad0.z);
    // Pad 0 is left out, since the tower cannot stand in its own way.
    for (int i = site->m_padCount - 1; i >= 1; --i) {
        const PadSector& s = site->m_padSectors[i];
        // An empty pad hides nothing, and a target nearer than the building stands in front of it
        // and may be shot at.
        if (s.basePitch == kEmptySector || d < site->m_padDistances[i])
            continue;
        // When the high heading is below the low one, the sector runs across heading 0. With low
        // 300 and high 100, yaws 350 and 50 are inside and 200 is outside.
        const bool inside = s.highHeading < s.lowHeading ? (yaw <= s.highHeading || yaw >= s.lowHeading)
                                                          : (yaw >= s.lowHeading && yaw <= s.highHeading);
        if (inside)
            return 1;
    }
    return 0;
}

// ---- drawing ----

void CitadelTurret::UpdateRenderState()
{
    const int32_t since = gLastRunTick - m_lastFireTime;
    // The kick fades over 15 ticks: 100 on the tick of the shot, about 80 after 3, and 0 from then
    // on.
    m_recoil = since > 15 ? 0.0f : 100.0f - 6.6666665f * float(since);
    HumanPlayer* local = gLocalPlayer ? static_cast<HumanPlayer*>(gLocalPlayer) : nullptr;
    // The tower driven on this machine keeps the pose ApplyControls gave it; updating it here
    // would pull the driver's view back towards the last commanded angles.
    if (!local || local->m_pControlledVehicle != this)
        UpdateDrawnPose();
    if (m_pModel)
        m_pModel->Render();
}

// ---- driving ----

void CitadelTurret::StoreDrawnPose(int16_t* pitch, int16_t* relYaw, float* turretNode, float* gunNode) const
{
    *pitch = m_renderTurretPitch;
    *relYaw = m_renderTurretRelYaw;
    // A missing node leaves its buffer untouched; RestoreDrawnPose skips the same node, so the
    // stale buffer is not used.
    if (m_pTurretNode)
        std::memcpy(turretNode, m_pTurretNode->m_matrix, sizeof m_savedTurretNode);
    if (m_pGunNode)
        std::memcpy(gunNode, m_pGunNode->m_matrix, sizeof m_savedGunNode);
}

void CitadelTurret::RestoreDrawnPose(int16_t pitch, int16_t relYaw, const float* turretNode, const float* gunNode)
{
    m_renderTurretPitch = pitch;
    m_renderTurretRelYaw = relYaw;
    if (m_pTurretNode)
        std::memcpy(m_pTurretNode->m_matrix, turretNode, sizeof m_savedTurretNode);
    if (m_pGunNode)
        std::memcpy(m_pGunNode->m_matrix, gunNode, sizeof m_savedGunNode);
}

bool CitadelTurret::OwnedByLocalPlayer() const { return gLocalPlayer && OwnerSlot() == gLocalPlayer->m_slot; }

void CitadelTurret::SpeakLine(const uint16_t* line)
{
    if (!gSoundMan || !gSoundMan->QueueSounds(line))
        return;
    // Uses the local player without a test. The callers make sure of one through
    // OwnedByLocalPlayer first.
    auto* local = static_cast<HumanPlayer*>(gLocalPlayer);
    local->m_pendingVoice = line[0];
    local->m_lastVoiceTick = gGameTick;
}

void CitadelTurret::TakeControls()
{
    if (OwnedByLocalPlayer()) {
        uint16_t letter, digit;
        GetGridReferenceSounds(*this, &letter, &digit);
        const uint16_t line[] = {letter, digit, kSoundQueueEnd};
        SpeakLine(line);
    }
    ClearControls();
    // This flag is what IsDriven reads: it stops Think and lets ExecuteCommand accept the fire
    // command.
    m_unitFlags |= kUnitTurretFixed;
    m_yawTurn = m_pitchTurn = 0.0f;
    m_turretActive = 1;
    m_unitFlags |= kUnitMoved;
    m_axis2 = m_axis3 = 0;
    // After a quiet spell the first driver gets the idle spin and later ones the view that
    // ReleaseControls saved. In a fight the gun stays where it points.
    if (m_calmTicks > kQuietTicks) {
        if (m_firstEntry)
            m_heldBits |= kTowerSpinBit;
        else
            RestoreDrawnPose(m_savedPitch, m_savedRelYaw, m_savedTurretNode, m_savedGunNode);
    }
    HumanPlayer* driver = gTickingPlayer && gTickingPlayer->IsHuman() ? static_cast<HumanPlayer*>(gTickingPlayer)
                                                                      : static_cast<HumanPlayer*>(OwnerPlayer());
    // The cast above does not prove a human driver, since the owner may be a computer player;
    // IsHuman is tested before the driver's own weapon record is read.
    if (m_pPrimaryGun && driver && driver->IsHuman() && driver->m_pCitadelLaserRecord) {
        m_pPrimaryGun->m_pRecord = driver->m_pCitadelLaserRecord;
        m_pPrimaryGun->m_burstEnabled = 0;
    }
}

void CitadelTurret::ReleaseControls()
{
    if (gSoundMan)
        gSoundMan->StopSound(kTurnSoundLoop, -1);
    m_unitFlags &= uint8_t(~kUnitTurretFixed);
    m_yawTurn = m_pitchTurn = 0.0f;
    m_turretActive = 1;
    m_unitFlags |= kUnitMoved;
    m_axis2 = m_axis3 = 0;
    Player* owner = OwnerPlayer();
    if (m_pPrimaryGun && owner) {
        // Undoes the exchange made by TakeControls, so the automatic gun fires with the owner's
        // record and in bursts again.
        m_pPrimaryGun->m_pRecord = owner->m_weaponRecords[kRecordCitadelTurret];
        m_pPrimaryGun->m_burstEnabled = 1;
    }
    ClearControls();
    m_firstEntry = 0;
    // Keeps the drawn pose for the next driver, which TakeControls restores after a quiet spell.
    StoreDrawnPose(&m_savedPitch, &m_savedRelYaw, m_savedTurretNode, m_savedGunNode);
}

void CitadelTurret::TurnSounds(int dp, int dy)
{
    if (!gSoundMan)
        return;
    const bool up = dy > 0;
    const float frequency = up ? 1.0f : 0.85f;
    const int along = up ? dy : -dy;
    const int across = dp < 0 ? -dp : dp;
    // One loop voice for all towers, kept between calls; a voice that has ended is noticed below
    // and replaced.
    static int32_t loopVoice = -1;
    if (loopVoice < 0 || !gSoundMan->IsSoundStillPlaying(kTurnSoundLoop, loopVoice)) {
        gSoundMan->PlaySound(kTurnSoundLoop, 0.0f, 1.0f, frequency, kSoundLoop, 0);
        loopVoice = gSoundMan->m_nLastVoice;
        if (gGameTick - gLastTurnTick > 9 && along > 1)
            gSoundMan->PlaySound(kTurnSoundClick, 0.0f, 1.0f, frequency, 0, 0);
    } else if ((gLastTurnUp != 0) != up && across < along) {
        // A reversal changes the pitch of the running loop instead of starting another, and only
        // when the sideways turn outweighs the vertical one. It compares with the previous
        // direction, so ApplyControls must store the new one after this call.
        gSoundMan->ChangeSoundPitch(kTurnSoundLoop, frequency, loopVoice);
        gSoundMan->PlaySound(kTurnSoundClick, 0.0f, 1.0f, frequency, 0, 0);
    }
}

void CitadelTurret::ApplyControls(int32_t)
{
    if (m_hitPoints < 1)
        return;
    if (m_renderPosition.x != m_position.x || m_renderPosition.y != m_position.y ||
        m_renderPosition.z != m_position.z || m_renderHeading != m_heading || m_renderPitch != m_pitch ||
        m_renderRoll != m_roll)
        SnapRenderState();
    int16_t keptPitch, keptYaw;
    float keptTurret[12], keptGun[12];
    // Taken before anything turns, so that a collision found at the end can put back both angles
    // and both node matrices.
    StoreDrawnPose(&keptPitch, &keptYaw, keptTurret, keptGun);

    if (m_heldBits & kTowerSpinBit) {
        // The spin lasts until the driver does anything: another held bit or a moved axis ends it
        // for this entry.
        if ((m_heldBits & ~kTowerSpinBit) == 0 && m_axis2 == 0 && m_axis3 == 0) {
            m_renderTurretRelYaw = int16_t((m_renderTurretRelYaw + kSpinYawStep) & kAngleMask);
            int p = m_renderTurretPitch;
            // The pitch approaches 85 in steps of 12 without passing it: 80 goes straight to 85,
            // and 100 goes to 88 and then 85.
            p = p < kSpinPitch ? (p + kSpinPitchStep > kSpinPitch ? kSpinPitch : p + kSpinPitchStep)
                               : (p - kSpinPitchStep < kSpinPitch ? kSpinPitch : p - kSpinPitchStep);
            m_renderTurretPitch = int16_t(p);
        } else {
            m_heldBits &= ~kTowerSpinBit;
        }
    }

    int dp = m_axis2, dy = m_axis3;
    const uint32_t bits = m_effectiveBits;
    if (bits & kControlLookUp)
        dp += int(-kLookPitchStep * m_lookUpDownValue);
    if (bits & kControlLookDown)
        dp += int(kLookPitchStep * m_lookUpDownValue);
    if (bits & kControlLookLeft)
        dy += int(kLookYawStep * m_lookSidewaysValue);
    if (bits & kControlLookRight)
        dy += int(-kLookYawStep * m_lookSidewaysValue);

    if (dp == 0 && dy == 0) {
        // The short delay keeps the loop running across brief gaps in the driver's input.
        if (gGameTick - gLastTurnTick > 3 && gSoundMan) {
            gSoundMan->StopSound(kTurnSoundClick, -1);
            gSoundMan->StopSound(kTurnSoundLoop, -1);
        }
    } else {
        int p = m_renderTurretPitch + dp;
        // The drawn pitch is held within -398 to 199: from 190, a step of 24 ends at 199.
        m_renderTurretPitch = int16_t(p < kTowerLowestPitch ? kTowerLowestPitch : p > kTowerHighestPitch ? kTowerHighestPitch : p);
        m_renderTurretRelYaw = int16_t((m_renderTurretRelYaw + dy) & kAngleMask);
        TurnSounds(dp, dy);
        gLastTurnUp = dy > 0 ? 1 : 0;
        gLastTurnTick = gGameTick;
    }
    UpdateRenderMatrix();
    UpdateRenderPoints();
    Vec3 contact;
    // The parts must be moved first, since the test looks at the new pose. On contact the whole
    // turn is taken back and the points are rebuilt from the old pose.
    if (FindCollider(m_position, &contact)) {
        RestoreDrawnPose(keptPitch, keptYaw, keptTurret, keptGun);
        UpdateRenderPoints();
    }
}

int CitadelTurret::SendMoveState(int32_t)
{
    if (m_hitPoints < 1 || (m_renderTurretPitch == m_turretPitch && m_renderTurretRelYaw == m_turretRelYaw))
        return 0;
    // ApplyControls turns just the drawn gun. The real angles follow when this command is
    // executed, which keeps the machines in step; an unchanged pose sends nothing.
    IssueCommandWords(TICK_HUMAN_TRRT_MOVE, m_renderTurretPitch, m_renderTurretRelYaw);
    return 1;
}

void CitadelTurret::ExecuteCommand(TickMessage* command)
{
    if (!command)
        return;
    switch (command->m_kind) {
    case TICK_HUMAN_TRRT_START_FIRE:
        if (IsDriven()) {
            m_heldBits |= kTowerFireBit;
            m_fireStartTick = gGameTick;
        }
        break;
    case TICK_HUMAN_TRRT_END_FIRE:
        // A tap shorter than a tick still fires once.
        if (IsDriven() && (m_heldBits & kTowerFireBit) && gGameTick == m_fireStartTick)
            m_fireLatch |= kTowerFireBit;
        // Cleared even when the tower is no longer driven, so that a driver who leaves with the
        // trigger held cannot keep it firing.
        m_heldBits &= ~kTowerFireBit;
        break;
    case TICK_HUMAN_TRRT_MOVE: {
        // A message too short for two 16-bit angles is ignored rather than read past its end.
        if (command->DataSize() < 4)
            break;
        int16_t words[2];
        std::memcpy(words, command->Data(), sizeof words);
        m_turretPitch = words[0] < kTankMinTurretPitch ? kTankMinTurretPitch
                        : words[0] > GetMaxTurretPitch() ? GetMaxTurretPitch() : words[0];
        m_turretRelYaw = int16_t(words[1] & kAngleMask);
        m_turretActive = 1;
        m_unitFlags |= kUnitMoved;
        break;
    }
    case TICK_HUMAN_TRRT_CLEAR: ClearControls(); break;
    default: break;
    }
}

// ---- voices ----

void CitadelTurret::Speak(int event)
{
    if (!OwnedByLocalPlayer())
        return;
    auto* local = static_cast<HumanPlayer*>(gLocalPlayer);
    uint16_t letter, digit;
    GetGridReferenceSounds(*this, &letter, &digit);
    switch (event) {
    case 0: {
        // A tower whose controller link broke stays silent.
        CitadelSite* site = m_pOwningUpgrade ? m_pOwningUpgrade->m_pSite : nullptr;
        if (!site || site->m_owner != gLocalPlayer)
            return;
        const int32_t since = gGameTick - local->m_lastWarningTick;
        // A different site may be announced after more than 160 ticks, the same one after more
        // than 320, so a long attack does not repeat its warning constantly.
        if (!((since > kQuietTicks && local->m_lastWarningSite != site->m_id) || since > 2 * kQuietTicks))
            return;
        WorldObject* near = local->m_pControlledVehicle;
        // No warning when the player's own vehicle is within 10000 units of the tower.
        if (near && ApproxDistance(near->m_position.x, near->m_position.z, m_position.x, m_position.z) <= kWarningReach)
            return;
        const uint16_t line[] = {39, 40, letter, digit, 42, kSoundQueueEnd};
        // The times are noted once the line has really been queued; a refused line does not use up
        // the wait.
        if (gSoundMan && gSoundMan->QueueSounds(line)) {
            local->m_pendingVoice = 39;
            local->m_lastVoiceTick = gGameTick;
            local->m_lastWarningTick = gGameTick;
            local->m_lastWarningSite = site->m_id;
        }
        return;
    }
    case 1: {
        const uint16_t line[] = {39, 40, letter, digit, 41, kSoundQueueEnd};
        SpeakLine(line);
        return;
    }
    // Spoken by UpdateRise on the step that completes the rise.
    case 3: {
        const uint16_t line[] = {86, 39, 40, letter, digit, 43, kSoundQueueEnd};
        SpeakLine(line);
        return;
    }
    case 4: {
        const uint16_t line[] = {39, 45, 40, letter, digit, kSoundQueueEnd};
        SpeakLine(line);
        return;
    }
    case 5: {
        const uint16_t line[] = {39, 46, 40, letter, digit, kSoundQueueEnd};
        SpeakLine(line);
        return;
    }
    default: return;
    }
}

// ---- leaving ----

void CitadelTurret::PutOutFires()
{
    for (FireEffect** fire : {&m_pFireA, &m_pFireB}) {
        // Fires are put out at once here, unlike the slow burning down after a repair, because the
        // tower they belong to is leaving.
        if (*fire && (*fire)->m_state != kFireOut)
            (*fire)->Extinguish();
        *fire = nullptr;
    }
}

void CitadelTurret::LeaveCitadel()
{
    PutOutFires();
    ClearCommands();
    // Has to happen before Turret::Recycle, while the driven flag and the owner can still be read.
    if (IsDriven())
        if (Player* owner = OwnerPlayer(); owner && owner->IsHuman())
            static_cast<HumanPlayer*>(owner)->ReturnToWraith();
}

void CitadelTurret::Recycle()
{
    LeaveCitadel();
    if (m_hitPoints <= 0)
        Speak(1);
    Upgrade* owner = m_pOwningUpgrade;
    if (owner) {
        // The link is cut before the tower is recycled and the controller is told last, through
        // the saved pointer, so nothing reached from here can come back to the controller through
        // this tower.
        m_pOwningUpgrade = nullptr;
        Turret::Recycle();
        owner->StructureLost(this);
        return;
    }
    if (gIsMultiplayer)
        DebugLog("m_owningUpgrae doesn't exist %x\n", unsigned(m_guid));
    Turret::Recycle();
}

void CitadelTurret::RemoveFromCitadel()
{
    LeaveCitadel();
    // Calls the base version by name. The override above would report the loss to the controller,
    // which is the one asking for the removal.
    Turret::Recycle();
    m_pOwningUpgrade = nullptr;
}

// ---- saved state ----

void CitadelTurret::Save(SaveStream& stream)
{
    Turret::Save(stream);
    // Load reads these fields in the same order. The fires are not written: UpdateFires lights
    // them again from the hit points.
    stream.WriteInt(m_raiseStartTick).WriteInt(m_raiseStep).WriteUnsigned(m_reserved).WriteInt(m_sparkRising);
    const float spark[3] = {m_sparkPoint.x, m_sparkPoint.y, m_sparkPoint.z};
    stream.WriteFloats(spark, 3);
    stream.WriteShort(uint16_t(m_sparkAngle));
}

int CitadelTurret::Load(SaveStream& stream)
{
    m_pFireA = m_pFireB = nullptr;
    // A refused record goes back to the bank without its controller hearing: the
    // controller's own load decides about the pad, and links the tower again when it loads.
    m_pOwningUpgrade = nullptr;
    if (!Turret::Load(stream))
        return 0;
    // Starts outside the permitted range, so a step that was not read is refused like a bad one.
    int32_t step = -1;
    float spark[3] = {0.0f, 0.0f, 0.0f};
    uint16_t angle = 0;
    stream.ReadInt(&m_raiseStartTick).ReadInt(&step).ReadUnsigned(&m_reserved).ReadInt(&m_sparkRising);
    stream.ReadFloats(spark, 3, -kWorldSize, kWorldSize);
    stream.ReadShort(&angle);
    if (stream.Failed() || step < 0 || step > kTowerRiseSteps || angle > 2048) {
        DebugLog("Saved citadel tower %u refused: raise step %d\n", unsigned(m_guid), int(step));
        m_pOwningUpgrade = nullptr;
        Turret::Recycle();
        return 0;
    }
    // The step is taken over after the checks, since hit points, armour and IsRaised all depend on
    // it.
    m_raiseStep = step;
    m_sparkPoint = {spark[0], spark[1], spark[2]};
    m_sparkAngle = int16_t(angle);
    return 1;
}
