// The pathfinders on a generated 256 x 256 terrain with hills, cliffs and blocked patches:
// local and area searches run to their end (searches per second, slices per search and
// operations per slice), reachability tests and the obstacle map build of map load.
#include "render/terrain.h"
#include "world/areapath.h"
#include "world/localpath.h"
#include "world/route.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

uint32_t sSeed = 12345;

int NextRandom(int n)
{
    sSeed = sSeed * 1103515245u + 12345u;
    return int((sSeed >> 16) % uint32_t(n));
}

// Rolling hills steep enough in places to fail the slope rule, plus blocked blobs.
void GenerateTerrain()
{
    static bool made = false;
    if (made)
        return;
    made = true;
    AllocTerrainCells();
    for (int z = 0; z < 256; ++z) {
        for (int x = 0; x < 256; ++x) {
            double h = 1800.0 * std::sin(x * 0.09) * std::cos(z * 0.07) + 900.0 * std::sin((x + 2 * z) * 0.21);
            TerrainCellAt(x, z).height = int16_t(h);
        }
    }
    for (int blob = 0; blob < 220; ++blob) {
        int cx = NextRandom(256), cz = NextRandom(256), r = 1 + NextRandom(4);
        for (int dz = -r; dz <= r; ++dz)
            for (int dx = -r; dx <= r; ++dx)
                if (dx * dx + dz * dz <= r * r)
                    TerrainCellAt(cx + dx, cz + dz).flags |= kTerrainBlocked;
    }
    InitRoutePools(1000, 2000);
    gAreaPathfinder.BuildAreaGrid();
}

// Pairs of free cells of a grid, a given distance range apart on each axis.
std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> FreePairs(int count, int grid, int minApart,
                                                                           int maxApart, bool area)
{
    auto blocked = [&](int x, int z) {
        return area ? gAreaPathfinder.IsBaseBlocked(x, z) : gLocalPathfinder.IsBlocked(x, z);
    };
    std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> pairs;
    while (int(pairs.size()) < count) {
        int sx = NextRandom(grid), sz = NextRandom(grid);
        int gx = sx + minApart + NextRandom(maxApart - minApart + 1) * (NextRandom(2) ? 1 : -1);
        int gz = sz + NextRandom(maxApart + 1) * (NextRandom(2) ? 1 : -1);
        if (gx < 0 || gx >= grid || gz < 0 || gz >= grid || blocked(sx, sz) || blocked(gx, gz))
            continue;
        pairs.push_back({{sx, sz}, {gx, gz}});
    }
    return pairs;
}

struct SliceCounts {
    int64_t searches = 0;
    int64_t slices = 0;
    int64_t ops = 0;
};

void Report(benchmark::State& state, const SliceCounts& c)
{
    state.SetItemsProcessed(c.searches);
    state.counters["slices/search"] = benchmark::Counter(double(c.slices) / double(c.searches));
    state.counters["ops/slice"] = benchmark::Counter(double(c.ops) / double(c.slices));
}

// Counts the slice a search just ran, then runs it to its end, counting every slice.
template <class Pathfinder>
void FinishSearch(Pathfinder& finder, int id, Route* out, SliceCounts& c)
{
    c.slices += 1;
    c.ops += finder.m_sliceOps;
    while (id) {
        id = finder.RunSearch(id, out);
        c.slices += 1;
        c.ops += finder.m_sliceOps;
    }
    ++c.searches;
}

void BM_LocalSearch(benchmark::State& state)
{
    GenerateTerrain();
    auto pairs = FreePairs(256, 256, int(state.range(0)) / 2, int(state.range(0)), false);
    Route out;
    SliceCounts c;
    size_t i = 0;
    for (auto _ : state) {
        auto [s, g] = pairs[i++ % pairs.size()];
        int id = gLocalPathfinder.FindCellPath(uint8_t(s.first), uint8_t(s.second), uint8_t(g.first),
                                               uint8_t(g.second), &out, -1.0f);
        FinishSearch(gLocalPathfinder, id, &out, c);
        benchmark::DoNotOptimize(out.m_heuristic);
    }
    Report(state, c);
}
BENCHMARK(BM_LocalSearch)->Arg(16)->Arg(40)->Arg(63);

void BM_AreaFindRoute(benchmark::State& state)
{
    GenerateTerrain();
    auto pairs = FreePairs(128, 128, int(state.range(0)) / 2, int(state.range(0)), true);
    Route out;
    SliceCounts c;
    size_t i = 0;
    for (auto _ : state) {
        auto [s, g] = pairs[i++ % pairs.size()];
        int id = gAreaPathfinder.FindRoute(uint8_t(s.first), uint8_t(s.second), uint8_t(g.first),
                                           uint8_t(g.second), &out, -1.0f);
        FinishSearch(gAreaPathfinder, id, &out, c);
        benchmark::DoNotOptimize(out.m_heuristic);
    }
    Report(state, c);
}
BENCHMARK(BM_AreaFindRoute)->Arg(20)->Arg(60)->Arg(120);

void BM_AreaExplore(benchmark::State& state)
{
    GenerateTerrain();
    auto pairs = FreePairs(128, 128, 0, 0, true);
    Route out;
    SliceCounts c;
    size_t i = 0;
    for (auto _ : state) {
        auto [s, g] = pairs[i++ % pairs.size()];
        int id = gAreaPathfinder.ExploreFrom(uint8_t(s.first), uint8_t(s.second), float(state.range(0)), &out);
        FinishSearch(gAreaPathfinder, id, &out, c);
        benchmark::DoNotOptimize(gAreaPathfinder.PickRandomRoute());
    }
    Report(state, c);
}
BENCHMARK(BM_AreaExplore)->Arg(10)->Arg(30);

void BM_IsReachable(benchmark::State& state)
{
    GenerateTerrain();
    auto pairs = FreePairs(256, 256, 20, 60, false);
    size_t i = 0;
    int reached = 0;
    for (auto _ : state) {
        auto [s, g] = pairs[i++ % pairs.size()];
        reached += gLocalPathfinder.IsReachable(uint8_t(s.first), uint8_t(s.second), uint8_t(g.first),
                                                uint8_t(g.second));
    }
    benchmark::DoNotOptimize(reached);
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_IsReachable);

void BM_BuildBlockMap(benchmark::State& state)
{
    GenerateTerrain();
    for (auto _ : state) {
        gLocalPathfinder.BuildBlockMap();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BuildBlockMap);

} // namespace
