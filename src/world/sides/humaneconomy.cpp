// The human player's money, costs, statistics of the human side, ready units and command
// points, the mission teardown and its record in saved games; the default colour remap.
#include "world/sides/humanplayer.h"

#include "ai/teamsim.h"
#include "mission/debrieftext.h"
#include "net/netgame.h"
#include "platform/debuglog.h"
#include "platform/newnew.h"
#include "platform/savestream.h"
#include "player/overhead.h"
#include "player/wraith.h"
#include "render/palette.h"
#include "ui/display.h"
#include "units/unitstats.h"
#include "world/objects/tickmessage.h"
#include "world/objects/weaponrecord.h"
#include "world/objects/weapontable.h"

#include <cstring>
#include <initializer_list>

// Handles what a human player owns and spends, and the player's part of a saved game. Prices and
// weapon statistics are looked up by the player's current tech levels, so the same question can
// get a new answer after a level changes. Money goes out through Spend and comes in through
// EarnMoney, which keep the debriefing counters in step. Save and Load are a matched pair: the
// stream carries no field names, so both must handle the same fields in the same order. After a
// load, RelinkObjects restores the links between objects.
uint8_t gDefaultRemap[8 * 256];

void BuildDefaultRemap()
{
    // The count of 2 passed below is the length of both arrays, so a colour added to one needs a
    // partner in the other and a higher count.
    static const uint8_t kNewColours[2] = {10, 15};
    static const uint8_t kKeyColours[2] = {251, 252};
    BuildShadeRemap(gDefaultRemap, 2, kNewColours, kKeyColours);
}

// ---- costs and money ----

int32_t HumanPlayer::GetUnitCost(int type)
{
    // A strike has no price of its own: it is stat 12 of the launcher, and 0 while the launcher's
    // level is below 0. Other types use their own stat 8.
    if (type == kTypeKsatStrike)
        return GetTechLevel(kTypeBmsLauncher) < 0 ? 0 : GetStat(kTypeBmsLauncher, 12, 0);
    return GetStat(type, 8, 0);
}

// Gives -1 for a kind outside the table and 0 for one whose tested type is not yet fielded, so a
// caller must tell these apart from a real price. Kind 3, for example, costs stat 8 of type 39,
// but only once type 24 has level 0 or more.
int32_t HumanPlayer::GetUpgradeCost(int kind)
{
    // Per upgrade kind: the building priced, and the type whose level must be 0 or more.
    struct Row {
        int building;
        int fielded;   // -1: no test
    };
    static const Row kRows[13] = {
        {30, -1}, {36, 22}, {37, 23}, {39, 24}, {40, 25}, {47, 47}, {41, 22},
        {42, 23}, {44, 24}, {45, 25}, {46, 46}, {38, 38}, {43, 43},
    };
    // The kind is cut to 16 bits before the range test, so 65537 is treated as kind 1.
    int k = int16_t(kind);
    if (k < 0 || k >= 13)
        return -1;
    const Row& row = kRows[k];
    if (row.fielded >= 0 && GetTechLevel(row.fielded) < 0)
        return 0;
    return GetStat(row.building, 8, 0);
}

// Where the player is not simulated the answer is 1 whatever the balance, so a yes there does not
// prove that the money exists.
int HumanPlayer::CanAfford(int32_t amount)
{
    // Only the machine that runs the player's decisions tests the money.
    if (gIsMultiplayer && !IsTeamSimulatedHere(m_slot))
        return 1;
    return m_money >= amount;
}

void HumanPlayer::Spend(int32_t amount)
{
    // The full price enters the statistics even when the balance is cut. With 300 left and 500
    // spent, the counter grows by 500; the balance becomes 0 in multiplayer and -200 in single
    // player.
    m_money -= amount;
    m_counters.m_moneySpent += amount;
    if (gIsMultiplayer && m_money < 0)
        m_money = 0;
}

void HumanPlayer::EarnMoney(int32_t amount)
{
    // Income that arrives while the Wraith is missing or destroyed is dropped, not saved up for
    // later.
    if (!m_pWraith || m_pWraith->m_hitPoints <= 0)
        return;
    m_money += amount;
    m_counters.m_changed = 1;
    m_counters.m_moneyEarnedAlive += amount;
    m_counters.m_moneyReceived += amount;
}

// ---- statistics ----

const WeaponStats* HumanPlayer::GetWeaponStatsRecord(int weapon, int carrier)
{
    if (weapon < 0 || weapon >= kWeaponCount)
        return nullptr;
    // Takes the level from the type named by the caller, which for these arrays is the carrier or
    // its building and not the weapon.
    auto at = [this](SideWeaponArray array, int levelOf) {
        const WeaponStatsArray& a = gHumanWeaponStats[array];
        return WeaponStatsAtLevel(a.records, a.levelCount, GetTechLevel(levelOf));
    };
    if (weapon == 0 && carrier == 24)
        return at(kAavLaserStats, 24);
    if (weapon == 0 && carrier == 25)
        return at(kBomberLaserStats, 25);
    // The order of the tests matters: carriers 24 and 25 were answered above, so every other
    // carrier of weapon 0 except 21 gets the citadel laser. Carrier 21 falls through to the weapon
    // table.
    if (weapon == 0 && carrier != 21)
        return at(kCitadelLaserStats, 30);
    if (weapon == 6 && carrier == 24)
        return at(kAavMoleMineStats, 24);
    if (weapon == 9 && carrier == 22)
        return at(kSoldierMissileStats, 22);
    if (weapon == 16 && carrier == 7)
        return at(kMineLayerStats, 7);
    // Carrier 7 must be tested before this line, or it would get the soldier's mine statistics.
    if (weapon == 16 && carrier != 21)
        return at(kSoldierMineStats, 22);
    const WeaponInfo& row = gWeaponTable[weapon];
    return WeaponStatsAtLevel(row.statistics, row.levelCount, GetTechLevel(weapon));
}

int HumanPlayer::HasForces() { return m_inGame != 0; }

// ---- ready units, command points, nearby units ----

namespace {

int FreeUnitSlotOf(int type)
{
    if (type < 0 || type >= kObjectTypeCount)
        return -1;
    // A negative slot in the type table passes through unchanged, so callers test for 0 or more
    // rather than for -1 alone.
    int s = gObjectTypes[type].freeUnitSlot;
    return s < kReadyUnitCounts ? s : -1;
}

}  // namespace

void HumanPlayer::AddReadyUnit(int type)
{
    int s = FreeUnitSlotOf(type);
    if (s >= 0)
        ++m_readyUnits[s];
}

int32_t HumanPlayer::ReadyUnitCount(int type) const
{
    int s = FreeUnitSlotOf(type);
    return s >= 0 ? m_readyUnits[s] : 0;
}

void HumanPlayer::UseReadyUnit(int type)
{
    int s = FreeUnitSlotOf(type);
    // The count stops at 0; using a unit that is not ready changes nothing.
    if (s >= 0 && m_readyUnits[s] > 0)
        --m_readyUnits[s];
}

// Both totals are started afresh by TickObjects, so charges add up over one pass only. The points
// have no lower limit here, and types outside the switch cost points without being counted.
void HumanPlayer::ChargeCommandPoints(int type)
{
    m_commandPointsLeft -= GetStat(type, 20, 0);
    switch (type) {
    case kTypeSoldier:
        ++m_unitCounts[0];
        break;
    case kTypeHeavyTank:
        ++m_unitCounts[1];
        break;
    case kTypeLightTank:
        ++m_unitCounts[2];
        break;
    case kTypeAav:
        ++m_unitCounts[3];
        break;
    default:
        break;
    }
}

void HumanPlayer::CountForeignUnitNearby(int type)
{
    switch (type) {
    case kTypeSoldier:
        ++m_classCounters[0];
        break;
    // Four tank types share one counter, unlike the per-type counts in ChargeCommandPoints.
    case kTypeHeavyTank:
    case kTypeSwarmLightTank:
    case kTypeLightTank:
    case kTypeSwarmHeavyTank:
        ++m_classCounters[1];
        break;
    case kTypeAav:
        ++m_classCounters[2];
        break;
    default:
        break;
    }
}

// ---- small operations ----

int HumanPlayer::IsDrivenHere() { return !gIsMultiplayer || this == gLocalPlayer; }

int HumanPlayer::GrantMissionWeapon(int weapon)
{
    // Returns 1 only when the grant changes something; a weapon already at level 0 or more keeps
    // its level.
    if ((weapon != 5 && weapon != 6) || m_techLevels[weapon] >= 0)
        return 0;
    m_techLevels[weapon] = 0;
    // Weapon 5 sets bit 0 and weapon 6 sets bit 1. The mask goes into the saved game, so these
    // positions are part of its format.
    m_techGrantMask |= 1u << (weapon - 5);
    return 1;
}

// ---- mission teardown ----

void HumanPlayer::ClearObjects()
{
    delete m_pWraith;
    m_pWraith = nullptr;
    FreeTickMessageChain(m_pTickHead);
    // The destructor frees the same chains, so the heads must be null here or they would be freed
    // twice.
    m_pTickHead = m_pTickTail = nullptr;
    ReturnWeaponRecord(m_pCitadelLaserRecord);
    m_pCitadelLaserRecord = nullptr;
    // The loop variable is a reference to the array's pointer, so setting it to null clears the
    // entry itself.
    for (WeaponRecord*& r : m_pWraithRecords) {
        ReturnWeaponRecord(r);
        r = nullptr;
    }
    ReturnWeaponRecord(m_pMineLayerRecord);
    m_pMineLayerRecord = nullptr;
    FreeTickMessageChain(m_pSecondTickHead);
    m_pSecondTickHead = m_pSecondTickTail = nullptr;
    // From here to the camera subject the pointers are only dropped, not deleted: the player does
    // not own these objects through them.
    m_pRememberedTarget = nullptr;
    m_rememberedTargetGuid = 0;
    for (int i = 0; i < kUnitGroupSize; ++i) {
        m_pGroupMembers[i] = nullptr;
        m_groupGuids[i] = 0;
        m_groupTicks[i] = 0;
    }
    m_groupCount = 0;
    m_pControlledVehicle = nullptr;
    m_pCameraSubject = nullptr;
    m_rememberedTower = -1;
    Player::ClearObjects();
    LetGoOfCitadels();
    for (int slot : {kRecordCitadelTurret, kRecordBallisticMissile}) {
        ReturnWeaponRecord(m_weaponRecords[slot]);
        m_weaponRecords[slot] = nullptr;
    }
}

// ---- saved games ----

namespace {

void SaveText(SaveStream& stream, const char* text)
{
    // Null and empty text are both written as length 0 with no characters, so both come back as
    // null. A text of 3 characters is written as the number 3 and then 4 bytes, with the
    // terminator.
    int32_t length = text ? int32_t(strlen(text)) : 0;
    stream.WriteInt(length);
    if (length > 0)
        stream.WriteChars(text, size_t(length) + 1);
}

// Replaces *text with the saved text (null for length 0); 0 for a length outside
// 0..kMaxSavedDebriefText or a short read.
int LoadText(SaveStream& stream, char** text)
{
    // The old text goes before anything is read, so every failure leaves null and never a pointer
    // to freed memory.
    PoolFree(*text);
    *text = nullptr;
    // Starting at -1 makes a read that stores nothing fail the range test as well.
    int32_t length = -1;
    stream.ReadInt(&length);
    if (stream.Failed() || length < 0 || length > kMaxSavedDebriefText) {
        DebugLog("Saved debriefing text: bad length %d\n", int(length));
        return 0;
    }
    if (length == 0)
        return 1;
    auto* block = static_cast<char*>(PoolAlloc(size_t(length) + 1));
    if (!block)
        return 0;
    if (stream.ReadChars(block, size_t(length) + 1) != size_t(length) + 1 || stream.Failed()) {
        PoolFree(block);
        return 0;
    }
    // Terminated again here, so a damaged last byte in the file cannot let the text run past its
    // block.
    block[length] = '\0';
    *text = block;
    return 1;
}

}  // namespace

void HumanPlayer::SaveDebriefTexts(SaveStream& stream)
{
    for (int i = 0; i < kDebriefLines; ++i) {
        stream.WriteInt(gDebriefLineStatus[i]);
        SaveText(stream, gDebriefLines[i]);
    }
    SaveText(stream, gDebriefParTime);
}

int HumanPlayer::LoadDebriefTexts(SaveStream& stream)
{
    // Each line is its status followed by its text, as written above. A failure partway leaves the
    // earlier lines already replaced.
    for (int i = 0; i < kDebriefLines; ++i) {
        stream.ReadInt(&gDebriefLineStatus[i]);
        if (stream.Failed() || !LoadText(stream, &gDebriefLines[i]))
            return 0;
    }
    return LoadText(stream, &gDebriefParTime);
}

void HumanPlayer::Save(SaveStream& stream)
{
    // The version comes first so that Load can refuse a record before it changes any field. A
    // change to the fields or their order below needs a new version.
    stream.WriteInt(kHumanRecordVersion);
    stream.WriteChars(m_name, kHumanNameSize);
    for (const WaypointMarker& marker : gWaypointMarkers) {
        stream.WriteFloat(marker.x);
        stream.WriteFloat(marker.z);
    }
    if (m_pWraith)
        m_pWraith->Save(stream);
    else
        DebugLog("Saved player %d: no Wraith to save\n", int(m_slot));
    stream.WriteInt(m_lives);
    // The free units are written in this fixed order, which Load repeats; it need not follow the
    // numbering of the constants.
    stream.WriteInt(m_freeUnits[kFreeSoldiers]);
    stream.WriteInt(m_freeUnits[kFreeHeavyTanks]);
    stream.WriteInt(m_freeUnits[kFreeAavs]);
    stream.WriteInt(m_freeUnits[kFreeBombers]);
    stream.WriteInt(m_freeUnits[kFreeLightTanks]);
    stream.WriteInt(int32_t(m_techGrantMask));
    stream.WriteInt(m_powerUpTotalWeight);
    stream.WriteInt(m_powerUpMinDistance);
    stream.WriteInt(m_powerUpMaxDistance);
    stream.WriteInt(m_powerUpMinInterval);
    stream.WriteInt(m_powerUpMaxInterval);
    stream.WriteInt(m_nextPowerUpTick);
    stream.WriteInts(m_readyUnits, kReadyUnitCounts);
    stream.WriteInt(m_powerUpsCollected);
    stream.WriteInt(m_wraithMotionSteps);
    SaveDebriefTexts(stream);
    SaveWithCitadels(stream);
}

int HumanPlayer::Load(SaveStream& stream)
{
    int32_t version = 0;
    stream.ReadInt(&version);
    if (stream.Failed()) {
        DebugLog("Saved player %d: no record\n", int(m_slot));
        return 0;
    }
    if (version != kHumanRecordVersion) {
        // Refused: the saved-game code names the version in its box and leaves the file alone.
        DebugLog("Old save game version %d not compatible with %d\n", int(version), int(kHumanRecordVersion));
        return 0;
    }
    // Success is judged by the byte count, so a short name ends the load, but only after the field
    // has been terminated.
    size_t nameRead = stream.ReadChars(m_name, kHumanNameSize);
    // The name is shown and copied as a text: it always ends inside its field.
    m_name[kHumanNameSize - 1] = '\0';
    if (nameRead != size_t(kHumanNameSize))
        return 0;
    for (WaypointMarker& marker : gWaypointMarkers)
        stream.ReadFloat(&marker.x).ReadFloat(&marker.z);
    if (stream.Failed())
        return 0;
    // The Wraith is loaded in place, so it must have been created before Load is called.
    if (!m_pWraith) {
        DebugLog("Saved player %d: no Wraith to load into\n", int(m_slot));
        return 0;
    }
    if (!m_pWraith->Load(stream))
        return 0;
    stream.ReadInt(&m_lives);
    stream.ReadInt(&m_freeUnits[kFreeSoldiers]);
    stream.ReadInt(&m_freeUnits[kFreeHeavyTanks]);
    stream.ReadInt(&m_freeUnits[kFreeAavs]);
    stream.ReadInt(&m_freeUnits[kFreeBombers]);
    stream.ReadInt(&m_freeUnits[kFreeLightTanks]);
    int32_t mask = 0;
    stream.ReadInt(&mask);
    m_techGrantMask = uint32_t(mask);
    stream.ReadInt(&m_powerUpTotalWeight);
    stream.ReadInt(&m_powerUpMinDistance);
    stream.ReadInt(&m_powerUpMaxDistance);
    stream.ReadInt(&m_powerUpMinInterval);
    stream.ReadInt(&m_powerUpMaxInterval);
    stream.ReadInt(&m_nextPowerUpTick);
    size_t ready = stream.ReadInts(m_readyUnits, kReadyUnitCounts);
    stream.ReadInt(&m_powerUpsCollected);
    stream.ReadInt(&m_wraithMotionSteps);
    // The whole run of numbers is tested once, here. On failure the fields read so far keep their
    // new values, so the caller must not play on with this player.
    if (stream.Failed() || ready != size_t(kReadyUnitCounts)) {
        DebugLog("Saved player %d: record could not be read\n", int(m_slot));
        return 0;
    }
    if (!LoadDebriefTexts(stream))
        return 0;
    return LoadWithCitadels(stream);
}

void HumanPlayer::RelinkObjects()
{
    // Runs after loading, once the objects exist: first the Wraith, then the base player's
    // objects, then the citadels.
    if (m_pWraith)
        m_pWraith->RelinkAfterLoad();
    Player::RelinkObjects();
    RelinkClaimedCitadels();
}
