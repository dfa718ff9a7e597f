// Unit and weapon statistics records. STAND-IN: the record shapes, the generic record, the
// attribute numbers the world reads, the sides' own weapon statistics arrays (records of
// zeros) and the tables' build at game-wide initialisation, until the statistics tables
// are built.
#pragma once
#include <cstdint>

// One record per type, side and tech level: attributes 0-21 are the base half, 22-43 the
// upgraded half (the same attribute numbered 22 higher).
struct UnitStats {
    int32_t m_attributes[44];
    const char* m_pSecondaryText;
    const char* m_pPrimaryText;

    int32_t Get(int index) const { return index >= 0 && index < 44 ? m_attributes[index] : 0; }
};

// One record per weapon, side or carrier, and tech level: 13 base and 13 upgraded attributes.
struct WeaponStats {
    int32_t m_attributes[26];
    const char* m_pSecondaryText;
    const char* m_pPrimaryText;

    int32_t Get(int index) const { return index >= 0 && index < 26 ? m_attributes[index] : 0; }
};

constexpr int kUnitStatHitPoints = 0;
constexpr int kUnitStatDamageReduction = 1;
constexpr int kUnitStatArmorClass = 2;
constexpr int kUnitStatModelVariant = 3;
constexpr int kUnitStatUpgraded = 22;   // added to an attribute number for the upgraded half

// The record a lookup answers when a side has no record for a type.
extern UnitStats DefaultUnitStats;

// One side's statistics of one weapon as a carrier carries it: a record per tech level.
struct WeaponStatsArray {
    WeaponStats* records;   // null: the side has no such array
    int32_t levelCount;
};

// The sides' own weapon arrays (the others are the weapon table's). Not every side has
// every array: the human side has the light-tank missile, mine-layer and citadel-laser
// arrays, the Imperium the mine, tank missile, shrike missile and heavy-tank weapon arrays,
// and the rebels neither those nor the BMS missile.
enum SideWeaponArray : int {
    kSoldierMineStats,
    kSoldierMissileStats,
    kAavMoleMineStats,
    kAavLaserStats,
    kBomberLaserStats,
    kBmsMissileStats,
    kLightTankMissileStats,
    kMineLayerStats,
    kCitadelLaserStats,
    kMineStats,
    kTankMissileStats,
    kShrikeMissileStats,
    kHeavyTankWeaponStats,
    kSideWeaponArrayCount,
};

extern WeaponStatsArray gHumanWeaponStats[kSideWeaponArrayCount];
extern WeaponStatsArray gImperiumWeaponStats[kSideWeaponArrayCount];
extern WeaponStatsArray gRebelWeaponStats[kSideWeaponArrayCount];

// Builds every statistics table; once, at game-wide initialisation (the records above are
// compiled in).
void InitUnitStatsTables();
