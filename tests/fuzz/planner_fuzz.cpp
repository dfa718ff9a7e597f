// Fuzz target: the Imperium planner's saved record (ImperiumPlanner::Save), loaded into a
// planner made for the fuzz world's citadels. A record that loads goes on with its search on
// the world's area pathfinder, from one origin and from every own site, as the AI's next
// visits would.
#include "fuzz/fuzz.h"
#include "fuzz/fuzzworld.h"

#include "ai/planner.h"
#include "mission/map.h"
#include "mission/missionloop.h"
#include "support/ownsiteplanner.h"
#include "support/padupgrade.h"
#include "units/citadel.h"
#include "world/paths/areapath.h"
#include "world/sides/player.h"

namespace {

constexpr int kCalls = 300;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnterFuzzWorld();
    FuzzStream in(data, size);
    ImperiumPlanner planner;
    planner.Allocate();
    FuzzCheck(planner.SiteCount() == kFuzzCitadels);
    if (planner.Load(in.Stream())) {
        CitadelSite* target = nullptr;
        Route route;
        for (int call = 0; call < kCalls && planner.Step(&target, &route); ++call) {
        }
        FuzzCheck(!target || (target->m_id >= 0 && target->m_id < kFuzzCitadels));
        // Abandoning the search frees the pathfinder it held.
        planner.Reset();
        FuzzCheck(gAreaPathfinder.GetSearchId() == 0);
        const Vec3 origin = {40000.0f, 0.0f, 40000.0f};
        for (int call = 0; call < kCalls && planner.Search(&target, origin, &route); ++call) {
        }
        planner.Reset();
        FuzzCheck(gAreaPathfinder.GetSearchId() == 0);
    }
    gAreaPathfinder.Reset();
    return 0;
}

void WriteFuzzSeeds(FuzzSeeds& seeds)
{
    EnterFuzzWorld();
    ImperiumPlanner fresh;
    fresh.Allocate();
    seeds.AddRecord("fresh", [&](SaveStream& s) { fresh.Save(s); });

    // Site 0 the Imperium's with its tower, the other two the candidates: a search from it
    // saved half way, and the search at its end.
    OwnSitePlanner own;
    ImperiumPlanner& planner = own.planner;
    planner.m_pCandidates[1] = gCitadelSites[2];
    planner.m_nFailedTarget = 2;
    planner.m_nFailedCount = 1;
    CitadelSite* target = nullptr;
    Route route;
    for (int call = 0; call < 3; ++call)
        planner.Step(&target, &route);
    seeds.AddRecord("half_way", [&](SaveStream& s) { planner.Save(s); });
    for (int call = 0; call < kCalls && planner.Step(&target, &route); ++call) {
    }
    seeds.AddRecord("finished", [&](SaveStream& s) { planner.Save(s); });
    gAreaPathfinder.Reset();
}
