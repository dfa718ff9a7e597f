// The Imperium's citadel defence (task 4, for as long as it owns a citadel): a review of
// every own citadel, which marks the threatened one for defence and tidies the quiet ones
// (idle defenders and spare tower turrets sold, damaged buildings repaired, budgets
// renewed), and a call-in step that raises tower turrets and calls soldiers, AAVs and tanks
// to the threatened citadel, each kind no sooner than its delay allows.
#include "ai/imperiumai.h"

#include "ai/imperiumsettings.h"
#include "ai/imperiumtasks.h"
#include "mission/missionloop.h"
#include "player/wraith.h"
#include "units/citadel.h"
#include "units/upgrade.h"
#include "world/objects/proximity.h"
#include "world/sides/humanplayer.h"
#include "world/sides/imperiumplayer.h"
#include "world/units/order.h"

#include <cfloat>
#include <climits>
#include <initializer_list>
#include <utility>

namespace {

// The attack window leaves out its last tick and the pad threat window takes it in: an attack
// noted at tick 1000 counts up to tick 2919, a pad threat up to tick 2920.
constexpr int32_t kRecentAttackTicks = 1920;
// Tower turrets go up only while the nearest human tank is farther than this from every pad.
constexpr float kTurretSafeDistance = 12288.0f;
// A human tank this near the tower brings the defenders in on it, to attack.
constexpr float kDefendNearTank = 10000.0f;
constexpr float kDefenderRadius = 5500.0f;
constexpr int32_t kDefenderOrderPriority = 2;
// The headings lie 512 apart, the same as the arc passed with each, so the four arcs meet without
// overlapping.
constexpr int kTurretHeadings[4] = {0, 512, 1024, 1536};
constexpr int kTurretArc = 512;

// The human player's tank while it lives.
WraithUnit* LiveTank(int slot)
{
    auto* human = static_cast<HumanPlayer*>(gPlayers[slot]);
    return human && human->m_active && human->m_pWraith && human->m_pWraith->m_hitPoints > 0 ? human->m_pWraith
                                                                                              : nullptr;
}

bool IsTowerTurret(const WorldObject* o) { return o && IsTowerTurretType(o->m_type); }

}  // namespace

// The owned share works as a percentage off the delay: at tick 1000 with a delay of 400 and a
// share of 25 the result is 1000 + 400 - 100 = 1300. At a share of 100 the delay vanishes. Callers
// test for a tick strictly below the current one, so even then the next call waits one tick.
int32_t ImperiumAi::NextCallInTick(int32_t delay) const
{
    // Saturated: a level may give any delay.
    const double tick = (double(gGameTick) + delay) - double(m_nOwnedShare) * delay * 0.01;
    return tick >= double(INT32_MAX) ? INT32_MAX : tick <= double(INT32_MIN) ? INT32_MIN : int32_t(tick);
}

// Pairs each escort pointer with its unit's GUID. CallDefenders hands both to KeptUnit on later
// ticks, so this must run after a wave is called in and before phase 1 reads the slots.
void ImperiumAi::NoteEscortGuids(int task)
{
    for (int k = 0; k < 8; ++k)
        m_nEscortGuids[task][k] = m_pEscortUnits[task][k] ? m_pEscortUnits[task][k]->m_guid : 0;
}

// Puts the unit in front of the group, so a walk from the head along m_pRearLink meets the newest
// unit first. The old head is linked before the slot is overwritten; a head that is no longer live
// is not linked, and the unit then starts a new group. The front link of a head is the AI itself.
void ImperiumAi::PutAtGroupHead(Unit*& head, Unit* unit)
{
    if (IsLiveImperiumUnit(head)) {
        head->SetFrontLink(unit);
        unit->SetRearLink(head);
    }
    unit->SetFrontLink(this);
    head = unit;
}

// Only step and phase are reset; the task's target and escort slots keep their contents.
void ImperiumAi::RestartTask(int task)
{
    m_nTaskStep[task] = 0;
    m_nTaskPhase[task] = 0;
}

// Sorts each own citadel into threatened or quiet, then stores the last threatened one as the
// target for CallDefenders. The target is null when none qualifies, and CallDefenders answers that
// by restarting the task.
void ImperiumAi::ReviewCitadels(int task)
{
    if (m_nOwnCount == 0) {
        FinishTask(task);
        return;
    }
    const int32_t tick = gGameTick;
    ImperiumPlayer* imperium = ImperiumSide();
    CitadelSite* candidate = nullptr;
    for (int i = 0; i < m_nSiteCount; ++i) {
        CitadelSite* site = m_pOwnSites[i];
        if (!site)
            continue;
        // The attack tick is -1 for a site that is not owned, so only positive ticks count. The
        // sum is made in 64 bits so that it cannot overflow.
        const bool attacked = m_pSiteAttackTick[i] > 0 && int64_t(tick) < int64_t(m_pSiteAttackTick[i]) + kRecentAttackTicks;
        const bool threatened = !HasTower(site) || attacked ||
                                (m_pPadThreatTick[i] >= 0 && int64_t(tick) <= int64_t(m_pPadThreatTick[i]) + kRecentAttackTicks);
        if (threatened) {
            // A site that counts as threatened only from memory, with no bit from the current
            // survey, is neither defended nor tidied, so its units stay. The mask has 32 bits,
            // hence the check on the index before the shift.
            if (i >= 32 || !((m_nThreatenedSites >> i) & 1))
                continue;
            candidate = site;
            // Stays at FLT_MAX when no live human tank is near a built pad, which passes the
            // distance test below.
            float nearest = FLT_MAX;
            for (int pad = 0; pad < site->PadsInUse(); ++pad) {
                if (!site->m_pPadUpgrades[pad] || !site->m_padPoints)
                    continue;
                const Vec3& p = site->m_padPoints[pad];
                for (int slot = 0; slot < kHumanSlots; ++slot) {
                    WraithUnit* tank = LiveTank(slot);
                    if (!tank || !IsPlayerTankNear(slot, p))
                        continue;
                    float d = ApproxDistance(p.x, p.z, tank->m_position.x, tank->m_position.z);
                    if (d < nearest)
                        nearest = d;
                }
            }
            CitadelTurretUpgrade* tower = TowerUpgradeOf(site);
            // The ring of turrets is raised only when the tower's free slot count is at its full
            // value, so a tower that has some turrets already does not get a second ring here.
            if (nearest > kTurretSafeDistance && tower && tower->m_freeTurretSlots == kDefenceTurretSlots &&
                !attacked) {
                // The placement raises turrets round the task's target.
                m_pTaskTarget[task] = site;
                int placed = 0;
                for (int heading : kTurretHeadings)
                    placed += PlaceTowerTurret(heading, kTurretArc, true) == 1 ? 1 : 0;
                TraceTask(task, "turrets site %d placed %d", i, placed);
            }
            continue;
        }

        // A quiet citadel: what defends it idly is sold.
        int sold = 0;
        for (int k = 0; k < kAiSiteSlots; ++k) {
            for (Unit* u = m_pSiteUnits[i][k]; u;) {
                // The next link is read before the sale, since the unit may no longer be usable
                // after it. Units that are attacking or have a tank near are kept.
                Unit* next = u->m_pRearLink;
                if (IsLiveImperiumUnit(u) && !u->IsAttackOrder() && !IsNearAnyTank(u, nullptr)) {
                    SellForRefund(u);
                    ++sold;
                }
                u = next;
            }
        }
        if (CitadelTurretUpgrade* tower = TowerUpgradeOf(site)) {
            bool turretSold = false;
            for (WorldObject* t : tower->m_pTurrets) {
                if (!IsTowerTurret(t) || !IsLiveImperiumUnit(t))
                    continue;
                // The tower lets go of the turret before it is sold, so that it does not keep a
                // pointer to a sold unit.
                tower->RemoveTurret(t);
                SellForRefund(static_cast<Unit*>(t));
                turretSold = true;
                ++sold;
            }
            if (turretSold && m_pMineWeapon && i < 32)
                m_nMinedSites |= 1u << i;
        }
        for (int pad = 0; pad < site->PadsInUse(); ++pad) {
            Upgrade* u = site->m_pPadUpgrades[pad];
            if (!u || !u->GetStructure())
                continue;
            const int32_t max = u->GetMaxHitPoints();
            // Repair already due counts as done: with a maximum of 1000, 700 hit points and 300
            // pending, nothing is missing and the building is passed over.
            if (max <= 0 || int64_t(max) - u->GetHitPoints() - u->m_pendingRepair <= 0)
                continue;
            // Three tenths of the price spread over the maximum hit points, rounded down; the same
            // figure is added as hit points and charged. A price of 20000 and a maximum of 1000
            // give 6 of each.
            const int32_t amount = int32_t(double(u->GetPrice(imperium)) * 0.3 / max);
            u->AddHitPoints(amount);
            imperium->Spend(amount);
        }
        if (sold)
            TraceTask(task, "sold site %d units %d", i, sold);
        // Only a quiet citadel gets here, so one under threat works its budgets down until the
        // threat has passed. The figures match those AssessSites gives a newly won site.
        m_pTurretBudget[i] = 6;
        m_pCallinBudget[i] = 20;
        m_pRepairBudget[i] = 2;
    }
    m_pTaskTarget[task] = candidate;
    AdvanceStep(task);
}

// Works in two phases. Phase 0 raises turrets and calls in a wave; phase 1 waits for that wave to
// have orders, then moves it into the site's own groups and restarts the task.
void ImperiumAi::CallDefenders(int task)
{
    CitadelSite* site = m_pTaskTarget[task];
    const int s = site ? site->m_id : -1;
    // The target was chosen on an earlier step, so it must still be the own site at its index; a
    // citadel lost since then sends the task back to the review.
    if (!site || s < 0 || s >= m_nSiteCount || m_pOwnSites[s] != site) {
        RestartTask(task);
        return;
    }
    const int32_t tick = gGameTick;
    const ImperiumSettings& settings = gImperiumSettings;
    ImperiumPlayer* imperium = ImperiumSide();

    if (m_nTaskPhase[task] == 1) {
        for (int k = 0; k < 8; ++k) {
            Unit* u = KeptUnit(m_pEscortUnits[task][k], m_nEscortGuids[task][k]);
            if (!u)
                continue;
            // One unit without orders holds up the rest until a later run. Slots handled before it
            // are already cleared, so they are not linked twice.
            if (!u->m_pOrders)
                return;
            PutAtGroupHead(m_pSiteUnits[s][k], u);
            // The draw picks among occupied pads only: with 3 of them a draw of 0.5 gives index 1,
            // the second.
            if (int pads = OccupiedPads(site)) {
                WorldObject* building = OccupiedPadStructure(site, int(DrawRandom() * float(pads)));
                if (building)
                    u->GiveTargetOrderByGuid(kDefenderOrderPriority, building->m_guid);
            }
            KeepUnit(m_pEscortUnits[task][k], m_nEscortGuids[task][k], nullptr);
        }
        RestartTask(task);
        return;
    }

    // Tower turrets, one at a time as the turret delay allows.
    CitadelTurretUpgrade* tower = TowerUpgradeOf(site);
    // With no budget or no tower the timer is pushed on at each pass, so a turret waits out the
    // delay once both are there again.
    if (m_pTurretBudget[s] == 0 || !tower) {
        m_nNextTurretTick = NextCallInTick(settings.m_turretCallinDelay);
    } else if (m_nNextTurretTick < tick) {
        for (int pad = 0; pad < site->PadsInUse(); ++pad) {
            Upgrade* u = site->m_pPadUpgrades[pad];
            // Kind 0 is the one cast to CitadelTurretUpgrade below, so this test guards the cast.
            if (!u || u->GetKind() != 0)
                continue;
            if (static_cast<CitadelTurretUpgrade*>(u)->m_freeTurretSlots == 0) {
                m_nNextTurretTick = NextCallInTick(settings.m_turretCallinDelay);
            } else if (PlaceTurretAtTower() == 1) {
                --m_pTurretBudget[s];
                TraceTask(task, "turret site %d", s);
            }
        }
    }

    // The turret step above runs even when no units may be called. The budget is also a ceiling on
    // the site's units: at 20 with 20 units present nobody comes, and since each wave lowers it by
    // one, the ceiling sinks during a long threat.
    if (s >= 32 || !((m_nThreatenedSites >> s) & 1) || m_pCallinBudget[s] <= m_pSiteUnitCount[s]) {
        RestartTask(task);
        return;
    }

    // Where they come in: on the last human tank near the tower, to attack it, else the tower.
    const Vec3 tower0 = site->m_padPoints && site->m_padCount > 0 ? site->m_padPoints[0] : ClaimMiddle(*site);
    Vec3 point = tower0;
    bool attack = false;
    // Slots are tried from the highest down and the first hit ends the search, so of several near
    // tanks the one in the highest slot is chosen.
    for (int slot = kHumanSlots - 1; slot >= 0; --slot) {
        WraithUnit* tank = LiveTank(slot);
        if (tank && ApproxDistance(tank->m_position.x, tank->m_position.z, tower0.x, tower0.z) < kDefendNearTank) {
            point = tank->m_position;
            attack = true;
            break;
        }
    }

    // Slots are emptied first so that units of an earlier wave are not recorded with this one.
    for (int k = 0; k < 8; ++k)
        KeepUnit(m_pEscortUnits[task][k], m_nEscortGuids[task][k], nullptr);
    const int firstSlot = s * kAiSiteSlots;
    // Defenders of the types for the count each, when the kind's building stands and its
    // delay has passed; the delay starts again when any came.
    auto call = [&](int kind, int32_t* next, int32_t delay, std::initializer_list<std::pair<int, int>> types) {
        if (imperium->m_buildingCounts[kind] <= 0 || *next >= tick)
            return 0;
        int n = 0;
        for (const auto& [type, count] : types) {
            int made = CallInDefenders(firstSlot, count, type, point, kDefenderRadius, attack);
            TraceCallIn(task, type, made, point);
            n += made;
        }
        // If nobody could be placed the timer stays as it was, so the kind may try again on the
        // next pass.
        if (n > 0)
            *next = NextCallInTick(delay);
        return n;
    };
    int called = call(kKindInfantryUpgrade, &m_nNextSoldierTick, settings.m_soldierCallinDelay,
                      {{kTypeSoldier, settings.m_defensiveSoldiers}});
    called += call(kKindAavUpgrade, &m_nNextAavTick, settings.m_aavCallinDelay, {{kTypeAav, settings.m_defensiveAavs}});
    // Repeats the test made inside the call so that random numbers are drawn only when tanks can
    // come.
    if (imperium->m_buildingCounts[kKindTankUpgrade] > 0 && m_nNextTankTick < tick) {
        int heavy = 0;
        // Each tank is drawn on its own: with 8 tanks and 25 percent, about 2 come as heavy and 6
        // as light. With minder tanks disabled all are light.
        for (int i = 0; i < settings.m_defensiveTanks; ++i)
            if (settings.m_enableMinderTanks && int(DrawRandom() * 100.0f) < settings.m_defensiveTanksPercentHeavy)
                ++heavy;
        // Keeps the count from going below zero when the setting itself is negative.
        const int light = settings.m_defensiveTanks > heavy ? settings.m_defensiveTanks - heavy : 0;
        called += call(kKindTankUpgrade, &m_nNextTankTick, settings.m_tankCallinDelay,
                       {{kTypeHeavyTank, heavy}, {kTypeSwarmLightTank, light}});
    }
    NoteEscortGuids(task);
    if (called == 0) {
        RestartTask(task);
        return;
    }
    TraceTask(task, "defend site %d", s);
    m_nTaskPhase[task] = 1;
    // A wave costs one from the budget however many units came.
    --m_pCallinBudget[s];
}
