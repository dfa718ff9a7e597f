// The codex's model view: one ModelView::Render of the Wraith chassis at the codex's 220 x 170,
// solid and as outlines, as a ratio to one RedrawWidgets of the codex screen without its view
// (the "per_redraw" counter), both measured in the same run on the demo content, headless.
#include "support/shellscreen.h"
#include "host/host.h"
#include "platform/archive.h"
#include "render/matrix.h"
#include "render/polybuffers.h"
#include "render/raster.h"
#include "shell/codexscreen.h"
#include "shell/modelview.h"
#include "shell/shell.h"
#include "shell/shellmenus.h"
#include "ui/display.h"
#include "ui/image.h"
#include "ui/shellfonts.h"
#include "ui/uidispatch.h"
#include "ui/widget.h"
#include "world/maths/util3d.h"
#include "world/objects/levelblocks.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <unistd.h>

namespace {

using bench::Since;

// The headless screen showing the codex on the demo content, its own view hidden.
class CodexBench {
public:
    CodexBench()
    {
        setenv("TESSAROK_HOST", "headless", 1);
        if (!HostInit() || chdir(TESSAROK_DEMO_DIR) != 0)
            return;
        LoadArchiveDirectories();
        if (!(gMainWindow || CreateMainWindow(nullptr) == 1) || SetDisplayMode(640, 480, 8) != 1)
            return;
        BuildTrigTables();
        InitRenderer();
        InitPolyBuffers();
        InitRasterTables();
        bench::BuildShellMenus();
        gCodexScreen = new CodexScreen;
        gCodexScreen->Enter();
        bench::RunShellTicks(200);   // the exits and pulses open
        if (gCodexScreen->m_pView)
            gCodexScreen->m_pView->Hide();
        m_ok = gCodexScreen->m_pList != nullptr;
    }
    bool Ok() const { return m_ok; }

private:
    bool m_ok = false;
};

CodexBench& Codex()
{
    static CodexBench codex;
    return codex;
}

}  // namespace

static void BM_CodexModelRender(benchmark::State& state)
{
    if (!Codex().Ok()) {
        state.SkipWithError("no headless codex on the demo content");
        return;
    }
    ModelView view(220, 170);
    view.m_wireframe = int32_t(state.range(0));
    if (!view.LoadModel("models\\pcv4.bdm")) {
        state.SkipWithError("no Wraith chassis model in the demo content");
        return;
    }
    double rendering = 0.0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        view.Render();
        benchmark::ClobberMemory();
        rendering += Since(t0);
    }
    view.FreeModel();
    state.counters["per_redraw"] = rendering / double(state.iterations()) / bench::RedrawSeconds();
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_CodexModelRender)->Arg(0)->Arg(1);
