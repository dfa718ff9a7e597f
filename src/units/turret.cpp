// The defence turrets: placement on the lowest ground under them, the drop of a called-in
// turret, matrices and points made once for the hull, the guns of each class, the SAM
// site's missile trigger, the anti-missile site's hunt and its interception window, death
// into debris, pieces and a crater mark, and the link to a citadel tower.
#include "units/turret.h"

#include "ai/imperiumai.h"
#include "mission/missionloop.h"
#include "platform/debuglog.h"
#include "platform/savestream.h"
#include "render/crater.h"
#include "render/modelnode.h"
#include "render/terrainheight.h"
#include "sound/soundman.h"
#include "units/citadel.h"
#include "units/unitstats.h"
#include "units/upgrade.h"
#include "units/bomber.h"
#include "units/jammer.h"
#include "weapons/ballisticmissile.h"
#include "weapons/shatter.h"
#include "weapons/weapon.h"
#include "world/objects/ballisticobject.h"
#include "world/objects/objtype.h"
#include "world/objects/proximity.h"
#include "world/objects/typecodes.h"
#include "world/objects/worldgrid.h"
#include "world/objects/worldrules.h"
#include "world/sides/citadelplayer.h"
#include "world/sides/imperiumplayer.h"
#include "world/sides/player.h"
#include "world/units/order.h"

namespace {
constexpr uint16_t kDeathSoundOdd = 27;
constexpr uint16_t kDeathSoundEven = 28;
constexpr int32_t kCraterMarkSize = 1024;
// The Imperium's heavy turrets run their part animation from this frame.
constexpr int32_t kHeavyTurretAnimationFrame = 75;
// The missile state of an intercepted missile is set by its claim.
constexpr int32_t kInterceptDamage = 10000;

// Negative slots are ruled out as well, so an unset slot of -1 doesn't count as human.
bool IsHumanSlot(int slot) { return slot >= 0 && slot < kHumanSlots; }

}  // namespace

// ---- construction ----

Turret::Turret(uint8_t type, const float halfSize[3], float radius, CollisionSphere* spheres, int16_t hullSpheres,
               int16_t turretSpheres, int16_t gunSpheres, const Vec3& turretMount, const Vec3& gunOffset,
               const Vec3& gunPivot, Transform* model)
    : TankUnit(type, halfSize, radius, spheres, hullSpheres, turretSpheres, gunSpheres, turretMount, gunOffset,
               gunPivot, model)
{
}

// Every subclass passes its own type code through here, and the shared code below branches on
// m_type, so a wrong code would change placement and death as well as the stats that are looked
// up.
Turret::Turret(uint8_t type, WorldObject* prototype) : TankUnit(type, prototype) {}

SamSite::SamSite(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t hullSpheres,
                 int16_t turretSpheres, int16_t gunSpheres, const Vec3& turretMount, const Vec3& gunOffset,
                 const Vec3& gunPivot, Transform* model)
    : Turret(kTypeSamSite, halfSize, radius, spheres, hullSpheres, turretSpheres, gunSpheres, turretMount, gunOffset,
             gunPivot, model)
{
    // The flag is cleared in the body, after the base constructors have run. The prototype
    // constructor does the same, so both ways of making a site end with the same flags.
    m_flags &= ~kObjectHitsGround;
}

SamSite::SamSite(WorldObject* prototype) : Turret(kTypeSamSite, prototype) { m_flags &= ~kObjectHitsGround; }

HeavyTurret::HeavyTurret(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t hullSpheres,
                         int16_t turretSpheres, int16_t gunSpheres, const Vec3& turretMount, const Vec3& gunOffset,
                         const Vec3& gunPivot, Transform* model)
    : Turret(kTypeHeavyTurret, halfSize, radius, spheres, hullSpheres, turretSpheres, gunSpheres, turretMount,
             gunOffset, gunPivot, model)
{
    // Ground fire stays as the base left it; only air fire is removed. Keep this line equal to the
    // one in the prototype constructor.
    m_flags = (m_flags & ~kObjectHitsAir) | kObjectTargetUnit;
}

HeavyTurret::HeavyTurret(WorldObject* prototype) : Turret(kTypeHeavyTurret, prototype)
{
    m_flags = (m_flags & ~kObjectHitsAir) | kObjectTargetUnit;
}

// ---- placement ----

int Turret::Place(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll)
{
    m_towerId = 0;
    Vec3 at = position;
    // The owner's slot is the low six bits of the guid: guid 325 gives slot 5. It is read from the
    // argument because the height must be settled before the base placement runs.
    const int slot = int(guid & 63);
    // A citadel tower's gun keeps the height it was given. The others ignore the caller's y and
    // stand on the ground.
    if (m_type != kTypeCitadelTurret) {
        LowestGroundUnder(&at, heading);
        if (m_type == kTypeSamSite && IsHumanSlot(slot))
            at.y -= kHumanSamSink;
    }
    // The tower link is already cleared at this point, so a refused placement also leaves the
    // turret without a tower. The recoil and animation settings below are reached only by a placed
    // turret.
    if (!TankUnit::Place(guid, at, heading, pitch, roll))
        return 0;
    if (m_type == kTypeTurret && IsHumanSlot(slot)) {
        m_recoilTicks = 5;
        m_recoilLength = 40.0f;
        m_recoilReturn = 8.0f;
    }
    if (m_type == kTypeHeavyTurret && slot == kImperiumSlot) {
        auto* root = static_cast<ModelNode*>(m_pModel);
        ModelNode::StopAnimationsAt(root, kHeavyTurretAnimationFrame);
        ModelNode::StartAnimations(root);
        ModelNode::SetAnimationMode(root, 1);
    }
    return 1;
}

void Turret::LowestGroundUnder(Vec3* position, uint16_t heading)
{
    // The ground under the centre is the starting value, and the only one used when the model has
    // no source vertices.
    float lowest = GetTerrainHeight(position->x, position->z);
    const auto* root = static_cast<const ModelNode*>(m_pModel);
    const ModelPart* part = root ? root->m_pPart : nullptr;
    if (part && part->m_pSourceVertices) {
        const float s = SineOf(heading), c = CosineOf(heading);
        // Each vertex is turned by the heading about the upright axis and moved to the position
        // before its ground is read. At a quarter turn (512 of 2048) the vertex (10, 0, 0) lands
        // 10 below the position in z.
        for (int i = 0; i < part->m_vertexCount; ++i) {
            const float* v = part->m_pSourceVertices + 3 * i;
            float x = position->x + c * v[0] + s * v[2];
            float z = position->z - s * v[0] + c * v[2];
            float h = GetTerrainHeight(x, z);
            if (h < lowest)
                lowest = h;
        }
    }
    // The lowest ground is taken, not the mean, so no corner of the hull hangs in the air on a
    // slope. With ground between 90 and 100 under the vertices and a half height of 50, y becomes
    // 140.
    position->y = lowest + m_halfSize.y;
}

// ---- weapons ----

void Turret::MakeWeapons(Player* owner)
{
    // The old gun goes before the owner is checked, so a call with no owner removes the gun and
    // makes none. The subclasses keep the same order.
    DeleteGuns();
    if (!owner)
        return;
    // The model variant picks the gun's form, while the damage record comes from the owner's own
    // table, so both follow the owner passed in and not the turret's current one.
    auto variant = int16_t(owner->GetStat(m_type, kUnitStatModelVariant, 0));
    WeaponRecord* record = owner->m_weaponRecords[kRecordTurret];
    if (owner->IsHuman()) {
        // Another machine's Gatling fires silently here.
        uint16_t sound = owner == gLocalPlayer ? 1 : kNoFireSound;
        m_pPrimaryGun = MakeGun(this, variant, record, sound, 10, 3, 0, 1);
    } else {
        m_pPrimaryGun = MakeGun(this, variant, record, 1, 1, 0, 0, 0);
    }
}

void SamSite::MakeWeapons(Player* owner)
{
    DeleteGuns();
    if (owner)
        m_pPrimaryGun = MakeGun(this, int16_t(owner->GetStat(m_type, kUnitStatModelVariant, 0)),
                                owner->m_weaponRecords[kRecordSamSite], 167, 3, 8, 1, 1);
}

void LightTurret::MakeWeapons(Player* owner)
{
    DeleteGuns();
    // A new gun starts with an empty interception window, whatever the old one had used up.
    m_interceptWindowStart = 0;
    m_interceptCount = 0;
    if (owner)
        m_pPrimaryGun = MakeGun(this, int16_t(owner->GetStat(m_type, kUnitStatModelVariant, 0)),
                                owner->m_weaponRecords[kRecordLightTurret], 3, 1, 0, 0, 0);
}

void HeavyTurret::MakeWeapons(Player* owner)
{
    DeleteGuns();
    if (owner)
        m_pPrimaryGun = MakeGun(this, int16_t(owner->GetStat(m_type, kUnitStatModelVariant, 0)),
                                owner->m_weaponRecords[kRecordHeavyTurret], 2, 1, 0, 0, 0);
}

int Turret::FireGunAngles()
{
    // Without a gun the result is 0, which callers that test for 3 read as no shot.
    if (!m_pPrimaryGun)
        return 0;
    Matrix34 gun;
    GunWorldMatrix(&gun);
    return m_pPrimaryGun->FireAngles(uint16_t(m_turretYaw), uint16_t(m_turretPitch), m_roll, gun);
}

// ---- matrices and points ----

void Turret::UpdateMatrix()
{
    // Despite its name, this flag here records that m_matrix has been built. Whoever moves the
    // hull must clear it, as Move() does during the drop, or the old matrix stays. Pitch and roll
    // are passed as 0, so the hull stands upright on a slope.
    if (!(m_flags & kObjectFreezeWorldSpheres)) {
        BuildOrientationMatrix(&m_matrix, m_heading, 0, 0, m_position);
        m_flags |= kObjectFreezeWorldSpheres;
    }
    // The turret's matrix is relative to the hull and the gun's is relative to the turret. Recoil
    // is left out of the world matrices and appears only in the drawn ones.
    BuildPartMatrices(m_matrix, m_turretRelYaw, m_turretPitch, 0.0f, &m_turretMatrix, &m_gunMatrix);
}

void Turret::TransformTurretPoints(Vec3* out, const Matrix34& hull, int16_t relYaw, int16_t pitch, float recoil,
                                   uint32_t doneFlag)
{
    // The flag isn't set on this path, so the hull's points are still made on a later call that
    // has its arrays.
    if (!out || !m_pSpheres)
        return;
    Matrix34 turret, gun, turretWorld, gunWorld;
    BuildPartMatrices(hull, relYaw, pitch, recoil, &turret, &gun);
    // The order matters: the gun hangs on the turret and the turret on the hull, so each world
    // matrix is its parent's times its own.
    MultiplyMatrix34(&turretWorld, hull, turret);
    MultiplyMatrix34(&gunWorld, turretWorld, gun);
    const bool hullDone = (m_flags & doneFlag) != 0;
    // The spheres are sorted hull, turret, gun. With 3 hull spheres, a turret end of 5 and 6 in
    // all, indices 0 to 2 use the hull, 3 and 4 the turret and 5 the gun. Once the hull is done,
    // later calls begin at index 3.
    for (int i = hullDone ? m_hullSphereCount : 0; i < m_sphereCount; ++i) {
        const Matrix34& by = i < m_hullSphereCount ? hull : i < m_turretSphereEnd ? turretWorld : gunWorld;
        TransformPoint(&out[i], by, m_pSpheres[i].centre);
    }
    // The box or corners come from the hull matrix alone, so they too are made once and don't
    // follow the turning gun. The flag is set last and tells the next call to skip the hull.
    if (!hullDone) {
        if (doneFlag == kObjectWorldSpheresFrozen)
            TransformBoundingBox(hull);
        else
            TransformCorners(hull);
        m_flags |= doneFlag;
    }
}

void Turret::UpdateWorldPoints()
{
    TransformTurretPoints(m_pWorldSphereCentres, m_matrix, m_turretRelYaw, m_turretPitch, 0.0f,
                          kObjectWorldSpheresFrozen);
}

void Turret::UpdateRenderMatrix()
{
    if (!m_pModel)
        return;
    Matrix34 hull;
    // The drawn hull matrix lives in the model node and not in a member. It is written there once
    // and read back on each later call.
    if (!(m_flags & kObjectFreezeRenderSpheres)) {
        BuildOrientationMatrix(&hull, m_renderHeading, 0, 0, m_renderPosition);
        MatrixToNode(m_pModel->m_matrix, hull);
        m_flags |= kObjectFreezeRenderSpheres;
    }
    MatrixFromNode(&hull, m_pModel->m_matrix);
    Matrix34 turret, gun;
    BuildPartMatrices(hull, m_renderTurretRelYaw, m_renderTurretPitch, m_recoil, &turret, &gun);
    // The nodes receive matrices relative to their parent node, unlike the sphere code, which
    // multiplies them out to world space.
    if (m_pTurretNode)
        MatrixToNode(m_pTurretNode->m_matrix, turret);
    if (m_pGunNode)
        MatrixToNode(m_pGunNode->m_matrix, gun);
}

void Turret::UpdateRenderPoints()
{
    // The hull is taken from the node that UpdateRenderMatrix() fills, so that method has to run
    // first. Only a turret without a model builds the matrix here.
    Matrix34 hull;
    if (m_pModel)
        MatrixFromNode(&hull, m_pModel->m_matrix);
    else
        BuildOrientationMatrix(&hull, m_renderHeading, 0, 0, m_renderPosition);
    TransformTurretPoints(m_pRenderSphereCentres, hull, m_renderTurretRelYaw, m_renderTurretPitch, m_recoil,
                          kObjectRenderSpheresFrozen);
}

Vec3* Turret::GetPosition(Vec3* out)
{
    // Sphere 0 is world space data written by UpdateWorldPoints(). A turret without spheres falls
    // back to its origin.
    if (m_pWorldSphereCentres && m_sphereCount > 0)
        *out = m_pWorldSphereCentres[0];
    else
        *out = m_position;
    return out;
}

// ---- the tick ----

void Turret::Think()
{
    m_calmTicks += 1;
    // Objects are recycled and placed again under a new guid, so a pointer alone can come to mean
    // another object. The guid stored with the link shows that. An object whose guid is 0 is left
    // linked here.
    if (m_pThreat && m_pThreat->m_guid != 0 && m_pThreat->m_guid != m_threatGuid) {
        m_pThreat = nullptr;
        m_threatGuid = 0;
    }
    if (m_pTarget && m_pTarget->m_guid != 0 && m_pTarget->m_guid != m_targetGuid) {
        m_pTarget = nullptr;
        m_targetGuid = 0;
    }
    // A turret can't drive, so a move order is finished at once. It costs this tick's turret
    // update.
    if (m_pOrders && (m_pOrders->m_kind == kOrderMoveTo || m_pOrders->m_kind == kOrderMoveAt)) {
        FinishOrder();
        return;
    }
    UpdateTurret();
}

void Turret::FixedTurretThink()
{
    DropReusedLinks();
    UpdateTurret();
}

void Turret::ReactToAttack(WorldObject* attacker, int32_t)
{
    // An attacker this turret can't target is ignored, so it neither becomes the threat nor ends
    // the calm period counted in Think().
    if (!attacker || !CanTarget(*attacker, this))
        return;
    m_pThreat = attacker;
    m_threatGuid = attacker->m_guid;
    m_calmTicks = 0;
}

void Turret::Move()
{
    // The angles and part matrices are kept before turning, because a collision found further down
    // puts them back.
    const int16_t keptPitch = m_turretPitch, keptRelYaw = m_turretRelYaw;
    const Matrix34 keptGun = m_gunMatrix, keptTurret = m_turretMatrix;
    const Vec3 keptPosition = m_position;
    // The flag may have been set before this call. It then forces a full update even when the
    // turret doesn't turn now.
    bool marked = (m_unitFlags & kUnitMoved) != 0;
    if (m_pOrders && m_pOrders->m_kind == kOrderInRoute) {
        marked = true;
        // Falling into place: the hull's matrix and points are made anew each step.
        m_flags &= ~(kObjectFreezeWorldSpheres | kObjectWorldSpheresFrozen);
        // With ground at 100 and a half height of 40 the rest height is 118. A turret at 150 drops
        // to 130, then to 110, which is below 118, so it is set to 118 and the order ends. Ending
        // it hands the next tick to the turning branch.
        m_position.y -= kTurretDropStep;
        const float rest = GetTerrainHeight(m_position.x, m_position.z) + kTurretSettleHalfHeights * m_halfSize.y;
        if (rest >= m_position.y) {
            FinishOrder();
            m_position.y = rest;
        }
    } else {
        TurnTurret();
        UpdateTurretRelativeYaw();
        marked = marked || (m_unitFlags & kUnitMoved) != 0;
    }
    // A turret that neither fell nor turned keeps its grid entry and skips the collision test.
    if (!marked)
        return;
    m_unitFlags &= uint8_t(~kUnitMoved);
    // The turret leaves the grid before its points change and returns only after the collisions
    // are settled.
    gWorldGrid.Unregister(this);
    UpdateMatrix();
    UpdateWorldPoints();
    // The points are remade from the restored angles. The hull's own points aren't touched again,
    // as their done flag was set by the update above.
    if (HandleCollisions(keptPosition)) {
        m_turretPitch = keptPitch;
        m_turretRelYaw = keptRelYaw;
        m_gunMatrix = keptGun;
        m_turretMatrix = keptTurret;
        UpdateWorldPoints();
    }
    // When this returns 0 the turret is left off the grid and its contacts aren't released here.
    if (!ExchangeContactDamage())
        return;
    ReleaseContacts();
    gWorldGrid.Register(this);
}

// ---- death and recycling ----

void Turret::Destroy(WorldObject* killer)
{
    CreditKill(killer);
    WorldObject::Explode(0, 5, 0xFFFF);
    // The parity of the game tick picks between the two sounds, without drawing a random number.
    if (gSoundMan)
        gSoundMan->PlaySoundAt(int16_t((gGameTick & 1) ? kDeathSoundOdd : kDeathSoundEven), &m_position, 1.0f,
                               kSoundAttenuate | kSoundPan, 0);
    Vec3 v = {0.0f, 80.0f, 0.0f};
    // A ballistic killer adds a tenth of its velocity to the upward throw of 80. A shell moving at
    // (500, -100, 0) gives debris at (50, 70, 0).
    if (killer && (killer->m_flags & kObjectBallistic)) {
        const Vec3& k = static_cast<BallisticObject*>(killer)->m_velocity;
        v = {0.1f * k.x, 80.0f + 0.1f * k.y, 0.1f * k.z};
    }
    ShatterIntoDebris(this, m_pModel, m_matrix, v.x, v.y, v.z, 3, -1);

    Player* owner = OwnerPlayer();
    int variant = owner ? owner->GetStat(m_type, kUnitStatModelVariant, IsUpgraded()) : 0;
    int parts = 0;
    // The variant indexes both part tables, so it is checked against the type's variant count
    // first. A turret with no tables or with a variant out of range counts as having no parts and
    // throws its head and gun.
    if (m_pPartCounts && m_pPartRecords && variant >= 0 && variant < gObjectTypes[m_type].variantCount) {
        parts = m_pPartCounts[variant];
        SpawnDebris(parts, m_pPartRecords[variant], 100.0f, 0.0f, 0);
    }
    // A model with attached parts throws them instead of its head and gun.
    if (parts == 0)
        ThrowTurretAndGun(killer);
    StampCraterMark(m_position.x, m_position.z, kCraterMarkSize);
    // The slot is tested before the cast, since only that slot's player is an ImperiumPlayer. A
    // missing owner or a player without an AI is passed over.
    if (m_type == kTypeCitadelTurret && OwnerSlot() == kImperiumSlot)
        if (auto* imperium = static_cast<ImperiumPlayer*>(owner); imperium && imperium->m_pAi)
            imperium->m_pAi->NoteTurretActivity(m_guid);
}

void Turret::Recycle()
{
    // The tower id is the key of this search, so it is cleared only afterwards. A turret with no
    // tower skips the walk.
    if (m_towerId != 0)
        if (CitadelPlayer* owner = AsCitadelPlayer(OwnerPlayer())) {
            bool done = false;
            // The list begins with a head entry that is no site itself, hence the start at
            // m_pNext. The break leaves only the loop over pads, and done ends the one over sites.
            for (CitadelSite* s = owner->m_claimedCitadels.m_pNext; s && !done; s = s->m_pNext)
                for (Upgrade* u : s->m_pPadUpgrades)
                    if (u && u->GetKind() == 0 && u->FindStructure(m_towerId)) {
                        // The cast rests on the GetKind() == 0 test above, which has to come
                        // first.
                        static_cast<CitadelTurretUpgrade*>(u)->RemoveTurret(this);
                        done = true;
                        break;
                    }
        }
    m_towerId = 0;
    TankUnit::Recycle();
}

// ---- saved state ----

void Turret::Save(SaveStream& stream)
{
    TankUnit::Save(stream);
    // The tower is saved by id and not by pointer, so the link needs no repair after loading.
    stream.WriteUnsigned(m_towerId);
}

int Turret::Load(SaveStream& stream)
{
    // When the base refuses the record, nothing is undone here. The recycle below is for a turret
    // whose base part did load.
    if (!TankUnit::Load(stream))
        return 0;
    stream.ReadUnsigned(&m_towerId);
    if (stream.Failed()) {
        Recycle();
        return 0;
    }
    return 1;
}

void LightTurret::Save(SaveStream& stream)
{
    Turret::Save(stream);
    // Load() reads these three in the same order. The pitch goes through an unsigned short: -5 is
    // written as 65531 and cast back to -5.
    stream.WriteInt(m_interceptWindowStart).WriteInt(m_interceptCount).WriteShort(uint16_t(m_desiredPitch));
}

int LightTurret::Load(SaveStream& stream)
{
    if (!Turret::Load(stream))
        return 0;
    // The values are read into locals and reach the members only after the check. A count of 4 is
    // a full window and is accepted, while 5 is refused.
    int32_t start = 0, count = -1;
    uint16_t pitch = 0;
    stream.ReadInt(&start).ReadInt(&count).ReadShort(&pitch);
    if (stream.Failed() || count < 0 || count > kInterceptsPerWindow) {
        DebugLog("Saved light turret refused: %d interceptions in its window\n", int(count));
        Recycle();
        return 0;
    }
    m_interceptWindowStart = start;
    m_interceptCount = count;
    m_desiredPitch = int16_t(pitch);
    return 1;
}

// ---- the SAM site ----

void SamSite::OrderAttack(WorldObject* target)
{
    // The gun is fired first and its result decides: only a shot that left, aimed at a bomber,
    // makes the bomber release a missile.
    if (FireGunAngles() == 3 && target && target->m_type == kTypeBomber)
        static_cast<BomberUnit*>(target)->ReleaseMissile();
    m_lastFireTime = gLastRunTick;
}

// ---- the anti-missile site ----

bool LightTurret::FightsAsGatling() const { return OwnerSlot() == kRebelSlot; }

WorldObject* LightTurret::FindTargetInRange(uint32_t flagMask, int needSight)
{
    if (FightsAsGatling())
        return Turret::FindTargetInRange(flagMask, needSight);
    // The flag mask and the sight test play no part here: ballistic missiles are looked for by
    // distance alone.
    return FindBallisticMissileInRange(m_position, float(m_scanRange));
}

int32_t LightTurret::GetDamageAgainst(const UnitStats* record, WorldObject* target)
{
    if (FightsAsGatling())
        return Turret::GetDamageAgainst(record, target);
    // Every target other than a ballistic missile rates 0, which matches the search above.
    return target && target->m_type == kTypeBallisticMissile ? kInterceptDamage : 0;
}

void LightTurret::SweepTurretIdle()
{
    if (FightsAsGatling()) {
        Turret::SweepTurretIdle();
        return;
    }
    // The idle sweep is skipped while no tank is near. The real tracking of a chosen target
    // doesn't pass through here.
    if (!IsNearAnyTank(this, nullptr))
        return;
    if (WorldObject* missile = FindNearestBallisticMissile(m_position, 0.0f)) {
        m_aimYawOffset = m_aimPitchOffset = 0;
        uint16_t yaw, pitch;
        AimAngles(&yaw, &pitch, missile->m_position, *this);
        m_desiredHeading = int16_t(yaw & kAngleMask);
        m_desiredPitch = int16_t(pitch);
    } else if (DrawRandom() * 70.0f < 1.0f || m_desiredHeading < 0 || m_desiredHeading > 2048) {
        // With draws from 0 to 1, about one call in 70 picks a new heading, so the turret rests on
        // each for a while. A heading outside the circle is replaced at once. A draw of 0.25 gives
        // heading 512. The pitch stays as the last missile left it.
        m_desiredHeading = int16_t(2048.0f * DrawRandom());
    }
    AimTurretAt(m_desiredHeading, m_desiredPitch);
}

void LightTurret::AimTurretAt(int16_t yaw, int16_t pitch)
{
    // Without a target the base's aiming is used, so the code below serves only a site that is
    // tracking.
    if (FightsAsGatling() || !m_pTarget) {
        Turret::AimTurretAt(yaw, pitch);
        return;
    }
    int dp = pitch - m_turretPitch;
    dp = dp < 0 ? -dp : dp;
    // Angles wrap at 2048. From yaw 2000 to yaw 100 the masked difference is 148, so the turn is
    // short and its direction is -1. A difference of 1500 means 548 the other way round, direction
    // 1.
    int dy = (yaw - m_turretYaw) & kAngleMask;
    int shortest = dy > 1024 ? 2048 - dy : dy;
    const int pitchRate = GetTurretPitchRate(), yawRate = GetTurretYawRate();
    float pitchDirection = 0.0f;
    if (dp > pitchRate)
        pitchDirection = pitch < m_turretPitch ? -1.0f : 1.0f;
    float yawDirection = 0.0f;
    if (shortest > yawRate) {
        if (dy >= 1 && dy <= 1023)
            yawDirection = -1.0f;
        else if (dy >= 1025)
            yawDirection = 1.0f;
        else
            yawDirection = m_turretYaw > 1024 ? -1.0f : 1.0f;
    }
    // The turn is set only when a direction changes, not on every tick of a steady turn.
    if (yawDirection != m_yawTurn || pitchDirection != m_pitchTurn)
        SetTurretTurn(yawDirection, pitchDirection);
    // Each axis snaps on its own.
    if (pitchDirection == 0.0f && m_turretPitch != pitch)
        SetTurretAngles(m_turretYaw, pitch);
    // An axis with direction 0 is within one step of its goal and can be set to it without
    // overshooting. The other axis is passed its present value, so it goes on turning undisturbed.
    if (yawDirection == 0.0f && m_turretYaw != yaw)
        SetTurretAngles(yaw, m_turretPitch);
}

void LightTurret::OrderAttack(WorldObject* target)
{
    if (FightsAsGatling()) {
        Turret::OrderAttack(target);
        return;
    }
    // Without a gun the site neither fires nor claims.
    if (target && target->m_type == kTypeBallisticMissile && m_pPrimaryGun) {
        FireGunAngles();
        // The window counts from its first claim. With claims at ticks 1000, 1050, 1100 and 1150
        // the count is 4, and the next claim has to wait until tick 1321.
        if (gGameTick - m_interceptWindowStart > kInterceptWindowTicks)
            m_interceptCount = 0;
        if (m_interceptCount < kInterceptsPerWindow) {
            auto* missile = static_cast<BallisticMissile*>(target);
            // A missile already claimed, by this site or another, uses up none of the window's
            // four places.
            if (!missile->m_claimed) {
                // The start is stamped only by the first claim, so later claims don't stretch the
                // window.
                if (m_interceptCount == 0)
                    m_interceptWindowStart = gGameTick;
                missile->m_claimed = 1;
                missile->m_interceptTick = 0;
                missile->m_missileState = BallisticMissile::kIntercepted;
                m_pLeadTarget = nullptr;
                m_leadTargetGuid = 0;
                m_interceptCount += 1;
            }
            m_lastFireTime = gLastRunTick;
        }
    }
    // The target is dropped whatever happened, so the next search starts afresh and doesn't stay
    // on a missile already claimed.
    m_pTarget = nullptr;
    m_targetGuid = 0;
}
