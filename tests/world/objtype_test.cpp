// The object type table and the map-code table.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "world/objects/objtype.h"

namespace {

// Checks the global object type tables against literal values: the path from a map code to a type,
// and from a type code to its row in gObjectTypes. Both tables are rebuilt before each test,
// because they outlive a test and one test deliberately overwrites slots in them. The tests mostly
// loop over short case lists and read the rows directly or through lookups such as MapCodeToType
// and FindTypeBySettingsKey. Failure messages usually carry the code or key, so a wrong row can be
// found from the log. Changing a table row means changing the literals here as well.
class ObjectTypeTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        BuildMapCodeTable();
        BuildObjectTypeTable();
    }
};

// Lets null and non-null names be compared and printed as strings, since a std::string must not be
// built from a null pointer. An expected nullptr then matches only a null field, as no case uses
// the text "(null)" itself.
std::string Name(const char* text) { return text ? text : "(null)"; }

TEST_F(ObjectTypeTable, MapCodesGiveTheirTypes)
{
    struct Case {
        int mapCode;
        int type;
    };
    // Inside a range the type is the code less a fixed offset: 165 - 57 = 108 and 183 - 57 = 126,
    // then 210 - 130 = 80 and 237 - 130 = 107. The codes just outside (164, 184, 209, 238) give 0,
    // which catches a range that is one too long. Type 0 is also the listed answer for code 2, so
    // a result of 0 does not tell a listed code from an unlisted one.
    const Case cases[] = {
        // unlisted codes
        {0, 0}, {1, 0}, {29, 0}, {255, 0}, {30, 0}, {43, 0}, {97, 0}, {164, 0}, {184, 0},
        {209, 0}, {238, 0},
        // the two ranges, both ends
        {165, 108}, {183, 126}, {210, 80}, {237, 107}, {170, 113}, {220, 90},
        // listed pairs
        {2, 0}, {3, 14}, {4, 64}, {10, 66}, {14, 68}, {15, 17}, {26, 20}, {27, 53}, {28, 3},
        {32, 21}, {33, 23}, {35, 30}, {41, 31}, {42, 48}, {44, 50}, {46, 52},
        {64, 22}, {65, 54}, {70, 73}, {73, 74}, {74, 75},
        {96, 32}, {98, 34}, {99, 33}, {100, 35}, {101, 77}, {103, 79}, {106, 127}, {107, 128},
        {128, 36}, {130, 39}, {137, 47}, {138, 38}, {139, 43},
        {160, 61}, {161, 62}, {162, 63}, {163, 49},
        // only the low byte indexes the table
        {256 + 165, 108}, {-1, 0},
    };
    // The last two cases depend on masking: 256 + 165 = 421 has the low byte 165 and so gives 108,
    // while -1 has the low byte 255, an unlisted code, and gives 0 instead of reading before the
    // table.
    for (const Case& c : cases) EXPECT_EQ(MapCodeToType(c.mapCode), c.type) << "map code " << c.mapCode;
}

TEST_F(ObjectTypeTable, TypesWithoutMapCodeAreNeverProduced)
{
    // The 256 low-byte values cover the whole table. A set keeps one copy of each type however
    // many codes lead to it, so count() below is 0 or 1.
    std::set<int> produced;
    for (int code = 0; code < 256; code++) produced.insert(MapCodeToType(code));
    for (int type : {55, 56, 71, 72, 76}) EXPECT_EQ(produced.count(type), 0u) << "type " << type;
    // Every other type 0..128 has a map code, but the nuke (8) and the remote health (12),
    // which only the Wraith makes.
    for (int type = 0; type < kObjectTypeCount; type++) {
        // These are the types just shown to have no map code. A type that gains a code must leave
        // both lists, or the check above fails.
        if (type == 55 || type == 56 || type == 71 || type == 72 || type == 76) continue;
        if (type == 8 || type == 12) continue;
        EXPECT_EQ(produced.count(type), 1u) << "type " << type;
    }
}

// Samples rows that have none of the unit columns filled in. Both code columns fall back to the
// row's own code, and -1 marks "none" where 0 is a real value: kill category 0 is infantry. For
// the target class 0 itself means none.
TEST_F(ObjectTypeTable, DefaultRowsKeepTheirDefaults)
{
    for (int code : {5, 54, 60, 66, 73, 76, 79, 100, 126, 128}) {
        const ObjectTypeInfo& info = gObjectTypes[code];
        EXPECT_EQ(info.techLevelSlot, code);
        EXPECT_EQ(info.iconRow, code);
        EXPECT_EQ(info.killCategory, -1);
        EXPECT_EQ(info.freeUnitSlot, -1);
        EXPECT_EQ(info.targetClass, 0);
        EXPECT_EQ(info.bounty, 10);
        EXPECT_EQ(info.humanLevelCount, 0);
        EXPECT_EQ(info.humanStats, nullptr);
        EXPECT_EQ(info.iconName, nullptr);
        EXPECT_EQ(info.imperiumLevelKey, nullptr);
    }
    // Row 79 has neither key nor name, although it belongs to the family that starts at 77.
    EXPECT_EQ(gObjectTypes[79].settingsKey, nullptr);
    EXPECT_EQ(gObjectTypes[79].displayName, nullptr);
}

TEST_F(ObjectTypeTable, RowsNamedInTheTable)
{
    // A modelIndex of -1 says that the row must have no model name list at all; the model column
    // is then not read.
    struct Case {
        int code;
        const char* key;
        int variants;
        int modelIndex;
        const char* model;
    };
    // Several cases take the last variant, so a list that is too short or shifted shows up: LASER
    // has 16 variants and index 15 is checked. The first row of a family has one variant for each
    // code in it: 80 to 107 makes 28, and 108 to 126 makes 19.
    const Case cases[] = {
        {0, "LASER", 16, 15, "sls1_cit"},
        {0, "LASER", 16, 9, "pls1_sol"},
        {1, "HEAT_SEEKING_MISSILE", 2, 1, "srmw"},
        {6, "MOLE_MINE", 3, 1, "pmtw_main2"},
        {6, "MOLE_MINE", 3, 2, "pmtw_main2"},
        {10, "STAGE_WEAPON", 1, 0, "wls1"},
        {14, "SPLINE_GUN", 1, 0, "spline.bmp"},
        {21, "HUMAN_TANK", 1, 0, "ppt1"},
        {25, "BOMBER", 6, 0, "pbob1"},
        {29, "HEAVY_TURRET", 3, 2, "TBRN"},
        {30, "CITADEL_TURRET", 4, 2, "sctb1"},
        {30, "CITADEL_TURRET", 4, 3, "sctb1"},
        {31, "CONVOY_TRUCK", 6, 5, "ntnk"},
        {43, "LTBB", 2, 1, "sbbb"},
        {47, "BMS", 2, 0, "Pbmb"},
        {66, nullptr, 3, -1, nullptr},
        {71, "SWARM COLLECTOR", 1, 0, "icl1"},
        {76, nullptr, 2, 0, "rgt2"},
        {77, "HEALTH_BLDG1", 3, 2, "rhb3"},
        {80, "NP_BLDG_ABLDG", 28, 27, "TUHE"},
        {108, "WO_DECIDTREE", 19, 18, "TBRN"},
        {127, "ARTIFACT_ENERGY_SHIELD", 2, 1, "waf2"},
    };
    for (const Case& c : cases) {
        const ObjectTypeInfo& info = gObjectTypes[c.code];
        EXPECT_EQ(Name(info.settingsKey), Name(c.key)) << "code " << c.code;
        EXPECT_EQ(info.variantCount, c.variants) << "code " << c.code;
        if (c.modelIndex >= 0) {
            // Has to be an ASSERT, which leaves the test at once: the next line indexes the list
            // and would crash on null.
            ASSERT_NE(info.modelNames, nullptr) << "code " << c.code;
            EXPECT_EQ(Name(info.modelNames[c.modelIndex]), Name(c.model)) << "code " << c.code;
        } else {
            EXPECT_EQ(info.modelNames, nullptr) << "code " << c.code;
        }
    }
    // Soldiers are sprites: four variants without model names.
    EXPECT_EQ(gObjectTypes[22].variantCount, 4);
    EXPECT_EQ(gObjectTypes[22].modelNames, nullptr);
}

TEST_F(ObjectTypeTable, UnitSideColumns)
{
    // The columns are the type code, its tech level slot, the level counts for human, rebel and
    // imperium, then kill category, free-unit slot, target class, bounty and icon row. A level
    // count of 0 goes with a side that has no levels of the type, as with the Wraith's 4, 0, 0.
    struct Case {
        int code, slot, levelsH, levelsR, levelsI, category, freeSlot, targetClass, bounty, iconRow;
        const char* iconName;
        const char* displayName;
    };
    // A row may borrow another row's slot or icon, and the two are independent. Type 32 uses 22
    // for both, so it shares the infantry's tech level; type 21 keeps its own slot 21 but takes
    // icon row 23; type 78 keeps slot 78 and takes icon row 77.
    const Case cases[] = {
        {21, 21, 4, 0, 0, 8, -1, 1, 40, 23, nullptr, "wraith"},
        {22, 22, 4, 4, 4, 0, 1, 2, 10, 22, "sldr", "infantry"},
        {24, 24, 4, 4, 4, 2, 4, 4, 20, 24, "aav", "aav"},
        {28, 28, 4, 4, 4, 5, 8, 11, 10, 26, nullptr, "lt turt"},
        {31, 31, 5, 5, 5, 9, -1, 3, 50, 31, "con", "convoy"},
        {32, 22, 4, 4, 4, 7, -1, 6, 50, 22, nullptr, "inf bldg"},
        {35, 25, 4, 4, 4, 7, -1, 6, 100, 25, nullptr, "bomb bldg"},
        {38, 51, 4, 0, 0, 7, -1, 12, 80, 51, nullptr, "Lt tank upgd"},
        {43, 51, 4, 0, 0, 7, -1, 13, 80, 51, "tankb", "Light tank bstr"},
        {47, 47, 4, 0, 4, 7, -1, 13, 90, 47, "bms", "bms upgd"},
        {49, 49, 1, 1, 1, -1, -1, 0, 10, 49, "jmmr", "jammer"},
        {51, 51, 4, 0, 4, 1, 2, 3, 10, 51, "tank", "lt tank"},
        {67, 67, 0, 0, 0, -1, 9, 0, 10, 67, nullptr, "bms upgd"},
        {72, 72, 3, 0, 0, -1, -1, 0, 10, 72, nullptr, "mound"},
        {77, 77, 0, 0, 0, 7, -1, 0, 10, 77, "heal", "hlth bldg"},
        {78, 78, 0, 0, 0, -1, -1, 0, 10, 77, nullptr, "hlth bldg"},
        {80, 80, 0, 0, 0, 7, -1, 6, 10, 80, nullptr, "UTILITY BLDG"},
    };
    for (const Case& c : cases) {
        const ObjectTypeInfo& info = gObjectTypes[c.code];
        EXPECT_EQ(info.techLevelSlot, c.slot) << "code " << c.code;
        EXPECT_EQ(info.humanLevelCount, c.levelsH) << "code " << c.code;
        EXPECT_EQ(info.rebelLevelCount, c.levelsR) << "code " << c.code;
        EXPECT_EQ(info.imperiumLevelCount, c.levelsI) << "code " << c.code;
        EXPECT_EQ(info.killCategory, c.category) << "code " << c.code;
        EXPECT_EQ(info.freeUnitSlot, c.freeSlot) << "code " << c.code;
        EXPECT_EQ(info.targetClass, c.targetClass) << "code " << c.code;
        EXPECT_EQ(info.bounty, c.bounty) << "code " << c.code;
        EXPECT_EQ(info.iconRow, c.iconRow) << "code " << c.code;
        EXPECT_EQ(Name(info.iconName), Name(c.iconName)) << "code " << c.code;
        EXPECT_EQ(Name(info.displayName), Name(c.displayName)) << "code " << c.code;
    }
}

// The target classes, kill categories and free-unit slots are also listed by meaning; the
// rows must agree with those lists.
TEST_F(ObjectTypeTable, ClassListsAgreeWithTheRows)
{
    // Pairs of type code and target class. The codes must be distinct and the classes nonzero,
    // because the length of the list is compared with a count over the table.
    const int targetClasses[][2] = {
        {21, 1}, {22, 2}, {23, 3}, {31, 3}, {50, 3}, {51, 3}, {52, 3}, {24, 4}, {25, 5},
        {32, 6}, {33, 6}, {34, 6}, {35, 6}, {80, 6}, {29, 7}, {30, 8}, {26, 9}, {27, 10},
        {28, 11}, {36, 12}, {37, 12}, {38, 12}, {39, 12}, {40, 12}, {41, 13}, {42, 13},
        {43, 13}, {44, 13}, {45, 13}, {46, 13}, {47, 13}};
    int withClass = 0;
    for (auto& c : targetClasses) EXPECT_EQ(gObjectTypes[c[0]].targetClass, c[1]) << "code " << c[0];
    // Counting the nonzero rows closes the other direction: the list has 31 pairs, so a 32nd row
    // with a class fails even though no pair names it.
    for (int code = 0; code < kObjectTypeCount; code++) withClass += gObjectTypes[code].targetClass != 0;
    EXPECT_EQ(withClass, int(std::size(targetClasses)));

    // The slots 1 to 9 are each held by one type. The same two-way check follows, with -1 as the
    // empty value.
    const int freeSlots[][2] = {{22, 1}, {51, 2}, {23, 3}, {24, 4}, {25, 5}, {26, 6}, {27, 7}, {28, 8}, {67, 9}};
    int withSlot = 0;
    for (auto& c : freeSlots) EXPECT_EQ(gObjectTypes[c[0]].freeUnitSlot, c[1]) << "code " << c[0];
    for (int code = 0; code < kObjectTypeCount; code++) withSlot += gObjectTypes[code].freeUnitSlot != -1;
    EXPECT_EQ(withSlot, int(std::size(freeSlots)));

    // 0 infantry, 1 light tanks, 2 AAVs, 3 bombers, 4 citadel turrets, 5 turrets,
    // 6 heavy tanks, 7 buildings, 8 Wraiths, 9 convoys.
    const int categories[][2] = {
        {22, 0}, {50, 1}, {51, 1}, {24, 2}, {25, 3}, {30, 4}, {26, 5}, {27, 5}, {28, 5},
        {29, 5}, {23, 6}, {52, 6}, {32, 7}, {40, 7}, {47, 7}, {77, 7}, {80, 7}, {21, 8}, {31, 9}};
    // This list is only a sample, so no total is compared. Types 38 and 43, for example, are also
    // in category 7 without being listed here.
    for (auto& c : categories) EXPECT_EQ(gObjectTypes[c[0]].killCategory, c[1]) << "code " << c[0];
}

TEST_F(ObjectTypeTable, FamiliesKeepOnlyKeyAndNameOutsideTheirFirstCode)
{
    struct Case {
        int code, first;
    };
    // The cases sit on the family borders. 76 is just before the family at 77, 107 and 108 lie on
    // either side of a border, and 129 is one past the last type and must give -1 like any code
    // outside a family.
    const Case cases[] = {{76, -1}, {77, 77}, {79, 77}, {80, 80}, {107, 80}, {108, 108},
                          {126, 108}, {127, 127}, {128, 127}, {129, -1}, {0, -1}};
    for (const Case& c : cases) EXPECT_EQ(FamilyFirstCode(c.code), c.first) << "code " << c.code;

    // Later members of a family own no models or slots and count as a single variant. Code that
    // wants their prototypes has to go to the first row of the family.
    for (int code : {78, 79, 81, 95, 107, 109, 126, 128}) {
        const ObjectTypeInfo& info = gObjectTypes[code];
        EXPECT_EQ(info.modelNames, nullptr) << "code " << code;
        EXPECT_EQ(info.prototypes, nullptr) << "code " << code;
        EXPECT_EQ(info.pointLists, nullptr) << "code " << code;
        EXPECT_EQ(info.variantCount, 1) << "code " << code;
    }
    EXPECT_EQ(Name(gObjectTypes[81].settingsKey), "NP_BLDG_ACIS");
    EXPECT_EQ(Name(gObjectTypes[81].displayName), "DATA INTERFACE");
    EXPECT_EQ(Name(gObjectTypes[107].displayName), "NUKE STORAGE");
    EXPECT_EQ(Name(gObjectTypes[98].displayName), "TRICH REC CTR");
    EXPECT_EQ(Name(gObjectTypes[126].settingsKey), "WO_SCARYMONSTER");
    EXPECT_EQ(gObjectTypes[126].displayName, nullptr);
    EXPECT_EQ(Name(gObjectTypes[128].settingsKey), "ARTIFACT_STAGE_WEAPON");
    // The member model names of a family live in its first row, by variant.
    EXPECT_EQ(Name(gObjectTypes[80].modelNames[93 - 80]), "NHC2");
    EXPECT_EQ(Name(gObjectTypes[108].modelNames[119 - 108]), "GARB");
    // Row 12 names a weapon the bank never makes.
    EXPECT_EQ(Name(gObjectTypes[12].settingsKey), "REMOTE_HEALTH");
    // Null prototypes mark a row without per-variant storage, even if it has a settings key. Code
    // that walks the table must test for this before indexing, as the next test does.
    EXPECT_EQ(gObjectTypes[12].prototypes, nullptr);
}

// Every bank-made row has its own per-variant slots, cleared by the build; no two rows share
// storage, and code 64 has a second prototype slot.
TEST_F(ObjectTypeTable, PerVariantSlotsAreSeparateAndCleared)
{
    // Holds the address of each prototype slot met so far. insert() reports false for an address
    // already in the set, which would mean that two rows overlap.
    std::set<const void*> seen;
    for (int code = 0; code < kObjectTypeCount; code++) {
        ObjectTypeInfo& info = gObjectTypes[code];
        if (!info.prototypes) continue;
        ASSERT_NE(info.wreckPieceCounts, nullptr);
        ASSERT_NE(info.wreckPieceLists, nullptr);
        ASSERT_NE(info.pointCounts, nullptr);
        ASSERT_NE(info.pointLists, nullptr);
        // The extra slot of code 64 lies beyond its variantCount, so a loop that trusts the count
        // alone misses it.
        int slots = info.variantCount + (code == 64 ? 1 : 0);
        for (int v = 0; v < slots; v++) {
            EXPECT_TRUE(seen.insert(&info.prototypes[v]).second) << "code " << code << " variant " << v;
            // Any non-null address serves as a mark here; it is not a real object and must not be
            // used as one. Together with the count of 7 it dirties the slots, so that the second
            // build has something to clear.
            info.prototypes[v] = reinterpret_cast<ObjectRoot*>(&info);
            info.pointCounts[v] = 7;
        }
    }
    // Building again over used slots must empty them. Without the marks above, slots that were
    // merely zero from the start would pass too.
    BuildObjectTypeTable();
    for (int code = 0; code < kObjectTypeCount; code++) {
        const ObjectTypeInfo& info = gObjectTypes[code];
        if (!info.prototypes) continue;
        for (int v = 0; v < info.variantCount; v++) {
            EXPECT_EQ(info.prototypes[v], nullptr);
            EXPECT_EQ(info.pointCounts[v], 0);
        }
    }
    // Checked by hand because the loop above stops at variantCount and does not reach this extra
    // slot.
    EXPECT_EQ(gObjectTypes[64].prototypes[1], nullptr);
}

TEST_F(ObjectTypeTable, SettingsKeysMatchExactly)
{
    // The round trip also proves that keys are unique: if two rows had the same key, the lookup
    // could return only one of the codes and the other row would fail.
    for (int code = 0; code < kObjectTypeCount; code++) {
        const char* key = gObjectTypes[code].settingsKey;
        if (key) {
            EXPECT_EQ(FindTypeBySettingsKey(key), code) << key;
        }
    }
    struct Case {
        const char* token;
        int type;
    };
    // A key must match in full and in case: "SWARM" is only the start of a key, and "AI_TANKS"
    // runs one letter past "AI_TANK". Empty and null tokens give -1 as well, since 0 is a valid
    // answer, the type of "LASER".
    const Case cases[] = {
        {"SWARM COLLECTOR", 71}, {"SWARM", -1}, {"swarm collector", -1}, {"AI_TANK", 23},
        {"AI_TANKS", -1}, {"LASER", 0}, {"", -1}, {"WO_TTNK", 125}, {nullptr, -1}};
    for (const Case& c : cases) EXPECT_EQ(FindTypeBySettingsKey(c.token), c.type) << Name(c.token);
}

TEST_F(ObjectTypeTable, LevelFileKeysSetTheSidesTechLevels)
{
    struct Case {
        const char* line;
        int type, slot;
    };
    // The IMP keys give slot 8 and the RBL keys slot 9, but the slot does not follow from the
    // prefix alone: the PLR key gives slot 8 too, with type 51 where the IMP key gives 50.
    // "IMP_TANK_TL:" shows that a key matches without a value behind it.
    const Case cases[] = {
        {"IMP_MINE_TL: 2", 16, 8},       {"IMP_SOLDIER_TL: 1", 22, 8}, {"RBL_SOLDIER_TL: 3", 22, 9},
        {"IMP_TANK_TL:", 23, 8},         {"RBL_TANK_TL: 0", 23, 9},    {"IMP_AAV_TL: 0", 24, 8},
        {"RBL_AAV_TL: 0", 24, 9},        {"IMP_BOMBER_TL: 0", 25, 8},  {"RBL_BOMBER_TL: 0", 25, 9},
        {"IMP_TRRT_TL: 0", 26, 8},       {"RBL_TRRT_TL: 0", 26, 9},    {"IMP_SAM_TL: 0", 27, 8},
        {"RBL_SAM_TL: 0", 27, 9},        {"IMP_LTRRT_TL: 0", 28, 8},   {"RBL_LTRRT_TL: 0", 28, 9},
        {"IMP_HTRRT_TL: 0", 29, 8},      {"RBL_HTRRT_TL: 0", 29, 9},   {"IMP_CTRRT_TL: 0", 30, 8},
        {"IMP_CONVOY_TL: 0", 31, 8},     {"RBL_CONVOY_TL: 0", 31, 9},  {"IMP_ENERGY_TL: 0", 46, 8},
        {"IMP_KSAT_TL: 0", 47, 8},       {"IMP_JAMMER_TL: 0", 49, 8},  {"RBL_JAMMER_TL: 0", 49, 9},
        {"IMP_LIGHTTANK_TL: 0", 50, 8},  {"PLR_LIGHTTANK_TL: 2", 51, 8},
        {"IMP_HEAVYTANK_TL: 0", 52, 8},
    };
    for (const Case& c : cases) {
        int type = -1, slot = -1;
        // The returned length includes the colon, so the value starts right after it.
        // "IMP_MINE_TL: 2" gives 12, and the character at index 11 is the colon.
        int length = MatchTechLevelKey(c.line, &type, &slot);
        EXPECT_GT(length, 0) << c.line;
        EXPECT_EQ(type, c.type) << c.line;
        EXPECT_EQ(slot, c.slot) << c.line;
        EXPECT_EQ(c.line[length - 1], ':') << c.line;
    }
    // These fail in turn for a missing colon, lower case, a key that exists only for IMP, a
    // leading space and an empty line. A miss returns 0 and leaves the caller's type as it was.
    for (const char* line : {"IMP_MINE_TL 2", "imp_mine_tl: 2", "RBL_CTRRT_TL: 1", " IMP_TANK_TL: 1", ""}) {
        int type = -1, slot = -1;
        EXPECT_EQ(MatchTechLevelKey(line, &type, &slot), 0) << line;
        EXPECT_EQ(type, -1);
    }
}

TEST_F(ObjectTypeTable, HighestBuyableLevel)
{
    // The answer is a level index, one below the human level count: type 21 has 4 levels and gives
    // 3, and type 49 has 1 and gives 0. As 0 is a real level, -1 stands for nothing to buy and for
    // codes outside the table, such as 129 and -1.
    const int cases[][2] = {{0, 2}, {19, 3}, {20, 2}, {21, 3}, {31, 4}, {49, 0}, {50, -1},
                            {53, -1}, {71, 2}, {128, -1}, {129, -1}, {-1, -1}};
    for (auto& c : cases) EXPECT_EQ(HighestBuyableLevel(c[0]), c[1]) << "type " << c[0];
}

}  // namespace
