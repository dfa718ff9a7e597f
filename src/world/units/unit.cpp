// The unit base: life cycle, the per-tick decisions through the order stack, movement
// with collisions, damage and mind-gun conversion, threat notices, column links, the
// behaviour values, the unit's own random numbers, the multiplayer controller choice with
// the broadcasts that keep peers' copies converged, and the saved state.
#include "world/units/unit.h"

#include "ai/imperiumai.h"
#include "host/hosttime.h"
#include "mission/map.h"
#include "mission/missionloop.h"
#include "net/netgame.h"
#include "net/packet.h"
#include "net/takeover.h"
#include "net/tickmsg.h"
#include "platform/debuglog.h"
#include "platform/gameclock.h"
#include "platform/savestream.h"
#include "player/chat.h"
#include "player/wraith.h"
#include "units/citadel.h"
#include "units/unitstats.h"
#include "units/upgrade.h"
#include "weapons/explosion.h"
#include "weapons/projectile.h"
#include "weapons/ballisticmissile.h"
#include "world/objects/ballisticobject.h"
#include "world/objects/typecodes.h"
#include "world/sides/humanplayer.h"
#include "world/paths/localpath.h"
#include "world/objects/obbank.h"
#include "world/units/order.h"
#include "world/objects/proximity.h"
#include "world/objects/worldgrid.h"
#include "world/objects/worldrules.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

// Runs a unit from placement to recycling. Think drops stale targets and runs the handler of the
// top order; HandleUniverseTick then moves the unit according to its order state, and the contacts
// found on the way go through TakeDamage, which either costs hit points or makes the unit steer
// round. Pointers to other objects are paired with a GUID, because instances are reused. In
// multiplayer one machine controls each unit and sends its state to the others. Loading is split
// in two: Load reads and checks the record, and RelinkAfterLoad turns saved GUIDs into pointers.
uint32_t gWraithHitPointsSendTime = 0;

namespace {

// The largest order stack a saved unit may hold.
constexpr int32_t kMaxSavedOrders = 10000;
// The longest column a relinked unit may stand in.
constexpr int kMaxColumnLength = 1024;

// Ground units that must stand on a free obstacle cell.
bool NeedsFreeCell(uint8_t type)
{
    return type == kTypeSoldier || type == kTypeHeavyTank || type == kTypeSwarmLightTank || type == kTypeLightTank ||
           type == kTypeSwarmHeavyTank;
}

// Cells of the obstacle map lie inside the world's 0..131072 square.
bool IsOnBlockedCell(const Vec3& p)
{
    // Written as a negated test so that a NaN coordinate also leaves here, before the conversion
    // to int. A cell is 512 units wide: x = 1300 falls in cell 2.
    if (!(p.x >= 0.0f && p.x < kWorldSize && p.z >= 0.0f && p.z < kWorldSize))
        return false;
    return IsObstacleCell(int(p.x) >> 9, int(p.z) >> 9) != 0;
}

HumanPlayer* HumanAt(int slot)
{
    // Slots 0 to 7 are taken to hold human players, which the cast relies on. Any other slot, or
    // an empty one, gives null, so callers can pass an owner slot unchecked.
    return slot >= 0 && slot < 8 && gPlayers[slot] ? static_cast<HumanPlayer*>(gPlayers[slot]) : nullptr;
}

bool IsInGame(int slot)
{
    HumanPlayer* player = HumanAt(slot);
    return player && player->m_inGame;
}

int KindOf(const Order* top) { return top ? top->m_kind : -1; }

// Bits 6..10 of the GUID reversed into five bits: bit 6 becomes bit 4 ... bit 10 bit 0.
uint32_t BroadcastSlot(uint32_t guid)
{
    // GUID 0xC0 has bits 6 and 7 set, which become 16 and 8, so its slot is 24. GUIDs that differ
    // just in bit 6 end up half a cycle of 32 apart.
    uint32_t s = 0;
    for (int i = 0; i < 5; ++i)
        if (guid & (1u << (6 + i)))
            s |= 1u << (4 - i);
    return s;
}

// A coordinate at or below 2r moves to 1 + 2r, one at or above the far edge less 2r to
// 131071 - 2r.
float ClampInside(float v, float margin)
{
    // The margin passed in is already twice the radius. With a radius of 100 it is 200: x = 150
    // becomes 201 and x = 131000 becomes 130871. Both results lie one unit inside the limits, so a
    // second call leaves them alone.
    if (v <= margin)
        return 1.0f + margin;
    if (v >= kWorldSize - margin)
        return kWorldSize - 1.0f - margin;
    return v;
}

}  // namespace

// For constructors only: the order pointer is set to null without freeing anything, so calling
// this on a unit that has a stack would lose its records to the pool.
void Unit::ClearUnitFields()
{
    m_stepX = m_stepZ = 0.0f;
    m_coverPoint = {0.0f, 0.0f, 0.0f};
    m_pThreat = nullptr;
    m_threatGuid = 0;
    m_waitUntil = 0;
    m_lastScanTick = 0;
    m_sparkPhase = 0.0f;
    m_unitFlags = 0;
    m_pOrders = nullptr;
    m_orderState = kOrderStateIdle;
    m_destination = {0.0f, 0.0f, 0.0f};
    m_pTarget = nullptr;
    m_targetGuid = 0;
    m_movePoint = {0.0f, 0.0f, 0.0f};
    m_pCitadelSite = nullptr;
    m_pFrontLink = m_pRearLink = nullptr;
    m_unusedParam = 0;
    m_aggression = m_boldness = m_caution = m_scanRange = 0;
    m_unusedFactor = 0.0f;
    m_speed = 0.0f;
    m_calmTicks = 0;
    m_avoidPhase = 0;
    m_avoidUntil = 0;
    // No living unit has -1 hit points, so the first SyncWraithHitPoints sees a change and sends
    // the value as a rise.
    m_lastSentHitPoints = -1;
    m_lastPositionSend = 0;
    m_pAvoidedObject = nullptr;
    m_randomIndex = 0;
    m_correctionStep = {0.0f, 0.0f, 0.0f};
    m_correctionTicks = 0;
    m_lastAvoidReaction = 0;
    m_frontLinkGuid = m_rearLinkGuid = m_avoidedObjectGuid = 0;
    m_flags |= kObjectUnit;
    m_controllerTick = 0;
    m_controllerSlot = 0;
}

Unit::Unit() { ClearUnitFields(); }

Unit::Unit(WorldObject* prototype) : MobileObject(prototype) { ClearUnitFields(); }

Unit::Unit(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model)
    : MobileObject(halfSize, radius, spheres, sphereCount, model)
{
    ClearUnitFields();
}

Unit::~Unit()
{
    FreeOrders(m_pOrders);
    m_pOrders = nullptr;
}

void Unit::StartFreshOrder()
{
    FreeOrders(m_pOrders);
    m_pOrders = NewOrder();
    // A pooled record still holds the contents of its last use, so it must be reset before
    // anything reads it.
    m_pOrders->Reset();
}

void Unit::Reset()
{
    // The Wraith gets no order stack here, so code that reads the top order has to cope with a
    // null pointer.
    if (m_type != kTypeWraith)
        StartFreshOrder();
    m_orderState = kOrderStateIdle;
    m_pTarget = nullptr;
    m_targetGuid = 0;
    m_pThreat = nullptr;
    m_threatGuid = 0;
    m_pFrontLink = m_pRearLink = nullptr;
    m_pAvoidedObject = nullptr;
    m_calmTicks = 0;
    m_waitUntil = 0;
    m_avoidPhase = 0;
    m_avoidUntil = 0;
    m_pCitadelSite = nullptr;
    m_coverPoint.x = m_coverPoint.z = 0.0f;
    m_stepX = m_stepZ = 0.0f;
    m_sparkPhase = 0.0f;
    // Only slots 0 to 7 can control a unit. Units of the other sides start with slot 0 until the
    // host picks a controller in UpdateController.
    m_controllerSlot = uint8_t(OwnerSlot() < 8 ? OwnerSlot() : 0);
    // The last scan is set a random number of ticks back, so units reset on the same tick do not
    // share one scan age. A draw of 0.5 gives -8.
    m_lastScanTick = -int32_t(16.0f * DrawRandom());
    m_frontLinkGuid = m_rearLinkGuid = m_avoidedObjectGuid = 0;
    CacheMovementStats();
}

int Unit::Place(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll)
{
    // Seeding from the GUID gives machines that place the same unit the same sequence of draws.
    m_randomIndex = int32_t(guid);
    if (NeedsFreeCell(m_type) && IsOnBlockedCell(position)) {
        SetGuid(guid);
        return RefusePlacement(position, "on a blocked cell", 0);
    }
    if (!MobileObject::Place(guid, position, heading, pitch, roll))
        return 0;
    // Comes before the starting orders below, which are pushed onto the fresh default order and
    // would be thrown away by a later reset.
    Reset();

    if (HumanPlayer* owner = HumanAt(OwnerSlot())) {
        // A new unit follows its owner's remembered target: it engages one it can target and gets
        // a target order for an allied one. Without a valid target, a unit that is not a building
        // gets a move order to the spot where it stands.
        if (owner->IsTargetValid()) {
            WorldObject* target = owner->m_pRememberedTarget;
            if (CanTarget(*target, this))
                EngageByGuid(2, target->m_guid);
            else if (IsAllied(target->OwnerSlot(), OwnerSlot()))
                GiveTargetOrderByGuid(0, target->m_guid);
        } else if (!(m_flags & kObjectBuilding)) {
            GiveMoveOrder(0, m_position);
            Speak(3);
        }
    }

    // A creation that came in over the net is not sent out again. Units of slots 0 to 7 are
    // announced by the machine that places them, those of the other sides by the host alone.
    if (gNetGame && !gApplyingNetMessage && (OwnerSlot() < 8 || gIsHost)) {
        uint32_t tower = IsTowerTurretType(m_type) ? gArmingTowerGuid : 0;
        gNetGame->SendCreate(m_type, m_guid, m_position, m_heading, m_pitch, m_roll, tower);
    }
    return 1;
}

void Unit::Recycle()
{
    // The neighbours read this unit's own links to join up with each other, so this has to run
    // before those links are cleared. With A, B and C in a column, recycling B makes C the rear
    // link of A and A the front link of C.
    UnlinkNeighbours();
    // The links are stale once the neighbours forgot this unit.
    m_pFrontLink = m_pRearLink = nullptr;
    FreeOrders(m_pOrders);
    m_pOrders = nullptr;
    m_unitFlags = 0;
    MobileObject::Recycle();
}

void Unit::Think()
{
    switch (m_type) {
    case kTypeSoldier:
    case kTypeHeavyTank:
    case kTypeAav:
    case kTypeBomber:
    case kTypeLightTank: {
        // The owner is charged only while one of its tanks is near. After that, each other player
        // with a tank near the unit counts it as foreign: a mask of 5 on a unit of slot 0 counts
        // for player 2 only.
        if (gTickingPlayer && IsPlayerTankNear(OwnerSlot(), m_position))
            gTickingPlayer->ChargeCommandPoints(m_type);
        uint8_t near = GetTanksNearPoint(m_position);
        for (int p = 0; p < 8; ++p)
            if (p != OwnerSlot() && (near & (1 << p)) && gPlayers[p])
                gPlayers[p]->CountForeignUnitNearby(m_type);
        break;
    }
    case kTypeConvoyTruck:
        if (gTickingPlayer)
            gTickingPlayer->m_convoyCount += 1;
        break;
    default:
        break;
    }

    m_calmTicks += 1;
    // A GUID that no longer matches the stored one means the instance was recycled and now stands
    // for something else. Zero hit points drop a target that is dead but not yet reused.
    if (m_pTarget && (m_pTarget->m_guid == 0 || m_pTarget->m_guid != m_targetGuid || m_pTarget->m_hitPoints == 0)) {
        m_pTarget = nullptr;
        m_targetGuid = 0;
    }
    if (m_pThreat && (m_pThreat->m_guid == 0 || m_pThreat->m_guid != m_threatGuid || m_pThreat->m_hitPoints == 0)) {
        m_pThreat = nullptr;
        m_threatGuid = 0;
    }

    // A unit loaded without orders has nothing to run.
    if (m_pOrders) {
        // Only the top order runs. The orders below wait until it is popped or finished, and the
        // handler may itself change the stack.
        switch (m_pOrders->m_kind) {
        case kOrderMoveTo: DoMoveTo(); break;
        case kOrderMoveAt: DoMoveAt(); break;
        case kOrderFlee: DoFlee(); break;
        case kOrderGuardActive: DoGuardActive(); break;
        case kOrderGuardLeash: DoGuardLeash(); break;
        case kOrderAttack: DoAttack(); break;
        case kOrderAttackRange: DoAttackRange(); break;
        case kOrderAttackRockHop: DoAttackRockHop(); break;
        case kOrderReturnToBase: DoReturnToBase(); break;
        case kOrderWait: DoWait(); break;
        case kOrderInRoute: DoInRoute(); break;
        case kOrderRabbleAdd: DoRabbleAdd(); break;
        case kOrderAvoid: DoAvoid(); break;
        case kOrderHide: DoHide(); break;
        case kOrderTakeCitadel: DoTakeCitadel(); break;
        default: break;
        }
    }

    if (gIsMultiplayer)
        UpdateController();
}

void Unit::DropReusedLinks()
{
    // Objects can be recycled between the think step and this tick, so the GUIDs are compared
    // again before the motion code uses the pointers. Hit points are not looked at here.
    if (m_pThreat && m_pThreat->m_guid != m_threatGuid) {
        m_pThreat = nullptr;
        m_threatGuid = 0;
    }
    if (m_pTarget && m_pTarget->m_guid != m_targetGuid) {
        m_pTarget = nullptr;
        m_targetGuid = 0;
    }
}

void Unit::HandleUniverseTick()
{
    DropReusedLinks();
    Move();
    // A full meter shows as sparks, made only near the camera. The phase grows by 0.01 a tick, so
    // one round takes about a hundred ticks.
    if (m_conversionMeter > 99 && IsPointNearCamera(m_position)) {
        m_conversionMeter = 100;
        SpawnUnitSparks(m_sparkPhase, m_position, m_radius);
        m_sparkPhase += 0.01f;
        if (m_sparkPhase >= 1.0f)
            m_sparkPhase = 0.0f;
    }
}

void Unit::Move()
{
    // The whole pose is kept because the step handlers change it directly, and a collision further
    // down has to put all of it back together.
    const Vec3 keptPosition = m_position;
    const uint16_t keptHeading = m_heading, keptPitch = m_pitch, keptRoll = m_roll;
    const Matrix34 keptMatrix = m_matrix;

    switch (m_orderState) {
    case kOrderStateMoving: StepMoving(); break;
    case kOrderStateHolding: StepHolding(); break;
    case kOrderStateAttacking: StepAttacking(); break;
    case kOrderStateFour: StepState4(); break;
    case kOrderStateSeven: StepState7(); break;
    default: break;
    }

    // A unit pushed over the edge is set back inside and made idle, so that its motion step does
    // not carry it straight out again.
    if (gIsMultiplayer && !IsInsideWorld()) {
        float margin = 2.0f * m_radius;
        m_position.x = ClampInside(m_position.x, margin);
        m_position.z = ClampInside(m_position.z, margin);
        m_orderState = kOrderStateIdle;
    }

    if (!(m_unitFlags & kUnitMoved))
        return;
    m_unitFlags &= uint8_t(~kUnitMoved);
    // The grid entry belongs to the old place, so it is taken out before the matrix and points
    // change. The matching Register at the end enters the new place.
    gWorldGrid.Unregister(this);
    UpdateMatrix();
    UpdateWorldPoints();
    // A blocked unit returns to its old pose, but one with RABBLE_ADD on top keeps the new one and
    // passes through. The world points are rebuilt because they were already computed for the
    // refused place.
    if (HandleCollisions(keptPosition) && KindOf(m_pOrders) != kOrderRabbleAdd) {
        m_position = keptPosition;
        m_heading = keptHeading;
        m_pitch = keptPitch;
        m_roll = keptRoll;
        m_matrix = keptMatrix;
        UpdateWorldPoints();
    }
    // A unit destroyed by a contact has been recycled, and registering it again would leave a dead
    // instance in the grid.
    if (!ExchangeContactDamage())
        return;
    ReleaseContacts();
    AfterMove();
    gWorldGrid.Register(this);
}

int Unit::ExchangeContactDamage()
{
    for (ObjectRecord* contact = m_pContacts; contact; contact = static_cast<ObjectRecord*>(contact->m_next)) {
        WorldObject* other = contact->m_object;
        Vec3 point = {contact->m_values[0], contact->m_values[1], contact->m_values[2]};
        Vec3 velocity = {0.0f, 0.0f, 0.0f};
        if (other->m_flags & kObjectBallistic)
            velocity = static_cast<BallisticObject*>(other)->m_velocity;
        // A contact does not have to hurt. TakeDamage sends a source that is not damaging on to
        // NoteThreat, and that is how a collision turns into an AVOID order.
        TakeDamage(other, velocity.x, velocity.y, velocity.z, &point);
        other->TakeDamage(this, 0.0f, 0.0f, 0.0f, &point);
        // Recycled by the hit: its contacts went back with it.
        if (m_hitPoints == 0)
            return 0;
    }
    return 1;
}

int32_t Unit::ComputeDamage(WorldObject* source)
{
    int32_t amount = WorldObject::ComputeDamage(source);
    if (!source || source->m_type != kTypeMindGun)
        return amount;

    int shooterSlot = source->OwnerSlot();
    bool allied = IsAllied(shooterSlot, OwnerSlot()) != 0;
    // Mind-gun hits from a side that is not allied fill the meter instead of costing hit points.
    // With a step of 30 it reads 30, 60, 90 and 120, so the fourth hit converts. In multiplayer
    // the meter fills in the same way, but the change of side is not made here.
    if (m_conversionMeter < 100 && !allied) {
        int32_t step = GetUpgradeCost(0);
        if (step == 0)
            return amount;
        m_conversionMeter += step;
        m_convertingPlayer = shooterSlot;
        if (m_conversionMeter >= 100 && !gIsMultiplayer) {
            Player* shooter = shooterSlot < kPlayerSlots ? gPlayers[shooterSlot] : nullptr;
            if (shooter)
                ConvertTo(shooter);
        }
        return 0;
    }
    // Once the meter is full, allied mind-gun hits cost nothing, while hits from other sides do
    // the normal damage computed above.
    if (allied && m_conversionMeter >= 100)
        return 0;
    return amount;
}

void Unit::ConvertTo(Player* shooter)
{
    // The old owner has to be read and told while the unit still carries its old GUID and stands
    // in the old list.
    Player* old = OwnerPlayer();
    UnlinkFromOwnerList();
    if (old)
        old->ObjectRecycled(m_type);
    SetGuid(shooter->NewGlobalGuid());
    shooter->AddObject(this);
    // Read after the change of side, because the maximum comes from the new owner's unit record.
    m_hitPoints = GetMaxHitPoints();
    EnsureOrderPriority(2);
    // The links are cut last. ForgetLink compares the neighbours with each other and not with this
    // unit, so the old column still closes up although this unit has changed sides.
    DetachFromColumn();
}

void Unit::TakeDamage(WorldObject* source, float, float, float, const Vec3* impactPoint)
{
    // A unit already at zero takes no further hits, so it cannot be destroyed twice.
    if (m_hitPoints <= 0 || !source)
        return;
    bool damaging = IsFallingUpgrade(*source) || (source->m_flags & kObjectDamaging) ||
                    IsBlast(*source) || source->m_type == kTypeKsatStrike ||
                    source->m_type == kTypeWreckage;
    if (damaging)
        TakeHit(source, impactPoint);
    else
        NoteThreat(source, impactPoint);
}

void Unit::TakeHit(WorldObject* source, const Vec3* impactPoint)
{
    int32_t amount = ComputeDamage(source);

    // The Imperium's heavy turret sends lasers back the way they came.
    if (m_type == kTypeHeavyTurret && OwnerSlot() == kImperiumSlot && source->m_type == kTypeLaserShot) {
        // The turret takes no damage from a laser even when no shot can be sent back, for want of
        // a record, an impact point or a free object.
        amount = 0;
        Player* owner = OwnerPlayer();
        // Fired with the owner's heavy-turret record; without one nothing is sent back.
        WeaponRecord* record = owner ? owner->m_weaponRecords[kRecordHeavyTurret] : nullptr;
        auto* taken = record && impactPoint ? static_cast<WorldObject*>(TakeObject(kTypeLaserShot, int16_t(gLaserVariant)))
                                            : nullptr;
        // An object without the damaging flag cannot serve as a shot and goes straight back to the
        // pool.
        if (taken && !(taken->m_flags & kObjectDamaging)) {
            taken->Recycle();
            taken = nullptr;
        }
        if (auto* laser = static_cast<Projectile*>(taken)) {
            // Turns the heading round by 1024. A heading below that goes negative, and the mask
            // brings it back into the range of angles.
            uint16_t heading = uint16_t((source->GetHeading() - 1024) & kAngleMask);
            uint16_t pitch = source->m_pitch, roll = source->m_roll;
            // Mobile sources keep a separate pitch and roll for drawing, and the returned shot
            // takes those.
            if (source->m_flags & kObjectMobile) {
                pitch = static_cast<MobileObject*>(source)->m_renderPitch;
                roll = static_cast<MobileObject*>(source)->m_renderRoll;
            }
            laser->Fire(owner->NewLocalGuid(), *impactPoint, heading, uint16_t(pitch & kAngleMask),
                        uint16_t(roll & kAngleMask), record, this);
            owner->AddObject(laser);
        }
    }

    m_hitPoints -= amount;
    if (m_hitPoints <= 0) {
        // Held at exactly zero, however large the hit, because ExchangeContactDamage and the
        // checks in Think recognise a dead unit by that value. Speaking comes before Recycle,
        // while the unit still has its owner and position.
        m_hitPoints = 0;
        Destroy(source);
        if (m_type == kTypeCitadelTurret && IsLocallyOwned()) {
            if (source->m_type == kTypeKsatStrike)
                Speak(4);
            else if (source->m_type == kTypeExplosion && ExplosionKindByte(*source) == 25)
                Speak(5);
        }
        Recycle();
        return;
    }

    if (amount > 0 && gIsMultiplayer && gNetGame) {
        // The controlling machine tells everyone the new value. A machine that merely owns the
        // source of the hit tells the controller alone, and the rest send nothing, so one hit is
        // not announced several times over.
        if (IsControlledLocally())
            gNetGame->SendHitPointsDown(m_guid, m_hitPoints);
        else if (source->IsLocallyOwned())
            gNetGame->SendHitPointsDownTo(GetControllingPlayer(), m_guid, m_hitPoints);
    }
    if (m_type == kTypeCitadelTurret && (m_flags & kObjectBuilding) && OwnerSlot() == kImperiumSlot) {
        if (CitadelSite* site = GetTurretCitadel(*this))
            RecordImperiumCitadelAttack(site, source);
    }
    Speak(0);
    if (source->m_flags & kObjectDamaging) {
        WorldObject* shooter = GetShooter(*source);
        // The shooter may have been recycled while its shot was in flight. Comparing GUIDs stops
        // the unit from reacting to whatever now uses that instance.
        if (shooter && shooter->m_guid == GetShooterGuid(*source))
            ReactToAttack(shooter, amount);
    }
}

void Unit::NoteThreat(WorldObject* source, const Vec3* impactPoint)
{
    // Only a unit in motion needs to steer round something. Airborne units, units with RABBLE_ADD
    // on top and those still in avoid phase 1 ignore the contact.
    int kind = KindOf(m_pOrders);
    if ((m_flags & kObjectAirborne) || kind == kOrderRabbleAdd || (m_avoidPhase == 1 && m_avoidUntil > gGameTick) ||
        m_orderState != kOrderStateMoving)
        return;

    // Two tanks meeting while the other one steers round: this one waits a tick.
    if (IsTankType(m_type) && IsTankType(source->m_type) && (source->m_flags & kObjectUnit) &&
        KindOf(static_cast<Unit*>(source)->m_pOrders) == kOrderAvoid) {
        PushOrder(0, kOrderWait, nullptr, impactPoint, 1, 0, 0);
        return;
    }

    // A soldier on its way to attack ignores the contact when the draw is below 0.2, and pushes
    // on.
    if (m_type == kTypeSoldier && (kind == kOrderAttack || kind == kOrderAttackRange) && DrawRandom() * 5.0f < 1.0f)
        return;

    if (kind == kOrderMoveTo || kind == kOrderMoveAt) {
        const Vec3& s = source->m_position;
        // If the obstacle sits at the goal, the unit counts as arrived. The test is a box, not a
        // circle: 2000 off in x and 2900 in z passes, although the distance is about 3523. Height
        // is ignored when the goal allows any.
        bool near = std::fabs(s.x - m_movePoint.x) < 3000.0f && std::fabs(s.z - m_movePoint.z) < 3000.0f &&
                    (m_movePoint.y == kAnyHeight || std::fabs(s.y - m_movePoint.y) < 3000.0f);
        if (near)
            FinishOrder();
    }

    // The top order is read again, since FinishOrder may have changed it. In multiplayer a unit
    // reacts at most once in 240 ticks: after a reaction at tick 1000 the next can come at 1240. A
    // stored 0 means no reaction yet.
    if (m_hitPoints > 0 && KindOf(m_pOrders) != kOrderAvoid && IsControlledLocally() &&
        (!gIsMultiplayer || m_lastAvoidReaction == 0 || gGameTick - m_lastAvoidReaction >= 240)) {
        PushOrder(0, kOrderAvoid, source, impactPoint, 0, 0, 0);
        m_lastAvoidReaction = gGameTick;
    }
}

int32_t Unit::GetMaxHitPoints()
{
    Player* owner = OwnerPlayer();
    UnitStats* record = owner ? owner->GetStatsRecord(m_type) : nullptr;
    // Without an owner or a record the unit still gets a positive maximum, as zero would count as
    // dead.
    if (!record)
        return 25;
    // The upgraded values sit in the same record, a fixed offset behind the normal ones.
    return record->Get(kUnitStatHitPoints + (IsUpgraded() ? kUnitStatUpgraded : 0));
}

int32_t Unit::GetStat1()
{
    Player* owner = OwnerPlayer();
    UnitStats* record = owner ? owner->GetStatsRecord(m_type) : nullptr;
    return record ? record->Get(kUnitStatDamageReduction + (IsUpgraded() ? kUnitStatUpgraded : 0)) : 0;
}

int32_t Unit::GetArmorClass()
{
    Player* owner = OwnerPlayer();
    // While the switch is set, armour counts only for units of the player now being ticked.
    if (gIgnoreArmour && owner != gTickingPlayer)
        return 0;
    UnitStats* record = owner ? owner->GetStatsRecord(m_type) : nullptr;
    return record ? record->Get(kUnitStatArmorClass + (IsUpgraded() ? kUnitStatUpgraded : 0)) : 0;
}

int Unit::IsUpgraded() { return (m_unitFlags & kUnitUpgraded) ? 1 : 0; }

float Unit::GetSpeed()
{
    Player* owner = OwnerPlayer();
    return owner ? float(owner->GetStat(m_type, 5, IsUpgraded())) : 0.0f;
}

void Unit::CacheMovementStats()
{
    // These copies do not follow later changes in the owner's statistics; they stay until this is
    // called again. That is why Load compares a saved step with both the cached and the current
    // speed.
    m_unusedParam = GetUnusedParam();
    m_aggression = GetAggression();
    m_boldness = GetBoldness();
    m_caution = GetCaution();
    m_scanRange = GetScanRange();
    m_unusedFactor = GetUnusedFactor();
    m_speed = GetSpeed();
}

void Unit::UpdateOrderTarget()
{
    if (!m_pOrders)
        return;
    // A target wins over the order's own position, and calling this again follows a target that
    // moves.
    m_destination = m_pOrders->m_pTarget ? m_pOrders->m_pTarget->m_position : m_pOrders->m_position;
}

void Unit::SetHeading(int32_t angle) { m_heading = uint16_t(angle); }

int Unit::IsAttackOrder()
{
    int kind = KindOf(m_pOrders);
    return kind == kOrderAttack || kind == kOrderAttackRange || kind == kOrderAttackRockHop;
}

// Column links.

void Unit::UnlinkNeighbours()
{
    if (m_pRearLink)
        m_pRearLink->ForgetLink(this);
    if (m_pFrontLink)
        m_pFrontLink->ForgetLink(this);
}

void Unit::SetFrontLink(Unit* unit)
{
    // A unit that is recycled or of another side is silently refused and the old link stays. Null
    // is accepted and clears the link.
    if (!unit || (unit->m_guid != 0 && unit->OwnerSlot() == OwnerSlot()))
        m_pFrontLink = unit;
}

void Unit::SetRearLink(Unit* unit)
{
    if (!unit || (unit->m_guid != 0 && unit->OwnerSlot() == OwnerSlot()))
        m_pRearLink = unit;
}

void Unit::ForgetLink(Unit* unit)
{
    // Takes over the leaving unit's link in the same direction, which closes the gap. The leaving
    // unit must therefore still hold its own links.
    if (m_pFrontLink == unit)
        SetFrontLink(unit->m_pFrontLink);
    if (m_pRearLink == unit)
        SetRearLink(unit->m_pRearLink);
}

void Unit::DetachFromColumn()
{
    if (m_pFrontLink)
        m_pFrontLink->ForgetLink(this);
    if (m_pRearLink)
        m_pRearLink->ForgetLink(this);
    m_pFrontLink = m_pRearLink = nullptr;
}

void Unit::PushOrderToColumn(int32_t priority, int32_t kind, WorldObject* target, const Vec3* position)
{
    PushOrder(priority, kind, target, position, 0, 0, 0);
    // Passes the order on from unit to unit towards the rear. The recursion ends only at a null
    // rear link, so a column must not close on itself; RelinkNeighbour checks this for loaded
    // links.
    if (m_pRearLink)
        m_pRearLink->PushOrderToColumn(priority, kind, target, position);
}

// Own random numbers: the shared table through the unit's own index.

int32_t Unit::RandomInt(int32_t n)
{
    // The index moves before the read and falls back to 0 outside 0..1023, so entry 1023 is
    // followed by entry 0. A GUID seed above 1022 also starts at entry 0.
    m_randomIndex += 1;
    if (m_randomIndex < 0 || m_randomIndex > 1023)
        m_randomIndex = 0;
    return int32_t(float(n) * gRandomTable[m_randomIndex]);
}

// The fraction is cut off before the lower bound is added: for 5 and 8, a table value of 0.5 gives
// int(1.5) + 5 = 6.
int32_t Unit::RandomRange(int32_t low, int32_t high) { return RandomInt(high - low) + low; }

float Unit::RandomFloat(float x)
{
    m_randomIndex += 1;
    if (m_randomIndex < 0 || m_randomIndex > 1023)
        m_randomIndex = 0;
    return gRandomTable[m_randomIndex] * x;
}

float Unit::RandomFloatRange(float low, float high) { return RandomFloat(high - low) + low; }

// Multiplayer control.

int Unit::IsControlledLocally()
{
    if (!gIsMultiplayer)
        return 1;
    int slot = GetControllingPlayer();
    return slot < kPlayerSlots && gPlayers[slot] && gPlayers[slot] == gLocalPlayer;
}

// A unit of slots 0 to 7 is run by its owner; the units of other sides are run by the player the
// host assigned.
int Unit::GetControllingPlayer() { return OwnerSlot() < 8 ? OwnerSlot() : m_controllerSlot; }

float Unit::DistanceToPlayerForces(int slot)
{
    HumanPlayer* player = HumanAt(slot);
    // The largest float stands for no forces at all, so such a player loses any comparison with
    // one who has some.
    float best = FLT_MAX;
    if (!player)
        return best;
    if (player->m_pWraith && player->m_pWraith->m_hitPoints > 0) {
        float dx = player->m_pWraith->m_position.x - m_position.x;
        float dz = player->m_pWraith->m_position.z - m_position.z;
        best = std::sqrt(dx * dx + dz * dz);
    }
    // Each claimed citadel counts by the centre of its claim rectangle: bounds 1000 and 3000 give
    // 2000. Height plays no part.
    for (CitadelSite* site = player->m_claimedCitadels.m_pNext; site; site = site->m_pNext) {
        float dx = (site->m_claimLowerX + site->m_claimUpperX) * 0.5f - m_position.x;
        float dz = (site->m_claimLowerZ + site->m_claimUpperZ) * 0.5f - m_position.z;
        float d = std::sqrt(dx * dx + dz * dz);
        if (d < best)
            best = d;
    }
    return best;
}

void Unit::UpdateController()
{
    // Each machine runs the net update; choosing the controller below is left to the host, so that
    // two machines cannot assign different ones.
    SendNetUpdate();
    if (!gIsHost || gLocalHostQuitting || m_type == kTypeWraith)
        return;
    bool controllerGone = !IsInGame(GetControllingPlayer());
    // Units of slots 0 to 7, and units assigned within the hold time, keep their controller, which
    // stops control from jumping back and forth. A controller who has left the game overrides
    // both.
    bool held = OwnerSlot() < 8 ||
                (m_controllerTick != 0 && gGameTick - int32_t(m_controllerTick) < kControllerHoldTicks);
    if (!controllerGone && held)
        return;

    int candidate;
    // A unit aiming at a human player's object goes to that player. In the other cases distance
    // decides.
    if (!m_pTarget || m_pTarget->OwnerSlot() >= 8 || !IsInGame(m_pTarget->OwnerSlot())) {
        // The current controller keeps the unit unless another player is nearer than two
        // thirds of its distance.
        candidate = m_controllerSlot;
        if (!IsInGame(candidate) && gLocalPlayer)
            candidate = gLocalPlayer->m_slot;
        // The two thirds keep control stable: if the controller is 9000 away, another player must
        // be nearer than 6000. Each find lowers the limit, so the nearest of those wins.
        float best = DistanceToPlayerForces(candidate) * 2.0f / 3.0f;
        for (int p = 0; p < 8; ++p) {
            if (!IsInGame(p))
                continue;
            float d = DistanceToPlayerForces(p);
            if (d < best) {
                best = d;
                candidate = p;
            }
        }
    } else {
        candidate = m_pTarget->OwnerSlot();
    }

    if (candidate != m_controllerSlot) {
        m_controllerSlot = uint8_t(candidate);
        m_controllerTick = uint32_t(gGameTick);
        if (gNetGame)
            gNetGame->SendController(m_guid, candidate);
        if (m_type == kTypeAav)
            m_orderState = kOrderStateIdle;
    }
}

void Unit::SendNetUpdate()
{
    if (!gIsMultiplayer)
        return;
    // Comes before the world test, because a correction step can itself carry the unit over the
    // edge.
    ApplyNetCorrection();
    if (!IsInsideWorld()) {
        m_position.x = m_position.x < 0.0f ? 0.0f : (m_position.x > 131071.0f ? 131071.0f : m_position.x);
        m_position.z = m_position.z < 0.0f ? 0.0f : (m_position.z > 131071.0f ? 131071.0f : m_position.z);
        return;
    }
    if (!IsControlledLocally())
        return;
    SyncWraithHitPoints();
    if (m_type == kTypeWraith)
        return;

    uint32_t t = uint32_t(GetRealGameTick());
    // Time is counted in groups of four ticks, and a unit sends in one group of 32, thus about
    // every 128 ticks. Slot 24 sends in groups 8, 40 and so on, the first being ticks 32 to 35.
    // The stored tick prevents a second send within the same group.
    if ((t >> 2) == (m_lastPositionSend >> 2) || (((t >> 2) + BroadcastSlot(m_guid)) & 31) != 0)
        return;
    m_lastPositionSend = t;
    if (!gNetGame)
        return;
    for (int p = 0; p < 8; ++p) {
        // Players with a full send queue are passed over this time; the next turn brings them a
        // newer position anyway.
        if (!IsInGame(p) || gPlayers[p] == gLocalPlayer || IsSendQueueBacklogged(p))
            continue;
        if (DistanceToPlayerForces(p) < kNetUpdateRange)
            gNetGame->SendPosition(p, m_guid, m_position, m_movePoint, m_orderState, m_heading, m_pitch, m_roll,
                                       uint16_t(int16_t(m_speed)));
    }
}

void Unit::ApplyNetCorrection()
{
    if (m_type == kTypeWraith) {
        m_correctionTicks = 0;
        return;
    }
    // A correction is spread over several ticks, one equal step each, so the unit glides to the
    // corrected place. The Wraith drops its correction instead.
    if (m_correctionTicks > 0) {
        m_position.x += m_correctionStep.x;
        m_position.y += m_correctionStep.y;
        m_position.z += m_correctionStep.z;
        m_correctionTicks -= 1;
    }
}

void Unit::SyncWraithHitPoints()
{
    if (m_type != kTypeWraith || !IsControlledLocally() || m_hitPoints <= 0)
        return;
    // Milliseconds between two sends: 10000 while nothing changes, 2000 after a change, and 500
    // after a change with another player's forces in range.
    uint32_t interval = 10000;
    if (m_hitPoints != m_lastSentHitPoints) {
        interval = 2000;
        for (int p = 0; p < 8; ++p)
            if (IsInGame(p) && gPlayers[p] != gLocalPlayer && DistanceToPlayerForces(p) < kNetUpdateRange) {
                interval = 500;
                break;
            }
    }
    uint32_t now = HostTimeMs();
    // The unsigned difference stays right when the clock wraps round. Zero means that nothing was
    // sent yet.
    if (gWraithHitPointsSendTime != 0 && now - gWraithHitPointsSendTime < interval)
        return;
    if (gNetGame) {
        if (m_hitPoints > m_lastSentHitPoints)
            gNetGame->SendHitPointsUp(m_guid, m_hitPoints);
        else
            gNetGame->SendHitPointsDown(m_guid, m_hitPoints);
    }
    m_lastSentHitPoints = m_hitPoints;
    gWraithHitPointsSendTime = now;
}

// Saved state.

void Unit::Save(SaveStream& stream)
{
    // The flags are written ahead of the base record, and Load reads them in that order. Any
    // change to the fields here has to be made there too.
    stream.WriteByte(m_unitFlags);
    MobileObject::Save(stream);
    stream.WriteFloat(m_stepX);
    stream.WriteFloat(m_stepZ);
    float cover[3] = {m_coverPoint.x, m_coverPoint.y, m_coverPoint.z};
    stream.WriteFloats(cover, 3);
    stream.WriteUnsigned(m_threatGuid);
    stream.WriteUnsigned(uint32_t(m_waitUntil));
    stream.WriteInt(m_lastScanTick);

    // The linear part down to the first member of a closed ring, then that ring once round.
    int32_t linear = 0, ring = 0;
    Order* ringStart = nullptr;
    for (Order* o = m_pOrders; o; o = o->Next()) {
        if (o->IsRingMember()) {
            // The ring flag alone does not prove a closed ring, as an open end carries it too.
            // Following the links until they return to the same order or reach null decides. For
            // A, B, C, D with D pointing back to C, this gives two linear and two ring orders.
            Order* r = o->Next();
            while (r && r != o)
                r = r->Next();
            if (r == o) {
                ringStart = o;
                break;
            }
        }
        ++linear;
    }
    if (ringStart) {
        Order* r = ringStart;
        do {
            ++ring;
            r = r->Next();
        } while (r != ringStart);
    }
    stream.WriteInt(linear);
    stream.WriteInt(ring);
    Order* o = m_pOrders;
    for (int32_t i = 0; i < linear + ring; ++i, o = o->Next())
        o->Save(stream);

    stream.WriteInt(m_orderState);
    float destination[3] = {m_destination.x, m_destination.y, m_destination.z};
    stream.WriteFloats(destination, 3);
    stream.WriteUnsigned(m_targetGuid);
    float movePoint[3] = {m_movePoint.x, m_movePoint.y, m_movePoint.z};
    stream.WriteFloats(movePoint, 3);
    // Site 0 is a valid index, so -1 stands for no citadel.
    stream.WriteInt(m_pCitadelSite ? m_pCitadelSite->m_id : -1);
    stream.WriteUnsigned(m_pFrontLink ? m_pFrontLink->m_guid : 0);
    stream.WriteUnsigned(m_pRearLink ? m_pRearLink->m_guid : 0);
    stream.WriteInt(m_calmTicks);
    stream.WriteInt(m_avoidPhase);
    stream.WriteInt(m_avoidUntil);
    stream.WriteUnsigned(m_pAvoidedObject ? m_pAvoidedObject->m_guid : 0);
}

int Unit::Load(SaveStream& stream)
{
    uint8_t unitFlags = 0;
    stream.ReadByte(&unitFlags);
    m_unitFlags = unitFlags;
    if (!MobileObject::Load(stream))
        return 0;
    // The record does not carry the unit's own random index: it starts from the GUID as a
    // placed unit's does, not from whatever the reused instance held, so every machine that
    // loads the game draws the same.
    m_randomIndex = int32_t(m_guid);
    // Reset makes a default order that is freed again below, before the saved stack is built. It
    // also fills the cached speed, which the step check further down uses.
    if (m_type != kTypeCommander && m_type != kTypeCitadelTurret)
        Reset();

    float cover[3] = {0.0f, 0.0f, 0.0f};
    uint32_t waitUntil = 0;
    int32_t linear = 0, ring = 0;
    stream.ReadFloat(&m_stepX);
    stream.ReadFloat(&m_stepZ);
    stream.ReadFloats(cover, 3);
    m_coverPoint = {cover[0], cover[1], cover[2]};
    stream.ReadUnsigned(&m_threatGuid);
    stream.ReadUnsigned(&waitUntil);
    m_waitUntil = int32_t(waitUntil);
    stream.ReadInt(&m_lastScanTick);
    stream.ReadInt(&linear);
    stream.ReadInt(&ring);

    // The first fault is remembered and later checks are skipped. The refusal itself waits until
    // the end, where one Recycle clears up whatever has been built so far.
    const char* fault = nullptr;
    FreeOrders(m_pOrders);
    m_pOrders = nullptr;
    if (stream.Failed())
        fault = "its fields could not be read";
    else if (linear < 0 || ring < 0 || linear > kMaxSavedOrders || ring > kMaxSavedOrders - linear)
        fault = "its order counts do not fit";

    // The stack from the top down; a closed ring at its end returns to entry L.
    int32_t count = fault ? 0 : linear + ring;
    Order* last = nullptr;
    Order* ringFirst = nullptr;
    for (int32_t i = 0; i < count && !fault; ++i) {
        Order* order = NewOrder();
        order->Reset();
        // The order is linked before it is read, so if reading fails it hangs in the stack and
        // goes back to the pool with the rest.
        if (last) {
            last->m_next = order;
            order->m_prev = last;
        } else {
            m_pOrders = order;
        }
        last = order;
        if (i == linear)
            ringFirst = order;
        if (!order->Load(stream)) {
            fault = "an order could not be read";
            break;
        }
        // Ring members are the ring's and only the last order of a stack without a ring may
        // be an open end; a waypoint never loops.
        bool inRing = i >= linear;
        bool openEnd = ring == 0 && i == count - 1;
        if (order->IsRingMember() != inRing && !(openEnd && order->IsRingMember()))
            fault = "its ring flags do not fit";
        else if (inRing && order->IsWaypoint())
            fault = "a ring holds a waypoint";
    }
    if (!fault && ring > 0) {
        // Closes the ring. Its first member gives up the link to the linear order above it and
        // points back to the last member.
        last->m_next = ringFirst;
        ringFirst->m_prev = last;
    }

    int32_t citadelId = -1;
    float destination[3] = {0.0f, 0.0f, 0.0f};
    float movePoint[3] = {0.0f, 0.0f, 0.0f};
    stream.ReadInt(&m_orderState);
    stream.ReadFloats(destination, 3);
    stream.ReadUnsigned(&m_targetGuid);
    stream.ReadFloats(movePoint, 3);
    stream.ReadInt(&citadelId);
    stream.ReadUnsigned(&m_frontLinkGuid);
    stream.ReadUnsigned(&m_rearLinkGuid);
    stream.ReadInt(&m_calmTicks);
    stream.ReadInt(&m_avoidPhase);
    stream.ReadInt(&m_avoidUntil);
    stream.ReadUnsigned(&m_avoidedObjectGuid);
    m_destination = {destination[0], destination[1], destination[2]};
    m_movePoint = {movePoint[0], movePoint[1], movePoint[2]};
    // Other objects may not be loaded yet, so the pointers stay null and only the GUIDs are kept
    // until RelinkAfterLoad.
    m_pTarget = nullptr;
    m_pThreat = nullptr;
    m_pFrontLink = m_pRearLink = nullptr;
    m_pAvoidedObject = nullptr;
    m_pCitadelSite = nullptr;

    if (!fault && stream.Failed())
        fault = "its fields could not be read";
    if (!fault && citadelId != -1) {
        // The saved number is used as an index, so it is checked against the count and for an
        // empty entry first.
        if (citadelId < 0 || citadelId >= gCitadelSiteCount || !gCitadelSites || !gCitadelSites[citadelId])
            fault = "its citadel does not exist";
        else
            m_pCitadelSite = gCitadelSites[citadelId];
    }
    if (!fault && NeedsFreeCell(m_type) && IsOnBlockedCell(m_position))
        fault = "it stands on a blocked cell";
    // The next ticks turn these into cells, table indices and tick sums: each must be a
    // value the unit could have had when the game was saved.
    // The motion code makes the step from the speed and the heading's sine and cosine; a
    // little room is left for their rounding.
    float top = std::max(m_speed, GetSpeed()) * 1.001f + 0.001f;
    // Compares squares, which saves the root. A speed of 100 allows a step of about 100.1. The
    // negated form also refuses a step that is NaN.
    if (!fault && !(m_stepX * m_stepX + m_stepZ * m_stepZ <= top * top))
        fault = "its step is longer than its top speed";
    if (!fault && !(IsWorldPoint(m_coverPoint) && IsWorldPoint(m_destination) && IsWorldPoint(m_movePoint)))
        fault = "a point it heads for lies outside the world";
    // A negative scan tick is allowed, because Reset sets one on purpose.
    if (!fault && (m_lastScanTick > gGameTick || m_calmTicks < 0 || m_calmTicks > gGameTick))
        fault = "a tick of it is later than the game's";
    if (fault) {
        DebugLog("Saved unit %u of type %d refused: %s\n", unsigned(m_guid), int(m_type), fault);
        // With the GUIDs cleared, a neighbour's walk in LinksCircle cannot be led on through this
        // refused unit.
        m_frontLinkGuid = m_rearLinkGuid = m_avoidedObjectGuid = 0;
        Recycle();
        return 0;
    }
    return 1;
}

namespace {

// Whether following the saved links from the first GUID comes back to the unit, or runs
// longer than any column.
bool LinksCircle(const Unit* self, uint32_t guid, bool front)
{
    // Follows GUIDs and not pointers, since the other units may not be relinked yet. If A names B
    // in front and B names A, the walk from A reaches A at its second step. A circle that does not
    // contain the unit is caught by the length limit.
    for (int step = 0; guid != 0; ++step) {
        if (step >= kMaxColumnLength)
            return true;
        WorldObject* o = FindObjectByGuid(guid);
        if (!o || !(o->m_flags & kObjectUnit))
            return false;
        if (o == self)
            return true;
        const Unit* u = static_cast<const Unit*>(o);
        guid = front ? u->m_frontLinkGuid : u->m_rearLinkGuid;
    }
    return false;
}

}  // namespace

Unit* Unit::RelinkNeighbour(uint32_t* guid, bool front)
{
    WorldObject* o = *guid ? FindObjectByGuid(*guid) : nullptr;
    const char* fault = nullptr;
    if (o && (!(o->m_flags & kObjectUnit) || o->OwnerSlot() != OwnerSlot()))
        fault = "not a unit of the same side";
    else if (o && LinksCircle(this, *guid, front))
        fault = "a column that closes on itself";
    if (fault)
        DebugLog("Saved unit %u: column link %u dropped, %s\n", unsigned(m_guid), unsigned(*guid), fault);
    // Clearing the saved GUID opens the circle for the units checked later, so just the link that
    // closes it is lost.
    if (!o || fault) {
        *guid = 0;
        return nullptr;
    }
    return static_cast<Unit*>(o);
}

void Unit::RelinkAfterLoad()
{
    // Must run after the objects of the saved game are loaded, as a GUID that cannot be found is
    // given up here for good.
    MobileObject::RelinkAfterLoad();
    m_pThreat = m_threatGuid ? FindObjectByGuid(m_threatGuid) : nullptr;
    if (!m_pThreat)
        m_threatGuid = 0;
    m_pTarget = m_targetGuid ? FindObjectByGuid(m_targetGuid) : nullptr;
    if (!m_pTarget)
        m_targetGuid = 0;

    // The linear part, then the ring once round: the walk ends where the ring closes.
    Order* ringStart = nullptr;
    for (Order* o = m_pOrders; o && o != ringStart; o = o->Next()) {
        // Remembering the first ring member ends the loop when the walk returns to it; without
        // that, a closed ring would keep it running for ever.
        if (!ringStart && o->IsRingMember())
            ringStart = o;
        o->FixupTarget();
    }

    // Front and rear are checked separately, so a bad link in one direction leaves the other in
    // place.
    m_pFrontLink = RelinkNeighbour(&m_frontLinkGuid, true);
    m_pRearLink = RelinkNeighbour(&m_rearLinkGuid, false);
    m_pAvoidedObject = m_avoidedObjectGuid ? FindObjectByGuid(m_avoidedObjectGuid) : nullptr;
}
