// The ballistic missile launcher: construction over its three-part model, the charge and
// ready strike, the launch state machine and salvo, transforms, fires, destruction and its
// saved record.
#include "units/bmslauncher.h"

#include "mission/missionloop.h"
#include "net/session.h"
#include "platform/debuglog.h"
#include "platform/savestream.h"
#include "render/crater.h"
#include "render/modelnode.h"
#include "render/terrainheight.h"
#include "sound/soundman.h"
#include "units/tank.h"
#include "units/unitstats.h"
#include "units/upgrade.h"
#include "weapons/effectobject.h"
#include "weapons/fireeffect.h"
#include "weapons/shatter.h"
#include "weapons/weapon.h"
#include "weapons/wreckage.h"
#include "world/maths/worldrandom.h"
#include "world/objects/ballisticobject.h"
#include "world/objects/obbank.h"
#include "world/objects/objtype.h"
#include "world/objects/proximity.h"
#include "world/objects/weaponrecord.h"
#include "world/objects/worldgrid.h"
#include "world/sides/humanplayer.h"
#include "world/sides/player.h"

#include <cmath>

namespace {

constexpr uint32_t kLauncherFlags = 0x100 | 0x200 | 0x8000;
constexpr uint16_t kMissileSound = 19;
constexpr int16_t kLaunchSound = 617;
constexpr int16_t kDeathSoundOdd = 27, kDeathSoundEven = 28;
constexpr uint32_t kLauncherSoundFlags = 6;
constexpr int kTurretStep = 8;
// More negative is higher. State 4 works the arm toward -369 and state 6 back toward -153, both in
// steps of 10, so they test for at or beyond the value instead of equality.
constexpr int16_t kArmRaised = -369, kArmFolded = -153;
constexpr float kChargeStep = 5.0f;
constexpr int32_t kMissileReload = 5;
constexpr uint32_t kPartPieceFlags = 23;

// Folds an angle into -1024..1023, with 2048 units to a full turn: 1679 becomes -369. The arm's
// pitch is kept in this form because StepLaunch compares it with negative limits.
int16_t SignedAngle(int a)
{
    a &= kAngleMask;
    return int16_t(a >= 1024 ? a - 2048 : a);
}

// The angle of a rotation from its sine and cosine entries.
int16_t AngleOf(float s, float c) { return int16_t(Atan2Angle(s, c) & kAngleMask); }

// Follows the launcher in x and z; the fire's height stays as it was. A null fire is accepted, so
// Move can pass both pointers unchecked.
void MoveFire(FireEffect* fire, const Vec3& at)
{
    if (!fire)
        return;
    // Taken out while the old position still stands and registered again after the change, so the
    // grid does not hold the fire under a stale place.
    gWorldGrid.UnregisterEffect(fire);
    fire->m_position.x = at.x;
    fire->m_position.z = at.z;
    gWorldGrid.RegisterEffect(fire);
}

}  // namespace

BmsLauncher::BmsLauncher(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t hullSpheres,
                         int16_t turretSpheres, int16_t armSpheres, const Vec3& turretOffset, const Vec3& armOffset,
                         const Vec3& armPivot, Transform* model)
    : VehicleBase(halfSize, radius, spheres, int16_t(hullSpheres + turretSpheres + armSpheres), model)
{
    // The sphere array holds hull, turret and arm in that order, and the two members are the index
    // bounds between them. With 3, 2 and 1 spheres the bounds are 3 and 5: spheres 0 to 2 are
    // hull, 3 and 4 turret, 5 arm.
    m_hullSpheres = hullSpheres;
    m_hullTurretSpheres = int16_t(hullSpheres + turretSpheres);
    m_turretOffset = turretOffset;
    m_armOffset = armOffset;
    m_armPivot = armPivot;
    // Init splits up the model that the base constructor took in, so it has to follow it.
    Init();
    // Smoke rises from the top of the hull sphere farthest toward +x (the first of equals).
    int best = -1;
    for (int i = 0; i < hullSpheres && spheres; ++i)
        if (best < 0 || spheres[i].centre.x > spheres[best].centre.x)
            best = i;
    // With no hull sphere the smoke point keeps its zero default, the model's origin.
    if (best >= 0)
        m_smokeA = {spheres[best].centre.x, spheres[best].centre.y + 0.5f * spheres[best].radius,
                    spheres[best].centre.z};
    // Both points start out equal but part later: UpdateWorldPoints carries A with the hull and B
    // with the arm.
    m_smokeB = m_smokeA;
}

// The prototype must itself be a BmsLauncher, as the cast is unchecked. The smoke points are not
// copied here; UpdateWorldPoints reads them from the prototype.
BmsLauncher::BmsLauncher(WorldObject* prototype) : VehicleBase(prototype)
{
    const auto* source = static_cast<BmsLauncher*>(prototype);
    m_hullSpheres = source->m_hullSpheres;
    m_hullTurretSpheres = source->m_hullTurretSpheres;
    m_turretOffset = source->m_turretOffset;
    m_armOffset = source->m_armOffset;
    m_armPivot = source->m_armPivot;
    Init();
}

// The launcher owns its gun; MakeWeapon deletes the old one in the same way before building
// another.
BmsLauncher::~BmsLauncher() { delete m_pWeapon; }

void BmsLauncher::Init()
{
    m_type = kTypeBmsLauncher;
    m_flags |= kLauncherFlags;
    m_pCarrier = nullptr;
    m_pWeapon = nullptr;
    m_launchState = 0;
    m_salvoCount = 0;
    m_launchRequested = 0;
    m_pFireA = m_pFireB = nullptr;
    // The model as the chain hull, turret (the hull's first child), arm (the turret's).
    auto* hull = static_cast<ModelNode*>(m_pModel);
    m_pTurretNode = hull ? hull->m_pFirstChild : nullptr;
    m_pArmNode = m_pTurretNode ? m_pTurretNode->m_pFirstChild : nullptr;
    // Extra nodes beside the turret or arm, and below the arm, are deleted and unlinked, which
    // leaves one plain chain. The part matrices cover just these three nodes.
    for (ModelNode* n : {m_pTurretNode, m_pArmNode})
        if (n && n->m_pNextSibling) {
            delete n->m_pNextSibling;
            n->m_pNextSibling = nullptr;
        }
    if (m_pArmNode && m_pArmNode->m_pFirstChild) {
        delete m_pArmNode->m_pFirstChild;
        m_pArmNode->m_pFirstChild = nullptr;
    }
}

// ---- placement, weapon, charge ----

int BmsLauncher::PlaceForUpgrade(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch,
                                 uint16_t roll, Upgrade* carrier, int snapToGround)
{
    m_turretYaw = m_renderTurretYaw = m_armPitch = m_renderArmPitch = m_desiredTurretYaw = 0;
    m_launchState = 0;
    m_stateDeadline = gGameTick + 100;
    const int placed = VehicleBase::PlaceForUpgrade(guid, position, heading, pitch, roll, carrier, snapToGround);
    // At -1 the charge stands still, because the tick adds only to a charge above -1.
    // LaunchAtPlayerTarget sets 0, from which it climbs again.
    m_charge = -1.0f;
    Player* owner = OwnerPlayer();
    // The speed stat of this type serves as the charge needed. The owner is looked up after the
    // base call, which takes the guid.
    m_chargeNeeded = owner ? float(owner->GetStat(m_type, kUnitStatSpeed, 0)) : 0.0f;
    m_pFireA = m_pFireB = nullptr;
    MakeWeapon();
    return placed;
}

// Rebuilds the gun from the owner's current record and model variant. Without an owner or a record
// there is no gun, and StepLaunch then runs its states without firing.
void BmsLauncher::MakeWeapon()
{
    delete m_pWeapon;
    m_pWeapon = nullptr;
    Player* owner = OwnerPlayer();
    WeaponRecord* record = owner ? owner->m_weaponRecords[kRecordBallisticMissile] : nullptr;
    if (!record)
        return;
    const int variant = owner->GetStat(m_type, kUnitStatModelVariant, 0);
    const ObjectTypeInfo& row = gObjectTypes[m_type];
    Vec3 first = {}, second = {};
    // The muzzle points come from the type table's row for this variant. One listed point serves
    // as both, and with none both stay at zero.
    if (variant >= 0 && variant < row.variantCount && row.pointCounts && row.pointLists &&
        row.pointLists[variant]) {
        if (row.pointCounts[variant] > 0)
            first = row.pointLists[variant][0];
        second = row.pointCounts[variant] > 1 ? row.pointLists[variant][1] : first;
    }
    m_pWeapon = new Gun(this, record, kMissileSound, first, second, 0, 0, 1, 1, nullptr);
    if (m_pWeapon) {
        m_pWeapon->m_ammunition = -1;
        // Written into the owner's own record, so whatever else reads that record sees a reload of
        // 5 too. It lies well under the gap StepLaunch keeps between two missiles.
        record->m_reload = kMissileReload;
    }
}

// With 600 needed and 150 charged, 25 percent is done and 75 is returned. The early return also
// keeps a needed charge of 0 from being divided by.
int32_t BmsLauncher::GetChargePercentLeft() const
{
    if (m_charge >= m_chargeNeeded || m_chargeNeeded <= 0.0f)
        return 0;
    return int32_t(100.0f - m_charge * 100.0f / m_chargeNeeded);
}

// The request waits until state 1 picks it up. One made from state 3 on leaves the running salvo's
// heading alone and starts another salvo after the fold; a later point replaces an earlier one.
void BmsLauncher::RequestLaunch(const Vec3& point)
{
    m_targetPoint = point;
    m_launchRequested = 1;
}

int32_t BmsLauncher::LaunchAtPlayerTarget(float, float, int dryRun)
{
    if (!(m_vehicleFlags & kVehicleStrikeReady) || !m_pCarrier)
        return 1;
    // The target is the one remembered by the player whose tick is running, while the strike is
    // taken from the launcher's owner.
    Player* ticking = gTickingPlayer;
    if (!ticking || !ticking->IsHuman() || !static_cast<HumanPlayer*>(ticking)->IsTargetValid())
        return 10;
    WorldObject* target = static_cast<HumanPlayer*>(ticking)->m_pRememberedTarget;
    const int owner = OwnerSlot(), other = target->OwnerSlot();
    // The alliance table is indexed by owner times kPlayerSlots plus other, so both slots are
    // checked first. A slot outside it counts as not allied.
    if (owner < kPlayerSlots && other < kPlayerSlots && gAlliances[owner * kPlayerSlots + other])
        return 10;
    // A dry run ends here, after the tests and before anything is changed.
    if (dryRun)
        return 0;
    m_launchRequested = 1;
    m_targetPoint = target->m_position;
    m_targetPoint.y = GetTerrainHeight(m_targetPoint.x, m_targetPoint.z);
    // The owner's count and the ready flag were raised together in the tick and must fall
    // together, or DropReadyStrike would later take a second strike from the owner.
    if (Player* p = OwnerPlayer())
        p->UseReadyUnit(kTypeKsatStrike);
    m_vehicleFlags &= uint8_t(~kVehicleStrikeReady);
    if (gSoundMan)
        gSoundMan->PlaySound(kLaunchSound, 0.0f, 1.0f, 1.0f, 0, 0);
    m_charge = 0.0f;
    return 0;
}

// ---- the tick ----

void BmsLauncher::HandleUniverseTick()
{
    // The launch step sets the turret and arm angles before Move builds matrices and collision
    // spheres from them.
    StepLaunch();
    UpdateFires();
    Move();
    // Contact damage inside Move can end the launcher; with a zero guid there is nothing left to
    // charge.
    if (!m_guid)
        return;
    Player* owner = OwnerPlayer();
    if (owner && owner->IsHuman() && m_charge > -1.0f && m_charge < m_chargeNeeded) {
        auto* human = static_cast<HumanPlayer*>(owner);
        // Charging needs more launchers than strikes already waiting. With 2 launchers and 1 ready
        // strike it goes on, with 2 and 2 it halts. The clamp lands exactly on the needed value:
        // for 12 the charge runs 5, 10, 12.
        if (human->m_buildingCounts[kKindBmsLauncher] - human->ReadyUnitCount(kTypeKsatStrike) > 0)
            m_charge = std::min(m_charge + kChargeStep, m_chargeNeeded);
    }
    if (m_charge == m_chargeNeeded && m_hitPoints != 0) {
        if (owner)
            owner->AddReadyUnit(kTypeKsatStrike);
        m_vehicleFlags |= kVehicleStrikeReady;
        // One past the needed value, so the equality test above passes once per charge and the
        // strike is counted once. Load allows needed + 1 for this reason.
        m_charge += 1.0f;
    }
}

// A positive ticksAgo starts the animation partway through: state 7 asks for 200 ticks begun 100
// ago, which leaves the second half to play.
void BmsLauncher::StartPartAnimations(int32_t duration, int32_t ticksAgo)
{
    auto* hull = static_cast<ModelNode*>(m_pModel);
    ModelNode::SetAnimationMode(hull, 0);
    ModelNode::StopAnimationsAt(hull, duration);
    ModelNode::StartAnimationsAt(hull, ticksAgo);
}

// Takes over the pose in which an animation left the parts, so that the stepped turning goes on
// from there without a jump. The elements used are the sine and cosine places that
// BuildPartMatrices fills.
void BmsLauncher::ReadBackNodes()
{
    if (m_pTurretNode) {
        const float* m = m_pTurretNode->m_matrix;
        m_turretYaw = AngleOf(m[2], m[0]);
        m_turretOffset = {m[3], m[7], m[11]};
    }
    if (m_pArmNode) {
        const float* m = m_pArmNode->m_matrix;
        m_armPitch = SignedAngle(AngleOf(m[9], m[5]));
        m_armOffset = {m[3], m[7], m[11]};
    }
}

// Takes at most one state change per call. State 0 unfolds, 1 waits for a request, 2 and 3 aim and
// play the first half of the animation, 4 turns and raises, 5 fires, 6 lowers, 7 and 8 play the
// second half and return to 1.
void BmsLauncher::StepLaunch()
{
    const int32_t now = gGameTick;
    auto* hull = static_cast<ModelNode*>(m_pModel);
    switch (m_launchState) {
    case 0:
        // Without a model the launcher stays in this state and a request remains pending.
        if (!hull)
            break;
        StartPartAnimations(66, 0);
        m_launchState = 1;
        m_stateDeadline = now + 66;
        break;
    case 1:
        if (now >= m_stateDeadline && m_launchRequested) {
            m_launchRequested = 0;
            m_launchState = 2;
        }
        break;
    case 2: {
        float dx = m_targetPoint.x - m_position.x;
        // Keeps Atan2Angle from being handed two zeros when the target lies exactly at the
        // launcher's own x and z.
        if (dx == 0.0f)
            dx = 0.01f;
        m_targetHeading = int16_t(Atan2Angle(dx, m_targetPoint.z - m_position.z) & kAngleMask);
        // The turret turns relative to the hull: a target heading of 100 with the hull at 1900
        // gives -1800, masked to 248.
        m_desiredTurretYaw = int16_t((m_targetHeading - int(m_heading)) & kAngleMask);
        StartPartAnimations(200, 0);
        m_launchState = 3;
        m_stateDeadline = now + 100;
        break;
    }
    case 3:
        if (now >= m_stateDeadline) {
            ModelNode::StopAnimations(hull);
            // 100 of the animation's 200 ticks have passed, so it is pinned at exactly one half
            // before the pose is read back.
            ModelNode::SetAnimationPosition(hull, 0.5f);
            ReadBackNodes();
            m_launchState = 4;
        }
        break;
    case 4:
        // From -153 the steps run -163, -173 and so on to -363 and -373. Anything below -368
        // counts as raised and is set to -369 if the turret still has to turn.
        if (m_armPitch < -368)
            m_armPitch = kArmRaised;
        else
            m_armPitch = int16_t(m_armPitch - 10);
        TurnTurret();
        if (m_turretYaw == m_desiredTurretYaw && m_armPitch < -368) {
            m_launchState = 5;
            m_stateDeadline = now + 5;
        }
        break;
    case 5:
        // The test is strict, so a deadline of now + 25 puts the missiles 26 ticks apart. Twelve
        // shots and the last wait take 312 ticks before the fold begins.
        if (now > m_stateDeadline) {
            if (m_salvoCount < kSalvoMissiles) {
                ++m_salvoCount;
                // A salvo never fires without its gun.
                if (m_pWeapon)
                    m_pWeapon->FireAngles(uint16_t(m_targetHeading), uint16_t(m_armPitch), 0, m_matrix);
                m_stateDeadline = now + 25;
            } else {
                m_salvoCount = 0;
                m_desiredTurretYaw = 0;
                m_launchState = 6;
            }
        }
        break;
    case 6:
        if (m_armPitch < kArmFolded)
            m_armPitch = int16_t(m_armPitch + 10);
        else
            m_armPitch = kArmFolded;
        TurnTurret();
        // Both parts must be home before the animation takes over, and they may finish in either
        // order.
        if (m_turretYaw == 0 && m_armPitch > -154)
            m_launchState = 7;
        break;
    case 7:
        StartPartAnimations(200, 100);
        m_launchState = 8;
        m_stateDeadline = now + 100;
        break;
    case 8:
        if (now >= m_stateDeadline) {
            ModelNode::StopAnimations(hull);
            ModelNode::SetAnimationPosition(hull, 0.0f);
            ReadBackNodes();
            m_launchState = 1;
        }
        break;
    default:
        m_launchState = 1;
        break;
    }
}

// The masked difference picks the shorter way round. From 2040 to 10 it is 18, so the yaw goes 0,
// 8 and then snaps to 10. That snap is what lets StepLaunch compare the yaws for equality.
void BmsLauncher::TurnTurret()
{
    const int d = (m_desiredTurretYaw - m_turretYaw) & kAngleMask;
    if (d < kTurretStep)
        m_turretYaw = m_desiredTurretYaw;
    else if (d <= 1024)
        m_turretYaw = int16_t((m_turretYaw + kTurretStep) & kAngleMask);
    else
        m_turretYaw = int16_t((m_turretYaw - kTurretStep) & kAngleMask);
}

// Looks at the damage every 16th tick, and only near the camera. With 1000 full hit points fire A
// burns below 500 and B below 250; once repaired to the limit, the fire burns down and is let go.
void BmsLauncher::UpdateFires()
{
    const bool near = IsNearCamera(*this) != 0;
    if ((gGameTick & 15) == 0 && near) {
        const int32_t most = GetMaxHitPoints();
        struct Slot {
            FireEffect** fire;
            const Vec3* at;
            int32_t factor;
        };
        for (Slot s : {Slot{&m_pFireA, &m_smokeA, 2}, Slot{&m_pFireB, &m_smokeB, 4}}) {
            if (m_hitPoints * s.factor < most && !*s.fire) {
                auto* fire = static_cast<FireEffect*>(static_cast<EffectObject*>(TakeObject(kTypeFire, 0)));
                if (fire && fire->Start(*s.at, 900.0f, 600.0f, -1)) {
                    fire->AddToList(&gActiveEffects);
                    *s.fire = fire;
                }
            } else if (m_hitPoints * s.factor >= most && *s.fire) {
                (*s.fire)->BurnDown();
                *s.fire = nullptr;
            }
        }
    }
    if (near) {
        // The two fires smoke on different ticks, A on multiples of four and B two ticks later.
        if (m_pFireA && (gGameTick & 3) == 0)
            EmitSmoke(m_pFireA->m_position, 10, 1);
        if (m_pFireB && (gGameTick & 3) == 2)
            EmitSmoke(m_pFireB->m_position, 10, 1);
    }
}

void BmsLauncher::PutOutFires()
{
    for (FireEffect** f : {&m_pFireA, &m_pFireB}) {
        if (*f)
            (*f)->Extinguish();
        *f = nullptr;
    }
}

void BmsLauncher::Move()
{
    UpdateMatrix();
    UpdateWorldPoints();
    HandleCollisions(m_position);
    // A false result ends the step here, and the fires are not moved. The tick checks the guid
    // next.
    if (!ExchangeContactDamage())
        return;
    MoveFire(m_pFireA, m_smokeA);
    MoveFire(m_pFireB, m_smokeB);
}

// ---- transforms ----

void BmsLauncher::BuildPartMatrices(int16_t yaw, int16_t armPitch, Matrix34* turret, Matrix34* arm) const
{
    const float c = CosineOf(yaw), s = SineOf(yaw);
    *turret = {{{c, 0.0f, s, m_turretOffset.x}, {0.0f, 1.0f, 0.0f, m_turretOffset.y},
                {-s, 0.0f, c, m_turretOffset.z}}};
    const float ca = CosineOf(armPitch), sa = SineOf(armPitch);
    // The arm turns about its pivot, not its origin: the added terms make the point at the pivot's
    // y and z stay put at any pitch. The x of the pivot plays no part, as the turn is about the x
    // axis.
    const float py = m_armPivot.y, pz = m_armPivot.z;
    *arm = {{{1.0f, 0.0f, 0.0f, m_armOffset.x},
             {0.0f, ca, -sa, m_armOffset.y + py - ca * py + sa * pz},
             {0.0f, sa, ca, m_armOffset.z + pz - sa * py - ca * pz}}};
}

void BmsLauncher::UpdateMatrix()
{
    MobileObject::UpdateMatrix();
    BuildPartMatrices(m_turretYaw, m_armPitch, &m_turretMatrix, &m_armMatrix);
}

void BmsLauncher::UpdateWorldPoints()
{
    if (m_flags & kObjectWorldSpheresFrozen)
        return;
    Matrix34 turretWorld, armWorld;
    // Each part's matrix is relative to its parent, so the arm has to be multiplied onto the
    // finished turret matrix.
    MultiplyMatrix34(&turretWorld, m_matrix, m_turretMatrix);
    MultiplyMatrix34(&armWorld, turretWorld, m_armMatrix);
    if (m_pWorldSphereCentres && m_pSpheres)
        for (int i = 0; i < m_sphereCount; ++i) {
            const Matrix34& by = i < m_hullSpheres ? m_matrix : i < m_hullTurretSpheres ? turretWorld : armWorld;
            TransformPoint(&m_pWorldSphereCentres[i], by, m_pSpheres[i].centre);
        }
    TransformBoundingBox(m_matrix);
    // The clone's own smoke points hold world positions after this call, so the local ones are
    // read afresh from the prototype.
    const auto* proto = m_pPrototype ? static_cast<const BmsLauncher*>(m_pPrototype) : this;
    TransformPoint(&m_smokeA, m_matrix, proto->m_smokeA);
    TransformPoint(&m_smokeB, armWorld, proto->m_smokeB);
    // The freeze request lets this one last update through and then blocks later ones.
    if (m_flags & kObjectFreezeWorldSpheres)
        m_flags |= kObjectWorldSpheresFrozen;
}

void BmsLauncher::UpdateRenderState()
{
    if (gIsMultiplayer) {
        InterpolateRenderState();
    } else {
        SnapRenderState();
        m_renderTurretYaw = m_turretYaw;
        m_renderArmPitch = m_armPitch;
    }
    UpdateRenderMatrix();
    UpdateRenderPoints();
    if (m_pModel)
        m_pModel->Render();
}

void BmsLauncher::InterpolateRenderState()
{
    // Both values are worked out before the base call, so nothing it does to the render stamp can
    // alter them.
    const int32_t elapsed = gLastRunTick - m_renderStamp;
    const float lead = gConvergeTicks - float(gLastRunTick - gFrameSimTick);
    MobileObject::InterpolateRenderState();
    if (elapsed > 10 || lead <= 1.0f) {
        m_renderTurretYaw = m_turretYaw;
        m_renderArmPitch = m_armPitch;
        return;
    }
    // Covers one share of the remaining way per frame: with a lead of 4 and 40 units to go, the
    // part turns 10. SignedAngle makes it take the short way across zero.
    const float f = 1.0f / lead;
    m_renderTurretYaw =
        int16_t((m_renderTurretYaw + int(float(SignedAngle(m_turretYaw - m_renderTurretYaw)) * f)) & kAngleMask);
    m_renderArmPitch = SignedAngle(m_renderArmPitch + int(float(SignedAngle(m_armPitch - m_renderArmPitch)) * f));
}

void BmsLauncher::UpdateRenderMatrix()
{
    MobileObject::UpdateRenderMatrix();
    Matrix34 turret, arm;
    BuildPartMatrices(m_renderTurretYaw, m_renderArmPitch, &turret, &arm);
    if (m_pTurretNode)
        MatrixToNode(m_pTurretNode->m_matrix, turret);
    if (m_pArmNode)
        MatrixToNode(m_pArmNode->m_matrix, arm);
}

void BmsLauncher::UpdateRenderPoints()
{
    if (m_flags & kObjectRenderSpheresFrozen)
        return;
    Matrix34 hull, turret, arm, turretWorld, armWorld;
    // Without a model there is no node to read, so the hull's matrix is built from the render
    // heading, pitch and roll.
    if (m_pModel)
        MatrixFromNode(&hull, m_pModel->m_matrix);
    else
        BuildOrientationMatrix(&hull, m_renderHeading, m_renderPitch, m_renderRoll, m_renderPosition);
    BuildPartMatrices(m_renderTurretYaw, m_renderArmPitch, &turret, &arm);
    MultiplyMatrix34(&turretWorld, hull, turret);
    MultiplyMatrix34(&armWorld, turretWorld, arm);
    if (m_pRenderSphereCentres && m_pSpheres)
        for (int i = 0; i < m_sphereCount; ++i) {
            const Matrix34& by = i < m_hullSpheres ? hull : i < m_hullTurretSpheres ? turretWorld : armWorld;
            TransformPoint(&m_pRenderSphereCentres[i], by, m_pSpheres[i].centre);
        }
    TransformCorners(hull);
    if (m_flags & kObjectFreezeRenderSpheres)
        m_flags |= kObjectRenderSpheresFrozen;
}

// ---- destruction and release ----

void BmsLauncher::ThrowPart(ModelNode* node, const Matrix34& world, int firstSphere, int sphereCount, int16_t pitch,
                            bool turret)
{
    Player* owner = OwnerPlayer();
    auto* piece = owner && node ? static_cast<WorldObject*>(TakeObject(kTypeWreckage, int16_t(WreckVariant(node))))
                                : nullptr;
    if (!piece)
        return;
    auto* wreck = static_cast<Wreckage*>(piece);
    // The wreck gets only the part's own slice of the sphere array, starting at firstSphere.
    wreck->SetModel(node, m_pSpheres && sphereCount > 0 ? m_pSpheres + firstSphere : nullptr,
                    int16_t(sphereCount > 0 ? sphereCount : 0));
    const Vec3 at = {world.m[0][3], world.m[1][3], world.m[2][3]};
    // Flips the sign for half the draws, so the part flies 30 to 40 to either side in x and z,
    // while the upward speed is 40 to 60.
    auto side = [](float v) { return int(2.0f * DrawRandom()) == 0 ? -v : v; };
    const float vx = side(30.0f + 10.0f * DrawRandom());
    const float vy = 40.0f + 20.0f * DrawRandom();
    const float vz = side(30.0f + 10.0f * DrawRandom());
    const uint16_t heading = uint16_t((m_heading + m_turretYaw) & kAngleMask);
    const int spin = turret ? 3 : 0;
    const int life = turret ? 60 + int(180.0f * DrawRandom()) : 0;
    wreck->Start(owner->NewLocalGuid(), at, heading, uint16_t(pitch), 0, vx, vy, vz, spin, life, kPartPieceFlags,
                 m_guid, 0);
    owner->AddObject(wreck);
}

void BmsLauncher::Destroy(WorldObject* killer)
{
    CreditKill(killer);
    WorldObject::Explode(0, 5, 0xFFFF);
    if (gSoundMan)
        gSoundMan->PlaySoundAt((gGameTick & 1) ? kDeathSoundOdd : kDeathSoundEven, &m_position, 1.0f,
                               kLauncherSoundFlags, 0);
    Vec3 v = {0.0f, 40.0f, 0.0f};
    // A ballistic killer passes on 0.7 of its velocity with 30 added upward: (100, -50, 0) gives
    // (70, -5, 0).
    if (killer && (killer->m_flags & kObjectBallistic)) {
        const Vec3& k = static_cast<BallisticObject*>(killer)->m_velocity;
        v = {0.7f * k.x, 30.0f + 0.7f * k.y, 0.7f * k.z};
    }
    ShatterIntoDebris(this, m_pModel, m_matrix, v.x, v.y, v.z, 3, -1);
    Player* owner = OwnerPlayer();
    const ObjectTypeInfo& row = gObjectTypes[m_type];
    const int variant = owner ? owner->GetStat(m_type, kUnitStatModelVariant, 0) : 0;
    if (row.wreckPieceCounts && row.wreckPieceLists && variant >= 0 && variant < row.variantCount)
        SpawnDebris(row.wreckPieceCounts[variant], row.wreckPieceLists[variant], 0.0f, 100.0f, 0);
    Matrix34 turretWorld, armWorld;
    MultiplyMatrix34(&turretWorld, m_matrix, m_turretMatrix);
    MultiplyMatrix34(&armWorld, turretWorld, m_armMatrix);
    ThrowPart(m_pTurretNode, turretWorld, m_hullSpheres, m_hullTurretSpheres - m_hullSpheres, 0, true);
    ThrowPart(m_pArmNode, armWorld, m_hullTurretSpheres, m_sphereCount - m_hullTurretSpheres, m_armPitch, false);
    StampCraterMark(m_position.x, m_position.z, 1024);
}

// Both removal paths call this before the base's, while the owner can still be looked up. Clearing
// the flag makes a second call harmless to the owner's count.
void BmsLauncher::DropReadyStrike()
{
    PutOutFires();
    if (m_vehicleFlags & kVehicleStrikeReady) {
        if (Player* owner = OwnerPlayer())
            owner->UseReadyUnit(kTypeKsatStrike);
        m_vehicleFlags &= uint8_t(~kVehicleStrikeReady);
    }
}

void BmsLauncher::Recycle()
{
    DropReadyStrike();
    VehicleBase::Recycle();
}

void BmsLauncher::ReleaseSilently()
{
    DropReadyStrike();
    VehicleBase::ReleaseSilently();
}

// ---- saved games ----

void BmsLauncher::Save(SaveStream& stream)
{
    // The two charges go ahead of the base record, and Load reads them in that order. The launch
    // state and part angles are not written here.
    stream.WriteFloat(m_charge).WriteFloat(m_chargeNeeded);
    VehicleBase::Save(stream);
}

int BmsLauncher::Load(SaveStream& stream)
{
    m_pFireA = m_pFireB = nullptr;
    float charge = 0.0f, needed = 0.0f;
    stream.ReadFloat(&charge).ReadFloat(&needed);
    // The negated comparisons also refuse a NaN, which would pass plain tests for too small or too
    // large. The values sit in locals until accepted, so a refused record leaves the members
    // alone.
    if (stream.Failed() || !(needed >= 0.0f) || !(charge >= -1.0f && charge <= needed + 1.0f)) {
        DebugLog("Saved launcher %u refused: its charge %s\n", unsigned(m_guid),
                 stream.Failed() ? "could not be read" : "lies outside -1 .. needed + 1");
        Recycle();
        return 0;
    }
    m_charge = charge;
    m_chargeNeeded = needed;
    return VehicleBase::Load(stream);
}
