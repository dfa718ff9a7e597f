// STAND-IN until the Imperium's expansion, defence, attack-wave and hunt steps are built.
// Every step finishes its task except those of the squads and the attack waves, which act
// only through the units' own orders:
// - a squad (tasks 3 and 8) targets the free site nearest the Imperium's first site (its
//   start without one); its escort step only moves on; it sends the Imperium tank nearest
//   the target to the site's centre over an order to take it;
// - a wave (tasks 5 and 6) targets the first enemy site with a standing structure; its
//   sizing step only moves on; it has every Imperium tank not sent on a squad engage the
//   structure, driving first to a point short of it.
// Nothing here draws from the shared random table.
#include "ai/imperiumai.h"

#include "mission/map.h"
#include "units/citadel.h"
#include "units/upgrade.h"
#include "world/sides/imperiumplayer.h"
#include "world/units/order.h"

#include <cmath>

namespace {

constexpr int32_t kSquadPriority = 2;
constexpr int32_t kWavePriority = 2;
constexpr float kWaveApproach = 4000.0f;   // where a wave's tank stops short of its target

bool IsImperiumTank(const WorldObject* o)
{
    int type = o->m_type;
    return (type == 23 || (type >= 50 && type <= 52)) && o->m_hitPoints > 0 && !(o->m_flags & kObjectTeleportingOut);
}

// The map's site s, or null (the steps may run before the first assessment).
CitadelSite* MapSite(int s) { return gCitadelSites && s < gCitadelSiteCount ? gCitadelSites[s] : nullptr; }

// The first building standing on one of the site's pads, or null.
WorldObject* FirstStructure(CitadelSite* site)
{
    for (int pad = 0; pad < site->PadsInUse(); ++pad) {
        Upgrade* u = site->m_pPadUpgrades[pad];
        if (u && u->m_pStructure && u->m_pStructure->m_hitPoints > 0)
            return u->m_pStructure;
    }
    return nullptr;
}

}  // namespace

void ImperiumAi::PlanExpansion(int task)
{
    Player* imperium = gPlayers[kImperiumSlot];
    Vec3 from = gImperiumStart;
    for (int s = 0; s < m_nSiteCount; ++s)
        if (CitadelSite* site = MapSite(s); site && site->m_owner == imperium) {
            from = site->GetCentre();
            break;
        }
    CitadelSite* best = nullptr;
    float bestDistance = 0.0f;
    for (int s = 0; s < m_nSiteCount; ++s) {
        CitadelSite* site = MapSite(s);
        if (!site || site->m_owner)
            continue;
        float d = DistanceSquaredXZ(site->GetCentre(), from);
        if (!best || d < bestDistance) {
            best = site;
            bestDistance = d;
        }
    }
    m_pTaskTarget[task] = best;
    if (!best) {
        FinishTask(task);
        return;
    }
    m_vSquadStart = from;
    AdvanceStep(task);
}

void ImperiumAi::PlanSquadRoute(int task) { PlanExpansion(task); }

void ImperiumAi::CallEscorts(int task) { AdvanceStep(task); }

void ImperiumAi::DeploySquad(int task)
{
    CitadelSite* site = m_pTaskTarget[task];
    if (!site || site->m_owner) {
        FinishTask(task);
        return;
    }
    Vec3 centre = site->GetCentre();
    Unit* best = nullptr;
    float bestDistance = 0.0f;
    Player* imperium = gPlayers[kImperiumSlot];
    for (WorldObject* o = imperium->m_listB.m_pOwnerNext; o; o = o->m_pOwnerNext) {
        if (o == this || !IsImperiumTank(o))
            continue;
        float d = DistanceSquaredXZ(o->m_position, centre);
        if (!best || d < bestDistance) {
            best = static_cast<Unit*>(o);
            bestDistance = d;
        }
    }
    if (!best) {
        FinishTask(task);
        return;
    }
    Vec3 point = {centre.x, kAnyHeight, centre.z};
    // The move goes on at the take order's priority, as a route's last leg would.
    best->PushOrder(kSquadPriority, kOrderTakeCitadel, nullptr, &point, 0, 0, 0);
    best->PushOrder(kSquadPriority, kOrderMoveTo, nullptr, &point, 0, 0, 0);
    m_pWaveUnits[task][0] = best;
    AdvanceStep(task);
}

void ImperiumAi::PlanWave(int task)
{
    Player* imperium = gPlayers[kImperiumSlot];
    for (int s = 0; s < m_nSiteCount; ++s) {
        CitadelSite* site = MapSite(s);
        WorldObject* target = site && site->m_owner && site->m_owner != imperium ? FirstStructure(site) : nullptr;
        if (target) {
            m_pTaskTarget[task] = site;
            m_pTaskTargetObject[task] = target;
            m_nTaskTargetGuid[task] = target->m_guid;
            AdvanceStep(task);
            return;
        }
    }
    FinishTask(task);
}

void ImperiumAi::SizeWave(int task) { AdvanceStep(task); }

void ImperiumAi::LaunchWave(int task)
{
    WorldObject* target = m_pTaskTargetObject[task];
    if (!target || target->m_guid != m_nTaskTargetGuid[task] || target->m_hitPoints <= 0) {
        FinishTask(task);
        return;
    }
    Player* imperium = gPlayers[kImperiumSlot];
    for (WorldObject* o = imperium->m_listB.m_pOwnerNext; o; o = o->m_pOwnerNext) {
        if (o == this || !IsImperiumTank(o))
            continue;
        bool squad = false;
        for (int k = 0; k < 8; ++k)
            squad = squad || m_pWaveUnits[3][k] == o || m_pWaveUnits[8][k] == o;
        if (squad)
            continue;
        auto* tank = static_cast<Unit*>(o);
        tank->OrderEngage(kWavePriority, target);
        // Without the wave's route, a leg toward the target first: from afar a tank that
        // cannot see its target gives the attack up.
        float dx = target->m_position.x - o->m_position.x, dz = target->m_position.z - o->m_position.z;
        float d = std::sqrt(dx * dx + dz * dz);
        if (d > kWaveApproach) {
            float f = (d - kWaveApproach) / d;
            Vec3 point = {o->m_position.x + dx * f, kAnyHeight, o->m_position.z + dz * f};
            tank->PushOrder(kWavePriority, kOrderMoveTo, target, &point, 1, 0, 0);
        }
    }
    AdvanceStep(task);
}

void ImperiumAi::ReviewCitadels(int task) { FinishTask(task); }
void ImperiumAi::CallDefenders(int task) { FinishTask(task); }
void ImperiumAi::ChooseWaveTarget(int task) { FinishTask(task); }
void ImperiumAi::PlanHunt(int task) { FinishTask(task); }
void ImperiumAi::RunHunt(int task) { FinishTask(task); }
void ImperiumAi::ChooseTowerlessTarget(int task) { FinishTask(task); }
