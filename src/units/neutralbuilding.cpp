// Neutral and health buildings: placement on the ground, the animated towers, statistics
// from the fixed records by variant, and the health building's heal rate and immunity to
// its own owner's spline shots.
#include "units/neutralbuilding.h"

#include "player/chat.h"
#include "render/modelnode.h"
#include "units/unitstats.h"
#include "world/objects/typecodes.h"
#include "world/sides/player.h"

namespace {
// Serves building statistics from fixed tables instead of from the owning player. The base class
// asks the virtual Record for hit points, damage reduction and armour, and each subclass answers
// from its own array, indexed by m_variant. A variant outside the array gives a null record, which
// the getters turn into 0. The subclasses add the tower animation and the health building's
// healing and damage rule.
constexpr int32_t kAnimatedTowerFrame = 5000;

}  // namespace

FixedRecordBuilding::FixedRecordBuilding(uint8_t type, int32_t variant, const float halfSize[3], float radius,
                                         int32_t partCount, StructurePart* parts, int32_t aimPointCount,
                                         Vec3* aimPoints, int32_t firePointCount, Vec3* firePoints, Transform* model)
    : Structure(type, halfSize, radius, partCount, parts, aimPointCount, aimPoints, firePointCount, firePoints, model),
      m_variant(variant)
{
    m_flags |= kObjectBuilding;
    SetDebrisLists(type);
}

// The prototype must itself be a FixedRecordBuilding, because the cast reads its variant without a
// check.
FixedRecordBuilding::FixedRecordBuilding(WorldObject* prototype)
    : Structure(prototype), m_variant(static_cast<FixedRecordBuilding*>(prototype)->m_variant)
{
    m_flags |= kObjectBuilding;
    SetDebrisLists(m_type);
}

int FixedRecordBuilding::Place(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll)
{
    return PlaceStructure(guid, position, heading, pitch, roll, 1);
}

int32_t FixedRecordBuilding::GetMaxHitPoints()
{
    const UnitStats* r = Record();
    return r ? r->Get(kUnitStatHitPoints) : 0;
}

int32_t FixedRecordBuilding::GetStat1()
{
    const UnitStats* r = Record();
    return r ? r->Get(kUnitStatDamageReduction) : 0;
}

int32_t FixedRecordBuilding::GetArmorClass()
{
    // Comes before the damage test, so with the switch on another player's building answers 0 even
    // when badly damaged. A building with guid 0 skips both tests.
    if (gIgnoreArmour && m_guid != 0 && OwnerPlayer() != gTickingPlayer)
        return 0;
    // Doubling the hit points avoids rounding half of an odd maximum, and 64 bits keep the
    // doubling from overflowing. With a maximum of 1001, 500 points give class 11 and 501 still
    // give the record's class.
    if (m_guid != 0 && m_hitPoints != 0 && 2 * int64_t(m_hitPoints) <= int64_t(GetMaxHitPoints()))
        return 11;
    const UnitStats* r = Record();
    return r ? r->Get(kUnitStatArmorClass) : 0;
}

// ---- neutral buildings ----

NonPlayerBuilding::NonPlayerBuilding(int16_t variant, const float halfSize[3], float radius, int32_t partCount,
                                     StructurePart* parts, int32_t aimPointCount, Vec3* aimPoints,
                                     int32_t firePointCount, Vec3* firePoints, Transform* model)
    : FixedRecordBuilding(kTypeNeutralBuilding, variant, halfSize, radius, partCount, parts, aimPointCount,
                          aimPoints, firePointCount, firePoints, model)
{
}

int NonPlayerBuilding::Place(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll)
{
    if (!FixedRecordBuilding::Place(guid, position, heading, pitch, roll))
        return 0;
    if (m_variant == 6 || m_variant == 26) {
        // The cast is unchecked, so the models of these two variants must be ModelNode trees.
        auto* root = static_cast<ModelNode*>(m_pModel);
        ModelNode::StopAnimationsAt(root, kAnimatedTowerFrame);
        ModelNode::StartAnimations(root);
        ModelNode::SetAnimationMode(root, 1);
    }
    return 1;
}

const UnitStats* NonPlayerBuilding::Record() const
{
    return m_variant >= 0 && m_variant < kNeutralBuildingRecords ? &gNeutralBuildingStats[m_variant] : nullptr;
}

// ---- health buildings ----

HealthBuilding::HealthBuilding(int16_t variant, const float halfSize[3], float radius, int32_t partCount,
                               StructurePart* parts, int32_t aimPointCount, Vec3* aimPoints, int32_t firePointCount,
                               Vec3* firePoints, Transform* model)
    : FixedRecordBuilding(kTypeHealthBuilding, variant, halfSize, radius, partCount, parts, aimPointCount, aimPoints,
                          firePointCount, firePoints, model)
{
}

void HealthBuilding::TakeDamage(WorldObject* attacker, float impactX, float impactY, float impactZ,
                                const Vec3* impactPoint)
{
    // Slots are compared, not alliances, so an ally's spline shot still does damage. A null
    // attacker takes the ordinary path.
    if (attacker && attacker->m_type == kTypeSplineShot && attacker->OwnerSlot() == OwnerSlot())
        return;
    WorldObject::TakeDamage(attacker, impactX, impactY, impactZ, impactPoint);
}

int32_t HealthBuilding::GetHealRate() const
{
    // The speed column of a health building's record carries its heal rate; without a record the
    // rate is 0.
    const UnitStats* r = Record();
    return r ? r->Get(kUnitStatSpeed) : 0;
}

const UnitStats* HealthBuilding::Record() const
{
    return m_variant >= 0 && m_variant < kHealthBuildingRecords ? &gHealthBuildingStats[m_variant] : nullptr;
}
