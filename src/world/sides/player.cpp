// The player base: object lists, GUIDs, the per-tick walks, statistics lookups, the
// mission's prototypes and weapon records, counters, and the saved-game record.
#include "world/sides/player.h"

#include "mission/missionloop.h"
#include "net/netgame.h"
#include "platform/debuglog.h"
#include "platform/savestream.h"
#include "render/palette.h"
#include "units/unitstats.h"
#include "weapons/tprtexpl.h"
#include "world/objects/typecodes.h"
#include "world/sides/humanplayer.h"
#include "world/sides/imperiumplayer.h"
#include "world/objects/obbank.h"
#include "world/objects/objtype.h"
#include "world/sides/rebelplayer.h"
#include "world/units/unit.h"
#include "world/objects/weaponrecord.h"
#include "world/objects/worldrules.h"

#include <cstdlib>
#include <cstring>

// Holds each player's objects on four lists and gives them GUIDs, ticks, statistics and saved-game
// records. A GUID carries its player's slot in the low six bits, so a lookup first picks the
// player and then asks that player's index. ListOf decides the list from an object's flags and
// type, and linking and loading both rely on it. TickActivePlayers walks the chain that
// LinkActivePlayers builds, so the chain must be linked first. MakePrototypes has to run before
// Load, which takes its objects from the mission's prototypes, and RelinkObjects belongs after
// Load.
Player* gPlayers[kPlayerSlots];
Player* gLocalPlayer;
Player* gTickingPlayer;
Player* gActivePlayers;
uint32_t gForcedGuid;
int32_t gRunningTickMessage;

const uint8_t gPlayerColourSchemes[10][4] = {
    {246, 247, 246, 247}, {168, 168, 168, 168}, {16, 192, 16, 192},   {104, 98, 104, 98},
    {91, 85, 91, 85},     {61, 55, 61, 55},     {188, 172, 188, 172}, {159, 156, 159, 156},
    {153, 148, 153, 148}, {176, 164, 175, 164},
};
const uint8_t PlayerColourKeys[4] = {251, 252, 251, 252};

namespace {

enum { kListA = 0, kListB = 1, kListC = 2, kListD = 3 };

// The list an object joins, by its flags and type.
int ListOf(const WorldObject* object)
{
    // The mobile flag is tested first, so an object without it goes to list C even when it has the
    // unit flag or is a jammer.
    if (!(object->m_flags & kObjectMobile))
        return kListC;
    if (object->m_flags & kObjectUnit)
        return kListB;
    if (object->m_type == kTypeJammer)
        return kListD;
    return kListA;
}

bool SkippedBySave(const WorldObject* object) { return (object->m_flags & kObjectTeleportingOut) != 0; }

// The static objects a saved game keeps: buildings on pads, mines, and types 61, 62, 108, 127.
bool SavedFromListC(const WorldObject* object)
{
    if (object->m_flags & kObjectOnPad)
        return true;
    switch (object->m_type) {
    case kTypeMine:
    case kTypeTeleporter:
    case kTypeTeleportPad:
    case kTypeScenery:
    case kTypeArtifact:
        return true;
    default:
        return false;
    }
}

// Strikes, nukes and the ballistic missiles in flight, which a restored game flies on.
bool SavedFromListA(const WorldObject* object)
{
    return object->m_type == kTypeKsatStrike || object->m_type == kTypeTransportShip ||
           object->m_type == kTypeBallisticMissile;
}

bool SavesVariant(int type)
{
    return type == kTypeHealthBuilding || type == kTypeNeutralBuilding || type == kTypeScenery || type == kTypeArtifact;
}

// Must apply the same tests as the loop in SaveList: the count is written ahead of the objects,
// and LoadList reads exactly that many.
int CountSaved(const WorldObject& head, bool (*keep)(const WorldObject*))
{
    int n = 0;
    for (const WorldObject* o = head.m_pOwnerNext; o; o = o->m_pOwnerNext)
        if (!SkippedBySave(o) && (!keep || keep(o)))
            ++n;
    return n;
}

void SaveList(SaveStream& stream, const WorldObject& head, bool (*keep)(const WorldObject*))
{
    stream.WriteInt(CountSaved(head, keep));
    for (WorldObject* o = head.m_pOwnerNext; o; o = o->m_pOwnerNext) {
        if (SkippedBySave(o) || (keep && !keep(o)))
            continue;
        stream.WriteByte(o->m_type);
        // The filter's address stands for list C here. LoadList reads a variant under the matching
        // condition, list C and SavesVariant, and if the two differed every later read would be
        // shifted.
        if (keep == SavedFromListC && SavesVariant(o->m_type))
            stream.WriteInt(ObjectVariant(o));
        o->Save(stream);
    }
}

// Unlinks every member so that none points into a list head that goes away.
void DetachList(WorldObject& head)
{
    while (WorldObject* o = head.m_pOwnerNext) {
        o->UnlinkFromOwnerList();
        // If unlinking left the object at the head, it is taken off by hand; otherwise the loop
        // would meet it again and never end.
        if (head.m_pOwnerNext == o)
            head.m_pOwnerNext = o->m_pOwnerNext;
        o->m_pOwnerNext = nullptr;
    }
}

}  // namespace

Player::Player(int slot) : m_slot(uint16_t(slot))
{
    // The heads get the index here, before an object can be linked, because FindObject answers
    // from that index and not from the lists.
    m_counters.Reset();
    for (WorldObject* head : {&m_listA, &m_listB, &m_listD, &m_listC})
        head->m_pGuidIndex = &m_guidIndex;
}

// Only unlinks the objects and does not delete them; ClearObjects is what destroys them.
Player::~Player()
{
    DetachList(m_listD);
    DetachList(m_listC);
    DetachList(m_listB);
    DetachList(m_listA);
}

// ---- GUIDs ----

uint32_t Player::NewGlobalGuid()
{
    uint32_t guid;
    if (gForcedGuid == 0) {
        // The counter sits above the six slot bits: counter 5 in slot 3 gives 5 * 64 + 3 = 323.
        guid = (uint32_t(m_sharedGuidCounter) << 6) | m_slot;
        ++m_sharedGuidCounter;
    } else {
        guid = gForcedGuid;
        // Adding 64 raises the counter part by one and keeps the slot bits. A forced 323 leaves
        // 387 as the next forced GUID, and the shared counter becomes at least 387 / 64 + 1 = 7.
        gForcedGuid += 64;
        // The counter passes the next forced GUID, not only the one handed out.
        int32_t next = (int32_t(gForcedGuid) >> 6) + 1;
        if (next > m_sharedGuidCounter)
            m_sharedGuidCounter = next;
    }
    // An object of this player that already has the GUID is recycled, so that the new holder is
    // the only one a lookup can find.
    if (WorldObject* holder = FindObject(guid))
        holder->Recycle();
    return guid;
}

// Has the same layout as a shared GUID but its own counter, which Deactivate restarts at
// kFirstLocalCounter. It ignores gForcedGuid and does not look for an earlier holder.
uint32_t Player::NewLocalGuid()
{
    uint32_t guid = (uint32_t(m_localGuidCounter) << 6) | m_slot;
    ++m_localGuidCounter;
    return guid;
}

// Sets aside n GUIDs that lie 64 apart and returns the first. With counter 10, slot 2 and n of 3
// these are 642, 706 and 770, and the counter moves to 13. In a single-player game nothing is
// reserved and 0 comes back, the value that means no forced GUID in gForcedGuid.
uint32_t Player::ReserveGuids(int n)
{
    if (!gIsMultiplayer)
        return 0;
    uint32_t first = (uint32_t(m_sharedGuidCounter) << 6) | m_slot;
    m_sharedGuidCounter += n;
    return first;
}

void Player::usenewGUID(uint32_t guid)
{
    if (guid & 0x80000000u) {
        DebugLog("AHH Bad usenewGUID=%x\n", guid);
        return;
    }
    // Moves the shared counter past a GUID already in use and never back: 323 asks for at least 6,
    // and a counter of 9 stays 9.
    uint32_t next = (guid >> 6) + 1;
    if (next > uint32_t(m_sharedGuidCounter))
        m_sharedGuidCounter = int32_t(next);
}

// ---- lists ----

WorldObject* Player::ListFor(const WorldObject* object)
{
    switch (ListOf(object)) {
    case kListB:
        return &m_listB;
    case kListC:
        return &m_listC;
    case kListD:
        return &m_listD;
    default:
        return &m_listA;
    }
}

int Player::AddObject(WorldObject* object)
{
    object->LinkIntoOwnerList(ListFor(object));
    return 1;
}

// Compares every object in turn, so it is the slow way. With duplicates the first match wins, in
// the order A, B, D, C.
WorldObject* Player::WalkListsForGuid(uint32_t guid)
{
    for (WorldObject* head : {&m_listA, &m_listB, &m_listD, &m_listC})
        for (WorldObject* o = head->m_pOwnerNext; o; o = o->m_pOwnerNext)
            if (o->m_guid == guid)
                return o;
    return nullptr;
}

WorldObject* Player::FindObject(uint32_t guid)
{
    WorldObject* found;
    // When several objects share the GUID the index cannot choose between them, so the order of
    // the lists decides.
    if (m_guidIndex.Find(guid, &found) == GuidIndex::kSeveral)
        return WalkListsForGuid(guid);
#if TESSAROK_SANITIZED
    // The sanitized builds hold every answer of the index to the walk's: a GUID written into a
    // listed object other than by SetGuid, or a list changed other than by its links, shows.
    if (WorldObject* walked = WalkListsForGuid(guid); walked != found) {
        DebugLog("Player %d: the GUID index gives %p for %x, the lists %p\n", int(m_slot),
                 static_cast<void*>(found), unsigned(guid), static_cast<void*>(walked));
        abort();
    }
#endif
    return found;
}

WorldObject* FindObjectByGuid(uint32_t guid)
{
    // Takes the slot from the low six bits, so 323 goes to player 3. Six bits can name 64 slots,
    // more than there may be players, hence the range test before gPlayers is read.
    uint32_t slot = guid & 63;
    if (slot >= uint32_t(kPlayerSlots) || !gPlayers[slot])
        return nullptr;
    return gPlayers[slot]->FindObject(guid);
}

// Finds the variant by comparing the object's prototype pointer with the type's row. It also
// returns 0 when there is no prototype or no match, so 0 alone does not prove that the object is
// of variant 0.
int ObjectVariant(const WorldObject* object)
{
    if (object->m_type >= kObjectTypeCount || !object->m_pPrototype)
        return 0;
    const ObjectTypeInfo& row = gObjectTypes[object->m_type];
    if (!row.prototypes)
        return 0;
    int count = row.variantCount > 0 ? row.variantCount : 1;
    for (int v = 0; v < count; ++v)
        if (row.prototypes[v] == object->m_pPrototype)
            return v;
    return 0;
}

// ---- ticks ----

void Player::Update()
{
    for (WorldObject* head : {&m_listA, &m_listB, &m_listD, &m_listC}) {
        WorldObject* next;
        for (WorldObject* o = head->NextLiving(); o; o = next) {
            o->HandleUniverseTick();
            // The next link is read only after the tick, so changes the tick makes to the list
            // behind this object are seen. The object itself must stay readable through its own
            // tick, even if that tick ends its life.
            next = o->NextLiving();
        }
    }
}

void Player::TickObjects()
{
    m_convoyCount = 0;
    // The cast to HumanPlayer below is valid only while the local player sits in one of the slots
    // that CreatePlayers fills with a HumanPlayer.
    bool local = gLocalPlayer && gLocalPlayer->m_slot == m_slot;
    for (WorldObject* o = m_listB.m_pOwnerNext; o;) {
        static_cast<Unit*>(o)->Think();
        if (local) {
            int type = o->m_type;
            if (IsPlayerUnitType(type))
                static_cast<HumanPlayer*>(this)->m_unitAllowanceLeft -= GetStat(type, 20, 0);
        }
        // Read after Think for the same reason as in Update: the unit may change the list while it
        // thinks.
        o = o->m_pOwnerNext;
    }
}

void TickActivePlayers()
{
    // The next link is read from gTickingPlayer after both calls.
    for (gTickingPlayer = gActivePlayers; gTickingPlayer; gTickingPlayer = gTickingPlayer->m_pNextActive) {
        // TickObjects comes first, so anything a unit adds to the lists while thinking is already
        // there when Update walks them.
        gTickingPlayer->TickObjects();
        gTickingPlayer->Update();
    }
}

// ---- lifecycle ----

void Player::SetColourScheme(int scheme)
{
    // An unknown scheme changes nothing, so the scheme number, the colours and the shade remap
    // stay in step with each other.
    if (scheme < 0 || scheme >= 10)
        return;
    m_colourScheme = uint16_t(scheme);
    memcpy(m_colours, gPlayerColourSchemes[scheme], sizeof m_colours);
    BuildShadeRemap(m_shadeRemap, 4, m_colours, PlayerColourKeys);
}

void Player::Deactivate()
{
    // Both counters start over, so GUIDs will be handed out a second time. Objects still listed
    // are not touched here; NewGlobalGuid recycles one when its number comes up again.
    m_active = 0;
    m_localGuidCounter = kFirstLocalCounter;
    m_sharedGuidCounter = kFirstSharedCounter;
}

void Player::ClearObjects()
{
    for (WorldObject* head : {&m_listA, &m_listB, &m_listD, &m_listC}) {
        while (WorldObject* o = head->m_pOwnerNext) {
            // Unlinking before the delete keeps the list head from pointing at freed memory.
            o->UnlinkFromOwnerList();
            if (head->m_pOwnerNext == o)
                head->m_pOwnerNext = o->m_pOwnerNext;
            delete o;
        }
    }
    // Starts at 1 because RecordForSlot refuses slot 0. The citadel turret's record is left in
    // place, while the other entries are cleared so that RecordForSlot takes fresh records for the
    // next mission.
    for (int slot = 1; slot <= 27; ++slot) {
        if (slot == kRecordCitadelTurret)
            continue;
        ReturnWeaponRecord(m_weaponRecords[slot]);
        m_weaponRecords[slot] = nullptr;
    }
}

// Overwrites the entries without deleting what they held, so DeletePlayers must run before a
// second call.
void CreatePlayers()
{
    for (int slot = 0; slot < kHumanSlots; ++slot)
        gPlayers[slot] = new HumanPlayer(slot);
    gPlayers[kImperiumSlot] = new ImperiumPlayer;
    gPlayers[kRebelSlot] = new RebelPlayer;
}

void DeletePlayers()
{
    for (Player*& p : gPlayers) {
        delete p;
        p = nullptr;
    }
    gLocalPlayer = gTickingPlayer = gActivePlayers = nullptr;
}

void LinkActivePlayers()
{
    // Each player in play goes in front of the chain, so the highest slot comes first.
    gActivePlayers = nullptr;
    for (Player* p : gPlayers) {
        if (!p || !p->m_active)
            continue;
        p->m_pNextActive = gActivePlayers;
        gActivePlayers = p;
    }
}

void UnlinkActivePlayers()
{
    // If this runs during TickActivePlayers, the walk ends after the current player, because that
    // player's next link is now null.
    gActivePlayers = nullptr;
    for (Player* p : gPlayers)
        if (p)
            p->m_pNextActive = nullptr;
}

// ---- statistics ----

UnitStats* Player::SideStatsArray(int type, int* levelCount) const
{
    *levelCount = 0;
    if (type < 0 || type >= kObjectTypeCount)
        return nullptr;
    const ObjectTypeInfo& row = gObjectTypes[type];
    if (m_slot == kImperiumSlot) {
        *levelCount = row.imperiumLevelCount;
        return row.imperiumStats;
    }
    if (m_slot == kRebelSlot) {
        *levelCount = row.rebelLevelCount;
        return row.rebelStats;
    }
    *levelCount = row.humanLevelCount;
    return row.humanStats;
}

// Looks up in two steps: the type's row names a slot, and the slot holds the level, so types that
// name the same slot share one level. Both numbers are checked against kTechLevelSlots, and a bad
// one gives level 0.
int Player::TechLevelAtSlot(int type) const
{
    if (type < 0 || type >= kTechLevelSlots)
        return 0;
    int slot = gObjectTypes[type].techLevelSlot;
    if (slot < 0 || slot >= kTechLevelSlots)
        return 0;
    return m_techLevels[slot];
}

// Never returns null: a type outside the range, a side without statistics and a level outside the
// array all give DefaultUnitStats, so callers can read the result unchecked. The parameter lowest
// lets a caller refuse types below its own first one.
UnitStats* Player::SideStatsRecord(int type, int lowest)
{
    if (type < lowest || type >= kTechLevelSlots)
        return &DefaultUnitStats;
    int count;
    UnitStats* array = SideStatsArray(type, &count);
    if (!array)
        return &DefaultUnitStats;
    // A level the array does not hold (-1: not fielded) reads no record outside it.
    int level = GetTechLevel(type);
    if (level < 0 || level >= count)
        return &DefaultUnitStats;
    return &array[level];
}

int32_t Player::SideStat(int type, int index, int upgraded)
{
    // The upgraded values follow the base ones in the same record, kUnitStatUpgraded entries
    // further on. The limit keeps a base index from reaching into the upgraded half, and an
    // upgraded index from running past its end.
    if (index < 0 || index >= kUnitStatUpgraded)
        return 0;
    return SideStatsRecord(type, 0)->Get(upgraded ? index + kUnitStatUpgraded : index);
}

// Unlike SideStatsRecord this gives null for a missing level, so callers must test it:
// GetWeaponStat turns it into 0 and SetWeaponRecordPair into a record of zeros.
const WeaponStats* Player::WeaponStatsAtLevel(const WeaponStats* table, int levelCount, int level)
{
    if (!table || level < 0 || level >= levelCount)
        return nullptr;
    return &table[level];
}

int32_t Player::GetWeaponStat(int weapon, int carrier, int index)
{
    const WeaponStats* record = GetWeaponStatsRecord(weapon, carrier);
    return record ? record->Get(index) : 0;
}

// ---- prototypes and weapon records ----

WeaponRecord* Player::RecordForSlot(int slot)
{
    if (slot <= 0 || slot >= kWeaponRecordSlots)
        return nullptr;
    // A record is taken on first use and kept, so later calls for the slot refill the same one. If
    // none could be taken the entry stays null and the next call tries again, which is why each
    // caller tests the result.
    if (!m_weaponRecords[slot])
        m_weaponRecords[slot] = TakeWeaponRecord();
    if (!m_weaponRecords[slot])
        DebugLog("Player %d: no weapon record for slot %d\n", int(m_slot), slot);
    return m_weaponRecords[slot];
}

// Uses two neighbouring slots, base at slot and upgraded at slot + 1, so slot numbers given to
// this function or to SetWeaponRecordPair must leave the following one free.
void Player::SetUnitRecordPair(int slot, int type, int32_t targetMask)
{
    const UnitStats* stats = GetStatsRecord(type);
    if (WeaponRecord* base = RecordForSlot(slot))
        base->SetFromUnitStats(stats->m_attributes, targetMask);
    if (WeaponRecord* upgraded = RecordForSlot(slot + 1))
        upgraded->SetFromUnitStats(stats->m_attributes + kUnitStatUpgraded, targetMask);
}

void Player::SetWeaponRecordPair(int slot, int weapon, int carrier, uint8_t projectileType, int takeAmmunition)
{
    static const WeaponStats kNoStats = WeaponStats::Zero();
    const WeaponStats* stats = GetWeaponStatsRecord(weapon, carrier);
    // Without statistics the records are still written, with zeros, so they do not keep the values
    // of an earlier fill.
    if (!stats)
        stats = &kNoStats;
    if (WeaponRecord* base = RecordForSlot(slot))
        base->SetFromWeaponStats(projectileType, stats->m_attributes, takeAmmunition, 0);
    // The upgraded values begin 13 entries after the base ones in the same weapon record.
    if (WeaponRecord* upgraded = RecordForSlot(slot + 1))
        upgraded->SetFromWeaponStats(projectileType, stats->m_attributes + 13, takeAmmunition, 0);
}

void Player::MakePrototypeAndPool(int type, int variant, int count)
{
    MakePrototype(type, variant);
    // A count of 0 or less makes the prototype alone, without pool instances.
    if (count > 0)
        AddPoolInstances(type, variant, count);
}

void Player::MakePrototypes()
{
    // In the calls below, statistic 3 picks a unit's own variant, 9 the type of its projectile and
    // 14 that projectile's variant.
    auto attr = [this](int type, int k) { return GetStat(type, k, 0); };

    m_convoyCount = 0;

    // Soldier: its gun's projectile, mines, missiles and both grenade variants.
    MakePrototype(kTypeSoldier, attr(kTypeSoldier, 3));
    MakePrototypeAndPool(attr(kTypeSoldier, 9), attr(kTypeSoldier, 14), 2);
    // Here the variant comes from a weapon's statistic 5, looked up by weapon and carrier: weapon
    // 16 as carried by type 22.
    MakePrototypeAndPool(kTypeMine, GetWeaponStat(16, 22, 5), 2);
    MakePrototypeAndPool(kTypeTomahawkMissile, GetWeaponStat(9, 22, 5), 1);
    MakePrototypeAndPool(kTypeHiveMissile, 0, 1);
    MakePrototypeAndPool(kTypeHiveMissile, 1, 1);
    SetUnitRecordPair(kRecordSoldier, 22, 0);
    // Fills the slot pair from weapon 16 on carrier 22 with projectile type 16 and takes no
    // ammunition. The missile line below does the same for weapon 9 but passes 1, so its records
    // do take ammunition.
    SetWeaponRecordPair(kRecordSoldierMine, 16, 22, 16, 0);
    SetWeaponRecordPair(kRecordSoldierMissile, 9, 22, 9, 1);

    // Heavy tank: the human side's missile weapon is type 4, the computer sides' type 9.
    MakePrototype(kTypeHeavyTank, attr(kTypeHeavyTank, 3));
    MakePrototypeAndPool(attr(kTypeHeavyTank, 9), attr(kTypeHeavyTank, 14), 2);
    SetUnitRecordPair(kRecordHeavyTank, 23, 0);
    int tankMissile = IsHuman() ? 4 : 9;
    SetWeaponRecordPair(kRecordHeavyTankMissile, tankMissile, 23, uint8_t(tankMissile), 1);

    // AAV: its gun, mole mines and laser.
    MakePrototype(kTypeAav, attr(kTypeAav, 3));
    MakePrototypeAndPool(attr(kTypeAav, 9), attr(kTypeAav, 14), 2);
    SetUnitRecordPair(kRecordAav, 24, 0);
    SetWeaponRecordPair(kRecordAavMoleMine, 6, 24, 6, 0);
    MakePrototype(kTypeMoleMine, GetWeaponStat(6, 24, 5));
    SetWeaponRecordPair(kRecordAavLaser, 0, 24, 0, 0);

    // Bomber and its two bomb objects.
    MakePrototype(kTypeBomber, attr(kTypeBomber, 3));
    MakePrototypeAndPool(kTypeBomb, attr(kTypeBomber, 14), 3);
    MakePrototypeAndPool(kTypeBomberMissile, attr(kTypeBomber, 14), 4);

    MakePrototype(kTypeConvoyTruck, attr(kTypeConvoyTruck, 3));

    // Turrets, each with its gun's projectile and one record of its base weapon block.
    struct TurretRow {
        int type;
        int slot;
        int32_t targetMask;
        bool onlyWhenFielded;
    };
    static const TurretRow kTurrets[] = {
        {26, kRecordTurret, 0, false},
        {28, kRecordLightTurret, 0, true},
        {29, kRecordHeavyTurret, 0, false},
        {27, kRecordSamSite, kSamTargetMask, false},
    };
    for (const TurretRow& t : kTurrets) {
        // A negative level means the side does not field this turret. It then gets no prototype
        // and no record, and its record slot is left as it was.
        if (t.onlyWhenFielded && GetTechLevel(t.type) < 0)
            continue;
        MakePrototype(t.type, attr(t.type, 3));
        MakePrototypeAndPool(attr(t.type, 9), attr(t.type, 14), 2);
        // A turret fills one slot from the base values only, with no upgraded record in the slot
        // after it.
        if (WeaponRecord* r = RecordForSlot(t.slot))
            r->SetFromUnitStats(GetStatsRecord(t.type)->m_attributes, t.targetMask);
    }

    SetWeaponRecordPair(kRecordBomberLaser, 0, 25, 0, 0);
}

// ---- forces and counts ----

int Player::HasForces()
{
    // Any unit on list B settles the question at once. The longer walks, for buildings on pads and
    // then for arrivals, run only for a side without units.
    if (m_listB.m_pOwnerNext)
        return 1;
    for (const WorldObject* o = m_listC.m_pOwnerNext; o; o = o->m_pOwnerNext)
        if (o->m_flags & kObjectOnPad)
            return 1;
    // A side whose last object is still teleporting in has forces, even though that object is not
    // yet on list B or C.
    for (const WorldObject* o = m_listA.m_pOwnerNext; o; o = o->m_pOwnerNext)
        if (o->m_type == kTypeTeleportExplosion && IsTeleportingObjectIn(*o))
            return 1;
    return 0;
}

int Player::CountObjectsOfType(int type)
{
    int n = 0;
    if ((type >= kTypeSoldier && type <= kTypeHeavyTurret) || type == kTypeConvoyTruck) {
        for (const WorldObject* o = m_listB.m_pOwnerNext; o; o = o->m_pOwnerNext)
            n += o->m_type == type;
    } else if (type == kTypeJammer) {
        // No type test is needed, because ListOf puts nothing but jammers on list D.
        for (const WorldObject* o = m_listD.m_pOwnerNext; o; o = o->m_pOwnerNext)
            ++n;
    } else if (type >= kTypeHealthBuilding && type <= kTypeNeutralBuildingLast) {
        // Building codes are a family's first code plus the variant, while the objects themselves
        // carry only the first code. A type two above the first code therefore counts objects of
        // the family whose variant is 2.
        int family = FamilyFirstCode(type);
        for (const WorldObject* o = m_listC.m_pOwnerNext; o; o = o->m_pOwnerNext)
            n += o->m_type == family && ObjectVariant(o) == type - family;
    }
    return n;
}

// ---- counters ----

int32_t Player::GetTotalKills() const
{
    int32_t sum = 0;
    for (int i = 0; i < kKillCategories; ++i)
        sum += m_counters.m_killCounts[i];
    return sum;
}

int32_t Player::GetTotalLosses() const
{
    // The losses are the second half of m_killCounts, right behind the kKillCategories kill
    // counters that GetTotalKills adds up.
    int32_t sum = 0;
    for (int i = 0; i < kKillCategories; ++i)
        sum += m_counters.m_killCounts[kKillCategories + i];
    return sum;
}

int32_t Player::CountAlliedKills(int index)
{
    if (index < 0 || index >= kKillCounters)
        return 0;
    // The sum is worked out at most once per tick for a player that was counted; kills scored
    // later in the same tick show only in the next one.
    if (m_counters.m_sumTicks[index] == gGameTick)
        return m_counters.m_alliedSums[index];
    Player* counted[kHumanSlots];
    int n = 0;
    int32_t sum = 0;
    for (int p = 0; p < kHumanSlots; ++p) {
        Player* other = gPlayers[p];
        // Both sides must have declared the alliance; a one-sided one adds nothing.
        if (!other || !IsAllied(m_slot, p) || !IsAllied(p, m_slot))
            continue;
        sum += other->m_counters.m_killCounts[index];
        counted[n++] = other;
    }
    // When nobody was counted, the last stored sum is returned and the tick is not stamped.
    if (n == 0)
        return m_counters.m_alliedSums[index];
    for (int i = 0; i < n; ++i) {
        // Every counted player gets the sum and the stamp. If two allies have 3 and 4 kills, both
        // store 7, and the second one's call in this tick returns it without a walk.
        counted[i]->m_counters.m_alliedSums[index] = sum;
        counted[i]->m_counters.m_sumTicks[index] = gGameTick;
    }
    return sum;
}

// ---- saved games ----

void Player::Save(SaveStream& stream)
{
    // Load reads in exactly this order: counter, lists B, D, C and A, counters, then the alliance
    // row. A change here needs the same change there, as the stream carries no field names.
    stream.WriteInt(m_sharedGuidCounter);
    SaveList(stream, m_listB, nullptr);
    SaveList(stream, m_listD, nullptr);
    SaveList(stream, m_listC, SavedFromListC);
    SaveList(stream, m_listA, SavedFromListA);

    const PlayerCounters& c = m_counters;
    stream.WriteInt(c.m_missionOutcome);
    stream.WriteInt(c.m_moneyReceived);
    stream.WriteInt(c.m_moneySpent);
    stream.WriteInt(c.m_moneyEarnedAlive);
    stream.WriteInts(c.m_killCounts, kKillCounters);
    stream.WriteInts(c.m_killsByType, kKillTypes);
    stream.WriteInts(c.m_alliedSums, kKillCounters);
    stream.WriteInts(c.m_sumTicks, kKillCounters);
    for (int column = 0; column < kPlayerSlots; ++column)
        stream.WriteInt(gAlliances[m_slot * kPlayerSlots + column]);
}

// Returns 0 at the first bad entry. Objects read before it stay linked in the list, so the caller
// must treat the player as partly loaded.
int Player::LoadList(SaveStream& stream, WorldObject* head, int list)
{
    // Starts at -1 so that a read which leaves the variable alone is refused as well. The upper
    // limit keeps a damaged count from driving a huge loop.
    int32_t count = -1;
    stream.ReadInt(&count);
    if (stream.Failed() || count < 0 || count > kMaxSavedListObjects) {
        DebugLog("Saved player %d: bad object count %d\n", int(m_slot), int(count));
        return 0;
    }
    WorldObject* previous = head;
    for (int32_t i = 0; i < count; ++i) {
        uint8_t type = 0;
        stream.ReadByte(&type);
        if (stream.Failed() || type >= kObjectTypeCount) {
            DebugLog("Saved player %d: bad object type %d\n", int(m_slot), int(type));
            return 0;
        }
        int32_t variant;
        if (list == kListC && SavesVariant(type)) {
            variant = -1;
            stream.ReadInt(&variant);
            // A type with no variant count has one variant, numbered 0, just as in ObjectVariant.
            int variants = gObjectTypes[type].variantCount > 0 ? gObjectTypes[type].variantCount : 1;
            if (stream.Failed() || variant < 0 || variant >= variants) {
                DebugLog("Saved player %d: bad variant %d of type %d\n", int(m_slot), int(variant), int(type));
                return 0;
            }
        } else {
            // The variant of other types is not in the stream; it comes from statistic 3, the same
            // one MakePrototypes uses for units. A value that does not fit 16 bits becomes 0
            // before the narrowing cast below.
            variant = GetStat(type, 3, 0);
            if (variant < 0 || variant > INT16_MAX)
                variant = 0;
        }
        // Only from the mission's own prototypes, and only a world object.
        WorldObject* object = TakeSavedObject(type, int16_t(variant));
        if (!object) {
            DebugLog("Saved player %d: no world object of type %d variant %d was made for the mission, or one "
                     "no list holds\n",
                     int(m_slot), int(type), int(variant));
            return 0;
        }
        // An object of another list (a building among the units, say) would be driven as
        // something it is not.
        if (ListOf(object) != list) {
            DebugLog("Saved player %d: type %d does not belong in list %d\n", int(m_slot), int(type), list);
            object->Recycle();
            return 0;
        }
        if (!object->Load(stream))
            return 0;
        // The low six bits must name this player, or FindObjectByGuid would search another
        // player's objects and never find this one.
        if (object->m_guid == 0 || (object->m_guid & 63) != m_slot) {
            DebugLog("Saved player %d: object GUID %x is not its own\n", int(m_slot), unsigned(object->m_guid));
            object->Recycle();
            return 0;
        }
        // Linking behind the previous object keeps the saved order; linking each at the head would
        // turn A, B, C into C, B, A. It comes after Load so that the object already has its GUID
        // when it enters the list.
        object->LinkIntoOwnerList(previous);
        previous = object;
    }
    return 1;
}

int Player::Load(SaveStream& stream)
{
    int32_t counter = 0;
    stream.ReadInt(&counter);
    // A shared counter may not exceed kFirstLocalCounter, where the local GUIDs of NewLocalGuid
    // begin.
    if (stream.Failed() || counter < kFirstSharedCounter || counter > kFirstLocalCounter) {
        DebugLog("Saved player %d: bad shared GUID counter %d\n", int(m_slot), int(counter));
        return 0;
    }
    m_sharedGuidCounter = counter;
    if (!LoadList(stream, &m_listB, kListB) || !LoadList(stream, &m_listD, kListD) ||
        !LoadList(stream, &m_listC, kListC) || !LoadList(stream, &m_listA, kListA))
        return 0;

    // Everything is read into copies and taken over only once the whole read has succeeded, so a
    // damaged stream leaves the counters and alliances as they were. The lists and the GUID
    // counter have already changed by then.
    PlayerCounters c = m_counters;
    stream.ReadInt(&c.m_missionOutcome);
    stream.ReadInt(&c.m_moneyReceived);
    stream.ReadInt(&c.m_moneySpent);
    stream.ReadInt(&c.m_moneyEarnedAlive);
    size_t got = stream.ReadInts(c.m_killCounts, kKillCounters);
    got += stream.ReadInts(c.m_killsByType, kKillTypes);
    got += stream.ReadInts(c.m_alliedSums, kKillCounters);
    got += stream.ReadInts(c.m_sumTicks, kKillCounters);
    int32_t row[kPlayerSlots];
    for (int32_t& value : row) {
        value = 0;
        stream.ReadInt(&value);
    }
    // Three arrays hold kKillCounters values and one holds kKillTypes, so a smaller total means
    // that one of them came up short.
    if (stream.Failed() || got != size_t(3 * kKillCounters + kKillTypes)) {
        DebugLog("Saved player %d: counters could not be read\n", int(m_slot));
        return 0;
    }
    m_counters = c;
    for (int column = 0; column < kPlayerSlots; ++column)
        gAlliances[m_slot * kPlayerSlots + column] = row[column];
    return 1;
}

// A pass of its own, so that an object's RelinkAfterLoad can run when all four lists are filled
// and not while LoadList is still adding to them.
void Player::RelinkObjects()
{
    for (WorldObject* head : {&m_listB, &m_listD, &m_listA, &m_listC})
        for (WorldObject* o = head->m_pOwnerNext; o; o = o->m_pOwnerNext)
            o->RelinkAfterLoad();
}
