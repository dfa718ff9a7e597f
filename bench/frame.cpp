// Whole frames of the demo world: the demo map with its model instances, soldiers and
// effects under the sky, a warm patch cache and a camera moving slowly from each of the
// demo's fixed cameras, at every display mode. Each reports its time as vs_memset, a ratio
// to one memset pass over the mode's colour and depth buffers timed in the same run, split
// into the object pass, the walk and meshes, clipping and projection, texel building and
// rasterising (the sky, halos and effect polygons with it); and the counters of what a
// frame left out. Every frame is shown, so that a headless run with TESSAROK_CAPTURE leaves
// the frames as TGA files. The window's present of each mode's frame (the palette
// conversion into a streaming texture that SDL's renderer scales to the window) is timed
// against the same baseline.
#include "benchframe.h"
#include "host/hostbackend.h"
#include "render/drawbuckets.h"
#include "render/graphicsoptions.h"
#include "render/lighthalo.h"
#include "render/patchcache.h"
#include "render/pipeline.h"
#include "render/quadbatch.h"
#include "render/raster.h"
#include "render/terrainwalk.h"
#include "support/demoscene.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t kModes[4][2] = {{320, 240}, {640, 480}, {800, 600}, {1024, 768}};

DemoScene& Scene()
{
    static DemoScene scene;
    return scene;
}

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// The walk's stage ends of the current frame.
Clock::time_point sStage[4];
void MarkStage(int32_t stage) { sStage[stage] = Clock::now(); }

// What every frame so far left out or refused.
int64_t LeftOut()
{
    return int64_t(gTerrainWalkDroppedPatches) + gWalkVertices.overflows + gWalkPolygons.overflows +
           gWalkVertexLists.overflows + gWalkUVs.overflows + gBatchPolygons.overflows + gBatchVertices.overflows +
           gBatchVertexLists.overflows + gBatchUVs.overflows + gClipVertexDrops + gRasterRefused +
           gDrawBucketEntryDrops + gPatchMarkDrops + gQuadDrops + gLightHaloRefusals;
}

void Frames(benchmark::State& state)
{
    const int32_t w = kModes[state.range(0)][0], h = kModes[state.range(0)][1];
    DemoScene& scene = Scene();
    gHiResTextures = 1;
    if (!scene.Ok() || !scene.SetUpMode(w, h)) {
        state.SkipWithError("the demo world could not be set up");
        return;
    }
    SceneCamera camera = DemoScene::Cameras()[size_t(state.range(1))];
    auto step = [&camera] {
        camera.x += 12.0f;
        camera.heading = int16_t((camera.heading + 1) & 0x7FF);
    };
    // The cache warm: the first frames build what the view needs.
    for (int i = 0; i < 8; ++i) {
        scene.DrawFrame(camera);
        DemoScene::Present();
        step();
    }
    const int64_t leftBefore = LeftOut();
    const int32_t fallbacks = gPatchCacheFallbacks, recycles = gPatchCacheFrameRecycles;
    int32_t walkHigh = 0, polygonHigh = 0, patchHigh = 0;
    gTerrainWalkStageMark = MarkStage;
    double objects = 0, walk = 0, clip = 0, texels = 0, raster = 0, total = 0;
    for (auto _ : state) {
        SetViewParams(&gViewParams, float(w) / 2, float(h) / 2, float(w), float(h), 0, float(h), 0, float(w));
        auto a = Clock::now();
        scene.BeginWorld(camera);
        scene.DrawObjects(camera);
        auto b = Clock::now();
        DrawTerrain(&gViewFrustum, gCameraView);
        DemoScene::MaskEffects();
        ClearDepthBuffer(const_cast<uint16_t*>(scene.Depth().data()), w * h * 2);
        BeginFrame();
        scene.RasterizeFrame();
        auto c = Clock::now();
        objects += Seconds(a, b);
        walk += Seconds(b, sStage[0]) + Seconds(sStage[2], sStage[3]);
        clip += Seconds(sStage[0], sStage[1]);
        texels += Seconds(sStage[1], sStage[2]);
        raster += Seconds(sStage[3], c);
        total += Seconds(a, c);
        walkHigh = std::max(walkHigh, int32_t(gWalkVertices.next - gWalkVertices.base));
        polygonHigh = std::max(polygonHigh, int32_t(gWalkPolygons.next - gWalkPolygons.base));
        patchHigh = std::max(patchHigh, gPatchRecordCount);
        state.PauseTiming();
        DemoScene::Present();
        step();
        state.ResumeTiming();
    }
    gTerrainWalkStageMark = nullptr;

    std::vector<uint8_t> colour(size_t(w) * size_t(h));
    std::vector<uint16_t> depth(size_t(w) * size_t(h));
    const double baseline = MemsetPassSeconds(colour, depth, int64_t(state.iterations()));
    auto ratio = [baseline](double t) { return baseline > 0 ? t / baseline : 0.0; };
    state.counters["vs_memset"] = ratio(total);
    state.counters["objects"] = ratio(objects);
    state.counters["walk"] = ratio(walk);
    state.counters["clip"] = ratio(clip);
    state.counters["texels"] = ratio(texels);
    state.counters["raster"] = ratio(raster);
    state.counters["left_out"] = double(LeftOut() - leftBefore);
    state.counters["fallbacks"] = double(gPatchCacheFallbacks - fallbacks + gPatchCacheFrameRecycles - recycles);
    state.counters["vertices"] = walkHigh;
    state.counters["polygons"] = polygonHigh;
    state.counters["patches"] = patchHigh;
}

}  // namespace

static void BM_DemoFrame(benchmark::State& state) { Frames(state); }
BENCHMARK(BM_DemoFrame)
    ->ArgNames({"mode", "camera"})
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2, 3, 4, 5}})
    ->Unit(benchmark::kMicrosecond);

// The window's present of a mode's frame, through the sdl backend, into a 1280 x 960 window:
// present is the whole call (the conversion through the palette into the streaming texture,
// the renderer's scaling to the window and its present), convert the conversion alone into
// memory. Without a display of its own choosing (SDL_VIDEODRIVER) it runs on SDL's dummy
// video driver, whose renderer works in memory without waiting for the display's refresh.
static void BM_WindowPresent(benchmark::State& state)
{
    const int32_t w = kModes[state.range(0)][0], h = kModes[state.range(0)][1];
    if (!getenv("SDL_VIDEODRIVER"))
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::unique_ptr<HostBackendOps> sdl(HostMakeSdlBackend());
    HostWindow window;
    if (!sdl->Init()) {
        state.SkipWithError("SDL's video could not be started");
        return;
    }
    if (!sdl->CreateWindow(&window, "bench_frame", 1280, 960) || !sdl->SetScreenSize(&window, w, h)) {
        sdl->Shutdown();
        state.SkipWithError("no window or screen texture");
        return;
    }
    std::vector<uint8_t> frame(size_t(w) * size_t(h));
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = uint8_t(i * 7 + i / size_t(w));
    HostColour palette[256];
    for (int i = 0; i < 256; ++i)
        palette[i] = HostColour{uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), 0};
    std::vector<uint32_t> argb(frame.size());
    double present = 0, convert = 0;
    for (auto _ : state) {
        auto a = Clock::now();
        sdl->Present(&window, frame.data(), w, h, palette);
        auto b = Clock::now();
        HostConvertToArgb(frame.data(), w, h, palette, argb.data(), w * 4);
        benchmark::ClobberMemory();
        auto c = Clock::now();
        present += Seconds(a, b);
        convert += Seconds(b, c);
    }
    sdl->ReleaseScreen(&window);
    sdl->DestroyWindow(&window);
    sdl->Shutdown();
    std::vector<uint8_t> colour(frame.size());
    std::vector<uint16_t> depth(frame.size());
    const double baseline = MemsetPassSeconds(colour, depth, int64_t(state.iterations()));
    state.counters["vs_memset"] = baseline > 0 ? present / baseline : 0.0;
    state.counters["convert"] = baseline > 0 ? convert / baseline : 0.0;
}
BENCHMARK(BM_WindowPresent)->ArgName("mode")->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
