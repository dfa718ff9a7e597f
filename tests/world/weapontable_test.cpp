// The weapon table and the rules its readers apply to a row.
#include <gtest/gtest.h>

#include <string>

#include "player/forceeffect.h"
#include "world/objects/weapontable.h"

namespace {

// Some rows have no model name, and building a std::string from a null pointer is undefined. Going
// through strings also makes the comparison look at the text and not at the addresses.
std::string Name(const char* text) { return text ? text : "(null)"; }

// The table is complete before main runs: nothing here calls InitWeaponTable.
TEST(WeaponTable, RowsAsTheShopAndTheWraithSeeThem)
{
    struct Case {
        const char* displayName;
        const char* shortName;
        const char* model;
        int owned, carried, offered, kind, sound, pool, levels, ammo, force;
    };
    // A row's place in this array is its weapon index, which the tests below use directly: 0 is
    // the laser, 10 the disruptor, 12 the remote health, 18 the discs.
    const Case cases[kWeaponCount] = {
        {"LASER", "laser", "laser_cannon", 1, 1, 1, 0, 0, 5, 3, 100, 10},
        {"JAEGER MISSILE", "JAEGER", "robo", 1, 1, 1, 0, 19, 5, 3, 100, 10},
        {"MORTAR", "MORTAR", nullptr, 0, 0, 1, 0, 89, 5, 3, 20, 0},
        {"FLACHETTE CANNON", "flachette", "Electric_pulse_Cannon", 0, 1, 1, 0, 16, 5, 3, 20, 10},
        {"MARAUDER", "marauder", "Marauder", 0, 0, 1, 0, 19, 5, 3, 50, 0},
        {"DEATH SHROUD", "DEATH SHROUD", "death_shroud_generator", 0, 1, 1, 1, 16, 5, 3, 10, 0},
        {"GOPHER", "GOPHER", "pmtw_main1", 0, 0, 1, 0, 19, 5, 3, 25, 4},
        {"MINE LAYER", "mine lyr", "wml1", 0, 0, 1, 6, 24, 5, 3, 20, 0},
        {"TACTICAL NUKE", "tac Nuke", "ptnw", 0, 0, 1, 5, 24, 3, 3, 20, 4},
        {"TOMAHAWK", "tomahawk", "tomahawk", 0, 0, 1, 0, 19, 5, 3, 3, 16},
        {"DISRUPTOR", "disruptor", "charged_partical_disruptor", 0, 1, 1, 4, 19, 5, 3, 100, 17},
        {"RECON PROBE", "recon", "wrp1", 1, 1, 1, 0, 17, 5, 3, 3, 0},
        {"REMOTE HEALTH", "rmt hlth", "wpu1", 1, 1, 1, 2, 65535, 0, 3, 1, 0},
        {"SHRIKE MISSILE", "SHRIKE", "Helix", 0, 0, 1, 0, 19, 5, 3, 100, 0},
        {"SPLINE GUN", "spline", nullptr, 0, 0, 1, 0, 16, 5, 3, 200, 5},
        {"CUPID MISSILE", "cupid", nullptr, 0, 0, 1, 0, 19, 5, 3, 100, 0},
        {"LAND MINE", "mine", nullptr, 0, 0, 1, 5, 87, 5, 3, 100, 0},
        {"FLAME GUN", "flame", nullptr, 0, 0, 1, 0, 65535, 5, 3, 200, 5},
        {"ANTI MATTER DISCS", "disc", nullptr, 0, 0, 1, 0, 5, 5, 3, 15, 0},
        {"ANVIL", "anvil", nullptr, 0, 0, 0, 0, 19, 5, 4, 10, 13},
        {"NEURO CANNON", "mindgun", nullptr, 0, 1, 0, 0, 65535, 3, 3, 200, 5},
    };
    for (int i = 0; i < kWeaponCount; i++) {
        const WeaponInfo& row = gWeaponTable[i];
        const Case& c = cases[i];
        EXPECT_EQ(Name(row.displayName), Name(c.displayName)) << "row " << i;
        EXPECT_EQ(Name(row.shortName), Name(c.shortName)) << "row " << i;
        EXPECT_EQ(Name(row.technologyModel), Name(c.model)) << "row " << i;
        EXPECT_EQ(row.ownedAtStart, c.owned) << "row " << i;
        EXPECT_EQ(row.alwaysCarried, c.carried) << "row " << i;
        EXPECT_EQ(row.offered, c.offered) << "row " << i;
        EXPECT_EQ(row.weaponKind, c.kind) << "row " << i;
        EXPECT_EQ(row.firingSound, c.sound) << "row " << i;
        EXPECT_EQ(row.poolSize, c.pool) << "row " << i;
        EXPECT_EQ(row.levelCount, c.levels) << "row " << i;
        EXPECT_EQ(row.ammoPerPowerUp, c.ammo) << "row " << i;
        // The next line follows this pointer, so a null must stop the test. A weapon whose force
        // number is 0 still has to point at an entry.
        ASSERT_NE(row.forceEffect, nullptr) << "row " << i;
        EXPECT_EQ(row.forceEffect->number, uint32_t(c.force)) << "row " << i;
        // Row 12 is the one weapon without projectiles, and row 10 the one marked for the built-in
        // slot.
        EXPECT_EQ(row.hasProjectiles, i == 12 ? 0 : 1) << "row " << i;
        EXPECT_EQ(row.builtInSlot, i == 10 ? 1 : 0) << "row " << i;
    }
}

TEST(WeaponTable, MuzzlesAndFiringFlags)
{
    // A row either names two gun points on the model or sets noPoints and relies on its offsets. A
    // zero point is a real index, so it cannot serve as the mark for having none.
    struct Case {
        int noPoints, point1, point2;
        float o1[3], o2[3];
        int twin, single, note;
    };
    const Case cases[kWeaponCount] = {
        {0, 0, 1, {0, 0, 0}, {0, 0, 0}, 1, 1, 0},
        {0, 2, 3, {0, 0, 0}, {0, 0, 0}, 1, 0, 1},
        {1, 0, 0, {0, 400, 400}, {0, 0, 0}, 0, 0, 0},
        {1, 0, 0, {0, -200, 0}, {0, 0, 0}, 0, 0, 0},
        {0, 2, 3, {0, 0, 0}, {0, 0, 0}, 1, 1, 0},
        {1, 0, 0, {0, 0, 0}, {0, 0, 0}, 0, 0, 0},
        {1, 0, 0, {0, -400, 400}, {0, 0, 0}, 0, 0, 0},
        {1, 0, 0, {0, 400, 400}, {0, 0, 0}, 0, 0, 0},
        {1, 0, 0, {0, 400, 400}, {0, 0, 0}, 0, 0, 0},
        {0, 2, 3, {0, 0, 0}, {0, 0, 0}, 1, 1, 0},
        {1, 0, 0, {0, -125, 425}, {0, 0, 0}, 0, 0, 0},
        {1, 0, 0, {0, 0, 0}, {0, 0, 0}, 0, 0, 0},
        {0, 0, 0, {0, 0, 0}, {0, 0, 0}, 0, 0, 0},
        {0, 2, 3, {0, 0, 0}, {0, 0, 0}, 1, 0, 1},
        {1, 0, 0, {74, 0, 500}, {0, 0, 0}, 0, 0, 0},
        {0, 2, 3, {0, 0, 0}, {0, 0, 0}, 1, 1, 1},
        {1, 0, 0, {0, 0, -400}, {0, 0, 0}, 0, 0, 0},
        {1, 0, 0, {74, 0, 500}, {0, 0, 0}, 0, 0, 0},
        {0, 0, 1, {0, 0, -200}, {0, 0, -200}, 1, 1, 0},
        {1, 0, 0, {0, 0, 0}, {0, 0, 0}, 1, 1, 0},
        {1, 0, 0, {0, 0, 0}, {0, 0, 0}, 0, 0, 0},
    };
    for (int i = 0; i < kWeaponCount; i++) {
        const WeaponInfo& row = gWeaponTable[i];
        const Case& c = cases[i];
        EXPECT_EQ(row.noMuzzlePoints, c.noPoints) << "row " << i;
        // Point numbers mean nothing in a row that has no muzzle points, so they are compared only
        // for the others.
        if (!c.noPoints) {
            EXPECT_EQ(row.muzzlePoint1, c.point1) << "row " << i;
            EXPECT_EQ(row.muzzlePoint2, c.point2) << "row " << i;
        }
        // Offsets are checked in both kinds of row, because a row with gun points may add one too:
        // row 18 shifts both of its points by -200 in z.
        for (int k = 0; k < 3; k++) {
            EXPECT_EQ(row.muzzleOffset1[k], c.o1[k]) << "row " << i;
            EXPECT_EQ(row.muzzleOffset2[k], c.o2[k]) << "row " << i;
        }
        EXPECT_EQ(row.twinMuzzles, c.twin) << "row " << i;
        EXPECT_EQ(row.singleLaunch, c.single) << "row " << i;
        EXPECT_EQ(row.noteFiringTick, c.note) << "row " << i;
    }
}

// A weapon is mounted only when always fitted, held aside or owned; a held-aside weapon the
// player does not own waits in the built-in slot.
TEST(WeaponTable, MountingFollowsOwnership)
{
    struct Case {
        int index, level;
        WeaponMount mount;
    };
    // Level -1 means the player does not own the weapon; 0 and up mean owned. Rows 0, 3, 10, 12
    // and 20 are always carried, so they wait in the built-in slot when unowned, while 2 and 13
    // are not mounted at all. Indices 21 and -1 lie outside the table and must be answered without
    // reading a row.
    const Case cases[] = {
        {10, -1, kMountBuiltInSlot}, {10, 0, kMountWeaponSlot},   // disruptor
        {0, -1, kMountBuiltInSlot},  {0, 0, kMountWeaponSlot},    // laser
        {12, -1, kMountBuiltInSlot}, {12, 2, kMountWeaponSlot},   // remote health
        {20, -1, kMountBuiltInSlot}, {3, -1, kMountBuiltInSlot},
        {13, -1, kMountNone},        {13, 0, kMountWeaponSlot},   // shrike
        {2, -1, kMountNone},         {19, 3, kMountWeaponSlot},
        {21, 0, kMountNone},         {-1, 0, kMountNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetWeaponMount(c.index, c.level), c.mount) << "row " << c.index << " level " << c.level;
    EXPECT_EQ(gWeaponTable[10].builtInSlot, 1);
}

TEST(WeaponTable, MuzzlesFromGunPointsAndOffsets)
{
    // Points 0 and 1 form one left and right pair, 2 and 3 another. Row 0 uses the first pair and
    // row 1 the second.
    const Vec3 points[4] = {{10, 20, 30}, {-10, 20, 30}, {50, 5, 60}, {-50, 5, 60}};
    struct Case {
        int index, k;
        float expected[3];
    };
    // A row with gun points adds its offset to the point: for row 18, 30 - 200 = -170. Row 12
    // names point 0 for both muzzles, so they coincide. Row 2 has no points and gives its offsets
    // as they are, which puts its second muzzle at the origin.
    const Case cases[] = {
        {0, 1, {10, 20, 30}},   {0, 2, {-10, 20, 30}},   {1, 2, {-50, 5, 60}},
        {18, 1, {10, 20, -170}}, {18, 2, {-10, 20, -170}},
        {12, 1, {10, 20, 30}},  {12, 2, {10, 20, 30}},
        {2, 1, {0, 400, 400}},  {2, 2, {0, 0, 0}},       {10, 1, {0, -125, 425}},
    };
    for (const Case& c : cases) {
        // The 99s show up in the comparison if a component is left unwritten.
        Vec3 out = {99, 99, 99};
        GetWeaponMuzzle(c.index, c.k, points, 4, &out);
        EXPECT_EQ(out.x, c.expected[0]) << "row " << c.index << " muzzle " << c.k;
        EXPECT_EQ(out.y, c.expected[1]) << "row " << c.index << " muzzle " << c.k;
        EXPECT_EQ(out.z, c.expected[2]) << "row " << c.index << " muzzle " << c.k;
    }
    // A model with fewer gun points than the row names gives the offset alone.
    Vec3 out = {99, 99, 99};
    // The second muzzle of row 18 names point 1, but the model has only point 0. The index has to
    // be checked against the count before the array is read.
    GetWeaponMuzzle(18, 2, points, 1, &out);
    EXPECT_EQ(out.x, 0.0f);
    EXPECT_EQ(out.z, -200.0f);
    // With a count of 0 the point array may be null and must not be touched. Row 1 has no offset,
    // so the result is zero.
    GetWeaponMuzzle(1, 1, nullptr, 0, &out);
    EXPECT_EQ(out.x, 0.0f);
}

TEST(WeaponTable, PoolsAndCampaignReset)
{
    struct Case {
        int index, level, pools, startLevel;
    };
    // A pool needs a weapon with projectiles that is owned, owned at start or always carried. Row
    // 12 fails the first condition at any level. Row 3 gets a pool while unowned because it is
    // carried, yet its start level stays -1: only weapons owned at start begin at 0.
    const Case cases[] = {
        {12, 0, 0, 0}, {12, -1, 0, 0},  // no projectiles
        {0, -1, 1, 0}, {11, -1, 1, 0},  // owned at start
        {3, -1, 1, -1}, {20, -1, 1, -1}, // always carried
        {13, -1, 0, -1}, {13, 0, 1, -1}, {19, 1, 1, -1},
    };
    for (const Case& c : cases) {
        // The start level depends on the row alone, so row 13 gives -1 in both of its cases
        // although the level passed for the pool differs.
        EXPECT_EQ(WeaponMakesPool(c.index, c.level), c.pools) << "row " << c.index << " level " << c.level;
        EXPECT_EQ(WeaponStartLevel(c.index), c.startLevel) << "row " << c.index;
    }
}

}  // namespace
