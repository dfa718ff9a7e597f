// The clock read on every pass of the loops and by every command stamp.
#include "host/hosttime.h"

#include <benchmark/benchmark.h>

static void BM_HostTimeMs(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(HostTimeMs());
}
BENCHMARK(BM_HostTimeMs);
