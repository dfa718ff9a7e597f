// The Imperium's planner at work from a site of its own, for the planner's fuzz seeds and
// benchmark: site 0 the Imperium's with a tower controller on its pad 0 (no structure), the
// planner allocated and refreshed, site 1 its first candidate; the site is free again, its
// pad empty, when it goes. The map's sites are made first.
#pragma once
#include "ai/planner.h"
#include "mission/map.h"
#include "support/padupgrade.h"
#include "units/citadel.h"
#include "world/sides/player.h"

struct OwnSitePlanner {
    OwnSitePlanner()
    {
        site->m_owner = gPlayers[kImperiumSlot];
        site->m_pPadUpgrades[0] = &tower;
        planner.Allocate();
        planner.Refresh(true);
        planner.m_pCandidates[0] = gCitadelSites[1];
    }
    ~OwnSitePlanner()
    {
        site->m_pPadUpgrades[0] = nullptr;
        site->m_owner = nullptr;
    }
    OwnSitePlanner(const OwnSitePlanner&) = delete;
    OwnSitePlanner& operator=(const OwnSitePlanner&) = delete;

    CitadelSite* const site = gCitadelSites[0];
    PadUpgrade tower{nullptr, 0, site, 0};
    ImperiumPlanner planner;
};
