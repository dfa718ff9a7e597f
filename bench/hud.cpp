// The head-up display's frame draw over the demo's HUD art, at every display mode row and
// in each of the three view sets (with a target identified, a message shown and the full
// panels), as a ratio to one memset of that row's colour buffer in the same run: the
// vs_memset counter.
#include "hudworld.h"

static void BM_DrawHud(benchmark::State& state)
{
    const int row = int(state.range(0)), view = int(state.range(1));
    HudWorld world;
    if (!world.Use(row, view)) {
        state.SkipWithError("no headless screen or HUD art");
        return;
    }
    double drawing = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ResetPolyBuffers();
        if (gHudMessages->m_count[1] == 0)
            gHudMessages->Post("enemy in range", 1);
        state.ResumeTiming();
        auto a = std::chrono::steady_clock::now();
        DrawHud();
        benchmark::ClobberMemory();
        drawing += Seconds(a, std::chrono::steady_clock::now());
        ++gGameTick;
    }
    std::vector<uint8_t> colour(size_t(gScreenWidth) * size_t(gScreenHeight));
    auto a = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < int64_t(state.iterations()); ++i) {
        memset(colour.data(), int(i), colour.size());
        benchmark::ClobberMemory();
    }
    double baseline = Seconds(a, std::chrono::steady_clock::now());
    state.counters["vs_memset"] = drawing / baseline;
}
BENCHMARK(BM_DrawHud)->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1, 2}});
