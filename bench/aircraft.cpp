// A game tick of aircraft: AAV gunships patrolling and strafing a field of Imperium heavy
// tanks (100 and 1000 gunships, with every human player's tank near and none), 100 bombers
// on runs over rising ground, and 20 transport ships coming down over their pads. Reported:
// the cost per aircraft, (tick - tick of the same world without them) / aircraft, in
// nanoseconds and as a multiple of the heavy tank's cost per tank (the tank battle's world:
// 100 tanks a side, none near) measured in the same run.
#include "render/terrain.h"
#include "units/aav.h"
#include "units/bomber.h"
#include "units/transportship.h"
#include "support/unitfield.h"
#include "world/sides/citadelplayer.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The field's ground rises to the east: the bombers' terrain following has work to do.
class AirField : public bench::UnitField {
public:
    AirField()
    {
        if (!Ok())
            return;
        for (int i = 0; i < kTerrainCellCount; ++i)
            gTerrainCells[i].height = int16_t((i % 256) * 20);
        ResetBomberAltitude();
    }

    void Clear()
    {
        Withdraw();
        ResetBomberAltitude();
    }

    void Aavs(int n)
    {
        for (int i = 0; i < n; ++i) {
            auto* a = static_cast<AavUnit*>(static_cast<WorldObject*>(TakeObject(kTypeAav, 0)));
            float x = float((90 + (i % 20) * 2) * 512), z = float((16 + (i / 20) * 4 % 224) * 512);
            if (a && a->Place(gPlayers[0]->NewGlobalGuid(), Vec3{x, 6000, z}, 512, 0, 0)) {
                a->m_hitPoints = 1 << 30;
                gPlayers[0]->AddObject(a);
            }
        }
    }
    void Bombers(int n)
    {
        for (int i = 0; i < n; ++i) {
            auto* b = static_cast<BomberUnit*>(static_cast<WorldObject*>(TakeObject(kTypeBomber, 0)));
            if (!b)
                continue;
            float z = float((20 + (i * 2) % 216) * 512);
            b->LaunchAt(gPlayers[0]->NewGlobalGuid(), Vec3{20000, 0, z}, 0, 0, 0, 110000, z, nullptr);
            b->m_hitPoints = 1 << 30;
            gPlayers[0]->AddObject(b);
        }
    }
    bool Ships(int n)
    {
        std::vector<CitadelSite*> sites;
        for (int i = 0; i < n; ++i)
            sites.push_back(field::MakeSite(i, float((30 + (i % 5) * 40) * 512), float((30 + (i / 5) * 50) * 512), 0));
        field::UseSites(sites);
        gSessionState = kSessionMission;
        AsCitadelPlayer(gPlayers[0])->m_money = 1 << 30;
        for (int i = 0; i < n; ++i)
            if (gCitadelSites[i]->Claim(gPlayers[0], 1) != 3)
                return false;
        return true;
    }
};

}  // namespace

// kind 0: gunships over a field of Imperium tanks; 1: bombers on runs; 2: ships descending.
static void BM_AircraftTick(benchmark::State& state)
{
    AirField f;
    if (!f.Made(state))
        return;
    const int kind = int(state.range(0)), n = int(state.range(1));
    const bool near = state.range(2) != 0;
    f.Clear();
    const double tank = f.HeavyTankCost(AirField::TickNs(500, false));
    if (kind == 0)
        f.DeployHeavyTanks(100, false);
    const double empty = AirField::TickNs(500, near);
    if (kind == 0)
        f.Aavs(n);
    else if (kind == 1)
        f.Bombers(n);
    else if (!f.Ships(n)) {
        state.SkipWithError("the ships' sites could not be claimed");
        return;
    }
    double total = 0.0;
    int64_t ticks = 0;
    for (auto _ : state) {
        memset(gTankProximityGrid, near ? 1 : 0, sizeof gTankProximityGrid);
        auto start = Clock::now();
        field::Tick();
        total += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        ++ticks;
    }
    const double per = (total / double(ticks) - empty) / double(n);
    state.counters["ns per aircraft"] = benchmark::Counter(per);
    state.counters["x heavy tank"] = benchmark::Counter(tank > 0.0 ? per / tank : 0.0);
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
}
BENCHMARK(BM_AircraftTick)
    ->ArgNames({"kind", "n", "near"})
    ->Args({0, 100, 1})
    ->Args({0, 100, 0})
    ->Args({0, 1000, 1})
    ->Args({0, 1000, 0})
    ->Args({1, 100, 0})
    ->Args({2, 20, 0})
    ->Iterations(300);
