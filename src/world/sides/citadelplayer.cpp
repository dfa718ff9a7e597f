// The citadel block shared by the human players and the Imperium: building counts,
// prerequisites, money, feeding upgrades, the shared prototypes and the saved citadels.
#include "world/sides/citadelplayer.h"

#include "mission/map.h"
#include "platform/debuglog.h"
#include "platform/savestream.h"
#include "units/unitstats.h"
#include "units/upgrade.h"
#include "world/objects/obbank.h"
#include "world/objects/weaponrecord.h"

#include <vector>

// Holds the state a citadel-owning side adds to the base player: a linked list of claimed sites
// headed by m_claimedCitadels, a count per building kind, and money. The counts answer the
// prerequisite, booster and object-count queries, while charging, thinking, updating, relinking
// and GUID lookups walk the list and its pads. MakeBasePrototypes zeroes the counts, so it has to
// run before any building is counted. Saving and loading share one fixed layout, and a change to
// either needs the same change in the other.
const uint8_t gBuildingKindTypes[kBuildingKinds] = {30, 36, 37, 39, 40, 47, 41, 42, 44, 45, 46, 38, 43};

// The slot test is what justifies the cast: static_cast checks nothing at run time, so whatever
// sits in a slot up to kImperiumSlot must really be a CitadelPlayer.
CitadelPlayer* AsCitadelPlayer(Player* player)
{
    if (!player || player->m_slot > kImperiumSlot)
        return nullptr;
    return static_cast<CitadelPlayer*>(player);
}

CitadelPlayer::~CitadelPlayer() { LetGoOfCitadels(); }

void CitadelPlayer::LetGoOfCitadels()
{
    // The sites outlive the list: they keep their state but leave it, so that none links
    // back into a player that is gone.
    for (CitadelSite* site = m_claimedCitadels.m_pNext; site;) {
        // Read before the links are cleared; otherwise the walk would stop after the first site.
        CitadelSite* next = site->m_pNext;
        site->m_pNext = site->m_pPrev = nullptr;
        site = next;
    }
    // The head is a member, not a claimed site, so the loop never clears its link. With it null,
    // later walks find an empty list and a second call does nothing.
    m_claimedCitadels.m_pNext = nullptr;
}

void CitadelPlayer::CountBuilding(int16_t kind)
{
    if (kind >= 0 && kind < kBuildingKinds)
        ++m_buildingCounts[kind];
}

void CitadelPlayer::UncountBuilding(int16_t kind)
{
    // The range check protects the array but nothing clamps the count at zero, so each call must
    // answer an earlier CountBuilding of the same kind.
    if (kind >= 0 && kind < kBuildingKinds)
        --m_buildingCounts[kind];
}

namespace {

// Per upgrade kind: the building kind that must stand twice, or -1 for none, and the text.
struct Prereq {
    // Negative means no need, 0 to 12 is an index into the building counts, and kBuildingKinds
    // marks a need that can't be met.
    int needs;
    const char* text;
};

const char* const kNoPrereqText = "No prereqs";
const char* const kNeverMetText = "AAAHHAHAHAH";

Prereq PrereqOf(int16_t kind)
{
    switch (kind) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 10:
    case 11:
        return {-1, kNoPrereqText};
    case 5:
        return {kKindEnergy, "2 Pwr bldg"};
    case 6:
        return {kKindInfantryUpgrade, "2 inf bldg"};
    case 7:
        return {kKindTankUpgrade, "2 tank bldg"};
    case 8:
        return {kKindAavUpgrade, "2 aav bldg"};
    case 9:
        return {kKindBomberUpgrade, "2 bmb bldg"};
    case 12:
        return {kKindLightTankUpgrade, kNeverMetText};
    default:
        return {kBuildingKinds, kNeverMetText};   // never met
    }
}

}  // namespace

bool CitadelPlayer::HasPrereqs(int16_t kind) const
{
    Prereq p = PrereqOf(kind);
    if (p.needs < 0)
        return true;
    // Must come before the lookup below, since kBuildingKinds is one past the last count.
    if (p.needs >= kBuildingKinds)
        return false;
    // Kind 6, for example, needs building kind 1: with one such building standing the answer is
    // false, with two it is true.
    return m_buildingCounts[p.needs] >= 2;
}

const char* CitadelPlayer::GetPrereqText(int16_t kind) { return PrereqOf(kind).text; }

int CitadelPlayer::CountBoosters(int unitType)
{
    switch (unitType) {
    case kTypeSoldier:
        return m_buildingCounts[kKindInfantryBooster];
    case kTypeHeavyTank:
        return m_buildingCounts[kKindTankBooster];
    case kTypeAav:
        return m_buildingCounts[kKindAavBooster];
    case kTypeBomber:
        return m_buildingCounts[kKindBomberBooster];
    case kTypeLightTank:
        return m_buildingCounts[kKindLightTankBooster];
    default:
        return 0;
    }
}

int CitadelPlayer::CountObjectsOfType(int type)
{
    // The position in the table is the building kind, so its order must match BuildingKind: type
    // 47 is found at index 5 and answers m_buildingCounts[5].
    for (int kind = 0; kind < kBuildingKinds; ++kind)
        if (gBuildingKindTypes[kind] == type)
            return m_buildingCounts[kind];
    return Player::CountObjectsOfType(type);
}

void CitadelPlayer::AddMoney(int32_t amount)
{
    m_money += amount;
    m_counters.m_changed = 1;
    // SetMoney leaves this total alone, so income has to come through AddMoney to count as
    // received.
    m_counters.m_moneyReceived += amount;
}

void CitadelPlayer::FeedUpgrades(uint8_t kind, float amount)
{
    for (CitadelSite* site = m_claimedCitadels.m_pNext; site; site = site->m_pNext) {
        for (int pad = 0; pad < site->PadsInUse(); ++pad) {
            Upgrade* u = site->m_pPadUpgrades[pad];
            if (!u || u->GetKind() != kind)
                continue;
            // The remainder becomes the next upgrade's offer: if 10 is offered and the first takes
            // 6, the next is offered 4. What is left after the last pad is dropped.
            amount = u->AddCharge(amount);
            if (amount == 0.0f)
                return;
        }
    }
}

void CitadelPlayer::ThinkCitadelUpgrades()
{
    // Unlike in UpdateClaimedCitadels, the next link is read after the pads have run, so a Think
    // must not take its site off the list.
    for (CitadelSite* site = m_claimedCitadels.m_pNext; site; site = site->m_pNext)
        for (int pad = 0; pad < site->PadsInUse(); ++pad)
            if (Upgrade* u = site->m_pPadUpgrades[pad])
                u->Think();
}

void CitadelPlayer::UpdateClaimedCitadels()
{
    // A site whose last pad empties leaves the list during its update.
    for (CitadelSite* site = m_claimedCitadels.m_pNext, *next = nullptr; site; site = next) {
        next = site->m_pNext;
        site->UpdateUpgrades();
    }
}

void CitadelPlayer::RelinkClaimedCitadels()
{
    for (CitadelSite* site = m_claimedCitadels.m_pNext; site; site = site->m_pNext)
        site->RelinkUpgrades();
}

WorldObject* CitadelPlayer::FindCitadelObject(uint32_t guid)
{
    for (CitadelSite* site = m_claimedCitadels.m_pNext; site; site = site->m_pNext)
        for (int pad = 0; pad < site->PadsInUse(); ++pad)
            if (Upgrade* u = site->m_pPadUpgrades[pad])
                if (WorldObject* o = u->FindStructure(guid))
                    return o;
    return nullptr;
}

int CitadelPlayer::CountClaimedCitadels() const
{
    int n = 0;
    for (const CitadelSite* site = m_claimedCitadels.m_pNext; site; site = site->m_pNext)
        ++n;
    return n;
}

void CitadelPlayer::MakeBasePrototypes()
{
    auto attr = [this](int type, int k) { return GetStat(type, k, 0); };

    Player::MakePrototypes();
    for (int32_t& count : m_buildingCounts)
        count = 0;

    MakePrototype(kTypeTransportShip, attr(kTypeTransportShip, 3));

    MakePrototype(kTypeCitadelTurret, attr(kTypeCitadelTurret, 3));
    // Stats 9 and 14 of the turret go where the other calls pass a type and its variant, so this
    // prototype follows the stats table.
    MakePrototypeAndPool(attr(kTypeCitadelTurret, 9), attr(kTypeCitadelTurret, 14), 2);
    if (WeaponRecord* r = RecordForSlot(kRecordCitadelTurret))
        r->SetFromUnitStats(GetStatsRecord(30)->m_attributes, 0);

    static const int kBuildings[] = {
        kTypeSoldierUpgradeBuilding, kTypeTankUpgradeBuilding, kTypeAavUpgradeBuilding,
        kTypeBomberUpgradeBuilding, kTypeSoldierBoosterBuilding, kTypeTankBoosterBuilding,
        kTypeAavBoosterBuilding, kTypeBomberBoosterBuilding, kTypeBmsLauncher, kTypeEnergyBuilding,
    };
    for (int type : kBuildings) {
        // A negative tech level means the side does not field the building. It then gets no
        // prototype here, and asking the object bank for a missing one during play ends the
        // program.
        if (GetTechLevel(type) < 0)
            continue;
        MakePrototypeAndPool(type, attr(type, 3), 2);
        // Only the launcher brings further prototypes, the strike and its missile; the other
        // buildings are done at this point.
        if (type != kTypeBmsLauncher)
            continue;
        MakePrototypeAndPool(kTypeKsatStrike, 0, 2);
        const WeaponStatsArray& bms =
            (m_slot == kImperiumSlot ? gImperiumWeaponStats : gHumanWeaponStats)[kBmsMissileStats];
        static const WeaponStats kNoStats = WeaponStats::Zero();
        const WeaponStats* row = WeaponStatsAtLevel(bms.records, bms.levelCount, GetTechLevel(47));
        // Without a row for this tech level, the zero row still lets the record and the missile
        // prototype be set up.
        if (!row)
            row = &kNoStats;
        if (WeaponRecord* r = RecordForSlot(kRecordBallisticMissile))
            r->SetFromWeaponStats(53, row->m_attributes, 0, 0);
        MakePrototypeAndPool(kTypeBallisticMissile, row->Get(5), 12);
    }
}

void CitadelPlayer::SaveWithCitadels(SaveStream& stream)
{
    // The ids go into an array as long as the list, however many citadels are held.
    std::vector<int32_t> ids;
    std::vector<CitadelSite*> sites;
    for (CitadelSite* site = m_claimedCitadels.m_pNext; site; site = site->m_pNext) {
        ids.push_back(site->m_id);
        sites.push_back(site);
    }
    stream.WriteInt(m_money);
    stream.WriteInt(int32_t(ids.size()));
    // An empty list writes no id block, and the load likewise skips the read when the count is 0.
    if (!ids.empty())
        stream.WriteInts(ids.data(), ids.size());
    Player::Save(stream);
    // Testing before decrementing lets the unsigned index stop at 0: three sites are written as 2,
    // 1, 0. LoadWithCitadels reads them in that same order.
    for (size_t i = sites.size(); i-- > 0;)
        sites[i]->Save(stream);
}

int CitadelPlayer::LoadWithCitadels(SaveStream& stream)
{
    // The count starts at -1, so a read that stores nothing is refused below.
    int32_t money = 0, n = -1;
    stream.ReadInt(&money).ReadInt(&n);
    // A side holds each citadel of the map at most once.
    if (stream.Failed() || n < 0 || n > gCitadelSiteCount) {
        DebugLog("Saved player %d: bad citadel count %d\n", int(m_slot), int(n));
        return 0;
    }
    // The count check above also bounds this allocation.
    std::vector<int32_t> ids(size_t(n), -1);
    if (n > 0 && stream.ReadInts(ids.data(), ids.size()) != ids.size()) {
        DebugLog("Saved player %d: citadel ids could not be read\n", int(m_slot));
        return 0;
    }
    for (int32_t i = 0; i < n; ++i) {
        int32_t id = ids[size_t(i)];
        bool listedBefore = false;
        for (int32_t j = 0; j < i; ++j)
            listedBefore |= ids[size_t(j)] == id;
        // The range tests come first because id then indexes gCitadelSites. For ids 4, 7, 4 the
        // third is refused, as it matches the first.
        if (id < 0 || id >= gCitadelSiteCount || !gCitadelSites || !gCitadelSites[id] || listedBefore) {
            DebugLog("Saved player %d: bad citadel id %d\n", int(m_slot), int(id));
            return 0;
        }
    }
    // Nothing in the player changes until the count and ids have passed. A refusal after this line
    // leaves it partly loaded, so the caller must not play on with it.
    m_money = money;
    if (!Player::Load(stream))
        return 0;
    // The sites' calls take GUIDs for their structures, which then read their saved ones back:
    // the counter stays where it was saved.
    const int32_t counter = m_sharedGuidCounter;
    for (int32_t i = n; i-- > 0;) {
        if (!gCitadelSites[ids[size_t(i)]]->Load(stream) || stream.Failed()) {
            DebugLog("Saved player %d: citadel %d could not be read\n", int(m_slot), int(ids[size_t(i)]));
            return 0;
        }
    }
    m_sharedGuidCounter = counter;
    return 1;
}
