// The Imperium's AI object: its making and mission set-up, the think cycle with its task
// table, task activation and the teardown.
#include "ai/imperiumai.h"

#include "ai/imperiumsettings.h"
#include "ai/imperiumtasks.h"
#include "mission/level.h"
#include "mission/map.h"
#include "mission/missionloop.h"
#include "net/session.h"
#include "net/takeover.h"
#include "platform/debuglog.h"
#include "units/citadel.h"
#include "weapons/weapon.h"
#include "world/sides/imperiumplayer.h"
#include "world/paths/route.h"

#include <algorithm>

namespace {

// An empty slot gives null here, and callers test the result because the AI object may be built,
// started or torn down without the player being there.
ImperiumPlayer* Imperium() { return static_cast<ImperiumPlayer*>(gPlayers[kImperiumSlot]); }

using TaskStep = void (ImperiumAi::*)(int);

// The steps each task runs, by step; a null entry (or a step past the row) finishes it.
constexpr int kMaxTaskSteps = 4;
// Rows shorter than four are padded with null, so a one-step task such as 7 ends on its turn after
// AdvanceStep takes it to step 1. Tasks 5 and 6 share their steps, as do 3 and 8 after the first;
// the task number passed in keeps their state apart.
const TaskStep kTaskSteps[kAiTasks][kMaxTaskSteps] = {
    {},                                                                                      // 0 never active
    {&ImperiumAi::DevelopCitadels},                                                          // 1
    {&ImperiumAi::PlanHunt, &ImperiumAi::RunHunt},                                           // 2
    {&ImperiumAi::PlanExpansion, &ImperiumAi::CallEscorts, &ImperiumAi::DeploySquad},        // 3
    {&ImperiumAi::ReviewCitadels, &ImperiumAi::CallDefenders},                               // 4
    {&ImperiumAi::PlanWave, &ImperiumAi::SizeWave, &ImperiumAi::LaunchWave},                 // 5
    {&ImperiumAi::PlanWave, &ImperiumAi::SizeWave, &ImperiumAi::LaunchWave},                 // 6
    {&ImperiumAi::RepairWeakPads},                                                           // 7
    {&ImperiumAi::PlanSquadRoute, &ImperiumAi::CallEscorts, &ImperiumAi::DeploySquad},       // 8
    {&ImperiumAi::RetakeCitadel},                                                            // 9
    {&ImperiumAi::FindTowerlessSite, &ImperiumAi::SendTowerBuilder, &ImperiumAi::RaiseTower},  // 10
    {&ImperiumAi::RecycleSpentEnergy},                                                       // 11
    {},                                                                                      // 12 never active
    {&ImperiumAi::ChooseMissileTarget, &ImperiumAi::LaunchMissile},                          // 13
    {},                                                                                      // 14 no step
};

template <typename T>
T* NewSiteArray(int sites, T fill)
{
    // new leaves plain integers unset, hence the fill. The count must be positive, which
    // MakeSiteArrays checks first.
    T* a = new T[sites];
    std::fill(a, a + sites, fill);
    return a;
}

// Taking the pointer by reference lets it be nulled, so freeing the same array twice does nothing
// the second time.
template <typename T>
void FreeArray(T*& a)
{
    delete[] a;
    a = nullptr;
}

}  // namespace

ImperiumAi::ImperiumAi()
{
    ImperiumSettings& s = gImperiumSettings;
    // The cap is written back into the global settings, so later readers see it too: 250000
    // becomes 100000.
    if (s.m_initMoney > kImperiumMoneyCap) {
        s.m_initMoney = kImperiumMoneyCap;
        DebugLog("Whoops, way too much imperium money, using %d as default.\n", kImperiumMoneyCap);
    }
    if (ImperiumPlayer* imperium = Imperium())
        imperium->SetMoney(s.m_initMoney);

    // A route the pools cannot give leaves its slot null; the steps that need it skip.
    for (int t = 0; t < kAiTasks; ++t) {
        m_pTaskRoute[t] = NewRoute(nullptr);
        m_pTaskRoute2[t] = NewRoute(nullptr);
    }
    // These point into the AI's own planner, so both names reach the same value; a byte copy of
    // this object would still point at the original's planner.
    m_pFailedTarget = &m_planner.m_nFailedTarget;
    m_pFailedCount = &m_planner.m_nFailedCount;
    m_planner.m_nFailedTarget = -1;
    m_planner.m_nFailedCount = 0;

    static const int32_t kUpgradePlan[13] = {2, 10, 4, 1, 3, 5, 9, 7, 6, 8, 8, 8, 8};
    static const int32_t kBasePlan[13] = {2, 10, 4, 1, 3, 0, 0, 0, 0, 0, 0, 0, 0};
    std::copy(kUpgradePlan, kUpgradePlan + 13, m_nUpgradePlan);
    std::copy(kBasePlan, kBasePlan + 13, m_nBasePlan);

    m_type = kTypeCommander;
    m_flags = kImperiumAiFlags;
    // The same value as kNoStrike: no strike is due until something sets an earlier tick.
    m_nNextStrikeTick = 0x7fffffff;
    m_nHuntConvoyOwner = -1;
}

ImperiumAi::~ImperiumAi()
{
    delete m_pMineWeapon;
    m_pMineWeapon = nullptr;
    FreeSiteArrays();
    if (ImperiumPlayer* imperium = Imperium())
        DebugLog("Imperium left game with $%d\n", imperium->m_money);
    for (int t = 0; t < kAiTasks; ++t) {
        // Either route may be null, since the constructor keeps whatever NewRoute gave, so each is
        // tested by itself.
        if (m_pTaskRoute[t])
            ReleaseRoute(m_pTaskRoute[t]);
        if (m_pTaskRoute2[t])
            ReleaseRoute(m_pTaskRoute2[t]);
        m_pTaskRoute[t] = m_pTaskRoute2[t] = nullptr;
    }
}

void ImperiumAi::MakeSiteArrays(int sites)
{
    // Dropping the old set first lets Start run again without leaking. With no sites, the arrays
    // stay null and the count 0.
    FreeSiteArrays();
    if (sites <= 0)
        return;
    m_nSiteCount = sites;
    m_pTurretBudget = NewSiteArray<int32_t>(sites, 6);
    m_pCallinBudget = NewSiteArray<int32_t>(sites, 20);
    m_pRepairBudget = NewSiteArray<int32_t>(sites, 2);
    // The trailing parentheses zero the rows, so every slot starts empty. Each site owns eight
    // consecutive slots: slot 2 of site 3 is flat index 3 x 8 + 2 = 26.
    m_pSiteUnits = new Unit*[sites][kAiSiteSlots]();
    m_pSiteUnitGuids = new uint32_t[sites][kAiSiteSlots]();
    m_pSiteSlotBusy = new int32_t[sites][kAiSiteSlots]();
    m_pSiteUnitCount = NewSiteArray<int32_t>(sites, 0);
    m_pSiteUnitKinds = new int32_t[sites][3]();
    m_pSiteSlotCount = NewSiteArray<int32_t>(sites, 0);
    // -1 rather than 0 marks no attack yet, because 0 is a valid tick.
    m_pSiteAttackTick = NewSiteArray<int32_t>(sites, -1);
    m_pWeakestPad = NewSiteArray<int32_t>(sites, -1);
    m_pPadThreatTick = NewSiteArray<int32_t>(sites, -1);
    m_pSiteChangeTick = NewSiteArray<int32_t>(sites, 0);
    for (int32_t** a : {&m_pAttackEffect, &m_pAttackStartHealth, &m_pAttackStartMax, &m_pAttackStartTick,
                        &m_pTargetInterval, &m_pTargetTick})
        *a = NewSiteArray<int32_t>(sites, -1);
    for (int32_t** a : {&m_pScoreEffect, &m_pScoreUpgrades, &m_pScoreLode, &m_pScoreProximity, &m_pScoreHealth,
                        &m_pScoreOwner, &m_pScoreHistory, &m_pScratchA, &m_pScratchB, &m_pPrevOwnSites})
        *a = NewSiteArray<int32_t>(sites, 0);
}

void ImperiumAi::FreeSiteArrays()
{
    // This list must match MakeSiteArrays: an array added there and not here leaks at the next
    // set-up. The four arrays with rows have other pointer types, so they are freed one by one
    // below.
    for (int32_t** a : {&m_pTurretBudget, &m_pCallinBudget, &m_pRepairBudget, &m_pSiteUnitCount, &m_pSiteSlotCount,
                        &m_pSiteAttackTick, &m_pWeakestPad, &m_pPadThreatTick, &m_pSiteChangeTick, &m_pAttackEffect,
                        &m_pAttackStartHealth, &m_pAttackStartMax, &m_pAttackStartTick, &m_pTargetInterval,
                        &m_pTargetTick, &m_pScoreEffect, &m_pScoreUpgrades, &m_pScoreLode, &m_pScoreProximity,
                        &m_pScoreHealth, &m_pScoreOwner, &m_pScoreHistory, &m_pScratchA, &m_pScratchB,
                        &m_pPrevOwnSites})
        FreeArray(*a);
    FreeArray(m_pSiteUnits);
    FreeArray(m_pSiteUnitGuids);
    FreeArray(m_pSiteSlotBusy);
    FreeArray(m_pSiteUnitKinds);
    m_nSiteCount = 0;
}

void ImperiumAi::Start(uint32_t guid)
{
    SetGuid(guid);
    ImperiumPlayer* imperium = Imperium();

    if (!gRebelsInPlay)
        ApplyForcedImperiumSettings();

    // A second Start would otherwise leak the earlier launcher. The pointer stays null unless the
    // tech level and the mine record both allow mines.
    delete m_pMineWeapon;
    m_pMineWeapon = nullptr;
    if (imperium && imperium->GetTechLevel(16) >= 0 && imperium->m_pMineRecord)
        m_pMineWeapon = new DropLauncher(this, imperium->m_pMineRecord, 87, Vec3{0.0f, 0.0f, 0.0f}, nullptr);

    m_nMinedSites = 0;
    m_nMiningSite = -1;
    m_nMiningRow = 0;
    // Allocation must come before the three list pointers are copied and SiteCount sizes the
    // arrays. The lists remain the planner's, so FreeSiteArrays leaves them alone.
    m_planner.Allocate();
    m_pOwnSites = m_planner.m_pOwnSites;
    m_pFreeSites = m_planner.m_pFreeSites;
    m_pEnemySites = m_planner.m_pEnemySites;

    MakeSiteArrays(m_planner.SiteCount());
    m_nLastAttackerTeam = 0;
    m_nAttackInterval = 57600;
    m_fWeakestPadHealth = 1.0f;

    m_nBoosterType = ResolveBoosterType(gImperiumSettings.m_boosterType);

    for (int t = 0; t < kAiTasks; ++t) {
        m_nTaskAux[t] = 0;
        for (int k = 0; k < 8; ++k)
            m_pSquadUnits[t][k] = m_pEscortUnits[t][k] = m_pWaveUnits[t][k] = m_pWaveUnits2[t][k] = nullptr;
    }

    // Activation only sets the task's bit and counters; its first step runs from Think, after the
    // unit slots above have been cleared.
    if (gImperiumSettings.m_makeInitialSquad) {
        ActivateTask(8);
        ++m_nSquadRebuilds;
    }
}

void ImperiumAi::ActivateTask(int task)
{
    // A task already active is left alone, so activating it again cannot throw it back to step 0.
    if (task < 0 || task >= kAiTasks || IsTaskActive(task))
        return;
    m_nTaskTick[task] = gGameTick;
    m_nTaskStep[task] = 0;
    m_nTaskPhase[task] = 0;
    m_nActiveTasks |= 1u << task;
    TraceTask(task, "start");
}

void ImperiumAi::FinishTask(int task)
{
    if (task < 0 || task >= kAiTasks)
        return;
    if (IsTaskActive(task))
        TraceTask(task, "finish");
    // Activation stored the start tick in this field; from here on it holds the end tick. It is
    // written even if the task was not active.
    m_nTaskTick[task] = gGameTick;
    m_nTaskStep[task] = 0;
    m_nTaskPhase[task] = 0;
    m_nActiveTasks &= ~(1u << task);
}

void ImperiumAi::AdvanceStep(int task)
{
    // The task tick is left as it was, so it still counts from activation. Moving past the last
    // step is how a task ends: its next turn finds no step and finishes it.
    ++m_nTaskStep[task];
    m_nTaskPhase[task] = 0;
}

void ImperiumAi::RunTaskStep(int task)
{
    // Its table row is empty, so without this exit the lookup below would finish the task and
    // clear its bit.
    if (task == 14)
        return;   // the dormant marker: no step, and it stays set
    int step = m_nTaskStep[task];
    // The bound is tested before the table is read, so step 4 counts as no step.
    TaskStep run = step < kMaxTaskSteps ? kTaskSteps[task][step] : nullptr;
    if (run)
        (this->*run)(task);
    else
        FinishTask(task);
}

void ImperiumAi::Think()
{
    if (gIsMultiplayer && (!gIsHost || gLocalHostQuitting))
        return;
    // Sensing comes before the task's turn, so a task activated now can run in this same tick if
    // the cursor stands on it.
    Sense();
    LaySiteMines();
    if (m_nCurrentTask < 0 || m_nCurrentTask >= kAiTasks)
        m_nCurrentTask = 0;
    // The cursor can rest on an inactive task, for instance while the mask is empty; then this
    // tick runs no step.
    if (IsTaskActive(m_nCurrentTask))
        RunTaskStep(m_nCurrentTask);
    // Only the fifteen task bits count, so a mask without any of them cannot loop for ever.
    m_nCurrentTask = (m_nCurrentTask + 1) % kAiTasks;
    // With tasks 3 and 8 active, the cursor goes from 3 to 4 and on to 8, then wraps through 14
    // and 0 back to 3. A lone active task gets every tick.
    if (m_nActiveTasks & kAiTaskBits)
        while (!IsTaskActive(m_nCurrentTask))
            m_nCurrentTask = (m_nCurrentTask + 1) % kAiTasks;
}

int32_t ImperiumAi::SiteRatio(double value) const
{
    // One site would make the divisor 0. With five sites, 18 gives 18 / 4 = 4.5, cut to 4.
    if (m_nSiteCount <= 1)
        return 0;
    return int32_t(value / (m_nSiteCount - 1.0));
}

// A missing player, AI or site drops the notice; the attacker is handed on untested.
void RecordImperiumCitadelAttack(CitadelSite* site, WorldObject* attacker)
{
    ImperiumPlayer* imperium = Imperium();
    if (imperium && imperium->m_pAi && site)
        imperium->m_pAi->RecordAttack(site, attacker);
}
