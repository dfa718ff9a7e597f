// The memory pool's allocate/free pair, the path under every object and buffer.
#include "platform/newnew.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <vector>

static void BM_PoolAllocFree(benchmark::State& state)
{
    setenv("TESSAROK_POOL", "on", 1);
    PoolInit(0x1200000);
    std::vector<void*> blocks(size_t(state.range(0)));
    for (auto _ : state) {
        // Sizes run from 16 to 215 bytes and wrap: slot 5 asks for 201, slot 6 for 38.
        for (size_t i = 0; i < blocks.size(); ++i)
            blocks[i] = PoolAlloc(16 + (i * 37) % 200);
        // Even slots go first and odd ones after, so blocks are not freed in allocation order, yet
        // every slot is empty before the next iteration.
        for (size_t i = 0; i < blocks.size(); i += 2)
            PoolFree(blocks[i]);
        for (size_t i = 1; i < blocks.size(); i += 2)
            PoolFree(blocks[i]);
    }
    PoolRelease();
}
BENCHMARK(BM_PoolAllocFree)->Arg(64)->Arg(1024);
