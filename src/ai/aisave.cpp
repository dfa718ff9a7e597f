// The Imperium AI's saved record: every member its tasks carry from tick to tick, in a fixed
// order through the tagged save stream, with the unit and object references as GUIDs that
// the relink after loading turns back into pointers. A load checks what it read against
// the level and the task table and refuses the saved game when anything does not fit.
#include "ai/imperiumai.h"

#include "ai/imperiumtasks.h"

#include "mission/map.h"
#include "mission/missionloop.h"
#include "platform/debuglog.h"
#include "platform/savestream.h"
#include "units/citadel.h"
#include "weapons/weapon.h"
#include "world/paths/minemask.h"
#include "world/paths/route.h"

#include <initializer_list>

namespace {

// Per task, the most each of its steps may have counted in its phase; a step past the row
// is the one its task finishes at (phase 0), and no other step may be saved.
constexpr int kNoStep = -1;
// Each row needs a closing kNoStep or the bound in FitsTaskTable's loop to end its scan. The
// longest rows here have three real steps.
constexpr int kSavedSteps = 4;
// Indexed by task, then step. An entry of 0 still permits its step, at phase 0 only, while kNoStep
// forbids it. Row 3, {1, 0, 2}, accepts step 0 at phases 0 and 1, step 1 at phase 0 and step 2 at
// phases 0 to 2. When a task gains a step or counts further, its row must follow, or Load refuses
// records saved in the new state.
const int8_t kLastPhase[kAiTasks][kSavedSteps] = {
    {kNoStep, kNoStep, kNoStep, kNoStep},   // 0 never active
    {0, kNoStep, kNoStep, kNoStep},         // 1 development
    {3, 0, kNoStep, kNoStep},               // 2 hunt
    {1, 0, 2, kNoStep},                     // 3 expansion squad (step 3 finishes it)
    {0, 1, kNoStep, kNoStep},               // 4 defence
    {3, 0, 8, kNoStep},                     // 5 wave
    {3, 0, 8, kNoStep},                     // 6 second wave
    {0, kNoStep, kNoStep, kNoStep},         // 7 repairs
    {1, 0, 2, kNoStep},                     // 8 rebuilt squad (step 3 finishes it)
    {1, kNoStep, kNoStep, kNoStep},         // 9 retake
    {0, 2, 0, kNoStep},                     // 10 tower replacement (step 3 finishes it)
    {0, kNoStep, kNoStep, kNoStep},         // 11 spent energy
    {kNoStep, kNoStep, kNoStep, kNoStep},   // 12 never active
    {0, 0, kNoStep, kNoStep},               // 13 missile strike
    {kNoStep, kNoStep, kNoStep, kNoStep},   // 14 dormant: no step
};

// Whether an active task may stand at the step and phase.
bool FitsTaskTable(int task, int step, int phase)
{
    // Counts the entries before the first kNoStep. Task 5, {3, 0, 8}, gives 3, so step 2 passes up
    // to phase 8, step 3 only at phase 0, and step 4 never. A row with no steps gives 0 and
    // accepts only step 0 at phase 0.
    int steps = 0;
    while (steps < kSavedSteps && kLastPhase[task][steps] != kNoStep)
        ++steps;
    // Comparing with the counted steps before the lookup keeps a damaged step byte, which may be
    // as large as 255, from indexing past the row.
    if (step < steps)
        return phase <= kLastPhase[task][step];
    // The step after the last: the task finishes at its next visit.
    return step == steps && phase == 0;
}

// An empty slot becomes 0, so a table takes the same number of entries in the record however many
// of its slots are filled.
uint32_t GuidOf(const WorldObject* o) { return o ? o->m_guid : 0; }

// The GUID of a unit a step keeps, 0 when the unit in the slot is no longer the one kept.
uint32_t KeptGuid(const Unit* unit, uint32_t guid) { return unit && guid && unit->m_guid == guid ? guid : 0; }

// The count covers a whole two-dimensional table, passed as the address of its first element and
// walked as one run. The pointer may be null when n is 0, as the loop then never touches it.
void WriteGuids(SaveStream& s, Unit* const* units, int n)
{
    for (int i = 0; i < n; ++i)
        s.WriteUnsigned(GuidOf(units[i]));
}

// Fills a table of GUIDs instead of the unit pointers, which Load sets to null once the record is
// accepted. The count must equal the one given to WriteGuids, or later reads fall out of step.
void ReadGuids(SaveStream& s, uint32_t* guids, int n)
{
    for (int i = 0; i < n; ++i)
        s.ReadUnsigned(&guids[i]);
}

// Both ends are included. When high lies below low nothing passes: a level with no sites asks for
// 0 to -1 and so rejects any site index.
bool InRange(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

}  // namespace

// The order of these writes is the format. Load repeats the same sequence with the same counts, so
// a field added, moved or resized here needs the same change there.
void ImperiumAi::Save(SaveStream& stream)
{
    const int n = m_nSiteCount;
    Unit::Save(stream);
    // The flag says whether a weapon block follows. Load does not create a weapon from it, but
    // requires it to agree with whether this AI already has one.
    stream.WriteInt(m_pMineWeapon ? 1 : 0);
    if (m_pMineWeapon)
        m_pMineWeapon->Save(stream);
    // LaySiteMines resumes at m_nMiningRow within these masks, so the mining site and row saved
    // further down only make sense together with them.
    gCitadelMineMasks.Save(stream);
    stream.WriteInt(m_nLastAssessTick);
    for (auto& stats : m_nAttackStats)
        stream.WriteInts(stats, 8);
    stream.WriteInt(int32_t(m_nActiveTasks));
    stream.WriteBytes(m_nTaskStep, kAiTasks);
    stream.WriteBytes(m_nTaskPhase, kAiTasks);
    stream.WriteInt(m_nCurrentTask);
    m_planner.Save(stream);
    stream.WriteInt(m_nNextTurretTick).WriteInt(m_nNextSoldierTick).WriteInt(m_nNextTankTick);
    stream.WriteInt(m_nNextAavTick).WriteInt(m_nOwnedShare);
    for (const int32_t* a : {m_pTurretBudget, m_pCallinBudget, m_pRepairBudget})
        stream.WriteInts(a, size_t(n));
    // Load holds a list of addresses in this same order. Two entries swapped in one list alone
    // would still compile, since both lists deal only in int32_t.
    for (int32_t v : {m_nOwnCount, m_nFreeCount, m_nEnemyCount, m_bOwnSiteWithoutTower, m_bEnemySiteWithoutTower,
                      m_nFreePads, m_nSitesWithRoom, m_nDeadEnergyPads, m_nAttackInterval, m_nStrikeBannerTick,
                      m_nLastAttackerTeam, int32_t(m_nThreatenedSites), int32_t(m_nActiveHumans), m_nHuntTarget,
                      m_bRecentlyAttacked})
        stream.WriteInt(v);
    // Naming element [0][0] needs a first row to exist, so a level without sites passes null and a
    // count of 0 instead.
    WriteGuids(stream, n ? &m_pSiteUnits[0][0] : nullptr, n * kAiSiteSlots);
    // The 32 spans all rows of the hunt table. If its dimensions change, this count and the one in
    // Load must change too.
    WriteGuids(stream, &m_pHuntUnits[0][0], 32);
    // The whole slot and kind tables, not only their first site count entries: a restored
    // squad keeps its errand flags.
    stream.WriteInts(n ? &m_pSiteSlotBusy[0][0] : nullptr, size_t(n * kAiSiteSlots));
    stream.WriteInts(m_pSiteUnitCount, size_t(n));
    stream.WriteInts(n ? &m_pSiteUnitKinds[0][0] : nullptr, size_t(n * 3));
    for (const int32_t* a : {m_pSiteSlotCount, m_pSiteAttackTick, m_pWeakestPad, m_pPadThreatTick, m_pSiteChangeTick})
        stream.WriteInts(a, size_t(n));
    stream.WriteInt(int32_t(m_nMinedSites)).WriteInt(m_nMiningSite).WriteInt(m_nMiningRow).WriteInt(m_nLastAttackTick);
    stream.WriteFloat(m_fWeakestPadHealth);
    // A pointer has no meaning in another session, so the target goes out as the site's m_id, with
    // -1 for no target. Load looks the site up again from that id.
    for (CitadelSite* site : m_pTaskTarget)
        stream.WriteInt(site ? site->m_id : -1);
    stream.WriteInts(m_nTaskSource, kAiTasks);
    for (const int32_t* a : {m_pAttackEffect, m_pAttackStartHealth, m_pAttackStartMax, m_pAttackStartTick})
        stream.WriteInts(a, size_t(n));
    // The GUIDs are unsigned, so they pass through a signed array for WriteLongs. The casts keep
    // all 32 bits and Load casts them back.
    int32_t targetGuids[kAiTasks];
    for (int t = 0; t < kAiTasks; ++t)
        targetGuids[t] = int32_t(m_nTaskTargetGuid[t]);
    stream.WriteLongs(targetGuids, kAiTasks);
    // A task without a route writes this empty one in its place, so the record holds two routes
    // per task and needs no flags to say which exist.
    Route empty;
    for (int t = 0; t < kAiTasks; ++t) {
        (m_pTaskRoute[t] ? *m_pTaskRoute[t] : empty).Save(stream);
        (m_pTaskRoute2[t] ? *m_pTaskRoute2[t] : empty).Save(stream);
    }
    stream.WriteInts(m_nTaskSearch, kAiTasks);
    // Treats eight points as one run of 24 floats, which relies on x, y and z lying next to each
    // other with no padding.
    stream.WriteFloats(&m_vHuntPoint[0].x, 3 * 8);
    for (const int32_t* a : {m_nWaveAavs, m_nWaveTanks, m_nWaveSoldiers, m_nWaveBombers})
        stream.WriteInts(a, kAiTasks);
    stream.WriteInt(m_nNextUpgradeTick);
    stream.WriteInts(m_nWaveUnitCount, kAiTasks);
    // The slot runs in the outer loop and the task in the inner one, against the layout of the
    // tables, so WriteGuids over a whole table would give another order. Load nests its loops the
    // same way.
    for (int k = 0; k < 8; ++k)
        for (int t = 0; t < kAiTasks; ++t) {
            // A slot can still point at a unit object that now carries another GUID. If the squad
            // kept 41 and the unit now has 57, 0 is written, so the stranger is not drafted into
            // the squad after loading.
            stream.WriteUnsigned(KeptGuid(m_pSquadUnits[t][k], m_nSquadGuids[t][k]));
            stream.WriteUnsigned(KeptGuid(m_pEscortUnits[t][k], m_nEscortGuids[t][k]));
            stream.WriteUnsigned(KeptGuid(m_pWaveUnits[t][k], m_nWaveGuids[t][k]));
            stream.WriteUnsigned(KeptGuid(m_pWaveUnits2[t][k], m_nWave2Guids[t][k]));
        }
    stream.WriteFloats(&m_vSquadStart.x, 3);
    stream.WriteInt(m_nTowerSlot);
    stream.WriteInt(m_nBoosterType).WriteInt(m_nNextStrikeTick).WriteInt(m_nSquadRebuilds);
    stream.WriteInts(m_nTaskTick, kAiTasks);
    stream.WriteInts(m_nTaskAux, kAiTasks);
    stream.WriteInt(m_nTowerlessWaves).WriteInt(m_nFrenzyState).WriteInt(m_nFrenzyWaves);
    for (const int32_t* a : {m_pScoreEffect, m_pScoreUpgrades, m_pScoreLode, m_pScoreProximity, m_pScoreHealth,
                             m_pScoreOwner, m_pScoreHistory, m_pTargetInterval})
        stream.WriteInts(a, size_t(n));
    // Unlike the score arrays just before it, this one goes through WriteLongs, so Load must pair
    // it with ReadLongs.
    stream.WriteLongs(m_pTargetTick, size_t(n));
    stream.WriteInt(m_nHuntState);
    stream.WriteFloats(&m_vWavePoint[0].x, 3 * 20);
    stream.WriteInt(m_nWavePointCount).WriteInt(m_nWavePointIndex);
    stream.WriteInts(m_nLastHuntTick, 8);
    stream.WriteInt(m_nSiteCursor).WriteInt(m_bStrikeFarOff).WriteInt(m_nHuntConvoyOwner);
    stream.WriteUnsigned(m_nHuntObjectGuid);
    stream.WriteInt(m_nHuntWord);
}

// Returns 1 when the record is accepted and 0 when it is refused. Values are read straight into
// the members, so after a 0 this object is partly overwritten and its earlier state is gone.
int ImperiumAi::Load(SaveStream& stream)
{
    const int n = m_nSiteCount;
    // Only the first reason is kept. The blocks below are skipped once it is set, because after a
    // part that failed the stream may no longer stand at the start of the next one.
    const char* fault = nullptr;
    auto refuse = [&](const char* why) {
        if (!fault)
            fault = why;
    };
    // Arrays the mission set-up made for the level: the record must be of the same level. A
    // level without citadel sites (an Imperium of placed units only) has none, and its record
    // none either.
    if (n < 0 || n != m_planner.SiteCount())
        refuse("the AI's sites are not the level's");
    if (!fault && !Unit::Load(stream))
        refuse("its unit part could not be read");

    // Starts at a value Save never writes, so a read that leaves it untouched cannot match either
    // 0 or 1.
    int32_t mineFlag = -1;
    if (!fault) {
        stream.ReadInt(&mineFlag);
        if (stream.Failed() || mineFlag != (m_pMineWeapon ? 1 : 0))
            refuse("its mine weapon does not match the mission's");
        else if (m_pMineWeapon && !m_pMineWeapon->Load(stream))
            refuse("its mine weapon could not be read");
    }
    if (!fault && !gCitadelMineMasks.Load(stream))
        refuse("the mine masks do not fit the map");

    int32_t activeTasks = 0;
    if (!fault) {
        stream.ReadInt(&m_nLastAssessTick);
        for (auto& stats : m_nAttackStats)
            stream.ReadInts(stats, 8);
        stream.ReadInt(&activeTasks);
        stream.ReadBytes(m_nTaskStep, kAiTasks);
        stream.ReadBytes(m_nTaskPhase, kAiTasks);
        stream.ReadInt(&m_nCurrentTask);
        m_nActiveTasks = uint32_t(activeTasks);
        // Failure is asked about first, so the tests after it do not judge values that were never
        // read.
        if (stream.Failed())
            refuse("its task state could not be read");
        else if (m_nActiveTasks & ~kAiTaskBits)
            refuse("a task bit past the fifteen tasks");
        else if (!InRange(m_nCurrentTask, 0, kAiTasks - 1))
            refuse("the current task is no task");
        // An active task 2 passes at step 0, phase 3 but not at phase 4. An inactive task must
        // hold zero in both, or its next activation would not begin from the start.
        for (int t = 0; t < kAiTasks && !fault; ++t) {
            // Activation and finishing both start a task at step 0, phase 0.
            bool active = (m_nActiveTasks >> t) & 1;
            if (active ? !FitsTaskTable(t, m_nTaskStep[t], m_nTaskPhase[t]) : (m_nTaskStep[t] || m_nTaskPhase[t]))
                refuse("a task's step or phase is not in its table");
        }
    }
    if (!fault && !m_planner.Load(stream))
        refuse("the planner's record does not fit the level");

    if (!fault) {
        stream.ReadInt(&m_nNextTurretTick).ReadInt(&m_nNextSoldierTick).ReadInt(&m_nNextTankTick);
        stream.ReadInt(&m_nNextAavTick).ReadInt(&m_nOwnedShare);
        // The lengths come from the level's own site count, already compared with the planner's,
        // and not from the record, so the record cannot ask for more than n entries.
        for (int32_t* a : {m_pTurretBudget, m_pCallinBudget, m_pRepairBudget})
            stream.ReadInts(a, size_t(n));
        // The two masks are unsigned members and cannot join the list of int32_t addresses, so
        // they are read into locals and converted afterwards.
        int32_t threatened = 0, humans = 0;
        for (int32_t* v : {&m_nOwnCount, &m_nFreeCount, &m_nEnemyCount, &m_bOwnSiteWithoutTower,
                           &m_bEnemySiteWithoutTower, &m_nFreePads, &m_nSitesWithRoom, &m_nDeadEnergyPads,
                           &m_nAttackInterval, &m_nStrikeBannerTick, &m_nLastAttackerTeam, &threatened, &humans,
                           &m_nHuntTarget, &m_bRecentlyAttacked})
            stream.ReadInt(v);
        m_nThreatenedSites = uint32_t(threatened);
        m_nActiveHumans = uint32_t(humans);
        ReadGuids(stream, n ? &m_pSiteUnitGuids[0][0] : nullptr, n * kAiSiteSlots);
        ReadGuids(stream, &m_huntUnitGuids[0][0], 32);
        stream.ReadInts(n ? &m_pSiteSlotBusy[0][0] : nullptr, size_t(n * kAiSiteSlots));
        stream.ReadInts(m_pSiteUnitCount, size_t(n));
        stream.ReadInts(n ? &m_pSiteUnitKinds[0][0] : nullptr, size_t(n * 3));
        for (int32_t* a : {m_pSiteSlotCount, m_pSiteAttackTick, m_pWeakestPad, m_pPadThreatTick, m_pSiteChangeTick})
            stream.ReadInts(a, size_t(n));
        int32_t mined = 0;
        stream.ReadInt(&mined).ReadInt(&m_nMiningSite).ReadInt(&m_nMiningRow).ReadInt(&m_nLastAttackTick);
        m_nMinedSites = uint32_t(mined);
        stream.ReadFloat(&m_fWeakestPadHealth);
        for (CitadelSite*& site : m_pTaskTarget) {
            int32_t id = -1;
            stream.ReadInt(&id);
            // Cleared before the id is looked at, so neither -1 nor a refused id leaves the old
            // target behind.
            site = nullptr;
            if (id == -1)
                continue;
            // The id must lie within both site counts and its slot must be filled before it is
            // used as an index.
            if (!InRange(id, 0, n - 1) || id >= gCitadelSiteCount || !gCitadelSites || !gCitadelSites[id])
                refuse("a task's target site is not one of the level's");
            else
                site = gCitadelSites[id];
        }
        stream.ReadInts(m_nTaskSource, kAiTasks);
        for (int32_t* a : {m_pAttackEffect, m_pAttackStartHealth, m_pAttackStartMax, m_pAttackStartTick})
            stream.ReadInts(a, size_t(n));
        int32_t targetGuids[kAiTasks] = {};
        stream.ReadLongs(targetGuids, kAiTasks);
        for (int t = 0; t < kAiTasks; ++t) {
            m_nTaskTargetGuid[t] = uint32_t(targetGuids[t]);
            m_pTaskTargetObject[t] = nullptr;
        }
        // Takes the routes of tasks that have no Route object here. They must still be read to
        // reach the fields after them, and their contents are dropped.
        Route spare;
        for (int t = 0; t < kAiTasks && !fault; ++t)
            for (Route* r : {m_pTaskRoute[t], m_pTaskRoute2[t]})
                if (!(r ? *r : spare).Load(stream))
                    refuse("a task's route is damaged");
    }
    if (!fault) {
        stream.ReadInts(m_nTaskSearch, kAiTasks);
        stream.ReadFloats(&m_vHuntPoint[0].x, 3 * 8);
        for (int32_t* a : {m_nWaveAavs, m_nWaveTanks, m_nWaveSoldiers, m_nWaveBombers})
            stream.ReadInts(a, kAiTasks);
        stream.ReadInt(&m_nNextUpgradeTick);
        stream.ReadInts(m_nWaveUnitCount, kAiTasks);
        for (int k = 0; k < 8; ++k)
            for (int t = 0; t < kAiTasks; ++t) {
                stream.ReadUnsigned(&m_nSquadGuids[t][k]).ReadUnsigned(&m_nEscortGuids[t][k]);
                stream.ReadUnsigned(&m_nWaveGuids[t][k]).ReadUnsigned(&m_nWave2Guids[t][k]);
            }
        stream.ReadFloats(&m_vSquadStart.x, 3);
        stream.ReadInt(&m_nTowerSlot);
        stream.ReadInt(&m_nBoosterType).ReadInt(&m_nNextStrikeTick).ReadInt(&m_nSquadRebuilds);
        stream.ReadInts(m_nTaskTick, kAiTasks);
        stream.ReadInts(m_nTaskAux, kAiTasks);
        stream.ReadInt(&m_nTowerlessWaves).ReadInt(&m_nFrenzyState).ReadInt(&m_nFrenzyWaves);
        for (int32_t* a : {m_pScoreEffect, m_pScoreUpgrades, m_pScoreLode, m_pScoreProximity, m_pScoreHealth,
                           m_pScoreOwner, m_pScoreHistory, m_pTargetInterval})
            stream.ReadInts(a, size_t(n));
        stream.ReadLongs(m_pTargetTick, size_t(n));
        stream.ReadInt(&m_nHuntState);
        stream.ReadFloats(&m_vWavePoint[0].x, 3 * 20);
        stream.ReadInt(&m_nWavePointCount).ReadInt(&m_nWavePointIndex);
        stream.ReadInts(m_nLastHuntTick, 8);
        stream.ReadInt(&m_nSiteCursor).ReadInt(&m_bStrikeFarOff).ReadInt(&m_nHuntConvoyOwner);
        stream.ReadUnsigned(&m_nHuntObjectGuid);
        stream.ReadInt(&m_nHuntWord);
        // One test answers for the whole run of reads since the planner's record, so it relies on
        // an earlier failure still being reported here.
        if (stream.Failed())
            refuse("its fields could not be read");
    }

    // What the steps use as indices and bit positions.
    if (!fault) {
        // One bit per site: 5 sites give 0x1f and none give 0. From 32 sites up the mask is
        // written out, because shifting a 32-bit value by 32 is undefined.
        const uint32_t siteBits = n >= 32 ? 0xffffffffu : (1u << n) - 1;
        bool slotsFit = true;
        for (int i = 0; i < n; ++i) {
            slotsFit = slotsFit && InRange(m_pWeakestPad[i], -1, kCitadelPads - 1);
            for (int k = 0; k < kAiSiteSlots; ++k)
                slotsFit = slotsFit && InRange(m_pSiteSlotBusy[i][k], 0, 1);
        }
        // A site index, -1 none; a level without sites keeps the start value 0 (every use
        // checks it against the site count).
        const int32_t lastSite = n > 0 ? n - 1 : 0;
        bool sourcesFit = true;
        for (int32_t source : m_nTaskSource)
            sourcesFit = sourcesFit && InRange(source, -1, lastSite);
        // The mining site's range is tested before it serves as a shift count, and -1 skips the
        // shift. Row 80 is admitted because LaySiteMines stores the row after the last one it
        // worked, which can lie one past the end.
        if (!slotsFit)
            refuse("a site's weakest pad or slot flag does not fit");
        else if (!sourcesFit)
            refuse("a task's source site is not one of the level's");
        else if ((m_nMinedSites & ~siteBits) || (m_nMinedSites && !m_pMineWeapon))
            refuse("sites to mine that the level or the mine weapon does not have");
        else if (!InRange(m_nMiningSite, -1, n - 1) || !InRange(m_nMiningRow, 0, 80) ||
                 (m_nMiningSite >= 0 && !((m_nMinedSites >> m_nMiningSite) & 1)))
            refuse("the site being mined does not fit");
        else if (!InRange(m_nSiteCursor, -1, lastSite) || !InRange(m_nTowerSlot, -1, kAiSiteSlots - 1))
            refuse("the site cursor or tower slot does not fit");
        else if (!InRange(m_nLastAttackerTeam, 0, 7) || !InRange(m_nHuntTarget, -1, 7) ||
                 !InRange(m_nHuntConvoyOwner, -1, 7))
            refuse("a player slot does not fit");
        else if (!InRange(m_nWavePointCount, 0, 20) || !InRange(m_nWavePointIndex, 0, 19))
            refuse("the call-in points do not fit");
        else if (!InRange(m_nBoosterType, -1, kBoosterCodes - 1))
            refuse("the booster is no booster");
    }
    if (fault) {
        DebugLog("Saved Imperium AI refused: %s\n", fault);
        return 0;
    }
    // Pointers held from before the load do not belong to the restored state. They are nulled only
    // now that the record is accepted, leaving the GUIDs read above as the sole link to the units.
    for (int i = 0; i < n; ++i)
        for (Unit*& u : m_pSiteUnits[i])
            u = nullptr;
    for (auto& row : m_pHuntUnits)
        for (Unit*& u : row)
            u = nullptr;
    for (int t = 0; t < kAiTasks; ++t)
        for (int k = 0; k < 8; ++k)
            m_pSquadUnits[t][k] = m_pEscortUnits[t][k] = m_pWaveUnits[t][k] = m_pWaveUnits2[t][k] = nullptr;
    m_pHuntObject = nullptr;
    return 1;
}
