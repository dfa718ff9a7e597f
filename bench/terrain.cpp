// The terrain's point queries over the demo map, each as a ratio to one pass that only reads
// the cell under every point, and the demo terrain loaded from its tile packs as a ratio to
// loading it from its tile bitmaps. Both sides of each ratio are measured in the same run.
#include "render/depthgrid.h"
#include "render/terrain.h"
#include "render/terrainheight.h"
#include "support/demoterrain.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

DemoLandscape& Demo() { return LoadedDemoLandscape(); }

struct Point {
    float x, z;
};

const std::vector<Point>& Points()
{
    static std::vector<Point> points = [] {
        std::vector<Point> v(1000000);
        uint32_t s = 2024;
        for (Point& p : v) {
            s = s * 1103515245u + 12345u;
            p.x = float(s >> 8) * (131072.0f / 16777216.0f);
            s = s * 1103515245u + 12345u;
            p.z = float(s >> 8) * (131072.0f / 16777216.0f);
        }
        return v;
    }();
    return points;
}

// The baseline: the height of the cell under every point, read and summed.
double CellPass(const std::vector<Point>& points)
{
    auto start = Clock::now();
    int sum = 0;
    for (const Point& p : points)
        sum += gTerrainCells[((int(p.z) >> 9) << 8) | (int(p.x) >> 9)].height;
    benchmark::DoNotOptimize(sum);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs the query pass under the benchmark's clock and the cell pass beside it, and reports
// the ratio of their times.
template <typename Pass>
void QueryAgainstCells(benchmark::State& state, Pass pass)
{
    if (!gTerrainCells) {
        state.SkipWithError("the demo terrain did not load");
        return;
    }
    const std::vector<Point>& points = Points();
    double query = 0.0, cells = 0.0;
    for (auto _ : state) {
        auto start = Clock::now();
        pass(points);
        query += std::chrono::duration<double>(Clock::now() - start).count();
        state.PauseTiming();
        cells += CellPass(points);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(points.size()));
    state.counters["ratio_to_cell_pass"] = cells > 0.0 ? query / cells : 0.0;
}

}  // namespace

static void BM_GetTerrainHeight(benchmark::State& state)
{
    Demo();
    QueryAgainstCells(state, [](const std::vector<Point>& points) {
        float sum = 0.0f;
        for (const Point& p : points)
            sum += GetTerrainHeight(p.x, p.z);
        benchmark::DoNotOptimize(sum);
    });
}
BENCHMARK(BM_GetTerrainHeight)->Unit(benchmark::kMillisecond);

static void BM_GetTerrainNormal(benchmark::State& state)
{
    Demo();
    QueryAgainstCells(state, [](const std::vector<Point>& points) {
        float sum = 0.0f, n[3];
        for (const Point& p : points) {
            GetTerrainNormal(n, p.x, p.z);
            sum += n[0] + n[2];
        }
        benchmark::DoNotOptimize(sum);
    });
}
BENCHMARK(BM_GetTerrainNormal)->Unit(benchmark::kMillisecond);

static void BM_GetDepthAt(benchmark::State& state)
{
    Demo();
    LoadDepthGrid();
    QueryAgainstCells(state, [](const std::vector<Point>& points) {
        float sum = 0.0f;
        for (const Point& p : points)
            sum += GetDepthAt(p.x, p.z);
        benchmark::DoNotOptimize(sum);
    });
}
BENCHMARK(BM_GetDepthAt)->Unit(benchmark::kMillisecond);

// Loading the terrain block from the packs, with the load from the bitmaps beside it.
static void BM_LoadTerrainFromPacks(benchmark::State& state)
{
    DemoLandscape& demo = Demo();
    double packs = 0.0, bitmaps = 0.0;
    for (auto _ : state) {
        auto start = Clock::now();
        bool ok = demo.Load(true);
        packs += std::chrono::duration<double>(Clock::now() - start).count();
        state.PauseTiming();
        auto second = Clock::now();
        ok = demo.Load(false) && ok;
        bitmaps += std::chrono::duration<double>(Clock::now() - second).count();
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("the demo terrain did not load");
            return;
        }
    }
    state.counters["ratio_to_bitmaps"] = bitmaps > 0.0 ? packs / bitmaps : 0.0;
    demo.Load(true);
}
BENCHMARK(BM_LoadTerrainFromPacks)->Unit(benchmark::kMillisecond);
