// One game tick of the demo mission, set up by the mission's own set-up: the mission as its
// set-up leaves it (the empty tick), and with 100, 1000, 2000 and 5000 heavy tanks of three
// sides, half guarding their place and half driving back and forth, each with the mission's
// own players, grid and pathfinders. Each size reports tick(N) against one memset pass over
// the 640 x 480 colour and depth buffers (vs_memset) and against the empty tick
// (ratio_to_empty), both measured in the same run in the thread's processor time, and the
// cost of one unit, (tick(N) - tick(empty)) / N, in nanoseconds. BM_MissionTickGrowth
// measures every size in one run and prints the growth of the units' share,
// tick(N) - tick(empty) ~ N^k, from 100 to 5000. BM_TickTrace plays the 1000-tank battle for
// 2000 ticks and compares its trace with the sum tests/mission/ticktrace_test.cpp keeps.
#include "benchframe.h"
#include "support/demobattle.h"
#include "world/units/unit.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
#include <ctime>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The demo mission set up once for the program; every benchmark adds its units and takes
// them away again.
DemoBattle& Battle()
{
    static DemoBattle battle;
    return battle;
}

// The thread's processor time in nanoseconds: on a loaded machine the time the thread waits
// for a processor is left out, which the wall clock would count.
double ThreadNanos()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

// Nanoseconds of one tick, averaged over many.
double MeasureTick(int ticks)
{
    double start = ThreadNanos();
    for (int i = 0; i < ticks; ++i)
        DemoBattle::Tick();
    return (ThreadNanos() - start) / ticks;
}

// The fastest of a few averages, the load of the machine coming and going.
double FastestTick(int rounds, int ticks)
{
    double best = 1e30;
    for (int r = 0; r < rounds; ++r)
        best = std::min(best, MeasureTick(ticks));
    return best;
}

// Nanoseconds of one memset pass over the colour and depth buffers of 640 x 480, the
// fastest of a few runs.
double MemsetNanos()
{
    static BenchFrame frame(640, 480);
    double best = 1e30;
    for (int r = 0; r < 20; ++r) {
        double start = ThreadNanos();
        for (int i = 0; i < 200; ++i) {
            memset(frame.colour.data(), i, frame.colour.size());
            memset(frame.depth.data(), i, frame.depth.size() * 2);
            benchmark::ClobberMemory();
        }
        best = std::min(best, (ThreadNanos() - start) / 200.0);
    }
    return best;
}

}  // namespace

// The 1000-tank battle's trace for 2000 ticks, against the sum kept from the tick as it was
// before its scans were sped up. It is played in a child process from the mission as its
// set-up leaves it.
// The same sum as tests/mission/ticktrace_test.cpp keeps.
constexpr uint64_t kBattleTrace1000 = 0xb40947acf786a135ull;

static void BM_TickTrace(benchmark::State& state)
{
    for (auto _ : state) {
        uint64_t sum = 0;
        if (!DemoBattle::TraceInChild(1000, 2000, &sum)) {
            state.SkipWithError("the battle's process gave no trace");
            return;
        }
        printf("tick trace of 1000 tanks over 2000 ticks: %016" PRIx64 " (%s)\n", sum,
               sum == kBattleTrace1000 ? "the same as kept" : "DIFFERS from the one kept");
        state.counters["same_as_kept"] = sum == kBattleTrace1000 ? 1.0 : 0.0;
    }
}
BENCHMARK(BM_TickTrace)->Iterations(1)->Unit(benchmark::kMillisecond);

static void BM_EmptyMissionTick(benchmark::State& state)
{
    Battle();
    for (auto _ : state)
        DemoBattle::Tick();
}
BENCHMARK(BM_EmptyMissionTick);

static void BM_MissionTickWithUnits(benchmark::State& state)
{
    Battle();
    int n = int(state.range(0));
    double memset = MemsetNanos();
    double empty = MeasureTick(200);   // the baseline of this run
    std::vector<Unit*> tanks = DemoBattle::AddTanks(n);
    for (auto _ : state)
        DemoBattle::Tick();
    double full = MeasureTick(n >= 2000 ? 20 : 50);
    DemoBattle::RemoveTanks(tanks);
    state.counters["units"] = double(tanks.size());
    state.counters["vs_memset"] = full / memset;
    state.counters["ratio_to_empty"] = full / empty;
    state.counters["ns_per_unit"] = (full - empty) / double(tanks.size() ? tanks.size() : 1);
}
BENCHMARK(BM_MissionTickWithUnits)->Arg(100)->Arg(1000)->Arg(2000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// Every size in one run: vs_memset and x_empty of each (the counters n100_..., n1000_...), and
// growth, the k of (tick(5000) - empty) / (tick(100) - empty) = 50^k.
static void BM_MissionTickGrowth(benchmark::State& state)
{
    Battle();
    const int sizes[4] = {100, 1000, 2000, 5000};
    for (auto _ : state) {
        double memset = MemsetNanos();
        double empty = FastestTick(5, 200);
        double share[4] = {};
        for (int i = 0; i < 4; ++i) {
            std::vector<Unit*> tanks = DemoBattle::AddTanks(sizes[i]);
            // The first routes planned and the battle joined, as the iterations of
            // BM_MissionTickWithUnits leave it before its measurement.
            MeasureTick(200);
            double full = FastestTick(sizes[i] >= 5000 ? 3 : 6, sizes[i] >= 2000 ? 10 : 30);
            DemoBattle::RemoveTanks(tanks);
            share[i] = full - empty;
            std::string n = "n" + std::to_string(sizes[i]) + "_";
            state.counters[n + "units"] = double(tanks.size());
            state.counters[n + "x_empty"] = full / empty;
        }
        // The fastest memset of the run, the load of the machine having come and gone.
        memset = std::min(memset, MemsetNanos());
        for (int i = 0; i < 4; ++i) {
            std::string n = "n" + std::to_string(sizes[i]) + "_";
            state.counters[n + "vs_memset"] = (share[i] + empty) / memset;
        }
        double growth = std::log(share[3] / share[0]) / std::log(double(sizes[3]) / double(sizes[0]));
        state.counters["memset_ns"] = memset;
        state.counters["empty_vs_memset"] = empty / memset;
        state.counters["growth"] = growth;
        printf("mission tick: memset %.0f ns, empty %.1fx; 100 / 1000 / 2000 / 5000 tanks %.1fx / %.1fx / "
               "%.1fx / %.1fx the memset; units' share grows as N^%.2f from 100 to 5000\n",
               memset, empty / memset, (share[0] + empty) / memset, (share[1] + empty) / memset,
               (share[2] + empty) / memset, (share[3] + empty) / memset, growth);
    }
}
BENCHMARK(BM_MissionTickGrowth)->Iterations(1)->Unit(benchmark::kMillisecond);
