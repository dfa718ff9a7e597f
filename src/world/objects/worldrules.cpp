// The alliance table, targeting rules, aiming and grid references.
#include "world/objects/worldrules.h"

#include "world/objects/worldgrid.h"
#include "world/objects/worldobject.h"

#include <cmath>

// Answers small rule questions about objects and points without changing them. Alliances form a 10
// by 10 table read row first, so one side may count another as an ally without the reverse;
// targeting uses the attacker's slot as the row before it looks at flags.
int32_t gAlliances[100];

int IsAllied(int rowSlot, int columnSlot)
{
    if (rowSlot < 0 || rowSlot >= kPlayerSlots || columnSlot < 0 || columnSlot >= kPlayerSlots)
        return 0;
    return gAlliances[rowSlot * 10 + columnSlot] != 0 ? 1 : 0;
}

int CanTarget(const WorldObject& target, const WorldObject* attacker)
{
    if (attacker && IsAllied(attacker->OwnerSlot(), target.OwnerSlot()))
        return 0;
    if (!(target.m_flags & (kObjectUnit | kObjectTargetUnit)) && target.m_type != kTypeWraith &&
        target.m_type != kTypeReconProbe)
        return 0;
    // Without an attacker only the kind of target counts.
    if (!attacker)
        return 1;
    if (target.m_flags & kObjectAirborne)
        return (attacker->m_flags & kObjectHitsAir) ? 1 : 0;
    return (attacker->m_flags & kObjectHitsGround) ? 1 : 0;
}

void AimAngles(uint16_t* heading, uint16_t* pitch, const Vec3& point, const WorldObject& object)
{
    float dx = point.x - object.m_position.x;
    float dz = point.z - object.m_position.z;
    // From the object's origin: none of the turreted classes keeps aim heights to lift it by.
    float dy = point.y - object.m_position.y;
    *heading = uint16_t(Atan2Angle(dx, dz == 0.0f ? 0.01f : dz) & kAngleMask);
    float d = std::sqrt(dx * dx + dz * dz);
    if (d == 0.0f)
        d = 0.01f;
    // Upward angles come out negated, downward ones positive: 256 up is stored as 65280 in the
    // unsigned result, while 256 down arrives as 1792 and gives 256.
    int a = Atan2Angle(dy, d) & kAngleMask;
    *pitch = uint16_t(a <= 1024 ? -a : 2048 - a);
}

// Fractions are cut off: x a quarter of the way across gives int(2.5) = 2, so letter 70.
void GetPointGridReferenceSounds(const Vec3& point, uint16_t* letter, uint16_t* digit)
{
    *letter = uint16_t(72 - int(10.0f * point.x / kWorldSize));
    *digit = uint16_t(53 + int(10.0f * point.z / kWorldSize));
}

void GetGridReferenceSounds(const WorldObject& object, uint16_t* letter, uint16_t* digit)
{
    GetPointGridReferenceSounds(object.m_position, letter, digit);
}
