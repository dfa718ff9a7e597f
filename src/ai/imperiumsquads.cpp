// The Imperium's squads: a target citadel and a route to it, two AAVs called in as the
// squad, their orders to take it, and once it is taken the squad kept there as its first
// defenders with mines laid round it. Task 8 (the initial squad, and the squads rebuilt after
// losing every citadel) starts from the map's start; task 3 (expansion) from an own citadel.
#include "ai/imperiumai.h"

#include "ai/imperiumtasks.h"
#include "mission/level.h"
#include "mission/map.h"
#include "mission/missionloop.h"
#include "render/terrainheight.h"
#include "units/citadel.h"
#include "units/upgrade.h"
#include "weapons/mines.h"
#include "weapons/weapon.h"
#include "world/objects/obbank.h"
#include "world/objects/proximity.h"
#include "world/objects/typecodes.h"
#include "world/sides/imperiumplayer.h"
#include "world/objects/weaponrecord.h"
#include "world/units/order.h"

namespace {

// Squared distance beyond which no candidate is paired with an own site (the AI's range).
constexpr float kNoPairDistance = 22389137408.0f;
// A squad that has not taken its citadel this long after the task began has failed.
constexpr int32_t kSquadGiveUpTicks = 5760;
// A squad that succeeds at tick 1000 sets m_nNextUpgradeTick to 1160.
constexpr int32_t kNextUpgradeDelay = 160;
constexpr int32_t kSquadPriority = 2;
constexpr uint8_t kMineLayerCode = 66;

// The planner's candidates: the sites of the array, the others empty.
void FillCandidates(ImperiumPlanner& planner, CitadelSite* const* sites)
{
    // Entries keep their index, so candidate i is entry i of the source array and an empty entry
    // stays null; whoever walks the candidates has to test each one.
    for (int i = 0; i < planner.SiteCount(); ++i)
        planner.m_pCandidates[i] = sites[i];
}

// Free sites when there are any, else enemy sites; false when there are neither.
bool ChooseCandidates(ImperiumPlanner& planner)
{
    // The two kinds are not mixed: with one free site and five enemy ones, the free site is the
    // sole candidate. The false answer makes both planning steps end their task.
    if (planner.m_nFreeTotal > 0)
        FillCandidates(planner, planner.m_pFreeSites);
    else if (planner.m_nEnemyTotal > 0)
        FillCandidates(planner, planner.m_pEnemySites);
    else
        return false;
    return true;
}

// Only the area cell survives, so a point at x 5000 is stored as cell 4 and its height is dropped.
void AppendPoint(Route* route, const Vec3& p) { route->AppendCell(AreaCellOf(p.x), AreaCellOf(p.z), 0.0f, 0); }

}  // namespace

// Runs over several visits. Phase 0 refreshes the planner, picks the candidates and raises
// m_bSearching; phase 1 continues the search on each visit until it stops answering 1. What
// follows is either the simplified route found or a two-cell route made by hand, and AdvanceStep
// then hands target and route to the next step.
void ImperiumAi::PlanSquadRoute(int task)
{
    Route* route = m_pTaskRoute[task];
    if (!route) {
        FinishTask(task);
        return;
    }
    if (m_nTaskPhase[task] == 0) {
        m_planner.Refresh(true);
        // m_vSquadStart is one member for all tasks, not one per task. CallEscorts falls back on
        // it as the call-in point and DeploySquad passes it on with the guard order.
        m_vSquadStart = gImperiumStart;
        // The squad leaves from the map's start, whatever citadels the Imperium owns: no own
        // site is its source.
        m_nTaskSource[task] = -1;
        if (!ChooseCandidates(m_planner)) {
            FinishTask(task);
            return;
        }
        m_planner.m_bSearching = 1;
        m_nTaskPhase[task] = 1;
        return;
    }
    // An answer of 1 means the search needs more visits, so the phase stays at 1 and m_bSearching
    // stays raised.
    if (m_planner.Search(&m_pTaskTarget[task], m_vSquadStart, route) == 1)
        return;
    m_planner.m_bSearching = 0;
    if (m_pTaskTarget[task]) {
        route->Simplify(0.0f);
    } else {
        CitadelSite* first = m_planner.SiteCount() > 0 ? m_planner.m_pCandidates[0] : nullptr;
        if (!first) {
            FinishTask(task);
            return;
        }
        m_pTaskTarget[task] = first;
        // The route runs from the target back to the start, so its last cell is where the squad
        // sets out; PlanExpansion builds its fallback in the same order.
        route->Clear();
        AppendPoint(route, ClaimMiddle(*first));
        AppendPoint(route, m_vSquadStart);
    }
    TraceTask(task, "squad site %d from %d %d", int(m_pTaskTarget[task]->m_id), int(m_vSquadStart.x),
              int(m_vSquadStart.z));
    AdvanceStep(task);
}

// Works like PlanSquadRoute, but the squad sets out from an own citadel, whose index goes into
// m_nTaskSource. The planner searches from the own sites; if it names no target, the closest pair
// of candidate and own site is taken instead.
void ImperiumAi::PlanExpansion(int task)
{
    Route* route = m_pTaskRoute[task];
    if (!route) {
        FinishTask(task);
        return;
    }
    if (m_nTaskPhase[task] == 0) {
        m_planner.Refresh(true);
        if (m_planner.m_nOwnTotal == 0 || !ChooseCandidates(m_planner)) {
            FinishTask(task);
            return;
        }
        m_planner.m_bSearching = 1;
        m_nTaskPhase[task] = 1;
        return;
    }
    // Citadels can change hands while the search is spread over visits, so the planner is
    // refreshed before each further step. Once no own citadel is left there is nowhere to start
    // from, and the planner is reset before the task ends.
    m_planner.Refresh(true);
    if (m_nOwnCount < 1) {
        m_planner.Reset();
        FinishTask(task);
        return;
    }
    if (m_planner.Step(&m_pTaskTarget[task], route) == 1)
        return;
    m_planner.m_bSearching = 0;

    const int sites = m_planner.SiteCount();
    if (!m_pTaskTarget[task]) {
        // No route found: the nearest pair of a candidate and an own site, candidates first.
        float best = kNoPairDistance;
        // An index of -1 means no pair yet. It remains so when either array is empty or no pair
        // lies closer than the limit, and the task then ends.
        int bestCandidate = -1, bestOwn = -1;
        for (int c = 0; c < sites; ++c) {
            CitadelSite* candidate = m_planner.m_pCandidates[c];
            if (!candidate)
                continue;
            const Vec3 a = ClaimMiddle(*candidate);
            for (int o = 0; o < sites; ++o) {
                CitadelSite* own = m_pOwnSites[o];
                if (!own)
                    continue;
                const Vec3 b = ClaimMiddle(*own);
                // Squared distances order the pairs just as real ones would, without a square
                // root: offsets of 3072 and 4096 give 26214400, the square of 5120. The limit in
                // best is squared too, about 149630 units. The strict comparison keeps the earlier
                // pair on a tie.
                float d = (a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z);
                if (d < best) {
                    best = d;
                    bestCandidate = c;
                    bestOwn = o;
                }
            }
        }
        if (bestCandidate < 0) {
            FinishTask(task);
            return;
        }
        CitadelSite* target = m_planner.m_pCandidates[bestCandidate];
        route->Clear();
        m_nTaskSource[task] = bestOwn;
        m_pTaskTarget[task] = target;
        AppendPoint(route, ClaimMiddle(*target));
        const Vec3 start = ClaimMiddle(*m_pOwnSites[bestOwn]);
        // ClaimMiddle answers height 0, so just x and z are taken over and y keeps what it held.
        m_vSquadStart.x = start.x;
        m_vSquadStart.z = start.z;
        AppendPoint(route, m_vSquadStart);
    } else {
        // The origin is an index into m_pOwnSites. It is checked for range and for an entry that
        // is still there, because the refresh above may have emptied it since the search began.
        const int origin = m_planner.m_nBestOrigin;
        CitadelSite* own = origin >= 0 && origin < sites ? m_pOwnSites[origin] : nullptr;
        m_nTaskSource[task] = origin;
        if (!own) {
            FinishTask(task);
            return;
        }
        const Vec3 start = ClaimMiddle(*own);
        m_vSquadStart.x = start.x;
        m_vSquadStart.z = start.z;
        route->Simplify(0.0f);
    }
    TraceTask(task, "squad site %d from %d %d", int(m_pTaskTarget[task]->m_id), int(m_vSquadStart.x),
              int(m_vSquadStart.z));
    AdvanceStep(task);
}

// Calls in the two AAVs that DeploySquad turns into the squad. Too little money passes on to the
// next step with nobody called, while a missing or unsuitable target ends the task.
void ImperiumAi::CallEscorts(int task)
{
    ImperiumPlayer* imperium = ImperiumSide();
    CitadelSite* target = m_pTaskTarget[task];
    // The money has to cover an upgrade of kind 0, the tower's controller, as well as both AAVs:
    // at prices of 500 and 300 that is 1100. The sum is made in 64 bits so that large prices
    // cannot overflow it.
    if (int64_t(imperium->m_money) < int64_t(imperium->GetUpgradeCost(0)) + 2 * int64_t(imperium->GetUnitCost(kTypeAav))) {
        AdvanceStep(task);
        return;
    }
    // A target that has an owner is accepted only while task 8 is active.
    if (!target || (target->m_owner && !IsTaskActive(8))) {
        FinishTask(task);
        return;
    }
    const int source = m_nTaskSource[task];
    CitadelSite* own = source >= 0 && source < m_nSiteCount ? m_pOwnSites[source] : nullptr;
    // The first pad point of the source citadel is preferred. A squad from the map's start has
    // source -1, so it comes in at m_vSquadStart.
    const Vec3 start = own && own->m_padPoints && own->m_padCount > 0 ? own->m_padPoints[0] : m_vSquadStart;
    // All eight entries are emptied, not just the two used here, so no unit from an earlier run of
    // the task can pass for one of this squad.
    for (int k = 0; k < 8; ++k)
        KeepUnit(m_pEscortUnits[task][k], m_nEscortGuids[task][k], nullptr);
    if (m_nTaskPhase[task] != 0) {
        AdvanceStep(task);
        return;
    }
    int called = 0;
    for (int k = 0; k < 2; ++k) {
        Unit* escort = CallInUnit(kTypeAav, start, false, -1.0f);
        KeepUnit(m_pEscortUnits[task][k], m_nEscortGuids[task][k], escort);
        called += escort ? 1 : 0;
    }
    TraceCallIn(task, kTypeAav, called, start);
    AdvanceStep(task);
}

// Three phases, each on a visit of its own: the escorts move into the site's unit slots, they get
// their orders, and then the site is watched until it is the Imperium's with a tower or the
// attempt counts as failed.
void ImperiumAi::DeploySquad(int task)
{
    CitadelSite* site = m_pTaskTarget[task];
    if (!site || site->m_id < 0 || site->m_id >= m_nSiteCount) {
        FinishTask(task);
        return;
    }
    const int s = site->m_id;
    Unit** slots = m_pSiteUnits[s];
    const int32_t tick = gGameTick;

    if (m_nTaskPhase[task] == 0) {
        Unit* escorts[2] = {KeptUnit(m_pEscortUnits[task][0], m_nEscortGuids[task][0]),
                            KeptUnit(m_pEscortUnits[task][1], m_nEscortGuids[task][1])};
        // The squad needs both AAVs. If either failed to come in or has been lost since, the step
        // is left without orders.
        if (!escorts[0] || !escorts[1]) {
            AdvanceStep(task);
            return;
        }
        // A unit may not have its order list yet; the phase stays 0 and the next visit looks
        // again.
        if (!escorts[0]->m_pOrders || !escorts[1]->m_pOrders)
            return;
        for (int k = 0; k < 2; ++k) {
            // The defender the squad replaces is sold for what is left of it.
            if (slots[k] && IsLiveImperiumUnit(slots[k]))
                SellForRefund(slots[k]);
            slots[k] = escorts[k];
            // From here on the site's slots hold the squad, so the escort entry is emptied and the
            // unit is not kept in two places.
            KeepUnit(m_pEscortUnits[task][k], m_nEscortGuids[task][k], nullptr);
        }
        m_nTaskPhase[task] = 1;
        return;
    }

    if (m_nTaskPhase[task] == 1) {
        // Time has passed since the last visit, so both units are checked again. Losing the first
        // ends the step; losing the second leaves a squad of one.
        Unit* a = IsLiveImperiumUnit(slots[0]) ? slots[0] : nullptr;
        Unit* b = IsLiveImperiumUnit(slots[1]) ? slots[1] : nullptr;
        if (!a) {
            AdvanceStep(task);
            return;
        }
        const Vec3 centre = ClaimMiddle(*site);
        const Vec3 point = {centre.x, kAnyHeight, centre.z};
        // Links the squad into a column: the AI in front of a, and b behind it. The walk along
        // m_pRearLink after the capture relies on these links to reach both units.
        a->SetFrontLink(this);
        a->SetRearLink(b);
        if (b) {
            b->SetFrontLink(a);
            b->SetRearLink(nullptr);
        }
        // The slot keeps just the head of a group, and b can now be reached through a.
        slots[1] = nullptr;
        a->PushOrder(kSquadPriority, kOrderTakeCitadel, nullptr, &point, 0, 0, 0);
        a->PushOrder(0, kOrderMoveTo, nullptr, &point, 0, 0, 0);
        GiveRouteOrders(a, kSquadPriority, m_pTaskRoute[task], false);
        if (b) {
            b->PushOrder(0, kOrderTakeCitadel, nullptr, &point, 0, 0, 0);
            b->PushOrder(0, kOrderMoveTo, nullptr, &point, 0, 0, 0);
            b->PushSimpleOrder(kSquadPriority, kOrderGuardActive, a);
        }
        // The last phase waits only as long as this flag is set, so clearing it elsewhere makes
        // the squad fail before its time is up.
        m_pSiteSlotBusy[s][0] = 1;
        TraceTask(task, "squad orders site %d", s);
        m_nTaskPhase[task] = 2;
        return;
    }

    ImperiumPlayer* imperium = ImperiumSide();
    if (site->m_owner != imperium || !HasTower(site)) {
        // A task begun at tick 1000 still waits at tick 6760 and fails at 6761, or sooner if the
        // busy flag has been cleared.
        if (m_pSiteSlotBusy[s][0] && int64_t(tick) - m_nTaskTick[task] <= kSquadGiveUpTicks)
            return;
        // Counts failures in a row at one site: failing at sites 3, 3 and 5 gives counts of 1, 2
        // and 1. A capture sets the pair back to -1 and 0.
        if (*m_pFailedTarget != s)
            *m_pFailedCount = 0;
        ++*m_pFailedCount;
        *m_pFailedTarget = s;
        TraceTask(task, "squad failed site %d count %d", s, int(*m_pFailedCount));
        FinishTask(task);
        return;
    }

    *m_pFailedTarget = -1;
    *m_pFailedCount = 0;
    m_nNextUpgradeTick = tick + kNextUpgradeDelay;
    m_pSiteChangeTick[s] = tick;
    m_pSiteSlotBusy[s][0] = 0;
    // The squad's leader may have died in taking the citadel; the guard orders are then skipped,
    // but the mines are still laid.
    if (Unit* head = IsLiveImperiumUnit(slots[0]) ? slots[0] : nullptr) {
        for (Unit* u = head; u; u = u->m_pRearLink)
            u->EnsureOrderPriority(kSquadPriority);
        // Pad 0 can be read without a test because HasTower has just found an upgrade there.
        head->PushOrderToColumn(kSquadPriority, kOrderGuardActive, site->m_pPadUpgrades[0]->GetStructure(),
                                &m_vSquadStart);
    }
    TraceTask(task, "squad took site %d", s);
    LaySquadMines(*site, task);
    AdvanceStep(task);
}

void ImperiumAi::LaySquadMines(CitadelSite& site, int task)
{
    if (!m_pMineWeapon)
        return;
    // The site is marked before the chance and the tanks are looked at, so it counts as mined even
    // when no mine is laid. Ids from 32 up are left out because the shift has 32 bits to work
    // with.
    if (site.m_id >= 0 && site.m_id < 32)
        m_nMinedSites |= 1u << site.m_id;
    // The percentage serves as a switch here: any value above 0 lets the method go on.
    if (gImperiumMinePercentChance <= 0 || !m_pMineWeapon->m_pRecord)
        return;
    const float width = site.m_claimUpperX - site.m_claimLowerX;
    const float depth = site.m_claimUpperZ - site.m_claimLowerZ;
    const int32_t w = int32_t(width > depth ? width : depth);
    const Vec3 centre = ClaimMiddle(site);
    if (GetTanksNearPoint(centre))
        return;
    // The draw passes about two times in three. A negative size, from a claim rectangle with its
    // bounds reversed, lays nothing.
    if (!(DrawRandom() * 3.0f < 2.0f) || (w >> 8) < 0)
        return;
    ImperiumPlayer* imperium = ImperiumSide();
    WeaponRecord* record = m_pMineWeapon->m_pRecord;
    int laid = 0;
    // One attempt for each 256 units of the longer side, plus one: a side of 4096 gives 17. This
    // is the most mines that can be laid, since a rejected point is not tried again.
    for (int32_t attempt = 0; attempt <= (w >> 8); ++attempt) {
        float r1 = DrawRandom();
        float r2 = DrawRandom();
        // Points are spread over a square on the longer side: with w 4096, a draw of 0.25 lands
        // 1024 units below the centre. In an oblong claim some fall outside the shorter side, and
        // the test below drops them.
        Vec3 p = {centre.x + r1 * float(w) - float(w >> 1), 0.0f, centre.z + r2 * float(w) - float(w >> 1)};
        if (p.x < site.m_claimLowerX || p.x > site.m_claimUpperX || p.z < site.m_claimLowerZ ||
            p.z > site.m_claimUpperZ)
            continue;
        auto* mine = static_cast<Mine*>(static_cast<WorldObject*>(TakeObject(kTypeMine, int16_t(record->m_variant))));
        if (!mine)
            continue;
        p.y = GetTerrainHeight(p.x, p.z);
        // The space is tested first, so a blocked point uses up no new GUID.
        if (mine->IsSpaceFree(p) && mine->Place(imperium->NewGlobalGuid(), p, 0, 0, 0, record, kMineLayerCode)) {
            imperium->AddObject(mine);
            ++laid;
        } else {
            // The mine was already taken from the object store, so one that cannot be placed has
            // to be given back.
            mine->Recycle();
        }
    }
    TraceTask(task, "mines site %d laid %d", int(site.m_id), laid);
}
