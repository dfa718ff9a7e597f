// The object type table and the map-code table, filled once at game-wide initialisation.
#include "world/objects/objtype.h"

#include <cstring>

#include "world/objects/weapontable.h"

// Indexed by type code and filled by BuildObjectTypeTable in layers: defaults for every row, then
// the class rows with their slots, then loose keys and names, then the side columns. A later layer
// overwrites an earlier one. The lookups by key and by level further down read this table, so they
// give useful answers only after it has been built.
ObjectTypeInfo gObjectTypes[kObjectTypeCount];
// Has one entry for each value of a byte, so a masked map code always lands inside it. It is all
// zero until BuildMapCodeTable runs, and until then every code reads as type 0.
uint8_t gMapObjectTypes[256];
// Row 21 points at this buffer through kModels21, so writing another name here changes that row's
// model name without rebuilding the table. A name may have at most 7 characters, as the eighth
// byte is needed for the terminator.
char gPlayerTankModel[8] = "ppt1";

namespace {

// Model names by row.
const char* const kLaserModels[16] = {
    "wls1", "wls2", "wls3", "wls4", "wlx1", "wlx2", "wlx3", "wlx4",
    "pls1", "pls1_sol", "pls1_bomb", "pls1_cit", "sls1", "sls1_sol", "sls1_bomb", "sls1_cit"};
const char* const kModels1[] = {"prmw", "srmw"};
const char* const kModels2[] = {"wlb1"};
const char* const kModels3[] = {"pefw"};
const char* const kModels4[] = {"pmaw", "pmaw1"};
// Variants 1 and 2 name the same model but still have separate slots, so the repeated entry must
// stay: the row declares 3 variants and the array is indexed by variant.
const char* const kModels6[] = {"pmtw_main1", "pmtw_main2", "pmtw_main2"};
const char* const kModels7[] = {"wml1"};
const char* const kModels8[] = {"ptnw"};
const char* const kModels9[] = {"ptom", "stom"};
const char* const kModels10[] = {"wls1"};
const char* const kModels11[] = {"wrp1"};
const char* const kModels13[] = {"phmw", "shmw"};
// This entry is a bitmap name with its extension, unlike the bare model names around it; row 17
// does the same.
const char* const kModels14[] = {"spline.bmp"};
const char* const kModels15[] = {"wms1"};
const char* const kModels16[] = {"wmn1"};
const char* const kModels17[] = {"flame.bmp"};
const char* const kModels18[] = {"frisbee"};
const char* const kModels19[] = {"foot"};
const char* const kModels20[] = {"mind"};
// Holds the address of the writable buffer, not a copy of its text, so a reader always sees the
// buffer's current contents.
const char* const kModels21[] = {gPlayerTankModel};
const char* const kModels23[] = {"pht1", "pht2", "sht1", "sht2", "ntnh", "ntns"};
const char* const kModels24[] = {"pav1", "pav2", "sav1", "sav2", "navh", "navs"};
const char* const kModels25[] = {"pbob1", "pbo3", "sbo1", "sbo2", "nboh", "nbos"};
const char* const kModels26[] = {"ptt1", "sgat1"};
const char* const kModels27[] = {"psa", "ssa", "nss", "nsh"};
const char* const kModels28[] = {"ppat1", "spat1", "ngs", "ngh"};
const char* const kModels29[] = {"nhs", "nhh", "TBRN"};
// Variants 2 and 3 share one model name; the entry is repeated to keep the array as long as the
// row's variant count of 4.
const char* const kModels30[] = {"pcy1", "pcy2", "sctb1", "sctb1"};
const char* const kModels31[] = {"atrp", "atrn", "trns", "tcgo", "pcv4", "ntnk"};
const char* const kModels32[] = {"nihb", "nisb"};
const char* const kModels33[] = {"nthb", "ntsb"};
const char* const kModels34[] = {"nahb", "nasb"};
const char* const kModels35[] = {"nbhb", "nbsb"};
const char* const kModels36[] = {"pib1", "sinb1"};
const char* const kModels37[] = {"phtb", "sltb"};
const char* const kModels38[] = {"pltb"};
const char* const kModels39[] = {"pavb1", "savb1"};
const char* const kModels40[] = {"pbb1", "sbb1"};
// Shared by rows 41 to 45, so changing a name here changes all five types. Each of those rows
// still gets slots of its own.
const char* const kBoosterModels[] = {"pbbb", "sbbb"};
const char* const kModels46[] = {"ppob", "spob"};
const char* const kModels47[] = {"Pbmb", "sbmt1"};
const char* const kModels48[] = {"pdrs", "sdrs"};
const char* const kModels49[] = {"wt12"};
const char* const kModels50[] = {"slt1", "slt2"};
const char* const kModels51[] = {"plt1", "plt2"};
const char* const kModels52[] = {"sht1", "sht2"};
const char* const kModels53[] = {"ptam2"};
const char* const kModels62[] = {"wte1"};
const char* const kModels63[] = {"tgat"};
const char* const kModels64[] = {"wbo1"};
const char* const kModels68[] = {"wms1"};
const char* const kModels69[] = {"wpu1"};
const char* const kModels70[] = {"wmn1"};
const char* const kModels71[] = {"icl1"};
const char* const kModels72[] = {"icm1"};
const char* const kModels76[] = {"rgt2", "rgt1"};
const char* const kModels77[] = {"rhb1", "rhb2", "rhb3"};
const char* const kModels127[] = {"waf1", "waf2"};

// The neutral-building family 80..107: settings key, model name, display name by variant.
struct FamilyMember {
    // The settings key that FindTypeBySettingsKey compares in full.
    const char* key;
    const char* model;
    // Null for a family whose members have no display name.
    const char* displayName;
};
// Entry v belongs to type code 80 + v, so the order is fixed by the codes. Entry 0 is not copied
// from here: row 80 takes its key from kClassRows and its display name from kSideRows, and a
// change to the first entry has to be made there as well.
const FamilyMember kNeutralBuildings[28] = {
    {"NP_BLDG_ABLDG", "ABLDG", "UTILITY BLDG"},
    {"NP_BLDG_ACIS", "ACIS", "DATA INTERFACE"},
    {"NP_BLDG_ACOM", "ACOM", "COMM CENTER"},
    {"NP_BLDG_ALND", "ALND", "LANDING PAD"},
    {"NP_BLDG_AMON", "AMON", "MONUMENT"},
    {"NP_BLDG_APDM", "APDM", "POWER DOME"},
    {"NP_BLDG_ARDT", "ARDT", "RADAR TOWER"},
    {"NP_BLDG_ARES", "ARES", "RESEARCH FACILITY"},
    {"NP_BLDG_ASTG", "ASTG", "STORAGE FACILITY"},
    {"NP_BLDG_ATEC", "ATEC", "TECH CENTER"},
    {"NP_BLDG_NAGR1", "NAGR1", "AG DOME"},
    {"NP_BLDG_NAGR2", "NAGR2", "AG DOME"},
    {"NP_BLDG_NBLDG", "NBLDG", "UTILITY BLDG"},
    {"NP_BLDG_NHC2", "NHC2", "HOUSING"},
    {"NP_BLDG_NHCX", "NHCX", "STORAGE"},
    {"NP_BLDG_NNDL", "NNDL", "EMITTER"},
    {"NP_BLDG_NUNE", "NUNE", "MUNITIONS"},
    {"NP_BLDG_PIR1", "PIR1", "CODE POD"},
    {"NP_BLDG_TAGC", "TAGC", "TRICH REC CTR"},
    {"NP_BLDG_TCIS", "TCIS", "COMM STATION"},
    {"NP_BLDG_THPP", "THPP", "HUMAN PROCESSING"},
    {"NP_BLDG_TLDG", "TLDG", "LEDGE"},
    {"NP_BLDG_TLPR", "TLPR", "REPAIR CTR"},
    {"NP_BLDG_TMON", "TMON", "MONUMENT"},
    {"NP_BLDG_TPJS", "TPJS", "POWER JUNCTION"},
    {"NP_BLDG_TPRC", "TPRC", "PRISON CAMP"},
    {"NP_BLDG_TRDT", "TRDT", "SENSOR TOWER"},
    {"NP_BLDG_TUHE", "TUHE", "NUKE STORAGE"},
};
// The variant list of row 80, in the same order as kNeutralBuildings: index 15 is NNDL in both,
// which is type code 95. Inserting or moving an entry in only one of the two would pair a
// building's key with another building's model.
const char* const kNeutralBuildingModels[28] = {
    "ABLDG", "ACIS", "ACOM", "ALND", "AMON", "APDM", "ARDT", "ARES", "ASTG", "ATEC",
    "NAGR1", "NAGR2", "NBLDG", "NHC2", "NHCX", "NNDL", "NUNE", "PIR1", "TAGC", "TCIS",
    "THPP", "TLDG", "TLPR", "TMON", "TPJS", "TPRC", "TRDT", "TUHE"};

// The scenery family 108..126 (no display names).
const FamilyMember kScenery[19] = {
    {"WO_DECIDTREE", "DECIDTREE", nullptr},
    {"WO_EVRGRNTREE", "EVRGRNTREE", nullptr},
    {"WO_PLMTR1", "PLMTR1", nullptr},
    {"WO_ROKPTCH", "ROKPTCH", nullptr},
    {"WO_LRGBLDR", "LRGBLDR", nullptr},
    {"WO_SMLBLDR", "SMLBLDR", nullptr},
    {"WO_SMLBUSH", "SMLBUSH", nullptr},
    {"WO_TAVW", "TAVW", nullptr},
    {"WO_TBMRW", "TBMRW", nullptr},
    {"WO_THOS", "THOS", nullptr},
    {"WO_TLTW", "TLTW", nullptr},
    {"WO_GARB", "GARB", nullptr},
    {"WO_CACTUS", "CACTUS", nullptr},
    {"WO_NCRT", "NCRT", nullptr},
    {"WO_NLDG", "NLDG", nullptr},
    {"WO_NLIT", "NLIT", nullptr},
    {"WO_TBRL", "TBRL", nullptr},
    {"WO_TTNK", "TTNK", nullptr},
    {"WO_SCARYMONSTER", "TBRN", nullptr},
};
// The variant list of row 108, index for index with kScenery. The last entry shows that key and
// model name may differ: WO_SCARYMONSTER uses TBRN.
const char* const kSceneryModels[19] = {
    "DECIDTREE", "EVRGRNTREE", "PLMTR1", "ROKPTCH", "LRGBLDR", "SMLBLDR", "SMLBUSH",
    "TAVW", "TBMRW", "THOS", "TLTW", "GARB", "CACTUS", "NCRT", "NLDG", "NLIT", "TBRL",
    "TTNK", "TBRN"};

// The rows whose class the object bank makes: key, variant count, model names. Rows of a
// family other than the first, and row 12 (no class), are not listed here.
struct ClassRow {
    uint8_t code;
    // Null leaves the row without a settings key, so FindTypeBySettingsKey passes over it.
    const char* key;
    // Sets how many consecutive slots the row takes in each of the five slot arrays. Code 64 takes
    // one more than this.
    int variants;
    // Either null or an array with at least as many entries as there are variants. Nothing checks
    // the length, so raise the variant count and extend the array together.
    const char* const* models;
};
// Slots are handed out in the order of this list: code 0 takes slots 0 to 15, code 1 takes 16 and
// 17, code 2 takes 18. Each code may appear only once, because a second entry would claim a second
// run of slots and replace the row's pointers to the first.
constexpr ClassRow kClassRows[] = {
    {0, "LASER", 16, kLaserModels},
    {1, "HEAT_SEEKING_MISSILE", 2, kModels1},
    {2, "SHRAPNEL_GRENADE", 1, kModels2},
    {3, "FLACHETTE", 1, kModels3},
    {4, "HIVE_MISSILE", 2, kModels4},
    {5, "ENERGY_SHIELD", 1, nullptr},
    {6, "MOLE_MINE", 3, kModels6},
    {7, "MINE_LAYER", 1, kModels7},
    {8, "TACTICAL_NUKE", 1, kModels8},
    {9, "TOMAHAWK_MISSILE", 2, kModels9},
    {10, "STAGE_WEAPON", 1, kModels10},
    {11, "RECON_PROBE", 1, kModels11},
    {13, "HELIX_MISSILE", 2, kModels13},
    {14, "SPLINE_GUN", 1, kModels14},
    {15, "CUPID_MISSILE", 1, kModels15},
    {16, "MINE", 1, kModels16},
    {17, "FLAME_GUN", 1, kModels17},
    {18, "DISC", 1, kModels18},
    {19, "ANVIL", 1, kModels19},
    {20, "MIND_GUN", 1, kModels20},
    {21, "HUMAN_TANK", 1, kModels21},
    {22, "SOLDIER", 4, nullptr},
    {23, "AI_TANK", 6, kModels23},
    {24, "AAV", 6, kModels24},
    {25, "BOMBER", 6, kModels25},
    {26, "TURRET", 2, kModels26},
    {27, "SAMS", 4, kModels27},
    {28, "LIGHT_TURRET", 4, kModels28},
    {29, "HEAVY_TURRET", 3, kModels29},
    {30, "CITADEL_TURRET", 4, kModels30},
    {31, "CONVOY_TRUCK", 6, kModels31},
    {32, "SGB", 2, kModels32},
    {33, "TGB", 2, kModels33},
    {34, "AGB", 2, kModels34},
    {35, "BGB", 2, kModels35},
    {36, "SUB", 2, kModels36},
    {37, "TUB", 2, kModels37},
    {38, "LTUB", 1, kModels38},
    {39, "AUB", 2, kModels39},
    {40, "BUB", 2, kModels40},
    {41, "SBB", 2, kBoosterModels},
    {42, "TBB", 2, kBoosterModels},
    {43, "LTBB", 2, kBoosterModels},
    {44, "ABB", 2, kBoosterModels},
    {45, "BBB", 2, kBoosterModels},
    {46, "ENERGY_BLDG", 2, kModels46},
    {47, "BMS", 2, kModels47},
    {48, "TRANSPORT_SHIP", 2, kModels48},
    {49, "JAMMER", 1, kModels49},
    {50, "SWARM_LIGHTTANK", 2, kModels50},
    {51, "PLR_LIGHTTANK", 2, kModels51},
    {52, "SWARM_HVYTANK", 2, kModels52},
    {53, "BAL_MISSILE", 1, kModels53},
    {54, nullptr, 1, nullptr},
    {55, nullptr, 1, nullptr},
    {56, nullptr, 1, nullptr},
    {57, nullptr, 1, nullptr},
    {58, nullptr, 1, nullptr},
    {59, nullptr, 1, nullptr},
    {60, nullptr, 1, nullptr},
    {61, nullptr, 1, nullptr},
    {62, nullptr, 1, kModels62},
    {63, nullptr, 1, kModels63},
    {64, nullptr, 1, kModels64},
    {65, nullptr, 1, nullptr},
    {66, nullptr, 3, nullptr},
    {67, nullptr, 1, nullptr},
    {68, nullptr, 1, kModels68},
    {69, nullptr, 1, kModels69},
    {70, nullptr, 1, kModels70},
    {71, "SWARM COLLECTOR", 1, kModels71},
    {72, "COLLECTOR MOUND", 1, kModels72},
    {73, nullptr, 1, nullptr},
    {74, nullptr, 1, nullptr},
    {75, nullptr, 1, nullptr},
    {76, nullptr, 2, kModels76},
    {77, "HEALTH_BLDG1", 3, kModels77},
    {80, "NP_BLDG_ABLDG", 28, kNeutralBuildingModels},
    {108, "WO_DECIDTREE", 19, kSceneryModels},
    {127, "ARTIFACT_ENERGY_SHIELD", 2, kModels127},
};

// The unit-side columns of the rows that differ from the defaults. A side's statistics mark
// says whether the row points at that side's array once the statistics tables exist.
struct SideRow {
    uint8_t code;
    // Usually the type's own code, but a building can name its unit's slot: 32, 36 and 41 all give
    // 22, the code of the soldier.
    int techLevelSlot;
    bool humanStats, rebelStats, imperiumStats;
    // Numbers of levels, not highest levels: HighestBuyableLevel takes one off the human count, so
    // 4 gives level 3 and 0 gives -1.
    int humanLevels, rebelLevels, imperiumLevels;
    // -1 when the type belongs to no category, which is also the default.
    int killCategory;
    int freeUnitSlot;
    int targetClass;
    int bounty;
    // The type's own code by default; a row can borrow another's, as 28 does with 26 and 78 with
    // 77.
    int iconRow;
    const char* iconName;
    const char* displayName;
    // The start of a settings line, colon included, as MatchTechLevelKey compares it; null when
    // that side has no such line.
    const char* imperiumKey;
    const char* rebelKey;
};
constexpr bool Y = true;
constexpr bool N = false;
// Every column except the statistics marks is copied over the defaults, so a row must repeat even
// the values it leaves alone, such as a bounty of 10 or its own code as icon row. Types that are
// not listed keep what SetDefaults gave them, including level counts of none.
constexpr SideRow kSideRows[] = {
    {6, 6, N, N, N, 3, 0, 3, -1, -1, 0, 10, 6, nullptr, nullptr, nullptr, nullptr},
    {11, 11, N, N, N, 3, 0, 0, -1, -1, 0, 10, 11, nullptr, nullptr, nullptr, nullptr},
    {16, 16, N, N, N, 0, 0, 0, -1, -1, 0, 10, 16, nullptr, nullptr, "IMP_MINE_TL:", nullptr},
    {21, 21, Y, N, N, 4, 0, 0, 8, -1, 1, 40, 23, nullptr, "wraith", nullptr, nullptr},
    {22, 22, Y, Y, Y, 4, 4, 4, 0, 1, 2, 10, 22, "sldr", "infantry", "IMP_SOLDIER_TL:", "RBL_SOLDIER_TL:"},
    {23, 23, Y, Y, Y, 4, 4, 4, 6, 3, 3, 10, 23, "tank", "hvy tank", "IMP_TANK_TL:", "RBL_TANK_TL:"},
    {24, 24, Y, Y, Y, 4, 4, 4, 2, 4, 4, 20, 24, "aav", "aav", "IMP_AAV_TL:", "RBL_AAV_TL:"},
    {25, 25, Y, Y, Y, 4, 4, 4, 3, 5, 5, 15, 25, "bmbr", "bomber", "IMP_BOMBER_TL:", "RBL_BOMBER_TL:"},
    {26, 26, Y, Y, Y, 4, 4, 4, 5, 6, 9, 10, 26, "lttrt", "Gatling", "IMP_TRRT_TL:", "RBL_TRRT_TL:"},
    {27, 27, Y, Y, Y, 4, 4, 4, 5, 7, 10, 10, 27, "sams", "sam site", "IMP_SAM_TL:", "RBL_SAM_TL:"},
    {28, 28, Y, Y, Y, 4, 4, 4, 5, 8, 11, 10, 26, nullptr, "lt turt", "IMP_LTRRT_TL:", "RBL_LTRRT_TL:"},
    {29, 29, Y, Y, Y, 4, 4, 4, 5, -1, 7, 10, 29, "hvtrt", "hvy turt", "IMP_HTRRT_TL:", "RBL_HTRRT_TL:"},
    {30, 30, Y, N, Y, 4, 0, 4, 4, -1, 8, 40, 30, "ctrt", "citadel", "IMP_CTRRT_TL:", nullptr},
    {31, 31, Y, Y, Y, 5, 5, 5, 9, -1, 3, 50, 31, "con", "convoy", "IMP_CONVOY_TL:", "RBL_CONVOY_TL:"},
    {32, 22, N, Y, N, 4, 4, 4, 7, -1, 6, 50, 22, nullptr, "inf bldg", nullptr, nullptr},
    {33, 23, N, Y, N, 4, 4, 4, 7, -1, 6, 80, 23, nullptr, "tank bldg", nullptr, nullptr},
    {34, 24, N, Y, N, 4, 4, 4, 7, -1, 6, 90, 24, nullptr, "aav bldg", nullptr, nullptr},
    {35, 25, N, Y, N, 4, 4, 4, 7, -1, 6, 100, 25, nullptr, "bomb bldg", nullptr, nullptr},
    {36, 22, Y, N, Y, 4, 4, 4, 7, -1, 12, 50, 22, nullptr, "inf upgd", nullptr, nullptr},
    {37, 23, Y, N, Y, 4, 4, 4, 7, -1, 12, 80, 23, nullptr, "hvy tank upgd", nullptr, nullptr},
    {38, 51, Y, N, N, 4, 0, 0, 7, -1, 12, 80, 51, nullptr, "Lt tank upgd", nullptr, nullptr},
    {39, 24, Y, N, Y, 4, 4, 4, 7, -1, 12, 90, 24, nullptr, "aav upgd", nullptr, nullptr},
    {40, 25, Y, N, Y, 4, 4, 4, 7, -1, 12, 100, 25, nullptr, "bomb upgd", nullptr, nullptr},
    {41, 22, Y, N, Y, 4, 4, 4, 7, -1, 13, 50, 41, "sldrb", "inf bstr", nullptr, nullptr},
    {42, 23, Y, N, Y, 4, 4, 4, 7, -1, 13, 80, 42, "tankb", "tank bstr", nullptr, nullptr},
    {43, 51, Y, N, N, 4, 0, 0, 7, -1, 13, 80, 51, "tankb", "Light tank bstr", nullptr, nullptr},
    {44, 24, Y, N, Y, 4, 4, 4, 7, -1, 13, 90, 44, "aavb", "aav bstr", nullptr, nullptr},
    {45, 25, Y, N, Y, 4, 4, 4, 7, -1, 13, 100, 45, "bmbrb", "bomb bstr", nullptr, nullptr},
    {46, 46, Y, N, Y, 4, 0, 4, 7, -1, 13, 90, 46, "nrg", "pow bldg", "IMP_ENERGY_TL:", nullptr},
    {47, 47, Y, N, Y, 4, 0, 4, 7, -1, 13, 90, 47, "bms", "bms upgd", "IMP_KSAT_TL:", nullptr},
    {48, 48, Y, N, Y, 3, 0, 3, -1, -1, 0, 10, 48, nullptr, nullptr, nullptr, nullptr},
    {49, 49, Y, Y, Y, 1, 1, 1, -1, -1, 0, 10, 49, "jmmr", "jammer", "IMP_JAMMER_TL:", "RBL_JAMMER_TL:"},
    {50, 50, N, N, Y, 0, 0, 4, 1, -1, 3, 10, 50, "tank", "lt tank", "IMP_LIGHTTANK_TL:", nullptr},
    {51, 51, Y, N, Y, 4, 0, 4, 1, 2, 3, 10, 51, "tank", "lt tank", "PLR_LIGHTTANK_TL:", nullptr},
    {52, 52, N, N, Y, 0, 0, 4, 6, -1, 3, 10, 52, "tank", "hvy tank", "IMP_HEAVYTANK_TL:", nullptr},
    {53, 53, N, N, N, 0, 0, 0, -1, -1, 0, 10, 53, nullptr, nullptr, nullptr, nullptr},
    {67, 67, N, N, N, 0, 0, 0, -1, 9, 0, 10, 67, nullptr, "bms upgd", nullptr, nullptr},
    {71, 71, N, N, N, 3, 0, 0, -1, -1, 0, 10, 71, nullptr, "collector", nullptr, nullptr},
    {72, 72, N, N, N, 3, 0, 0, -1, -1, 0, 10, 72, nullptr, "mound", nullptr, nullptr},
    {77, 77, N, N, N, 0, 0, 0, 7, -1, 0, 10, 77, "heal", "hlth bldg", nullptr, nullptr},
    {78, 78, N, N, N, 0, 0, 0, -1, -1, 0, 10, 77, nullptr, "hlth bldg", nullptr, nullptr},
    {80, 80, N, N, N, 0, 0, 0, 7, -1, 6, 10, 80, nullptr, "UTILITY BLDG", nullptr, nullptr},
};

// Map code -> type code pairs; every other code gives 0.
struct MapPair {
    uint8_t mapCode;
    uint8_t type;
};
// Map code 2 really means type 0, which is also the answer for an unknown code, so a result of 0
// alone does not show that a code was known. The two long runs, 165 to 183 and 210 to 237, are
// computed in BuildMapCodeTable instead.
constexpr MapPair kMapPairs[] = {
    {2, 0}, {3, 14}, {4, 64}, {5, 65}, {6, 1}, {7, 15}, {8, 13}, {9, 16}, {10, 66},
    {11, 67}, {12, 6}, {13, 2}, {14, 68},
    {15, 17}, {16, 69}, {17, 7}, {18, 70}, {19, 18}, {20, 4}, {21, 9}, {22, 19}, {23, 5},
    {24, 10}, {25, 11}, {26, 20}, {27, 53}, {28, 3},
    {32, 21}, {33, 23}, {34, 26}, {35, 30}, {36, 27}, {37, 28}, {38, 25}, {39, 24},
    {40, 29}, {41, 31}, {42, 48}, {44, 50}, {45, 51}, {46, 52},
    {64, 22}, {65, 54}, {66, 57}, {67, 58}, {68, 59}, {69, 60}, {70, 73}, {73, 74}, {74, 75},
    {96, 32}, {98, 34}, {99, 33}, {100, 35}, {101, 77}, {102, 78}, {103, 79}, {106, 127},
    {107, 128},
    {128, 36}, {129, 37}, {130, 39}, {131, 40}, {132, 41}, {133, 42}, {134, 44}, {135, 45},
    {136, 46}, {137, 47}, {138, 38}, {139, 43},
    {160, 61}, {161, 62}, {162, 63}, {163, 49},
};

// Static storage of the per-variant slots of the bank-made rows. The prototype array of
// code 64 holds a second slot for its second model.
constexpr int SlotTotal()
{
    // Counts exactly as BuildObjectTypeTable hands slots out, extra slot of code 64 included. If
    // the two sums ever differ, the last rows would run past the ends of the arrays.
    int total = 0;
    for (const ClassRow& row : kClassRows) total += row.variants + (row.code == 64 ? 1 : 0);
    return total;
}
constexpr int kSlotTotal = SlotTotal();

// This array and the four after it run in parallel: one index stands for the same type and variant
// in all five, and each row holds a pointer to the start of its own run in each.
ObjectRoot* sPrototypeSlots[kSlotTotal];
int32_t sWreckPieceCounts[kSlotTotal];
DebrisPart* sWreckPieceLists[kSlotTotal];
int32_t sPointCounts[kSlotTotal];
Vec3* sPointLists[kSlotTotal];

// Resets the whole row first, so nothing survives from an earlier build, then sets the members
// whose default is not empty. The variant count of 1 does not promise a slot: row 12 keeps it, yet
// no slot arrays are assigned to it.
void SetDefaults(ObjectTypeInfo& info, int code)
{
    info = ObjectTypeInfo{};
    info.techLevelSlot = code;
    info.variantCount = 1;
    info.killCategory = -1;
    info.freeUnitSlot = -1;
    info.targetClass = 0;
    info.bounty = 10;
    info.iconRow = code;
}

}  // namespace

void BuildMapCodeTable()
{
    // Gives every code that is not listed type 0, and clears old entries if the table is built
    // again.
    memset(gMapObjectTypes, 0, sizeof(gMapObjectTypes));
    for (const MapPair& pair : kMapPairs) gMapObjectTypes[pair.mapCode] = pair.type;
    // The scenery run: 165 - 57 = 108 up to 183 - 57 = 126.
    for (int code = 165; code <= 183; code++) gMapObjectTypes[code] = uint8_t(code - 57);
    // The neutral-building run: 210 - 130 = 80 up to 237 - 130 = 107. Neither run overlaps a code
    // in kMapPairs, so the order of these steps does not matter.
    for (int code = 210; code <= 237; code++) gMapObjectTypes[code] = uint8_t(code - 130);
}

uint8_t MapCodeToType(int mapCode)
{
    // The mask keeps the index within the 256 entries for any int: 258 reads entry 2, and -1 reads
    // entry 255.
    return gMapObjectTypes[mapCode & 0xff];
}

// Must run while the object bank is empty, because it sets the prototype and list pointers to null
// without deleting what they point to.
void BuildObjectTypeTable()
{
    for (int code = 0; code < kObjectTypeCount; code++) SetDefaults(gObjectTypes[code], code);

    // The first slot not yet handed out; each class row takes its run from here and moves it on.
    int slot = 0;
    for (const ClassRow& row : kClassRows) {
        ObjectTypeInfo& info = gObjectTypes[row.code];
        info.settingsKey = row.key;
        info.variantCount = row.variants;
        info.modelNames = row.models;
        info.prototypes = &sPrototypeSlots[slot];
        info.wreckPieceCounts = &sWreckPieceCounts[slot];
        info.wreckPieceLists = &sWreckPieceLists[slot];
        info.pointCounts = &sPointCounts[slot];
        info.pointLists = &sPointLists[slot];
        // Code 64 has one variant but two slots, so its loop clears both and the next row starts
        // two further on.
        int slots = row.variants + (row.code == 64 ? 1 : 0);
        for (int v = 0; v < slots; v++) {
            sPrototypeSlots[slot + v] = nullptr;
            sWreckPieceCounts[slot + v] = 0;
            sWreckPieceLists[slot + v] = nullptr;
            sPointCounts[slot + v] = 0;
            sPointLists[slot + v] = nullptr;
        }
        slot += slots;
    }

    // Rows that carry only their key and display name.
    gObjectTypes[12].settingsKey = "REMOTE_HEALTH";
    gObjectTypes[78].settingsKey = "HEALTH_BLDG2";
    gObjectTypes[128].settingsKey = "ARTIFACT_STAGE_WEAPON";
    // Starts at 1 because row 80 got its key from kClassRows. These later members receive only a
    // key and a name; the slots and model names of the whole family hang on row 80.
    for (int v = 1; v < 28; v++) {
        gObjectTypes[80 + v].settingsKey = kNeutralBuildings[v].key;
        gObjectTypes[80 + v].displayName = kNeutralBuildings[v].displayName;
    }
    for (int v = 1; v < 19; v++) gObjectTypes[108 + v].settingsKey = kScenery[v].key;

    // Comes last and assigns null names too, so a listed row loses any display name set earlier.
    // That is why row 80 carries its own here, and why adding a code from 81 to 107 to kSideRows
    // would require its display name there.
    for (const SideRow& row : kSideRows) {
        ObjectTypeInfo& info = gObjectTypes[row.code];
        info.techLevelSlot = row.techLevelSlot;
        info.humanLevelCount = row.humanLevels;
        info.rebelLevelCount = row.rebelLevels;
        info.imperiumLevelCount = row.imperiumLevels;
        info.killCategory = row.killCategory;
        info.freeUnitSlot = row.freeUnitSlot;
        info.targetClass = row.targetClass;
        info.bounty = row.bounty;
        info.iconRow = row.iconRow;
        info.iconName = row.iconName;
        info.displayName = row.displayName;
        info.imperiumLevelKey = row.imperiumKey;
        info.rebelLevelKey = row.rebelKey;
    }
}

// Both ends of a family count as members. Taking the result off the type gives the member's index,
// so neutral building 95 gives 80 and index 15. A type outside every family gives -1, which must
// be tested before it is used as a row.
int FamilyFirstCode(int type)
{
    static constexpr uint8_t kFamilies[][2] = {
        {kTypeHealthBuilding, kTypeHealthBuildingLast},
        {kTypeNeutralBuilding, kTypeNeutralBuildingLast},
        {kTypeScenery, kTypeSceneryLast},
        {kTypeArtifact, kTypeArtifactLast},
    };
    for (const auto& family : kFamilies)
        if (type >= family[0] && type <= family[1]) return family[0];
    return -1;
}

// An exact, case-sensitive search from code 0 upwards, so the lowest code wins if two rows share a
// key. Null and an unknown token both give -1.
int FindTypeBySettingsKey(const char* token)
{
    if (!token) return -1;
    for (int code = 0; code < kObjectTypeCount; code++) {
        const char* key = gObjectTypes[code].settingsKey;
        if (key && strcmp(key, token) == 0) return code;
    }
    return -1;
}

// Returns the length of the matched key, so the caller can read the value from line plus that many
// characters. "IMP_TANK_TL: 3" gives 12, with type 23 and slot 8. With no match it returns 0 and
// leaves both outputs untouched; either output may be null.
int MatchTechLevelKey(const char* line, int* type, int* slot)
{
    if (!line) return 0;
    for (int code = 0; code < kObjectTypeCount; code++) {
        // The order matters: index 0 is the imperium key, reported as slot 8, and index 1 the
        // rebel key, reported as slot 9.
        const char* keys[2] = {gObjectTypes[code].imperiumLevelKey, gObjectTypes[code].rebelLevelKey};
        for (int side = 0; side < 2; side++) {
            const char* key = keys[side];
            if (!key) continue;
            size_t length = strlen(key);
            // Only the start of the line is compared, so leading blanks prevent a match. The colon
            // that ends each key keeps one key from matching as the beginning of a longer one.
            if (strncmp(line, key, length) == 0) {
                if (type) *type = code;
                if (slot) *slot = side == 0 ? 8 : 9;
                return int(length);
            }
        }
    }
    return 0;
}

// Levels count from 0, so the highest is the count less one, and a type with no levels gives -1,
// the same as a code out of range.
int HighestBuyableLevel(int type)
{
    if (type < 0 || type >= kObjectTypeCount) return -1;
    // Weapon codes take their count from the weapon table; a human level count in their row here,
    // such as the 3 of code 6, plays no part in this answer.
    if (type < kWeaponCount) return gWeaponTable[type].levelCount - 1;
    return gObjectTypes[type].humanLevelCount - 1;
}
