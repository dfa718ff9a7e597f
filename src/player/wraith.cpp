// The Wraith's construction, its per-tick update, the move states it applies and its
// weapon firing.
#include "player/wraith.h"

#include "mission/missionloop.h"
#include "net/netgame.h"
#include "net/session.h"
#include "player/forceeffect.h"
#include "player/rigidbody.h"
#include "render/depthgrid.h"
#include "render/modelnode.h"
#include "render/terrain.h"
#include "render/terrainheight.h"
#include "sound/soundman.h"
#include "weapons/explosion.h"
#include "world/objects/ballisticobject.h"
#include "weapons/weapon.h"
#include "world/objects/typecodes.h"
#include "world/sides/humanplayer.h"
#include "world/objects/obbank.h"
#include "world/objects/tickmessage.h"
#include "world/objects/weaponrecord.h"
#include "world/objects/weapontable.h"
#include "world/objects/worldgrid.h"

#include <cmath>
#include <cstring>

int32_t gMoveSmoothingTicks = 15;
// Half sizes of the hover box, written by the prototype constructor: the body's own, with 100
// added to the height. The burning ground test reads the height from here.
float gWraithHoverExtents[3] = {0.0f, 0.0f, 0.0f};
float gWraithWadeLimit = -128.0f * 0.91f;
int32_t gGodModeLevel = 0;
int32_t gUnlimitedAmmo = 0;
float gPowerTriangleWeights[3] = {};
int16_t gPowerTriangleValue = 0;
int32_t gWraithControlMode = 0;

namespace {

constexpr int kTwelveEdges = 12;
constexpr uint16_t kOwnerOutSound = 17;
constexpr uint16_t kHazardSmokeSound = 7;
constexpr float kHazardClearance = 80.0f;

const Matrix34 kIdentity34 = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};

void PlayAtWraith(uint16_t id, const Vec3& position)
{
    if (gSoundMan)
        gSoundMan->PlaySound(int16_t(id), DistanceSquaredToListener(position), 1.0f, 0.0f, 0, 0);
}

// Null passes through, so looking up the turret and then the gun below it gives null for both when
// the model has no such nodes.
ModelNode* FirstChild(Transform* node)
{
    return node ? static_cast<ModelNode*>(node)->m_pFirstChild : nullptr;
}

// The player whose objects run now, or the Wraith's owner outside a tick.
Player* StatsPlayer(const WorldObject& wraith) { return gTickingPlayer ? gTickingPlayer : wraith.OwnerPlayer(); }

// The shift by 9 makes a cell 512 units wide: x = 1300 falls in cell 2. Without terrain cells no
// flag is set, so no ground burns.
uint8_t CellFlagsAt(float x, float z)
{
    if (!gTerrainCells)
        return 0;
    return TerrainCellAt(TruncateToInt(x) >> 9, TruncateToInt(z) >> 9).flags;
}

}  // namespace

// Gives the fields their starting values and makes the rigid body. Pointers are overwritten
// without freeing what they held, so this belongs at the start of construction; on a Wraith in use
// it would leak its weapons and rigid body. The constructors fill in the layout afterwards.
void WraithUnit::InitWraith()
{
    m_type = kTypeWraith;
    m_heldBits = m_effectiveBits = 0;
    for (Vec3& c : m_contactCorners)
        c = {0.0f, 0.0f, 0.0f};
    m_velocity = {0.0f, 0.0f, 0.0f};
    m_turnRate = 0;
    m_headingChange = 0;
    m_prevDrawnHeading = int16_t(m_renderHeading);
    m_prevHeadingChange = 0;
    m_headingAcceleration = 0;
    m_lastMovement = {0.0f, 0.0f, 0.0f};
    m_lastHeadingMovement = 0;
    // Starting the previous pose at the current one makes the first movement measured from it
    // zero.
    m_prevPosition = m_position;
    m_prevHeading = int16_t(m_heading);
    m_pRigidBody = new RigidBody;
    if (m_pRigidBody)
        m_pRigidBody->m_spinScale = 0.0003f;
    m_incrementMatrix = kIdentity34;
    m_pSelectedWeapons[0] = m_pSelectedWeapons[1] = nullptr;
    for (Weapon*& w : m_pWeapons)
        w = nullptr;
    m_pTwinCannon = nullptr;
    m_pHeldShieldWeapon = m_pHeldStageWeapon = nullptr;
    m_selectedTypes[0] = m_selectedTypes[1] = 0;
    m_pActiveSpline = m_pActiveFlame = nullptr;
    m_pEnergyShield = nullptr;
    m_shieldEnergy = 0;
    m_gunPitch = m_drawnGunPitch = 0;
    m_pGunNode = nullptr;
    m_gunPointStart = 0;
    m_gunMatrix = kIdentity34;
    m_gunOffset = {0.0f, 0.0f, 0.0f};
    m_turretYaw = m_drawnTurretYaw = 0;
    m_pTurretNode = nullptr;
    m_turretPointStart = 0;
    m_turretMatrix = kIdentity34;
    m_turretPivot = {0.0f, 0.0f, 0.0f};
    m_gunPivot = {0.0f, 0.0f, 0.0f};
    m_gunPitchOffset = 0;
    m_kickTick = 0;
    m_gunKick = 0.0f;
    m_sideLean = m_foreLean = m_smoothedRoll = 0;
    m_bodyOrientation = kIdentity34;
    m_groundNormal = {0.0f, 1.0f, 0.0f};
    m_powerShift = 0;
    m_energyDrained = 0;
    m_powerShiftReleased = 0;
    m_speedFactor = m_armourFactor = m_twinFactor = 0.0f;
    m_enginePitch = 1.0f;
    m_moveStateTick = 0;
    m_stateFlags = 0;
    m_idleTicks = m_turnTicks = 0;
    m_lastSafePosition = m_position;
    for (int32_t& a : m_ammunitionAtDeath)
        a = 0;
    m_tractionSlopeScale = m_speedSlopeScale = 1.0f;
    // -1 means not dying; any other value is the tick from which HandleUniverseTick counts the
    // death sequence.
    m_deathTick = -1;
    m_rebirthPosition = {0.0f, 0.0f, 0.0f};
    m_hasRebirthPosition = 0;
    m_smoothingCorrection = {0.0f, 0.0f, 0.0f};
    m_smoothingTicksLeft = 0;
    for (Vec3& v : m_scratchVertices)
        v = {0.0f, 0.0f, 0.0f};
    // The triangle points at this object's own vertex array, so it has to be set up in each Wraith
    // and not copied from another.
    m_scratchTriangle = {3, m_scratchVertices, {0.0f, 1.0f, 0.0f}};
    m_pForceEffect = nullptr;
    m_fire1StartTick = m_fire2StartTick = 0;
    m_tappedTriggers = 0;
    m_cameraMode = 0;
}

// Lays the points in the local horizontal plane at 1.25 times the radius, 64 angle units apart,
// starting on the +z axis. A radius of 100 gives a ring at 125. m_radius must already be set by
// the base constructor.
void WraithUnit::BuildRing()
{
    float r = 1.25f * m_radius;
    for (int i = 0; i < kWraithRingPoints; ++i)
        m_ring[i] = {r * SineOf(64 * i), 0.0f, r * CosineOf(64 * i)};
}

WraithUnit::WraithUnit()
{
    InitWraith();
    BuildRing();
    BuildBoundingBox();
}

// Builds the prototype from the model's measurements. The base gets the sum of the three point
// counts, and the turret and gun keep where their share starts: with 20 body, 10 turret and 5 gun
// points the total is 35, the turret starts at 20 and the gun at 30.
WraithUnit::WraithUnit(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t bodyPoints,
                       int16_t turretPoints, int16_t gunPoints, const Vec3& turretPivot, const Vec3& gunOffset,
                       const Vec3& gunPivot, Transform* model)
    : Unit(halfSize, radius, spheres, int16_t(bodyPoints + turretPoints + gunPoints), model)
{
    InitWraith();
    m_flags |= kObjectWraithPrototype;
    gWraithHoverExtents[0] = halfSize[0];
    gWraithHoverExtents[1] = halfSize[1] + 100.0f;
    gWraithHoverExtents[2] = halfSize[2];
    float ax = std::fabs(gWraithHoverExtents[0]), ay = std::fabs(gWraithHoverExtents[1]),
          az = std::fabs(gWraithHoverExtents[2]);
    // The corners go round a rectangle at 70 percent of the half width and half length, at the
    // bottom of the hover box and so 100 units below the body's own underside.
    m_contactCorners[0] = {0.7f * ax, -ay, 0.7f * az};
    m_contactCorners[1] = {-0.7f * ax, -ay, 0.7f * az};
    m_contactCorners[2] = {-0.7f * ax, -ay, -0.7f * az};
    m_contactCorners[3] = {0.7f * ax, -ay, -0.7f * az};
    // The turret has to be the first child of the model's root and the gun the first child of the
    // turret; another order in the model would pick the wrong nodes.
    m_pTurretNode = FirstChild(m_pModel);
    m_pGunNode = FirstChild(m_pTurretNode);
    m_turretPointStart = bodyPoints;
    m_gunPointStart = int16_t(bodyPoints + turretPoints);
    m_turretPivot = turretPivot;
    m_gunOffset = gunOffset;
    m_gunPivot = gunPivot;
    BuildRing();
    BuildBoundingBox();
}

// Makes a Wraith from a prototype, which must itself be a WraithUnit because of the unchecked
// cast. Corners, point starts and pivots are copied; weapons are not, and stay null until
// something else supplies them.
WraithUnit::WraithUnit(WorldObject* prototype) : Unit(prototype)
{
    InitWraith();
    auto* source = static_cast<WraithUnit*>(prototype);
    m_flags = prototype->m_flags | kObjectUnit;
    for (int i = 0; i < 4; ++i)
        m_contactCorners[i] = source->m_contactCorners[i];
    m_turretPointStart = source->m_turretPointStart;
    m_gunPointStart = source->m_gunPointStart;
    m_turretPivot = source->m_turretPivot;
    m_gunOffset = source->m_gunOffset;
    m_gunPivot = source->m_gunPivot;
    // The nodes are looked up in this object's own m_pModel rather than copied from the source's
    // pointers.
    m_pTurretNode = FirstChild(m_pModel);
    m_pGunNode = FirstChild(m_pTurretNode);
    // Type 0 is chosen for the first trigger and type 1 for the second, but the selected weapon
    // pointers are still null. The firing code treats a null selection like an empty weapon and
    // falls back to m_pWeapons.
    m_selectedTypes[0] = 0;
    m_selectedTypes[1] = 1;
    BuildRing();
    BuildBoundingBox();
    if (gForceFeedbackPresent) {
        m_pForceEffect = new ForceEffect;
        if (m_pForceEffect)
            m_pForceEffect->CreateTableEffect(22);
    }
}

// The Wraith owns the slot weapons, the twin cannon and the two held weapons. The selected
// pointers merely refer to slot weapons, so they are cleared and not deleted; deleting them too
// would free a weapon twice. Everything ends null, so a second call does nothing.
void WraithUnit::DeleteWeapons()
{
    for (Weapon*& w : m_pWeapons) {
        delete w;
        w = nullptr;
    }
    delete m_pTwinCannon;
    m_pTwinCannon = nullptr;
    delete m_pHeldShieldWeapon;
    m_pHeldShieldWeapon = nullptr;
    delete m_pHeldStageWeapon;
    m_pHeldStageWeapon = nullptr;
    m_pSelectedWeapons[0] = m_pSelectedWeapons[1] = nullptr;
}

WraithUnit::~WraithUnit()
{
    delete m_pForceEffect;
    m_pForceEffect = nullptr;
    DeleteWeapons();
    delete m_pRigidBody;
    m_pRigidBody = nullptr;
    ClearCommands();
}

// Replaces the base's outline with twelve edges: three level rectangles at the bottom, middle and
// top of the body, with no upright edges between them. It runs after the base constructor because
// it needs m_halfSize and the arrays made there.
void WraithUnit::BuildBoundingBox()
{
    float a = m_halfSize.x, b = m_halfSize.y, c = m_halfSize.z;
    size_t bytes = sizeof(OutlineSegment) * kTwelveEdges;
    // Swaps an existing array for a zeroed one of twelve edges without keeping the old contents. A
    // null pointer stays null, and a failed allocation leaves null behind.
    auto grow = [bytes](OutlineSegment*& edges) {
        if (!edges)
            return;
        PoolFree(edges);
        edges = static_cast<OutlineSegment*>(PoolAlloc(bytes));
        if (edges)
            std::memset(static_cast<void*>(edges), 0, bytes);
    };
    // A clone's local edges come with the world ones; the base made all three of four.
    if (!m_pOutline)
        m_pOutline = static_cast<OutlineSegment*>(PoolAlloc(bytes));
    else
        grow(m_pOutline);
    grow(m_pWorldOutline);
    grow(m_pRenderOutline);
    // With either of these arrays absent the count goes to 0, so it does not promise edges that
    // have no storage.
    if (!m_pOutline || !m_pWorldOutline) {
        m_outlineCount = 0;
        return;
    }
    m_outlineCount = kTwelveEdges;
    const float heights[3] = {-b, 0.0f, b};
    for (int k = 0; k < 3; ++k) {
        float y = heights[k];
        // Four edges per height: k = 2 fills entries 8 to 11, the top rectangle.
        OutlineSegment* e = &m_pOutline[4 * k];
        e[0] = {{-a, y, -c}, {-a, y, c}};
        e[1] = {{-a, y, c}, {a, y, c}};
        e[2] = {{a, y, c}, {a, y, -c}};
        e[3] = {{a, y, -c}, {-a, y, -c}};
    }
}

bool WraithUnit::IsLocalWraith() const
{
    // The IsHuman test has to come before the cast, since m_pWraith belongs to HumanPlayer.
    return gLocalPlayer && gLocalPlayer->IsHuman() && static_cast<HumanPlayer*>(gLocalPlayer)->m_pWraith == this;
}

Weapon* WraithUnit::WeaponOfType(int type) const
{
    return type >= 0 && type < kWraithWeaponSlots ? m_pWeapons[type] : nullptr;
}

// The owner's stat 3 picks which list of muzzle points applies. Without an owner variant 0 is
// used; a variant outside the table passes a null list with a count of 0 to GetWeaponMuzzle.
void WraithUnit::GetMuzzle(int type, int k, Vec3* out) const
{
    Player* owner = OwnerPlayer();
    int variant = owner ? owner->GetStat(kTypeWraith, 3, 0) : 0;
    const ObjectTypeInfo& row = gObjectTypes[kTypeWraith];
    const Vec3* points = nullptr;
    int count = 0;
    if (row.pointLists && row.pointCounts && variant >= 0 && variant < row.variantCount) {
        points = row.pointLists[variant];
        count = row.pointCounts[variant];
    }
    GetWeaponMuzzle(type, k, points, count, out);
}

// The depth is added, so a negative one puts the level below the terrain height.
float WraithUnit::GroundLevelAt(float x, float z) const { return GetTerrainHeight(x, z) + GetDepthAt(x, z); }

// The order matters: the turret turns within the body and the gun within the turret, so the result
// carries gun space into the world. The second product reads and writes the same matrix, which
// MultiplyMatrix34 has to allow.
void WraithUnit::MuzzleFrame(Matrix34* out) const
{
    MultiplyMatrix34(out, m_matrix, m_turretMatrix);
    MultiplyMatrix34(out, *out, m_gunMatrix);
}

// Runs one tick in a fixed order: death countdown, previous pose, ammunition and cheats, due
// commands, settling, shield, burning ground, then firing. Commands and settling come before
// firing so that shots leave from this tick's pose. Several steps can end the Wraith, hence the
// repeated hit point checks and early returns.
void WraithUnit::HandleUniverseTick()
{
    if (m_smoothingTicksLeft > 0)
        --m_smoothingTicksLeft;
    // The test is for exactly 0, so a dying Wraith needs another value for its countdown below to
    // go on.
    if (m_hitPoints == 0)
        return;
    Player* ticking = StatsPlayer(*this);
    if (m_deathTick != -1) {
        // Both steps compare for equality. A death at tick 1000 gives the explosion at 1093 and
        // the call to Destroyed at 1111.
        if (gGameTick == m_deathTick + 93) {
            auto* blast = static_cast<Explosion*>(static_cast<WorldObject*>(TakeObject(kTypeExplosion, 0)));
            // The object taken is used only if it really is an explosion and there is a player to
            // own it; otherwise it is recycled, so that it is not lost.
            if (blast && ticking && blast->m_type == kTypeExplosion) {
                Vec3 at = m_position;
                blast->StartWithArt(ticking->NewLocalGuid(), &at, this, kTypeWraith, 5, 3.0f * m_radius,
                                    3.0f * m_radius, 0, 0, 100.0f, 4, 0, 0, 0.0f, -1);
                ticking->AddObject(blast);
            } else if (blast) {
                blast->Recycle();
            }
            PlayAtWraith(kOwnerOutSound, m_position);
        } else if (gGameTick == m_deathTick + 111) {
            Destroyed();
            return;
        }
    }
    // Taken before the commands run, so a move state applied this tick measures its movement and
    // tests its collisions from where the tick began.
    m_prevPosition = m_position;
    m_prevHeading = int16_t(m_heading);

    if (gGodModeLevel && IsLocalWraith() && m_hitPoints < GetMaxHitPoints()) {
        m_hitPoints = GetMaxHitPoints();
        m_energyDrained = 0;
        if (gIsMultiplayer && gNetGame && m_hitPoints > 0) {
            if (!IsControlledLocally())
                gNetGame->SendHitPointsUpTo(GetControllingPlayer(), m_guid, m_hitPoints);
            else
                gNetGame->SendHitPointsUp(m_guid, m_hitPoints);
        }
    }
    // The ammunition cheat tops every counted weapon up to its full load and takes nothing
    // away: rounds a power-up gave beyond it stay (a weapon whose full load is 0 would
    // otherwise be emptied every tick), an unlimited weapon stays unlimited, and one whose
    // record is unlimited becomes so.
    if (gUnlimitedAmmo)
        for (int t = kWraithWeaponSlots - 1; t >= 0; --t)
            if (Weapon* w = m_pWeapons[t])
                if (w->m_pRecord) {
                    const int32_t full = w->m_pRecord->m_ammunition;
                    if (full < 0 || (w->m_ammunition >= 0 && w->m_ammunition < full))
                        w->m_ammunition = full;
                }
    // Cannon regeneration; an unlimited cannon (negative) is left alone.
    if (gGameTick % 8 == 0)
        if (Weapon* cannon = m_pWeapons[0])
            if (cannon->m_pRecord && cannon->m_ammunition >= 0 && cannon->m_ammunition < cannon->m_pRecord->m_ammunition)
                ++cannon->m_ammunition;

    // A due command can move or damage the Wraith, so its state is tested again right after. A
    // dying Wraith still gets its commands but goes no further.
    RunDueCommands();

    if (m_hitPoints <= 0 || m_deathTick != -1)
        return;
    // When no move state was applied this tick the Wraith is settled where it stands, so contacts
    // are still found and dealt with. That can cost it its last hit points, hence the check that
    // follows.
    if (gIsMultiplayer && m_moveStateTick != gGameTick)
        ResettleInPlace();
    if (m_hitPoints <= 0)
        return;

    Matrix34 frame;
    MuzzleFrame(&frame);
    // Updated whether or not a trigger is held, using the frame built after this tick's movement.
    if (Weapon* disruptor = m_pWeapons[10]) {
        Vec3 muzzle;
        GetMuzzle(10, 1, &muzzle);
        static_cast<ChargeLauncher*>(disruptor)->Update(frame, muzzle);
    }

    // The shield drains hit points while it is up and gives them back when it is down.
    HumanPlayer* human = ticking && ticking->IsHuman() ? static_cast<HumanPlayer*>(ticking) : nullptr;
    // The record's blast damage serves as the shield's rate per tick. For a ticking player who is
    // not human, or without a record, the rate is 0 and the shield neither drains nor gives back.
    WeaponRecord* shieldRecord = human ? human->m_pWraithRecords[kTypeEnergyShield] : nullptr;
    int32_t rate = shieldRecord ? shieldRecord->m_blastDamage : 0;
    if (!m_pEnergyShield) {
        if (m_shieldEnergy > 0 && ticking) {
            // Whole-number arithmetic: a rate of 10 at tech level 1 gives 10 * 3 / 2 = 15 hit
            // points a tick, capped below at the player's stat 0 for the Wraith.
            int32_t g = (rate * (ticking->GetTechLevel(kTypeEnergyShield) + 2)) / 2;
            m_shieldEnergy -= g;
            if (m_shieldEnergy < 0)
                m_shieldEnergy = 0;
            m_hitPoints += g;
            int32_t most = ticking->GetStat(kTypeWraith, 0, 0);
            if (m_hitPoints > most)
                m_hitPoints = most;
        }
    } else if (IsControlledLocally()) {
        // The drain leaves the last hit point: at rate 10 with 8 hit points it takes 7, and with 1
        // it takes none. What is taken is stored as shield energy, which the branch above draws on
        // once the shield is down.
        int32_t d = rate;
        if (d > m_hitPoints - 1)
            d = m_hitPoints - 1;
        if (d < 0)
            d = 0;
        m_shieldEnergy += d;
        m_energyDrained += d;
        m_hitPoints -= d;
    }

    // Burning ground.
    if (!(CellFlagsAt(m_position.x, m_position.z) & 0x40)) {
        // Refreshed on each tick that gets this far off burning ground, so it holds the last such
        // position once the Wraith drives onto it.
        m_lastSafePosition = m_position;
    } else {
        float hover = gWraithHoverExtents[1];
        // Measured from the bottom of the hover box: at height 300 with a hover half height of 150
        // over terrain at 100, the clearance is 50, under the limit of 80, and the ground burns.
        float clearance = (m_position.y - hover) - GetTerrainHeight(m_position.x, m_position.z);
        if (clearance < kHazardClearance) {
            if (gGameTick % 16 == 0) {
                // Depth is negative here, so dividing by minus half the hover height gives a
                // positive share: a depth of -75 with a hover height of 150 gives 1.0, which is
                // 600 damage less m_stat1. The result is raised to at least 1, so thick armour or
                // no depth still costs something.
                float s = hover != 0.0f ? GetDepthAt(m_position.x, m_position.z) / (-hover * 0.5f) : 0.0f;
                int32_t damage = TruncateToInt(600.0f * s) - m_stat1;
                if (damage < 1)
                    damage = 1;
                LoseHitPoints(damage, nullptr);
                if (m_hitPoints < 1) {
                    // A machine that does not control this Wraith does not decide its death: it
                    // holds it at 1 hit point and ends the tick.
                    if (gIsMultiplayer && !IsControlledLocally()) {
                        m_hitPoints = 1;
                        return;
                    }
                    Destroy(nullptr);
                    Destroyed();
                    return;
                }
            }
            if (m_pSpheres && m_sphereCount > 0) {
                // The tick number steps through the collision spheres, so the smoke wanders over
                // the body: with 5 spheres, tick 102 uses sphere 2. The sound plays only if
                // EmitSmoke reports success.
                Vec3 point;
                TransformPoint(&point, m_matrix, m_pSpheres[gGameTick % m_sphereCount].centre);
                if (EmitSmoke(point, 6, 0))
                    PlayAtWraith(kHazardSmokeSound, m_position);
            }
        }
    }

    // Taps are joined to the held bits so that a trigger pressed and released between two ticks
    // still fires once.
    uint32_t requested = m_heldBits | m_tappedTriggers;
    if (requested & (kWraithFire1 | kWraithFire2)) {
        MuzzleFrame(&frame);
        bool local = IsLocalWraith();
        if ((m_heldBits | m_tappedTriggers) & kWraithFire1) {
            // Only exactly 0 counts as empty, since negative ammunition means unlimited. The first
            // trigger then falls back to the weapon in slot 0 and its held bit is dropped, so
            // holding on does not fire the fallback; a tap still pending does, in the loop below.
            Weapon* w = m_pSelectedWeapons[0];
            if (!w || w->m_ammunition == 0) {
                m_heldBits &= ~kWraithFire1;
                StopContinuousWeapons(0);
                m_pSelectedWeapons[0] = m_pWeapons[0];
                if (m_selectedTypes[0] != 0 && local)
                    IssueCommandBytes(TANK_L_NTH_SPECIAL_WEAPON, 0);
                m_selectedTypes[0] = 0;
            }
        }
        if ((m_heldBits | m_tappedTriggers) & kWraithFire2) {
            Weapon* w = m_pSelectedWeapons[1];
            if (!w || w->m_ammunition == 0) {
                m_heldBits &= ~kWraithFire2;
                StopContinuousWeapons(1);
                Weapon* missiles = m_pWeapons[1];
                // The second trigger prefers slot 1 while that has rounds or is unlimited, and
                // otherwise takes slot 0. Either slot may be null, which the firing loop passes
                // over.
                int type = missiles && missiles->m_ammunition != 0 ? 1 : 0;
                m_pSelectedWeapons[1] = m_pWeapons[type];
                if (m_selectedTypes[1] != type && local)
                    IssueCommandBytes(TANK_R_NTH_SPECIAL_WEAPON, uint8_t(type));
                m_selectedTypes[1] = type;
            }
        }
        for (int group = 0; group < 2; ++group) {
            uint32_t bit = group == 0 ? kWraithFire1 : kWraithFire2;
            Weapon* w = m_pSelectedWeapons[group];
            if (!((m_heldBits | m_tappedTriggers) & bit) || !w)
                continue;
            // The first trigger goes through FireWeapon, which may raise the shot's speed; the
            // second fires directly.
            int r = group == 0 ? FireWeapon(w, frame) : w->Fire(frame);
            int type = m_selectedTypes[group];
            // The type is checked against the table's bounds before it is used as an index. Only a
            // shot that really fired, from a weapon marked for it, sets the kick tick.
            if (r == kWeaponFired && type >= 0 && type < kWeaponCount && gWeaponTable[type].noteFiringTick)
                m_kickTick = gLastRunTick;
        }
    }
    // Cleared after both triggers were handled, so one tap cannot fire again on the next tick.
    m_tappedTriggers = 0;
    if (gIsMultiplayer)
        SyncWraithHitPoints();
}

// Fires with a raised record speed when the Wraith moves faster than its normal speed, the
// player's stat 5 plus up to half by m_speedFactor. With a stat of 100 and a factor of 0.5 normal
// is 125, and an m_speed of 150 multiplies the record's speed by 1.2. The change lasts for this
// one call.
int WraithUnit::FireWeapon(Weapon* weapon, const Matrix34& muzzleFrame)
{
    if (!weapon)
        return kWeaponEmpty;
    Player* ticking = StatsPlayer(*this);
    float base = ticking ? float(ticking->GetStat(kTypeWraith, 5, 0)) : 0.0f;
    float normal = base * (1.0f + 0.5f * m_speedFactor);
    float v = std::sqrt(m_velocity.x * m_velocity.x + m_velocity.z * m_velocity.z);
    WeaponRecord* record = weapon->m_pRecord;
    // A normal speed of 0 fires unchanged as well, which keeps the division below from dividing by
    // zero.
    if (v <= normal || normal == 0.0f || !record)
        return weapon->Fire(muzzleFrame);
    // The burst ratio for this one firing; the record's own value is put back exactly.
    float kept = record->m_speed;
    record->m_speed = kept * (m_speed / normal);
    int r = weapon->Fire(muzzleFrame);
    record->m_speed = kept;
    return r;
}

// The message is a mask byte followed by a 16-bit value for each set bit, lowest bit first. A mask
// of 0x09 carries x and then the heading, 5 bytes in all; fields whose bits are clear keep their
// values.
void WraithUnit::ApplyMoveState(TickMessage* command)
{
    m_moveStateTick = gGameTick;
    // Taken out of the grid while the old position still holds, and put back at the end only if
    // the Wraith survives settling.
    gWorldGrid.Unregister(this);
    uint8_t mask = command->GetByte(0);
    size_t size = command->DataSize();
    size_t offset = 1;
    for (int bit = 0; bit < 8; ++bit) {
        if (!(mask & (1u << bit)))
            continue;
        // A record shorter than its mask says gives only the values it carries.
        if (offset + 2 > size)
            break;
        int16_t value = command->GetShort(offset);
        offset += 2;
        switch (bit) {
        // x and z travel halved as unsigned 16-bit values, so 30000 means 60000 and positions come
        // in steps of 2. Height is signed and not scaled.
        case 0: m_position.x = float(uint16_t(value)) * 2.0f; break;
        case 1: m_position.y = float(value); break;
        case 2: m_position.z = float(uint16_t(value)) * 2.0f; break;
        case 3: m_heading = uint16_t(value) & kAngleMask; break;
        case 4: m_pitch = uint16_t(value) & kAngleMask; break;
        case 5: m_roll = uint16_t(value) & kAngleMask; break;
        case 6: m_turretYaw = int16_t(value & kAngleMask); break;
        default: m_gunPitch = value; break;
        }
    }
    if (SettleMoveState())
        gWorldGrid.Register(this);
}

// Clamps the pose, records the movement and resolves contacts. Callers unregister the Wraith first
// and register it again only on a result of 1; 0 means a contact finished it.
int WraithUnit::SettleMoveState()
{
    // Keeps two radii from the world's edges: with a radius of 100, x and z stay between 200 and
    // kWorldSize - 200.
    float margin = 2.0f * m_radius;
    m_position.x = std::fmin(std::fmax(m_position.x, margin), kWorldSize - margin);
    m_position.z = std::fmin(std::fmax(m_position.z, margin), kWorldSize - margin);
    m_position.y = std::fmin(std::fmax(m_position.y, -30000.0f), 30000.0f);
    VectorSubtract(&m_lastMovement, m_position, m_prevPosition);
    m_lastHeadingMovement = int16_t(m_heading - m_prevHeading);
    if (gLocalPlayer && gLocalPlayer->IsHuman() && (!gIsMultiplayer || IsLocalWraith()))
        ++static_cast<HumanPlayer*>(gLocalPlayer)->m_wraithMotionSteps;
    // The matrix and world points follow the new pose before the collisions are worked out, which
    // otherwise would use the old one.
    UpdateMatrix();
    UpdateWorldPoints();
    HandleCollisions(m_prevPosition);
    for (ObjectRecord* node = m_pContacts; node; node = static_cast<ObjectRecord*>(node->m_next)) {
        WorldObject* other = node->m_object;
        Vec3 point{node->m_values[0], node->m_values[1], node->m_values[2]};
        // A ballistic object passes its velocity into the damage; other contacts pass zeros. The
        // other object is damaged in turn by the Wraith.
        if (other->m_flags & kObjectBallistic) {
            const Vec3& v = static_cast<BallisticObject*>(other)->m_velocity;
            TakeDamage(other, v.x, v.y, v.z, &point);
        } else {
            TakeDamage(other, 0.0f, 0.0f, 0.0f, &point);
        }
        other->TakeDamage(this, 0.0f, 0.0f, 0.0f, &point);
        if (m_hitPoints == 0)
            return 0;
    }
    ReleaseContacts();
    return 1;
}

// The position has not changed since the tick began unless a command moved it, so the movement is
// normally zero and the call serves to find contacts.
void WraithUnit::ResettleInPlace()
{
    gWorldGrid.Unregister(this);
    if (SettleMoveState())
        gWorldGrid.Register(this);
}

int32_t WraithUnit::PrimaryAmmunition() const { return m_pWeapons[0] ? m_pWeapons[0]->m_ammunition : 0; }

// Gives 0 without a weapon or a record; a negative value is an unlimited load, so callers should
// not take it for a count.
int32_t WraithUnit::PrimaryFullLoad() const
{
    return m_pWeapons[0] && m_pWeapons[0]->m_pRecord ? m_pWeapons[0]->m_pRecord->m_ammunition : 0;
}
