// The Imperium AI's think cycle: 32 ticks of it (one sense and 32 task steps, with a squad
// and an attack wave under way) over 16 citadels (4 the Imperium's, 8 the human side's, 4
// free) with 100 and 1000 Imperium tanks. Reported: the cost per unit, (cycle - empty
// ticks) / units, as a multiple of the same 32 game ticks of the world without the AI and
// units, measured in the same run.
#include "units/field.h"
#include "units/tank.h"
#include "ai/imperiumai.h"
#include "ai/imperiumsettings.h"
#include "mission/level.h"
#include "world/sides/imperiumplayer.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kCycleTicks = 32;

class ImperiumField {
public:
    ImperiumField()
    {
        if (!mkdtemp(m_dir) || chdir(m_dir) != 0)
            return;
        kit::ArchiveWriter game;
        m_ok = field::AddModels(game) && game.Write("tessarok.cln") && field::Enter();
    }
    ~ImperiumField()
    {
        if (m_ok) {
            FreeCitadelSites();
            FreeUpgradePool();
            field::Leave();   // the AI goes with the Imperium's objects
        }
        gImperiumInPlay = 0;
        unlink("tessarok.cln");
        rmdir(m_dir);
    }
    bool Ok() const { return m_ok; }

    // Sixteen sites in a 4 x 4 grid: the Imperium's in the east column, free ones next to
    // it, the human side's in the two west columns, each owned one with its tower.
    bool RaiseCitadels()
    {
        std::vector<CitadelSite*> sites;
        for (int i = 0; i < 16; ++i)
            sites.push_back(field::MakeSite(i, float((40 + (i % 4) * 50) * 512), float((40 + (i / 4) * 50) * 512), 3));
        field::UseSites(sites);
        for (int i = 0; i < 16; ++i) {
            int column = i % 4;
            if (column == 2)
                continue;
            if (gCitadelSites[i]->Claim(gPlayers[column == 3 ? kImperiumSlot : 0], 1) != 3)
                return false;
        }
        return true;
    }

    // The AI as the mission set-up makes it, then n Imperium tanks by its sites.
    ImperiumAi* Start(int n)
    {
        SetImperiumDefaults();
        gImperiumInPlay = 1;
        auto* imperium = static_cast<ImperiumPlayer*>(gPlayers[kImperiumSlot]);
        imperium->CreateImperiumAi();
        for (int k = 0; k < n; ++k) {
            float x = float((180 + k % 40) * 512 + 256), z = float((20 + (k / 40) % 200) * 512 + 256);
            if (TankUnit* t = field::Place<TankUnit>(kImperiumSlot, 23, x, z, 1536))
                m_tanks.push_back(t);
        }
        return imperium->m_pAi;
    }

    // Every tank back to its default order; the AI with a squad and a wave to run.
    void Rearm(ImperiumAi* ai)
    {
        for (TankUnit* t : m_tanks)
            t->Reset();
        for (int task = 0; task < kAiTasks; ++task)
            ai->FinishTask(task);
        ai->ActivateTask(8);
        ai->ActivateTask(5);
        ai->m_nCurrentTask = 0;
        int32_t t = (gGameTick / 32 + 1) * 32 - 1;   // the cycle starts with a sense
        field::SetTick(t);
    }

    static double EmptyTicksNs(int repeats)
    {
        auto start = Clock::now();
        for (int r = 0; r < repeats; ++r)
            for (int i = 0; i < kCycleTicks; ++i)
                field::Tick();
        return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / repeats;
    }

    size_t Units() const { return m_tanks.size(); }

private:
    char m_dir[32] = "/tmp/tessarok-bench-XXXXXX";
    bool m_ok = false;
    std::vector<TankUnit*> m_tanks;
};

}  // namespace

static void BM_ImperiumThinkCycle(benchmark::State& state)
{
    ImperiumField world;
    if (!world.Ok()) {
        state.SkipWithError("the field could not be made");
        return;
    }
    const double empty = ImperiumField::EmptyTicksNs(50);
    if (!world.RaiseCitadels()) {
        state.SkipWithError("the citadels could not be claimed");
        return;
    }
    ImperiumAi* ai = world.Start(int(state.range(0)));
    double total = 0.0;
    int64_t cycles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        world.Rearm(ai);
        state.ResumeTiming();
        auto start = Clock::now();
        for (int i = 0; i < kCycleTicks; ++i) {
            ++gGameTick;
            ai->Think();
        }
        total += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        ++cycles;
    }
    const double cycle = cycles ? total / double(cycles) : 0.0;
    const double units = double(world.Units() ? world.Units() : 1);
    state.counters["units"] = double(world.Units());
    state.counters["empty_ticks_ns"] = empty;
    state.counters["ns_per_unit"] = (cycle - empty) / units;
    state.counters["per_unit_to_empty"] = (cycle - empty) / units / empty;
}
BENCHMARK(BM_ImperiumThinkCycle)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
