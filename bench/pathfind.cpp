// The pathfinders on generated 256 x 256 terrains: local and area searches run to their end
// (searches per second, slices per search and operations per slice), the corner-to-corner
// area search on three maps against a breadth-first flood of the area grid measured in the
// same run, a thousand units ordered to move in one tick against the same tick with no
// order, reachability tests and the obstacle map build of map load.
#include "support/flatworld.h"
#include "mission/missionloop.h"
#include "platform/nodepool.h"
#include "render/terrain.h"
#include "world/paths/areapath.h"
#include "world/paths/localpath.h"
#include "world/objects/objtype.h"
#include "world/units/order.h"
#include "world/sides/player.h"
#include "world/paths/route.h"
#include "world/units/unit.h"
#include "world/maths/util3d.h"

#include "../tests/world/pathterrain.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {


// The maps of the pathfinder tests, built when first asked for and whenever another one was
// in use.
void UseMap(int kind)
{
    static int current = -1;
    static bool pools = false;
    if (!pools) {
        InitRoutePools(1000, 2000);
        pools = true;
    }
    if (current == kind)
        return;
    current = kind;
    MakePathTerrain(kind);
    gAreaPathfinder.BuildAreaGrid();
}

void GenerateTerrain()
{
    UseMap(kPathHills);
}

// Pairs of free cells of a grid, a given distance range apart on each axis.
std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> FreePairs(int count, int grid, int minApart,
                                                                           int maxApart, bool area)
{
    // The same pairs every time the benchmark runs them.
    PathRandom random{12345};
    auto NextRandom = [&](int n) { return random.Next(n); };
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

// ---- the corner-to-corner area search against a flood of the grid ----

using Clock = std::chrono::steady_clock;

double MicrosSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

// One breadth-first flood of the area grid from a cell with the searches' step rule (eight
// neighbours, a diagonal only past two free side cells), each reachable cell visited once:
// the floor for any search that may visit every cell. The grid has a blocked frame of one
// cell, so no step needs a bounds test. Leaves the cells reached marked 2 in sFlooded.
constexpr int kFramed = kAreaGrid + 2;
uint8_t sFlooded[kFramed * kFramed];

int FloodAreaGrid(int sx, int sz)
{
    static uint16_t queue[kAreaGrid * kAreaGrid];
    static const int kStep[8] = {-1, -kFramed, 1, kFramed, -1 - kFramed, 1 - kFramed, 1 + kFramed, -1 + kFramed};
    // The bits of the area grid as bytes, eight at a time: byte i of an entry is bit i of its
    // index.
    static const auto kBytesOfBits = [] {
        std::array<uint64_t, 256> bytes{};
        for (int bits = 0; bits < 256; ++bits)
            for (int i = 0; i < 8; ++i)
                bytes[size_t(bits)] |= uint64_t((bits >> i) & 1) << (8 * i);
        return bytes;
    }();
    memset(sFlooded, 1, sizeof sFlooded);
    for (int z = 0; z < kAreaGrid; ++z)
        for (int b = 0; b < kAreaGrid / 8; ++b)
            memcpy(&sFlooded[(z + 1) * kFramed + 1 + 8 * b], &kBytesOfBits[gAreaPathfinder.m_baseGrid[z * 16 + b]], 8);
    int head = 0, tail = 0;
    int start = (sz + 1) * kFramed + sx + 1;
    queue[tail++] = uint16_t(start);
    sFlooded[start] = 2;
    while (head < tail) {
        int cell = queue[head++];
        for (int i = 0; i < 8; ++i) {
            int n = cell + kStep[i];
            if (sFlooded[n])
                continue;
            // A diagonal passes its two side cells: the straight steps i - 4 and i - 3.
            if (i >= 4 && (sFlooded[cell + kStep[i - 4]] & 1 || sFlooded[cell + kStep[(i - 3) & 3]] & 1))
                continue;
            sFlooded[n] = 2;
            queue[tail++] = uint16_t(n);
        }
    }
    return tail;
}

// The area cell nearest (x, z) of those that pass a test.
template <class Test>
std::pair<int, int> NearestCell(int x, int z, Test test)
{
    std::pair<int, int> best = {x, z};
    int bestD2 = 1 << 30;
    for (int cz = 0; cz < kAreaGrid; ++cz)
        for (int cx = 0; cx < kAreaGrid; ++cx) {
            int d2 = (cx - x) * (cx - x) + (cz - z) * (cz - z);
            if (d2 < bestD2 && test(cx, cz)) {
                best = {cx, cz};
                bestD2 = d2;
            }
        }
    return best;
}

// A search from near one corner of the area grid to near the opposite one, run to its end:
// the total of its slices (each the fastest seen over the iterations, the search being the
// same every time), its first and dearest slice, and the total as a multiple of the flood.
void BM_AreaCornerToCorner(benchmark::State& state)
{
    UseMap(int(state.range(0)));
    // The corners of the part of the grid connected to its middle.
    auto middle = NearestCell(64, 64, [](int x, int z) { return !gAreaPathfinder.IsBaseBlocked(x, z); });
    FloodAreaGrid(middle.first, middle.second);
    auto flooded = [](int x, int z) { return sFlooded[(z + 1) * kFramed + x + 1] == 2; };
    auto [sx, sz] = NearestCell(2, 2, flooded);
    auto [gx, gz] = NearestCell(125, 125, flooded);
    int visited = 0;
    double flood = 1e30;
    std::vector<double> slices;
    auto keep = [&](size_t i, double us) {
        if (slices.size() <= i)
            slices.push_back(us);
        else
            slices[i] = std::min(slices[i], us);
    };
    Route out;
    // One search first, so that the pools are warm as in a running game.
    for (int id = gAreaPathfinder.FindRoute(uint8_t(sx), uint8_t(sz), uint8_t(gx), uint8_t(gz), &out, -1.0f); id;)
        id = gAreaPathfinder.RunSearch(id, &out);
    // The flood runs in every iteration next to the search, so that both are the fastest of as
    // many runs taken over the same spell of the machine's load; it is timed the second time,
    // warm, as every slice of the search but the first runs after a slice of the search.
    for (auto _ : state) {
        size_t n = 0;
        FloodAreaGrid(sx, sz);
        auto t0 = Clock::now();
        visited = FloodAreaGrid(sx, sz);
        flood = std::min(flood, MicrosSince(t0));
        t0 = Clock::now();
        int id = gAreaPathfinder.FindRoute(uint8_t(sx), uint8_t(sz), uint8_t(gx), uint8_t(gz), &out, -1.0f);
        keep(n++, MicrosSince(t0));
        while (id) {
            t0 = Clock::now();
            id = gAreaPathfinder.RunSearch(id, &out);
            keep(n++, MicrosSince(t0));
        }
        benchmark::DoNotOptimize(out.m_heuristic);
    }
    double total = 0.0, dearest = 0.0;
    for (double us : slices) {
        total += us;
        dearest = std::max(dearest, us);
    }
    state.counters["cells"] = double(out.CellCount());
    state.counters["flooded"] = double(visited);
    state.counters["slices"] = double(slices.size());
    state.counters["total_us"] = total;
    state.counters["flood_us"] = flood;
    state.counters["x_flood"] = total / flood;
    state.counters["first_us"] = slices[0];
    state.counters["max_us"] = dearest;
    state.counters["max_x_first"] = dearest / slices[0];
}
BENCHMARK(BM_AreaCornerToCorner)->ArgName("map")->Arg(kPathHills)->Arg(kPathBlobs)->Arg(kPathOpen)->Unit(benchmark::kMicrosecond);

// ---- a thousand units ordered to move in one tick ----

float CellCentre512(int cell) { return float(cell * 512 + 256); }

// Flat ground crossed by long walls along z with gaps, and a thousand units of the Imperium
// standing a few cells before the walls, each with two goals the same distance behind its
// wall. The units have no step of their own, so they stay where they stand.
struct OrderedCrowd {
    static constexpr int kWalls = 7;

    explicit OrderedCrowd(int count)
    {
        BuildTrigTables();
        BuildReciprocalTable();
        FillRandomTable();
        BuildObjectTypeTable();
        gObjectRecordPool.Init(5, kNodeObjectRecord, 5);
        AllocTerrainCells();
        gLocalPathfinder.Reset();
        gLocalPathfinder.BuildBlockMap();
        for (int w = 0; w < kWalls; ++w)
            for (int z = 4; z < 252; ++z)
                if (z % 40 >= 6)
                    gLocalPathfinder.SetBlocked(Wall(w), z, true);
        bench::MakePlayers(false);
        prototype = bench::TankSizedPrototype<Unit>();
        for (int i = 0; i < count; ++i) {
            int wall = Wall(i % kWalls);
            int z = 8 + (i / kWalls) * 240 / (count / kWalls + 1);
            auto* u = new Unit(prototype);
            u->Place(gPlayers[8]->NewGlobalGuid(), Vec3{CellCentre512(wall - 12), 50.0f, CellCentre512(z)}, 0, 0, 0);
            gPlayers[8]->AddObject(u);
            units.push_back(u);
            goals.push_back({Vec3{CellCentre512(wall + 12), 0.0f, CellCentre512(z)},
                             Vec3{CellCentre512(wall + 12), 0.0f, CellCentre512(z + 1)}});
        }
    }
    ~OrderedCrowd()
    {
        UnlinkActivePlayers();
        for (Unit* u : units)
            delete u;
        delete prototype;
        DeletePlayers();
        gObjectRecordPool.FreeAll();
        FreeOrderPool();
        gLocalPathfinder.Reset();
        FreeTerrain();
    }
    static int Wall(int w) { return 30 + 32 * w; }
    // Every unit is ordered to one of its goals behind the wall, turn by turn.
    void OrderAll()
    {
        leg ^= 1;
        for (size_t i = 0; i < units.size(); ++i) {
            Vec3 goal = goals[i][leg];
            units[i]->CommandMoveTo(goal);
        }
    }
    Unit* prototype;
    std::vector<Unit*> units;
    std::vector<std::array<Vec3, 2>> goals;
    int leg = 1;
};

// The tick in which every unit is given a move order (each plans its route with the local
// pathfinder), as a multiple of the following tick with no order: the fastest of each over
// the iterations, the load of the machine coming and going.
void BM_UnitsOrderedAtOnce(benchmark::State& state)
{
    OrderedCrowd crowd(int(state.range(0)));
    double ordered = 1e30, plain = 1e30;
    for (auto _ : state) {
        auto t0 = Clock::now();
        crowd.OrderAll();
        ++gGameTick;
        TickActivePlayers();
        double us = MicrosSince(t0);
        state.SetIterationTime(us * 1e-6);
        ordered = std::min(ordered, us);
        t0 = Clock::now();
        ++gGameTick;
        TickActivePlayers();
        plain = std::min(plain, MicrosSince(t0));
    }
    state.counters["ordered_us"] = ordered;
    state.counters["unordered_us"] = plain;
    state.counters["x_unordered"] = ordered / plain;
    gGameTick = 0;
}
BENCHMARK(BM_UnitsOrderedAtOnce)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
