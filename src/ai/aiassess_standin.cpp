// STAND-IN until the Imperium's site assessment and its upkeep are built: the assessment
// counts the own, free and enemy sites, splits them into the three site arrays and reads
// the tower flags and free pads from the pads; everything else keeps its set-up value (the
// weakest pad's health 1.0). The upkeep does nothing and no base upgrade is missing.
#include "ai/imperiumai.h"

#include "mission/map.h"
#include "mission/missionloop.h"
#include "units/citadel.h"
#include "world/sides/imperiumplayer.h"

void ImperiumAi::AssessSites(int force)
{
    (void)force;
    m_nLastAssessTick = gGameTick;
    m_nOwnCount = m_nFreeCount = m_nEnemyCount = 0;
    m_bOwnSiteWithoutTower = m_bEnemySiteWithoutTower = 0;
    m_nFreePads = 0;
    if (m_nSiteCount <= 0)
        return;
    Player* imperium = gPlayers[kImperiumSlot];
    m_planner.SplitSites(gCitadelSites, gCitadelSiteCount, imperium);
    for (int s = 0; s < m_nSiteCount; ++s) {
        CitadelSite* site = s < gCitadelSiteCount ? gCitadelSites[s] : nullptr;
        if (!site)
            continue;
        int pads = site->PadsInUse();
        bool tower = pads > 0 && site->m_pPadUpgrades[0];
        if (!site->m_owner) {
            ++m_nFreeCount;
        } else if (site->m_owner == imperium) {
            ++m_nOwnCount;
            if (!tower)
                m_bOwnSiteWithoutTower = 1;
            for (int pad = 1; pad < pads; ++pad)
                if (!site->m_pPadUpgrades[pad])
                    ++m_nFreePads;
        } else {
            ++m_nEnemyCount;
            if (!tower)
                m_bEnemySiteWithoutTower = 1;
        }
    }
}

void ImperiumAi::LaySiteMines() {}

void ImperiumAi::TrackAttackEffect(int, int) {}

int ImperiumAi::FirstMissingUpgrade() { return 0; }
