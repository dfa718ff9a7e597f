// STAND-IN until the Imperium planner is built: its site arrays.
#include "ai/planner.h"

#include "units/citadel.h"

// Sorts citadel sites by owner into three parallel arrays that keep each site's index; InitSites
// must size them before SplitSites can fill them.
ImperiumPlanner::~ImperiumPlanner() { FreeSites(); }

void ImperiumPlanner::FreeSites()
{
    // Only the pointer arrays are deleted, not the sites they point to.
    delete[] m_pOwnSites;
    delete[] m_pFreeSites;
    delete[] m_pEnemySites;
    m_pOwnSites = m_pFreeSites = m_pEnemySites = nullptr;
    m_nSites = 0;
}

void ImperiumPlanner::InitSites(int sites)
{
    // Runs before the size check, so zero or less leaves null arrays and a count of 0.
    FreeSites();
    if (sites <= 0)
        return;
    m_nSites = sites;
    m_pOwnSites = new CitadelSite*[sites]();
    m_pFreeSites = new CitadelSite*[sites]();
    m_pEnemySites = new CitadelSite*[sites]();
}

void ImperiumPlanner::SplitSites(CitadelSite* const* sites, int count, const Player* owner)
{
    for (int s = 0; s < m_nSites; ++s) {
        // With 5 slots and a count of 3, slots 3 and 4 become null in all three arrays.
        CitadelSite* site = sites && s < count ? sites[s] : nullptr;
        m_pOwnSites[s] = site && site->m_owner == owner ? site : nullptr;
        m_pFreeSites[s] = site && !site->m_owner ? site : nullptr;
        m_pEnemySites[s] = site && site->m_owner && site->m_owner != owner ? site : nullptr;
    }
}
