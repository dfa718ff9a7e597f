// The statistics tables: the setters' tenths, the fill chain, the tables as the players
// read them, the computed shot lives, the carrier arrays, the texts from string bank 5 and
// the campaign caps.
#include "units/unitstats.h"

#include "content/bankwriter.h"
#include "platform/stringtable.h"
#include "support/process.h"
#include "world/objects/objtype.h"
#include "world/objects/weaponrecord.h"
#include "world/sides/player.h"
#include "world/objects/weapontable.h"

#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

TEST(UnitStatsRecordTest, SettersStoreTenthsOfTheScaledAttributes)
{
    struct Case {
        int index;
        int32_t given, stored;
    };
    const Case unitCases[] = {{0, 250, 2500}, {1, 7, 70}, {2, 7, 7}, {4, 75, 75},
                              {10, 45, 450}, {17, 250, 2500}, {19, 1500, 1500}, {21, 60, 60}};
    for (const Case& c : unitCases) {
        UnitStats s;
        s.SetBase(c.index, c.given);
        s.SetUpgraded(c.index, c.given + 1);
        EXPECT_EQ(s.Get(c.index), c.stored) << c.index;
        EXPECT_EQ(s.Get(c.index + kUnitStatUpgraded), c.stored == c.given ? c.given + 1 : (c.given + 1) * 10)
            << c.index;
    }
    const Case weaponCases[] = {{0, 35, 350}, {1, 7, 7}, {6, -1, -1}, {9, 10000, 100000}, {11, 6144, 6144}};
    for (const Case& c : weaponCases) {
        WeaponStats s;
        s.SetBase(c.index, c.given);
        EXPECT_EQ(s.Get(c.index), c.stored) << c.index;
        EXPECT_EQ(s.Get(c.index + kWeaponStatCount), kStatUnset) << c.index;
    }
    // Outside the halves nothing is stored and nothing is read.
    UnitStats s;
    s.SetBase(22, 5);
    s.SetBase(-1, 5);
    EXPECT_EQ(s.Get(22), kStatUnset);
    EXPECT_EQ(s.Get(44), 0);
    EXPECT_EQ(s.Get(-1), 0);
}

TEST(UnitStatsRecordTest, FillUnsetTakesTheParentsBaseAndItsOwnBaseForTheUpgradedHalf)
{
    UnitStats first, second, third;
    first.SetBase(kUnitStatHitPoints, 100);
    first.SetUpgraded(kUnitStatSpeed, 77);
    first.FillUnset(nullptr);
    for (int i = 0; i < kUnitStatCount; ++i) {
        int32_t base = i == kUnitStatHitPoints ? 1000 : kDefaultUnitRecord[i];
        EXPECT_EQ(first.Get(i), base) << i;
        EXPECT_EQ(first.Get(i + kUnitStatUpgraded), i == kUnitStatSpeed ? 77 : base) << i;
    }
    // A record that sets nothing equals its predecessor's base in both halves (never the
    // predecessor's upgraded half).
    second.FillUnset(&first);
    for (int i = 0; i < kUnitStatCount; ++i) {
        EXPECT_EQ(second.Get(i), first.Get(i)) << i;
        EXPECT_EQ(second.Get(i + kUnitStatUpgraded), first.Get(i)) << i;
    }
    // A base set on a later level carries into its own upgraded half.
    third.SetBase(kUnitStatSpeed, 12);
    third.FillUnset(&second);
    EXPECT_EQ(third.Get(kUnitStatSpeed + kUnitStatUpgraded), 12);

    WeaponStats w, next;
    w.SetUpgraded(kWeaponStatAmmo, 1);
    w.FillUnset(nullptr);
    next.FillUnset(&w);
    for (int i = 0; i < kWeaponStatCount; ++i) {
        EXPECT_EQ(w.Get(i), kDefaultWeaponRecord[i]) << i;
        EXPECT_EQ(next.Get(i + kWeaponStatCount), kDefaultWeaponRecord[i]) << i;
    }
    EXPECT_EQ(w.Get(kWeaponStatAmmo + kWeaponStatCount), 1);
}

// The tables built for the ten players, read through their lookups.
class StatsTablesTest : public testing::Test {
protected:
    void SetUp() override
    {
        BuildObjectTypeTable();
        InitUnitStatsTables();
        CreatePlayers();
    }
    void TearDown() override { DeletePlayers(); }

    static Player* Human() { return gPlayers[0]; }
    static Player* Imperium() { return gPlayers[8]; }
    static Player* Rebels() { return gPlayers[9]; }
    static void SetLevel(Player* p, int type, int level) { p->m_techLevels[type] = level; }
};

TEST_F(StatsTablesTest, NoRecordInUseIsLeftUnset)
{
    auto checkUnits = [](const UnitStats* records, int count, const char* what, int type) {
        for (int level = 0; level < count; ++level)
            for (int i = 0; i < 2 * kUnitStatCount; ++i)
                EXPECT_NE(records[level].Get(i), kStatUnset) << what << " type " << type << " level " << level
                                                              << " attribute " << i;
    };
    for (int type = 0; type < kObjectTypeCount; ++type) {
        const ObjectTypeInfo& row = gObjectTypes[type];
        if (row.humanStats)
            checkUnits(row.humanStats, row.humanLevelCount, "human", type);
        if (row.imperiumStats)
            checkUnits(row.imperiumStats, row.imperiumLevelCount, "Imperium", type);
        if (row.rebelStats)
            checkUnits(row.rebelStats, row.rebelLevelCount, "rebel", type);
    }
    checkUnits(gNeutralBuildingStats, kNeutralBuildingRecords, "neutral", 80);
    checkUnits(gHealthBuildingStats, kHealthBuildingRecords, "health", 77);
    checkUnits(gSceneryStats, kSceneryRecords, "scenery", 108);
    checkUnits(gArtifactStats, kArtifactRecords, "artifact", 127);
    checkUnits(&DefaultUnitStats, 1, "generic", -1);

    auto checkWeapons = [](const WeaponStats* records, int count, const char* what, int id) {
        ASSERT_NE(records, nullptr) << what << " " << id;
        for (int level = 0; level < count; ++level)
            for (int i = 0; i < 2 * kWeaponStatCount; ++i)
                EXPECT_NE(records[level].Get(i), kStatUnset) << what << " " << id << " level " << level << " attribute "
                                                             << i;
    };
    for (int w = 0; w < kWeaponCount; ++w)
        checkWeapons(gWeaponTable[w].statistics, gWeaponTable[w].levelCount, "weapon", w);
    for (int a = 0; a < kSideWeaponArrayCount; ++a) {
        for (const WeaponStatsArray* side : {gHumanWeaponStats, gImperiumWeaponStats, gRebelWeaponStats})
            if (side[a].records)
                checkWeapons(side[a].records, side[a].levelCount, "carrier array", a);
    }
}

TEST_F(StatsTablesTest, LookupsAnswerTheSidesRecordsOrTheGenericOne)
{
    SetLevel(Human(), 21, 2);
    EXPECT_EQ(Human()->GetStat(21, kUnitStatHitPoints, 0), 30000);
    EXPECT_EQ(Human()->GetStat(21, kUnitStatHitPoints, 1), 30000);

    // Types without an array for the side, and codes of 54 or more, answer the default
    // record in both halves (the generic record).
    struct Case {
        Player* (*player)();
        int type;
    };
    const Case generic[] = {{Human, 32}, {Human, 54}, {Human, 80}, {Human, 127}, {Imperium, 38},
                            {Imperium, 60}, {Rebels, 30}, {Rebels, 16}, {Imperium, 3}};
    for (const Case& c : generic) {
        Player* p = c.player();
        EXPECT_EQ(p->GetStatsRecord(c.type), &DefaultUnitStats) << c.type;
        for (int i = 0; i < kUnitStatCount; ++i) {
            EXPECT_EQ(p->GetStat(c.type, i, 0), kDefaultUnitRecord[i]) << c.type << " " << i;
            EXPECT_EQ(p->GetStat(c.type, i, 1), kDefaultUnitRecord[i]) << c.type << " " << i;
        }
    }
    EXPECT_EQ(DefaultUnitStats.Get(kUnitStatHitPoints), 250);   // stored as listed

    // The player light tank is one array for both sides.
    for (int level = 0; level < 4; ++level) {
        SetLevel(Human(), 51, level);
        SetLevel(Imperium(), 51, level);
        EXPECT_EQ(Human()->GetStatsRecord(51), Imperium()->GetStatsRecord(51)) << level;
        for (int i = 0; i < kUnitStatCount; ++i)
            EXPECT_EQ(Human()->GetStat(51, i, 0), Imperium()->GetStat(51, i, 0)) << level << " " << i;
    }

    // A booster building is governed by its unit's level.
    SetLevel(Human(), 22, 2);
    EXPECT_EQ(Human()->GetStatsRecord(41), &gObjectTypes[41].humanStats[2]);
    EXPECT_EQ(Human()->GetStat(41, kUnitStatHitPoints, 0), 7500);

    // A level outside the array answers the generic record.
    SetLevel(Human(), 23, 4);
    EXPECT_EQ(Human()->GetStatsRecord(23), &DefaultUnitStats);
    SetLevel(Human(), 23, -1);
    EXPECT_EQ(Human()->GetStatsRecord(23), &DefaultUnitStats);
}

TEST_F(StatsTablesTest, GivenAttributesLandInTheirSidesRecords)
{
    struct Case {
        Player* (*player)();
        int type, level, index, upgraded;
        int32_t expected;
    };
    const Case cases[] = {
        {Human, 22, 0, kUnitStatHitPoints, 0, 330},     {Imperium, 22, 3, kUnitStatSpeed, 0, 58},
        {Rebels, 22, 2, kUnitStatModelVariant, 0, 3},   {Human, 23, 1, kUnitStatSpeed, 0, 58},
        {Imperium, 23, 2, kUnitStatTurnRate, 0, 25},    {Rebels, 23, 3, kUnitStatPitchRate, 0, 8},
        {Human, 24, 1, kUnitStatArmorClass, 0, 5},      {Human, 25, 3, kUnitStatTurnRate, 0, 5},
        {Rebels, 26, 3, kUnitStatHitPoints, 0, 750},    {Imperium, 29, 0, kUnitStatHitPoints, 0, 50000},
        {Imperium, 30, 1, kUnitStatPitchRate, 0, 7},    {Human, 31, 4, kUnitStatModelVariant, 0, 4},
        {Rebels, 31, 0, kUnitStatSpeed, 0, 6},          {Rebels, 32, 2, kUnitStatHitPoints, 0, 9500},
        {Human, 44, 0, kUnitStatHitPoints, 0, 3000},    {Human, 46, 3, kUnitStatResearchCost, 0, 49},
        {Imperium, 47, 0, kUnitStatSpeed, 0, 1875},     {Human, 48, 2, kUnitStatPrice, 0, 50},
        {Imperium, 49, 0, kUnitStatArmorClass, 0, 8},   {Imperium, 50, 3, kUnitStatSpeed, 0, 60},
        {Imperium, 52, 1, kUnitStatHitPoints, 0, 2500}, {Human, 21, 3, kUnitStatResearchCost, 0, 135},
        // The built-in guns; the Imperium's and the rebels' soldiers, tanks, gunships and
        // bombers carry the human gun of their level.
        {Human, 22, 3, kUnitStatShotDamage, 0, 160},    {Rebels, 22, 1, kUnitStatShotSpeed, 0, 150},
        {Imperium, 23, 2, kUnitStatShotDamage, 0, 980}, {Rebels, 24, 3, kUnitStatShotDamageKind, 0, 6},
        {Imperium, 25, 1, kUnitStatBlastDamage, 0, 3200}, {Human, 25, 0, kUnitStatBlastSize, 0, 1500},
        {Human, 30, 3, kUnitStatShotLife, 0, 85},       {Imperium, 30, 0, kUnitStatShotVariant, 0, 3},
        {Imperium, 50, 2, kUnitStatShotLife, 0, 40},    {Human, 24, 2, kUnitStatReloadTicks, 0, 42},
        // Only the human gunship's level 1 differs in its upgraded half.
        {Human, 24, 1, kUnitStatDamageReduction, 1, 70}, {Human, 24, 1, kUnitStatReloadTicks, 1, 31},
        {Human, 24, 1, kUnitStatDamageReduction, 0, 0}, {Human, 24, 2, kUnitStatReloadTicks, 1, 42},
    };
    for (const Case& c : cases) {
        Player* p = c.player();
        SetLevel(p, gObjectTypes[c.type].techLevelSlot, c.level);
        EXPECT_EQ(p->GetStat(c.type, c.index, c.upgraded), c.expected)
            << "slot " << p->m_slot << " type " << c.type << " level " << c.level << " attribute " << c.index;
    }
}

TEST_F(StatsTablesTest, ShotLivesAreRangesOverSpeed)
{
    const int32_t heavyTank[4] = {53, 45, 40, 35};
    const int32_t lightTank[4] = {20, 24, 20, 17};
    for (int level = 0; level < 4; ++level) {
        SetLevel(Human(), 23, level);
        SetLevel(Human(), 51, level);
        EXPECT_EQ(Human()->GetStat(23, kUnitStatShotLife, 0), heavyTank[level]) << level;
        EXPECT_EQ(Human()->GetStat(51, kUnitStatShotLife, 0), lightTank[level]) << level;
    }
}

TEST_F(StatsTablesTest, EveryModelVariantNamesAModelOfItsType)
{
    auto check = [](const UnitStats* records, int count, int variants, const char* what, int type) {
        for (int level = 0; records && level < count; ++level)
            for (int half : {0, kUnitStatUpgraded}) {
                int v = records[level].Get(half + kUnitStatModelVariant);
                EXPECT_GE(v, 0) << what << " type " << type << " level " << level;
                EXPECT_LT(v, variants) << what << " type " << type << " level " << level;
            }
    };
    for (int type = 0; type < kObjectTypeCount; ++type) {
        const ObjectTypeInfo& row = gObjectTypes[type];
        // Types drawn from models: their variants are the names the row gives.
        if (!row.modelNames)
            continue;
        check(row.humanStats, row.humanLevelCount, row.variantCount, "human", type);
        check(row.imperiumStats, row.imperiumLevelCount, row.variantCount, "Imperium", type);
        check(row.rebelStats, row.rebelLevelCount, row.variantCount, "rebel", type);
    }
    check(gNeutralBuildingStats, kNeutralBuildingRecords, gObjectTypes[80].variantCount, "neutral", 80);
    check(gSceneryStats, kSceneryRecords, gObjectTypes[108].variantCount, "scenery", 108);
}

TEST_F(StatsTablesTest, TankAndTurretGunsFireAtEveryFieldedLevel)
{
    for (Player* p : {Human(), Imperium(), Rebels()}) {
        for (int type : {23, 26, 27, 28, 29, 30, 50, 51, 52}) {
            int count = 0;
            UnitStats* records = nullptr;
            const ObjectTypeInfo& row = gObjectTypes[type];
            if (p == Human())
                records = row.humanStats, count = row.humanLevelCount;
            else if (p == Imperium())
                records = row.imperiumStats, count = row.imperiumLevelCount;
            else
                records = row.rebelStats, count = row.rebelLevelCount;
            for (int level = 0; records && level < count; ++level) {
                const UnitStats& s = records[level];
                for (int half : {0, kUnitStatUpgraded}) {
                    EXPECT_GT(s.Get(half + kUnitStatReloadTicks), 0) << type << " " << level;
                    EXPECT_GT(s.Get(half + kUnitStatShotLife) * s.Get(half + kUnitStatShotSpeed), 0)
                        << type << " " << level;
                }
            }
        }
    }
}

TEST_F(StatsTablesTest, CarrierArraysStartFromTheWeaponTable)
{
    // The weapon table's arrays; the flame gun's serves the mind gun.
    SetLevel(Human(), 0, 2);
    EXPECT_EQ(Human()->GetWeaponStat(0, 21, kWeaponStatShotDamage), 90);
    EXPECT_EQ(Human()->GetWeaponStat(0, 21, kWeaponStatShotDamage + kWeaponStatCount), 90);
    EXPECT_EQ(gWeaponTable[20].statistics, gWeaponTable[17].statistics);
    EXPECT_EQ(gWeaponTable[19].statistics[3].Get(kWeaponStatBlastDamage), 100000);

    // The human soldier's missile: base damage 100 at every level, its own upgraded damage,
    // and upgraded ammunition 1 where the base has none.
    const int32_t upgradedDamage[4] = {550, 850, 700, 1000};
    for (int level = 0; level < 4; ++level) {
        SetLevel(Human(), 22, level);
        EXPECT_EQ(Human()->GetWeaponStat(9, 22, kWeaponStatShotDamage), 100) << level;
        EXPECT_EQ(Human()->GetWeaponStat(9, 22, kWeaponStatShotDamage + kWeaponStatCount), upgradedDamage[level]);
        EXPECT_EQ(Human()->GetWeaponStat(9, 22, kWeaponStatAmmo), 0) << level;
        EXPECT_EQ(Human()->GetWeaponStat(9, 22, kWeaponStatAmmo + kWeaponStatCount), 1) << level;
        EXPECT_EQ(Human()->GetWeaponStat(9, 22, kWeaponStatShotLife), 220) << level;
    }
    // The Imperium soldier's mine: its blast in both halves; the rest the weapon table's,
    // its level 3 the table's last level.
    const int32_t blast[4] = {500, 550, 600, 650}, upgradedBlast[4] = {700, 750, 800, 850};
    const int32_t ammo[4] = {0, 55, 75, 75};
    for (int level = 0; level < 4; ++level) {
        SetLevel(Imperium(), 22, level);
        EXPECT_EQ(Imperium()->GetWeaponStat(16, 22, kWeaponStatBlastDamage), blast[level]);
        EXPECT_EQ(Imperium()->GetWeaponStat(16, 22, kWeaponStatBlastDamage + kWeaponStatCount), upgradedBlast[level]);
        EXPECT_EQ(Imperium()->GetWeaponStat(16, 22, kWeaponStatAmmo), ammo[level]);
        EXPECT_EQ(Imperium()->GetWeaponStat(16, 22, kWeaponStatAmmo + kWeaponStatCount), level == 0 ? 1 : ammo[level]);
    }
    // A carrier array whose halves agree keeps no ammunition in its upgraded half either.
    EXPECT_EQ(gRebelWeaponStats[kSoldierMissileStats].records[0].Get(kWeaponStatAmmo + kWeaponStatCount), 0);
    // The Imperium's own mines are the weapon table's array.
    EXPECT_EQ(gImperiumWeaponStats[kMineStats].records, gWeaponTable[16].statistics);
    EXPECT_EQ(gHumanWeaponStats[kMineLayerStats].levelCount, 3);
    // A weapon the side does not serve answers 0.
    EXPECT_EQ(Rebels()->GetWeaponStat(13, 24, kWeaponStatShotSpeed), 0);
}

// Each weapon's ammunition by level, as its record takes it (-1 unlimited, 0 none: the mortar,
// the gopher, the mine layer, the tomahawk, the probe, the discs and the anvil carry none at
// any level, and the flachette, the shrike, the spline and flame guns and the land mine none
// at level 0).
TEST_F(StatsTablesTest, WeaponRecordsCarryTheTablesAmmunitionByLevel)
{
    struct Row {
        int weapon;
        int32_t ammo[4];
    };
    const Row rows[] = {
        {0, {-1, -1, -1}},   {1, {150, 180, 210}}, {2, {0, 0, 0}},      {3, {0, 120, 120}},
        {4, {150, 150, 150}}, {5, {-1, -1, -1}},   {6, {0, 0, 0}},      {7, {0, 0, 0}},
        {8, {1, 8, 10}},     {9, {0, 0, 0}},       {10, {100, 150, 200}}, {11, {0, 0, 0}},
        {12, {1, 2, 3}},     {13, {0, 200, 200}},  {14, {0, 240, 320}}, {15, {80, 150, 150}},
        {16, {0, 55, 75}},   {17, {0, 300, 400}},  {18, {0, 0, 0}},     {19, {0, 0, 0, 0}},
        {20, {0, 300, 400}},
    };
    for (const Row& r : rows) {
        ASSERT_EQ(gWeaponTable[r.weapon].levelCount, r.weapon == 19 ? 4 : 3) << r.weapon;
        for (int level = 0; level < gWeaponTable[r.weapon].levelCount; ++level) {
            const WeaponStats& stats = gWeaponTable[r.weapon].statistics[level];
            EXPECT_EQ(stats.Get(kWeaponStatAmmo), r.ammo[level]) << "weapon " << r.weapon << " level " << level;
            EXPECT_EQ(stats.Get(kWeaponStatAmmo + kWeaponStatCount), r.ammo[level]) << "weapon " << r.weapon;
            WeaponRecord record;
            record.SetFromWeaponStats(uint8_t(r.weapon), stats.m_attributes, 1, 0);
            EXPECT_EQ(record.m_ammunition, r.ammo[level]) << "weapon " << r.weapon << " level " << level;
            EXPECT_EQ(record.m_life, stats.Get(kWeaponStatShotLife)) << "weapon " << r.weapon;
        }
    }
}

TEST_F(StatsTablesTest, AavWeaponFlagsAndTechLevelCaps)
{
    for (int level = 0; level < 4; ++level) {
        EXPECT_EQ(gHumanAavWeaponFlags[0][level], 0);
        EXPECT_EQ(gHumanAavWeaponFlags[1][level], 1);
        EXPECT_EQ(gImperiumAavWeaponFlags[0][level], 1);
        EXPECT_EQ(gRebelAavWeaponFlags[2][level], 0);
    }
    struct Case {
        int type, campaign;
        int32_t cap;
    };
    const Case cases[] = {{0, 0, 0},  {1, 2, 1},   {5, 0, -1},  {7, 2, 1},  {8, 1, -1}, {8, 2, TechLevelCapNone},
                          {10, 1, 0}, {12, 2, 2},  {13, 0, -1}, {22, 1, 2}, {23, 2, 1}, {28, 0, -1},
                          {47, 1, 0}, {51, 2, 2},  {2, 0, TechLevelCapNone}, {53, 1, TechLevelCapNone},
                          {54, 0, TechLevelCapNone}, {21, 3, TechLevelCapNone}, {-1, 0, TechLevelCapNone}};
    for (const Case& c : cases)
        EXPECT_EQ(GetTechLevelCap(c.type, c.campaign), c.cap) << c.type << " " << c.campaign;
    EXPECT_EQ(GetTechShopRowCount(), 51);
}

// Texts: two ids a record of bank 5, the human unit arrays in type order, then the weapon
// table's arrays.
TEST(StatsTextsTest, RecordsTakeTheirTextsFromBankFive)
{
    TempDir dir;
    char oldDir[4096];
    ASSERT_NE(getcwd(oldDir, sizeof oldDir), nullptr);
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    kit::StringBankWriter bank;
    for (int i = 0; i < kStringBankSizes[5]; ++i)
        ASSERT_TRUE(bank.Add("text " + std::to_string(i)));
    ASSERT_TRUE(bank.Write(dir.File("fonts/strtech.txt")));
    gStringTable = new StringTable;

    BuildObjectTypeTable();
    InitUnitStatsTables();
    struct Case {
        const char* primary;
        const char* secondary;
        const char* expectedPrimary;
    };
    const Case cases[] = {
        {gObjectTypes[21].humanStats[0].m_pPrimaryText, gObjectTypes[21].humanStats[0].m_pSecondaryText, "text 0"},
        {gObjectTypes[21].humanStats[3].m_pPrimaryText, gObjectTypes[21].humanStats[3].m_pSecondaryText, "text 6"},
        {gObjectTypes[22].humanStats[0].m_pPrimaryText, gObjectTypes[22].humanStats[0].m_pSecondaryText, "text 8"},
        {gObjectTypes[51].humanStats[3].m_pPrimaryText, gObjectTypes[51].humanStats[3].m_pSecondaryText, "text 200"},
        {gWeaponTable[0].statistics[0].m_pPrimaryText, gWeaponTable[0].statistics[0].m_pSecondaryText, "text 202"},
        {gWeaponTable[19].statistics[3].m_pPrimaryText, gWeaponTable[19].statistics[3].m_pSecondaryText, "text 322"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.primary, nullptr) << c.expectedPrimary;
        ASSERT_NE(c.secondary, nullptr) << c.expectedPrimary;
        EXPECT_STREQ(c.primary, c.expectedPrimary);
        EXPECT_EQ(std::stoi(c.secondary + 5), std::stoi(c.primary + 5) + 1) << c.expectedPrimary;
    }
    // A bank of the size the demo writes holds a text for every record that takes one.
    for (int type = 0; type < kTechLevelCapTypes; ++type)
        for (int level = 0; gObjectTypes[type].humanStats && level < gObjectTypes[type].humanLevelCount; ++level)
            EXPECT_NE(gObjectTypes[type].humanStats[level].m_pSecondaryText, nullptr) << type << " " << level;
    for (int w = 0; w < kWeaponCount; ++w)
        for (int level = 0; level < gWeaponTable[w].levelCount; ++level)
            EXPECT_NE(gWeaponTable[w].statistics[level].m_pSecondaryText, nullptr) << w << " " << level;
    // Other sides' records and carrier arrays carry no texts.
    EXPECT_EQ(gObjectTypes[22].imperiumStats[0].m_pPrimaryText, nullptr);
    EXPECT_EQ(gHumanWeaponStats[kSoldierMissileStats].records[0].m_pPrimaryText, nullptr);

    delete gStringTable;
    gStringTable = nullptr;
    InitUnitStatsTables();   // no texts to point at any more
    EXPECT_EQ(gObjectTypes[21].humanStats[0].m_pPrimaryText, nullptr);
    EXPECT_EQ(chdir(oldDir), 0);
}

}  // namespace

namespace {

// The records of the type on the player's side, with their count.
std::pair<const UnitStats*, int> SideRecords(int slot, int type)
{
    const ObjectTypeInfo& row = gObjectTypes[type];
    if (slot < 8)
        return {row.humanStats, row.humanLevelCount};
    if (slot == 8)
        return {row.imperiumStats, row.imperiumLevelCount};
    return {row.rebelStats, row.rebelLevelCount};
}

}  // namespace

TEST_F(StatsTablesTest, GroundUnitsHaveTheirGunsMinesAndSpeedsAtEveryFieldedLevel)
{
    struct Case {
        int slot, type;
        bool gun, speed;
    };
    // Soldiers of every side fire and run; the launcher's speed is the charge it needs; the
    // Imperium's trucks drive.
    const Case cases[] = {{0, 22, true, true}, {8, 22, true, true}, {9, 22, true, true},
                          {0, 47, false, true}, {8, 47, false, true}, {8, 31, false, true}};
    for (const Case& c : cases) {
        auto [records, count] = SideRecords(c.slot, c.type);
        ASSERT_NE(records, nullptr) << c.slot << " " << c.type;
        for (int level = 0; level < count; ++level)
            for (int half : {0, kUnitStatUpgraded}) {
                const UnitStats& s = records[level];
                if (c.gun) {
                    EXPECT_GT(s.Get(half + kUnitStatReloadTicks), 0) << c.type << " " << level;
                    EXPECT_GT(s.Get(half + kUnitStatShotLife) * s.Get(half + kUnitStatShotSpeed), 0)
                        << c.type << " " << level;
                }
                if (c.speed) {
                    EXPECT_GT(s.Get(half + kUnitStatSpeed), 0) << c.slot << " " << c.type << " " << level;
                }
            }
    }
    // The soldier's tomahawk and mine records exist for every side that fields soldiers; the
    // tomahawk flies.
    for (Player* p : {Human(), Imperium(), Rebels()}) {
        const WeaponStats* tomahawk = p->GetWeaponStatsRecord(9, 22);
        ASSERT_NE(tomahawk, nullptr) << p->m_slot;
        EXPECT_GT(tomahawk->Get(kWeaponStatShotLife) * tomahawk->Get(kWeaponStatShotSpeed), 0) << p->m_slot;
        EXPECT_NE(p->GetWeaponStatsRecord(16, 22), nullptr) << p->m_slot;
    }
}

TEST_F(StatsTablesTest, BuildingRecordsServeTheirBuildingsAtEveryFieldedLevel)
{
    // Turrets and towers fire at every level (TankAndTurretGunsFireAtEveryFieldedLevel).
    // Every side's jammer has a circle and a shot type in both halves.
    for (int slot : {0, 8, 9}) {
        auto [records, count] = SideRecords(slot, 49);
        ASSERT_NE(records, nullptr) << slot;
        ASSERT_GT(count, 0) << slot;
        for (int level = 0; level < count; ++level)
            for (int half : {0, kUnitStatUpgraded}) {
                EXPECT_GT(records[level].Get(half + kUnitStatBlastSize), 0) << slot << " " << level;
                EXPECT_GT(records[level].Get(half + kUnitStatShotType), 0) << slot << " " << level;
            }
    }
    // The human energy building's transfer grows with its level.
    auto [energy, energyLevels] = SideRecords(0, 46);
    ASSERT_EQ(energyLevels, 4);
    const int32_t speed[4] = {7, 9, 11, 13};
    for (int level = 0; level < 4; ++level)
        EXPECT_EQ(energy[level].Get(kUnitStatSpeed), speed[level]) << level;

    // The fixed records: every neutral building alike but the ninth's armour, the health
    // buildings' hit points by variant; each record's variant is its index.
    for (int i = 0; i < kNeutralBuildingRecords; ++i) {
        const UnitStats& s = gNeutralBuildingStats[i];
        EXPECT_EQ(s.Get(kUnitStatHitPoints), 10000) << i;
        EXPECT_EQ(s.Get(kUnitStatDamageReduction), 0) << i;
        EXPECT_EQ(s.Get(kUnitStatArmorClass), i == 9 ? 16 : 13) << i;
        EXPECT_EQ(s.Get(kUnitStatModelVariant), i) << i;
    }
    ASSERT_EQ(kHealthBuildingRecords, 3);
    const int32_t health[3] = {5000, 7500, 10000};
    for (int i = 0; i < kHealthBuildingRecords; ++i) {
        const UnitStats& s = gHealthBuildingStats[i];
        EXPECT_EQ(s.Get(kUnitStatHitPoints), health[i]) << i;
        EXPECT_EQ(s.Get(kUnitStatDamageReduction), 0) << i;
        EXPECT_EQ(s.Get(kUnitStatArmorClass), 8) << i;
        EXPECT_EQ(s.Get(kUnitStatSpeed), 5) << i;
        EXPECT_EQ(s.Get(kUnitStatModelVariant), i) << i;
    }
}
