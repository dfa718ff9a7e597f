// The overhead map's frame: UpdateOverheadMap at display mode rows 0 (320 x 240) and 1
// (640 x 480) under fog of war, the picture revealed round the Wraith, with 100 and 1000
// units of the Imperium on the map, as a ratio to one memset of that row's back buffer in
// the same run: the vs_memset counter.
#include "hudworld.h"
#include "content/palette.h"
#include "content/tgawriter.h"
#include "mission/level.h"
#include "world/maths/util3d.h"

#include <sys/stat.h>

namespace {

// n units of the Imperium scattered over the whole world.
std::vector<std::unique_ptr<WorldObject>> Scatter(int n)
{
    std::vector<std::unique_ptr<WorldObject>> units;
    uint32_t seed = 777;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return float((seed >> 8) & 0xFFFF) / 65536.0f;
    };
    for (int i = 0; i < n; ++i) {
        auto& o = units.emplace_back(std::make_unique<WorldObject>());
        o->m_type = i % 3 == 0 ? kTypeSoldier : kTypeHeavyTank;
        o->m_guid = (uint32_t(100 + i) << 6) | 8u;
        o->m_hitPoints = 100;
        o->m_position = Vec3{kWorldSize * next(), 0.0f, kWorldSize * next()};
    }
    return units;
}

bool WriteLevelPicture()
{
    kit::Picture p(480, 480, 0);
    p.colours = kit::DemoPalette();
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 480; ++x)
            p.At(x, y) = uint8_t(128 + (x / 30 + y / 30) % 16);
    mkdir("grids", 0755);
    mkdir("grids/gohs", 0755);
    return kit::WriteTga("grids/gohs/bench.tga", p);
}

}  // namespace

static void BM_UpdateOverheadMap(benchmark::State& state)
{
    const int row = int(state.range(0)), count = int(state.range(1));
    HudWorld world;
    if (!world.Use(row, 0) || !WriteLevelPicture()) {
        state.SkipWithError("no headless screen or HUD art");
        return;
    }
    gFogOfWar = 1;
    FreeOverheadMap();
    LoadOverheadMap("bench.slk", row);
    // The templates are not in the benchmark's art: the records and buttons as a load makes them.
    MakeCitadelMapRecords();
    BuildOverheadButtons();
    if (!gOverheadMapSurface) {
        state.SkipWithError("no map surface");
        return;
    }
    world.m_wraith->m_position = world.m_wraith->m_renderPosition = Vec3{65536.0f, 0.0f, 65536.0f};
    RevealOverheadMapCircle(world.m_wraith->m_position, 30000.0f);
    gPlayers[8]->Activate();
    std::vector<std::unique_ptr<WorldObject>> units = Scatter(count);
    for (auto& u : units)
        gPlayers[8]->AddObject(u.get());
    double drawing = 0;
    for (auto _ : state) {
        auto a = std::chrono::steady_clock::now();
        UpdateOverheadMap();
        benchmark::ClobberMemory();
        drawing += Seconds(a, std::chrono::steady_clock::now());
        ++gGameTick;
    }
    for (auto& u : units)
        u->UnlinkFromOwnerList();
    gFogOfWar = 0;
    state.counters["vs_memset"] = drawing / ScreenMemsetSeconds(int64_t(state.iterations()));
}
BENCHMARK(BM_UpdateOverheadMap)->ArgsProduct({{0, 1}, {100, 1000}});
