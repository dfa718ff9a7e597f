// The weapon table. Row 0 is constant data; the rest is filled by InitWeaponTable, which runs
// among the static initialisers so that the table is complete before the program starts.
#include "world/objects/weapontable.h"

#include "player/forceeffect.h"

// Keeps the fixed properties of each Wraith weapon and answers questions about mounting, muzzles,
// pooling and starting level from them. Row 0 is written out here, and InitWeaponTable copies the
// other rows from the compact kRows during static initialisation. The query functions check the
// index first and then only read the table, so they rely on that copy having run. The row's
// ownership flags and the caller's level, negative when not owned, decide the mounting and pooling
// answers.
WeaponInfo gWeaponTable[kWeaponCount] = {
    {1, 1, 1, 0, 0, 1, {0, 0, 0}, {0, 0, 0}, kWeaponKindGun, 0, 1, 1, 0, 0, 1, 5, nullptr, 3,
     "laser_cannon", "LASER", "laser", 100, nullptr},
};

namespace {

// The kRows entries are positional, so the order of these fields is the order of the columns. Many
// neighbours are plain integers, and swapping two of them would still compile while giving weapons
// wrong values.
struct WeaponRow {
    const char* displayName;
    const char* shortName;
    const char* technologyModel;
    int32_t owned, carried, offered, kind;
    uint16_t sound;
    int32_t pool, levels, ammo, forceKind;
    int32_t noMuzzlePoints, point1, point2;
    float offset1[3];
    float offset2[3];
    int32_t twin, single, noteTick;
};

constexpr uint16_t S = kNoSound;
const WeaponRow kRows[kWeaponCount] = {
    {"LASER", "laser", "laser_cannon", 1, 1, 1, 0, 0, 5, 3, 100, 10, 0, 0, 1, {0, 0, 0}, {0, 0, 0}, 1, 1, 0},
    {"JAEGER MISSILE", "JAEGER", "robo", 1, 1, 1, 0, 19, 5, 3, 100, 10, 0, 2, 3, {0, 0, 0}, {0, 0, 0}, 1, 0, 1},
    {"MORTAR", "MORTAR", nullptr, 0, 0, 1, 0, 89, 5, 3, 20, 0, 1, 0, 0, {0, 400, 400}, {0, 0, 0}, 0, 0, 0},
    {"FLACHETTE CANNON", "flachette", "Electric_pulse_Cannon", 0, 1, 1, 0, 16, 5, 3, 20, 10, 1, 0, 0, {0, -200, 0}, {0, 0, 0}, 0, 0, 0},
    {"MARAUDER", "marauder", "Marauder", 0, 0, 1, 0, 19, 5, 3, 50, 0, 0, 2, 3, {0, 0, 0}, {0, 0, 0}, 1, 1, 0},
    {"DEATH SHROUD", "DEATH SHROUD", "death_shroud_generator", 0, 1, 1, 1, 16, 5, 3, 10, 0, 1, 0, 0, {0, 0, 0}, {0, 0, 0}, 0, 0, 0},
    {"GOPHER", "GOPHER", "pmtw_main1", 0, 0, 1, 0, 19, 5, 3, 25, 4, 1, 0, 0, {0, -400, 400}, {0, 0, 0}, 0, 0, 0},
    {"MINE LAYER", "mine lyr", "wml1", 0, 0, 1, 6, 24, 5, 3, 20, 0, 1, 0, 0, {0, 400, 400}, {0, 0, 0}, 0, 0, 0},
    {"TACTICAL NUKE", "tac Nuke", "ptnw", 0, 0, 1, 5, 24, 3, 3, 20, 4, 1, 0, 0, {0, 400, 400}, {0, 0, 0}, 0, 0, 0},
    {"TOMAHAWK", "tomahawk", "tomahawk", 0, 0, 1, 0, 19, 5, 3, 3, 16, 0, 2, 3, {0, 0, 0}, {0, 0, 0}, 1, 1, 0},
    {"DISRUPTOR", "disruptor", "charged_partical_disruptor", 0, 1, 1, 4, 19, 5, 3, 100, 17, 1, 0, 0, {0, -125, 425}, {0, 0, 0}, 0, 0, 0},
    {"RECON PROBE", "recon", "wrp1", 1, 1, 1, 0, 17, 5, 3, 3, 0, 1, 0, 0, {0, 0, 0}, {0, 0, 0}, 0, 0, 0},
    {"REMOTE HEALTH", "rmt hlth", "wpu1", 1, 1, 1, 2, S, 0, 3, 1, 0, 0, 0, 0, {0, 0, 0}, {0, 0, 0}, 0, 0, 0},
    {"SHRIKE MISSILE", "SHRIKE", "Helix", 0, 0, 1, 0, 19, 5, 3, 100, 0, 0, 2, 3, {0, 0, 0}, {0, 0, 0}, 1, 0, 1},
    {"SPLINE GUN", "spline", nullptr, 0, 0, 1, 0, 16, 5, 3, 200, 5, 1, 0, 0, {74, 0, 500}, {0, 0, 0}, 0, 0, 0},
    {"CUPID MISSILE", "cupid", nullptr, 0, 0, 1, 0, 19, 5, 3, 100, 0, 0, 2, 3, {0, 0, 0}, {0, 0, 0}, 1, 1, 1},
    {"LAND MINE", "mine", nullptr, 0, 0, 1, 5, 87, 5, 3, 100, 0, 1, 0, 0, {0, 0, -400}, {0, 0, 0}, 0, 0, 0},
    {"FLAME GUN", "flame", nullptr, 0, 0, 1, 0, S, 5, 3, 200, 5, 1, 0, 0, {74, 0, 500}, {0, 0, 0}, 0, 0, 0},
    {"ANTI MATTER DISCS", "disc", nullptr, 0, 0, 1, 0, 5, 5, 3, 15, 0, 0, 0, 1, {0, 0, -200}, {0, 0, -200}, 1, 1, 0},
    {"ANVIL", "anvil", nullptr, 0, 0, 0, 0, 19, 5, 4, 10, 13, 1, 0, 0, {0, 0, 0}, {0, 0, 0}, 1, 1, 0},
    {"NEURO CANNON", "mindgun", nullptr, 0, 1, 0, 0, S, 3, 3, 200, 5, 1, 0, 0, {0, 0, 0}, {0, 0, 0}, 0, 0, 0},
};

// Copies one compact row into the full layout and derives from the index the two fields that kRows
// has no column for.
void FillRow(WeaponInfo& info, const WeaponRow& row, int index)
{
    info.ownedAtStart = row.owned;
    info.alwaysCarried = row.carried;
    info.offered = row.offered;
    info.noMuzzlePoints = row.noMuzzlePoints;
    info.muzzlePoint1 = row.point1;
    info.muzzlePoint2 = row.point2;
    for (int i = 0; i < 3; i++) {
        info.muzzleOffset1[i] = row.offset1[i];
        info.muzzleOffset2[i] = row.offset2[i];
    }
    info.weaponKind = row.kind;
    info.firingSound = row.sound;
    info.twinMuzzles = row.twin;
    info.singleLaunch = row.single;
    info.noteFiringTick = row.noteTick;
    // Index 10 is the one row put in built-in slot 1, so it can sit beside an always-carried
    // weapon in slot 0, such as row 5, while neither is owned.
    info.builtInSlot = index == 10 ? 1 : 0;
    // Row 12 makes no object of its own type code, so WeaponMakesPool refuses it at every level.
    info.hasProjectiles = index == 12 ? 0 : 1;
    info.poolSize = row.pool;
    info.statistics = nullptr;
    info.levelCount = row.levels;
    info.technologyModel = row.technologyModel;
    info.displayName = row.displayName;
    info.shortName = row.shortName;
    info.ammoPerPowerUp = row.ammo;
    info.forceEffect = &gForceEffectKinds[row.forceKind];
}

// Runs InitWeaponTable among the static initialisers.
struct WeaponTableInitialiser {
    // Safe to run before other files' initialisers: kRows is constant data, and the force effect
    // kinds are only pointed to here, not read.
    WeaponTableInitialiser() { InitWeaponTable(); }
} sWeaponTableInitialiser;

}  // namespace

void InitWeaponTable()
{
    for (int index = 1; index < kWeaponCount; index++) FillRow(gWeaponTable[index], kRows[index], index);
    // The force effect is the only value row 0 takes from kRows. Its other columns there are not
    // read, so a change to the laser belongs in gWeaponTable itself.
    gWeaponTable[0].forceEffect = &gForceEffectKinds[kRows[0].forceKind];
}

WeaponMount GetWeaponMount(int index, int level)
{
    if (index < 0 || index >= kWeaponCount) return kMountNone;
    const WeaponInfo& row = gWeaponTable[index];
    // For example, row 2 at level -1 is neither owned at start nor always carried and is not
    // mounted, while at level 0 it passes both tests and takes its weapon slot.
    if (!row.ownedAtStart && !row.alwaysCarried && level < 0) return kMountNone;
    // Row 5 is always carried: at level -1 it goes to the built-in slot, and from level 0 on to
    // the weapon slot.
    if (row.alwaysCarried && level < 0) return kMountBuiltInSlot;
    return kMountWeaponSlot;
}

void GetWeaponMuzzle(int index, int k, const Vec3* gunPoints, int gunPointCount, Vec3* out)
{
    *out = {0.0f, 0.0f, 0.0f};
    // The output is already zeroed, so a bad index or muzzle number yields the origin and not an
    // unset vector.
    if (index < 0 || index >= kWeaponCount || (k != 1 && k != 2))
        return;
    const WeaponInfo& row = gWeaponTable[index];
    const float* offset = k == 1 ? row.muzzleOffset1 : row.muzzleOffset2;
    if (!row.noMuzzlePoints) {
        int point = k == 1 ? row.muzzlePoint1 : row.muzzlePoint2;
        // A missing model or a point number out of range leaves the base at zero, and the offset
        // is still added. For row 18, muzzle 1 with gun point 0 at (10, 0, 500) and offset (0, 0,
        // -200) gives (10, 0, 300).
        if (gunPoints && point >= 0 && point < gunPointCount)
            *out = gunPoints[point];
    }
    out->x += offset[0];
    out->y += offset[1];
    out->z += offset[2];
}

int WeaponMakesPool(int index, int level)
{
    if (index < 0 || index >= kWeaponCount) return 0;
    const WeaponInfo& row = gWeaponTable[index];
    if (!row.hasProjectiles) return 0;
    // The same condition under which GetWeaponMount returns kMountNone; keep the two in step, or a
    // mounted weapon could lack its pooled projectiles.
    if (!row.alwaysCarried && !row.ownedAtStart && level < 0) return 0;
    return 1;
}

int WeaponStartLevel(int index)
{
    if (index < 0 || index >= kWeaponCount) return -1;
    return gWeaponTable[index].ownedAtStart ? 0 : -1;
}
