// The effect fills and the sky. Each effect filler (flat, shaded, translucent, each with and
// without the depth test) on one view-filling quad and on a field of 40-pixel quads; the
// sky (DrawSky and rasterising its list) looking level at the horizon and looking up; at
// 640 x 480 and 1024 x 768. Each reports, as vs_memset, its time over that of one memset
// pass over the colour and depth buffers of the same size, measured in the same run.
#include "benchframe.h"
#include "player/camera.h"
#include "render/effectpoly.h"
#include "render/palette.h"
#include "render/polybuffers.h"
#include "render/polygon.h"
#include "render/raster.h"
#include "render/sky.h"
#include "render/view.h"
#include "world/maths/util3d.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

// Effect polygons over their own corners: quads wound clockwise on the screen.
struct Quads {
    std::vector<PolyVertex> corners;
    std::vector<EffectPolygon> records;
    void Add(float x0, float y0, float x1, float y1, uint32_t flags)
    {
        const size_t first = corners.size();
        for (PolyVertex v : {PolyVertex{x0, y0, 100, 0}, PolyVertex{x1, y0, 100, 0}, PolyVertex{x1, y1, 100, 0},
                             PolyVertex{x0, y1, 100, 0}})
            corners.push_back(v);
        EffectPolygon p{};
        p.count = 4;
        for (int i = 0; i < 4; ++i)
            p.indices[i] = int16_t(first + size_t(i));
        // Colours 40 .. 70 across the corners, or translucency level 8.
        const uint8_t shaded[4] = {40, 50, 60, 70};
        for (int i = 0; i < 4; ++i)
            p.values[i] = (flags & kEffectShaded) ? shaded[i] : (flags & kEffectTranslucent) ? 8 : 40;
        p.flags = flags;
        records.push_back(p);
    }
    EffectPolygon* Link()
    {
        for (size_t i = 0; i < records.size(); ++i) {
            records[i].vertices = corners.data();
            records[i].next = i + 1 < records.size() ? &records[i + 1] : nullptr;
        }
        return records.empty() ? nullptr : &records[0];
    }
};

void ViewQuad(Quads& q, int32_t w, int32_t h, uint32_t flags) { q.Add(0, 0, float(w), float(h), flags); }

// 40 x 40 pixel quads over the view.
void QuadField(Quads& q, int32_t w, int32_t h, uint32_t flags)
{
    for (int32_t y = 0; y + 40 <= h; y += 40)
        for (int32_t x = 0; x + 40 <= w; x += 40)
            q.Add(float(x), float(y), float(x + 40), float(y + 40), flags);
}

// Draws the polygons each iteration.
void Fill(benchmark::State& state, void (*build)(Quads&, int32_t, int32_t, uint32_t))
{
    const uint32_t flags = uint32_t(state.range(0));
    const int32_t w = int32_t(state.range(1)), h = w == 1024 ? 768 : 480;
    if (!BuildEffectRecipTable()) {
        state.SkipWithError("no reciprocal table");
        return;
    }
    for (int r = 0; r < 256; ++r)
        for (int c = 0; c < 256; ++c)
            gShadeTable[r * 256 + c] = uint8_t((c + r) & 0xFF);
    SetViewParams(&gViewParams, float(w) / 2, float(h) / 2, float(w), float(h), 0, float(h), 0, float(w));
    BenchFrame frame(w, h);
    Quads quads;
    build(quads, w, h, flags);
    EffectPolygon* first = quads.Link();

    TimeFrameFills(state, frame, flags & kEffectDepth,
                   [&] { DrawEffectPolygons(frame.colour.data(), w, frame.depth.data(), w, first, w, h); });
    FreeEffectRecipTable();
}

// Flat, shaded, translucent, each without and with the depth test; at both sizes.
void Kinds(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"flags", "width"});
    for (int64_t flags : {int64_t(0), int64_t(kEffectShaded), int64_t(kEffectTranslucent), int64_t(kEffectDepth),
                          int64_t(kEffectShaded | kEffectDepth), int64_t(kEffectTranslucent | kEffectDepth)})
        for (int64_t width : {640, 1024})
            b->Args({flags, width});
}

// The demo's sky, from the demo content folder, drawn from a camera at the pitch.
void Sky(benchmark::State& state)
{
    const int16_t pitch = int16_t(state.range(0));
    const int32_t w = int32_t(state.range(1)), h = w == 1024 ? 768 : 480;
    char old[4096];
    if (!getcwd(old, sizeof old) || chdir(TESSAROK_DEMO_DIR) != 0) {
        state.SkipWithError("no demo content folder");
        return;
    }
    BuildTrigTables();
    InitRasterTables();
    InitColourKeyTable();
    const bool ready = InitPolyBuffers() && LoadSky("tempsky") && gSkyDomeOn && gSkyHorizonOn;
    if (chdir(old) != 0 || !ready) {
        state.SkipWithError("the demo sky could not be loaded");
        FreeSkyBitmaps();
        FreePolyBuffers();
        return;
    }
    SetViewParams(&gViewParams, float(w) / 2, float(h) / 2, float(w), float(h), 0, float(h), 0, float(w));
    FixedCamera camera;
    camera.heading = 300;
    camera.pitch = pitch;
    camera.roll = 0;
    Camera* saved = gCurrentCamera;
    gCurrentCamera = &camera;
    BenchFrame frame(w, h);

    TimeFrameFills(state, frame, false, [&] {
        ResetPolyBuffers();
        gFramePolygons = nullptr;
        DrawSky();
        RasterizePolygons(frame.colour.data(), w, frame.depth.data(), w, gFramePolygons, w, h);
        // The camera drifts, so that the dome moves as in a mission.
        gViewFrustum.position[0] += 40.0f;
    });
    gCurrentCamera = saved;
    gFramePolygons = nullptr;
    FreeSkyBitmaps();
    FreePolyBuffers();
}

}  // namespace

static void BM_EffectViewQuad(benchmark::State& state) { Fill(state, ViewQuad); }
BENCHMARK(BM_EffectViewQuad)->Apply(Kinds);

static void BM_EffectQuadField(benchmark::State& state) { Fill(state, QuadField); }
BENCHMARK(BM_EffectQuadField)->Apply(Kinds);

// Pitch 0 looks level at the horizon band, -400 up into the dome.
static void BM_Sky(benchmark::State& state) { Sky(state); }
BENCHMARK(BM_Sky)->ArgNames({"pitch", "width"})->ArgsProduct({{0, -400}, {640, 1024}});
