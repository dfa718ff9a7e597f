// Buildings of no side's production: the 28 neutral buildings (class type 80, map types
// 80-107) and the three health buildings (class type 77, map types 77-79). Each keeps its
// variant and reads hit points, damage reduction and armour from the fixed record of that
// variant, so it is as strong whoever owns it. A health building heals what a spline-gun
// shot serves and ignores its own owner's spline shots.
#pragma once
#include <cstdint>

#include "units/structure.h"
#include "world/objects/typecodes.h"
constexpr int kNeutralVariants = 28;
constexpr int kHealthVariants = 3;

// A structure whose statistics are the fixed record of its variant.
class FixedRecordBuilding : public Structure {
public:
    FixedRecordBuilding(uint8_t type, int32_t variant, const float halfSize[3], float radius, int32_t partCount,
                        StructurePart* parts, int32_t aimPointCount, Vec3* aimPoints, int32_t firePointCount,
                        Vec3* firePoints, Transform* model);
    explicit FixedRecordBuilding(WorldObject* prototype);

    // Always on the lowest ground under its footprint.
    int Place(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll) override;
    int32_t GetMaxHitPoints() override;
    int32_t GetStat1() override;
    // 0 with the armour switch on for another player's building, 11 at half hit points or
    // less, else the record's.
    int32_t GetArmorClass() override;
    // The variant, whoever asks: debris and wreck by the variant.
    int GetOwnerVariant(Player*) override { return m_variant; }

    int32_t m_variant;

protected:
    // The record of the variant in the class's array; null outside it.
    virtual const struct UnitStats* Record() const = 0;
};

class NonPlayerBuilding : public FixedRecordBuilding {
public:
    NonPlayerBuilding(int16_t variant, const float halfSize[3], float radius, int32_t partCount,
                      StructurePart* parts, int32_t aimPointCount, Vec3* aimPoints, int32_t firePointCount,
                      Vec3* firePoints, Transform* model);
    explicit NonPlayerBuilding(WorldObject* prototype) : FixedRecordBuilding(prototype) {}

    // 80 + the variant: the map's type code.
    uint8_t GetType() override { return uint8_t(kTypeNeutralBuilding + m_variant); }
    // Variants 6 and 26 (the radar and sensor towers) run their animation.
    int Place(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll) override;

protected:
    const struct UnitStats* Record() const override;
};

class HealthBuilding : public FixedRecordBuilding {
public:
    HealthBuilding(int16_t variant, const float halfSize[3], float radius, int32_t partCount, StructurePart* parts,
                   int32_t aimPointCount, Vec3* aimPoints, int32_t firePointCount, Vec3* firePoints,
                   Transform* model);
    explicit HealthBuilding(WorldObject* prototype) : FixedRecordBuilding(prototype) {}

    // A spline-gun shot of its own owner does nothing to it.
    void TakeDamage(WorldObject* attacker, float impactX, float impactY, float impactZ,
                    const Vec3* impactPoint) override;
    // The hit points a touching spline-gun shot gives what it serves: the record's speed.
    int32_t GetHealRate() const;

protected:
    const struct UnitStats* Record() const override;
};
