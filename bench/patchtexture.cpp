// Terrain patch textures over the demo map: each builder building whole patches at every
// level (the high-resolution level 0 is the magnified case), as texels per second and as a
// ratio to one memcpy of the same number of bytes timed in the same run; and crater stamps
// of 500 (a pockmark) and 1024 (darkened cells, rebuilt patches) on a cached view.
#include "content/renderart.h"
#include "mission/level.h"
#include "render/crater.h"
#include "render/graphicsoptions.h"
#include "render/patchcache.h"
#include "render/patchtexture.h"
#include "render/terrain.h"
#include "support/demoterrain.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

DemoLandscape& Demo() { return LoadedDemoLandscape(); }

// The cache at the texture option, over the demo map.
bool SetUpCache(bool hiRes)
{
    Demo();
    if (!gTerrainCells)
        return false;
    gHiResTextures = hiRes ? 1 : 0;
    return InitTerrainRenderer() == 1;
}

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Builds a field of 8 x 8 patches at the level, each whole, every iteration; then copies
// as many bytes as many times.
void BuildWhole(benchmark::State& state, PatchTextureBuilder build, bool hiRes)
{
    const int level = int(state.range(0));
    if (!SetUpCache(hiRes)) {
        state.SkipWithError("the demo terrain did not load");
        return;
    }
    gRandDcOn = 0;
    std::vector<PatchCacheEntry*> entries;
    for (int i = 0; i < 8 && int(entries.size()) < gPatchCacheLevels[level].count; ++i)
        for (int j = 0; j < 8 && int(entries.size()) < gPatchCacheLevels[level].count; ++j) {
            ++gPatchCacheFrame;
            entries.push_back(GetCachedPatch((8 + i) * 4, (14 + j) * 4, level));
        }
    const size_t bytes = size_t(gPatchCacheLevels[level].edge) * size_t(gPatchCacheLevels[level].edge);
    double building = 0;
    for (auto _ : state) {
        auto a = Clock::now();
        for (PatchCacheEntry* e : entries) {
            e->dirty = kPatchAllDirty;
            build(e, kPatchAllCells);
        }
        benchmark::ClobberMemory();
        building += Seconds(a, Clock::now());
    }
    std::vector<uint8_t> from(bytes * entries.size(), 3), to(bytes * entries.size());
    auto a = Clock::now();
    for (int64_t i = 0; i < int64_t(state.iterations()); ++i) {
        from[size_t(i) % from.size()] = uint8_t(i);
        memcpy(to.data(), from.data(), to.size());
        benchmark::ClobberMemory();
    }
    double copying = Seconds(a, Clock::now());
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(bytes * entries.size()));
    state.counters["x_memcpy"] = copying > 0 ? building / copying : 0;
    FreeTerrainTables();
}

// The first patch from (px, pz) on, along x, whose 3 x 3 patches take marks everywhere.
int MarkablePatch(int px, int pz)
{
    for (int n = 0; n < 64; ++n, ++px) {
        bool markable = true;
        for (int z = (pz - 1) * 4; z < (pz + 2) * 4; ++z)
            for (int x = (px - 1) * 4; x < (px + 2) * 4; ++x)
                if ((TerrainCellAt(x, z).flags & kTerrainNoCraters) && !(TerrainCellAt(x, z).flags & kTerrainMarkable))
                    markable = false;
        if (markable)
            return px;
    }
    return -1;
}

// The cache filled as a view over hills of the demo fills it: levels by distance from the
// patch in the middle; then stamps of the size at points around it.
void Stamp(benchmark::State& state)
{
    const int size = int(state.range(0));
    if (!SetUpCache(true)) {
        state.SkipWithError("the demo terrain did not load");
        return;
    }
    const int pz = 30, px = MarkablePatch(20, pz);
    if (px < 0) {
        state.SkipWithError("no markable ground");
        return;
    }
    // The demo's pockmark, its rows bottom-up as the bitmap reader gives them.
    const kit::Picture art = kit::PockmarkPicture();
    std::vector<uint8_t> texels(art.pixels.size());
    for (int y = 0; y < art.height; ++y)
        for (int x = 0; x < art.width; ++x)
            texels[size_t(art.height - 1 - y) * size_t(art.width) + size_t(x)] = art.At(x, y);
    TextureRef pockmark{uint16_t(art.width), uint16_t(art.height), texels.data()};
    gPockmarkBitmap = &pockmark;
    gDitherOn = 1;
    ++gPatchCacheFrame;
    for (int dz = -6; dz <= 6; ++dz)
        for (int dx = -6; dx <= 6; ++dx) {
            int d = dx * dx + dz * dz;
            int level = d <= 2 ? 0 : d <= 9 ? 1 : d <= 25 ? 2 : 3;
            PatchCacheEntry* e = GetCachedPatch((px + dx) * 4, (pz + dz) * 4, level);
            if (e)
                SelectedPatchBuilder()(e, kPatchAllCells);
        }
    int i = 0, decals = 0;
    for (auto _ : state) {
        float x = float(px) * 2048.0f + float((i * 397) % 2048), z = float(pz) * 2048.0f + float((i * 211) % 2048);
        StampCraterMark(x, z, size);
        ++i;
    }
    for (int l = 0; l < kDecalLists; ++l)
        for (PockmarkDecal* d = gDecalLists[l].listNext; d != &gDecalLists[l]; d = d->listNext)
            ++decals;
    state.counters["decals"] = decals;
    gPockmarkBitmap = nullptr;
    FreeTerrainTables();
}

}  // namespace

static void BM_BuildPatchTextureHiDither(benchmark::State& state) { BuildWhole(state, BuildPatchTextureHiDither, true); }
static void BM_BuildPatchTextureHi(benchmark::State& state) { BuildWhole(state, BuildPatchTextureHi, true); }
static void BM_BuildPatchTextureLoDither(benchmark::State& state) { BuildWhole(state, BuildPatchTextureLoDither, false); }
static void BM_BuildPatchTextureLo(benchmark::State& state) { BuildWhole(state, BuildPatchTextureLo, false); }
BENCHMARK(BM_BuildPatchTextureHiDither)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildPatchTextureHi)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildPatchTextureLoDither)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildPatchTextureLo)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

static void BM_StampCraterMark(benchmark::State& state) { Stamp(state); }
BENCHMARK(BM_StampCraterMark)->Arg(500)->Arg(1024)->Unit(benchmark::kMicrosecond);
