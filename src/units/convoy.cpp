// The convoy truck's moves, tilt, damage filter and destruction.
#include "units/convoy.h"

#include "mission/missionloop.h"
#include "platform/debuglog.h"
#include "platform/savestream.h"
#include "render/modelnode.h"
#include "render/terrain.h"
#include "sound/soundman.h"
#include "units/tank.h"
#include "units/unitstats.h"
#include "units/upgrade.h"
#include "weapons/explosion.h"
#include "weapons/shatter.h"
#include "world/objects/ballisticobject.h"
#include "world/objects/objtype.h"
#include "world/objects/worldrules.h"
#include "world/sides/humanplayer.h"
#include "world/sides/player.h"
#include "world/units/order.h"

#include <cmath>
#include <cstdlib>

namespace {

// Drives the convoy truck, limits what can hurt it and breaks it up at its end. OrderMoveTo turns
// a destination into a step for each tick and a desired heading, and StepMoving then lets the base
// unit move, tilts the truck over the ground by its four corners and turns it a little. TakeDamage
// passes on only certain attackers' hits, but pushes a wait order after others too. Save and Load
// add the desired heading to the unit's record.
constexpr int16_t kDeathSoundOdd = 27, kDeathSoundEven = 28;
constexpr uint32_t kTruckSoundFlags = 6;
constexpr uint32_t kTruckObjectFlag = 0x8;
constexpr int kTurnStep = 5;

}  // namespace

ConvoyTruck::ConvoyTruck(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                         Transform* model)
    : Unit(halfSize, radius, spheres, sphereCount, model)
{
    // The corners of the underside, in order around the truck, for TiltOverTerrain.
    const float X = halfSize[0], Y = halfSize[1], Z = halfSize[2];
    m_corners[0] = {X, -Y, Z};
    m_corners[1] = {-X, -Y, Z};
    m_corners[2] = {-X, -Y, -Z};
    m_corners[3] = {X, -Y, -Z};
    m_type = kTypeConvoyTruck;
    m_flags |= kTruckObjectFlag;
}

ConvoyTruck::ConvoyTruck(WorldObject* prototype) : Unit(prototype)
{
    const auto* source = static_cast<ConvoyTruck*>(prototype);
    // The base constructor knows nothing of the corners, so they are copied from the prototype
    // here.
    for (int i = 0; i < 4; ++i)
        m_corners[i] = source->m_corners[i];
    m_type = kTypeConvoyTruck;
    m_flags |= kTruckObjectFlag;
}

int ConvoyTruck::Place(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll)
{
    // The low six bits of a GUID hold the owner's slot: GUID 130 gives slot 2. They can hold more
    // than there are players, hence the range check.
    const int slot = int(guid & 63);
    Player* owner = slot < kPlayerSlots ? gPlayers[slot] : nullptr;
    // The flag is cleared first so that an upgrade from an earlier placing does not linger.
    m_unitFlags &= uint8_t(~kUnitUpgraded);
    if (owner && owner->CountBoosters(m_type) != 0)
        m_unitFlags |= kUnitUpgraded;
    return Unit::Place(guid, position, heading, pitch, roll);
}

void ConvoyTruck::OrderMoveTo(float x, float z)
{
    Unit::OrderMoveTo(x, z);
    const float dx = x - m_position.x, dz = z - m_position.z;
    // Without this exit a zero distance would be a divisor below.
    if (dx == 0.0f && dz == 0.0f) {
        m_orderState = kOrderStateIdle;
        return;
    }
    const float speed = GetSpeed();
    const float d = std::sqrt(dx * dx + dz * dz);
    // The step has the length of the speed: a way of 300 by 400 at speed 10 gives steps of 6 and
    // 8.
    m_stepX = dx * speed / d;
    m_stepZ = dz * speed / d;
    m_desiredHeading = int16_t(BearingTo(dx, dz));
    // For a near goal the mask of 1023 makes opposite headings equal, so the truck may back up
    // instead of turning round. Heading 100 and desired 1130 compare as 100 and 106, and the truck
    // keeps 100.
    if (ApproxDistance(m_position.x, m_position.z, x, z) < 64.0f * speed &&
        std::abs((m_desiredHeading & 1023) - (m_heading & 1023)) < 28)
        m_desiredHeading = int16_t(m_heading);
}

void ConvoyTruck::StepMoving()
{
    Unit::StepMoving();
    TiltOverTerrain(this, m_corners);
    TurnToDesiredHeading();
}

void ConvoyTruck::TurnToDesiredHeading()
{
    const int heading = m_heading & kAngleMask, desired = m_desiredHeading & kAngleMask;
    // A rest smaller than 6 is taken in one go; fixed steps of 5 could otherwise swing about the
    // goal without meeting it.
    if (AngleDifference(heading, desired) < 6) {
        m_heading = uint16_t(desired);
        return;
    }
    bool up;
    // Picks the shorter way round: from 1500 to 200 the gap is 1300, so the heading rises and
    // wraps through 0.
    if (heading <= 1024)
        up = desired > heading && desired - heading < 1024;
    else
        up = desired >= heading || heading - desired >= 1024;
    m_heading = uint16_t((heading + (up ? kTurnStep : -kTurnStep)) & kAngleMask);
    m_unitFlags |= kUnitMoved;
}

void ConvoyTruck::TakeDamage(WorldObject* attacker, float velocityX, float velocityY, float velocityZ,
                             const Vec3* impactPoint)
{
    if (m_hitPoints <= 0)
        return;
    // Other attackers, or none, cost no hit points but still stop the truck. A truck already
    // waiting gets no second wait, so repeated hits do not pile up orders.
    if (attacker && (IsFallingUpgrade(*attacker) || (attacker->m_flags & kObjectDamaging) ||
                     IsBlast(*attacker) || attacker->m_type == kTypeKsatStrike ||
                     attacker->m_type == kTypeWreckage))
        Unit::TakeDamage(attacker, velocityX, velocityY, velocityZ, impactPoint);
    // Whatever touched it, the truck stops, and takes up its order again at its next decision.
    if (m_guid && m_pOrders && m_pOrders->m_kind != kOrderWait)
        PushOrder(m_pOrders->m_priority, kOrderWait, nullptr, &m_position, 96, 0, 0);
}

void ConvoyTruck::ReactToAttack(WorldObject* attacker, int32_t)
{
    HumanPlayer* local = gLocalPlayer ? static_cast<HumanPlayer*>(gLocalPlayer) : nullptr;
    if (attacker && local && CanTarget(*this, attacker) && OwnerSlot() == local->m_slot &&
        gGameTick - local->m_lastVoiceTick > 96)
        local->m_lastVoiceTick = gGameTick;
}

void ConvoyTruck::Destroy(WorldObject* killer)
{
    CreditKill(killer);
    WorldObject::Explode(0, 5, 0xFFFF);
    if (gSoundMan)
        gSoundMan->PlaySoundAt((gGameTick & 1) ? kDeathSoundOdd : kDeathSoundEven, &m_position, 1.0f,
                               kTruckSoundFlags, 0);
    Vec3 v = {0.0f, 40.0f, 0.0f};
    // A ballistic killer passes on a tenth of its velocity: (200, -100, 0) throws the debris at
    // (20, 70, 0).
    if (killer && (killer->m_flags & kObjectBallistic)) {
        const Vec3& k = static_cast<BallisticObject*>(killer)->m_velocity;
        v = {0.1f * k.x, 80.0f + 0.1f * k.y, 0.1f * k.z};
    }
    auto* body = static_cast<ModelNode*>(m_pModel);
    // One piece of debris is asked for per five vertices, so a model of 250 gives 50 and a missing
    // one none.
    const int vertices = body && body->m_pPart ? body->m_pPart->m_vertexCount : 0;
    ShatterIntoDebris(this, m_pModel, m_matrix, v.x, v.y, v.z, vertices / 5, -1);

    Player* owner = OwnerPlayer();
    const ObjectTypeInfo& row = gObjectTypes[m_type];
    const int variant = owner ? owner->GetStat(m_type, kUnitStatModelVariant, IsUpgraded()) : 0;
    // The variant indexes both wreck tables, so it is checked against the row's count first.
    if (row.wreckPieceCounts && row.wreckPieceLists && variant >= 0 && variant < row.variantCount)
        SpawnDebris(row.wreckPieceCounts[variant], row.wreckPieceLists[variant], m_stepX, 60.0f,
                    TruncateToInt(m_stepZ));
}

void ConvoyTruck::Save(SaveStream& stream)
{
    Unit::Save(stream);
    stream.WriteShort(uint16_t(m_desiredHeading));
}

int ConvoyTruck::Load(SaveStream& stream)
{
    if (!Unit::Load(stream))
        return 0;
    uint16_t heading = 0;
    stream.ReadShort(&heading);
    // A value beyond the angle mask is no heading, so the load is refused and the truck recycled.
    if (stream.Failed() || heading > kAngleMask) {
        DebugLog("Saved convoy truck %u refused: its desired heading %s\n", unsigned(m_guid),
                 stream.Failed() ? "could not be read" : "is no angle");
        Recycle();
        return 0;
    }
    m_desiredHeading = int16_t(heading);
    return 1;
}
