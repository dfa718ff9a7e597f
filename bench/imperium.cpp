// The Imperium AI: its think cycle, its survey of the map with the target measures, and
// its planner's route search.
// - Think cycle: 32 ticks of it (one sense and 32 task steps, with a squad and an attack
//   wave under way) over 16 citadels (4 the Imperium's, 8 the human side's, 4 free) with
//   100 and 1000 Imperium tanks. Reported: the cost per unit, (cycle - empty ticks) / units,
//   as a multiple of the same 32 game ticks of the world without the AI and units.
// - Survey: one AssessSites and the seven target measures over 4, 16 and 32 sites (a quarter
//   the Imperium's, half the human players', the rest free, every pad built) with 1 and 8
//   human players, their Wraiths by some of the Imperium's sites; as a multiple of one pass
//   over the same sites reading every pad's structure.
// - Planner slice: one planner Step of a search round a long wall, as a multiple of one
//   slice of the same search run on the area pathfinder directly.
// - Operations: 32 ticks of the AI's think (one sense and 32 steps) with every operation
//   under way (the squads, defence, both waves and a hunt) over 4, 16 and 32 sites with 1
//   and 8 human players and 100 and 1000 Imperium tanks; as a multiple of the same 32 game
//   ticks of the same world with the AI away. What the call-ins bring is taken away again
//   between rounds, so each round starts from the same world.
// Each ratio's baseline is measured in the same run.
#include "ai/imperiumai.h"
#include "ai/imperiumsettings.h"
#include "ai/planner.h"
#include "mission/level.h"
#include "support/ownsiteplanner.h"
#include "support/padupgrade.h"
#include "support/unitfield.h"
#include "world/objects/proximity.h"
#include "world/paths/areapath.h"
#include "world/sides/imperiumplayer.h"

#include "benchwraith.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kCycleTicks = 32;

class ImperiumField : public bench::UnitField {
public:
    // The field, left by the base, takes the AI with the Imperium's objects.
    ~ImperiumField() { gImperiumInPlay = 0; }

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
    std::vector<TankUnit*> m_tanks;
};

}  // namespace

static void BM_ImperiumThinkCycle(benchmark::State& state)
{
    ImperiumField world;
    if (!world.Made(state))
        return;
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

namespace {

// The sites of the survey in a grid over the map, owned directly (no claims, no deliveries)
// with a structure on every pad, and the human players' Wraiths.
class SurveySites {
public:
    SurveySites(int count, int humans)
    {
        std::vector<CitadelSite*> sites;
        for (int i = 0; i < count; ++i)
            sites.push_back(field::MakeSite(i, float(8000 + (i % 6) * 20000), float(8000 + (i / 6) * 20000), 3));
        field::UseSites(sites);
        static const int16_t kKinds[4] = {0, 1, 2, 10};
        for (int i = 0; i < count; ++i) {
            const int quarter = i % 4;
            Player* owner = quarter == 0 ? gPlayers[kImperiumSlot] : quarter == 3 ? nullptr : gPlayers[i % humans];
            CitadelSite* site = sites[size_t(i)];
            site->m_owner = owner;
            site->m_claimValue = 1000 * (i % 7);
            for (int pad = 0; owner && pad < site->PadsInUse(); ++pad) {
                auto* structure = new WorldObject;
                structure->m_type = pad == 0 ? kTypeCitadelTurret : kTypeSoldierUpgradeBuilding;
                structure->m_flags |= kObjectBuilding | kObjectOnPad;
                structure->m_guid = owner->NewGlobalGuid();
                structure->m_hitPoints = 10 + 7 * (i + pad) % 90;
                structure->m_position = site->m_padPoints[pad];
                m_structures.push_back(structure);
                m_upgrades.push_back(new PadUpgrade(structure, kKinds[pad], site, int16_t(pad)));
                site->m_pPadUpgrades[pad] = m_upgrades.back();
                ++site->m_occupiedCount;
            }
        }
        for (int p = 0; p < humans; ++p) {
            auto* h = static_cast<HumanPlayer*>(gPlayers[p]);
            h->Activate();
            h->m_inGame = 1;
            WraithUnit* wraith = MakeBenchWraithPrototype();
            wraith->m_guid = h->NewGlobalGuid();
            wraith->m_hitPoints = 100;
            // Beside one of the Imperium's sites.
            const CitadelSite* near = sites[size_t((8 * p) % count)];
            wraith->m_position = Vec3{near->m_padPoints[0].x + 3000.0f, 0.0f, near->m_padPoints[0].z};
            h->m_pWraith = wraith;
            h->m_pCameraSubject = wraith;
            m_wraiths.push_back(wraith);
        }
        BuildTankProximityGrid();
    }
    ~SurveySites()
    {
        for (int i = 0; i < gCitadelSiteCount; ++i) {
            for (Upgrade*& u : gCitadelSites[i]->m_pPadUpgrades)
                u = nullptr;
            gCitadelSites[i]->m_owner = nullptr;
        }
        for (int p = 0; p < kHumanSlots; ++p) {
            auto* h = static_cast<HumanPlayer*>(gPlayers[p]);
            h->m_pWraith = nullptr;
            h->m_pCameraSubject = nullptr;
        }
        for (Upgrade* u : m_upgrades)
            delete u;
        for (WorldObject* o : m_structures)
            delete o;
        for (WraithUnit* w : m_wraiths)
            delete w;
        memset(gTankProximityGrid, 0, sizeof gTankProximityGrid);
    }

    // The baseline: every pad's structure read once, its hit points and position.
    static double PadPassNs(int repeats)
    {
        volatile float sink = 0.0f;
        auto start = Clock::now();
        for (int r = 0; r < repeats; ++r) {
            float sum = 0.0f;
            for (int i = 0; i < gCitadelSiteCount; ++i) {
                const CitadelSite* site = gCitadelSites[i];
                for (int pad = 0; pad < site->PadsInUse(); ++pad)
                    if (Upgrade* u = site->m_pPadUpgrades[pad])
                        if (WorldObject* s = u->GetStructure())
                            sum += float(s->m_hitPoints) + s->m_position.x;
            }
            sink = sink + sum;
        }
        return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / repeats;
    }

private:
    std::vector<PadUpgrade*> m_upgrades;
    std::vector<WorldObject*> m_structures;
    std::vector<WraithUnit*> m_wraiths;
};

}  // namespace

static void BM_ImperiumSurvey(benchmark::State& state)
{
    ImperiumField world;
    if (!world.Made(state))
        return;
    SurveySites sites(int(state.range(0)), int(state.range(1)));
    ImperiumAi* ai = world.Start(0);
    for (int i = 0; i < ai->m_nSiteCount; ++i) {
        ai->m_pAttackEffect[i] = (i * 13) % 60;
        ai->m_pTargetInterval[i] = i % 3 ? 500 * i : -1;
    }
    for (int kind = 0; kind < kAiAttackKinds; ++kind)
        for (int p = 0; p < 8; ++p)
            ai->m_nAttackStats[kind][p] = kind + p;
    const double baseline = SurveySites::PadPassNs(20000);
    ThreatTable threats;
    double total = 0.0;
    int64_t passes = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        ai->AssessSites(1);
        ai->ScoreEffectiveness();
        ai->ScoreUpgradesUsed(threats);
        ai->ScoreLode();
        ai->ScoreHealth();
        ai->ScoreOwnerProximity();
        ai->ScoreAttackHistory();
        ai->ScorePlatformProximity(ai->m_pScoreProximity);
        total += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        ++passes;
        benchmark::DoNotOptimize(ai->m_pScoreProximity[0]);
    }
    const double survey = passes ? total / double(passes) : 0.0;
    state.counters["sites"] = double(gCitadelSiteCount);
    state.counters["threatened"] = double(__builtin_popcount(ai->m_nThreatenedSites));
    state.counters["pad_pass_ns"] = baseline;
    state.counters["x_pad_pass"] = baseline > 0.0 ? survey / baseline : 0.0;
}
BENCHMARK(BM_ImperiumSurvey)
    ->ArgsProduct({{4, 16, 32}, {1, 8}})
    ->ArgNames({"sites", "humans"})
    ->Unit(benchmark::kMicrosecond);

static void BM_ImperiumPlannerSlice(benchmark::State& state)
{
    ImperiumField world;
    if (!world.Made(state))
        return;
    // The Imperium's site with its tower west of a wall across the map, the free candidate
    // east of it; the wall's gap is at its northern end, so the search goes round it.
    std::vector<CitadelSite*> list = {field::MakeSite(0, 20000.0f, 20000.0f, 3),
                                      field::MakeSite(1, 110000.0f, 20000.0f, 3)};
    field::UseSites(list);
    gAreaPathfinder.BuildAreaGrid();
    for (int z = 0; z < 120; ++z)
        gAreaPathfinder.SetBaseBlocked(64, z, true);
    OwnSitePlanner own;
    ImperiumPlanner& planner = own.planner;

    Route direct, route;
    double directNs = 0.0, plannerNs = 0.0;
    int64_t slices = 0, calls = 0;
    for (auto _ : state) {
        // The same search on the pathfinder alone, slice by slice.
        auto start = Clock::now();
        int id = gAreaPathfinder.FindRoute(uint8_t(110000 / 1024), uint8_t(20000 / 1024), uint8_t(20000 / 1024),
                                           uint8_t(20000 / 1024), &direct, -1.0f);
        ++slices;
        while (id) {
            id = gAreaPathfinder.RunSearch(id, &direct);
            ++slices;
        }
        directNs += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        // The planner's search, one Step a slice.
        CitadelSite* target = nullptr;
        start = Clock::now();
        for (int more = 1; more;) {
            more = planner.Step(&target, &route);
            ++calls;
        }
        plannerNs += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        benchmark::DoNotOptimize(target);
    }
    gAreaPathfinder.Reset();
    state.counters["slices"] = state.iterations() ? double(slices) / double(state.iterations()) : 0.0;
    state.counters["slice_ns"] = slices ? directNs / double(slices) : 0.0;
    state.counters["x_slice"] = slices && calls && directNs > 0.0 ? (plannerNs / double(calls)) / (directNs / double(slices)) : 0.0;
}
BENCHMARK(BM_ImperiumPlannerSlice)->Unit(benchmark::kMicrosecond);

namespace {

// The operations' world: sites in a grid over the map, a quarter the Imperium's, half the
// human players', the rest free, each owned one claimed with its tower; the Imperium with
// its soldier, tank, AAV and bomber upgrade buildings counted; the human players' Wraiths
// beside some of the Imperium's citadels (their threat), the last one alone in the open
// (the hunt's quarry).
class OperationsSites {
public:
    bool Raise(int count, int humans)
    {
        std::vector<CitadelSite*> sites;
        for (int i = 0; i < count; ++i)
            sites.push_back(field::MakeSite(i, float(8000 + (i % 6) * 20000), float(8000 + (i / 6) * 20000), 3));
        field::UseSites(sites);
        for (Player* p : gPlayers)
            if (p)
                p->SetMoney(1000000);
        for (int i = 0; i < count; ++i) {
            const int quarter = i % 4;
            if (quarter == 3)
                continue;
            Player* owner = quarter == 0 ? gPlayers[kImperiumSlot] : gPlayers[i % humans];
            if (gCitadelSites[i]->Claim(owner, 1) != 3)
                return false;
        }
        for (int p = 0; p < humans; ++p) {
            auto* h = static_cast<HumanPlayer*>(gPlayers[p]);
            h->Activate();
            h->m_inGame = 1;
            WraithUnit* wraith = MakeBenchWraithPrototype();
            wraith->m_guid = h->NewGlobalGuid();
            wraith->m_hitPoints = 100;
            const CitadelSite* near = gCitadelSites[(4 * p) % count];
            wraith->m_position = p == humans - 1 && humans > 1
                                     ? Vec3{125000.0f, 0.0f, 125000.0f}
                                     : Vec3{near->m_padPoints[0].x + 3000.0f, 0.0f, near->m_padPoints[0].z};
            h->m_pWraith = wraith;
            h->m_pCameraSubject = wraith;
            m_wraiths.push_back(wraith);
        }
        gAreaPathfinder.BuildAreaGrid();
        BuildTankProximityGrid();
        return true;
    }
    ~OperationsSites()
    {
        for (int p = 0; p < kHumanSlots; ++p) {
            auto* h = static_cast<HumanPlayer*>(gPlayers[p]);
            if (!h)
                continue;
            h->m_pWraith = nullptr;
            h->m_pCameraSubject = nullptr;
        }
        for (WraithUnit* w : m_wraiths)
            delete w;
        gAreaPathfinder.Reset();
        memset(gTankProximityGrid, 0, sizeof gTankProximityGrid);
    }

private:
    std::vector<WraithUnit*> m_wraiths;
};

// Every operation under way from its start: the squads (3 and 8), the defence (4), both
// waves (5 and 6) and a hunt of a player (2); what the last round called in taken away, the
// groups and kept units forgotten, the money as at the start.
void StartOperations(ImperiumAi* ai, const std::vector<WorldObject*>& keep)
{
    auto* imperium = static_cast<ImperiumPlayer*>(gPlayers[kImperiumSlot]);
    for (WorldObject* o = imperium->m_listB.m_pOwnerNext; o;) {
        WorldObject* next = o->m_pOwnerNext;
        if (std::find(keep.begin(), keep.end(), o) == keep.end())
            o->Recycle();
        o = next;
    }
    for (int i = 0; i < ai->m_nSiteCount; ++i)
        for (int k = 0; k < kAiSiteSlots; ++k) {
            ai->m_pSiteUnits[i][k] = nullptr;
            ai->m_pSiteSlotBusy[i][k] = 0;
        }
    for (auto& row : ai->m_pHuntUnits)
        for (Unit*& u : row)
            u = nullptr;
    for (int t = 0; t < kAiTasks; ++t) {
        ai->FinishTask(t);
        for (int k = 0; k < 8; ++k)
            ai->m_pSquadUnits[t][k] = ai->m_pEscortUnits[t][k] = ai->m_pWaveUnits[t][k] = ai->m_pWaveUnits2[t][k] =
                nullptr;
    }
    ai->m_planner.Reset();
    gAreaPathfinder.m_searchId = 0;
    imperium->SetMoney(1000000);
    for (int k = 1; k <= 4; ++k)
        imperium->m_buildingCounts[k] = 2;
    ai->m_nHuntConvoyOwner = -1;
    ai->m_nHuntState = 0;
    ai->m_nNextSoldierTick = ai->m_nNextTankTick = ai->m_nNextAavTick = ai->m_nNextTurretTick = 0;
    for (int task : {2, 3, 4, 5, 6, 8})
        ai->ActivateTask(task);
    ai->m_nCurrentTask = 0;
    field::SetTick((gGameTick / 32 + 1) * 32 - 1);   // the cycle starts with a sense
}

}  // namespace

static void BM_ImperiumOperations(benchmark::State& state)
{
    ImperiumField world;
    if (!world.Made(state))
        return;
    OperationsSites sites;
    if (!sites.Raise(int(state.range(0)), int(state.range(1)))) {
        state.SkipWithError("the citadels could not be claimed");
        return;
    }
    ImperiumAi* ai = world.Start(int(state.range(2)));
    auto* imperium = static_cast<ImperiumPlayer*>(gPlayers[kImperiumSlot]);
    std::vector<WorldObject*> keep;
    for (WorldObject* o = imperium->m_listB.m_pOwnerNext; o; o = o->m_pOwnerNext)
        keep.push_back(o);

    // The same 32 ticks of the world with the AI away.
    imperium->m_pAi = nullptr;
    double worldNs = 0.0;
    const int kWorldRounds = 5;
    for (int r = 0; r < kWorldRounds; ++r) {
        StartOperations(ai, keep);
        auto start = Clock::now();
        for (int i = 0; i < kCycleTicks; ++i)
            field::Tick();
        worldNs += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    }
    worldNs /= kWorldRounds;
    imperium->m_pAi = ai;

    double total = 0.0;
    int64_t cycles = 0, called = 0;
    for (auto _ : state) {
        state.PauseTiming();
        StartOperations(ai, keep);
        state.ResumeTiming();
        auto start = Clock::now();
        for (int i = 0; i < kCycleTicks; ++i) {
            ++gGameTick;
            ai->Think();
        }
        total += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        ++cycles;
        for (WorldObject* o = imperium->m_listB.m_pOwnerNext; o; o = o->m_pOwnerNext)
            called += std::find(keep.begin(), keep.end(), o) == keep.end() ? 1 : 0;
    }
    StartOperations(ai, keep);
    const double cycle = cycles ? total / double(cycles) : 0.0;
    state.counters["world_ticks_ns"] = worldNs;
    state.counters["called_in"] = cycles ? double(called) / double(cycles) : 0.0;
    state.counters["x_world"] = worldNs > 0.0 ? cycle / worldNs : 0.0;
}
BENCHMARK(BM_ImperiumOperations)
    ->ArgsProduct({{4, 16, 32}, {1, 8}, {100, 1000}})
    ->ArgNames({"sites", "humans", "units"})
    ->Unit(benchmark::kMicrosecond);
