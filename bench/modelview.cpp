// The model view's frame: the Wraith chassis model of the demo turned one step and drawn into
// the view's own image and depth buffer, solid at the research page's current-level size and
// as outlines at its next-level size. Each reports vs_memset, its time over one memset pass
// over a colour and a depth buffer of the view's size, timed in the same run.
#include "benchframe.h"
#include "render/matrix.h"
#include "render/polybuffers.h"
#include "render/raster.h"
#include "world/maths/util3d.h"
#include "shell/modelview.h"
#include "support/demomodels.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

static void BM_ModelViewFrame(benchmark::State& state)
{
    BuildTrigTables();
    InitRenderer();
    InitPolyBuffers();
    InitRasterTables();
    DemoModelArchive archive;
    const int32_t w = int32_t(state.range(0)), h = int32_t(state.range(1));
    ModelView view(w, h);
    view.m_wireframe = int32_t(state.range(2));
    if (!archive.Ok() || !view.LoadModel("models\\pcv4.bdm")) {
        state.SkipWithError("no demo model");
        return;
    }
    const auto a = std::chrono::steady_clock::now();
    for (auto _ : state) {
        view.Update(0);
        benchmark::ClobberMemory();
    }
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
    std::vector<uint8_t> colour(size_t(w) * size_t(h));
    std::vector<uint16_t> depth(size_t(w) * size_t(h));
    const double baseline = MemsetPassSeconds(colour, depth, int64_t(state.iterations()));
    state.counters["vs_memset"] = baseline > 0 ? total / baseline : 0.0;
    view.FreeModel();
    FreePolyBuffers();
}
BENCHMARK(BM_ModelViewFrame)->Args({220, 170, 0})->Args({140, 140, 1});
