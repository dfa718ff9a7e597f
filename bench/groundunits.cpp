// A game tick of the ground units: 100 and 1000 soldiers attacking the human side's
// citadel structures (with every human player's tank near, so that they aim and fire shots,
// and with none, so that their fire is resolved at once), 1000 convoy trucks driving, 30
// swarm heavy tanks each with its three escorts in formation round a target, and 20
// missile launchers firing salvo after salvo. Reported for each: the cost per unit over the
// empty tick, as a multiple of the empty tick and as a multiple of the heavy tank's cost per
// tank in bench/tanks' kind of battle (100 heavy tanks, none near), both measured in the
// same run.
#include "units/bmslauncher.h"
#include "units/convoy.h"
#include "units/soldier.h"
#include "units/tanks.h"
#include "support/unitfield.h"
#include "world/sides/citadelplayer.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

enum Scene { kSoldiers = 0, kTrucks = 1, kEscorts = 2, kLaunchers = 3 };

class GroundField : public bench::UnitField {
public:
    // Ten human citadels in the west (tower and three buildings, none can be destroyed) and,
    // for the launchers, ten Imperium citadels in the east with two launchers each.
    bool RaiseCitadels(bool launchers)
    {
        std::vector<CitadelSite*> sites;
        for (int i = 0; i < 20; ++i)
            sites.push_back(field::MakeSite(i, float((i < 10 ? 60 : 196) * 512), float((16 + (i % 10) * 22) * 512), 3));
        field::UseSites(sites);
        for (int i = 0; i < (launchers ? 20 : 10); ++i) {
            const bool imperial = i >= 10;
            auto kind = [&](int pad) { return imperial ? (pad == 3 ? 1 : kKindBmsLauncher) : pad; };
            if (!RaiseCitadel(gCitadelSites[i], gPlayers[imperial ? 8 : 0], kind))
                return false;
        }
        return true;
    }

    // The scene's units; how many units the cost is counted over.
    int Deploy(Scene scene, int n)
    {
        Withdraw();
        switch (scene) {
        case kSoldiers:
            for (int i = 0; i < n; ++i) {
                const int site = i % 10;
                CitadelSite* s = gCitadelSites[site];
                WorldObject* target = s->m_pPadUpgrades[1 + i % 3]->m_pStructure;
                const float x = s->m_centreX + 4000.0f + float((i / 10) % 10) * 300.0f;
                const float z = s->m_centreZ + float((i / 100) - 5) * 300.0f;
                if (Soldier* u = Put<Soldier>(8, kTypeSoldier, x, z))
                    u->PushOrder(2, kOrderAttack, target, &target->m_position, 0, 0, 0);
            }
            return n;
        case kTrucks:
            for (int i = 0; i < n; ++i) {
                const float z = float((8 + (i % 240)) * 512 + 256), x = float((20 + (i / 240) * 10) * 512);
                if (ConvoyTruck* u = Put<ConvoyTruck>(8, kTypeConvoyTruck, x, z, 512)) {
                    Vec3 goal = {std::min(x + 80000.0f, 125000.0f), kAnyHeight, z};
                    u->CommandMoveTo(goal);
                }
            }
            return n;
        case kEscorts:
            for (int i = 0; i < n; ++i) {
                const float x = float((110 + (i % 6) * 8) * 512), z = float((20 + (i / 6) * 40) * 512);
                TankUnit* target = Put<TankUnit>(0, kTypeHeavyTank, x - 6000.0f, z);
                auto* heavy = Put<SwarmHeavyTank>(8, kTypeSwarmHeavyTank, x, z, 1536);
                if (!heavy || !target)
                    continue;
                heavy->StartAssault(target, nullptr);
                for (int e = 0; e < kEscortCount; ++e) {
                    SwarmLightTank* l = Put<SwarmLightTank>(8, kTypeSwarmLightTank, x + 600.0f * float(e + 1), z + 800.0f, 1536);
                    heavy->m_escorts[e] = l;
                    heavy->m_escortGuids[e] = l ? l->m_guid : 0;
                    if (l)
                        l->PushOrder(1, kOrderAttack, target, &target->m_position, 0, 0, 0);
                }
                heavy->m_escortState = kEscortsFormation;
            }
            return n * (1 + kEscortCount);
        case kLaunchers:
            return n;
        }
        return n;
    }
    // Every standing launcher of the Imperium asked to fire at the human citadel across.
    static void OrderSalvos()
    {
        for (int i = 10; i < gCitadelSiteCount; ++i)
            for (Upgrade* u : gCitadelSites[i]->m_pPadUpgrades)
                if (u && u->m_pStructure && u->m_pStructure->m_type == kTypeBmsLauncher) {
                    auto* l = static_cast<BmsLauncher*>(u->m_pStructure);
                    if (l->m_launchState == 1 && !l->m_launchRequested)
                        l->RequestLaunch(gCitadelSites[i - 10]->GetCentre());
                }
    }
    static double TickNs(int ticks, bool near, bool salvos = false)
    {
        return UnitField::TickNs(ticks, near, [salvos] {
            if (salvos)
                OrderSalvos();
        });
    }
};

}  // namespace

static void BM_GroundUnitsTick(benchmark::State& state)
{
    GroundField field;
    if (!field.Made(state))
        return;
    const auto scene = Scene(state.range(0));
    const int n = int(state.range(1));
    const bool near = state.range(2) != 0;
    const double empty = GroundField::TickNs(2000, near);
    const double perHeavy = field.HeavyTankCost(empty);
    if ((scene == kSoldiers || scene == kLaunchers) && !field.RaiseCitadels(scene == kLaunchers)) {
        state.SkipWithError("the citadels could not be raised");
        return;
    }
    const double base = scene == kSoldiers || scene == kLaunchers ? GroundField::TickNs(500, near) : empty;
    const int units = scene == kLaunchers ? 20 : field.Deploy(scene, n);
    GroundField::TickNs(100, near, scene == kLaunchers);
    double total = 0.0;
    int64_t ticks = 0;
    for (auto _ : state) {
        memset(gTankProximityGrid, near ? 1 : 0, sizeof gTankProximityGrid);
        if (scene == kLaunchers)
            GroundField::OrderSalvos();
        auto start = Clock::now();
        field::Tick();
        total += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        ++ticks;
    }
    field.Withdraw();
    const double perUnit = (total / double(ticks) - base) / double(units);
    state.counters["ns per unit"] = benchmark::Counter(perUnit);
    state.counters["per unit x empty tick"] = benchmark::Counter(perUnit / empty);
    state.counters["per unit x heavy tank"] = benchmark::Counter(perHeavy > 0.0 ? perUnit / perHeavy : 0.0);
}
BENCHMARK(BM_GroundUnitsTick)
    ->ArgNames({"scene", "units", "near"})
    ->Args({kSoldiers, 100, 1})
    ->Args({kSoldiers, 100, 0})
    ->Args({kSoldiers, 1000, 1})
    ->Args({kSoldiers, 1000, 0})
    ->Args({kTrucks, 1000, 0})
    ->Args({kEscorts, 30, 0})
    ->Args({kLaunchers, 20, 0});
