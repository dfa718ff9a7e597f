// The Imperium AI's survey of the map: the planner's split of the sites by owner, the units
// the AI keeps at each site, the free pads and pads with room, spent energy buildings, the
// weakest pads, the sites won and lost since the last survey and which own sites have a
// human tank near.
#include "ai/imperiumai.h"

#include "mission/missionloop.h"
#include "platform/debuglog.h"
#include "player/wraith.h"
#include "units/citadel.h"
#include "units/tanks.h"
#include "units/upgrade.h"
#include "world/objects/proximity.h"
#include "world/sides/citadelplayer.h"
#include "world/sides/humanplayer.h"

namespace {

constexpr int32_t kRecentAttackTicks = 1920;
constexpr int32_t kNextUpgradeDelay = 320;
constexpr int32_t kNextTurretDelay = 160;
// A heavy tank leads three light tanks: it counts as four at a site.
constexpr int32_t kHeavyTankWeight = 4;

int64_t After(int32_t tick, int32_t delay) { return int64_t(tick) + delay; }

// The pad's health ratio: hit points with the repair still due over the maximum. False for
// a pad with no live structure (an empty pad, or one whose structure has gone).
bool PadHealth(const CitadelSite& site, int pad, float* ratio)
{
    Upgrade* u = site.m_pPadUpgrades[pad];
    if (!u || !u->GetStructure())
        return false;
    int32_t max = u->GetMaxHitPoints();
    if (max <= 0)
        return false;
    *ratio = float(int64_t(u->GetHitPoints()) + u->m_pendingRepair) / float(max);
    return true;
}

// A unit at a site by kind: soldiers, AAVs, tanks; a heavy tank counts four, or one when
// it leads a group and has let its escorts go.
void CountKind(const Unit& unit, bool head, int32_t kinds[3])
{
    switch (unit.m_type) {
    case kTypeSoldier:
        ++kinds[0];
        break;
    case kTypeAav:
        ++kinds[1];
        break;
    case kTypeHeavyTank:
    case kTypeSwarmLightTank:
        ++kinds[2];
        break;
    case kTypeSwarmHeavyTank:
        kinds[2] += head && static_cast<const SwarmHeavyTank&>(unit).m_escortState == kEscortsReleased
                        ? 1
                        : kHeavyTankWeight;
        break;
    default:
        break;
    }
}

}  // namespace

void ImperiumAi::AssessSites(int go)
{
    const int32_t tick = gGameTick;
    if (!go || m_nLastAssessTick > tick)
        return;
    const int sites = m_nSiteCount < m_planner.SiteCount() ? m_nSiteCount : m_planner.SiteCount();
    for (int i = 0; i < sites; ++i)
        m_pPrevOwnSites[i] = m_pOwnSites[i] ? 1 : 0;
    m_nLastAssessTick = tick;
    m_planner.Refresh(go != 0);
    m_nOwnCount = m_planner.m_nOwnTotal;
    m_nFreeCount = m_planner.m_nFreeTotal;
    m_nEnemyCount = m_planner.m_nEnemyTotal;

    m_nDeadEnergyPads = m_nSitesWithRoom = m_nFreePads = 0;
    m_bOwnSiteWithoutTower = m_bEnemySiteWithoutTower = 0;
    m_nThreatenedSites = m_nActiveHumans = 0;
    m_bRecentlyAttacked = 0;
    for (int i = 0; i < sites; ++i)
        m_pSiteUnitKinds[i][0] = m_pSiteUnitKinds[i][1] = m_pSiteUnitKinds[i][2] = 0;
    m_fWeakestPadHealth = 1.0f;

    for (int p = 0; p < kThreatPlayers; ++p) {
        auto* human = static_cast<HumanPlayer*>(gPlayers[p]);
        if (human && human->m_active && human->m_pControlledVehicle != human->m_pWraith)
            m_nActiveHumans |= 1u << p;
    }

    for (int i = 0; i < sites; ++i) {
        // The units kept at the site: a slot whose unit is gone is emptied.
        m_pSiteSlotCount[i] = m_pSiteUnitCount[i] = 0;
        for (Unit*& head : m_pSiteUnits[i]) {
            if (head && head->m_guid == 0)
                head = nullptr;
            if (!head)
                continue;
            ++m_pSiteSlotCount[i];
            ++m_pSiteUnitCount[i];
            CountKind(*head, true, m_pSiteUnitKinds[i]);
            for (Unit* follower = head->m_pRearLink; follower; follower = follower->m_pRearLink) {
                ++m_pSiteUnitCount[i];
                CountKind(*follower, false, m_pSiteUnitKinds[i]);
            }
        }

        CitadelSite* site = m_pOwnSites[i];
        if (!site) {
            if (m_pPrevOwnSites[i])
                m_pSiteChangeTick[i] = tick;
            m_pSiteAttackTick[i] = -1;
            m_pWeakestPad[i] = -1;
            m_pTargetTick[i] = tick;
        } else {
            if (!m_pPrevOwnSites[i]) {
                m_pTurretBudget[i] = 6;
                m_pCallinBudget[i] = 20;
                m_pRepairBudget[i] = 2;
                m_nNextUpgradeTick = TickAfter(tick, kNextUpgradeDelay);
                m_nNextTurretTick = TickAfter(tick, kNextTurretDelay);
            }
            const int pads = site->PadsInUse();
            if (pads < 1 || !site->m_pPadUpgrades[0])
                m_bOwnSiteWithoutTower = 1;
            if (site->m_occupiedCount < site->m_padCount && site->m_claimValue > 0)
                ++m_nSitesWithRoom;
            for (int k = 0; k < pads; ++k) {
                Upgrade* u = site->m_pPadUpgrades[k];
                if (!u) {
                    ++m_nFreePads;
                    continue;
                }
                // A structure already gone (its GUID 0) threatens nothing.
                WorldObject* structure = u->GetStructure();
                if (structure && IsNearAnyTank(structure, nullptr)) {
                    if (i < 32)
                        m_nThreatenedSites |= 1u << i;
                    m_pPadThreatTick[i] = tick;
                }
                // The weakest pad: any occupied pad in place of none or an empty one, else
                // the lower ratio; a pad whose structure has gone has none and gives way.
                int32_t& weakest = m_pWeakestPad[i];
                float ratio = 0.0f, weakestRatio = 0.0f;
                if (weakest < 0 || weakest >= pads || !site->m_pPadUpgrades[weakest])
                    weakest = k;
                else if (PadHealth(*site, k, &ratio) &&
                         (!PadHealth(*site, weakest, &weakestRatio) || ratio < weakestRatio))
                    weakest = k;
                if (u->GetKind() == kKindEnergy && site->m_claimValue < 1)
                    ++m_nDeadEnergyPads;
            }
            if (m_pSiteAttackTick[i] > 0 && tick < After(m_pSiteAttackTick[i], kRecentAttackTicks))
                m_bRecentlyAttacked = 1;
        }

        CitadelSite* enemy = m_pEnemySites[i];
        if (enemy && (enemy->PadsInUse() < 1 || !enemy->m_pPadUpgrades[0]))
            m_bEnemySiteWithoutTower = 1;

        // An empty pad has no ratio to give: it is passed over.
        float ratio = 0.0f;
        if (site && m_pWeakestPad[i] >= 0 && m_pWeakestPad[i] < site->PadsInUse() &&
            PadHealth(*site, m_pWeakestPad[i], &ratio) && ratio < m_fWeakestPadHealth)
            m_fWeakestPadHealth = ratio;
    }

    DebugLog("AI: tick %d assess own %d free %d enemy %d threatened %08x\n", int(tick), int(m_nOwnCount),
             int(m_nFreeCount), int(m_nEnemyCount), unsigned(m_nThreatenedSites));
}
