// The weapon table: one row per Wraith weapon index 0..20 (the index is also the type code of
// the weapon's projectile) with its names, ownership and mounting flags, weapon kind,
// muzzles, firing sound, force-feedback effect, projectile pool, tech levels and ammunition.
// Rows 1..20 are filled by a static initialiser before the program's main function.
#pragma once
#include <cstdint>

#include "world/maths/util3d.h"

struct WeaponStats;
struct ForceEffectKind;

constexpr int kWeaponCount = 21;
constexpr uint16_t kNoSound = 65535;

// The weapon object the Wraith mounts for a row.
enum WeaponKind : int32_t {
    kWeaponKindGun = 0,
    kWeaponKindShield = 1,
    kWeaponKindRemoteHealth = 2,
    kWeaponKindDisruptor = 4,
    kWeaponKindDropper = 5,
    kWeaponKindMineLayer = 6,
};

struct WeaponInfo {
    int32_t ownedAtStart;       // level starts at 0 (owned) on a campaign reset, else -1
    int32_t alwaysCarried;      // mounted even while the level is below 0, in the built-in slot
    int32_t offered;            // listed in the front end's technology and research lists
    int32_t noMuzzlePoints;     // both muzzles start at (0, 0, 0), not at model gun points
    int32_t muzzlePoint1;       // gun point of the Wraith model for muzzle 1
    int32_t muzzlePoint2;
    float muzzleOffset1[3];
    float muzzleOffset2[3];
    int32_t weaponKind;         // WeaponKind
    uint16_t firingSound;       // kNoSound: none
    int32_t twinMuzzles;        // gun: a second muzzle, both converging at the weapon's range
    int32_t singleLaunch;       // gun: one projectile per firing, the two muzzles in turn
    int32_t noteFiringTick;     // the Wraith records the tick when the weapon fired
    int32_t builtInSlot;        // 0 or 1: where an always-carried weapon sits while not owned
    int32_t hasProjectiles;     // fires objects of its own type code; pooled at mission start
    int32_t poolSize;           // projectiles pooled per projectile variant
    WeaponStats* statistics;    // one record per tech level, human players
    int32_t levelCount;
    const char* technologyModel;   // shown by the technology viewer, or null
    const char* displayName;       // shop, research and technology screens
    const char* shortName;         // HUD messages and weapon menu buttons
    int32_t ammoPerPowerUp;
    const ForceEffectKind* forceEffect;   // effect kind played on firing
};

extern WeaponInfo gWeaponTable[kWeaponCount];

// Fills rows 1..20 and the force effect of row 0; the table's static initialiser runs it.
void InitWeaponTable();

// Where the Wraith mounts a row's weapon object for a player with tech level `level`
// (negative: not owned). A row is mounted only when owned at start, always carried or
// owned; an always-carried row that is not owned goes to its built-in slot and leaves
// its weapon slot empty; an owned always-carried row takes its weapon slot and empties
// its built-in slot.
enum WeaponMount {
    kMountNone = 0,
    kMountWeaponSlot = 1,
    kMountBuiltInSlot = 2,
};
WeaponMount GetWeaponMount(int index, int level);

// Muzzle k (1 or 2) of a row: the model gun point the row names plus the row's offset, or
// the offset alone for a row without muzzle points. A gun point index outside the model's
// points counts as (0, 0, 0).
void GetWeaponMuzzle(int index, int k, const Vec3* gunPoints, int gunPointCount, Vec3* out);

// Whether the player pools projectiles of the row at mission start.
int WeaponMakesPool(int index, int level);

// The level a campaign reset gives the row: 0 when owned at start, else -1.
int WeaponStartLevel(int index);
