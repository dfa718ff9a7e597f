// The Imperium's attack waves (task 5, and task 6 a second wave at another citadel): the
// target citadel chosen by the weighted sum of seven measures and the building to attack,
// the wave sized from the defences round it, then bombers launched one by one, a route
// searched away from the target along which the ground units come in from its far end,
// the owner warned by voice, the orders, and the wave watched until it is spent.
#include "ai/imperiumai.h"

#include "ai/aipathfinder.h"
#include "ai/imperiumsettings.h"
#include "ai/imperiumtasks.h"
#include "mission/missionloop.h"
#include "units/citadel.h"
#include "units/tanks.h"
#include "units/upgrade.h"
#include "world/maths/worldrandom.h"
#include "world/objects/proximity.h"
#include "world/objects/worldgrid.h"
#include "world/objects/worldrules.h"
#include "world/sides/humanplayer.h"
#include "world/sides/imperiumplayer.h"
#include "world/units/order.h"

#include <climits>
#include <initializer_list>

namespace {

constexpr uint32_t kThreatBoth = kObjectHitsAir | kObjectHitsGround;
constexpr uint32_t kObjectGone = kObjectTeleportingOut;
// Matches the eight entries of the unit and GUID arrays that the launch fills, so the two have to
// change together.
constexpr int kMaxWaveUnits = 8;
// More than these at the target and the wave sends nobody new.
constexpr int32_t kCrowdedUnits = 20;
constexpr int32_t kCrowdedTanks = 5;
// Both deadlines count from m_nTaskTick: this one limits how late the orders may be given, the
// next how long the wave is watched.
constexpr int32_t kOrdersDeadline = 1920;
constexpr int32_t kWaveDeadline = 3840;
constexpr float kSideRouteDistance = 14.0f;
constexpr float kFrenzyRouteDistance = 10.5f;
// A route whose result value is at most this got as far from the target as it was asked.
constexpr float kRouteReached = 1.0f;
constexpr int kSecondRouteAngle = 256;
constexpr float kNoRouteSpread = 6553.6f;
constexpr float kBomberRouteRadius = 5.0f;
constexpr int32_t kBomberFleeArgument = 320;
constexpr int32_t kWarnOtherSiteTicks = 160;
constexpr int32_t kWarnAnySiteTicks = 320;
// Indices into a site's unit slots. Slot 0 is also where DeploySquad puts the leader of a squad.
constexpr int kSoldierGroup = 0, kTankGroup = 1, kAavGroup = 2, kOldWaveGroup = 7;

int Cap(int n) { return n > kMaxWaveUnits ? kMaxWaveUnits : n; }

// The route's last cell as a world point, or the fallback for a route without cells.
Vec3 RouteEnd(const Route* route, const Vec3& fallback)
{
    if (!route || route->IsEmpty())
        return fallback;
    // A cell turns into its lower corner, not its middle: cell 5 becomes 5120.
    uint8_t x, z;
    route->LastCell(&x, &z);
    return Vec3{float(x) * 1024.0f, kAnyHeight, float(z) * 1024.0f};
}

// The threat kinds of an object by its flags: both bits, only hits-ground, only hits-air.
void CountThreat(const WorldObject* o, int* both, int* ground, int* air)
{
    const uint32_t f = o->m_flags & kThreatBoth;
    if (f == kThreatBoth)
        ++*both;
    else if (f == kObjectHitsGround)
        ++*ground;
    else if (f == kObjectHitsAir)
        ++*air;
}

}  // namespace

// The pathfinder may already be working on another search, which must not be released from here;
// hence the comparison of ids. The task forgets its own id in either case.
void ImperiumAi::DropSearch(int task)
{
    if (m_nTaskSearch[task] != 0 && gAiPathfinder->GetSearchId() == m_nTaskSearch[task])
        gAiPathfinder->Release();
    m_nTaskSearch[task] = 0;
}

// The GUID is stored next to the pointer so that LaunchWave can tell when the building has gone
// and its object has been used again.
void ImperiumAi::SetWaveTarget(int task, CitadelSite* site, WorldObject* building)
{
    m_pTaskTarget[task] = site;
    m_pTaskTargetObject[task] = building;
    m_nTaskTargetGuid[task] = building ? building->m_guid : 0;
}

// Picks the citadel and building to attack. The measures are spread over phases 0 to 2, one visit
// each, and phase 3 adds them up. The scoring is skipped for a single enemy citadel, a repeated
// wave, task 6, and when some enemy citadel has no tower.
void ImperiumAi::PlanWave(int task)
{
    AssessSites(1);
    if (m_nEnemyCount < 1) {
        FinishTask(task);
        return;
    }
    const int sites = m_nSiteCount;
    if (m_nEnemyCount == 1) {
        // The second wave has to go to another citadel than the first, so with one enemy citadel
        // there is nothing for it.
        if (task == 6) {
            FinishTask(task);
            return;
        }
        CitadelSite* only = nullptr;
        for (int i = 0; i < sites && !only; ++i)
            only = m_pEnemySites[i];
        SetWaveTarget(task, only, only ? OccupiedPadStructure(only, 0) : nullptr);
        NoteWaveTarget();
        AdvanceStep(task);
        return;
    }
    // A repeated wave goes back to the target it had, without scoring.
    if (m_nTaskAux[task] > 1 || (m_nFrenzyState == 1 && m_nFrenzyWaves > 1)) {
        CitadelSite* previous = m_pTaskTarget[task];
        // Comparing with the enemy table shows whether the citadel is still in enemy hands. If it
        // is not, the task ends and m_nTaskAux is cleared, so the next run chooses afresh.
        if (previous && previous->m_id >= 0 && previous->m_id < sites && m_pEnemySites[previous->m_id] == previous) {
            SetWaveTarget(task, previous, OccupiedPadStructure(previous, 0));
            AdvanceStep(task);
        } else {
            FinishTask(task);
            m_nTaskAux[task] = 0;
        }
        return;
    }
    switch (m_nTaskPhase[task]) {
    case 0:
        if (task == 6) {
            ChooseWaveTarget(task);
            return;
        }
        // An enemy citadel without a tower is preferred to whatever the scores would say.
        if (m_bEnemySiteWithoutTower) {
            ChooseTowerlessTarget(task);
            return;
        }
        ScoreHealth();
        ScoreOwnerProximity();
        ScoreLode();
        ScoreEffectiveness();
        ScoreAttackHistory();
        m_nTaskPhase[task] = 1;
        return;
    case 1: {
        ThreatTable threats;
        ScoreUpgradesUsed(threats);
        m_nTaskPhase[task] = 2;
        return;
    }
    case 2:
        ScorePlatformProximity(m_pScoreProximity);
        m_nTaskPhase[task] = 3;
        return;
    case 3: {
        const ImperiumSettings& w = gImperiumSettings;
        int best = -1;
        int32_t highest = 0, lowest = 0;
        for (int i = 0; i < sites; ++i) {
            if (!m_pEnemySites[i])
                continue;
            // Summed wide and clamped: large level weights cannot overflow the score.
            int64_t sum = int64_t(m_pScoreHistory[i]) * w.m_attackHistoryWeight +
                          int64_t(m_pScoreLode[i]) * w.m_platformLodeWeight +
                          int64_t(m_pScoreProximity[i]) * w.m_platformProximityWeight +
                          int64_t(m_pScoreUpgrades[i]) * w.m_upgradeUsedWeight +
                          int64_t(m_pScoreEffect[i]) * w.m_effectivenessWeight +
                          int64_t(m_pScoreHealth[i]) * w.m_platformHealthWeight +
                          int64_t(m_pScoreOwner[i]) * w.m_ownerProximityWeight;
            const int32_t score = sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : int32_t(sum);
            // The first site sets both ends of the range. Later ones replace the best only with a
            // higher score, so the lower index wins a tie.
            if (best < 0 || score > highest) {
                if (best < 0)
                    lowest = score;
                best = i;
                highest = score;
            }
            if (score < lowest)
                lowest = score;
        }
        // When every score is the same, the measures say nothing and a draw decides: with three
        // enemy sites, a draw of 0.5 gives k = 2, the second one in the table.
        if (best < 0 || lowest == highest) {
            const int k = int(DrawRandom() * float(m_nEnemyCount)) + 1;
            best = -1;
            for (int i = 0, n = 0; i < sites && best < 0; ++i)
                if (m_pEnemySites[i] && ++n == k)
                    best = i;
        }
        CitadelSite* target = best >= 0 ? m_pEnemySites[best] : nullptr;
        SetWaveTarget(task, target, target ? OccupiedPadStructure(target, 0) : nullptr);
        NoteWaveTarget();
        AdvanceStep(task);
        return;
    }
    default:
        AdvanceStep(task);
        return;
    }
}

// Draws a target for the second wave among the enemy citadels, leaving out the one task 5 attacks,
// which is why one is taken off the count. With four enemy sites a draw of 0.7 gives k = 3, the
// third site other than task 5's.
void ImperiumAi::ChooseWaveTarget(int task)
{
    if (m_nEnemyCount < 2) {
        SetWaveTarget(task, nullptr, nullptr);
        FinishTask(task);
        return;
    }
    const int k = int(DrawRandom() * float(m_nEnemyCount - 1)) + 1;
    CitadelSite* chosen = nullptr;
    for (int i = 0, n = 0; i < m_nSiteCount && !chosen; ++i) {
        CitadelSite* site = m_pEnemySites[i];
        if (site && site != m_pTaskTarget[5] && ++n == k)
            chosen = site;
    }
    // Without a choice the target is cleared, and SizeWave and LaunchWave each pass straight on.
    if (!chosen) {
        SetWaveTarget(task, nullptr, nullptr);
        AdvanceStep(task);
        return;
    }
    // The building is drawn among the occupied pads, so unlike the scored choice it need not be
    // the tower: with three occupied, a draw of 0.5 takes the second.
    const int r = int(DrawRandom() * float(OccupiedPads(chosen)));
    SetWaveTarget(task, chosen, OccupiedPadStructure(chosen, r));
    NoteWaveTarget();
    AdvanceStep(task);
}

// Takes the first enemy citadel without a tower in table order, with no scoring. The building is
// looked for from pad 1 on, as pad 0 is the tower's.
void ImperiumAi::ChooseTowerlessTarget(int task)
{
    for (int i = 0; i < m_nSiteCount; ++i) {
        CitadelSite* site = m_pEnemySites[i];
        if (!site || HasTower(site))
            continue;
        WorldObject* building = OccupiedPadStructure(site, 0, 1);
        // A towerless citadel with nothing on its pads leaves the wave nothing to attack.
        if (!building) {
            SetWaveTarget(task, nullptr, nullptr);
            FinishTask(task);
            return;
        }
        SetWaveTarget(task, site, building);
        NoteWaveTarget();
        AdvanceStep(task);
        return;
    }
}

// Counts the defences by what they can hit and turns the counts into numbers of units. These are
// wishes: CallWaveUnits later replaces the ground units and AAVs by the numbers that really came
// in.
void ImperiumAi::SizeWave(int task)
{
    CitadelSite* site = m_pTaskTarget[task];
    const int s = site ? site->m_id : -1;
    if (!site || s < 0 || s >= m_nSiteCount) {
        AdvanceStep(task);
        return;
    }
    // The phase is written after AdvanceStep, so the launch step opens in phase 8 and LaunchWave
    // goes to the watching without calling anyone in.
    if (m_pSiteUnitCount[s] > kCrowdedUnits || m_pSiteUnitKinds[s][2] > kCrowdedTanks) {
        AdvanceStep(task);
        m_nTaskPhase[task] = 8;
        TraceTask(task, "wave site %d crowded units %d tanks %d", s, int(m_pSiteUnitCount[s]),
                  int(m_pSiteUnitKinds[s][2]));
        return;
    }

    int both = 0, ground = 0, air = 0;
    const Vec3 middle = ClaimMiddle(*site);
    // Turrets on towers are left out of this count, since the site's own are added from the
    // tower's list below and would otherwise count twice.
    if (CellNeighbourhood* around = gWorldGrid.GetNeighbourhood(middle.x, middle.z)) {
        for (ObjectRoot* head : around->cells)
            for (ObjectRoot* node = head->m_next; node; node = node->m_next) {
                const auto* o = static_cast<const WorldObject*>(node);
                const int owner = o->OwnerSlot();
                if (IsTowerTurretType(o->m_type) || owner == kImperiumSlot || IsAllied(owner, kImperiumSlot))
                    continue;
                CountThreat(o, &both, &ground, &air);
            }
    }
    CitadelTurretUpgrade* tower = TowerUpgradeOf(site);
    if (tower)
        for (const WorldObject* t : tower->m_pTurrets)
            if (t && t->m_guid != 0)
                CountThreat(t, &both, &ground, &air);

    ImperiumPlayer* imperium = ImperiumSide();
    const int32_t bomberBuildings = imperium->m_buildingCounts[kKindBomberUpgrade];
    int aavs = 0, tanks = 0, soldiers = 4, bombers = 0;
    if (!tower) {
        soldiers += 4;
        bombers = bomberBuildings > 0 ? 1 : 0;
    } else {
        int b = bomberBuildings;
        // When both waves are active they share the bombers, and task 5 gets the odd one: five
        // buildings give it three and task 6 two.
        if (IsTaskActive(5) && IsTaskActive(6))
            b = task == 5 ? b - b / 2 : b / 2;
        bombers += b;
        aavs += 2;
    }
    // Each defender that hits air asks for a tank and four soldiers, each that hits only ground
    // for two AAVs. With a tower, one of both kinds, one air and two ground give 2 tanks, 12
    // soldiers (cut to 8 below) and 6 AAVs.
    tanks += both + air;
    soldiers += 4 * (both + air);
    aavs += 2 * ground;
    // Tanks near the target are looked for only when the defences have not asked for a tank
    // already.
    if (tanks == 0 && m_pTaskTargetObject[task] && IsNearAnyTank(m_pTaskTargetObject[task], nullptr))
        tanks += 1;
    if (m_nFrenzyState == 1) {
        // A frenzy replaces the number of tanks but scales the soldiers, so a wave with no
        // defences counted at a tower sends 3 tanks and 6 soldiers.
        tanks = 3;
        soldiers = int(float(soldiers) * 1.5f);
    }
    // Bombers go only when m_nTaskAux is odd, and even then about one wave in three goes without
    // them.
    if (!(m_nTaskAux[task] & 1))
        bombers = 0;
    else if (int(DrawRandom() * 3.0f) == 0)
        bombers = 0;
    // The limit comes last, after the additions and the frenzy, because the units are kept in
    // arrays of eight.
    m_nWaveAavs[task] = Cap(aavs);
    m_nWaveTanks[task] = Cap(tanks);
    m_nWaveSoldiers[task] = Cap(soldiers);
    m_nWaveBombers[task] = Cap(bombers);
    TraceTask(task, "wave site %d soldiers %d tanks %d aavs %d bombers %d", s, int(m_nWaveSoldiers[task]),
              int(m_nWaveTanks[task]), int(m_nWaveAavs[task]), int(m_nWaveBombers[task]));
    AdvanceStep(task);
}

// Finds the n-th bomber pad, counted from 1 across the own citadels in table order. Pad 0 is
// passed over as the tower's. When there are fewer than n the answer is -1 and outSite is left
// untouched, so callers test the pad first.
int ImperiumAi::FindBomberPad(int n, CitadelSite** outSite)
{
    for (int i = 0; i < m_nSiteCount; ++i) {
        CitadelSite* site = LevelSite(i);
        if (!site || m_pOwnSites[i] != site)
            continue;
        for (int pad = 1; pad < site->PadsInUse(); ++pad) {
            Upgrade* u = site->m_pPadUpgrades[pad];
            if (u && u->GetKind() == kKindBomberUpgrade && --n == 0) {
                *outSite = site;
                return pad;
            }
        }
    }
    return -1;
}

// Warns only the local player, and only about a citadel of their own that has a pad point to speak
// from.
void ImperiumAi::WarnWaveTarget(CitadelSite& site)
{
    auto* local = static_cast<HumanPlayer*>(gLocalPlayer);
    if (!local || site.m_owner != gLocalPlayer || !site.m_padPoints || site.m_padCount < 1)
        return;
    const int64_t since = int64_t(gGameTick) - local->m_lastWarningTick;
    // After a warning about site 2 at tick 1000, another site may be warned from tick 1161 and
    // site 2 again from 1321.
    if (!((since > kWarnOtherSiteTicks && local->m_lastWarningSite != site.m_id) || since > kWarnAnySiteTicks))
        return;
    if (!local->SpeakCitadelWarning(site.m_id, site.m_padPoints[0]))
        return;
    TraceTask(m_nCurrentTask, "warned site %d", int(site.m_id));
}

// The units called in, in front of the site slot's group, the AI their group's front link.
int ImperiumAi::AttachWaveUnits(int task, int s, Unit* (&units)[8], uint32_t (&guids)[8], int group)
{
    int attached = 0;
    for (int k = 0; k < kMaxWaveUnits; ++k) {
        Unit* u = KeptUnit(units[k], guids[k]);
        if (!u)
            continue;
        PutAtGroupHead(m_pSiteUnits[s][group], u);
        // WatchWave compares these two counts to judge whether the wave is spent, so both rise
        // with each unit attached. Units lost since the call-in were dropped by KeptUnit and do
        // not count.
        ++m_nWaveUnitCount[task];
        ++m_pSiteUnitCount[s];
        ++attached;
    }
    return attached;
}

// Runs the wave through its phases: 0 clears the kept units, 1 to 3 launch the bombers, 4 starts
// the route search, 5 continues it and settles the routes, 6 calls the units in, 7 gives the
// orders and 8 watches.
void ImperiumAi::LaunchWave(int task)
{
    CitadelSite* site = m_pTaskTarget[task];
    WorldObject* target = m_pTaskTargetObject[task];
    const int s = site ? site->m_id : -1;
    if (!site || !target || s < 0 || s >= m_nSiteCount) {
        AdvanceStep(task);
        return;
    }
    // Tested on each visit, whatever the phase, since the building can go at any time. The search
    // is dropped first, otherwise the pathfinder would stay taken by a task that has ended.
    if ((target->m_flags & kObjectGone) || target->m_guid != m_nTaskTargetGuid[task]) {
        DropSearch(task);
        TraceTask(task, "wave target gone site %d", s);
        FinishTask(task);
        return;
    }
    ImperiumPlayer* imperium = ImperiumSide();
    const int32_t tick = gGameTick;
    Route* route = m_pTaskRoute[task];
    Route* route2 = m_pTaskRoute2[task];
    if (!route || !route2) {
        FinishTask(task);
        return;
    }

    switch (m_nTaskPhase[task]) {
    case 0:
        for (int k = 0; k < kMaxWaveUnits; ++k) {
            KeepUnit(m_pSquadUnits[task][k], m_nSquadGuids[task][k], nullptr);
            KeepUnit(m_pEscortUnits[task][k], m_nEscortGuids[task][k], nullptr);
            KeepUnit(m_pWaveUnits[task][k], m_nWaveGuids[task][k], nullptr);
            KeepUnit(m_pWaveUnits2[task][k], m_nWave2Guids[task][k], nullptr);
        }
        // The count is this wave's, as the watching measures it.
        m_nWaveUnitCount[task] = 0;
        TrackAttackEffect(s, 1);
        m_nTaskPhase[task] = 1;
        return;

    case 1:
    case 2:
    case 3:
        // False means that the bombers need another visit; true lets the search begin on this one.
        if (!LaunchBombers(task, target))
            return;
        [[fallthrough]];

    case 4: {
        // Written here because the bombers' phase 1 falls through to this point; a wait for the
        // pathfinder must resume at 4 and not launch again.
        m_nTaskPhase[task] = 4;
        // Without infantry, tank or AAV buildings no ground wave can come in, so the step ends
        // with whatever bombers have already left.
        if (imperium->m_buildingCounts[kKindInfantryUpgrade] == 0 && imperium->m_buildingCounts[kKindTankUpgrade] == 0 &&
            imperium->m_buildingCounts[kKindAavUpgrade] == 0) {
            m_nTaskPhase[task] = 0;
            AdvanceStep(task);
            return;
        }
        // The pathfinder works on one search at a time, so the wave waits until its id is 0.
        if (gAiPathfinder->GetSearchId() != 0)
            return;
        const Vec3 from = HasTower(site) && site->m_padPoints ? site->m_padPoints[0] : target->m_position;
        // Only a citadel turret that belongs to a site gives a site id to skip; for other targets
        // it stays -1.
        int skip = -1;
        if (target->m_type == kTypeCitadelTurret)
            if (CitadelSite* held = GetBuildingSite(*target))
                skip = held->m_id;
        m_nTaskSearch[task] = gAiPathfinder->FindRouteForSide(
            AreaCellOf(target->m_position.x), AreaCellOf(target->m_position.z), AreaCellOf(from.x), AreaCellOf(from.z),
            m_nFrenzyState == 1 ? kFrenzyRouteDistance : kSideRouteDistance, route, int(m_guid & 63), skip, -1.0f, -1);
        m_nTaskPhase[task] = 5;
        // An id of 0 means that the search has already ended, and its result is judged at once in
        // phase 5.
        if (m_nTaskSearch[task] != 0)
            return;
        [[fallthrough]];
    }

    case 5:
        if (m_nTaskSearch[task] != 0) {
            // Another search took the pathfinder over: this one starts again.
            if (gAiPathfinder->GetSearchId() != m_nTaskSearch[task]) {
                m_nTaskSearch[task] = 0;
                m_nTaskPhase[task] = 4;
                return;
            }
            // The id becomes 0 when the search is done, and the next visit then looks at the
            // route.
            m_nTaskSearch[task] = gAiPathfinder->ContinueRoute(m_nTaskSearch[task], route);
            return;
        }
        if (route->m_heuristic <= kRouteReached) {
            // The second route gives the wave another way in. When none can be had, or no spare
            // route is available, it is a copy of the first, so the later phases can use both
            // without asking.
            Route* other = NewRoute(nullptr);
            if (other && gAiPathfinder->PickRouteAwayFrom(*route, other, kSecondRouteAngle))
                route2->CopyFrom(*other);
            else
                route2->CopyFrom(*route);
            if (other)
                ReleaseRoute(other);
        } else {
            // No way in from here: the next building of the citadel becomes the target.
            bool after = false;
            // The flag is set after the test, so the target cannot follow itself. The walk goes
            // forward only: from a target on pad 2 it tries pads 3 and up, so the retries come to
            // an end.
            for (int pad = 0; pad < site->PadsInUse(); ++pad) {
                Upgrade* u = site->m_pPadUpgrades[pad];
                WorldObject* building = u ? u->GetStructure() : nullptr;
                if (after && building) {
                    SetWaveTarget(task, site, building);
                    m_nTaskPhase[task] = 4;
                    return;
                }
                if (building == target)
                    after = true;
            }
            // Every building has been tried. Zero soldiers and zero tanks tell CallWaveUnits that
            // there is no route, and just the AAVs still come.
            m_nWaveSoldiers[task] = 0;
            m_nWaveTanks[task] = 0;
            route2->Clear();
            route->Clear();
        }
        route->Simplify(0.0f);
        route2->Simplify(0.0f);
        m_nTaskPhase[task] = 6;
        return;

    case 6:
        CallWaveUnits(task, target);
        m_nTaskPhase[task] = 7;
        return;

    case 7:
        // A wave begun at tick 1000 gets its orders at tick 2920 at the latest; after that the
        // task ends without giving any.
        if (int64_t(tick) - m_nTaskTick[task] > kOrdersDeadline) {
            TraceTask(task, "wave too late site %d", s);
            FinishTask(task);
            return;
        }
        WarnWaveTarget(*site);
        OrderWave(task, s, target);
        m_nTaskPhase[task] = 8;
        return;

    default:
        WatchWave(task, site);
        return;
    }
}

// Launches one bomber for each round of phases 1, 2 and 3, counting m_nWaveBombers down to 0. It
// answers true only from phase 1, when none is left to launch or no bomber building stands.
bool ImperiumAi::LaunchBombers(int task, WorldObject* target)
{
    ImperiumPlayer* imperium = ImperiumSide();
    uint8_t& phase = m_nTaskPhase[task];
    int32_t& n = m_nWaveBombers[task];
    Route* route = m_pTaskRoute[task];
    const int s = m_pTaskTarget[task]->m_id;
    if (phase == 1) {
        if (n <= 0 || imperium->m_buildingCounts[kKindBomberUpgrade] == 0)
            return true;
        if (gAiPathfinder->GetSearchId() != 0)
            return false;
        CitadelSite* padSite = nullptr;
        const int pad = FindBomberPad(n, &padSite);
        // Fewer pads than bombers: the rest are given up, and the next visit goes on with the
        // route search.
        if (pad < 0) {
            phase = 4;
            return false;
        }
        m_nTaskSearch[task] = 0;
        // This is the route the ground search fills later; in the meantime it holds two cells, the
        // target first and the bomber's pad last.
        route->Clear();
        route->AppendCell(AreaCellOf(target->m_position.x), AreaCellOf(target->m_position.z), 0.0f, 0);
        route->AppendCell(AreaCellOf(padSite->m_padPoints[pad].x), AreaCellOf(padSite->m_padPoints[pad].z), 0.0f, 0);
        phase = 2;
        return false;
    }
    // The n-th bomber goes into entry n - 1: eight bombers fill the eight entries.
    if (n < 1 || n > kMaxWaveUnits) {
        phase = 4;
        return false;
    }
    if (phase == 2) {
        route->Simplify(kBomberRouteRadius);
        CitadelSite* padSite = nullptr;
        // The pad is looked up again because the citadel or its upgrade may have been lost since
        // phase 1. No bomber is then called, and the round ends with an empty entry.
        const int pad = FindBomberPad(n, &padSite);
        Unit* bomber = nullptr;
        if (pad >= 0) {
            bomber = CallInUnit(kTypeBomber, padSite->m_padPoints[pad], false, -1.0f);
            TraceCallIn(task, kTypeBomber, bomber ? 1 : 0, padSite->m_padPoints[pad]);
        }
        KeepUnit(m_pWaveUnits2[task][n - 1], m_nWave2Guids[task][n - 1], bomber);
        phase = 3;
    }
    Unit* bomber = KeptUnit(m_pWaveUnits2[task][n - 1], m_nWave2Guids[task][n - 1]);
    if (bomber) {
        // As in DeploySquad, a unit without its order list is left for the next visit, and phase 3
        // keeps it from being called in twice.
        if (!bomber->m_pOrders)
            return false;
        const Vec3 at = target->m_position;
        bomber->PushOrder(2, kOrderFlee, nullptr, &at, 0, kBomberFleeArgument, 0);
        bomber->PushOrder(2, kOrderAttack, target, &at, 0, 0, 0);
        TraceTask(task, "bomber %d site %d", int(n), s);
    }
    phase = 1;
    // Counting down walks the pads backwards: three bombers leave from the third, the second and
    // then the first bomber pad.
    --n;
    return false;
}

// Calls units in by turns at the two points: three go to first, second and first. Those that come
// are packed from entry 0, so a failed call-in leaves no gap, and the answer is the number that
// came.
int ImperiumAi::CallWaveKind(int task, int type, int count, const Vec3& first, const Vec3& second, Unit* (&units)[8],
                             uint32_t (&guids)[8])
{
    int called = 0;
    for (int i = 0; i < count && i < kMaxWaveUnits; ++i) {
        const Vec3& at = (i & 1) ? second : first;
        if (Unit* u = CallInUnit(type, at, false, -1.0f)) {
            KeepUnit(units[called], guids[called], u);
            ++called;
        }
    }
    TraceCallIn(task, type, called, first);
    return called;
}

// Soldiers come in at the far end of the first route, tanks at that of the second, and AAVs at
// both by turns. A kind whose building is missing is not called. The counts wished for are
// overwritten with those that arrived.
void ImperiumAi::CallWaveUnits(int task, WorldObject* target)
{
    ImperiumPlayer* imperium = ImperiumSide();
    const Vec3 fallback = {target->m_position.x, kAnyHeight, target->m_position.z};
    Vec3 first = RouteEnd(m_pTaskRoute[task], fallback);
    Vec3 second = RouteEnd(m_pTaskRoute2[task], fallback);
    // SizeWave asks for at least four soldiers, so both counts are zero only when no route was
    // found. A random point round the target then stands in for the routes' ends.
    if (m_nWaveSoldiers[task] == 0 && m_nWaveTanks[task] == 0) {
        Vec3 spread = fallback;
        RandomPointOnRing(target->m_position.x, target->m_position.z, kNoRouteSpread, &spread.x, &spread.z);
        first = second = spread;
    }
    m_nWaveSoldiers[task] = imperium->m_buildingCounts[kKindInfantryUpgrade] > 0
                                ? CallWaveKind(task, kTypeSoldier, m_nWaveSoldiers[task], first, first,
                                               m_pSquadUnits[task], m_nSquadGuids[task])
                                : 0;
    const int tankType = gImperiumSettings.m_enableMinderTanks ? kTypeSwarmHeavyTank : kTypeSwarmLightTank;
    m_nWaveTanks[task] = imperium->m_buildingCounts[kKindTankUpgrade] > 0
                             ? CallWaveKind(task, tankType, m_nWaveTanks[task], second, second, m_pWaveUnits[task],
                                            m_nWaveGuids[task])
                             : 0;
    m_nWaveAavs[task] = imperium->m_buildingCounts[kKindAavUpgrade] > 0
                            ? CallWaveKind(task, kTypeAav, m_nWaveAavs[task], first, second, m_pEscortUnits[task],
                                           m_nEscortGuids[task])
                            : 0;
}

// First clears the site's three group slots of earlier waves, then puts the new units in them and
// orders each group through its head.
void ImperiumAi::OrderWave(int task, int s, WorldObject* target)
{
    Unit** slots = m_pSiteUnits[s];
    // The earlier waves' groups go behind the oldest one, so the new ones start groups of
    // their own.
    for (int g : {kSoldierGroup, kTankGroup, kAavGroup}) {
        Unit* head = slots[g];
        slots[g] = nullptr;
        if (!IsLiveImperiumUnit(head))
            continue;
        // A reference into the site's slots, so the first live group found becomes the old group
        // when there is none yet; those after it are linked on behind.
        Unit*& oldest = slots[kOldWaveGroup];
        if (!IsLiveImperiumUnit(oldest)) {
            oldest = head;
            continue;
        }
        Unit* tail = oldest;
        while (tail->m_pRearLink)
            tail = tail->m_pRearLink;
        // Both directions have to be set, or the joined groups would form a column in one
        // direction only.
        tail->SetRearLink(head);
        head->SetFrontLink(tail);
    }
    const int soldiers = AttachWaveUnits(task, s, m_pSquadUnits[task], m_nSquadGuids[task], kSoldierGroup);
    const int tanks = AttachWaveUnits(task, s, m_pWaveUnits[task], m_nWaveGuids[task], kTankGroup);
    const int aavs = AttachWaveUnits(task, s, m_pEscortUnits[task], m_nEscortGuids[task], kAavGroup);

    const Vec3 fallback = {target->m_position.x, kAnyHeight, target->m_position.z};
    const Vec3 point = RouteEnd(m_pTaskRoute[task], fallback);
    if (Unit* head = slots[kSoldierGroup]) {
        head->PushOrderToColumn(0, kOrderAttack, target, &point);
        GiveRouteOrders(head, 0, m_pTaskRoute2[task], true);
    }
    if (Unit* head = slots[kAavGroup])
        head->PushOrderToColumn(0, kOrderAttack, target, &point);
    if (Unit* head = slots[kTankGroup]) {
        // The type is tested before the cast because the tank slot can hold either kind. Heavy
        // tanks are given their target and route through StartAssault in place of orders from
        // here.
        if (head->m_type == kTypeSwarmHeavyTank) {
            static_cast<SwarmHeavyTank*>(head)->StartAssault(target, m_pTaskRoute2[task]);
        } else {
            head->PushOrderToColumn(2, kOrderAttack, target, &point);
            GiveRouteOrders(head, 2, m_pTaskRoute[task], true);
        }
    }
    TraceTask(task, "wave orders site %d soldiers %d tanks %d aavs %d", s, soldiers, tanks, aavs);
}

// Ends the step once the citadel has left enemy hands, the time is up or too few units remain at
// the site. Until then it leaves the phase alone, so each visit comes back here.
void ImperiumAi::WatchWave(int task, CitadelSite* site)
{
    const int s = site->m_id;
    for (int k = 0; k < kMaxWaveUnits; ++k) {
        Unit* b = KeptUnit(m_pWaveUnits2[task][k], m_nWave2Guids[task][k]);
        // A bomber that is shot down or has run out of orders is let go, so the flight order below
        // goes to those still busy.
        if (b && (b->m_hitPoints <= 0 || !b->m_pOrders))
            KeepUnit(m_pWaveUnits2[task][k], m_nWave2Guids[task][k], nullptr);
    }
    const bool settled = !site->m_owner || site->m_owner == ImperiumSide();
    if (settled) {
        for (int k = 0; k < kMaxWaveUnits; ++k)
            if (Unit* b = KeptUnit(m_pWaveUnits2[task][k], m_nWave2Guids[task][k])) {
                const Vec3 at = b->m_position;
                // The fight is over, so bombers still at work are told to flee from where they are
                // and are no longer kept.
                b->PushOrder(2, kOrderFlee, nullptr, &at, 0, 0, 0);
                KeepUnit(m_pWaveUnits2[task][k], m_nWave2Guids[task][k], nullptr);
            }
    } else if (int64_t(gGameTick) - m_nTaskTick[task] <= kWaveDeadline &&
               (float(m_nWaveUnitCount[task]) * 0.2f < float(m_pSiteUnitCount[s]) || m_pSiteUnitKinds[s][2] > 3 ||
                m_pSiteUnitKinds[s][1] > 3)) {
        // The wave goes on while the site has more than a fifth of its units: of ten sent, three
        // are enough and two are not. More than three units of kind 1 or 2 also keep it going, but
        // after 3840 ticks nothing does.
        return;
    }
    TraceTask(task, "wave over site %d", s);
    m_nTaskPhase[task] = 0;
    AdvanceStep(task);
}
