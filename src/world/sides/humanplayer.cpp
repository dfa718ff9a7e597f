// The human player: construction, the identity of the network set-up, the tick steps, the
// lookups it answers first, its tech levels and the mission's prototypes and weapon records.
#include "world/sides/humanplayer.h"

#include "mission/missionloop.h"
#include "platform/textutil.h"
#include "player/camera.h"
#include "player/wraith.h"
#include "sound/soundman.h"
#include "units/unitstats.h"
#include "weapons/powerup.h"
#include "world/sides/missionend.h"
#include "world/objects/obbank.h"
#include "world/objects/tickmessage.h"
#include "world/objects/weaponrecord.h"
#include "world/objects/weapontable.h"
#include "world/objects/worldrules.h"

namespace {

// Command points by the Wraith's tech level 0..3.
const int32_t kCommandPointsByWraithLevel[4] = {1200, 1500, 1800, 2100};
// The second limit by the number of players in the game, 0..8.
const int32_t kUnitAllowanceByPlayers[9] = {0, 18000, 3500, 3000, 2500, 1000, 1000, 1000, 1000};

// Ticks the camera keeps its subject before it follows another vehicle.
constexpr int32_t kCameraSubjectHold = 218;
// Ticks a member stays in the unit group.
constexpr int32_t kGroupMembership = 640;

// Stands in where a level has no statistics, so callers can read attributes without testing for
// null.
const WeaponStats kNoWeaponStats = WeaponStats::Zero();

// A record for a slot of the player's own (reused when it holds one); null when none can be
// taken.
WeaponRecord* RecordIn(WeaponRecord*& slot)
{
    // Reuse matters because MakePrototypes fills these slots again for each call; taking a new
    // record each time would lose the old one.
    if (!slot)
        slot = TakeWeaponRecord();
    return slot;
}

// The record of a human weapon array at a tech level, or a record of zeros when the level
// lies outside it.
const WeaponStats& HumanArrayRecord(SideWeaponArray array, int level)
{
    const WeaponStatsArray& a = gHumanWeaponStats[array];
    // The level must lie in 0..levelCount - 1; a level of -1, meaning not owned, gets the zeros.
    if (!a.records || level < 0 || level >= a.levelCount)
        return kNoWeaponStats;
    return a.records[level];
}

}  // namespace

HumanPlayer::HumanPlayer(int slot) : CitadelPlayer(slot) {}

HumanPlayer::~HumanPlayer()
{
    // ClearObjects sets both heads to null after freeing them, so a teardown followed by
    // destruction frees each chain once.
    FreeTickMessageChain(m_pTickHead);
    FreeTickMessageChain(m_pSecondTickHead);
}

// ---- identity ----

void HumanPlayer::SetIdentity(int32_t networkId, const char* name, const char* description)
{
    // A repeated announcement of the same id leaves the texts as they are. A new id, or a player
    // not in the game, takes everything over.
    if (m_inGame && m_networkId == networkId)
        return;
    // Both texts may come from a peer: cut to the field, always terminated.
    CopyString(m_name, name ? name : "", sizeof m_name);
    CopyString(m_description, description ? description : "", sizeof m_description);
    m_networkId = networkId;
    m_inGame = 1;
}

void HumanPlayer::ClearIdentity()
{
    // The name is kept; with m_inGame at 0, HasForces answers no from here on.
    m_networkId = -1;
    m_description[0] = '\0';
    m_inGame = 0;
    m_ready = 0;
}

void HumanPlayer::Deactivate()
{
    // A player still in the game keeps the network id through deactivation.
    if (!m_inGame)
        m_networkId = -1;
    Player::Deactivate();
}

// ---- lookups and tech levels ----

WorldObject* HumanPlayer::FindObject(uint32_t guid)
{
    // The Wraith and the citadel objects are held outside the base player's lists, so they are
    // asked first and the base search is the last resort.
    if (m_pWraith && m_pWraith->m_guid == guid)
        return m_pWraith;
    if (WorldObject* o = FindCitadelObject(guid))
        return o;
    return Player::FindObject(guid);
}

// Builds the levels in layers, and later lines override earlier ones: everything starts at 0,
// weapons not owned at the start drop to -1, and then the fixed exceptions are set. Moving the
// last two lines above the loop could undo them.
void HumanPlayer::ClearTechLevels()
{
    for (int32_t& n : m_freeUnits)
        n = 0;
    for (int32_t& level : m_techLevels)
        level = 0;
    for (int i = 0; i < kWeaponCount; ++i)
        if (!gWeaponTable[i].ownedAtStart)
            m_techLevels[i] = -1;
    m_techLevels[4] = m_techLevels[8] = 0;
    m_techLevels[21] = m_techLevels[1] = m_techLevels[6] = 1;
}

// ---- ticks ----

void HumanPlayer::ResetCommandPoints()
{
    // Both indices are clamped to their tables. Level -1 gives 1200 points and level 5 gives 2100;
    // two participants give an allowance of 3500.
    int level = GetTechLevel(21);
    level = level < 0 ? 0 : level > 3 ? 3 : level;
    m_commandPointsLeft = kCommandPointsByWraithLevel[level];
    int players = gParticipantCount < 0 ? 0 : gParticipantCount > 8 ? 8 : gParticipantCount;
    m_unitAllowanceLeft = kUnitAllowanceByPlayers[players];
}

void HumanPlayer::TickObjects()
{
    // Counts and points are reset before the objects tick, so what ChargeCommandPoints takes
    // during the pass starts from a full budget. The citadel upgrades think last, after that pass.
    for (int32_t& n : m_unitCounts)
        n = 0;
    ResetCommandPoints();
    Player::TickObjects();
    ThinkCitadelUpgrades();
}

void HumanPlayer::KeepUnitGroup()
{
    // This cut is needed for the loop to end: RemoveGroupMember refuses to work on a count above
    // the limit, and the same index would then be tried forever.
    if (m_groupCount > kUnitGroupSize)
        m_groupCount = kUnitGroupSize;
    int i = 0;
    while (i < m_groupCount) {
        WorldObject* member = m_pGroupMembers[i];
        // The age is tested for equality, so a member leaves on time only if this runs on every
        // tick. One added at tick 1000 leaves at tick 1640.
        bool leaves = !member || member->m_guid != m_groupGuids[i] || gGameTick - m_groupTicks[i] == kGroupMembership;
        if (!leaves) {
            ++i;
            continue;
        }
        // The later members move up; the one now at i is examined in its turn.
        RemoveGroupMember(i);
    }
}

void HumanPlayer::RemoveGroupMember(int index)
{
    if (index < 0 || index >= m_groupCount || m_groupCount > kUnitGroupSize)
        return;
    // The three arrays are parallel and must move together. Removing index 1 of 4 shifts entries 2
    // and 3 down to 1 and 2, and the freed entry 3 is cleared below.
    for (int j = index + 1; j < m_groupCount; ++j) {
        m_pGroupMembers[j - 1] = m_pGroupMembers[j];
        m_groupGuids[j - 1] = m_groupGuids[j];
        m_groupTicks[j - 1] = m_groupTicks[j];
    }
    --m_groupCount;
    m_pGroupMembers[m_groupCount] = nullptr;
    m_groupGuids[m_groupCount] = 0;
    m_groupTicks[m_groupCount] = 0;
}

// One tick of the player, in a fixed order: automatic action, camera, sound queue, scheduled end
// and income, then the due ticks, the Wraith, the unit group, the base update and the citadels.
void HumanPlayer::Update()
{
    // Without a living Wraith the automatic action is cancelled on every tick; otherwise it is
    // renewed on every fourth.
    if (!m_pWraith || m_pWraith->m_hitPoints <= 0)
        m_autoAction = 0;
    else if (gGameTick % 4 == 0)
        UpdateAutoAction();

    // The hold counts from the last change of subject. After a change at tick 1000 the camera can
    // switch again at 1219 at the earliest, while a change after a long quiet spell is followed at
    // once.
    if (m_pControlledVehicle != m_pCameraSubject && gGameTick - m_cameraSubjectTick > kCameraSubjectHold) {
        m_pCameraSubject = m_pControlledVehicle;
        if (this == gLocalPlayer && gOrbitCamera)
            gOrbitCamera->SetSubject(m_pCameraSubject);
        m_cameraSubjectTick = gGameTick;
    }

    if (gSoundMan)
        gSoundMan->UpdateSoundQueue();

    // A scheduled end: only the local machine makes the quit command; the others receive it.
    if (this == gLocalPlayer && m_endTick != -1 && gGameTick == m_endTick && !m_quitSent)
        SendTick(PLAYER_QUIT_GAME);

    // Income is paid every 30 ticks, citadel by citadel. EarnMoney refuses it while the Wraith is
    // down, so those payments are lost.
    if (gGameTick % 30 == 0)
        for (CitadelSite* site = m_claimedCitadels.m_pNext; site; site = site->m_pNext)
            EarnMoney(site->GetIncome());

    // Due ticks run before the Wraith moves, and the Wraith is tested again after them instead of
    // relying on the test at the top.
    UpdatePowerUpDrop();
    RunDueTicks();
    if (m_pWraith)
        m_pWraith->HandleUniverseTick();
    KeepUnitGroup();
    Player::Update();
    UpdateClaimedCitadels();
}

// ---- prototypes and weapon records ----

void HumanPlayer::MakePrototypes()
{
    auto attr = [this](int type, int k) { return GetStat(type, k, 0); };

    // Tech levels and free units must be final before this point, since they decide what is made
    // and how many units stand ready.
    MakeBasePrototypes();

    // The mission's fields.
    m_techGrantMask = 0;
    m_rememberedTower = -1;
    for (int i = 0; i < kUnitGroupSize; ++i) {
        m_pGroupMembers[i] = nullptr;
        m_groupGuids[i] = 0;
        m_groupTicks[i] = 0;
    }
    m_groupCount = 0;
    m_autoAction = 0;
    // -1 means that no end is scheduled; Update tests for this value.
    m_endTick = -1;
    m_quitSent = 0;
    m_dropped = 0;
    for (int32_t& n : m_unitCounts)
        n = 0;
    for (int32_t& n : m_classCounters)
        n = 0;
    ResetCommandPoints();
    // The slots are those that FreeUnitSlotOf finds in the type table. Their order differs from
    // that of the free units, so each is copied by name.
    m_readyUnits[0] = 0;
    m_readyUnits[1] = m_freeUnits[kFreeSoldiers];
    m_readyUnits[2] = m_freeUnits[kFreeLightTanks];
    m_readyUnits[3] = m_freeUnits[kFreeHeavyTanks];
    m_readyUnits[4] = m_freeUnits[kFreeAavs];
    m_readyUnits[5] = m_freeUnits[kFreeBombers];
    m_readyUnits[6] = m_readyUnits[7] = m_readyUnits[9] = 0;
    m_readyUnits[10] = m_readyUnits[11] = m_readyUnits[12] = 1;

    for (int kind = 0; kind < kPowerUpKinds; ++kind)
        if (m_powerUps[kind].weight != 0)
            LoadPowerupModel(kind);

    // A share of the span is added to the minimum: with 600 and 1000, a draw of 0.5 gives tick
    // 800.
    m_nextPowerUpTick =
        m_powerUpMinInterval + int32_t(DrawRandom() * float(m_powerUpMaxInterval - m_powerUpMinInterval));
    m_inOverheadMap = 0;
    m_lastVoiceTick = 0;
    m_lastWarningTick = 0;
    m_lastWarningSite = -1;

    MakePrototypeAndPool(kTypeWraith, attr(kTypeWraith, 3), 1);

    // The Wraith's projectiles.
    for (int i = 0; i < kWeaponCount; ++i) {
        const WeaponInfo& row = gWeaponTable[i];
        if (!row.hasProjectiles)
            continue;
        int level = GetTechLevel(i);
        if (!row.ownedAtStart && !row.alwaysCarried && level < 0)
            continue;
        // A weapon that is always carried still needs its prototype below level 0, where variant 0
        // is used instead of a statistic.
        int variant = row.alwaysCarried && level < 0 ? 0 : GetWeaponStat(i, 21, 5);
        MakePrototypeAndPool(i, variant, row.poolSize);
        // Weapon 4 needs a second prototype, one variant higher and with a pool of the same size.
        if (i == 4)
            MakePrototypeAndPool(kTypeHiveMissile, variant + 1, row.poolSize);
    }

    // No level test is needed: outside the array the record of zeros is used and the prototype is
    // still made, with variant 0.
    const WeaponStats& citadelLaser = HumanArrayRecord(kCitadelLaserStats, GetTechLevel(30));
    MakePrototypeAndPool(kTypeLaserShot, citadelLaser.Get(5), 5);

    const WeaponStats& mineLayer = HumanArrayRecord(kMineLayerStats, GetTechLevel(7));
    if (GetTechLevel(7) >= 0)
        MakePrototypeAndPool(kTypeMine, GetWeaponStat(16, 7, 5), gWeaponTable[20].poolSize);
    // This model is loaded for the tech level, even if the loop above passed over kind 1 for
    // having no weight.
    if (GetTechLevel(12) >= 0)
        LoadPowerupModel(1);
    if (GetTechLevel(7) >= 0)
        MakePrototypeAndPool(kTypeMineCanister, mineLayer.Get(5), 5);

    // Light tanks: their gun and their missiles.
    for (int slot = kRecordLightTank; slot <= kRecordLightTankMissile + 1; ++slot) {
        // The old records are returned before the level test, so a mission without light tanks
        // does not inherit them from the last one.
        ReturnWeaponRecord(m_weaponRecords[slot]);
        m_weaponRecords[slot] = nullptr;
    }
    if (GetTechLevel(51) >= 0) {
        SetUnitRecordPair(kRecordLightTank, 51, 0);
        MakePrototypeAndPool(kTypeLightTank, attr(kTypeLightTank, 3), 2);
        MakePrototypeAndPool(attr(kTypeLightTank, 9), attr(kTypeLightTank, 14), 2);
        const WeaponStats& missile = HumanArrayRecord(kLightTankMissileStats, GetTechLevel(51));
        if (WeaponRecord* r = RecordForSlot(kRecordLightTankMissile))
            r->SetFromWeaponStats(9, missile.m_attributes, 1, 0);
        // One statistics record holds both missile sets; the second starts 13 attributes after the
        // first.
        if (WeaponRecord* r = RecordForSlot(kRecordLightTankMissile + 1))
            r->SetFromWeaponStats(9, missile.m_attributes + 13, 1, 0);
        MakePrototypeAndPool(kTypeTomahawkMissile, 0, 1);
    }
    if (GetTechLevel(38) >= 0)
        MakePrototypeAndPool(kTypeLightTankUpgradeBuilding, attr(kTypeLightTankUpgradeBuilding, 3), 2);
    if (GetTechLevel(43) >= 0)
        MakePrototypeAndPool(kTypeLightTankBoosterBuilding, attr(kTypeLightTankBoosterBuilding, 3), 1);
    // The jammer call-in takes one during play, when no prototype may be made.
    if (GetTechLevel(49) >= 0)
        MakePrototypeAndPool(kTypeJammer, attr(kTypeJammer, 3), 1);

    // The Wraith's weapon records.
    for (int i = 0; i < kWeaponCount; ++i) {
        const WeaponInfo& row = gWeaponTable[i];
        int level = GetTechLevel(i);
        // Below level 0, a weapon owned at the start keeps its level, one always carried is raised
        // to 0, and the rest get no record.
        if (row.ownedAtStart) {
            // the level as it is
        } else if (row.alwaysCarried) {
            level = level < 0 ? 0 : level;
        } else if (level < 0) {
            continue;
        }
        // A null result is replaced by the zeros below, so the record is always filled.
        const WeaponStats* stats = WeaponStatsAtLevel(row.statistics, row.levelCount, level);
        if (WeaponRecord* r = RecordIn(m_pWraithRecords[i]))
            r->SetFromWeaponStats(uint8_t(i), (stats ? stats : &kNoWeaponStats)->m_attributes, 1, 0);
    }
    if (GetTechLevel(7) >= 0)
        if (WeaponRecord* r = RecordIn(m_pMineLayerRecord))
            r->SetFromWeaponStats(16, mineLayer.m_attributes, 1, 0);
    if (WeaponRecord* r = RecordIn(m_pCitadelLaserRecord))
        r->SetFromWeaponStats(0, citadelLaser.m_attributes, 1, 0);
}

int IsUnitButNotLocalWraith(const WorldObject& object)
{
    // The local Wraith is recognised by its GUID, not its address. Any other object counts if it
    // has either unit flag, so with no local player the flags alone decide.
    if (gLocalPlayer) {
        const WorldObject* wraith = static_cast<HumanPlayer*>(gLocalPlayer)->m_pWraith;
        if (wraith && wraith->m_guid == object.m_guid)
            return 0;
    }
    return (object.m_flags & (kObjectUnit | kObjectTargetUnit)) ? 1 : 0;
}

int HumanPlayer::SpeakCitadelWarning(int site, const Vec3& point)
{
    uint16_t letter, digit;
    GetPointGridReferenceSounds(point, &letter, &digit);
    // The letter and digit sounds come from the point's grid reference, and the end mark closes
    // the list for the queue.
    const uint16_t line[] = {39, 40, letter, digit, 42, kSoundQueueEnd};
    if (!gSoundMan || !gSoundMan->QueueSounds(line))
        return 0;
    // Set only once the line is queued. After a refusal the warning times and site are unchanged,
    // so a later attempt is not held back by this one.
    m_pendingVoice = 39;
    m_lastWarningTick = gGameTick;
    m_lastVoiceTick = gGameTick;
    m_lastWarningSite = site;
    return 1;
}
