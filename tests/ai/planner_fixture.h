// The planner's world: the players, a table of sites the test lays out (claim squares of
// 2000 round a centre, owners, towers, pads) and a fake sliced pathfinder in the AI's
// pathfinder's place, whose searches end after the slices and with the route the test
// planned for their start cell.
#pragma once
#include "world/player_fixture.h"

#include "ai/aipathfinder.h"
#include "ai/planner.h"
#include "mission/map.h"
#include "support/padupgrade.h"
#include "units/citadel.h"

#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

class FakePathfinder : public AiPathfinder {
public:
    // A search that starts at a cell: the calls it takes (1: it ends in the start call), the
    // cost of its route and where the route ends, from the goal cell.
    struct Plan {
        int calls = 1;
        float cost = 10.0f;
        int endDx = 0, endDz = 0;
    };
    struct Start {
        int startX, startZ, goalX, goalZ;
        float maxCost;
    };

    int FindRoute(uint8_t startX, uint8_t startZ, uint8_t goalX, uint8_t goalZ, Route* out, float maxCost) override
    {
        m_starts.push_back({startX, startZ, goalX, goalZ, maxCost});
        m_id = ++m_counter;
        const Plan* plan = PlanFor(m_starts.back());
        m_left = plan ? plan->calls - 1 : 0;
        return m_left > 0 ? m_id : Finish(out);
    }
    int ContinueRoute(int, Route* out) override
    {
        ++m_continues;
        return --m_left > 0 ? m_id : Finish(out);
    }
    int GetSearchId() const override { return m_id; }
    void Release() override
    {
        ++m_releases;
        m_id = 0;
    }

    // The waves' and hunts' searches are the task fixture's; here they end at once, empty.
    int FindRouteForSide(uint8_t, uint8_t, uint8_t, uint8_t, float, Route* out, int, int, float, int32_t) override
    {
        out->Clear();
        return 0;
    }
    int ExploreFrom(uint8_t, uint8_t, float, Route* out) override
    {
        out->Clear();
        return 0;
    }
    int LastCandidate() const override { return -1; }
    int PickRouteAwayFrom(Route&, Route*, int) override { return 0; }
    Route* PickRandomRoute() override { return nullptr; }

    // A search of someone else's holds the pathfinder.
    void Busy() { m_id = ++m_counter; }

    // By start cell and goal cell, goal (-1, -1) for any; a search without a plan fails.
    std::map<std::tuple<int, int, int, int>, Plan> m_plans;
    std::vector<Start> m_starts;
    int m_continues = 0, m_releases = 0;

private:
    const Plan* PlanFor(const Start& s) const
    {
        auto at = m_plans.find({s.startX, s.startZ, s.goalX, s.goalZ});
        if (at == m_plans.end())
            at = m_plans.find({s.startX, s.startZ, -1, -1});
        return at == m_plans.end() ? nullptr : &at->second;
    }
    // The route of the search that started last: from its start to the planned end, unless
    // it has no plan or costs the limit or more (the search gives up).
    int Finish(Route* out)
    {
        m_id = 0;
        out->Clear();
        const Start& s = m_starts.back();
        const Plan* plan = PlanFor(s);
        if (!plan || (s.maxCost >= 0.0f && plan->cost >= s.maxCost))
            return 0;
        out->AppendCell(uint8_t(s.startX), uint8_t(s.startZ), 0.0f, 0);
        out->AppendCell(uint8_t(s.goalX + plan->endDx), uint8_t(s.goalZ + plan->endDz), 0.0f, 0);
        out->m_cost = plan->cost;
        return 0;
    }

    int m_id = 0, m_counter = 100, m_left = 0;
};

class PlannerWorld : public PlayerWorld {
protected:
    void SetUp() override
    {
        PlayerWorld::SetUp();
        gAiPathfinder = &pathfinder;
    }
    void TearDown() override
    {
        Clear();
        gAiPathfinder = &GameAreaPathfinder();
        PlayerWorld::TearDown();
    }

    // No sites, and a fake pathfinder that has planned and run nothing: the next case's.
    void Clear()
    {
        // The towers are the test's, not the sites' to free.
        for (auto& site : sites)
            for (Upgrade*& u : site->m_pPadUpgrades)
                u = nullptr;
        sites.clear();
        towers.clear();
        table.clear();
        gCitadelSites = nullptr;
        gCitadelSiteCount = 0;
        pathfinder = FakePathfinder();
    }

    // Site id with its claim square round (x, z), its pad count (the tower's included),
    // its owner slot (-1 nobody) and, when owned, its tower.
    CitadelSite* Site(float x, float z, int pads = 1, int owner = -1, bool tower = true)
    {
        auto site = std::make_unique<CitadelSite>();
        site->m_id = int32_t(sites.size());
        site->m_claimLowerX = x - 1000.0f;
        site->m_claimUpperX = x + 1000.0f;
        site->m_claimLowerZ = z - 1000.0f;
        site->m_claimUpperZ = z + 1000.0f;
        site->m_padCount = int16_t(pads);
        site->m_owner = owner >= 0 ? gPlayers[owner] : nullptr;
        if (owner >= 0 && tower) {
            towers.push_back(std::make_unique<PadUpgrade>(nullptr, 0, site.get(), 0));
            site->m_pPadUpgrades[0] = towers.back().get();
        }
        sites.push_back(std::move(site));
        table.assign(sites.size(), nullptr);
        for (size_t i = 0; i < sites.size(); ++i)
            table[i] = sites[i].get();
        gCitadelSites = table.data();
        gCitadelSiteCount = int16_t(table.size());
        return table.back();
    }

    // The planner over the sites laid out, refreshed, its candidates the sites given.
    void Ready(ImperiumPlanner& planner, std::vector<CitadelSite*> candidates)
    {
        planner.Allocate();
        planner.Refresh(true);
        ASSERT_LE(candidates.size(), size_t(planner.SiteCount()));
        for (size_t i = 0; i < candidates.size(); ++i)
            planner.m_pCandidates[i] = candidates[i];
    }

    // The area cell of a site's centre.
    static std::pair<int, int> Cell(const CitadelSite* site)
    {
        return {int((site->m_claimLowerX + site->m_claimUpperX) * 0.5f) / 1024,
                int((site->m_claimLowerZ + site->m_claimUpperZ) * 0.5f) / 1024};
    }
    // The route of a search from the target's cell (to any origin, or to the origin's cell).
    void PlanRoute(const CitadelSite* target, FakePathfinder::Plan plan, const CitadelSite* origin = nullptr)
    {
        auto [x, z] = Cell(target);
        auto [gx, gz] = origin ? Cell(origin) : std::pair<int, int>{-1, -1};
        pathfinder.m_plans[{x, z, gx, gz}] = plan;
    }

    // Search or Step called until it finishes; the calls it took (at most limit).
    template <typename Call>
    static int RunToEnd(Call call, int limit = 1000)
    {
        int calls = 1;
        while (call() == 1 && calls < limit)
            ++calls;
        return calls;
    }

    // The cells of a route, first to last.
    static std::vector<std::pair<int, int>> Cells(Route& route)
    {
        std::vector<std::pair<int, int>> cells;
        for (RouteChunk* c = route.StartWalk(); c; c = c->NextCell())
            cells.emplace_back(c->m_x[c->m_readIndex], c->m_z[c->m_readIndex]);
        return cells;
    }

    FakePathfinder pathfinder;
    std::vector<std::unique_ptr<CitadelSite>> sites;
    std::vector<std::unique_ptr<PadUpgrade>> towers;
    std::vector<CitadelSite*> table;
};
