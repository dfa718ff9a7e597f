// The Imperium's planner. STAND-IN: the split of the map's sites by owner into the three
// site arrays and the last failed squad target with its repeat count, until the planner's
// candidate scoring, route traces and saved state are built.
#pragma once
#include <cstdint>

class CitadelSite;
class Player;

class ImperiumPlanner {
public:
    ImperiumPlanner() = default;
    ~ImperiumPlanner();
    ImperiumPlanner(const ImperiumPlanner&) = delete;
    ImperiumPlanner& operator=(const ImperiumPlanner&) = delete;

    // Makes the three site arrays for the map's site count, every entry null.
    void InitSites(int sites);
    // Entry s of each array: the site when the owner holds it, when nobody does, or when
    // another player does; null in the other two.
    void SplitSites(CitadelSite* const* sites, int count, const Player* owner);

    CitadelSite** m_pOwnSites = nullptr;
    CitadelSite** m_pFreeSites = nullptr;
    CitadelSite** m_pEnemySites = nullptr;
    int32_t m_nSites = 0;
    int32_t m_nFailedTarget = -1;   // site index, -1 none
    int32_t m_nFailedCount = 0;

private:
    void FreeSites();
};
