// The tank's body: construction from the turreted model, placement with its weapons, the
// hull, turret and gun matrices for the world and for drawing, the recoil, destruction into
// debris and two wreckage pieces, the voice lines and the saved record.
#include "units/tank.h"

#include "host/hostsys.h"
#include "mission/missionloop.h"
#include "mission/savegame.h"
#include "net/session.h"
#include "platform/debuglog.h"
#include "platform/savestream.h"
#include "render/crater.h"
#include "render/modelnode.h"
#include "sound/soundman.h"
#include "units/unitstats.h"
#include "weapons/shatter.h"
#include "weapons/weapon.h"
#include "weapons/wreckage.h"
#include "world/objects/ballisticobject.h"
#include "world/objects/typecodes.h"
#include "world/sides/humanplayer.h"
#include "world/sides/imperiumplayer.h"
#include "world/objects/obbank.h"
#include "world/objects/objtype.h"
#include "world/sides/player.h"
#include "world/maths/worldrandom.h"

#include <cmath>

namespace {

// The heavy tank's weapons: fire sounds of the Imperium's gun, of the others' and of the
// secondary weapon.
constexpr uint16_t kImperiumGunSound = 20;
constexpr uint16_t kGunSound = 1;
constexpr uint16_t kSecondarySound = 15;
constexpr uint16_t kDeathSoundEven = 28;
constexpr uint16_t kDeathSoundOdd = 27;
constexpr int16_t kRiseSound = 26;
// The flags a tank's turret and gun pieces fly with.
constexpr uint32_t kPartPieceFlags = 23;
constexpr int32_t kCraterMarkSize = 1024;
constexpr uint32_t kVoiceFlags = kSoundAttenuate | kSoundPan;

HumanPlayer* LocalHuman() { return gLocalPlayer ? static_cast<HumanPlayer*>(gLocalPlayer) : nullptr; }

// Brings an angle into -1023 to 1024, where a full turn is 2048, so that a difference of two
// angles gives the short way round. 2000 becomes -48, and exactly half a turn stays 1024.
int SignedAngle(int angle)
{
    angle &= kAngleMask;
    return angle > 1024 ? angle - 2048 : angle;
}

}  // namespace

// Wreck size classes: the first whose vertex and face counts both hold the part.
constexpr int kWreckClasses[3][2] = {{20, 20}, {55, 55}, {126, 220}};

// Measures the node's own part and not its children, since turret and gun are thrown separately. A
// missing node or part counts as 0 and 0 and falls in class 0; 3 means that no class holds the
// part.
int WreckVariant(const ModelNode* node)
{
    const ModelPart* part = node ? node->m_pPart : nullptr;
    int vertices = part ? part->m_vertexCount : 0, faces = part ? part->m_faceCount : 0;
    for (int k = 0; k < 3; ++k)
        if (vertices <= kWreckClasses[k][0] && faces <= kWreckClasses[k][1])
            return k;
    return 3;
}

// A node holds its matrix as twelve floats in row order, so row r and column c sit at r * 4 + c
// and the translation at 3, 7 and 11. MatrixToNode is the exact reverse.
void MatrixFromNode(Matrix34* out, const float m[12])
{
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            out->m[row][column] = m[row * 4 + column];
}

void MatrixToNode(float m[12], const Matrix34& in)
{
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            m[row * 4 + column] = in.m[row][column];
}


// ---- construction ----

TankUnit::TankUnit(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t hullSpheres,
                   int16_t turretSpheres, int16_t gunSpheres, const Vec3& turretMount, const Vec3& gunOffset,
                   const Vec3& gunPivot, Transform* model)
    : TankUnit(kTypeHeavyTank, halfSize, radius, spheres, hullSpheres, turretSpheres, gunSpheres, turretMount,
               gunOffset, gunPivot, model)
{
}

TankUnit::TankUnit(WorldObject* prototype) : TankUnit(kTypeHeavyTank, prototype) {}

// The spheres must come in one array ordered hull, turret, gun, because only the two borders are
// kept. TransformSpheres and ThrowTurretAndGun both cut the array by them.
TankUnit::TankUnit(uint8_t type, const float halfSize[3], float radius, CollisionSphere* spheres,
                   int16_t hullSpheres, int16_t turretSpheres, int16_t gunSpheres, const Vec3& turretMount,
                   const Vec3& gunOffset, const Vec3& gunPivot, Transform* model)
    : Unit(halfSize, radius, spheres, int16_t(hullSpheres + turretSpheres + gunSpheres), model)
{
    // With 4 hull, 2 turret and 1 gun spheres the borders are 4 and 6 and the total is 7: indices
    // 0 to 3 follow the hull, 4 and 5 the turret, 6 the gun.
    m_hullSphereCount = hullSpheres;
    m_turretSphereEnd = int16_t(hullSpheres + turretSpheres);
    m_turretMount = turretMount;
    m_gunOffset = gunOffset;
    m_gunPivot = gunPivot;
    // The four corners of the hull's underside, at minus the half height, listed in order around
    // the rectangle.
    const float a = m_halfSize.x, b = m_halfSize.y, c = m_halfSize.z;
    m_hullCorners[0] = {a, -b, c};
    m_hullCorners[1] = {-a, -b, c};
    m_hullCorners[2] = {-a, -b, -c};
    m_hullCorners[3] = {a, -b, -c};
    m_type = type;
    m_flags |= kTankObjectFlags;
    SetTypeTables(type);
    TakeModelNodes();
}

// Copies the prototype's geometry and flags but none of its guns, which are made on placement or
// load. The type is passed in, so a derived type gets its own tables.
TankUnit::TankUnit(uint8_t type, WorldObject* prototype) : Unit(prototype)
{
    auto* source = static_cast<TankUnit*>(prototype);
    m_flags |= source->m_flags | kTankObjectFlags;
    m_type = type;
    m_hullSphereCount = source->m_hullSphereCount;
    m_turretSphereEnd = source->m_turretSphereEnd;
    m_turretMount = source->m_turretMount;
    m_gunOffset = source->m_gunOffset;
    m_gunPivot = source->m_gunPivot;
    for (int i = 0; i < 4; ++i)
        m_hullCorners[i] = source->m_hullCorners[i];
    SetTypeTables(type);
    // The turret and gun nodes are looked up from this object's own m_pModel instead of being
    // copied from the prototype.
    TakeModelNodes();
}

TankUnit::~TankUnit() { DeleteGuns(); }

void TankUnit::SetTypeTables(uint8_t type)
{
    // Both tables belong to the type and are indexed by model variant, so a variant must be
    // checked against the type's variantCount before use, as Destroy does.
    m_pPartCounts = gObjectTypes[type].wreckPieceCounts;
    m_pPartRecords = gObjectTypes[type].wreckPieceLists;
}

void TankUnit::TakeModelNodes()
{
    // The bank makes turreted types on model trees only.
    auto* root = static_cast<ModelNode*>(m_pModel);
    // Rests on the shape of the model tree: the hull is the root, the turret its first child and
    // the gun the turret's first child. A missing link leaves the nodes below it null, which the
    // drawing code tests for.
    m_pTurretNode = root ? root->m_pFirstChild : nullptr;
    m_pGunNode = m_pTurretNode ? m_pTurretNode->m_pFirstChild : nullptr;
}

void TankUnit::DeleteGuns()
{
    delete m_pPrimaryGun;
    delete m_pSecondaryGun;
    // Cleared because this runs more than once in a tank's life: on recycling, before new weapons
    // are made and in the destructor. Deleting null then does nothing.
    m_pPrimaryGun = m_pSecondaryGun = nullptr;
}

// ---- placement and weapons ----

int TankUnit::Place(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll)
{
    m_riseSound = -1;
    ResetTurretState();
    // The low six bits of a guid name the owner's slot. Values from kPlayerSlots on have no
    // player, and the tank then gets no weapons.
    int slot = int(guid & 63);
    Player* owner = slot < kPlayerSlots ? gPlayers[slot] : nullptr;
    // Cleared first, since the object may have been upgraded in an earlier life; the mark returns
    // only for heavy and light tanks whose owner has a booster for the type.
    m_unitFlags &= uint8_t(~kUnitUpgraded);
    if ((m_type == kTypeHeavyTank || m_type == kTypeLightTank) && owner && owner->CountBoosters(m_type))
        m_unitFlags |= kUnitUpgraded;
    if (!Unit::Place(guid, position, heading, pitch, roll))
        return 0;
    // Starting with the placed heading as the wanted one leaves the hull nothing to turn to.
    m_desiredHeading = int16_t(heading & kAngleMask);
    MakeWeapons(owner);

    struct Spreads {
        int16_t farYaw, farPitch, nearYaw, nearPitch;
    };
    Spreads s;
    switch (m_type) {
    case kTypeHeavyTank: case kTypeTurret: case kTypeSamSite: case kTypeLightTurret:
    case kTypeSwarmLightTank: case kTypeLightTank: case kTypeSwarmHeavyTank: s = {68, 68, 34, 12}; break;
    case kTypeHeavyTurret: s = {0, 0, 0, 0}; break;
    case kTypeCitadelTurret: s = {6, 12, 34, 12}; break;
    // A type not listed is still placed successfully, with its spreads left as they were.
    default: return 1;
    }
    m_farYawSpread = s.farYaw;
    m_farPitchSpread = s.farPitch;
    m_nearYawSpread = s.nearYaw;
    m_nearPitchSpread = s.nearPitch;
    return 1;
}

// A boosted record sits directly after its ordinary one, so slot 5 boosted reads record 6. Slot 0
// and slots past the table give null, which MakeGun turns into no gun.
WeaponRecord* TankUnit::OwnerRecord(Player* owner, int slot, bool boosted)
{
    int at = slot + (boosted ? 1 : 0);
    return owner && at > 0 && at < kWeaponRecordSlots ? owner->m_weaponRecords[at] : nullptr;
}

// Without a record there is no gun, so both gun pointers may be null and their users must test
// them. The muzzle points come from the type's table for the model variant.
Gun* TankUnit::MakeGun(WorldObject* ownerUnit, int16_t variant, WeaponRecord* record, uint16_t sound,
                       int32_t burst, int32_t interval, int randomBurst, int alternate)
{
    if (!record)
        return nullptr;
    const ObjectTypeInfo& row = gObjectTypes[m_type];
    int count = 0;
    const Vec3* points = nullptr;
    // The variant is a player stat used as an index, so it is checked against the type's count and
    // tables before either list is read.
    if (variant >= 0 && variant < row.variantCount && row.pointCounts && row.pointLists) {
        count = row.pointCounts[variant];
        points = row.pointLists[variant];
    }
    // A variant without muzzle points fires from the gun's origin.
    const Vec3 origin = {0.0f, 0.0f, 0.0f};
    const Vec3 first = count >= 1 && points ? points[0] : origin;
    // With a single muzzle point the second repeats the first and the gun is not twin. Alternating
    // fire is passed on only for a twin gun, whatever the caller asked.
    const Vec3 second = count >= 2 && points ? points[1] : first;
    int twin = count >= 2 && points ? 1 : 0;
    Gun* gun = new Gun(ownerUnit, record, sound, first, second, twin, twin && alternate ? 1 : 0, burst, interval,
                       nullptr);
    if (gun)
        gun->m_randomBurst = randomBurst;
    return gun;
}

void TankUnit::MakeWeapons(Player* owner)
{
    // The old guns go first, so a call without an owner leaves the tank unarmed instead of with
    // stale guns.
    DeleteGuns();
    if (!owner)
        return;
    auto variant = int16_t(owner->GetStat(m_type, kUnitStatModelVariant, 0));
    bool boosted = IsUpgraded() != 0;
    // An Imperium owner's primary gun takes the player's own mind gun record, which has no boosted
    // form here. The secondary weapon follows the boosted rule for either side.
    if (owner->IsImperium())
        m_pPrimaryGun = MakeGun(this, variant, static_cast<ImperiumPlayer*>(owner)->m_pMindGunRecord,
                                kImperiumGunSound, 3, 0, 1);
    else
        m_pPrimaryGun = MakeGun(this, variant, OwnerRecord(owner, kRecordHeavyTank, boosted), kGunSound, 3, 0, 1);
    m_pSecondaryGun =
        MakeGun(this, variant, OwnerRecord(owner, kRecordHeavyTankMissile, boosted), kSecondarySound, 1, 0, 0);
}

void TankUnit::Recycle()
{
    DeleteGuns();
    Unit::Recycle();
}

// Brings a reused tank back to a turret facing straight ahead with no recoil and no targets. Place
// and Load run it before setting anything of their own, since it would wipe the angles a load has
// just read.
void TankUnit::ResetTurretState()
{
    m_lastFireTime = 0;
    m_recoil = 0.0f;
    m_turretYaw = m_turretPitch = m_turretRelYaw = 0;
    m_renderTurretPitch = m_renderTurretRelYaw = 0;
    m_pitchTurn = m_yawTurn = 0.0f;
    m_turretActive = 1;
    m_halfStep = 0;
    // Pointer and guid are cleared as a pair: Save trusts the pointer only while the object's guid
    // still equals the stored one.
    m_pLeadTarget = nullptr;
    m_leadTargetGuid = 0;
    m_pSpareRef = nullptr;
    m_aimYawOffset = m_aimPitchOffset = 0;
    m_strafeSide = 0;
}

// ---- matrices ----

void TankUnit::BuildPartMatrices(const Matrix34& hull, int16_t relativeYaw, int16_t pitch, float recoil,
                                 Matrix34* turret, Matrix34* gun) const
{
    // The turret turns about the hull's vertical axis, and its mount is the translation. Both
    // resulting matrices are relative to their parent: turret to hull, gun to turret.
    float s = SineOf(relativeYaw), c = CosineOf(relativeYaw);
    *turret = {{{c, 0.0f, s, m_turretMount.x}, {0.0f, 1.0f, 0.0f, m_turretMount.y}, {-s, 0.0f, c, m_turretMount.z}}};
    // Needed only for the tilt. On a level hull the forward axis has no vertical part, so the tilt
    // is 0 and the gun's pitch goes in unchanged.
    Matrix34 turretWorld;
    MultiplyMatrix34(&turretWorld, hull, *turret);
    // The hull's tilt along the turret's facing: the vertical parts of its forward and up axes.
    int tilt = Atan2Angle(turretWorld.m[1][2], turretWorld.m[1][1]);
    BuildXRotationMatrix(gun, pitch + tilt, m_gunPivot, m_gunOffset);
    // Only the translation moves, so the gun slides without turning. With its axis at (0, 0, 1) a
    // recoil of 10 lowers the z translation by 10.
    if (recoil != 0.0f) {
        // Back along the gun's own axis.
        gun->m[0][3] -= gun->m[0][2] * recoil;
        gun->m[1][3] -= gun->m[1][2] * recoil;
        gun->m[2][3] -= gun->m[2][2] * recoil;
    }
}

void TankUnit::TransformSpheres(Vec3* out, const Matrix34& hull, const Matrix34& turret, const Matrix34& gun) const
{
    if (!out || !m_pSpheres)
        return;
    // Spheres are stored in the space of their own part, so the matrices are chained: hull, then
    // hull by turret, then that by gun. Each sphere then takes the matrix its index falls under.
    Matrix34 turretWorld, gunWorld;
    MultiplyMatrix34(&turretWorld, hull, turret);
    MultiplyMatrix34(&gunWorld, turretWorld, gun);
    for (int i = 0; i < m_sphereCount; ++i) {
        const Matrix34& by = i < m_hullSphereCount ? hull : i < m_turretSphereEnd ? turretWorld : gunWorld;
        TransformPoint(&out[i], by, m_pSpheres[i].centre);
    }
}

void TankUnit::UpdateMatrix()
{
    MobileObject::UpdateMatrix();
    // Must follow the base update, which supplies m_matrix. Recoil is passed as 0, so the
    // collision spheres and GunWorldMatrix do not move with the kick; only the drawn gun does.
    BuildPartMatrices(m_matrix, m_turretRelYaw, m_turretPitch, 0.0f, &m_turretMatrix, &m_gunMatrix);
}

void TankUnit::UpdateWorldPoints()
{
    if (m_flags & kObjectWorldSpheresFrozen)
        return;
    TransformSpheres(m_pWorldSphereCentres, m_matrix, m_turretMatrix, m_gunMatrix);
    TransformBoundingBox(m_matrix);
    // The freeze flag allows one last update and then sets the frozen flag, which stops later ones
    // at the top. The spheres thus rest at the final pose, not at the one before it.
    if (m_flags & kObjectFreezeWorldSpheres)
        m_flags |= kObjectWorldSpheresFrozen;
}

// Reads the matrices UpdateMatrix left behind, so after a change of heading or turret angles that
// must run first.
void TankUnit::GunWorldMatrix(Matrix34* out) const
{
    Matrix34 turretWorld;
    MultiplyMatrix34(&turretWorld, m_matrix, m_turretMatrix);
    MultiplyMatrix34(out, turretWorld, m_gunMatrix);
}

void TankUnit::UpdateRenderMatrix()
{
    MobileObject::UpdateRenderMatrix();
    if (!m_pModel)
        return;
    Matrix34 hull, turret, gun;
    // The hull's drawn matrix is taken from the model after the base call. The turret and gun are
    // written relative to their parents, as the nodes form a tree; world matrices here would apply
    // the hull twice.
    MatrixFromNode(&hull, m_pModel->m_matrix);
    BuildPartMatrices(hull, m_renderTurretRelYaw, m_renderTurretPitch, m_recoil, &turret, &gun);
    if (m_pTurretNode)
        MatrixToNode(m_pTurretNode->m_matrix, turret);
    if (m_pGunNode)
        MatrixToNode(m_pGunNode->m_matrix, gun);
}

void TankUnit::UpdateRenderPoints()
{
    if (m_flags & kObjectRenderSpheresFrozen)
        return;
    Matrix34 hull, turret, gun;
    // The hull matrix comes from the model, so UpdateRenderMatrix has to run before this. Without
    // a model it is built from the drawn angles and position.
    if (m_pModel)
        MatrixFromNode(&hull, m_pModel->m_matrix);
    else
        BuildOrientationMatrix(&hull, m_renderHeading, m_renderPitch, m_renderRoll, m_renderPosition);
    BuildPartMatrices(hull, m_renderTurretRelYaw, m_renderTurretPitch, m_recoil, &turret, &gun);
    TransformSpheres(m_pRenderSphereCentres, hull, turret, gun);
    TransformCorners(hull);
    if (m_flags & kObjectFreezeRenderSpheres)
        m_flags |= kObjectRenderSpheresFrozen;
}

void TankUnit::InterpolateRenderState()
{
    // The turret follows with the hull's fraction, or snaps with it.
    int32_t elapsed = gLastRunTick - m_renderStamp;
    // How far the drawn state still has to go, in ticks. Its inverse is the share covered now: 4
    // ticks left means a quarter of the gap.
    float lead = gConvergeTicks - float(gLastRunTick - gFrameSimTick);
    MobileObject::InterpolateRenderState();
    // After a gap of more than 10 ticks, or with one tick or less to go, the turret jumps to its
    // true angles. This also keeps the divisor below above 1.
    if (elapsed > 10 || lead <= 1.0f) {
        m_renderTurretPitch = m_turretPitch;
        m_renderTurretRelYaw = m_turretRelYaw;
        return;
    }
    float f = 1.0f / lead;
    m_renderTurretPitch = int16_t(m_renderTurretPitch + int(float(m_turretPitch - m_renderTurretPitch) * f));
    // The yaw takes the short way across zero. Drawn at 2040 with the true yaw 8, the difference
    // is 16 and not -2032; at a quarter it moves 4, to 2044. The pitch above needs no such wrap.
    int yaw = m_renderTurretRelYaw + int(float(SignedAngle(m_turretRelYaw - m_renderTurretRelYaw)) * f);
    m_renderTurretRelYaw = int16_t(yaw & kAngleMask);
}

// The recoil must be set before UpdateDrawnPose, which builds the gun matrix from it. It starts at
// its full length and shrinks evenly: length 50 and return 5 leave 40 two ticks after the shot,
// and past m_recoilTicks it is 0.
void TankUnit::UpdateRenderState()
{
    int32_t t = gLastRunTick;
    if (t > m_lastFireTime + m_recoilTicks)
        m_recoil = 0.0f;
    else
        m_recoil = m_recoilLength - float(t - m_lastFireTime) * m_recoilReturn;
    UpdateDrawnPose();
    if (m_pModel)
        m_pModel->Render();
}

void TankUnit::UpdateDrawnPose()
{
    // Only a multiplayer game glides toward the simulated state; otherwise the drawn turret is set
    // equal to it. The matrix comes before the points, which read the hull back from the model.
    if (gIsMultiplayer) {
        InterpolateRenderState();
    } else {
        SnapRenderState();
        m_renderTurretPitch = m_turretPitch;
        m_renderTurretRelYaw = m_turretRelYaw;
    }
    UpdateRenderMatrix();
    UpdateRenderPoints();
}

// ---- destruction ----

void TankUnit::ThrowPart(ModelNode* node, const Matrix34& world, int firstSphere, int sphereCount,
                         WorldObject* killer, bool turret)
{
    Player* owner = OwnerPlayer();
    // An owner is needed for the new guid and to hold the piece. Without one, or when the bank has
    // nothing to give, the part simply vanishes.
    auto* piece = owner ? static_cast<WorldObject*>(TakeObject(kTypeWreckage, int16_t(WreckVariant(node)))) : nullptr;
    if (!piece)
        return;
    auto* wreck = static_cast<Wreckage*>(piece);
    // The piece gets only its own stretch of the tank's spheres; an empty stretch goes over as
    // null and 0.
    wreck->SetModel(node, m_pSpheres && sphereCount > 0 ? m_pSpheres + firstSphere : nullptr,
                    int16_t(sphereCount > 0 ? sphereCount : 0));
    // The piece starts exactly where the part stood, its angles and position taken out of the
    // world matrix.
    uint16_t heading, pitch, roll;
    MatrixToAngles(world, &heading, &pitch, &roll);
    const Vec3 at = {world.m[0][3], world.m[1][3], world.m[2][3]};
    // Sideways speeds run from 20 upward with a random sign, so a piece never rises straight up: a
    // draw of 0.5 gives 25 one way or the other. A mole mine adds 60 to the upward speed.
    float vx = 20.0f + 10.0f * DrawRandom();
    if (DrawRandom() < 0.5f)
        vx = -vx;
    float vy = 30.0f + 10.0f * DrawRandom();
    if (killer && killer->m_type == kTypeMoleMine)
        vy += 60.0f;
    float vz = 20.0f + 10.0f * DrawRandom();
    if (DrawRandom() < 0.5f)
        vz = -vz;
    // Only the turret gets a spin and a life drawn at random; a draw of 0.5 gives 60 + 90 = 150.
    // The gun starts with 0 for both.
    int spin = turret ? 3 : 0;
    int life = turret ? 60 + int(180.0f * DrawRandom()) : 0;
    wreck->Start(owner->NewLocalGuid(), at, heading, pitch, roll, vx, vy, vz, spin, life, kPartPieceFlags, m_guid, 0);
    owner->AddObject(wreck);
}

void TankUnit::Destroy(WorldObject* killer)
{
    Speak(1);
    CreditKill(killer);
    WorldObject::Explode(0, 5, 0xFFFF);
    StopRiseSound();
    if (gSoundMan)
        gSoundMan->PlaySoundAt(int16_t((gGameTick & 1) ? kDeathSoundOdd : kDeathSoundEven), &m_position, 1.0f,
                               kVoiceFlags, 0);

    // Debris flies straight up at 40 by default. A ballistic killer passes on a tenth of its
    // velocity and doubles the lift: a shot at (200, 0, -100) gives (20, 80, -10).
    Vec3 v = {0.0f, 40.0f, 0.0f};
    if (killer && (killer->m_flags & kObjectBallistic)) {
        const Vec3& k = static_cast<BallisticObject*>(killer)->m_velocity;
        v = {0.1f * k.x, 80.0f + 0.1f * k.y, 0.1f * k.z};
    }
    auto* hull = static_cast<ModelNode*>(m_pModel);
    // Only the hull's own vertices set the number of pieces, one for every five, since turret and
    // gun leave as wreckage. A hull without a part gives 0.
    int vertices = hull && hull->m_pPart ? hull->m_pPart->m_vertexCount : 0;
    ShatterIntoDebris(this, m_pModel, m_matrix, v.x, v.y, v.z, vertices / 5, -1);

    Player* owner = OwnerPlayer();
    // The variant takes the upgrade into account and is checked against the type's count before it
    // indexes the part tables.
    int variant = owner ? owner->GetStat(m_type, kUnitStatModelVariant, IsUpgraded()) : 0;
    if (m_pPartCounts && m_pPartRecords && variant >= 0 && variant < gObjectTypes[m_type].variantCount)
        SpawnDebris(m_pPartCounts[variant], m_pPartRecords[variant], 0.0f, 0.0f, 0);

    ThrowTurretAndGun(killer);
    StampCraterMark(m_position.x, m_position.z, kCraterMarkSize);
}

void TankUnit::ThrowTurretAndGun(WorldObject* killer)
{
    // Uses the simulated pose without recoil, so the pieces leave from where the collision spheres
    // were and not from the drawn gun.
    Matrix34 turretWorld, gunWorld;
    MultiplyMatrix34(&turretWorld, m_matrix, m_turretMatrix);
    MultiplyMatrix34(&gunWorld, turretWorld, m_gunMatrix);
    // With borders at 4 and 6 and 7 spheres in all, the turret takes 2 from index 4 and the gun 1
    // from index 6.
    ThrowPart(m_pTurretNode, turretWorld, m_hullSphereCount, m_turretSphereEnd - m_hullSphereCount, killer, true);
    ThrowPart(m_pGunNode, gunWorld, m_turretSphereEnd, m_sphereCount - m_turretSphereEnd, killer, false);
}

// -1 stands for no sound running. The handle is reset even without a sound manager, so a second
// call stops nothing.
void TankUnit::StopRiseSound()
{
    if (m_riseSound != -1 && gSoundMan)
        gSoundMan->StopSound(kRiseSound, m_riseSound);
    m_riseSound = -1;
}

// ---- voices ----

void TankUnit::Speak(int event)
{
    // The voice clock lives in the local player and is shared by all units that speak through it,
    // so one tank's line holds back another's.
    HumanPlayer* local = LocalHuman();
    bool own = local && OwnerSlot() == local->m_slot;
    auto play = [this](int id) {
        if (gSoundMan)
            gSoundMan->PlaySoundAt(int16_t(id), &m_position, 1.0f, kVoiceFlags, 0);
    };
    switch (event) {
    case 0:
        // More than 288 ticks must have passed since the last stamp. An event 3 at tick 100 thus
        // keeps this one silent up to tick 388.
        if (!own || gGameTick - local->m_lastVoiceTick <= 288)
            return;
        if (ThreeInFourChance()) {
            local->m_pendingVoice = uint16_t(663 + HostRand() % 5);
            play(local->m_pendingVoice);
        }
        // Stamped even when the draw gave no line, so a silent answer uses up the wait as well.
        local->m_lastVoiceTick = gGameTick;
        break;
    case 1:
        // The death line is not limited to the local player's tanks, and it neither reads nor sets
        // the voice clock.
        if (ThreeInFourChance()) {
            uint16_t human = uint16_t((HostRand() & 1) ? 669 : 668);
            uint16_t imperium = uint16_t((HostRand() & 1) ? 671 : 670);
            play(PickBySide(human, imperium));
        }
        break;
    case 2:
        // Plays nothing: it only moves the clock on, which puts off the next line of event 0.
        if (own && gGameTick - local->m_lastVoiceTick > 96)
            local->m_lastVoiceTick = gGameTick;
        break;
    case 3:
        // Two ticks between lines are enough here. With a stamp at tick 100, calls at 100 and 101
        // are dropped, so a group addressed in one tick answers with at most one voice.
        if (!own || gGameTick - local->m_lastVoiceTick <= 1)
            return;
        local->m_lastVoiceTick = gGameTick;
        if (ThreeInFourChance()) {
            local->m_pendingVoice = uint16_t(658 + HostRand() % 5);
            play(local->m_pendingVoice);
        }
        break;
    default:
        break;
    }
}

// ---- saved state ----

void TankUnit::Save(SaveStream& stream)
{
    // Written ahead of the base record because Load needs both angles before the base load builds
    // the matrices. The order of all fields must match Load's.
    stream.WriteShort(uint16_t(m_turretRelYaw)).WriteShort(uint16_t(m_turretPitch));
    Unit::Save(stream);
    stream.WriteUnsigned(m_spareRefGuid).WriteInt(m_turretActive).WriteFloat(m_pitchTurn).WriteFloat(m_yawTurn);
    stream.WriteInt(m_halfStep);
    // An object may have been reused since it was aimed at, so its guid must still equal the
    // stored one. Otherwise 0 is written, which means no target.
    bool lead = m_pLeadTarget && m_pLeadTarget->m_guid == m_leadTargetGuid;
    stream.WriteUnsigned(lead ? m_pLeadTarget->m_guid : 0);
    const float leadPos[3] = {m_leadTargetPos.x, m_leadTargetPos.y, m_leadTargetPos.z};
    stream.WriteFloats(leadPos, 3);
    stream.WriteShort(uint16_t(m_aimYawOffset)).WriteShort(uint16_t(m_aimPitchOffset));
    stream.WriteShort(uint16_t(m_desiredHeading));
    // A gun that could not be made writes the record of an empty one, so the record keeps
    // its shape.
    Gun empty(this, nullptr, kNoFireSound, Vec3{}, Vec3{}, 0, 0, 1, 0, nullptr);
    (m_pPrimaryGun ? m_pPrimaryGun : &empty)->Save(stream);
    // The mark tells Load whether a secondary record follows. The primary has no mark, as its
    // record is written in any case.
    if (m_pSecondaryGun) {
        stream.WriteInt(1);
        m_pSecondaryGun->Save(stream);
    } else {
        stream.WriteInt(0);
    }
    stream.WriteShort(uint16_t(m_farYawSpread)).WriteShort(uint16_t(m_farPitchSpread));
    stream.WriteShort(uint16_t(m_nearYawSpread)).WriteShort(uint16_t(m_nearPitchSpread));
    const float guard[3] = {m_guardPoint.x, m_guardPoint.y, m_guardPoint.z};
    const float circle[3] = {m_circlePoint.x, m_circlePoint.y, m_circlePoint.z};
    stream.WriteFloats(guard, 3);
    stream.WriteFloats(circle, 3);
    stream.WriteInt(m_circleSide).WriteInt(m_retreatSet);
    // The circling's next refresh too: a restored guard keeps its round instead of turning at once.
    stream.WriteInt(m_circleRefreshTick);
}

int TankUnit::Load(SaveStream& stream)
{
    // Has to come before the first read, because it sets the turret's angles to 0.
    ResetTurretState();
    uint16_t relYaw = 0, pitch = 0;
    stream.ReadShort(&relYaw).ReadShort(&pitch);
    // Before the object's own record, whose load builds the matrices and collision points:
    // the turret's and gun's are built from these.
    m_turretRelYaw = m_renderTurretRelYaw = int16_t(relYaw);
    m_turretPitch = m_renderTurretPitch = int16_t(pitch);
    if (!Unit::Load(stream))
        return 0;

    // Holds the first fault found; later checks do not replace it. Reading goes on meanwhile, and
    // the tank is given up at one place at the end.
    const char* fault = nullptr;
    // The world yaw is not in the record: it follows from the heading and the relative yaw,
    // so the turret turns on from where it pointed (from 0 it would swing round).
    m_turretYaw = int16_t((m_heading + relYaw) & kAngleMask);
    // Tested on the unsigned value as read, so a negative yaw shows up as a large number and is
    // caught too.
    if (relYaw > kAngleMask)
        fault = "its turret's yaw is no angle";
    else if (m_turretPitch < GetMinTurretPitch() || m_turretPitch > GetMaxTurretPitch())
        fault = "its gun's pitch lies outside its limits";

    uint32_t leadGuid = 0;
    float leadPos[3] = {0.0f, 0.0f, 0.0f};
    uint16_t yawOffset = 0, pitchOffset = 0, desired = 0;
    stream.ReadUnsigned(&m_spareRefGuid).ReadInt(&m_turretActive);
    stream.ReadFloat(&m_pitchTurn, -1.0f, 1.0f).ReadFloat(&m_yawTurn, -1.0f, 1.0f).ReadInt(&m_halfStep);
    stream.ReadUnsigned(&leadGuid);
    stream.ReadFloats(leadPos, 3, -kWorldSize, kWorldSize);
    stream.ReadShort(&yawOffset).ReadShort(&pitchOffset).ReadShort(&desired);
    m_leadTargetGuid = leadGuid;
    m_leadTargetPos = {leadPos[0], leadPos[1], leadPos[2]};
    // The tick of the lead position is not kept: the first aim after the load leads nothing.
    m_leadTargetTick = gGameTick;
    m_aimYawOffset = int16_t(yawOffset);
    m_aimPitchOffset = int16_t(pitchOffset);
    m_desiredHeading = int16_t(desired);
    if (!fault && desired > kAngleMask)
        fault = "its heading to turn to is no angle";

    // The guns must exist before their records are read into them, and MakeWeapons throws away
    // those already there. A citadel turret gets no guns made here.
    if (m_type != kTypeCitadelTurret)
        MakeWeapons(gLoadingPlayer);
    // A gun that could not be made still has its record read.
    Gun empty(this, nullptr, kNoFireSound, Vec3{}, Vec3{}, 0, 0, 1, 0, nullptr);
    (m_pPrimaryGun ? m_pPrimaryGun : &empty)->Load(stream);
    int32_t hasSecondary = 0;
    stream.ReadInt(&hasSecondary);
    // Only a mark of 1 is followed by a record. When the secondary could not be made, the empty
    // gun takes the fields so that the stream stays in step.
    if (hasSecondary == 1)
        (m_pSecondaryGun ? m_pSecondaryGun : &empty)->Load(stream);
    else if (hasSecondary != 0 && !fault)
        fault = "its secondary weapon's mark is neither 0 nor 1";

    uint16_t spreads[4] = {};
    for (uint16_t& s : spreads)
        stream.ReadShort(&s);
    // The saved spreads replace whatever the tank held and are checked for a negative sign below.
    m_farYawSpread = int16_t(spreads[0]);
    m_farPitchSpread = int16_t(spreads[1]);
    m_nearYawSpread = int16_t(spreads[2]);
    m_nearPitchSpread = int16_t(spreads[3]);
    float guard[3] = {0.0f, 0.0f, 0.0f}, circle[3] = {0.0f, 0.0f, 0.0f};
    stream.ReadFloats(guard, 3);
    stream.ReadFloats(circle, 3);
    stream.ReadInt(&m_circleSide).ReadInt(&m_retreatSet);
    int32_t refresh = -1;
    stream.ReadInt(&refresh);
    m_guardPoint = {guard[0], guard[1], guard[2]};
    m_circlePoint = {circle[0], circle[1], circle[2]};
    m_circleRefreshTick = refresh;
    // A running rise sound is not part of the record, so the loaded tank starts with none.
    m_riseSound = -1;

    if (!fault && stream.Failed())
        fault = "its fields could not be read";
    // Checked on the signed value: 65535 in the stream is -1 as a spread and is refused.
    for (uint16_t s : spreads)
        if (!fault && int16_t(s) < 0)
            fault = "an aim spread is negative";
    if (!fault && !(IsWorldPoint(m_guardPoint) && IsWorldPoint(m_circlePoint)))
        fault = "its guard circle lies outside the world";
    // Set to the tick of a new guard order, or up to 804 ticks past the tick of a refresh.
    if (!fault && (refresh < 0 || refresh > gGameTick + kLastCircleRefreshDelay))
        fault = "its next circling refresh does not fit";
    // The guids are cleared so that RelinkAfterLoad would find nothing to look up, and Recycle
    // deletes the guns made above. A refusal by Unit::Load returns earlier and does not pass
    // through here.
    if (fault) {
        DebugLog("Saved tank %u of type %d refused: %s\n", unsigned(m_guid), int(m_type), fault);
        m_leadTargetGuid = m_spareRefGuid = 0;
        Recycle();
        return 0;
    }
    return 1;
}

// Turns the saved guids back into pointers, which works only once the objects they name have been
// loaded. A guid that finds nothing is set to 0, so guid and pointer agree again.
void TankUnit::RelinkAfterLoad()
{
    m_pSpareRef = m_spareRefGuid ? FindObjectByGuid(m_spareRefGuid) : nullptr;
    if (!m_pSpareRef)
        m_spareRefGuid = 0;
    m_pLeadTarget = m_leadTargetGuid ? FindObjectByGuid(m_leadTargetGuid) : nullptr;
    if (!m_pLeadTarget)
        m_leadTargetGuid = 0;
    Unit::RelinkAfterLoad();
}
