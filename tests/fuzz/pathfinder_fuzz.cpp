// Fuzz target: the saved pathfinders, in the order the mission record holds them: the area
// pathfinder's record (AreaPathfinder::Save), then the local pathfinder's
// (LocalPathfinder::Save), loaded into the world's two on its open map. A search that
// loads running is continued to its end, as the next ticks would.
#include "fuzz/fuzz.h"
#include "fuzz/fuzzworld.h"
#include "fuzz/pathfinderreplay.h"

#include "world/paths/areapath.h"
#include "world/paths/localpath.h"
#include "world/paths/route.h"

namespace {

template <typename Pathfinder>
void RunToEnd(Pathfinder& pathfinder, Route* out, PathfinderReplay::Run* run)
{
    int id = pathfinder.GetSearchId();
    for (int calls = 0; id != 0 && calls < 400; ++calls) {
        id = pathfinder.RunSearch(id, out);
        run->results.push_back(id);
    }
}

}  // namespace

void ReplayPathfinderRecords(const uint8_t* data, size_t size, PathfinderReplay* replay)
{
    EnterFuzzWorld();
    FuzzStream in(data, size);
    replay->area.loaded = gAreaPathfinder.Load(in.Stream());
    if (replay->area.loaded)
        RunToEnd(gAreaPathfinder, &replay->area.out, &replay->area);
    replay->local.loaded = gLocalPathfinder.Load(in.Stream());
    if (replay->local.loaded)
        RunToEnd(gLocalPathfinder, &replay->local.out, &replay->local);
    gAreaPathfinder.Reset();
    gLocalPathfinder.Reset();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnterFuzzWorld();
    PathfinderReplay replay;
    ReplayPathfinderRecords(data, size, &replay);
    return 0;
}

void WriteFuzzSeeds(FuzzSeeds& seeds)
{
    EnterFuzzWorld();
    seeds.AddRecord("idle", [](SaveStream& s) {
        gAreaPathfinder.Save(s);
        gLocalPathfinder.Save(s);
    });
    Route area, local;
    int areaId = gAreaPathfinder.FindRoute(10, 10, 90, 70, &area, -1.0f);
    if (areaId)
        gAreaPathfinder.RunSearch(areaId, &area);
    int localId = gLocalPathfinder.FindCellPath(40, 40, 70, 60, &local, -1.0f);
    if (localId)
        gLocalPathfinder.RunSearch(localId, &local);
    seeds.AddRecord("searches_half_way", [](SaveStream& s) {
        gAreaPathfinder.Save(s);
        gLocalPathfinder.Save(s);
    });
    gAreaPathfinder.Reset();
    int exploreId = gAreaPathfinder.ExploreFrom(60, 60, 9.0f, &area);
    if (exploreId)
        gAreaPathfinder.RunSearch(exploreId, &area);
    seeds.AddRecord("exploring_with_candidates", [](SaveStream& s) {
        gAreaPathfinder.Save(s);
        gLocalPathfinder.Save(s);
    });
    gAreaPathfinder.Reset();
    gLocalPathfinder.Reset();
}
