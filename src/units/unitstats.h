// Unit and weapon statistics: the compiled-in tables that make one type differ from another
// by side and tech level (hit points, armour, speeds, prices, the built-in gun and every
// weapon a side carries), the generic record lookups fall back to, the AAV gunship's
// weapon flags and the campaigns' tech-level caps. InitUnitStatsTables builds them once at
// game-wide initialisation; the players read them (Player::GetStat and its relatives).
#pragma once
#include <cstdint>

// While the tables are built, an attribute not yet given.
constexpr int32_t kStatUnset = -2;

constexpr int kUnitStatHitPoints = 0;
constexpr int kUnitStatDamageReduction = 1;
constexpr int kUnitStatArmorClass = 2;
constexpr int kUnitStatModelVariant = 3;
constexpr int kUnitStatReloadTicks = 4;
constexpr int kUnitStatSpeed = 5;
constexpr int kUnitStatTurnRate = 6;
constexpr int kUnitStatPitchRate = 7;
constexpr int kUnitStatPrice = 8;
constexpr int kUnitStatShotType = 9;
constexpr int kUnitStatShotDamage = 10;
constexpr int kUnitStatShotDamageKind = 11;
constexpr int kUnitStatShotLife = 12;
constexpr int kUnitStatShotSpeed = 13;
constexpr int kUnitStatShotVariant = 14;
constexpr int kUnitStatBlastArt = 15;
constexpr int kUnitStatImpactSound = 16;
constexpr int kUnitStatBlastDamage = 17;
constexpr int kUnitStatBlastDamageKind = 18;
constexpr int kUnitStatBlastSize = 19;
constexpr int kUnitStatCommandPoints = 20;
constexpr int kUnitStatResearchCost = 21;
constexpr int kUnitStatCount = 22;
constexpr int kUnitStatUpgraded = 22;   // added to an attribute number for the upgraded half

constexpr int kWeaponStatShotDamage = 0;
constexpr int kWeaponStatReloadTicks = 1;
constexpr int kWeaponStatShotDamageKind = 2;
constexpr int kWeaponStatShotLife = 3;
constexpr int kWeaponStatShotSpeed = 4;
constexpr int kWeaponStatShotVariant = 5;
constexpr int kWeaponStatAmmo = 6;
constexpr int kWeaponStatBlastArt = 7;
constexpr int kWeaponStatImpactSound = 8;
constexpr int kWeaponStatBlastDamage = 9;
constexpr int kWeaponStatBlastDamageKind = 10;
constexpr int kWeaponStatBlastSize = 11;
constexpr int kWeaponStatResearchCost = 12;
constexpr int kWeaponStatCount = 13;

// The default records: record 0 of every array starts from them, and the generic record
// holds the unit one in both halves. Stored as listed (hit points 250 tenths).
extern const int32_t kDefaultUnitRecord[kUnitStatCount];
extern const int32_t kDefaultWeaponRecord[kWeaponStatCount];

// One record per type, side and tech level: attributes 0-21 are the base half, 22-43 the
// upgraded half (the same attribute numbered 22 higher). Hit points, damage reduction,
// shot damage and blast damage are in tenths.
struct UnitStats {
    int32_t m_attributes[2 * kUnitStatCount];
    const char* m_pSecondaryText;
    const char* m_pPrimaryText;

    // Every attribute unset, no texts.
    constexpr UnitStats() : m_attributes{}, m_pSecondaryText(nullptr), m_pPrimaryText(nullptr)
    {
        for (int32_t& a : m_attributes)
            a = kStatUnset;
    }
    // Both halves equal to one half's values.
    constexpr explicit UnitStats(const int32_t (&half)[kUnitStatCount])
        : m_attributes{}, m_pSecondaryText(nullptr), m_pPrimaryText(nullptr)
    {
        for (int i = 0; i < kUnitStatCount; ++i)
            m_attributes[i] = m_attributes[i + kUnitStatUpgraded] = half[i];
    }

    // Store into one half; hit points, damage reduction, shot damage and blast damage
    // (0, 1, 10, 17) store ten times the value given. An index outside 0-21 is ignored.
    void SetBase(int index, int32_t value);
    void SetUpgraded(int index, int32_t value);
    // The stored value of attribute 0-43; 0 outside.
    int32_t Get(int index) const { return index >= 0 && index < 2 * kUnitStatCount ? m_attributes[index] : 0; }
    void SetPrimaryText(const char* text) { m_pPrimaryText = text; }
    void SetSecondaryText(const char* text) { m_pSecondaryText = text; }
    // Each unset base attribute takes the parent's (the default record's without a parent),
    // then each unset upgraded attribute takes this record's own base value.
    void FillUnset(const UnitStats* parent);
};

// One record per weapon, side or carrier, and tech level: 13 base and 13 upgraded attributes.
struct WeaponStats {
    int32_t m_attributes[2 * kWeaponStatCount];
    const char* m_pSecondaryText;
    const char* m_pPrimaryText;

    // Every attribute unset, no texts.
    constexpr WeaponStats() : m_attributes{}, m_pSecondaryText(nullptr), m_pPrimaryText(nullptr)
    {
        for (int32_t& a : m_attributes)
            a = kStatUnset;
    }
    // A record of zeros: what a weapon a side does not serve answers.
    static constexpr WeaponStats Zero()
    {
        WeaponStats w;
        for (int32_t& a : w.m_attributes)
            a = 0;
        return w;
    }

    // Shot damage and blast damage (0 and 9) store ten times the value given.
    void SetBase(int index, int32_t value);
    void SetUpgraded(int index, int32_t value);
    // Attribute 0-25 (13-25 the upgraded half); 0 outside.
    int32_t Get(int index) const { return index >= 0 && index < 2 * kWeaponStatCount ? m_attributes[index] : 0; }
    void SetPrimaryText(const char* text) { m_pPrimaryText = text; }
    void SetSecondaryText(const char* text) { m_pSecondaryText = text; }
    void FillUnset(const WeaponStats* parent);
};

// The generic record: the default unit record in both halves; lookups that find no
// record answer it.
extern UnitStats DefaultUnitStats;

// One side's statistics of one weapon as a carrier carries it: a record per tech level.
struct WeaponStatsArray {
    WeaponStats* records;   // null: the side has no such array
    int32_t levelCount;
};

// The sides' carrier arrays (the Wraith's and the other human carriers' weapons are the
// weapon table's). The human side has every array but the mine, shrike missile and
// heavy-tank weapon arrays (its tank missile is the heavy tank's hive missile); the
// Imperium has every array but the light-tank missile, mine-layer and citadel-laser
// arrays; the rebels have the soldier, AAV gunship, bomber and tank-missile arrays.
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

// The arrays the fixed objects read by their model variant.
constexpr int kNeutralBuildingRecords = 28;
constexpr int kHealthBuildingRecords = 3;
constexpr int kSceneryRecords = 19;
constexpr int kArtifactRecords = 2;
extern UnitStats gNeutralBuildingStats[kNeutralBuildingRecords];   // type 80 and its family
extern UnitStats gHealthBuildingStats[kHealthBuildingRecords];     // types 77 and 78
extern UnitStats gSceneryStats[kSceneryRecords];                   // type 108 and its family
extern UnitStats gArtifactStats[kArtifactRecords];                 // types 127 and 128

// The AAV gunship's weapon flags by side, weapon slot (0-2) and tech level (0-3).
extern int32_t gHumanAavWeaponFlags[3][4];
extern int32_t gImperiumAavWeaponFlags[3][4];
extern int32_t gRebelAavWeaponFlags[3][4];

// Tech-level caps by type code 0-53 and campaign 0-2: -1 unavailable, 0-2 the highest
// level allowed, TechLevelCapNone no cap.
constexpr int32_t TechLevelCapNone = -69;
constexpr int kTechLevelCapTypes = 54;
constexpr int kCampaignCount = 3;
extern int32_t gTechLevelCaps[kTechLevelCapTypes][kCampaignCount];

// Builds every table, after the object type table and the weapon table exist: the records,
// their texts from string bank 5 (when the string table exists), the arrays hung on the
// type and weapon table rows, the AAV flags and the caps. Running it again builds them anew.
void InitUnitStatsTables();
// The cap of a type code 0-53 in a campaign 0-2; TechLevelCapNone outside those.
int32_t GetTechLevelCap(int type, int campaign);
// The rows of the campaign shop list.
int GetTechShopRowCount();
