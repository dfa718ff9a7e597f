// The statistics tables: the records, their fill chain, the data the tables are built
// from and the lookups of the caps.
#include "units/unitstats.h"

#include "platform/stringtable.h"
#include "world/objects/objtype.h"
#include "world/objects/typecodes.h"
#include "world/objects/weapontable.h"

// Stored values, copied by FillUnset without the times-ten step of the setters, so a scaled
// attribute must be written here already in tenths. It has a single half: the chain reads only
// base values from a parent and derives the upgraded half from them.
const int32_t kDefaultUnitRecord[kUnitStatCount] = {250, 0,  0, 0, 10, 10, 10, 10, 50, 0, 100,
                                                   0,   0,  100, 0, 3, -1, 0,  0,  0,  0, 1};
// The weapon counterpart, in attribute order 0-12 and again in stored form. Record 0 of a weapon
// array falls back to it; later records fall back to the one before them.
const int32_t kDefaultWeaponRecord[kWeaponStatCount] = {100, 10, 0, 0, 100, 0, -1, 3, -1, 0, 0, 0, 1};

// Usable before the tables are built, since its source is constant data. InitUnitStatsTables later
// replaces it with a blank record completed from the same defaults.
UnitStats DefaultUnitStats(kDefaultUnitRecord);

// Views, not storage: an entry holds a pointer into the static record arrays below and a level
// count. An array the side does not have reads {nullptr, 0}, so check the count or the pointer
// before indexing.
WeaponStatsArray gHumanWeaponStats[kSideWeaponArrayCount];
WeaponStatsArray gImperiumWeaponStats[kSideWeaponArrayCount];
WeaponStatsArray gRebelWeaponStats[kSideWeaponArrayCount];

// In these four arrays the index is also the model variant: the filler writes variant i into
// record i.
UnitStats gNeutralBuildingStats[kNeutralBuildingRecords];
UnitStats gHealthBuildingStats[kHealthBuildingRecords];
UnitStats gSceneryStats[kSceneryRecords];
UnitStats gArtifactStats[kArtifactRecords];

// Indexed by weapon, then level, and copied from kAavFlags when the tables are built.
int32_t gHumanAavWeaponFlags[3][4];
int32_t gImperiumAavWeaponFlags[3][4];
int32_t gRebelAavWeaponFlags[3][4];

// Holds TechLevelCapNone for a type that kCapRows does not list. GetTechLevelCap adds the range
// checks that a direct read lacks.
int32_t gTechLevelCaps[kTechLevelCapTypes][kCampaignCount];

namespace {

// The attributes kept in tenths. The setters multiply them by ten and SetStored divides by ten
// first, so both must ask this one function or the two steps no longer cancel out.
bool IsScaledUnitStat(int index)
{
    return index == kUnitStatHitPoints || index == kUnitStatDamageReduction || index == kUnitStatShotDamage ||
           index == kUnitStatBlastDamage;
}

// Only the two damages are scaled for a weapon; its reload, ammunition and the rest are stored as
// given.
bool IsScaledWeaponStat(int index) { return index == kWeaponStatShotDamage || index == kWeaponStatBlastDamage; }

// Attribute index of one half of count attributes; the scaled ones take ten times the value.
void Store(int32_t* half, int count, int index, int32_t value, bool (*scaled)(int))
{
    // An index outside the half is dropped without a sign, so a wrong index loses the value
    // instead of writing into the other half or past the record.
    if (index >= 0 && index < count)
        half[index] = scaled(index) ? value * 10 : value;
}

// The fill chain over both halves of count attributes each.
void FillHalves(int32_t* attributes, int count, const int32_t* parentBase)
{
    // With base unset, upgraded unset and a parent base of 250, both become 250. With an upgraded
    // value of 70 already set, only the base is taken from the parent and the 70 stays. A parent's
    // upgraded value is never passed on. The parent must be complete, or its unset marks are
    // copied.
    for (int i = 0; i < count; ++i) {
        if (attributes[i] == kStatUnset)
            attributes[i] = parentBase[i];
        // Has to follow the base step for the same index: the upgraded value copies the base,
        // which may only just have been resolved.
        if (attributes[count + i] == kStatUnset)
            attributes[count + i] = attributes[i];
    }
}

}  // namespace

// Takes the untenthed value: 25 hit points are stored as 250.
void UnitStats::SetBase(int index, int32_t value) { Store(m_attributes, kUnitStatCount, index, value, IsScaledUnitStat); }

void UnitStats::SetUpgraded(int index, int32_t value)
{
    // The upgraded half starts at kUnitStatUpgraded here, while FillHalves looks for it at
    // kUnitStatCount; the two constants have to be equal.
    Store(m_attributes + kUnitStatUpgraded, kUnitStatCount, index, value, IsScaledUnitStat);
}

void UnitStats::FillUnset(const UnitStats* parent)
{
    // A null parent selects the default record, which is how the first record of an array ends the
    // chain. Values already set are left alone, so a second call on a complete record changes
    // nothing.
    FillHalves(m_attributes, kUnitStatCount, parent ? parent->m_attributes : kDefaultUnitRecord);
}

void WeaponStats::SetBase(int index, int32_t value)
{
    // Writes the first half only; the upgraded half stays unset until it is set itself or
    // FillUnset copies the base into it.
    Store(m_attributes, kWeaponStatCount, index, value, IsScaledWeaponStat);
}

void WeaponStats::SetUpgraded(int index, int32_t value)
{
    // Skipping the first kWeaponStatCount values makes index 0 the first upgraded attribute, the
    // layout FillHalves expects.
    Store(m_attributes + kWeaponStatCount, kWeaponStatCount, index, value, IsScaledWeaponStat);
}

void WeaponStats::FillUnset(const WeaponStats* parent)
{
    // Same rule as for units: null means the default weapon record.
    FillHalves(m_attributes, kWeaponStatCount, parent ? parent->m_attributes : kDefaultWeaponRecord);
}

namespace {

// ---- the data the tables are built from ----
//
// Every number below is a stored value: hit points and damages in tenths, as the records
// hold them. The fillers hand them to the setters, which take the untenthed value.

constexpr int kMaxLevels = 5;

// A value per tech level, or one value for every level.
struct Levels {
    // Slots from count on are zero and are never read, because At stays below count.
    int32_t values[kMaxLevels];
    int32_t count;
    // A single value serves all levels. A longer list repeats its last value: L(20, 24, 20) gives
    // 20 at level 3, and L(1, 60, 92, 135) gives 135 at level 4. The level must not be negative
    // and the list must hold at least one value.
    int32_t At(int level) const { return count == 1 ? values[0] : values[level < count ? level : count - 1]; }
};
// Takes the count from the number of arguments; more than kMaxLevels of them does not compile.
template <typename... T>
constexpr Levels L(T... values)
{
    return Levels{{int32_t(values)...}, int32_t(sizeof...(T))};
}

// The values index sUnitRecords, sCarrierRecords and kAavFlags, so reordering them means
// reordering the kAavFlags blocks too.
enum Side { kHuman, kImperium, kRebel, kSideCount };

// The telling attributes of one side's array of one type.
struct GivenUnitRow {
    // Used directly as an index into sUnitRecords and gObjectTypes, so it must be below
    // kTechLevelCapTypes.
    uint8_t type;
    Side side;
    // An attribute with no column here, such as damage reduction, stays unset unless a gun row or
    // a later step gives it, and then comes from the chain.
    Levels hitPoints, armorClass, modelVariant, speed, turnRate, pitchRate, price, commandPoints, researchCost;
};

// A list's length does not decide how many levels a type has; the type table's count does, and
// short lists repeat their last value. Keep one row per type and side, since a second would
// overwrite the first. Hit points must be multiples of ten to survive the division in SetStored.
const GivenUnitRow kGivenUnitRows[] = {
    {21, kHuman, L(10000, 20000, 30000, 40000), L(5, 6, 6, 7), L(0), L(100), L(12), L(6), L(700), L(0), L(1, 60, 92, 135)},
    {22, kHuman, L(330, 670, 1000, 1350), L(1, 2, 2, 3), L(0), L(13, 20, 27, 27), L(10), L(10), L(50), L(100), L(1, 15, 21, 34)},
    {22, kImperium, L(80, 100, 130, 190), L(1, 2, 3, 3), L(1), L(33, 39, 49, 58), L(10), L(10), L(4), L(0), L(1)},
    {22, kRebel, L(60, 120, 180, 250), L(1, 1, 2, 2), L(2, 2, 3, 3), L(11, 16, 34, 38), L(10), L(10), L(50), L(0), L(1)},
    {23, kHuman, L(2500, 5000, 7500, 10000), L(5, 6, 6, 7), L(0, 0, 1, 1), L(16, 58, 29, 36), L(12, 12, 16, 16), L(6, 6, 8, 8), L(125), L(300), L(1, 41, 63, 93)},
    {23, kImperium, L(1250, 2500, 3750, 5000), L(5, 5, 6, 7), L(2, 2, 3, 3), L(13, 18, 23, 27), L(12, 12, 25, 12), L(6), L(10), L(0), L(1)},
    {23, kRebel, L(400, 800, 1200, 1800), L(4, 4, 5, 5), L(4, 4, 5, 5), L(23, 29, 38, 45), L(13), L(6, 6, 8, 8), L(50), L(0), L(1)},
    {24, kHuman, L(1000, 1500, 2000, 2500), L(8, 5, 9, 9), L(0, 0, 1, 1), L(85, 109, 133, 167), L(10), L(10), L(60), L(200), L(1, 21, 32, 46)},
    {24, kImperium, L(500, 750, 1000, 1250), L(8, 8, 9, 9), L(2, 2, 3, 3), L(54, 68, 81, 94), L(10), L(10), L(60), L(0), L(1)},
    {24, kRebel, L(250, 370, 500, 670), L(8, 8, 9, 9), L(4, 4, 5, 5), L(65, 89, 71, 84), L(10), L(10), L(50), L(0), L(1)},
    {25, kHuman, L(1500, 3000, 4500, 6000), L(9, 9, 10, 10), L(0, 0, 1, 1), L(60, 73, 85, 99), L(1, 2, 3, 5), L(3, 3, 4, 5), L(60), L(200), L(1, 23, 36, 51)},
    {25, kImperium, L(750, 1500, 2250, 3000), L(8, 9, 9, 10), L(2, 2, 3, 3), L(84, 96, 107, 120), L(0, 2, 4, 6), L(2, 2, 3, 4), L(120), L(0), L(1)},
    {25, kRebel, L(370, 750, 1120, 1500), L(8, 9, 9, 10), L(4, 4, 5, 5), L(54, 61, 69, 76), L(0, 2, 4, 6), L(2, 2, 3, 4), L(50), L(0), L(1)},
    {26, kHuman, L(1000, 2000, 3000, 4000), L(11, 11, 12, 13), L(0), L(10), L(12, 12, 16, 16), L(10), L(75), L(0), L(1, 26, 39, 59)},
    {26, kImperium, L(1000, 2000, 3000, 4000), L(11, 12, 12, 13), L(1), L(10), L(12, 12, 16, 16), L(10), L(25), L(0), L(1)},
    {26, kRebel, L(750), L(7), L(0), L(10), L(12), L(10), L(50), L(0), L(1)},
    {27, kHuman, L(800, 1600, 2400, 3200), L(11, 12, 12, 13), L(0), L(10), L(18, 22, 26, 26), L(12, 14, 16, 16), L(100), L(0), L(1, 16, 24, 37)},
    {27, kImperium, L(800, 1600, 2400, 3200), L(11, 12, 12, 13), L(1), L(10), L(18, 22, 26, 26), L(12, 14, 16, 16), L(25), L(0), L(1)},
    {27, kRebel, L(600, 1200, 1800, 2600), L(11, 12, 12, 13), L(3, 3, 2, 2), L(10), L(18, 22, 26, 26), L(12, 14, 16, 16), L(50), L(0), L(1)},
    {28, kHuman, L(500), L(7), L(0), L(10), L(20), L(20), L(125), L(0), L(1, 20, 30, 45)},
    {28, kImperium, L(900), L(7), L(1), L(10), L(20), L(20), L(125), L(0), L(1)},
    {28, kRebel, L(400, 800, 1200, 1800), L(11, 12, 13, 13), L(3, 3, 2, 2), L(10), L(12, 14, 16, 16), L(6, 8, 10, 10), L(50), L(0), L(1)},
    {29, kHuman, L(700), L(8), L(0), L(10), L(10), L(4), L(125), L(0), L(1)},
    {29, kImperium, L(50000), L(7), L(2), L(10), L(30), L(30), L(125), L(0), L(1)},
    {29, kRebel, L(2500, 5000, 7500, 10000), L(12, 13, 13, 14), L(1, 1, 0, 0), L(10), L(12, 12, 16, 16), L(7, 7, 10, 10), L(50), L(0), L(1)},
    {30, kHuman, L(25000, 32500, 40000, 50000), L(13, 14, 15, 15), L(0, 0, 1, 1), L(0), L(11), L(5), L(800), L(0), L(1, 52, 81, 119)},
    {30, kImperium, L(25000, 32500, 40000, 50000), L(13, 14, 15, 15), L(2, 2, 3, 3), L(0), L(12), L(8, 7, 6, 6), L(700), L(0), L(1)},
    {31, kHuman, L(1450, 2900, 2900, 2900, 2900), L(5), L(0, 1, 2, 3, 4), L(25, 35, 25, 35, 35), L(10), L(10), L(50), L(0), L(1)},
    {31, kImperium, L(1000), L(5), L(0, 1, 2, 3, 4), L(25), L(10), L(10), L(60), L(0), L(1)},
    {31, kRebel, L(1450, 2900, 2900, 2900, 2900), L(3), L(0, 1, 2, 3, 4), L(6), L(10), L(10), L(50), L(0), L(1)},
    {32, kRebel, L(8000, 10000, 9500, 12500), L(12, 12, 13, 14), L(0, 0, 1, 1), L(10), L(10), L(10), L(50), L(0), L(1)},
    {33, kRebel, L(5000, 6000, 6500, 7500), L(12, 12, 13, 14), L(0, 0, 1, 1), L(10), L(10), L(10), L(50), L(0), L(1)},
    {34, kRebel, L(5000, 6000, 6500, 7500), L(12, 12, 13, 14), L(0, 0, 1, 1), L(10), L(10), L(10), L(50), L(0), L(1)},
    {35, kRebel, L(5000, 6000, 6500, 7500), L(12, 12, 13, 14), L(0, 0, 1, 1), L(10), L(10), L(10), L(50), L(0), L(1)},
    {36, kHuman, L(5000, 6000, 7500, 9500), L(12, 13, 13, 14), L(0), L(312), L(10), L(10), L(50), L(0), L(1)},
    {36, kImperium, L(5000, 6000, 7500, 9500), L(12, 12, 13, 14), L(1), L(312), L(10), L(10), L(50), L(0), L(1)},
    {37, kHuman, L(5000, 6000, 7500, 9500), L(13, 13, 14, 14), L(0), L(906), L(10), L(10), L(200), L(0), L(1)},
    {37, kImperium, L(5000, 6000, 7500, 9500), L(12, 13, 14, 14), L(1), L(625), L(10), L(10), L(200), L(0), L(1)},
    {38, kHuman, L(5000), L(12, 13, 13, 14), L(0), L(906), L(10), L(10), L(200), L(0), L(1)},
    {39, kHuman, L(5000, 6000, 7500, 9500), L(12, 13, 13, 14), L(0), L(781), L(10), L(10), L(200), L(0), L(1)},
    {39, kImperium, L(5000, 6000, 7500, 9500), L(12, 13, 13, 14), L(1), L(781), L(10), L(10), L(200), L(0), L(1)},
    {40, kHuman, L(5000, 6000, 7500, 9500), L(12, 13, 14, 14), L(0), L(1031), L(10), L(10), L(240), L(0), L(1)},
    {40, kImperium, L(5000, 6000, 7500, 9500), L(12, 13, 13, 14), L(1), L(1406), L(10), L(10), L(240), L(0), L(1)},
    {41, kHuman, L(5000, 6000, 7500, 9500), L(8), L(0), L(750), L(10), L(10), L(700), L(0), L(1)},
    {41, kImperium, L(5000, 6000, 7500, 9500), L(8), L(1), L(10), L(10), L(10), L(300), L(0), L(1)},
    {42, kHuman, L(5000, 6000, 7500, 9500), L(8), L(0), L(906), L(10), L(10), L(800), L(0), L(1)},
    {42, kImperium, L(5000, 6000, 7500, 9500), L(8), L(1), L(10), L(10), L(10), L(400), L(0), L(1)},
    {43, kHuman, L(5000, 6000, 7500, 9500), L(8), L(0), L(906), L(10), L(10), L(800), L(0), L(1)},
    {44, kHuman, L(3000, 6000, 7500, 9500), L(8), L(0), L(781), L(10), L(10), L(1200), L(0), L(1)},
    {44, kImperium, L(5000, 6000, 7500, 9500), L(8), L(1), L(10), L(10), L(10), L(500), L(0), L(1)},
    {45, kHuman, L(5000, 6000, 7500, 9500), L(8), L(0), L(1031), L(10), L(10), L(700), L(0), L(1)},
    {45, kImperium, L(5000, 6000, 7500, 9500), L(8), L(1), L(10), L(10), L(10), L(400), L(0), L(1)},
    {46, kHuman, L(5000), L(12, 12, 13, 13), L(0), L(7, 9, 11, 13), L(10), L(10), L(100), L(0), L(0, 22, 34, 49)},
    {46, kImperium, L(5000), L(12, 12, 13, 13), L(1), L(4, 6, 8, 8), L(10), L(10), L(300), L(0), L(1)},
    {47, kHuman, L(2500), L(8), L(0), L(3281), L(10), L(10), L(600), L(0), L(0, 62, 97, 144)},
    {47, kImperium, L(5000), L(8), L(1), L(1875), L(10), L(10), L(600), L(0), L(1)},
    {48, kHuman, L(250), L(0), L(0), L(10), L(10), L(10), L(50), L(0), L(1)},
    {48, kImperium, L(250), L(0), L(1), L(10), L(10), L(10), L(50), L(0), L(1)},
    {49, kHuman, L(2000), L(4), L(0), L(10), L(10), L(10), L(300), L(0), L(1)},
    {49, kImperium, L(2000), L(8), L(0), L(10), L(10), L(10), L(300), L(0), L(1)},
    {49, kRebel, L(2000), L(8), L(0), L(10), L(10), L(10), L(300), L(0), L(1)},
    {50, kImperium, L(500, 1000, 1700, 2500), L(4, 4, 5, 5), L(0), L(49, 54, 58, 60), L(12), L(6), L(10), L(0), L(1)},
    {51, kHuman, L(1000, 2000, 3000, 4000), L(4, 4, 5, 5), L(0, 0, 1, 1), L(36, 46, 56, 64), L(12), L(6), L(10), L(200), L(1, 17, 26, 38)},
    {52, kImperium, L(1250, 2500, 3750, 5000), L(5, 5, 6, 7), L(0), L(13, 18, 23, 27), L(12), L(6), L(10), L(0), L(1)},
};

// The built-in gun of a type: every side's array of the type takes these values at its
// level. lifeRange above 0 makes the shot life range / shot speed (truncated) from level
// lifeFrom on.
struct GunRow {
    // Matched against the type of a unit row, with no side: a change here reaches each side that
    // has the type.
    uint8_t type;
    Levels reload, shotType, damage, damageKind, life, speed, variant, impactSound, blastDamage, blastKind, blastSize;
    int32_t lifeRange;
    // Levels below this one keep the listed life even when lifeRange is set.
    int32_t lifeFrom;
};

// In the rows for 23 and 52 the listed life of 0 is never used: lifeRange 8000 applies from level
// 0, so the life follows the speed. Changing a speed there changes the life as well.
const GunRow kGunRows[] = {
    {22, L(15), L(0), L(130, 190, 230, 160), L(1, 1, 2, 3), L(20), L(200, 150, 150, 150), L(1), L(-1), L(0), L(0),
     L(0), 0, 0},
    {23, L(75), L(0), L(450, 200, 980, 1500), L(3, 4, 4, 4), L(0), L(150, 175, 200, 225), L(0), L(-1), L(0), L(0),
     L(0), 8000, 0},
    {24, L(45, 45, 42, 42), L(1), L(170, 200, 300, 350), L(5, 5, 5, 6), L(128), L(225), L(0), L(4), L(0), L(11), L(0),
     0, 0},
    {25, L(10), L(0), L(100), L(0), L(0), L(100), L(0), L(-1), L(2500, 3200, 4000, 4500), L(16, 17, 17, 17), L(1500),
     0, 0},
    {30, L(38), L(0), L(350, 450, 550, 650), L(3, 3, 4, 4), L(55, 65, 75, 85), L(275), L(3), L(4), L(0), L(0), L(0),
     0, 0},
    {51, L(50, 45, 40, 35), L(0), L(220, 350, 430, 570), L(2, 2, 3, 3), L(20, 24, 20), L(200, 250, 300, 350), L(0),
     L(4), L(0), L(0), L(0), 6000, 3},
    {50, L(65, 60, 55, 50), L(0), L(180, 300, 280, 350), L(2, 2, 3, 3), L(60, 48, 40, 34), L(100, 125, 150, 175),
     L(4), L(4), L(0), L(0), L(0), 0, 0},
    // Values of our own for the guns no one else gives: the turrets' lasers and missiles,
    // and the swarm heavy tank, armed as the heavy tank.
    {26, L(8), L(0), L(90, 120, 150, 180), L(2, 2, 3, 3), L(24), L(250), L(0), L(4), L(0), L(0), L(0), 0, 0},
    {27, L(40, 36, 32, 30), L(1), L(300, 350, 400, 450), L(5), L(100), L(240), L(0), L(4), L(0), L(11), L(0), 0, 0},
    {28, L(20), L(0), L(100, 120, 140, 160), L(1), L(20), L(300), L(0), L(-1), L(0), L(0), L(0), 0, 0},
    {29, L(60), L(0), L(600, 800, 1000, 1200), L(4), L(40), L(250), L(0), L(4), L(0), L(0), L(0), 0, 0},
    {52, L(75), L(0), L(450, 200, 980, 1500), L(3, 4, 4, 4), L(0), L(150, 175, 200, 225), L(0), L(-1), L(0), L(0),
     L(0), 8000, 0},
};

// The jammer's gun words: ShotType nonzero makes it jam, BlastSize is its radius (ours).
constexpr int32_t kJammerJamming = 1;
// Goes through SetStored unchanged, because blast size is not a scaled attribute.
constexpr int32_t kJammerRadius = 8000;

// A weapon's records, attributes 0-12 in order.
struct WeaponRow {
    // The position is the attribute index, so inserting or swapping an entry in a row shifts
    // values onto other attributes without any compile error.
    Levels values[kWeaponStatCount];
};

// The weapon table's arrays, by weapon type 0-20.
const WeaponRow kWeaponTableRows[kWeaponCount] = {
    {{L(50, 80, 90), L(7, 7, 6), L(3, 3, 4), L(30), L(300, 325, 350), L(0), L(-1), L(3), L(4), L(0), L(0), L(100),
      L(0, 40, 55)}},
    {{L(90, 70, 60), L(20, 18, 18), L(5), L(65), L(240), L(0), L(150, 180, 210), L(4), L(4), L(90), L(0, 0, 6), L(0),
      L(0, 44, 61)}},
    {{L(140, 140, 240), L(18), L(11), L(1500), L(200), L(0), L(0), L(3), L(18), L(100, 140, 140), L(10), L(800),
      L(30, 20, 18)}},
    {{L(100), L(30), L(14), L(200), L(80, 30, 30), L(0), L(0, 120, 120), L(3), L(-1), L(0), L(16), L(50), L(15)}},
    {{L(350), L(8), L(8), L(220), L(240), L(0), L(150), L(3), L(4), L(100), L(8), L(300), L(71, 108, 149)}},
    {{L(20, 40, 60), L(30), L(13, 14, 14), L(0), L(20, 30, 30), L(0), L(-1), L(3), L(-1), L(20), L(0), L(6144),
      L(58, 88, 122)}},
    {{L(900, 900, 1100), L(20), L(7, 7, 8), L(80), L(100, 130, 100), L(0, 1, 2), L(0), L(3), L(4), L(0), L(11),
      L(1000), L(31, 48, 67)}},
    {{L(100), L(16), L(0), L(10, 15, 20), L(100), L(0), L(0), L(3), L(4), L(100), L(17), L(0), L(37, 56, 72)}},
    {{L(0), L(20), L(0), L(120), L(20), L(0), L(1, 8, 10), L(3), L(168), L(100000), L(18), L(2000), L(84, 128, 176)}},
    {{L(7000), L(32), L(6), L(220), L(300), L(0), L(0), L(3), L(4), L(0), L(11), L(0), L(40)}},
    {{L(350, 420, 500), L(32), L(13, 14, 15), L(220), L(300), L(0), L(100, 150, 200), L(3), L(4), L(0), L(0), L(0),
      L(97, 148, 204)}},
    {{L(100), L(50), L(11), L(1000, 2000, 20000), L(60, 80, 120), L(0), L(0), L(3), L(169), L(0), L(11), L(0),
      L(0, 36, 50)}},
    {{L(650, 700, 750), L(10), L(0), L(3000), L(5000), L(0), L(1, 2, 3), L(3), L(-1), L(0), L(0), L(0), L(1, 32, 44)}},
    {{L(200, 250, 230), L(16), L(9, 9, 10), L(120), L(260, 260, 290), L(0), L(0, 200, 200), L(3), L(4), L(100), L(11),
      L(0), L(47, 72, 100)}},
    {{L(150, 170, 190), L(5), L(2), L(64), L(130), L(0), L(0, 240, 320), L(3), L(-1), L(0), L(0), L(0), L(14)}},
    {{L(180), L(6), L(11), L(100), L(315), L(0), L(80, 150, 150), L(4), L(4), L(100), L(11), L(0), L(12, 8, 10)}},
    {{L(0), L(10), L(6), L(0), L(100, 100, 4), L(0), L(0, 55, 75), L(3), L(18), L(600), L(6), L(900), L(8, 7, 6)}},
    {{L(100, 130, 130), L(3), L(14), L(35), L(120), L(0), L(0, 300, 400), L(3), L(-1), L(0), L(0), L(0), L(15, 9, 6)}},
    {{L(600, 750, 900), L(5), L(17), L(108), L(290), L(0), L(0), L(3), L(4), L(0), L(0), L(650), L(60, 30, 40)}},
    {{L(100), L(20), L(0), L(180), L(200), L(0), L(0), L(3), L(4), L(100000), L(12), L(0), L(1)}},
    {{L(100, 130, 130), L(3), L(14), L(35), L(120), L(0), L(0, 300, 400), L(3), L(-1), L(0), L(0), L(0), L(15, 9, 6)}},
};
// The flame gun's array serves the mind gun too.
constexpr int kFlameGun = 17;
// Weapon 20's table entry points at the records of weapon 17, so its own records stay unset. Its
// data row is still read, though: the Imperium's kHeavyTankWeaponStats carrier array is filled
// from it.
constexpr int kMindGun = 20;

// The ballistic missile of the missile buildings (ours: no weapon-table row holds it).
constexpr uint8_t kBallisticMissile = 53;
// Weapon 53 lies outside kWeaponTableRows and gWeaponTable, so FillSideCarriers picks this row by
// comparing the number and must never index with it. Single values make all its levels alike.
const WeaponRow kBallisticMissileRow = {
    {L(2000), L(5), L(12), L(1500), L(200), L(0), L(-1), L(0), L(168), L(20000), L(18), L(3000), L(1)}};

// A side's carrier array: its records start as the weapon-table array of its weapon at the
// same level (the last level repeated). Arrays whose upgraded half differs get upgraded
// ammunition 1 where the base has none.
struct CarrierArray {
    // Together with array this selects the record block sCarrierRecords[side][array], so a pair
    // may appear only once.
    Side side;
    SideWeaponArray array;
    uint8_t weapon;
    // The carrier's own level count, at most kMaxLevels. It may exceed the weapon's count, in
    // which case the weapon's last level is repeated.
    int32_t levels;
    bool upgradedDiffers;
};

// A side's array without a row here stays empty, as the rebel kBmsMissileStats does. The one
// exception is the Imperium's kMineStats, which FillImperiumStats points at the weapon table.
const CarrierArray kCarrierArrays[] = {
    {kHuman, kAavLaserStats, 0, 4, true},
    {kHuman, kBomberLaserStats, 0, 4, true},
    {kHuman, kCitadelLaserStats, 0, 4, false},
    {kHuman, kTankMissileStats, 4, 4, true},   // the heavy tank's hive missile
    {kHuman, kAavMoleMineStats, 6, 4, true},
    {kHuman, kSoldierMissileStats, 9, 4, true},
    {kHuman, kLightTankMissileStats, 9, 4, true},
    {kHuman, kSoldierMineStats, 16, 4, false},
    {kHuman, kMineLayerStats, 16, 3, false},
    {kHuman, kBmsMissileStats, kBallisticMissile, 4, false},
    {kImperium, kAavLaserStats, 0, 4, true},
    {kImperium, kBomberLaserStats, 0, 4, true},
    {kImperium, kAavMoleMineStats, 6, 4, true},
    {kImperium, kSoldierMissileStats, 9, 4, true},
    {kImperium, kTankMissileStats, 9, 4, true},
    {kImperium, kShrikeMissileStats, 13, 4, false},
    {kImperium, kSoldierMineStats, 16, 4, true},
    {kImperium, kHeavyTankWeaponStats, kMindGun, 4, false},
    {kImperium, kBmsMissileStats, kBallisticMissile, 4, false},
    {kRebel, kAavLaserStats, 0, 4, false},
    {kRebel, kBomberLaserStats, 0, 4, false},
    {kRebel, kAavMoleMineStats, 6, 4, false},
    {kRebel, kSoldierMissileStats, 9, 4, false},
    {kRebel, kTankMissileStats, 9, 4, false},
    {kRebel, kSoldierMineStats, 16, 4, false},
};

// The carrier values given on top: the human soldier's missile and the Imperium soldier's
// mine.
const Levels kHumanSoldierMissileDamage = L(100);
// In tenths like the base above. The base is 100 at all four levels and only the upgraded half
// grows, from 550 at level 0 to 1000 at level 3.
const Levels kHumanSoldierMissileUpgradedDamage = L(550, 850, 700, 1000);
// Replaces the blast damage copied from weapon 16. At level 0 the base is 500 and the upgraded
// half 700.
const Levels kImperiumSoldierMineBlast = L(500, 550, 600, 650);
const Levels kImperiumSoldierMineUpgradedBlast = L(700, 750, 800, 850);

// The human AAV gunship's level 1 is the one unit record whose upgraded half differs.
constexpr int32_t kUpgradedAavReduction = 70;
// Level 1 has a base reload of 45 in kGunRows, so the upgrade shortens it by 14 ticks. Reload is
// not scaled, unlike the reduction above, whose 70 passes through the setter as 7.
constexpr int32_t kUpgradedAavReload = 31;

// Side first, in the order of the Side enum, then weapon, then level.
const int32_t kAavFlags[kSideCount][3][4] = {
    {{0, 0, 0, 0}, {1, 1, 1, 1}, {0, 0, 0, 0}},
    {{1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}},
    {{1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}},
};

// One column per campaign, in the order GetTechLevelCap takes its campaign argument.
struct CapRow {
    uint8_t type;
    int32_t caps[kCampaignCount];
};
// The order of the rows does not matter, but a type listed twice would keep its later row. Types
// must be below kTechLevelCapTypes, since they are written into the table unchecked.
const CapRow kCapRows[] = {
    {0, {0, 1, 1}},   {1, {0, 1, 1}},    {4, {-1, 0, 1}},  {5, {-1, 0, 1}},  {6, {-1, 0, 1}},
    {7, {-1, 0, 1}},  {8, {-1, -1, TechLevelCapNone}}, {10, {-1, 0, TechLevelCapNone}},
    {11, {0, 1, 2}},  {12, {0, 1, 2}},   {13, {-1, 1, 1}}, {21, {0, 1, 2}},  {24, {0, 1, 2}},
    {25, {0, 1, 2}},  {26, {0, 1, 2}},   {27, {0, 1, 2}},  {30, {0, 1, 2}},  {46, {0, 1, 2}},
    {51, {0, 1, 2}},  {22, {0, 2, 2}},   {23, {0, 1, 1}},  {28, {-1, 0, 1}}, {47, {-1, 0, 1}},
};

// The bank number stands above the low 16 bits: 5 * 0x10000 = 0x50000. It has to agree with
// kTechTextBank, the bank that gets loaded before the texts are taken.
constexpr uint32_t kFirstTechTextId = 0x50000;   // string bank 5
constexpr int kTechTextBank = 5;
constexpr int kTechShopRows = 51;

// ---- the records ----

UnitStats sUnitRecords[kSideCount][kTechLevelCapTypes][kMaxLevels];
// The type and weapon tables and the side arrays keep pointers into these static blocks. A rebuild
// refills them in place, so such pointers still lead to the same records afterwards.
WeaponStats sWeaponTableRecords[kWeaponCount][kMaxLevels];
WeaponStats sCarrierRecords[kSideCount][kSideWeaponArrayCount][kMaxLevels];

// Any side other than human or Imperium gets the rebel arrays; a new side needs its own branch
// here and in SideLevelCount and HangUnitArray.
WeaponStatsArray* SideCarriers(Side side)
{
    return side == kHuman ? gHumanWeaponStats : side == kImperium ? gImperiumWeaponStats : gRebelWeaponStats;
}

// The record count of a side's array of a type, from the type table.
int SideLevelCount(Side side, int type)
{
    // The type table must hold its level counts before the build starts, because filling, text
    // numbering and completion all take their bounds from here.
    const ObjectTypeInfo& row = gObjectTypes[type];
    int count = side == kHuman ? row.humanLevelCount : side == kImperium ? row.imperiumLevelCount
                                                                        : row.rebelLevelCount;
    // Clamped to 0..kMaxLevels, the size of a record block: a count of -1 gives 0 and fills
    // nothing, a count of 7 gives 5.
    return count < 0 ? 0 : count > kMaxLevels ? kMaxLevels : count;
}

int WeaponTableLevelCount(int weapon)
{
    // The same clamp for weapons, as sWeaponTableRecords also holds kMaxLevels records each.
    int count = gWeaponTable[weapon].levelCount;
    return count < 0 ? 0 : count > kMaxLevels ? kMaxLevels : count;
}

// Hangs a side's array of a type on the type's row.
void HangUnitArray(Side side, int type, UnitStats* records)
{
    // The conditional yields the member itself, not a copy, so the assignment lands in the pointer
    // of the chosen side.
    ObjectTypeInfo& row = gObjectTypes[type];
    (side == kHuman ? row.humanStats : side == kImperium ? row.imperiumStats : row.rebelStats) = records;
}

// The setters take the untenthed value; the data holds stored values.
void SetStored(UnitStats& s, int index, int32_t stored)
{
    // The division cancels the setter's multiplication: 1120 goes in as 112 and is stored as 1120.
    // It truncates, so 1125 would also end up as 1120.
    s.SetBase(index, IsScaledUnitStat(index) ? stored / 10 : stored);
}
void SetStored(WeaponStats& s, int index, int32_t stored)
{
    // Tests with the weapon's own list of scaled attributes; the unit list has other indices and
    // must not be used here.
    s.SetBase(index, IsScaledWeaponStat(index) ? stored / 10 : stored);
}
void SetStoredUpgraded(UnitStats& s, int index, int32_t stored)
{
    // Writes the upgraded half alone: a stored 70 for damage reduction is passed as 7 and held as
    // 70, while the base keeps its value or its unset mark.
    s.SetUpgraded(index, IsScaledUnitStat(index) ? stored / 10 : stored);
}
void SetStoredUpgraded(WeaponStats& s, int index, int32_t stored)
{
    // Used for the soldier missile and mine, whose upgraded damage differs from the base.
    s.SetUpgraded(index, IsScaledWeaponStat(index) ? stored / 10 : stored);
}

// Writes base values only. A type without a gun row never gets here, and its gun attributes come
// from the defaults through the chain.
void FillGun(UnitStats& s, const GunRow& g, int level)
{
    SetStored(s, kUnitStatReloadTicks, g.reload.At(level));
    SetStored(s, kUnitStatShotType, g.shotType.At(level));
    SetStored(s, kUnitStatShotDamage, g.damage.At(level));
    SetStored(s, kUnitStatShotDamageKind, g.damageKind.At(level));
    SetStored(s, kUnitStatShotSpeed, g.speed.At(level));
    // Type 23 at level 1 gets 8000 / 175 = 45 ticks. Type 51 keeps its listed 20, 24 and 20 for
    // levels 0-2 and gets 6000 / 350 = 17 at level 3. The speed test keeps a zero speed from
    // dividing.
    int32_t life = g.life.At(level);
    if (g.lifeRange > 0 && level >= g.lifeFrom && g.speed.At(level) > 0)
        life = g.lifeRange / g.speed.At(level);
    SetStored(s, kUnitStatShotLife, life);
    SetStored(s, kUnitStatShotVariant, g.variant.At(level));
    SetStored(s, kUnitStatImpactSound, g.impactSound.At(level));
    SetStored(s, kUnitStatBlastDamage, g.blastDamage.At(level));
    SetStored(s, kUnitStatBlastDamageKind, g.blastKind.At(level));
    SetStored(s, kUnitStatBlastSize, g.blastSize.At(level));
}

// A side's unit arrays: the given attributes, the built-in guns, the jammer's words.
void FillSideUnits(Side side)
{
    for (const GivenUnitRow& r : kGivenUnitRows) {
        if (r.side != side)
            continue;
        UnitStats* records = sUnitRecords[side][r.type];
        // Done even when the level count is 0, so a non-null pointer alone does not prove that a
        // record was filled.
        HangUnitArray(side, r.type, records);
        // Levels beyond the type table's count are left blank, even where the row lists values for
        // them.
        for (int level = 0; level < SideLevelCount(side, r.type); ++level) {
            UnitStats& s = records[level];
            SetStored(s, kUnitStatHitPoints, r.hitPoints.At(level));
            SetStored(s, kUnitStatArmorClass, r.armorClass.At(level));
            SetStored(s, kUnitStatModelVariant, r.modelVariant.At(level));
            SetStored(s, kUnitStatSpeed, r.speed.At(level));
            SetStored(s, kUnitStatTurnRate, r.turnRate.At(level));
            SetStored(s, kUnitStatPitchRate, r.pitchRate.At(level));
            SetStored(s, kUnitStatPrice, r.price.At(level));
            SetStored(s, kUnitStatCommandPoints, r.commandPoints.At(level));
            SetStored(s, kUnitStatResearchCost, r.researchCost.At(level));
            for (const GunRow& g : kGunRows)
                if (g.type == r.type)
                    FillGun(s, g, level);
            // Placed after the gun loop so that these two words win over any gun row for the same
            // type.
            if (r.type == kTypeJammer) {
                SetStored(s, kUnitStatShotType, kJammerJamming);
                SetStored(s, kUnitStatBlastSize, kJammerRadius);
            }
        }
    }
}

void FillFromWeaponRow(WeaponStats& s, const WeaponRow& row, int level)
{
    // Only the base half is written. The upgraded half stays unset, leaving room for the carriers'
    // own upgrades before completion copies the base into it.
    for (int i = 0; i < kWeaponStatCount; ++i)
        SetStored(s, i, row.values[i].At(level));
}

void FillSideCarriers(Side side)
{
    WeaponStatsArray* arrays = SideCarriers(side);
    // Clears the whole side first, so arrays without a row read as empty on a rebuild too.
    // Anything set by hand in these arrays has to be set after this call.
    for (int a = 0; a < kSideWeaponArrayCount; ++a)
        arrays[a] = {nullptr, 0};
    for (const CarrierArray& c : kCarrierArrays) {
        if (c.side != side)
            continue;
        WeaponStats* records = sCarrierRecords[side][c.array];
        arrays[c.array] = {records, c.levels};
        const WeaponRow& row = c.weapon == kBallisticMissile ? kBallisticMissileRow : kWeaponTableRows[c.weapon];
        // The ballistic missile has no weapon-table entry to ask for a count, so it borrows the
        // carrier's.
        int rowLevels = c.weapon == kBallisticMissile ? c.levels : WeaponTableLevelCount(c.weapon);
        for (int level = 0; level < c.levels; ++level) {
            WeaponStats& s = records[level];
            // With a weapon of 3 levels and a carrier of 4, carrier level 3 takes the weapon's
            // level 2.
            FillFromWeaponRow(s, row, level < rowLevels ? level : rowLevels - 1);
            // Reads the base just written, so it must follow the row fill. Base ammunition 0 gives
            // an upgraded 1; any other base is left to completion, which copies it to the upgraded
            // half.
            if (c.upgradedDiffers && s.Get(kWeaponStatAmmo) == 0)
                s.SetUpgraded(kWeaponStatAmmo, 1);
        }
    }
}

// Records 0..count-1 of an array completed along the chain.
template <typename Record>
void CompleteArray(Record* records, int count)
{
    // Ascending order is essential: record 0 is completed from the defaults, record 1 from the
    // finished record 0, and so on. Going down instead would copy unset marks from records not yet
    // complete.
    for (int i = 0; i < count; ++i)
        records[i].FillUnset(i == 0 ? nullptr : &records[i - 1]);
}

void CompleteSide(Side side)
{
    // Goes by the given rows, not by the pointers in the type table, so the human array that the
    // Imperium shares for type 51 is left to the human pass.
    for (const GivenUnitRow& r : kGivenUnitRows)
        if (r.side == side)
            CompleteArray(sUnitRecords[side][r.type], SideLevelCount(side, r.type));
    WeaponStatsArray* arrays = SideCarriers(side);
    // The Imperium's kMineStats is not among these rows; its records belong to the weapon table
    // and are completed by CompleteHumanStats.
    for (const CarrierArray& c : kCarrierArrays)
        if (c.side == side)
            CompleteArray(arrays[c.array].records, arrays[c.array].levelCount);
}

void CopyFlags(int32_t (&to)[3][4], Side side)
{
    for (int w = 0; w < 3; ++w)
        for (int l = 0; l < 4; ++l)
            to[w][l] = kAavFlags[side][w][l];
}

// The next two texts of bank 5 for a record: primary even, secondary odd.
template <typename Record>
void TakeTexts(Record& s, uint32_t* nextId)
{
    // Without a string table the records get no texts, but the id still moves on by two, so the
    // numbering does not depend on it.
    if (gStringTable) {
        uint32_t primary = *nextId, secondary = *nextId + 1;
        s.SetPrimaryText(gStringTable->GetString(primary));
        s.SetSecondaryText(gStringTable->GetString(secondary));
    }
    *nextId += 2;
}

void EnsureTechTextsLoaded()
{
    // Does nothing when there is no table, the bank's slot is null or the bank is already loaded,
    // so repeated builds do not load it again.
    if (gStringTable && gStringTable->m_banks[kTechTextBank] && !gStringTable->m_banks[kTechTextBank]->m_loaded)
        gStringTable->LoadBank(kTechTextBank);
}

void FillRebelStats()
{
    // Loads the bank for FillHumanStats, which takes the texts and does not load it itself. That
    // is why the rebels are filled before the humans.
    EnsureTechTextsLoaded();
    FillSideUnits(kRebel);
    FillSideCarriers(kRebel);
    CopyFlags(gRebelAavWeaponFlags, kRebel);
}

void FillHumanStats()
{
    FillSideUnits(kHuman);
    // The human AAV gunship's level 1 differs in its upgraded half.
    UnitStats& aav = sUnitRecords[kHuman][24][1];
    // Only level 1 is affected. Levels 2 and 3 do not inherit these two values, because the chain
    // hands down base values and each upgraded half copies its own base.
    SetStoredUpgraded(aav, kUnitStatDamageReduction, kUpgradedAavReduction);
    SetStoredUpgraded(aav, kUnitStatReloadTicks, kUpgradedAavReload);
    CopyFlags(gHumanAavWeaponFlags, kHuman);

    // The weapon table has no side; it is filled once, here, and its records are shared by whoever
    // points at them.
    for (int w = 0; w < kWeaponCount; ++w) {
        if (w == kMindGun) {
            // Shares the records instead of copying them: a change to the flame gun shows in both.
            // Weapon 20 should therefore have no more levels than weapon 17 has filled.
            gWeaponTable[w].statistics = sWeaponTableRecords[kFlameGun];
            continue;
        }
        gWeaponTable[w].statistics = sWeaponTableRecords[w];
        for (int level = 0; level < WeaponTableLevelCount(w); ++level)
            FillFromWeaponRow(sWeaponTableRecords[w][level], kWeaponTableRows[w], level);
    }

    FillSideCarriers(kHuman);
    // After FillSideCarriers, which would otherwise overwrite the base damage with that of weapon
    // 9. The bound of 4 matches the level count in this array's kCarrierArrays row.
    for (int level = 0; level < 4; ++level) {
        WeaponStats& missile = sCarrierRecords[kHuman][kSoldierMissileStats][level];
        SetStored(missile, kWeaponStatShotDamage, kHumanSoldierMissileDamage.At(level));
        SetStoredUpgraded(missile, kWeaponStatShotDamage, kHumanSoldierMissileUpgradedDamage.At(level));
    }

    // Texts: the human unit arrays in type order, then the weapon-table arrays.
    uint32_t id = kFirstTechTextId;
    // Ids are handed out by position: the first record takes 0x50000 and 0x50001, the next 0x50002
    // and 0x50003. Adding a level or a human type shifts the texts of everything after it, so the
    // string bank must change along with it. The pointer test skips types with no human array of
    // their own.
    for (int type = 0; type < kTechLevelCapTypes; ++type) {
        UnitStats* records = gObjectTypes[type].humanStats;
        if (records == sUnitRecords[kHuman][type])
            for (int level = 0; level < SideLevelCount(kHuman, type); ++level)
                TakeTexts(records[level], &id);
    }
    // Continues the same numbering. The mind gun is left out because its records are the flame
    // gun's: a second visit would replace their texts and shift the weapons that follow.
    for (int w = 0; w < kWeaponCount; ++w)
        if (w != kMindGun)
            for (int level = 0; level < WeaponTableLevelCount(w); ++level)
                TakeTexts(sWeaponTableRecords[w][level], &id);
}

void FillImperiumStats()
{
    // Hangs no array for type 51, since the Imperium has no row for it; the pointer to the human
    // array set next is therefore not overwritten.
    FillSideUnits(kImperium);
    // The player light tank is one array for both sides.
    gObjectTypes[51].imperiumStats = sUnitRecords[kHuman][51];
    // Empties all Imperium arrays before filling them, so both the mine values and the kMineStats
    // entry have to come after it.
    FillSideCarriers(kImperium);
    // Replaces the base blast damage taken from weapon 16 and sets the upgraded one, so completion
    // leaves both as they are.
    for (int level = 0; level < 4; ++level) {
        WeaponStats& mine = sCarrierRecords[kImperium][kSoldierMineStats][level];
        SetStored(mine, kWeaponStatBlastDamage, kImperiumSoldierMineBlast.At(level));
        SetStoredUpgraded(mine, kWeaponStatBlastDamage, kImperiumSoldierMineUpgradedBlast.At(level));
    }
    // The Imperium's own mines are the weapon table's.
    gImperiumWeaponStats[kMineStats] = {sWeaponTableRecords[16], WeaponTableLevelCount(16)};
    CopyFlags(gImperiumAavWeaponFlags, kImperium);
}

void FillFixedObjectStats()
{
    // These records are variants, not levels, yet they are completed as one chain: an attribute
    // left unset in record i takes the value of record i - 1. The explicit zero reduction keeps
    // that attribute out of the chain.
    for (int i = 0; i < kNeutralBuildingRecords; ++i) {
        UnitStats& s = gNeutralBuildingStats[i];
        SetStored(s, kUnitStatModelVariant, i);
        SetStored(s, kUnitStatHitPoints, 10000);
        SetStored(s, kUnitStatDamageReduction, 0);
        // Record 9 alone gets armor class 16; the others get 13.
        SetStored(s, kUnitStatArmorClass, i == 9 ? 16 : 13);
    }
    // In tenths, like the rest of the data: 7500 is handed to the setter as 750.
    const int32_t kHealthHitPoints[kHealthBuildingRecords] = {5000, 7500, 10000};
    for (int i = 0; i < kHealthBuildingRecords; ++i) {
        UnitStats& s = gHealthBuildingStats[i];
        SetStored(s, kUnitStatModelVariant, i);
        SetStored(s, kUnitStatHitPoints, kHealthHitPoints[i]);
        SetStored(s, kUnitStatDamageReduction, 0);
        SetStored(s, kUnitStatArmorClass, 8);
    }
    // Set on record 0 only, but the chain carries it on: records 1 and 2 leave the speed unset and
    // end up with 5 as well, not the default.
    SetStored(gHealthBuildingStats[0], kUnitStatSpeed, 5);
    for (int i = 0; i < kSceneryRecords; ++i) {
        UnitStats& s = gSceneryStats[i];
        SetStored(s, kUnitStatModelVariant, i);
        SetStored(s, kUnitStatHitPoints, 500);
        SetStored(s, kUnitStatDamageReduction, 0);
        SetStored(s, kUnitStatArmorClass, 0);
    }
    // Nothing but the variant is given, so the other attributes come from the default record.
    for (int i = 0; i < kArtifactRecords; ++i)
        SetStored(gArtifactStats[i], kUnitStatModelVariant, i);
}

void CompleteHumanStats()
{
    // Also completes the type 51 array that the Imperium uses.
    CompleteSide(kHuman);
    // Runs for all sides' benefit: the Imperium's mines point at these records. Weapon 20 is
    // skipped because its own block is blank and nothing points at it.
    for (int w = 0; w < kWeaponCount; ++w)
        if (w != kMindGun)
            CompleteArray(sWeaponTableRecords[w], WeaponTableLevelCount(w));
}

void CompleteFixedObjectStats()
{
    // Each call starts a new chain from the defaults, so nothing passes from one of the four
    // arrays to the next.
    CompleteArray(gNeutralBuildingStats, kNeutralBuildingRecords);
    CompleteArray(gHealthBuildingStats, kHealthBuildingRecords);
    CompleteArray(gSceneryStats, kSceneryRecords);
    CompleteArray(gArtifactStats, kArtifactRecords);
}

void InitTechLevelCaps()
{
    // The blanket value has to come first; the listed rows then overwrite their own types and the
    // others keep TechLevelCapNone.
    for (auto& type : gTechLevelCaps)
        for (int32_t& cap : type)
            cap = TechLevelCapNone;
    for (const CapRow& r : kCapRows)
        for (int c = 0; c < kCampaignCount; ++c)
            gTechLevelCaps[r.type][c] = r.caps[c];
}

// Every record back to unset and every array unhung, so that a second build starts clean.
void ClearTables()
{
    // Needed because FillUnset touches only unset attributes: values completed in an earlier build
    // would otherwise survive and hide a changed parent.
    for (auto& side : sUnitRecords)
        for (auto& type : side)
            for (UnitStats& s : type)
                s = UnitStats();
    for (auto& weapon : sWeaponTableRecords)
        for (WeaponStats& s : weapon)
            s = WeaponStats();
    for (auto& side : sCarrierRecords)
        for (auto& array : side)
            for (WeaponStats& s : array)
                s = WeaponStats();
    for (UnitStats& s : gNeutralBuildingStats) s = UnitStats();
    for (UnitStats& s : gHealthBuildingStats) s = UnitStats();
    for (UnitStats& s : gSceneryStats) s = UnitStats();
    for (UnitStats& s : gArtifactStats) s = UnitStats();
    // HangUnitArray sets pointers only for types with a row, so the rest must be nulled here. The
    // weapon table's pointers need no clearing, as FillHumanStats assigns every one of them.
    for (int type = 0; type < kObjectTypeCount; ++type) {
        gObjectTypes[type].humanStats = nullptr;
        gObjectTypes[type].imperiumStats = nullptr;
        gObjectTypes[type].rebelStats = nullptr;
    }
}

}  // namespace

// Builds everything in three passes: blank the records, write the given values for all sides, then
// complete the gaps along each chain. The type and weapon tables must already hold their level
// counts, and the string table should exist if the records are to have texts. It can be called
// again and rebuilds the same storage.
void InitUnitStatsTables()
{
    ClearTables();
    // The default records are constants (kDefaultUnitRecord, kDefaultWeaponRecord).
    FillRebelStats();
    // Must follow the rebel fill, which loads the text bank that this step reads from.
    FillHumanStats();
    FillImperiumStats();
    FillFixedObjectStats();
    // From here on values are final. A base value set after completion would reach neither the
    // next levels nor its own upgraded half, so new overrides belong in the fill steps above.
    CompleteHumanStats();
    CompleteSide(kImperium);
    CompleteSide(kRebel);
    CompleteFixedObjectStats();
    // Blanked first, because FillUnset would leave existing values in place; afterwards both
    // halves equal kDefaultUnitRecord.
    DefaultUnitStats = UnitStats();
    DefaultUnitStats.FillUnset(nullptr);
    InitTechLevelCaps();
}

int32_t GetTechLevelCap(int type, int campaign)
{
    // An unknown type or campaign, negative ones included, counts as having no cap instead of
    // reading outside the table.
    if (type < 0 || type >= kTechLevelCapTypes || campaign < 0 || campaign >= kCampaignCount)
        return TechLevelCapNone;
    return gTechLevelCaps[type][campaign];
}

// A fixed number, not counted from the tables, so adding a type or weapon does not change it.
int GetTechShopRowCount() { return kTechShopRows; }
