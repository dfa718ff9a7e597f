// The Imperium: its tick steps, lookups, prototypes, prices, money, weapon statistics,
// forces and saved record, and the AI it owns.
#include "world/sides/imperiumplayer.h"

#include "ai/imperiumai.h"
#include "mission/level.h"
#include "platform/debuglog.h"
#include "platform/savestream.h"
#include "units/unitstats.h"
#include "world/objects/obbank.h"
#include "world/objects/weaponrecord.h"
#include "world/objects/weapontable.h"

#include <initializer_list>

// Wraps the base side behaviour with an owned AI, claimed citadels and two weapon records of its
// own. CreateImperiumAi makes the AI; the lookup, tick, forces, save, load and relink methods then
// bring it in, testing m_pAi first because it may be null. Tech levels steer the prototypes,
// upgrade prices and weapon statistics, and a negative level rules a type out. Load reads in the
// order Save wrote, the AI before the citadel data.
ImperiumPlayer::~ImperiumPlayer()
{
    delete m_pAi;
    m_pAi = nullptr;
}

void ImperiumPlayer::Update()
{
    Player::Update();
    UpdateClaimedCitadels();
}

WorldObject* ImperiumPlayer::FindObject(uint32_t guid)
{
    if (m_pAi && m_pAi->m_guid == guid)
        return m_pAi;
    if (WorldObject* o = FindCitadelObject(guid))
        return o;
    return Player::FindObject(guid);
}

void ImperiumPlayer::TickObjects()
{
    Player::TickObjects();
    ThinkCitadelUpgrades();
    if (m_pAi)
        m_pAi->Think();
}

void ImperiumPlayer::ClearObjects()
{
    delete m_pAi;
    m_pAi = nullptr;
    ReturnWeaponRecord(m_pMineRecord);
    ReturnWeaponRecord(m_pMindGunRecord);
    // Null marks a slot as empty for RecordIn, so the next MakePrototypes takes fresh records
    // instead of writing into returned ones.
    m_pMineRecord = m_pMindGunRecord = nullptr;
    Player::ClearObjects();
    LetGoOfCitadels();
    for (int slot : {kRecordCitadelTurret, kRecordBallisticMissile}) {
        ReturnWeaponRecord(m_weaponRecords[slot]);
        m_weaponRecords[slot] = nullptr;
    }
}

// Level 0 makes types available rather than blocking them, since the checks in MakePrototypes and
// GetUpgradeCost ask for 0 or more.
void ImperiumPlayer::ClearTechLevels()
{
    for (int32_t& level : m_techLevels)
        level = 0;
}

namespace {

const WeaponStats kNoWeaponStats = WeaponStats::Zero();

// The Imperium's array record at a level, or a record of zeros outside the array.
const WeaponStats& ImperiumArrayRecord(SideWeaponArray array, int level)
{
    const WeaponStatsArray& a = gImperiumWeaponStats[array];
    // A missing array or a level outside it yields the shared zero record, so callers can read the
    // reference without a check.
    if (!a.records || level < 0 || level >= a.levelCount)
        return kNoWeaponStats;
    return a.records[level];
}

// Takes a record only when the slot is empty, so running MakePrototypes again refills the same
// one. The result can still be null, which the callers test.
WeaponRecord* RecordIn(WeaponRecord*& slot)
{
    if (!slot)
        slot = TakeWeaponRecord();
    return slot;
}

}  // namespace

void ImperiumPlayer::MakePrototypes()
{
    auto attr = [this](int type, int k) { return GetStat(type, k, 0); };

    MakeBasePrototypes();

    int mineLevel = GetTechLevel(16);   // 0: the Imperium answers no level below type 21
    if (mineLevel >= 0) {
        const WeaponStats& mine = ImperiumArrayRecord(kMineStats, mineLevel);
        MakePrototypeAndPool(kTypeMine, mine.Get(5), 5);
        if (WeaponRecord* r = RecordIn(m_pMineRecord))
            r->SetFromWeaponStats(16, mine.m_attributes, 1, 0);
    }
    if (GetTechLevel(50) >= 0) {
        SetUnitRecordPair(kRecordLightTank, 50, 0);
        MakePrototypeAndPool(kTypeSwarmLightTank, attr(kTypeSwarmLightTank, 3), 9);
        // The type made here is itself a statistic: entry 9 of the swarm light tank names it and
        // entry 14 supplies the second argument.
        MakePrototypeAndPool(attr(kTypeSwarmLightTank, 9), attr(kTypeSwarmLightTank, 14), 2);
    }
    if (GetTechLevel(52) >= 0) {
        MakePrototypeAndPool(kTypeSwarmHeavyTank, attr(kTypeSwarmHeavyTank, 3), 3);
        const WeaponStats& gun = ImperiumArrayRecord(kHeavyTankWeaponStats, GetTechLevel(52));
        if (WeaponRecord* r = RecordIn(m_pMindGunRecord))
            r->SetFromWeaponStats(20, gun.m_attributes, 0, 0);
        MakePrototypeAndPool(kTypeMindGun, gun.Get(5), 20);
    }
    MakePrototypeAndPool(kTypeCollectorMound, 0, 3);
    MakePrototypeAndPool(kTypeSwarmCollector, 0, 3);
}

int32_t ImperiumPlayer::GetUnitCost(int type) { return type == kTypeKsatStrike ? 0 : GetStat(type, 8, 0); }

int32_t ImperiumPlayer::GetUpgradeCost(int kind)
{
    // Per kind 1..10: the building priced and the type whose level must be 0 or more.
    static const int kRows[11][2] = {
        {30, -1}, {36, 22}, {37, 23}, {39, 24}, {40, 25}, {47, 47}, {41, 22}, {42, 23}, {44, 24}, {45, 25}, {46, 46},
    };
    // Only the low 16 bits count, read as signed: 65537 is taken as kind 1, while 65535 becomes -1
    // and is refused.
    int k = int16_t(kind);
    if (k < 0 || k > 10)
        return -1;
    // A kind whose type has a negative level costs 0, distinct from the -1 for a bad kind. Kind 1
    // checks type 22 and then prices building 36; kind 0 has -1 in its row and skips the check.
    if (kRows[k][1] >= 0 && GetTechLevel(kRows[k][1]) < 0)
        return 0;
    return GetStat(kRows[k][0], 8, 0);
}

void ImperiumPlayer::EarnMoney(int32_t amount)
{
    m_money += amount;
    // A running total that Spend leaves alone, so it keeps growing while m_money rises and falls.
    m_counters.m_moneyReceived += amount;
}

const WeaponStats* ImperiumPlayer::GetWeaponStatsRecord(int weapon, int carrier)
{
    auto at = [this](SideWeaponArray array, int level) {
        const WeaponStatsArray& a = gImperiumWeaponStats[array];
        return WeaponStatsAtLevel(a.records, a.levelCount, level);
    };
    switch (weapon) {
    case 0:
        return carrier == 25 ? at(kBomberLaserStats, GetTechLevel(25)) : at(kAavLaserStats, GetTechLevel(24));
    case 6:
        return at(kAavMoleMineStats, GetTechLevel(24));
    case 9:
        return carrier == 22 ? at(kSoldierMissileStats, GetTechLevel(22)) : at(kTankMissileStats, GetTechLevel(50));
    case 13: {
        int level = GetTechLevel(24);
        // Levels above 3 share record 3, so level 5 reads the same statistics as level 3.
        return at(kShrikeMissileStats, level > 3 ? 3 : level);
    }
    case 16:
        // Carrier 22 uses its own level. For other carriers GetTechLevel(16) answers 0, being
        // below type 21, so they get the level 0 mine.
        return carrier == 22 ? at(kSoldierMineStats, GetTechLevel(22)) : at(kMineStats, GetTechLevel(16));
    default:
        return nullptr;
    }
}

int ImperiumPlayer::HasForces()
{
    if (m_pAi && (m_pAi->m_nActiveTasks & kAiTaskKeepsForces))
        return 1;
    if (m_claimedCitadels.m_pNext)
        return 1;
    return Player::HasForces();
}

int ImperiumPlayer::IsStillFighting()
{
    // Giving up outranks everything HasForces counts: the side stops fighting even with citadels
    // still claimed.
    if (m_pAi && (m_pAi->m_nActiveTasks & kAiTaskGivenUp))
        return 0;
    return HasForces();
}

void ImperiumPlayer::Save(SaveStream& stream)
{
    // Nothing is written here when there is no AI, so Load needs an AI present exactly when there
    // was one at saving, or its reads start at the wrong place.
    if (m_pAi)
        m_pAi->Save(stream);
    SaveWithCitadels(stream);
}

int ImperiumPlayer::Load(SaveStream& stream)
{
    if (m_pAi && !m_pAi->Load(stream)) {
        DebugLog("Saved Imperium: the AI could not be read\n");
        return 0;
    }
    return LoadWithCitadels(stream);
}

void ImperiumPlayer::RelinkObjects()
{
    if (m_pAi)
        m_pAi->RelinkAfterLoad();
    Player::RelinkObjects();
    RelinkClaimedCitadels();
}

void ImperiumPlayer::CreateImperiumAi()
{
    if (!gImperiumInPlay)
        return;
    delete m_pAi;
    m_pAi = new ImperiumAi;
    // Drawn only after the early return above, so a mission without this AI uses up no shared
    // GUID.
    uint32_t guid = NewGlobalGuid();
    m_pAi->Start(guid);
}
