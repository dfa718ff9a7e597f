// One game tick of the demo mission: the mission as its set-up leaves it (the empty tick),
// and with 100 and 1000 heavy tanks of three sides, half guarding their place and half
// driving back and forth, each with the mission's own players, grid and pathfinders. Each run
// measures the empty tick first and reports tick(N) / tick(empty) and the cost of one unit,
// (tick(N) - tick(empty)) / N, in nanoseconds.
#include "benchmission.h"
#include "mission/level.h"
#include "mission/map.h"
#include "mission/missionloop.h"
#include "platform/archive.h"
#include "platform/startup.h"
#include "platform/textutil.h"
#include "player/hudmessages.h"
#include "render/terrainheight.h"
#include "ui/text.h"
#include "world/sides/humanplayer.h"
#include "world/paths/localpath.h"
#include "world/objects/obbank.h"
#include "world/objects/objtype.h"
#include "world/units/order.h"
#include "world/units/unit.h"
#include "world/maths/util3d.h"
#include "world/objects/worldgrid.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace {

// The demo mission set up once for the program; every benchmark adds its units and takes
// them away again.
struct DemoMission {
    // Slot 9 plays the third side.
    DemoMission() { SetUpBenchMission("demo.lfl", {0, 8, 9}); }

    // n heavy tanks, a third to each side, on walkable ground; the even ones guard, the odd
    // ones drive between two points.
    std::vector<Unit*> AddTanks(int n)
    {
        std::vector<Unit*> tanks;
        const int sides[3] = {0, 8, 9};
        uint32_t s = 777;
        for (int i = 0; i < n; ++i) {
            Player* owner = gPlayers[sides[i % 3]];
            auto* u = static_cast<Unit*>(TakeObject(23, 0));
            if (!u)
                break;
            Vec3 at;
            do {
                s = s * 1103515245u + 12345u;
                at.x = 20000.0f + float(s >> 16 & 0xFFFF) * 1.3f;
                s = s * 1103515245u + 12345u;
                at.z = 20000.0f + float(s >> 16 & 0xFFFF) * 1.3f;
            } while (IsObstacleCell(int(at.x) >> 9, int(at.z) >> 9));
            at.y = GetTerrainHeight(at.x, at.z);
            u->Place(owner->NewGlobalGuid(), at, uint16_t(i * 37 & 2047), 0, 0);
            owner->AddObject(u);
            if (i % 2 == 0) {
                u->PushOrder(0, kOrderGuardActive, nullptr, &at, 0, 0, 0);
            } else {
                Vec3 there = {at.x + 4000.0f, kAnyHeight, at.z + 3000.0f};
                Vec3 points[2] = {there, at};
                MovementPath path = {points, 2, 3};
                u->FollowWaypoints(&path);
            }
            tanks.push_back(u);
        }
        return tanks;
    }

    static void RemoveTanks(const std::vector<Unit*>& tanks)
    {
        for (Unit* u : tanks) {
            u->UnlinkFromOwnerList();
            u->Recycle();
        }
    }

    static void Tick() { AdvanceGameTicks(gGameTick + 1); }
};

DemoMission& Mission()
{
    static DemoMission mission;
    return mission;
}

// Nanoseconds of one tick, averaged over many.
double MeasureTick(int ticks)
{
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < ticks; ++i)
        DemoMission::Tick();
    std::chrono::duration<double, std::nano> d = std::chrono::steady_clock::now() - start;
    return d.count() / ticks;
}

}  // namespace

static void BM_EmptyMissionTick(benchmark::State& state)
{
    Mission();
    for (auto _ : state)
        DemoMission::Tick();
}
BENCHMARK(BM_EmptyMissionTick);

static void BM_MissionTickWithUnits(benchmark::State& state)
{
    DemoMission& mission = Mission();
    int n = int(state.range(0));
    double empty = MeasureTick(200);   // the baseline of this run
    std::vector<Unit*> tanks = mission.AddTanks(n);
    for (auto _ : state)
        DemoMission::Tick();
    double full = MeasureTick(50);
    DemoMission::RemoveTanks(tanks);
    state.counters["units"] = double(tanks.size());
    state.counters["ratio_to_empty"] = full / empty;
    state.counters["ns_per_unit"] = (full - empty) / double(tanks.size() ? tanks.size() : 1);
}
BENCHMARK(BM_MissionTickWithUnits)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
