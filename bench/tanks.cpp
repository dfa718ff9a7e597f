// A game tick of a tank battle: human and Imperium heavy tanks in two hosts either side of a
// field of walls, finding each other, routing round the walls and firing, at 100 and 1000
// tanks, with every human player's tank near (real shells) and none near (chance shots), on
// open ground or among 20 standing citadels (ten a side behind each host, each with its
// tower and three buildings on their pads). Reported: the cost per tank, (tick - empty
// tick) / tanks, as a multiple of the empty tick (the same world without units or citadels)
// measured in the same run.
#include "units/field.h"
#include "units/tank.h"
#include "units/upgrade.h"
#include "world/sides/citadelplayer.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The battlefield from an archive in a temporary folder, with the wall field blocked.
class TankField {
public:
    TankField()
    {
        if (!mkdtemp(m_dir) || chdir(m_dir) != 0)
            return;
        kit::ArchiveWriter game;
        m_ok = field::AddModels(game) && game.Write("tessarok.cln") && field::Enter();
        // Three rows of walls with staggered gaps between the hosts.
        const int rows[3] = {123, 127, 132};
        for (int row = 0; row < 3; ++row)
            for (int z = 8; z < 248; z += 24)
                field::Block(rows[row], z + (row == 1 ? 12 : 0), rows[row] + 1, z + (row == 1 ? 12 : 0) + 17);
    }
    ~TankField()
    {
        if (m_ok) {
            FreeCitadelSites();
            FreeUpgradePool();
            field::Leave();
        }
        unlink("tessarok.cln");
        rmdir(m_dir);
    }
    bool Ok() const { return m_ok; }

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
        for (int i = 0; i < 20; ++i) {
            CitadelSite* site = gCitadelSites[i];
            Player* owner = gPlayers[i % 2 ? 8 : 0];
            if (site->Claim(owner, 1) != 3)
                return false;
            for (int pad = 1; pad <= 3; ++pad)
                if (site->CallUpgrade(pad, pad) != 0)
                    return false;
            for (Upgrade* u : site->m_pPadUpgrades)
                if (!u || !u->m_pStructure)
                    return false;
                else
                    u->m_pStructure->m_hitPoints = 1 << 30;
        }
        return true;
    }

    // n tanks, half a side, in ranks four cells apart behind the walls.
    void Deploy(int n)
    {
        Withdraw();
        for (int i = 0; i < n; ++i) {
            int side = i % 2, k = i / 2;
            float x = float((side ? 138 + (k % 10) * 4 : 118 - (k % 10) * 4) * 512 + 256);
            float z = float((16 + (k / 10) * 4 % 224) * 512 + 256);
            if (TankUnit* t = field::Place<TankUnit>(side ? 8 : 0, 23, x, z, side ? 1536 : 512)) {
                t->m_hitPoints = 1 << 30;   // the battle goes on as long as it is measured
                m_tanks.push_back(t);
            }
        }
    }
    void Withdraw()
    {
        for (TankUnit* t : m_tanks)
            if (t->m_guid) {
                t->UnlinkFromOwnerList();
                t->Recycle();
            }
        m_tanks.clear();
        for (int slot : {0, 8})
            while (WorldObject* o = gPlayers[slot]->m_listA.m_pOwnerNext) {
                o->UnlinkFromOwnerList();
                if (gPlayers[slot]->m_listA.m_pOwnerNext == o)
                    gPlayers[slot]->m_listA.m_pOwnerNext = o->m_pOwnerNext;
                o->Recycle();
            }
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
    std::vector<TankUnit*> m_tanks;
};

}  // namespace

static void BM_TankBattleTick(benchmark::State& state)
{
    TankField field;
    if (!field.Ok()) {
        state.SkipWithError("the battlefield could not be made");
        return;
    }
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
