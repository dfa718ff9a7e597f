// The Imperium's strategic AI: a unit of the Imperium player that is never placed, drawn or
// hit. Every 32nd game tick it senses the battlefield and activates tasks in a mask of
// fifteen; every tick it runs one step of the task whose turn it is and moves on to the
// next active one, so that expensive work spreads over many ticks.
#pragma once
#include <cstdint>

#include "ai/planner.h"
#include "ai/teamsim.h"
#include "world/objects/typecodes.h"
#include "world/units/unit.h"

class CitadelSite;
class Route;
class Upgrade;
class Weapon;

constexpr int kAiTasks = 15;
constexpr uint32_t kAiTaskBits = 0x7FFF;            // the mask bits of tasks 0..14
// Bits of the active-task mask: task t of the fifteen task slots is active when bit t is set.
constexpr uint32_t kAiTaskKeepsForces = 0x100;    // task 8, a rebuilt squad on its way
constexpr uint32_t kAiTaskGivenUp = 0x4000;       // task 14, set for good
constexpr uint32_t kImperiumAiFlags = 0x3860;
// The most money a level may start the Imperium with.
constexpr int32_t kImperiumMoneyCap = 100000;
// The site-slot arrays: units the AI keeps at a site; attack statistics by kind.
constexpr int kAiSiteSlots = 8;
constexpr int kAiAttackKinds = 6;
// The attack kinds of m_nAttackStats, its rows.
enum : int {
    kAttackByWraith = 0,
    kAttackByTank = 1,
    kAttackByAav = 2,
    kAttackByBomber = 3,
    kAttackBySoldier = 4,
    kAttackBySatellite = 5,
};
// The threat table of the target scoring: per human player the weighted attacks of each
// class (soldiers, AAVs, tanks, bombers, satellite strikes) and, last, their total.
constexpr int kThreatPlayers = 8;
constexpr int kThreatColumns = 6;
using ThreatTable = float[kThreatPlayers][kThreatColumns];
// The AI's sight range: the proximity measures are fractions of it.
constexpr int32_t kAiSightRange = 149630;
// The booster codes the level names, and for each the prerequisite kind, how many of it the
// booster needs and the booster kind (upgrade kinds of the citadel pads).
constexpr int kBoosterCodes = 5;
extern const int32_t kBoosterPrereq[kBoosterCodes];
extern const int32_t kBoosterPrereqCount[kBoosterCodes];
extern const int32_t kBoosterKind[kBoosterCodes];
// No further missile strike.
constexpr int32_t kNoStrike = 0x7fffffff;

// A tick plus a delay, saturated to the 32-bit range (a level may give any delay).
inline int32_t TickAfter(int32_t tick, int64_t delay)
{
    int64_t v = int64_t(tick) + delay;
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v);
}

class ImperiumAi : public Unit {
public:
    // The money capped and paid, every member zero, the 30 routes and the two plans.
    ImperiumAi();
    // The mine weapon, the per-site arrays and the routes go; the money left is logged.
    ~ImperiumAi() override;

    // Keeps the GUID, runs the mission set-up and sends the initial squad (task 8) when the
    // level asks for one.
    void Start(uint32_t guid);
    // Once a game tick: the sense, the upkeep, one step of the current task, the rotation.
    // In a network game only the host that is not quitting thinks.
    void Think() override;
    // Every 32nd tick: the assessment and the task activations.
    void Sense();
    void Save(SaveStream& stream) override;
    int Load(SaveStream& stream) override;
    void RelinkAfterLoad() override;
    int32_t GetScanRange() override { return kAiSightRange; }

    // Activation: the task's tick, step and phase 0 and its bit set, when it is not active.
    void ActivateTask(int task);
    // Finishing: the task's tick, step and phase 0 and its bit cleared.
    void FinishTask(int task);
    bool IsTaskActive(int task) const { return (m_nActiveTasks >> task) & 1; }
    // Steps move their own task on.
    void AdvanceStep(int task);

    // The 22 task steps in their slot order, each given the task it runs for.
    virtual void PlanSquadRoute(int task);
    virtual void PlanExpansion(int task);
    virtual void CallEscorts(int task);
    virtual void DeploySquad(int task);
    virtual void ReviewCitadels(int task);
    virtual void CallDefenders(int task);
    virtual void PlanWave(int task);
    virtual void ChooseWaveTarget(int task);
    virtual void PlanHunt(int task);
    virtual void RunHunt(int task);
    virtual void ChooseTowerlessTarget(int task);
    virtual void DevelopCitadels(int task);
    virtual void RepairWeakPads(int task);
    virtual void SizeWave(int task);
    virtual void LaunchWave(int task);
    virtual void RetakeCitadel(int task);
    virtual void FindTowerlessSite(int task);
    virtual void SendTowerBuilder(int task);
    virtual void RaiseTower(int task);
    virtual void RecycleSpentEnergy(int task);
    virtual void ChooseMissileTarget(int task);
    virtual void LaunchMissile(int task);

    // The survey of the map (imperiumassess.cpp): the planner's split of the sites, the
    // counts and flags Sense decides by, the units at each site, the weakest pads, the
    // threatened sites and the sites won and lost. Callers pass 1; 0 does nothing, and so
    // does a call before the tick of the last one.
    void AssessSites(int go);

    // The target measures of a wave (imperiumscore.cpp), each filling its per-site array;
    // only the sites another side owns score, every other site scores 0.
    // Effectiveness 0..9 from the last measured attack on the site.
    void ScoreEffectiveness();
    // Per human player the weighted attacks on the Imperium by the classes of the upgrade
    // kinds it owns.
    void RankThreats(ThreatTable& threats);
    // 1 + the threat shares of the site's upgrades, from the table it ranks into threats.
    void ScoreUpgradesUsed(ThreatTable& threats);
    // Lode 0..9: richer sites first, equal lodes sharing a place.
    void ScoreLode();
    // Health 0 at full health, 3..9 below it.
    void ScoreHealth();
    // Owner proximity at most 9: how near the owner's Wraith is; 0 without one.
    void ScoreOwnerProximity();
    // Attack history 0..10: the longer the site's average interval as a wave target, the
    // lower; 5 for a site never chosen.
    void ScoreAttackHistory();
    // Platform proximity at most 10 into out: how near the nearest own tower pad is.
    void ScorePlatformProximity(int32_t* out);
    // The current task's target site was chosen as a wave target now.
    void NoteWaveTarget();
    // Whether the human player may be hunted now: its quarry alive, weak where it stands
    // and away from every citadel and rebel defence.
    bool IsPlayerExposed(int slot);

    // Call-ins, tower turrets, route orders and what the game tells the AI (aicallin.cpp).
    // One unit of the type near the point, paid for half of the time, arriving on free
    // ground found on rings growing from the radius (below 0: three times the unit's own);
    // checkLine asks for a clear obstacle line back to the point. Null when refused.
    // CallInUnit and the two turret placements are virtual so that tests of the tasks can
    // stand in for them.
    virtual Unit* CallInUnit(int type, const Vec3& near, bool checkLine, float radius);
    // Fills the empty escort slots of the current task, from slot 7 down, with units of the
    // type up to the count and the site's room for the kind (firstSlot = site x 8); the
    // number called in.
    int CallInDefenders(int firstSlot, int count, int type, const Vec3& near, float radius, bool checkLine);
    // A defence turret in the first quarter round the current task's tower that holds none:
    // 1 placed, 0 not due or no tower, -1 nothing placed.
    virtual int PlaceTurretAtTower();
    // A defence turret of the type the last attacker calls for, on the ring round the current
    // task's citadel within the arc from startAngle: 1 placed, -1 refused or no room.
    virtual int PlaceTowerTurret(int startAngle, int arc, bool teleport);
    // The route's cells as move orders at the priority orderArg: every cell but the last in
    // a single-player game, only the last in a network game; on the whole column or the unit.
    void GiveRouteOrders(Unit* unit, int orderArg, Route* route, bool wholeColumn);
    // A hit on an Imperium citadel's structure or gun: the attack tick, the attacker's team
    // and a count by the attacker's kind.
    void RecordAttack(CitadelSite* site, WorldObject* attacker);
    // An Imperium tower gun of that GUID fired: its site's change tick moves on.
    void NoteTurretActivity(uint32_t guid);
    // The Imperium's upgrade of the kind whose pad point is nearest the point, or null.
    Upgrade* FindNearestUpgrade(const Vec3& point, int kind);
    // The link notices that keep each kept group's slot on its first unit. The base's
    // FollowerIdle is the notice that a unit's errand ended (also called NotifyOrderDone).
    void SetRearLink(Unit* unit) override;
    void ForgetLink(Unit* unit) override;
    void FollowerIdle(Unit* unit) override;

    // Upkeep and the development choices (aiupkeep.cpp).
    // Every tick: the site cursor, and mines laid round the sites still to be mined, ten a
    // tick once a mask row is done.
    void LaySiteMines();
    // Starts (start 1) or ends (0) the measurement of an attack on a site.
    void TrackAttackEffect(int site, int start);
    // The first base upgrade kind the Imperium still lacks, 0 for none.
    int FirstMissingUpgrade();
    // The booster (or, failing one, the least built base kind) to raise next, -1 for none.
    int ChooseBooster();
    // Not attacked in the last 640 ticks, or no live Wraith within 15000 of its tower pad.
    bool IsSiteSafe(int site);
    // The kind called onto a free pad of a safe own citadel: the kind, or -1.
    int CallUpgradeOnSite(int kind);

    // Development choices of the citadel tasks (aidevelop.cpp).
    // The booster plan's next kind for the level's booster: its prerequisite, the booster,
    // or 0 when done (or for no booster).
    int NextBoosterUpgrade();
    // The kind to recycle to make room, sparing the kind given; 0 for none.
    int ChooseRecycleKind(int avoid);

    // The site count the per-site arrays were made for (0 before set-up).
    int32_t m_nSiteCount = 0;

    Weapon* m_pMineWeapon{};
    int32_t m_nLastAssessTick{};
    int32_t m_nAttackStats[kAiAttackKinds][8]{};
    uint32_t m_nActiveTasks{};
    uint8_t m_nTaskStep[kAiTasks]{};
    uint8_t m_nTaskPhase[kAiTasks]{};
    int32_t m_nCurrentTask{};
    ImperiumPlanner m_planner;
    int32_t m_nNextTurretTick{}, m_nNextSoldierTick{}, m_nNextAavTick{}, m_nNextTankTick{};
    int32_t m_nOwnedShare{};
    CitadelSite** m_pOwnSites{};
    CitadelSite** m_pFreeSites{};
    CitadelSite** m_pEnemySites{};
    int32_t* m_pFailedTarget{};
    int32_t* m_pFailedCount{};
    int32_t* m_pTurretBudget{};
    int32_t* m_pCallinBudget{};
    int32_t* m_pRepairBudget{};
    int32_t m_nOwnCount{}, m_nFreeCount{}, m_nEnemyCount{};
    int32_t m_bOwnSiteWithoutTower{};
    int32_t m_bEnemySiteWithoutTower{};
    int32_t m_nFreePads{};
    int32_t m_nSitesWithRoom{};
    int32_t m_nDeadEnergyPads{};
    int32_t m_nAttackInterval{};
    int32_t m_nStrikeBannerTick{};
    int32_t m_nLastAttackerTeam{};
    uint32_t m_nThreatenedSites{};
    uint32_t m_nActiveHumans{};
    int32_t m_nHuntTarget{};
    int32_t m_bRecentlyAttacked{};
    Unit* (*m_pSiteUnits)[kAiSiteSlots]{};
    Unit* m_pHuntUnits[4][8]{};
    int32_t (*m_pSiteSlotBusy)[kAiSiteSlots]{};
    int32_t* m_pSiteUnitCount{};
    int32_t (*m_pSiteUnitKinds)[3]{};
    int32_t* m_pSiteSlotCount{};
    int32_t* m_pSiteAttackTick{};
    int32_t* m_pWeakestPad{};
    int32_t* m_pPadThreatTick{};
    int32_t* m_pSiteChangeTick{};
    uint32_t m_nMinedSites{};
    int32_t m_nMiningSite{}, m_nMiningRow{};
    int32_t m_nLastAttackTick{};
    float m_fWeakestPadHealth{};
    CitadelSite* m_pTaskTarget[kAiTasks]{};
    int32_t m_nTaskSource[kAiTasks]{};
    int32_t* m_pAttackEffect{};
    int32_t* m_pAttackStartHealth{};
    int32_t* m_pAttackStartMax{};
    int32_t* m_pAttackStartTick{};
    WorldObject* m_pTaskTargetObject[kAiTasks]{};
    uint32_t m_nTaskTargetGuid[kAiTasks]{};
    Route* m_pTaskRoute[kAiTasks]{};
    Route* m_pTaskRoute2[kAiTasks]{};
    int32_t m_nTaskSearch[kAiTasks]{};
    Vec3 m_vHuntPoint[8]{};
    WorldObject* m_pHuntObject{};
    uint32_t m_nHuntObjectGuid{};
    int32_t m_nWaveAavs[kAiTasks]{}, m_nWaveTanks[kAiTasks]{}, m_nWaveSoldiers[kAiTasks]{}, m_nWaveBombers[kAiTasks]{};
    int32_t m_nNextUpgradeTick{};
    int32_t m_nWaveUnitCount[kAiTasks]{};
    // Per task its k-th soldier, AAV (escorts and defenders), tank and bomber.
    Unit* m_pSquadUnits[kAiTasks][8]{};
    Unit* m_pEscortUnits[kAiTasks][8]{};
    Unit* m_pWaveUnits[kAiTasks][8]{};
    Unit* m_pWaveUnits2[kAiTasks][8]{};
    // The GUIDs those units had when the steps kept them: a unit whose GUID has changed has
    // gone (recycled objects are handed out again at once).
    uint32_t m_nSquadGuids[kAiTasks][8]{};
    uint32_t m_nEscortGuids[kAiTasks][8]{};
    uint32_t m_nWaveGuids[kAiTasks][8]{};
    uint32_t m_nWave2Guids[kAiTasks][8]{};
    Vec3 m_vSquadStart{};
    int32_t m_nTowerSlot{};
    int32_t m_nUpgradePlan[13]{};
    int32_t m_nBasePlan[13]{};
    int32_t m_nBoosterType{};
    int32_t m_nNextStrikeTick{};
    int32_t m_nSquadRebuilds{};
    int32_t m_nTaskTick[kAiTasks]{};
    int32_t m_nTaskAux[kAiTasks]{};
    int32_t m_nWaves{}, m_nSecondWaves{};
    int32_t m_nTowerlessWaves{};
    int32_t m_nFrenzyState{}, m_nFrenzyWaves{};
    int32_t* m_pScoreEffect{};
    int32_t* m_pScoreUpgrades{};
    int32_t* m_pScoreLode{};
    int32_t* m_pScoreProximity{};
    int32_t* m_pScoreHealth{};
    int32_t* m_pScoreOwner{};
    int32_t* m_pScoreHistory{};
    int32_t* m_pScratchA{};
    int32_t* m_pScratchB{};
    // Also called m_pVisitInterval and m_pVisitTick: the average ticks between the site's
    // choices as a wave target (-1 never), and the tick of the last choice (or of the last
    // assessment that found the site not the Imperium's).
    int32_t* m_pTargetInterval{};
    int32_t* m_pTargetTick{};
    int32_t m_nHuntState{};
    Vec3 m_vWavePoint[20]{};
    int32_t m_nWavePointCount{}, m_nWavePointIndex{};
    int32_t m_nLastHuntTick[8]{};
    int32_t m_nSiteCursor{};
    int32_t m_bStrikeFarOff{};
    int32_t m_nHuntConvoyOwner{};
    int32_t m_nHuntWord{};
    int32_t* m_pPrevOwnSites{};    // 1 where m_pOwnSites held the site at the last assessment

    // The GUIDs a load reads for the group heads, which the relink turns into units:
    // m_pSiteUnits (site count x 8) and m_pHuntUnits. The four task unit arrays keep theirs
    // beside them all the time (m_nSquadGuids ...).
    uint32_t (*m_pSiteUnitGuids)[kAiSiteSlots]{};
    uint32_t m_huntUnitGuids[4][8]{};

private:
    // Development steps' shared moves (aidevelop.cpp): recycling a kind on a citadel to make
    // room for an energy building, and the kinds called after it.
    bool ReplaceWithEnergy(int recycleKind, bool fromLast, bool callRecycledAgain);
    // A pad from 1 on of the site holding a building of the kind (any kind but 10 for -1),
    // or -1.
    static int FindPadOfKind(CitadelSite* site, int kind);
    // The missile strike's texts for the local owner of a site (aistrike.cpp).
    void ShowStrikeText(uint32_t id, float seconds);
    // The strike rule: the next strike after the rate, or none.
    void ScheduleNextStrike();
    // The per-site arrays of the mission set-up, and their release.
    void MakeSiteArrays(int sites);
    void FreeSiteArrays();
    // A ratio over the other sites: trunc(value / (sites - 1)), 0 on a map of one site or none.
    int32_t SiteRatio(double value) const;
    // Runs the step the task table gives for the task's step, or finishes the task.
    void RunTaskStep(int task);

    // What the task steps use of each other (imperiumsquads, imperiumdefence, imperiumwaves,
    // imperiumhunts). The task back at its first step, still active.
    void RestartTask(int task);
    // The next tick a defensive call-in of the delay may come: the full delay with one
    // citadel, a fifth of it with all of them.
    int32_t NextCallInTick(int32_t delay) const;
    // The GUIDs of the units the call-ins left in the task's escort slots.
    void NoteEscortGuids(int task);
    // The unit made the head of a group the AI holds: the old head, while it lives, linked
    // behind it, the AI the unit's front link.
    void PutAtGroupHead(Unit*& head, Unit* unit);
    // Mines round a citadel the squad has just taken.
    void LaySquadMines(CitadelSite& site, int task);
    // The task's route search given up (the pathfinder released when it is still the task's).
    void DropSearch(int task);
    void SetWaveTarget(int task, CitadelSite* site, WorldObject* building);
    // The n-th pad (n from 1) with a bomber upgrade building over the own citadels: its pad
    // index and site, -1 when there is none.
    int FindBomberPad(int n, CitadelSite** outSite);
    // The owner of the wave's target told by voice, when it is the local player.
    void WarnWaveTarget(CitadelSite& site);
    // The wave's steps: the bombers one by one (true once they are all away), the call-ins
    // at the routes' ends, the orders, and the watch over the wave.
    bool LaunchBombers(int task, WorldObject* target);
    int CallWaveKind(int task, int type, int count, const Vec3& first, const Vec3& second, Unit* (&units)[8],
                     uint32_t (&guids)[8]);
    void CallWaveUnits(int task, WorldObject* target);
    int AttachWaveUnits(int task, int site, Unit* (&units)[8], uint32_t (&guids)[8], int group);
    void OrderWave(int task, int site, WorldObject* target);
    void WatchWave(int task, CitadelSite* site);
    // The hunt's steps: whether the quarry has gone (hit points below 0 too, when asked),
    // the hunt back to choosing one, the call-in points and forces from the exploration,
    // and the call-ins of one turn.
    bool IsQuarryGone(bool belowZero);
    void LoseQuarry(int task);
    void PlaceHuntPoints(int task, int stored);
    int CallHuntKind(int task, int row, int type, float force, int32_t* remaining);
    void CallHuntForces(int task);
};

// The Imperium's AI notes that one of its citadels was hit by the attacker; nothing while
// the Imperium has no AI.
void RecordImperiumCitadelAttack(CitadelSite* site, WorldObject* attacker);

// Whether a text taken from a string bank asks for exactly the conversions given, in order
// ("cd": a character, then a number; "": none), so that it may be used as a format.
bool TextTakesConversions(const char* text, const char* expected);
