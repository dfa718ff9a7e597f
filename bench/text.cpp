// Glyph drawing: one line of text into a 640-wide locked surface, with the built-in font
// and with a 14-pixel font rasterised from a free font, solid and translucent.
#include "content/cstwriter.h"
#include "host/hostdisplay.h"
#include "ui/blendtable.h"
#include "ui/charset.h"
#include "ui/display.h"
#include "ui/text.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const char kLine[] = "Citadel under attack: 12 light tanks and 3 gunships approaching from the north-east.";

// Everything one run draws with. The text code gets the blend table and the font as pointers into
// this object, so it has to stay alive while glyphs are drawn. The destructor clears both pointers
// again, also when Open gave up halfway.
struct TextBench {
    HostSurface* surface = nullptr;
    CharSet font;
    BlendTable table;

    bool Open(bool rasterised)
    {
        if (rasterised) {
            // mkdtemp replaces the X's in place, so this must be a writable array, and the paths
            // built from it are right only after that call.
            char dir[] = "/tmp/tessarok-bench-XXXXXX";
            kit::CharSetWriter w(14);
            std::string ttf = kit::FindFirstFile({"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                                  "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf"});
            if (!mkdtemp(dir) || ttf.empty() || !kit::RasteriseCharSet(ttf, 14, &w) ||
                !w.Write(std::string(dir) + "/font.cst") || !font.Load((std::string(dir) + "/font.cst").c_str()))
                return false;
            // The file has to go first, since rmdir removes only an empty directory.
            unlink((std::string(dir) + "/font.cst").c_str());
            rmdir(dir);
        } else {
            font.BuildBuiltin();
        }
        HostColour colours[256];
        // The third channel wraps at 256: entry 40 becomes 40, 215 and 24, because 280 - 256 = 24.
        for (int i = 0; i < 256; ++i)
            colours[i] = HostColour{uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), 0};
        table.Build(colours, 245);
        gTextBlendTable = &table;
        SetFont(&font);
        if (HostCreateSurface(nullptr, 640, 480, HOST_CAPS_OFFSCREENPLAIN, &surface) != HOST_S_OK)
            return false;
        // Locked once here and unlocked in the destructor, so the timed loop leaves out the cost
        // of locking.
        LockSurface(surface);
        return true;
    }
    ~TextBench()
    {
        if (surface) {
            UnlockSurface(surface);
            HostReleaseSurface(surface);
        }
        gTextBlendTable = nullptr;
        SetFont(nullptr);
    }
};

void DrawLine(benchmark::State& state, bool rasterised, const char* prefix)
{
    TextBench bench;
    if (!bench.Open(rasterised)) {
        state.SkipWithError("no font or surface");
        return;
    }
    std::string text = std::string(prefix) + kLine;
    for (auto _ : state) {
        // Set anew in each pass so that all passes start drawing at the same place.
        SetTextPos(4, 200);
        benchmark::DoNotOptimize(DrawGlyphs(text.c_str()));
    }
    // Items are characters, the prefix included, so a solid run counts one more per pass than a
    // translucent one.
    state.SetItemsProcessed(state.iterations() * int64_t(text.size()));
}

}  // namespace

static void BM_DrawGlyphsBuiltinTranslucent(benchmark::State& state) { DrawLine(state, false, ""); }
static void BM_DrawGlyphsBuiltinSolid(benchmark::State& state) { DrawLine(state, false, "\b"); }
static void BM_DrawGlyphsFont14Translucent(benchmark::State& state) { DrawLine(state, true, ""); }
static void BM_DrawGlyphsFont14Solid(benchmark::State& state) { DrawLine(state, true, "\b"); }
BENCHMARK(BM_DrawGlyphsBuiltinTranslucent);
BENCHMARK(BM_DrawGlyphsBuiltinSolid);
BENCHMARK(BM_DrawGlyphsFont14Translucent);
BENCHMARK(BM_DrawGlyphsFont14Solid);
