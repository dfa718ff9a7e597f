// The radar's blips and the target choice: DrawRadarBlips at display mode rows 1 and 4 with
// 0, 100 and 1000 units in range, and ConsiderTargetCandidate over 1000 drawn objects, each
// as a ratio to one memset of that row's colour buffer in the same run: the vs_memset counter.
#include "hudworld.h"
#include "player/camera.h"
#include "player/radar.h"
#include "ui/draw2d.h"
#include "world/objects/worldgrid.h"

namespace {

constexpr float kCentre = 65536.0f;

// n units of the Imperium scattered within the radar's range round the Wraith.
std::vector<std::unique_ptr<WorldObject>> Scatter(int n, float spread)
{
    std::vector<std::unique_ptr<WorldObject>> units;
    // The fixed seed gives the same layout on every call, so runs with equal arguments measure the
    // same scene.
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        // Maps 16 bits of the seed to -0.5 to 0.5, so spread is the full width of the square and a
        // unit lies at most half of it from kCentre on each axis.
        return float((seed >> 8) & 0xFFFF) / 65535.0f - 0.5f;
    };
    for (int i = 0; i < n; ++i) {
        auto& o = units.emplace_back(std::make_unique<WorldObject>());
        o->m_type = i % 3 == 0 ? kTypeSoldier : kTypeHeavyTank;
        // The low six bits hold 8, the index of the player whose colour is set below, and the rest
        // a number unique to the unit: the first guid is 100 * 64 + 8 = 6408.
        o->m_guid = (uint32_t(100 + i) << 6) | 8u;
        o->m_position = Vec3{kCentre + spread * next(), 0.0f, kCentre + spread * next()};
        o->m_radius = 120.0f;
        o->m_halfSize = Vec3{80.0f, 50.0f, 120.0f};
    }
    return units;
}

}  // namespace

static void BM_DrawRadarBlips(benchmark::State& state)
{
    const int row = int(state.range(0)), count = int(state.range(1));
    HudWorld world;
    if (!world.Use(row, 0)) {
        state.SkipWithError("no headless screen or HUD art");
        return;
    }
    world.m_wraith->m_position = world.m_wraith->m_renderPosition = Vec3{kCentre, 0.0f, kCentre};
    gPlayers[8]->m_colours[2] = 201;
    // The factor 0.7 keeps even a corner of the square within about 0.495 of gRadarRange * 4096
    // from the Wraith.
    std::vector<std::unique_ptr<WorldObject>> units = Scatter(count, float(gRadarRange) * 4096.0f * 0.7f);
    for (auto& u : units)
        gWorldGrid.Register(u.get());
    double drawing = 0;
    for (auto _ : state) {
        auto a = std::chrono::steady_clock::now();
        LockBackBuffer();
        DrawRadarBlips();
        UnlockBackBuffer();
        benchmark::ClobberMemory();
        drawing += Seconds(a, std::chrono::steady_clock::now());
        ++gLastRunTick;
    }
    // The grid was given raw pointers, so the units leave it before the vector that owns them is
    // destroyed.
    for (auto& u : units)
        gWorldGrid.Unregister(u.get());
    state.counters["vs_memset"] = drawing / ScreenMemsetSeconds(int64_t(state.iterations()));
}
BENCHMARK(BM_DrawRadarBlips)->ArgsProduct({{1, 4}, {0, 100, 1000}});

static void BM_ConsiderTargetCandidate(benchmark::State& state)
{
    HudWorld world;
    if (!world.Use(1, 0)) {
        state.SkipWithError("no headless screen or HUD art");
        return;
    }
    CockpitCamera cockpit(nullptr);
    // Half the spread of 16000 is 8000, so from here every object lies 0 to 16000 away along both
    // x and z, none at a negative offset.
    cockpit.x = cockpit.z = kCentre - 8000.0f;
    cockpit.matrix.m[0][0] = cockpit.matrix.m[1][1] = cockpit.matrix.m[2][2] = 1.0f;
    gCurrentCamera = &cockpit;
    std::vector<std::unique_ptr<WorldObject>> objects = Scatter(1000, 16000.0f);
    double scoring = 0;
    for (auto _ : state) {
        auto a = std::chrono::steady_clock::now();
        ResetTargetCandidate();
        for (auto& o : objects)
            ConsiderTargetCandidate(o.get());
        benchmark::DoNotOptimize(gTargetCandidate);
        scoring += Seconds(a, std::chrono::steady_clock::now());
    }
    // The camera is a local, so the global pointer is cleared before it goes out of scope.
    gCurrentCamera = nullptr;
    state.counters["vs_memset"] = scoring / ScreenMemsetSeconds(int64_t(state.iterations()));
}
BENCHMARK(BM_ConsiderTargetCandidate);
