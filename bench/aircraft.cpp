// A game tick of aircraft: AAV gunships patrolling and strafing a field of Imperium heavy
// tanks (100 and 1000 gunships, with every human player's tank near and none), 100 bombers
// on runs over rising ground, and 20 transport ships coming down over their pads. Reported:
// the cost per aircraft, (tick - tick of the same world without them) / aircraft, in
// nanoseconds and as a multiple of the heavy tank's cost per tank (the tank battle's world:
// 100 tanks a side, none near) measured in the same run.
#include "render/terrain.h"
#include "units/aav.h"
#include "units/bomber.h"
#include "units/field.h"
#include "units/tank.h"
#include "units/transportship.h"
#include "units/upgrade.h"
#include "world/sides/citadelplayer.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

class AirField {
public:
    AirField()
    {
        if (!mkdtemp(m_dir) || chdir(m_dir) != 0)
            return;
        kit::ArchiveWriter game;
        m_ok = field::AddModels(game) && game.Write("tessarok.cln") && field::Enter();
        // Ground rising to the east: the bombers' terrain following has work to do.
        for (int i = 0; i < kTerrainCellCount; ++i)
            gTerrainCells[i].height = int16_t((i % 256) * 20);
        ResetBomberAltitude();
    }
    ~AirField()
    {
        if (m_ok) {
            Clear();
            FreeCitadelSites();
            FreeUpgradePool();
            field::Leave();
        }
        unlink("tessarok.cln");
        rmdir(m_dir);
    }
    bool Ok() const { return m_ok; }

    void Clear()
    {
        for (int slot : {0, 8})
            for (WorldObject* head : {&gPlayers[slot]->m_listA, &gPlayers[slot]->m_listB, &gPlayers[slot]->m_listD})
                while (WorldObject* o = head->m_pOwnerNext) {
                    o->UnlinkFromOwnerList();
                    if (head->m_pOwnerNext == o)
                        head->m_pOwnerNext = o->m_pOwnerNext;
                    o->Recycle();
                }
        ResetBomberAltitude();
    }

    // n heavy tanks, half a side, that nothing destroys.
    void Tanks(int n, int owners)
    {
        for (int i = 0; i < n; ++i) {
            int side = owners == 2 ? i % 2 : 1, k = owners == 2 ? i / 2 : i;
            float x = float((side ? 138 + (k % 10) * 4 : 118 - (k % 10) * 4) * 512 + 256);
            float z = float((16 + (k / 10) * 4 % 224) * 512 + 256);
            if (TankUnit* t = field::Place<TankUnit>(side ? 8 : 0, 23, x, z, side ? 1536 : 512))
                t->m_hitPoints = 1 << 30;
        }
    }
    void Aavs(int n)
    {
        for (int i = 0; i < n; ++i) {
            auto* a = static_cast<AavUnit*>(static_cast<WorldObject*>(TakeObject(24, 0)));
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
            auto* b = static_cast<BomberUnit*>(static_cast<WorldObject*>(TakeObject(25, 0)));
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
    static double TickNs(int ticks, bool near)
    {
        auto start = Clock::now();
        for (int i = 0; i < ticks; ++i) {
            memset(gTankProximityGrid, near ? 1 : 0, sizeof gTankProximityGrid);
            field::Tick();
        }
        return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / ticks;
    }

private:
    char m_dir[32] = "/tmp/tessarok-bench-XXXXXX";
    bool m_ok = false;
};

// The heavy tank's cost per tank in the tank battle's world: 100 tanks, none near.
double TankCost(AirField& f)
{
    f.Clear();
    const double empty = AirField::TickNs(500, false);
    f.Tanks(100, 2);
    AirField::TickNs(100, false);
    const double full = AirField::TickNs(500, false);
    f.Clear();
    return (full - empty) / 100.0;
}

}  // namespace

// kind 0: gunships over a field of Imperium tanks; 1: bombers on runs; 2: ships descending.
static void BM_AircraftTick(benchmark::State& state)
{
    AirField f;
    if (!f.Ok()) {
        state.SkipWithError("the field could not be made");
        return;
    }
    const int kind = int(state.range(0)), n = int(state.range(1));
    const bool near = state.range(2) != 0;
    const double tank = TankCost(f);
    if (kind == 0)
        f.Tanks(100, 1);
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
