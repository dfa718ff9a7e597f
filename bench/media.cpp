// Films and music: one 640 x 480 film frame decoded and drawn by the video widget, and one
// second of a demo music track decoded to the mix's 44.1 kHz 16-bit stereo, each as a
// ratio to one RedrawWidgets of the demo's main menu measured in the same run (the
// "per_redraw" counter).
#include "content/mediawriter.h"
#include "support/shellscreen.h"
#include "host/host.h"
#include "host/hostmedia.h"
#include "platform/archive.h"
#include "shell/shell.h"
#include "shell/shellmenus.h"
#include "shell/videowidget.h"
#include "ui/display.h"
#include "ui/image.h"
#include "ui/shellfonts.h"
#include "ui/uidispatch.h"
#include "ui/widget.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using bench::Since;

// The headless screen showing the demo's main menu, built up, and a film of 640 x 480
// frames in a folder of its own.
class MenuScreen {
public:
    MenuScreen()
    {
        setenv("TESSAROK_HOST", "headless", 1);
        char dir[] = "/tmp/tessarok-bench-XXXXXX";
        if (!HostInit() || !mkdtemp(dir))
            return;
        m_dir = dir;
        m_ok = chdir(TESSAROK_DEMO_DIR) == 0;
        if (!m_ok)
            return;
        m_film = m_dir + "/film.smk";
        kit::FilmWriter film(640, 480, 15);
        for (int i = 0; i < 30; ++i) {
            std::vector<kit::Rgb> palette(256, kit::Rgb{uint8_t(i * 8), 40, 90});
            palette[1] = kit::Rgb{250, 250, 250};
            palette[2] = kit::Rgb{250, 200, 0};
            film.AddFrame(kit::NumberedFrame(640, 480, i + 1, palette));
        }
        m_ok = film.Write(m_film);
        LoadArchiveDirectories();
        m_ok = m_ok && (gMainWindow || CreateMainWindow(nullptr) == 1) && SetDisplayMode(640, 480, 8) == 1;
        if (!m_ok)
            return;
        bench::BuildShellMenus();
        ShellMenus::EnterMainMenu(gShellMenus);
        bench::RunShellTicks(600);   // its build-up, ten seconds
    }
    // The film and its folder go with the run.
    ~MenuScreen()
    {
        if (m_dir.empty())
            return;
        unlink(m_film.c_str());
        rmdir(m_dir.c_str());
    }
    bool Ok() const { return m_ok; }
    const std::string& FilmPath() const { return m_film; }

private:
    bool m_ok = false;
    std::string m_dir;
    std::string m_film;
};

MenuScreen& Screen()
{
    static MenuScreen screen;
    return screen;
}

}  // namespace

static void BM_FilmFrame(benchmark::State& state)
{
    MenuScreen& screen = Screen();
    if (!screen.Ok()) {
        state.SkipWithError("no headless main menu or film");
        return;
    }
    auto open = [&] {
        auto* w = new VideoWidget(screen.FilmPath().c_str(), -1, -1);
        w->Start();
        return w;
    };
    VideoWidget* film = open();
    const UiRect clip{0, 0, 639, 479};
    double playing = 0.0;
    for (auto _ : state) {
        if (!film->m_playing) {
            delete film;
            film = open();
        }
        auto t0 = std::chrono::steady_clock::now();
        film->m_frameDue = 1;
        film->Draw(nullptr, 0, 0, &clip);
        playing += Since(t0);
    }
    delete film;
    state.counters["per_redraw"] = playing / double(state.iterations()) / bench::RedrawSeconds();
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_FilmFrame);

static void BM_MusicSecond(benchmark::State& state)
{
    MenuScreen& screen = Screen();
    if (!screen.Ok()) {
        state.SkipWithError("no headless main menu");
        return;
    }
    HostSoundDecoder track;
    std::vector<int16_t> out(size_t(kHostMixRate) * 2);
    double decoding = 0.0;
    int64_t seconds = 0;   // whole seconds decoded; the one the track's end cuts short is not counted
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        uint32_t got = track.Read(out.data(), kHostMixRate);
        benchmark::DoNotOptimize(out.data());
        if (got == kHostMixRate) {
            decoding += Since(t0);
            ++seconds;
        } else if (!track.Open("music\\track02.flac", kHostTrackMedia)) {
            state.SkipWithError("no demo music track");
            return;
        }
    }
    state.counters["per_redraw"] = seconds ? decoding / double(seconds) / bench::RedrawSeconds() : 0.0;
    state.SetItemsProcessed(seconds * kHostMixRate);
}
BENCHMARK(BM_MusicSecond);
