// STAND-IN until the statistics tables are built: the generic record holds the default
// unit record in both halves; the sides' weapon arrays hold records of zeros.
#include "units/unitstats.h"

UnitStats DefaultUnitStats = {
    {250, 0, 0, 0, 10, 10, 10, 10, 50, 0, 100, 0, 0, 100, 0, 3, -1, 0, 0, 0, 0, 1,
     250, 0, 0, 0, 10, 10, 10, 10, 50, 0, 100, 0, 0, 100, 0, 3, -1, 0, 0, 0, 0, 1},
    nullptr,
    nullptr,
};

namespace {

WeaponStats gZeroWeaponStats[kSideWeaponArrayCount * 3][4];

// Every array the side has gets four zero records (the mine layer three).
struct SideArrays {
    SideArrays()
    {
        static const SideWeaponArray kHuman[] = {kSoldierMineStats, kSoldierMissileStats, kAavMoleMineStats,
                                                 kAavLaserStats,    kBomberLaserStats,    kBmsMissileStats,
                                                 kLightTankMissileStats, kMineLayerStats, kCitadelLaserStats};
        static const SideWeaponArray kImperium[] = {kSoldierMineStats, kSoldierMissileStats, kAavMoleMineStats,
                                                    kAavLaserStats,    kBomberLaserStats,    kBmsMissileStats,
                                                    kMineStats,        kTankMissileStats,    kShrikeMissileStats,
                                                    kHeavyTankWeaponStats};
        static const SideWeaponArray kRebel[] = {kSoldierMineStats, kSoldierMissileStats, kAavMoleMineStats,
                                                 kAavLaserStats, kBomberLaserStats};
        for (SideWeaponArray a : kHuman)
            gHumanWeaponStats[a] = {gZeroWeaponStats[a], a == kMineLayerStats ? 3 : 4};
        for (SideWeaponArray a : kImperium)
            gImperiumWeaponStats[a] = {gZeroWeaponStats[kSideWeaponArrayCount + a], 4};
        for (SideWeaponArray a : kRebel)
            gRebelWeaponStats[a] = {gZeroWeaponStats[2 * kSideWeaponArrayCount + a], 4};
    }
};

}  // namespace

WeaponStatsArray gHumanWeaponStats[kSideWeaponArrayCount];
WeaponStatsArray gImperiumWeaponStats[kSideWeaponArrayCount];
WeaponStatsArray gRebelWeaponStats[kSideWeaponArrayCount];

namespace {
const SideArrays kSideArrays;
}

void InitUnitStatsTables() {}
