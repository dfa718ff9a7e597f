// A game tick of a tank battle: human and Imperium heavy tanks in two hosts either side of a
// field of walls, finding each other, routing round the walls and firing, at 100 and 1000
// tanks, with every human player's tank near (real shells) and none near (chance shots), on
// open ground or among 20 standing citadels (ten a side behind each host, each with its
// tower and three buildings on their pads). Reported: the cost per tank, (tick - empty
// tick) / tanks, as a multiple of the empty tick (the same world without units or citadels)
// measured in the same run.
#include "support/unitfield.h"
#include "world/sides/citadelplayer.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The battlefield with the wall field blocked.
class TankField : public bench::UnitField {
public:
    TankField()
    {
        if (!Ok())
            return;
        // Three rows of walls with staggered gaps between the hosts.
        const int rows[3] = {123, 127, 132};
        for (int row = 0; row < 3; ++row)
            for (int z = 8; z < 248; z += 24)
                field::Block(rows[row], z + (row == 1 ? 12 : 0), rows[row] + 1, z + (row == 1 ? 12 : 0) + 17);
    }

    // Ten citadels a side behind the hosts, every one with its tower and a soldier, a tank and
    // an AAV upgrade building, as a level load leaves them; none of them can be destroyed.
    bool RaiseCitadels()
    {
        std::vector<CitadelSite*> sites;
        for (int i = 0; i < 20; ++i) {
            const int side = i % 2, k = i / 2;
            const float x = float((side ? 186 : 70) * 512), z = float((16 + k * 22) * 512);
            sites.push_back(field::MakeSite(i, x, z, 3));
        }
        field::UseSites(sites);
        for (int i = 0; i < 20; ++i)
            if (!RaiseCitadel(gCitadelSites[i], gPlayers[i % 2 ? 8 : 0], [](int pad) { return pad; }))
                return false;
        return true;
    }

    // n tanks, half a side, in ranks four cells apart behind the walls.
    void Deploy(int n)
    {
        Withdraw();
        DeployHeavyTanks(n);
    }
};

}  // namespace

static void BM_TankBattleTick(benchmark::State& state)
{
    TankField field;
    if (!field.Made(state))
        return;
    const int n = int(state.range(0));
    const bool near = state.range(1) != 0;
    const double empty = TankField::TickNs(2000, near);
    if (state.range(2) != 0 && !field.RaiseCitadels()) {
        state.SkipWithError("the citadels could not be raised");
        return;
    }
    field.Deploy(n);
    TankField::TickNs(200, near);   // into contact
    double total = 0.0;
    int64_t ticks = 0;
    for (auto _ : state) {
        if (ticks > 0 && ticks % 1500 == 0) {
            state.PauseTiming();
            field.Deploy(n);
            TankField::TickNs(200, near);
            state.ResumeTiming();
        }
        memset(gTankProximityGrid, near ? 1 : 0, sizeof gTankProximityGrid);
        auto start = Clock::now();
        field::Tick();
        total += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        ++ticks;
    }
    field.Withdraw();
    const double perTank = (total / double(ticks) - empty) / double(n);
    state.counters["ns per tank"] = benchmark::Counter(perTank);
    state.counters["per tank x empty tick"] = benchmark::Counter(perTank / empty);
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
}
BENCHMARK(BM_TankBattleTick)
    ->ArgNames({"tanks", "near", "citadels"})
    ->Args({100, 1, 0})
    ->Args({100, 0, 0})
    ->Args({1000, 1, 0})
    ->Args({1000, 0, 0})
    ->Args({100, 1, 20})
    ->Args({100, 0, 20})
    ->Args({1000, 1, 20})
    ->Args({1000, 0, 20});
