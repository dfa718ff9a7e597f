// The Imperium AI's citadel tasks: developing its citadels by the base plan and the level's
// booster (recycling buildings to make room), emergency repairs, recycling energy buildings
// whose citadel has no lode left, retaking an unowned citadel where its units stand, and
// raising a new tower on an own citadel that lost it.
#include "ai/imperiumai.h"

#include "ai/aiworld.h"
#include "ai/imperiumsettings.h"
#include "mission/missionloop.h"
#include "platform/debuglog.h"
#include "units/citadel.h"
#include "units/upgrade.h"
#include "world/sides/imperiumplayer.h"
#include "world/units/order.h"

#include <cfloat>

namespace {

constexpr int32_t kDevelopInterval = 160;
constexpr int32_t kRetakeTicks = 3840;
constexpr int32_t kTaskPriority = 2;

bool HasLode(const CitadelSite& site) { return site.m_claimValue > 0; }

// The site's centre at any height: where the AI sends units to take or hold it.
Vec3 CentreAnyHeight(const CitadelSite& site)
{
    Vec3 c = site.GetCentre();
    c.y = kAnyHeight;
    return c;
}

// The unit goes to the point and takes the citadel there.
void SendToTake(Unit* unit, const Vec3& centre)
{
    unit->PushOrder(kTaskPriority, kOrderTakeCitadel, nullptr, &centre, 0, 0, 0);
    unit->PushOrder(kTaskPriority, kOrderMoveTo, nullptr, &centre, 0, 0, 0);
}

void RecyclePad(CitadelSite* site, int pad)
{
    Upgrade* u = site->m_pPadUpgrades[pad];
    DebugLog("AI: tick %d recycle kind %d site %d pad %d\n", int(gGameTick), u ? int(u->GetKind()) : -1,
             int(site->m_id), pad);
    site->RecycleUpgrade(pad);
}

}  // namespace

int ImperiumAi::FindPadOfKind(CitadelSite* site, int kind)
{
    for (int pad = 1; pad < site->PadsInUse(); ++pad) {
        Upgrade* u = site->m_pPadUpgrades[pad];
        if (u && (kind < 0 ? u->GetKind() != kKindEnergy : u->GetKind() == kind))
            return pad;
    }
    return -1;
}

int ImperiumAi::NextBoosterUpgrade()
{
    const int b = m_nBoosterType;
    if (b < 0 || b >= kBoosterCodes)
        return 0;
    const int prereq = kBoosterPrereq[b], booster = kBoosterKind[b];
    if (booster != kKindBmsLauncher) {
        if (ImperiumBuildings(prereq) < kBoosterPrereqCount[b])
            return prereq;
        return ImperiumBuildings(booster) == 0 ? booster : 0;
    }
    bool room = false;
    for (int i = 0; i < m_nSiteCount && !room; ++i) {
        CitadelSite* site = m_pOwnSites[i];
        room = site && HasTower(site) && HasLode(*site) && site->m_padCount > site->m_occupiedCount;
    }
    if (!room)
        return 0;
    if (ImperiumBuildings(kKindEnergy) < 2)
        return kKindEnergy;
    return ImperiumBuildings(kKindBmsLauncher) == 0 ? kKindBmsLauncher : 0;
}

int ImperiumAi::ChooseRecycleKind(int avoid)
{
    int first = 0, most = 0, mostCount = 1;
    bool avoidMet = false;
    for (int i = 12; i >= 0; --i) {
        const int k = m_nUpgradePlan[i];
        if (k == avoid)
            avoidMet = true;
        // The launcher is kept while a strike may be near.
        if (k == kKindBmsLauncher && !m_bStrikeFarOff)
            continue;
        const int32_t n = ImperiumBuildings(k);
        if (n < 1)
            continue;
        if (!first && !avoidMet)
            first = k;
        if (n > mostCount) {
            most = k;
            mostCount = n;
        }
    }
    return most ? most : first;
}

bool ImperiumAi::ReplaceWithEnergy(int recycleKind, bool fromLast, bool callRecycledAgain)
{
    for (int n = 0; n < m_nSiteCount; ++n) {
        const int i = fromLast ? m_nSiteCount - 1 - n : n;
        CitadelSite* site = m_pOwnSites[i];
        if (!site || !IsSiteSafe(i) || !HasLode(*site) || (fromLast && site->m_occupiedCount < 2))
            continue;
        const int pad = FindPadOfKind(site, recycleKind);
        if (pad < 0)
            continue;
        const int kind = site->m_pPadUpgrades[pad]->GetKind();
        RecyclePad(site, pad);
        CallUpgradeOnSite(kKindEnergy);
        if (callRecycledAgain)
            CallUpgradeOnSite(kind);
        return true;
    }
    return false;
}

void ImperiumAi::DevelopCitadels(int task)
{
    const int32_t tick = gGameTick;
    if (m_nNextUpgradeTick > tick)
        return;
    m_nNextUpgradeTick = TickAfter(tick, kDevelopInterval);
    if (m_nOwnCount < 1) {
        FinishTask(task);
        return;
    }
    AdvanceStep(task);   // one step: the task finishes at its next visit

    auto callAndTime = [&](int kind) {
        if (CallUpgradeOnSite(kind) == kKindBmsLauncher)
            m_nNextStrikeTick = TickAfter(tick, gImperiumSettings.m_ksatAttackRate);
    };
    // An energy building: on a site with room; with no pad free anywhere, in place of a
    // building of the kind given (from the last site); else in place of the first other
    // building on a site with lode, which is called again.
    auto callEnergy = [&](int recycleWhenFull) {
        if (m_nSitesWithRoom > 0)
            CallUpgradeOnSite(kKindEnergy);
        else if (m_nFreePads != 0)
            ReplaceWithEnergy(-1, false, true);
        else if (recycleWhenFull > 0)
            ReplaceWithEnergy(recycleWhenFull, true, false);
    };
    int k = FirstMissingUpgrade();
    if (k == kKindEnergy) {
        callEnergy(ChooseRecycleKind(kKindEnergy));
        return;
    }
    if (k > 0) {
        if (m_nFreePads > 0) {
            CallUpgradeOnSite(k);
            return;
        }
        int r = ChooseRecycleKind(k);
        for (int i = m_nSiteCount - 1; r > 0 && i >= 0; --i) {
            CitadelSite* site = m_pOwnSites[i];
            int pad = site && IsSiteSafe(i) && site->m_occupiedCount >= 2 ? FindPadOfKind(site, r) : -1;
            if (pad >= 0) {
                RecyclePad(site, pad);
                CallUpgradeOnSite(k);
                return;
            }
        }
        return;
    }

    // The base is complete: the booster the level asks for.
    k = NextBoosterUpgrade();
    const int b = m_nBoosterType;
    // Room for the booster: the last kind of the plan that is neither its prerequisite nor
    // itself and stands more than once.
    auto spareKind = [&]() {
        for (int i = 12; i >= 0; --i) {
            const int kind = m_nUpgradePlan[i];
            if (kind != kBoosterPrereq[b] && kind != kBoosterKind[b] && ImperiumBuildings(kind) > 1)
                return kind;
        }
        return 0;
    };
    if (k == kKindEnergy) {
        callEnergy(spareKind());
        return;
    }
    if (k > 0) {
        if (m_nFreePads == 0) {
            int r = spareKind();
            if (r <= 0)
                return;
            for (int i = 0; i < m_nSiteCount; ++i) {
                CitadelSite* site = m_pOwnSites[i];
                int pad = site && IsSiteSafe(i) && site->m_occupiedCount >= 2 ? FindPadOfKind(site, r) : -1;
                if (pad >= 0)
                    RecyclePad(site, pad);
            }
        }
        callAndTime(k);
        return;
    }

    // The booster is complete: more of what the Imperium has least of, while pads are free.
    if (m_nFreePads <= 0)
        return;
    k = ChooseBooster();
    if (k == kKindEnergy) {
        callEnergy(0);
    } else if (k > 0) {
        callAndTime(k);
    }
}

void ImperiumAi::RepairWeakPads(int task)
{
    Player* imperium = gPlayers[kImperiumSlot];
    for (int i = 0; i < m_nSiteCount; ++i) {
        CitadelSite* site = m_pOwnSites[i];
        const int pad = m_pWeakestPad[i];
        if (!site || pad < 0 || pad >= site->PadsInUse() || m_pSiteAttackTick[i] <= 0 || m_pRepairBudget[i] <= 0)
            continue;
        Upgrade* u = site->m_pPadUpgrades[pad];
        if (!u || !u->GetStructure())
            continue;
        const int32_t most = u->GetMaxHitPoints();
        const int64_t health = int64_t(u->GetHitPoints()) + u->m_pendingRepair;
        if (most <= 0 || !(float(health) / float(most) < 0.5f))
            continue;
        --m_pRepairBudget[i];
        int64_t amount = most - health;
        const int32_t price = u->GetPrice(imperium);
        if (price < amount)
            amount = price;
        if (amount <= 0)
            continue;
        u->AddRepair(int32_t(amount));
        imperium->Spend(int32_t(amount));
        DebugLog("AI: tick %d repair site %d pad %d by %d\n", int(gGameTick), i, pad, int(amount));
    }
    AdvanceStep(task);
}

void ImperiumAi::RecycleSpentEnergy(int task)
{
    for (int i = 0; i < m_nSiteCount; ++i) {
        CitadelSite* site = m_pOwnSites[i];
        if (!site || site->m_claimValue >= 1 || site->PadsInUse() <= 1)
            continue;
        for (int pad = 1; pad < site->PadsInUse(); ++pad) {
            Upgrade* u = site->m_pPadUpgrades[pad];
            if (u && u->GetKind() == kKindEnergy)
                RecyclePad(site, pad);
        }
    }
    AdvanceStep(task);
}

void ImperiumAi::RetakeCitadel(int task)
{
    const int32_t tick = gGameTick;
    CitadelSite*& target = m_pTaskTarget[task];
    if (m_nTaskPhase[task] == 0) {
        AssessSites(1);
        m_nTowerSlot = -1;
        target = nullptr;
        if (m_nFreeCount > 0) {
            int site = -1;
            for (int i = 0; i < m_nSiteCount && site < 0; ++i)
                if (m_pFreeSites[i] && m_pSiteUnitCount[i] != 0)
                    site = i;
            if (site < 0) {
                AdvanceStep(task);
                return;
            }
            target = m_pFreeSites[site];
            const Vec3 centre = CentreAnyHeight(*target);
            int chosen = -1, last = -1;
            float nearest = FLT_MAX;
            for (int k = kAiSiteSlots - 1; k >= 0; --k) {
                Unit* u = m_pSiteUnits[site][k];
                if (!u || !u->m_pOrders || m_pSiteSlotBusy[site][k])
                    continue;
                last = k;
                float d = DistanceSquaredXZ(u->m_position, centre);
                if (d < nearest) {
                    nearest = d;
                    chosen = k;
                }
            }
            if (chosen < 0)
                chosen = last;
            if (chosen >= 0) {
                Unit* u = m_pSiteUnits[site][chosen];
                u->PushSimpleOrder(kTaskPriority, kOrderTakeCitadel, nullptr);
                u->PushOrder(kTaskPriority, kOrderMoveTo, nullptr, &centre, 0, 0, 0);
                m_pSiteSlotBusy[site][chosen] = 1;
                m_nTowerSlot = chosen;
                DebugLog("AI: tick %d retake site %d slot %d\n", int(tick), site, chosen);
            }
        }
        m_nTaskPhase[task] = 1;
        return;
    }
    const int s = target ? target->m_id : -1;
    if (s < 0 || s >= m_nSiteCount) {
        AdvanceStep(task);
        return;
    }
    if (target->m_owner == gPlayers[kImperiumSlot]) {
        m_pSiteChangeTick[s] = tick;
        if (m_pMineWeapon && s < 32)
            m_nMinedSites |= 1u << s;
    }
    if (int64_t(tick) - m_nTaskTick[task] > kRetakeTicks) {
        AdvanceStep(task);
        return;
    }
    const bool unitLives = m_nTowerSlot >= 0 && m_nTowerSlot < kAiSiteSlots && m_pSiteUnits[s][m_nTowerSlot];
    if (unitLives && !target->m_owner)
        return;
    AdvanceStep(task);
}

void ImperiumAi::FindTowerlessSite(int task)
{
    for (int i = 0; i < m_nSiteCount; ++i) {
        CitadelSite* site = m_pOwnSites[i];
        if (site && !HasTower(site) &&
            int64_t(m_pSiteChangeTick[i]) + gImperiumSettings.m_replaceTowerDelay < gGameTick) {
            m_pTaskTarget[task] = site;
            AdvanceStep(task);
            return;
        }
    }
    FinishTask(task);
}

void ImperiumAi::SendTowerBuilder(int task)
{
    CitadelSite* target = m_pTaskTarget[task];
    const int s = target ? target->m_id : -1;
    if (s < 0 || s >= m_nSiteCount) {
        FinishTask(task);
        return;
    }
    const Vec3 centre = CentreAnyHeight(*target);
    Unit*& escortSlot = m_pEscortUnits[task][0];
    uint32_t& escortGuid = m_nEscortGuids[task][0];
    switch (m_nTaskPhase[task]) {
    case 0: {
        AssessSites(1);
        if (m_pSiteUnitCount[s] == 0) {
            int source = -1;
            float nearest = 0.0f;
            for (int i = 0; i < m_nSiteCount; ++i) {
                CitadelSite* own = m_pOwnSites[i];
                if (!own || !HasTower(own))
                    continue;
                Vec3 c = own->GetCentre();
                float d = ApproxDistance(c.x, c.z, centre.x, centre.z);
                if (source < 0 || d < nearest) {
                    source = i;
                    nearest = d;
                }
            }
            if (source < 0) {
                FinishTask(task);
                return;
            }
            m_nTaskSource[task] = source;
            KeepUnit(escortSlot, escortGuid, CallInUnit(kTypeAav, m_pOwnSites[source]->GetCentre(), false, -1.0f));
            m_nTaskPhase[task] = 1;
            return;
        }
        int slot = -1;
        for (int k = kAiSiteSlots - 1; k >= 0 && slot < 0; --k)
            if (m_pSiteUnits[s][k] && m_pSiteUnits[s][k]->m_pOrders)
                slot = k;
        if (slot < 0)
            return;
        Unit* head = m_pSiteUnits[s][slot];
        for (Unit* u = head; u; u = u->m_pRearLink)
            if (u->m_position.x >= target->m_claimLowerX && u->m_position.x <= target->m_claimUpperX &&
                u->m_position.z >= target->m_claimLowerZ && u->m_position.z <= target->m_claimUpperZ) {
                SendToTake(u, centre);
                AdvanceStep(task);
                return;
            }
        SendToTake(head, centre);
        if (slot != 0) {
            // The group takes slot 0; a group already there moves to the highest free slot.
            if (m_pSiteUnits[s][0]) {
                for (int k = kAiSiteSlots - 1; k > 0; --k)
                    if (!m_pSiteUnits[s][k]) {
                        m_pSiteUnits[s][k] = m_pSiteUnits[s][0];
                        m_pSiteSlotBusy[s][k] = m_pSiteSlotBusy[s][0];
                        break;
                    }
            }
            m_pSiteUnits[s][0] = head;
            m_pSiteSlotBusy[s][0] = m_pSiteSlotBusy[s][slot];
            m_pSiteUnits[s][slot] = nullptr;
            m_pSiteSlotBusy[s][slot] = 0;
        }
        AdvanceStep(task);
        return;
    }
    case 1:
        if (Unit* escort = KeptUnit(escortSlot, escortGuid); !escort)
            AdvanceStep(task);
        else if (escort->m_pOrders)
            m_nTaskPhase[task] = 2;
        return;
    default: {
        Unit* escort = KeptUnit(escortSlot, escortGuid);
        if (!escort) {
            AdvanceStep(task);
            return;
        }
        Unit* old = m_pSiteUnits[s][0];
        escort->m_pRearLink = old;
        if (old)
            old->m_pFrontLink = escort;
        escort->m_pFrontLink = this;
        m_pSiteUnits[s][0] = escort;
        SendToTake(escort, centre);
        m_pSiteSlotBusy[s][0] = 1;
        DebugLog("AI: tick %d tower builder site %d\n", int(gGameTick), s);
        AdvanceStep(task);
        return;
    }
    }
}

void ImperiumAi::RaiseTower(int task)
{
    CitadelSite* target = m_pTaskTarget[task];
    const int s = target ? target->m_id : -1;
    if (s < 0 || s >= m_nSiteCount) {
        AdvanceStep(task);
        return;
    }
    if (HasTower(target) && target->m_pPadUpgrades[0]->GetStructure()) {
        m_pTurretBudget[s] = 3;
        m_pCallinBudget[s] = 10;
        m_pRepairBudget[s] = 2;
        m_pSiteChangeTick[s] = gGameTick;
        DebugLog("AI: tick %d tower raised site %d\n", int(gGameTick), s);
        AdvanceStep(task);
        return;
    }
    AssessSites(1);
    if (m_pSiteUnitCount[s] == 0)
        AdvanceStep(task);
}
