// The AAV gunship's body: construction, placement with its cruise height and weapons, the
// damage filter, the collision pass with its obstacle probe, the reactions to contacts and
// attacks, destruction into debris or a burning wreck, the voice lines, the flight state it
// announces to peers and its saved record.
#include "units/aav.h"

#include "host/hostsys.h"
#include "mission/missionloop.h"
#include "mission/savegame.h"
#include "net/netgame.h"
#include "net/session.h"
#include "platform/debuglog.h"
#include "platform/savestream.h"
#include "render/modelnode.h"
#include "sound/soundman.h"
#include "units/unitstats.h"
#include "units/gate.h"
#include "units/upgrade.h"
#include "weapons/explosion.h"
#include "weapons/projectile.h"
#include "weapons/shatter.h"
#include "weapons/weapon.h"
#include "weapons/wreckage.h"
#include "world/maths/worldrandom.h"
#include "world/objects/ballisticobject.h"
#include "world/objects/obbank.h"
#include "world/objects/objtype.h"
#include "world/objects/typecodes.h"
#include "world/objects/weaponrecord.h"
#include "world/objects/worldgrid.h"
#include "world/objects/worldrules.h"
#include "world/sides/humanplayer.h"
#include "world/sides/player.h"
#include "world/units/order.h"

#include <cmath>

// Carries a gunship from placement to destruction and through the saved game. Placement settles
// the upgrade flag first and then builds the guns from the owner's weapon records; loading
// rebuilds them the same way before reading their state. The collision pass compares nearby
// objects with the probe point that UpdateWorldPoints keeps current and raises m_obstacleAhead,
// which AfterMove turns into an evasion, as TakeDamage does for harmless touches. Destruction
// throws debris and then either scatters the wreck pieces or hands them to a burning wreck that
// remembers this unit's GUID. Save and Load depend on one field order, so a change to either needs
// the same change in the other.
float gAavCruiseHeight = 3000.0f;

namespace {
// Works both ways in HandleCollisions: an object bearing it is skipped, and a gunship bearing it
// itself ends the pass before any neighbour is looked at.
constexpr uint32_t kObjectNoCollect = 0x200000;   // flag bit 21
constexpr uint32_t kVoiceFlags = kSoundAttenuate | kSoundPan;

constexpr uint16_t kPrimarySound = 15;
constexpr uint16_t kMineSound = 19;
constexpr uint16_t kDeathSoundOdd = 27;
constexpr uint16_t kDeathSoundEven = 28;
constexpr int16_t kLiftSound = 26;
// Counted in game ticks and compared with a strict greater-than: after a line stamped at tick 100,
// the next may come at tick 197.
constexpr int32_t kVoiceGap = 96;
constexpr int32_t kAttackedVoiceGap = 288;
constexpr float kHoverCruiseHeight = 1500.0f;

// Wreck size classes: the first whose point and face counts both hold the model; larger
// models take the largest.
constexpr int kWreckClasses[3][2] = {{20, 20}, {55, 55}, {126, 220}};

// The cast is unchecked, so gLocalPlayer must point to a HumanPlayer whenever it is set.
HumanPlayer* LocalHuman() { return gLocalPlayer ? static_cast<HumanPlayer*>(gLocalPlayer) : nullptr; }

const ModelPart* ModelPartOf(Transform* model)
{
    auto* node = static_cast<ModelNode*>(model);
    return node ? node->m_pPart : nullptr;
}

// The result doubles as the variant asked of the wreckage pool in Destroy. Both counts must fit:
// 30 points and 60 faces fail class 0 on points and class 1 on faces, giving 2. A model without a
// part counts as 0 and 0 and gives class 0.
int WreckVariantOf(Transform* model)
{
    const ModelPart* part = ModelPartOf(model);
    int points = part ? part->m_vertexCount : 0, faces = part ? part->m_faceCount : 0;
    for (int k = 0; k < 3; ++k)
        if (points <= kWreckClasses[k][0] && faces <= kWreckClasses[k][1])
            return k;
    return 2;
}

// The result is indexed by row and then by tech level. Each row has four columns, which is why
// CreateWeapons clamps the level to 0 to 3 before using it.
int32_t (*AavGunTable(int slot))[4]
{
    if (slot == kImperiumSlot)
        return gImperiumAavWeaponFlags;
    if (slot == kRebelSlot)
        return gRebelAavWeaponFlags;
    return gHumanAavWeaponFlags;
}

// The upgraded record sits in the slot directly after the plain one. Null comes back for a missing
// owner, or for an index of 0 or past the table, so callers must test it.
WeaponRecord* RecordOf(Player* owner, int slot, bool upgraded)
{
    int at = slot + (upgraded ? 1 : 0);
    return owner && at > 0 && at < kWeaponRecordSlots ? owner->m_weaponRecords[at] : nullptr;
}

void PlayAt(int id, const Vec3& at)
{
    if (gSoundMan)
        gSoundMan->PlaySoundAt(int16_t(id), &at, 1.0f, kVoiceFlags, 0);
}

}  // namespace

// ---- construction ----

AavUnit::AavUnit(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                 Transform* model)
    : Unit(halfSize, radius, spheres, sphereCount, model)
{
    InitMembers();
}

// Only the Unit part is built from the prototype. The gun pointers start at null, so the new unit
// never shares, or later deletes, the prototype's guns.
AavUnit::AavUnit(WorldObject* prototype) : Unit(prototype) { InitMembers(); }

AavUnit::~AavUnit() { DeleteGuns(); }

void AavUnit::InitMembers()
{
    m_type = kTypeAav;
    m_flags |= kAavObjectFlags;
    m_pPrimaryGun = m_pMineLayer = m_pLaser = nullptr;
    m_probeOffset = {0.0f, 0.0f, 0.0f};
    m_obstacleAhead = 0;
    m_lastNetSendTick = 0;
    m_wideTurnStep = 200;
    m_turnRight = 1;
    m_wideTurnBudget = 199;
    m_aimHeading = 0;
    m_heading = 0;
    m_hoverAttack = 1;
    m_targetGuid = 0;
    // SendFlightState compares the current state with this one, so a first state other than 5
    // already counts as a change and need not wait out the tick gap.
    m_lastSentState = 5;
    m_mineAmmo = 0;
}

// Clearing the pointers matters as much as deleting: several paths call this one after another, as
// a refused Load followed by the destructor does, and MakeMineLayer and MakeLaser build only into
// a null pointer.
void AavUnit::DeleteGuns()
{
    delete m_pPrimaryGun;
    delete m_pLaser;
    delete m_pMineLayer;
    m_pPrimaryGun = m_pLaser = m_pMineLayer = nullptr;
}

// Worked out on every call, so a rebel gunship stops being of the hover kind as soon as its
// owner's level reaches 2. A rebel slot without a player answers false.
bool AavUnit::IsHoverKind() const
{
    int slot = OwnerSlot();
    if (slot == kImperiumSlot)
        return true;
    Player* owner = slot == kRebelSlot ? OwnerPlayer() : nullptr;
    return owner && owner->GetTechLevel(kTypeAav) < 2;
}

// ---- placement and weapons ----

int AavUnit::Place(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll)
{
    // -1 means that no lift sound is playing; Destroy stops the sound only for another value.
    m_liftSound = -1;
    m_strafeMarker = -1;
    m_obstacleAhead = m_obstacleTick = m_hoverTurn = 0;
    m_climbBump = 0.0f;
    m_climbing = 0;
    m_breakOffDistance = 3000.0f;
    m_hoverAttackDistance = 4000.0f;
    // The unit's own sequence is seeded from the GUID at placement; the draw waits for it.
    m_verticalSpeed = 0.0f;
    // The low six bits of a GUID name the owner's slot: 0x1043 gives 3. Six bits reach 63, so the
    // slot is checked before it indexes gPlayers.
    int slot = int(guid & 63);
    Player* owner = slot < kPlayerSlots ? gPlayers[slot] : nullptr;
    m_unitFlags &= uint8_t(~kUnitUpgraded);
    if (owner && owner->CountBoosters(kTypeAav))
        m_unitFlags |= kUnitUpgraded;
    // Kept in a local because the flag is set again after Unit::Place. CreateWeapons below picks
    // plain or upgraded records by it, so the flag must be right before that call.
    bool upgraded = (m_unitFlags & kUnitUpgraded) != 0;
    if (!Unit::Place(guid, position, heading, pitch, roll))
        return 0;
    if (upgraded)
        m_unitFlags |= kUnitUpgraded;
    m_strafeDistance = RandomFloat(3000.0f) + 5000.0f;
    CreateWeapons(owner);
    m_cruiseHeight = gAavCruiseHeight;

    HumanPlayer* local = LocalHuman();
    if (local && slot == local->m_slot) {
        if (gGameTick - local->m_lastVoiceTick > kVoiceGap) {
            // Stamped before the chance is drawn, so a placement that stays silent also starts the
            // gap.
            local->m_lastVoiceTick = gGameTick;
            if (ThreeInFourChance()) {
                // The remainder is 0 to 4, which selects one of the sounds 644 to 648.
                local->m_pendingVoice = uint16_t(644 + HostRand() % 5);
                PlayAt(local->m_pendingVoice, m_position);
            }
        }
    } else if (IsHoverKind()) {
        auto* model = static_cast<ModelNode*>(m_pModel);
        ModelNode::SetAnimationMode(model, 1);
        ModelNode::StopAnimationsAt(model, 50);
        ModelNode::StartAnimations(model);
        m_cruiseHeight = kHoverCruiseHeight;
    }
    return 1;
}

void AavUnit::CreateWeapons(Player* owner)
{
    // The old guns go before the owner is tested, so a call without an owner leaves the unit
    // unarmed instead of with guns from earlier records.
    DeleteGuns();
    m_mineAmmo = 0;
    if (!owner)
        return;
    bool upgraded = IsUpgraded() != 0;
    const ObjectTypeInfo& row = gObjectTypes[kTypeAav];
    int variant = owner->GetStat(kTypeAav, kUnitStatModelVariant, 0);
    const Vec3 origin = {0.0f, 0.0f, 0.0f};
    Vec3 first = origin, second = origin;
    // The mount points come from the model variant's list. With two or more points the first two
    // are used, with one point both mounts share it, and with none, or a variant outside the
    // table, both stay at the unit's origin.
    if (variant >= 0 && variant < row.variantCount && row.pointCounts && row.pointLists && row.pointLists[variant]) {
        if (row.pointCounts[variant] >= 1)
            first = row.pointLists[variant][0];
        second = row.pointCounts[variant] >= 2 ? row.pointLists[variant][1] : first;
    }
    int level = owner->GetTechLevel(kTypeAav);
    // Keeps the column inside the four-wide flag tables: -1 becomes 0 and 5 becomes 3.
    level = level < 0 ? 0 : level > 3 ? 3 : level;
    int32_t(*table)[4] = AavGunTable(owner->m_slot);
    // Without a record there is no primary gun, so m_pPrimaryGun can be null too; Save and Load
    // put an empty gun in its place.
    if (WeaponRecord* primary = RecordOf(owner, kRecordAav, upgraded)) {
        m_pPrimaryGun = new Gun(this, primary, kPrimarySound, first, second, 1, table[0][level], table[1][level],
                                table[2][level], nullptr);
        if (m_pPrimaryGun)
            m_pPrimaryGun->m_randomBurst = 0;
    }
    MakeMineLayer(owner, false);
    if (upgraded)
        m_mineAmmo = 1;
    MakeLaser(owner, false);
}

// An existing mine layer is kept, even when forced. Forcing waives only the ammunition test:
// without a record there is still no gun.
void AavUnit::MakeMineLayer(Player* owner, bool force)
{
    const Vec3 ahead = {1.0f, 0.0f, 0.0f};
    WeaponRecord* mines = RecordOf(owner, kRecordAavMoleMine, IsUpgraded() != 0);
    if (!m_pMineLayer && mines && (mines->m_ammunition > 0 || force))
        m_pMineLayer = new Gun(this, mines, kMineSound, ahead, ahead, 0, 0, 1, 0, nullptr);
}

// Follows the mine layer's rules, but has no firing sound and is also given the record's
// ammunition count.
void AavUnit::MakeLaser(Player* owner, bool force)
{
    const Vec3 ahead = {1.0f, 0.0f, 0.0f};
    WeaponRecord* laser = RecordOf(owner, kRecordAavLaser, IsUpgraded() != 0);
    if (!m_pLaser && laser && (laser->m_ammunition > 0 || force))
        m_pLaser = new Gun(this, laser, kNoFireSound, ahead, ahead, 0, 0, 1, laser->m_ammunition, nullptr);
}

void AavUnit::Recycle()
{
    // The guns were built with a pointer to this unit, so they go before the base class retires
    // it.
    DeleteGuns();
    Unit::Recycle();
}

// ---- damage, contacts and reactions ----

void AavUnit::Evade()
{
    // The strafing pass is planned on whichever machine runs this, while the AVOID order is pushed
    // only where the unit is controlled.
    if (IsAttackOrder() && HasTarget()) {
        m_climbBump = 0.0f;
        PlanStrafeRun();
    } else if (IsControlledLocally()) {
        PushOrder(0, kOrderAvoid, nullptr, &m_position, 0, 0, 0);
    }
}

void AavUnit::TakeDamage(WorldObject* source, float velocityX, float velocityY, float velocityZ,
                         const Vec3* impactPoint)
{
    if (m_hitPoints <= 0 || !source)
        return;
    bool damaging = IsFallingUpgrade(*source) || (source->m_flags & kObjectDamaging) ||
                    IsBlast(*source) || source->m_type == kTypeKsatStrike ||
                    source->m_type == kTypeWreckage;
    // -1 stands for an empty order queue, so the comparisons below need no further null test.
    int kind = m_pOrders ? m_pOrders->m_kind : -1;
    if (damaging) {
        if (source->m_type == kTypeWreckage && kind == kOrderRabbleAdd) {
            Destroy(source);
            Recycle();
            // The unit has just been destroyed and recycled, so nothing after this point may touch
            // it.
            return;
        }
        Unit::TakeDamage(source, velocityX, velocityY, velocityZ, impactPoint);
        return;
    }
    // Take-off must not be interrupted, and a unit already avoiding would otherwise stack another
    // AVOID order with every touch.
    if (kind == kOrderRabbleAdd || kind == kOrderAvoid)
        return;
    Evade();
}

void AavUnit::AfterMove()
{
    int kind = m_pOrders ? m_pOrders->m_kind : -1;
    // A wreck-bound unit with no hit points left does not evade, and the two excluded orders are
    // the ones TakeDamage also leaves undisturbed.
    if (m_obstacleAhead && m_hitPoints > 0 && kind != kOrderRabbleAdd && kind != kOrderAvoid)
        Evade();
}

void AavUnit::ReactToAttack(WorldObject* attacker, int32_t damage)
{
    if (!attacker || (m_pOrders && m_pOrders->m_kind == kOrderRabbleAdd))
        return;
    // An attacker this unit cannot target is answered by a fresh pass on the target it already
    // has, provided that one is still alive.
    if (!CanTarget(*attacker, this)) {
        if (HasTarget() && m_pTarget->m_hitPoints > 0) {
            m_climbBump = 0.0f;
            PlanStrafeRun();
        }
        return;
    }
    HumanPlayer* local = LocalHuman();
    if (!IsControlledLocally()) {
        // Only the machine whose local player owns the attacker reports the hit to the controlling
        // player, so the other peers do not repeat it.
        if (gNetGame && local && attacker->OwnerSlot() == local->m_slot)
            gNetGame->SendAttacked(GetControllingPlayer(), m_guid, attacker->m_guid, damage);
    } else if (local && OwnerSlot() == local->m_slot && gGameTick - local->m_lastVoiceTick > kVoiceGap) {
        local->m_lastVoiceTick = gGameTick;
    }
}

// The margin is twice the radius and its edge counts as outside: with a radius of 100, x = 200
// fails and x = 201 passes.
bool AavUnit::StrictlyInside(float x, float z) const
{
    float m = 2.0f * m_radius;
    return x > m && x < kWorldSize - m && z > m && z < kWorldSize - m;
}

// Contacts and the obstacle probe are separate tests on the same neighbours: a neighbour may touch
// the unit, lie near the probe point, do both or neither.
int AavUnit::HandleCollisions(const Vec3&)
{
    // Out of the world is clamped back in single player too: the grid would end the run.
    if (!IsInsideWorld()) {
        // The extra 1 puts the clamped point just inside the margin that StrictlyInside tests; a
        // radius of 100 gives 201 as the lowest coordinate. Height is left alone. In multiplayer
        // the pass ends after the clamp, with m_obstacleAhead as it was.
        float lo = 1.0f + 2.0f * m_radius, hi = kWorldSize - 1.0f - 2.0f * m_radius;
        m_position.x = m_position.x < lo ? lo : m_position.x > hi ? hi : m_position.x;
        m_position.z = m_position.z < lo ? lo : m_position.z > hi ? hi : m_position.z;
        if (gIsMultiplayer)
            return 0;
    }
    m_obstacleAhead = 0;
    if (m_flags & kObjectNoCollect)
        return 0;
    CellNeighbourhood* around = gWorldGrid.GetNeighbourhood(m_position.x, m_position.z);
    if (!around)
        return 0;
    for (ObjectRoot* head : around->cells) {
        // The head of each cell's list is only an anchor and not a world object, so the walk
        // starts at its successor.
        for (ObjectRoot* node = head->m_next; node; node = node->m_next) {
            auto* o = static_cast<WorldObject*>(node);
            // The current target is left out so that an attack run at it is not broken off as if
            // it were an obstacle.
            if (o == this || (o->m_flags & kObjectNoCollect) || o == m_pTarget)
                continue;
            // Inside this switch, continue moves on to the next object and skips both tests below,
            // while break leaves only the switch and lets the object be tested.
            switch (o->m_type) {
            case kTypeBomb: case kTypeAav: case kTypeBomber: case kTypeBomberMissile:
            case kTypeTeleporter: case kTypeCheckpoint:
                continue;
            case kTypeMoleMine:
                // A mine this gunship laid itself must not count as a contact while it is still
                // close to its layer.
                if (GetShooter(*o) == this)
                    continue;
                break;
            case kTypeMine:
                if (IsAllied(o->OwnerSlot(), OwnerSlot()))
                    continue;
                break;
            case kTypeGate:
                if (GetGateState(*o) == kGateLowered)
                    continue;
                break;
            case kTypeWreckage:
                // The wreck started in Destroy is given this unit's GUID, which is how its own
                // remains are recognised here.
                if (static_cast<Wreckage*>(o)->m_sourceGuid == m_guid)
                    continue;
                break;
            default:
                break;
            }
            Vec3 contact;
            if (o->CollideWith(this, &contact))
                AddContact(o, contact);
            // At most one obstacle is raised per pass, and after one at tick 100 the next can come
            // at tick 117 at the earliest, which keeps a lasting obstacle from starting an evasion
            // every tick. An object of radius 150 and a gunship of radius 100 meet when the probe
            // point is within 350 of the object's position.
            if (!m_obstacleAhead && !(o->m_flags & kObjectIgnoredByQueries) && gGameTick - m_obstacleTick > 16 &&
                std::sqrt(DistanceSquared(m_probePoint, o->m_position)) <= o->m_radius + 2.0f * m_radius) {
                m_obstacleAhead = 1;
                m_obstacleTick = gGameTick;
            }
        }
    }
    return 0;
}

void AavUnit::UpdateWorldPoints()
{
    if (m_flags & kObjectWorldSpheresFrozen)
        return;
    if (m_pSpheres && m_pWorldSphereCentres)
        for (int i = 0; i < m_sphereCount; ++i)
            TransformPoint(&m_pWorldSphereCentres[i], m_matrix, m_pSpheres[i].centre);
    // HandleCollisions measures obstacles from this point, so it has to follow the matrix together
    // with the spheres.
    TransformPoint(&m_probePoint, m_matrix, m_probeOffset);
    TransformBoundingBox(m_matrix);
    // The freeze takes effect after this refresh: the points are brought up to date once more and
    // later calls return early.
    if (m_flags & kObjectFreezeWorldSpheres)
        m_flags |= kObjectWorldSpheresFrozen;
}

// ---- destruction ----

void AavUnit::Destroy(WorldObject* killer)
{
    if (m_liftSound != -1 && gSoundMan)
        gSoundMan->StopSound(kLiftSound, m_liftSound);
    m_liftSound = -1;
    CreditKill(killer);
    WorldObject::Explode(1, 2, 0xFFFF);
    PlayAt((gGameTick & 1) ? kDeathSoundOdd : kDeathSoundEven, m_position);

    Vec3 v = {m_stepX, m_verticalSpeed, m_stepZ};
    // A ballistic killer replaces the unit's own motion with 0.3 of its velocity plus a lift of
    // 80: a shot moving at (100, -50, 0) throws the debris at (30, 65, 0).
    if (killer && (killer->m_flags & kObjectBallistic)) {
        const Vec3& k = static_cast<BallisticObject*>(killer)->m_velocity;
        v = {0.3f * k.x, 80.0f + 0.3f * k.y, 0.3f * k.z};
    }
    const ModelPart* part = ModelPartOf(m_pModel);
    int points = part ? part->m_vertexCount : 0;
    ShatterIntoDebris(this, m_pModel, m_matrix, v.x, v.y, v.z, points / 5, 87);

    float scale = m_speed;
    if (IsHoverKind() && m_hoverAttack)
        scale = std::sqrt(std::sqrt(DistanceSquared(m_hoverDrift, Vec3{0.0f, 0.0f, 0.0f})));
    Vec3 w = {SineOf(m_heading) * scale, SineOf(m_pitch) * scale, CosineOf(m_heading) * scale};

    Player* owner = OwnerPlayer();
    const ObjectTypeInfo& row = gObjectTypes[kTypeAav];
    int variant = owner ? owner->GetStat(kTypeAav, kUnitStatModelVariant, IsUpgraded()) : 0;
    bool hasVariant = variant >= 0 && variant < row.variantCount && row.wreckPieceCounts && row.wreckPieceLists;
    int32_t count = hasVariant ? row.wreckPieceCounts[variant] : 0;
    DebrisPart* parts = hasVariant ? row.wreckPieceLists[variant] : nullptr;
    // A draw of 3 scatters the wreck pieces at once. Otherwise an owned unit leaves a wreck that
    // carries the same pieces as cargo; a unit without an owner leaves none, because the wreck
    // needs a GUID and an object list from its owner.
    if (RandomInt(4) == 3) {
        SpawnDebris(count, parts, 0.0f, 0.0f, 0);
    } else if (owner) {
        // The pool may have nothing to give; the explosion and the debris have already happened,
        // so the wreck is simply left out.
        if (auto* wreck = static_cast<Wreckage*>(
                static_cast<WorldObject*>(TakeObject(kTypeWreckage, int16_t(WreckVariantOf(m_pModel)))))) {
            wreck->SetModel(m_pModel, m_pSpheres, m_sphereCount);
            // A full circle is 2048 units, so angles past half of it are turned into small
            // negative ones: 2000 becomes -48.
            int pitch = m_pitch > 1024 ? int(m_pitch) - 2048 : int(m_pitch);
            int roll = m_roll > 1024 ? int(m_roll) - 2048 : int(m_roll);
            // Only the climb is capped, at 10; a falling wreck keeps its full downward speed.
            float vy = w.y > 10.0f ? 10.0f : w.y;
            wreck->Start(owner->NewLocalGuid(), m_position, uint16_t(m_heading & kAngleMask), uint16_t(pitch),
                         uint16_t(roll), w.x, vy, w.z, 2, (gGameTick & 1) ? 159 : 143, 0, m_guid, 0);
            wreck->SetCargo(count, parts, 0, nullptr, 18, 0.0f, 40.0f, 0.0f);
            owner->AddObject(wreck);
        }
    }
    Speak(1);
}

// ---- voices ----

void AavUnit::Speak(int event)
{
    HumanPlayer* local = LocalHuman();
    bool own = local && OwnerSlot() == local->m_slot;
    switch (event) {
    case 0:
        if (!own || gGameTick - local->m_lastVoiceTick <= kAttackedVoiceGap)
            return;
        local->m_lastVoiceTick = gGameTick;
        if (ThreeInFourChance()) {
            local->m_pendingVoice = uint16_t(649 + HostRand() % 5);
            PlayAt(local->m_pendingVoice, m_position);
        }
        break;
    case 1:
        // Unlike event 0, the death line is not limited to the local player's units and neither
        // checks nor restarts the voice gap.
        if (ThreeInFourChance()) {
            uint16_t human = uint16_t((HostRand() & 1) ? 655 : 654);
            uint16_t imperium = uint16_t((HostRand() & 1) ? 657 : 656);
            PlayAt(PickBySide(human, imperium), m_position);
        }
        break;
    case 2:
        if (own && gGameTick - local->m_lastVoiceTick > kAttackedVoiceGap)
            local->m_lastVoiceTick = gGameTick;
        break;
    default:
        break;
    }
}

// ---- the flight state ----

void AavUnit::SendFlightState()
{
    // A state being applied from a peer's message must not be sent back out, and only the
    // controlling machine speaks for the unit.
    if (!gIsMultiplayer || gApplyingNetMessage || !gNetGame || !IsControlledLocally())
        return;
    // An unchanged state is repeated only after more than 60 ticks: sent at tick 100, it goes out
    // again at 161. The idle state is never sent.
    if (!(gGameTick - m_lastNetSendTick > 60 || m_orderState != m_lastSentState) || m_orderState == kOrderStateIdle)
        return;
    if (m_orderState == kOrderStateFour) {
        // This state is announced once on entry, with its target, and not repeated. Without a
        // target nothing is stamped, so a later call tries again.
        if (m_lastSentState == kOrderStateFour || !HasTarget())
            return;
        gNetGame->SendAavState(m_guid, &m_movePoint, kOrderStateFour, m_targetGuid);
    } else {
        gNetGame->SendAavState(m_guid, &m_movePoint, m_orderState, 0);
    }
    m_lastNetSendTick = gGameTick;
    m_lastSentState = m_orderState;
}

// ---- saved state ----

void AavUnit::Save(SaveStream& stream)
{
    // The base record comes first, and every field after it is read back by position, without
    // names or tags.
    Unit::Save(stream);
    stream.WriteFloat(m_verticalSpeed).WriteShort(uint16_t(m_aimHeading)).WriteShort(uint16_t(m_aimPitch));
    stream.WriteFloat(m_strafeHeight);
    const float target[3] = {m_attackTargetPos.x, m_attackTargetPos.y, m_attackTargetPos.z};
    stream.WriteFloats(target, 3);
    stream.WriteInt(m_hoverTurn).WriteFloat(m_climbBump).WriteInt(m_climbing).WriteInt(m_strafeMarker);
    stream.WriteFloat(m_breakOffDistance).WriteFloat(m_hoverAttackDistance).WriteFloat(m_strafeDistance);
    stream.WriteFloat(m_cruiseHeight).WriteInt(m_nextReaimTick);
    stream.WriteShort(m_wideTurnHeading).WriteShort(uint16_t(m_wideTurnStep)).WriteInt(m_wideTurnFlipped);
    stream.WriteShort(uint16_t(m_wideTurnBudget)).WriteInt(m_turnRight).WriteInt(m_hoverAttack);
    const float drift[3] = {m_hoverDrift.x, m_hoverDrift.y, m_hoverDrift.z};
    stream.WriteFloats(drift, 3);
    stream.WriteInt(m_bobUp).WriteInt(m_bobPeriod).WriteInt(m_nextBobTick).WriteFloat(m_bobAccel);
    stream.WriteFloat(m_bobSpeed);
    // A primary gun that could not be made writes an empty gun's record: the record keeps its shape.
    Gun empty(this, nullptr, kNoFireSound, Vec3{}, Vec3{}, 0, 0, 1, 0, nullptr);
    (m_pPrimaryGun ? m_pPrimaryGun : &empty)->Save(stream);
    // The mine layer precedes the laser, matching k = 0 and k = 1 in Load. Each gun's mark tells
    // the reader whether a gun record follows.
    for (Gun* gun : {m_pMineLayer, m_pLaser}) {
        stream.WriteInt(gun ? 1 : 0);
        if (gun)
            gun->Save(stream);
    }
}

int AavUnit::Load(SaveStream& stream)
{
    DeleteGuns();
    if (!Unit::Load(stream))
        return 0;
    // Faults are noted rather than returned at once, so that each one reaches the common ending
    // that logs it and recycles the unit.
    const char* fault = nullptr;
    // The signed 16-bit fields travel as unsigned values and are cast back below: a budget of -14
    // is stored as 65522 and becomes -14 again.
    uint16_t aimHeading = 0, aimPitch = 0, wideHeading = 0, wideStep = 0, wideBudget = 0;
    float target[3] = {}, drift[3] = {};
    stream.ReadFloat(&m_verticalSpeed).ReadShort(&aimHeading).ReadShort(&aimPitch).ReadFloat(&m_strafeHeight);
    stream.ReadFloats(target, 3, -kWorldSize, kWorldSize);
    stream.ReadInt(&m_hoverTurn).ReadFloat(&m_climbBump).ReadInt(&m_climbing).ReadInt(&m_strafeMarker);
    stream.ReadFloat(&m_breakOffDistance).ReadFloat(&m_hoverAttackDistance).ReadFloat(&m_strafeDistance);
    stream.ReadFloat(&m_cruiseHeight).ReadInt(&m_nextReaimTick);
    stream.ReadShort(&wideHeading).ReadShort(&wideStep).ReadInt(&m_wideTurnFlipped).ReadShort(&wideBudget);
    stream.ReadInt(&m_turnRight).ReadInt(&m_hoverAttack);
    stream.ReadFloats(drift, 3);
    stream.ReadInt(&m_bobUp).ReadInt(&m_bobPeriod).ReadInt(&m_nextBobTick).ReadFloat(&m_bobAccel);
    stream.ReadFloat(&m_bobSpeed);
    m_aimHeading = int16_t(aimHeading);
    m_aimPitch = int16_t(aimPitch);
    m_attackTargetPos = {target[0], target[1], target[2]};
    m_wideTurnHeading = wideHeading;
    m_wideTurnStep = int16_t(wideStep);
    m_wideTurnBudget = int16_t(wideBudget);
    m_hoverDrift = {drift[0], drift[1], drift[2]};
    // The obstacle state and the lift sound are not in the record, so they start afresh.
    m_obstacleAhead = 0;
    m_obstacleTick = 0;
    m_liftSound = -1;

    auto isFlag = [](int32_t v) { return v == 0 || v == 1; };
    // Tested before the ranges, because after a failed read the values mean nothing.
    if (stream.Failed())
        fault = "its fields could not be read";
    else if (!isFlag(m_hoverTurn) || !isFlag(m_climbing) || !isFlag(m_wideTurnFlipped) || !isFlag(m_turnRight) ||
             !isFlag(m_hoverAttack) || !isFlag(m_bobUp))
        fault = "a flag is neither 0 nor 1";
    else if (m_wideTurnStep < 0 || m_wideTurnStep > 1024 || m_wideTurnBudget > 199 || m_wideTurnBudget < -14)
        fault = "its wide turn's step or budget does not fit";
    else if (m_strafeMarker != -1 && m_strafeMarker != 8)
        fault = "its strafe mark is neither -1 nor 8";

    // Guns rebuilt from the owner's current records; a saved gun always has its state read,
    // built regardless of its record's ammunition (it then fires only with ammunition).
    Gun empty(this, nullptr, kNoFireSound, Vec3{}, Vec3{}, 0, 0, 1, 0, nullptr);
    // The player being loaded takes precedence over the slot lookup. The guns must exist before
    // their saved state can be read into them.
    CreateWeapons(gLoadingPlayer ? gLoadingPlayer : OwnerPlayer());
    if (!fault)
        (m_pPrimaryGun ? m_pPrimaryGun : &empty)->Load(stream);
    for (int k = 0; k < 2 && !fault; ++k) {
        int32_t mark = 0;
        stream.ReadInt(&mark);
        if (!isFlag(mark)) {
            fault = "a gun's mark is neither 0 nor 1";
            break;
        }
        if (!mark)
            continue;
        // Forced, because the record may have no ammunition now although the gun was saved. If no
        // gun can be built, the empty one absorbs its state so that the next mark is read from the
        // right place.
        Player* owner = gLoadingPlayer ? gLoadingPlayer : OwnerPlayer();
        if (k == 0)
            MakeMineLayer(owner, true);
        else
            MakeLaser(owner, true);
        Gun* gun = k == 0 ? m_pMineLayer : m_pLaser;
        (gun ? gun : &empty)->Load(stream);
    }
    if (!fault && stream.Failed())
        fault = "its guns could not be read";
    if (fault) {
        DebugLog("Saved AAV %u refused: %s\n", unsigned(m_guid), fault);
        // Also deletes the guns built above, so a refused unit keeps none of them.
        Recycle();
        return 0;
    }
    return 1;
}
