// A game tick of the buildings and fixed guns: 1000 human defence turrets of the four classes
// round 100 Imperium heavy tanks they shoot at (with every human player's tank near, so that
// they aim and fire shots, and with none, so that their fire is resolved at once); 20
// towers rising on their pads; 100 energy buildings drawing from their sites; 100 Imperium
// soldier buildings with the human Wraith in reach, spawning; and 1000 strike placements
// (KsatStrike::TryPlace) among 100 Imperium jammers, half of them refused. Reported for each:
// the cost per object over the empty tick (per placement for the strikes), as a multiple of
// the empty tick and of the heavy tank's cost per tank in bench/tanks' kind of battle (100
// heavy tanks, none near), all measured in the same run.
#include "support/padupgrade.h"
#include "support/unitfield.h"
#include "units/citadel.h"
#include "units/citadelturret.h"
#include "units/energybuilding.h"
#include "units/jammer.h"
#include "units/tank.h"
#include "units/turret.h"
#include "units/unitbuilding.h"
#include "player/wraith.h"
#include "weapons/ksatstrike.h"
#include "world/objects/worldgrid.h"
#include "world/sides/citadelplayer.h"
#include "world/sides/humanplayer.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

enum Scene { kTurrets = 0, kTowers = 1, kEnergy = 2, kUnitBuildings = 3, kStrikes = 4 };

constexpr int kStrikeCalls = 1000;

class BuildingField : public bench::UnitField {
public:
    ~BuildingField()
    {
        if (Ok())
            Withdraw();
    }

    template <class T>
    T* Take(uint8_t type)
    {
        return static_cast<T*>(static_cast<WorldObject*>(TakeObject(type, 0)));
    }

    // The scene's objects; how many objects the cost is counted over.
    int Deploy(Scene scene)
    {
        Withdraw();
        switch (scene) {
        case kTurrets: {
            // Ten groups of ten Imperium tanks, each ringed by a hundred turrets 3000 to 5000 out.
            for (int g = 0; g < 10; ++g) {
                const float cx = float(30000 + (g % 5) * 24000), cz = float(40000 + (g / 5) * 40000);
                for (int t = 0; t < 10; ++t)
                    Put<TankUnit>(8, kTypeHeavyTank, cx + float(t % 5) * 400.0f, cz + float(t / 5) * 400.0f, 0);
                for (int i = 0; i < 100; ++i) {
                    const float a = float(i) * 0.0628318f, r = 3000.0f + float(i % 5) * 500.0f;
                    Put<Turret>(0, uint8_t(kTypeTurret + i % 4), cx + r * std::sin(a), cz + r * std::cos(a));
                }
            }
            return 1000;
        }
        case kTowers:
            gSessionState = kSessionMission;
            for (int i = 0; i < 20; ++i) {
                auto* tower = Take<CitadelTurret>(kTypeCitadelTurret);
                if (!tower)
                    continue;
                const Vec3 at = {float(20000 + (i % 5) * 20000), 300.0f, float(30000 + (i / 5) * 30000)};
                if (tower->PlaceOnCitadel(gPlayers[i % 2 ? 8 : 0]->NewGlobalGuid(), at, 0, 0, 0, nullptr)) {
                    gPlayers[i % 2 ? 8 : 0]->AddObject(tower);
                    m_units.push_back(tower);
                }
            }
            gSessionState = kSessionNone;
            return 20;
        case kEnergy:
            for (int i = 0; i < 100; ++i) {
                auto* b = Take<EnergyBuilding>(kTypeEnergyBuilding);
                if (!b)
                    continue;
                m_sites.push_back(std::make_unique<CitadelSite>());
                CitadelSite* site = m_sites.back().get();
                site->m_owner = gPlayers[0];
                site->m_claimValue = 1 << 30;   // the reserve outlasts the measurement
                site->m_id = i;
                m_controllers.push_back(std::make_unique<PadUpgrade>(b, 10, site, 1));
                m_controllers.back()->m_state = kUpgradeStanding;
                const Vec3 at = {float(10000 + (i % 10) * 10000), 0.0f, float(10000 + (i / 10) * 10000)};
                if (b->PlaceUpgrade(gPlayers[0]->NewGlobalGuid(), at, 0, 0, 0, m_controllers.back().get(), 1)) {
                    gPlayers[0]->AddObject(b);
                    m_units.push_back(b);
                }
            }
            return 100;
        case kUnitBuildings:
            PlaceWraith(64000.0f, 64000.0f);
            for (int i = 0; i < 100; ++i) {
                const float a = float(i) * 0.0628318f;
                auto* b = Take<UnitBuilding>(kTypeSoldierBuilding);
                if (!b)
                    continue;
                const Vec3 at = {64000.0f + 12000.0f * std::sin(a), 0.0f, 64000.0f + 12000.0f * std::cos(a)};
                if (b->Place(gPlayers[8]->NewGlobalGuid(), at, 0, 0, 0)) {
                    gPlayers[8]->AddObject(b);
                    m_units.push_back(b);
                }
            }
            return 100;
        case kStrikes:
            for (int i = 0; i < 100; ++i)
                Put<Jammer>(8, kTypeJammer, float(10000 + (i % 10) * 12000), float(10000 + (i / 10) * 12000));
            return kStrikeCalls;
        }
        return 0;
    }

    // kStrikeCalls placements by the human player, alternately inside a jammer's circle and
    // between the circles; the placements refused. A placed strike leaves the grid again, so
    // that every call places it afresh, as the game's each place a strike of their own.
    int PlaceStrikes(KsatStrike* strike)
    {
        int refused = 0;
        for (int i = 0; i < kStrikeCalls; ++i) {
            const int j = i % 100;
            const float off = i % 2 ? 6000.0f : 100.0f;
            const Vec3 at = {float(10000 + (j % 10) * 12000) + off, 0.0f, float(10000 + (j / 10) * 12000) + off};
            if (strike->TryPlace(gPlayers[0]->NewGlobalGuid(), at) == 0)
                ++refused;
            else
                gWorldGrid.Unregister(strike);
        }
        return refused;
    }

    // The field's own sites and pad controllers go too, and the Wraith with them.
    void Withdraw()
    {
        UnitField::Withdraw();
        m_controllers.clear();
        m_sites.clear();
        if (HumanPlayer* h = static_cast<HumanPlayer*>(gPlayers[0])) {
            h->m_pWraith = nullptr;
            h->m_pControlledVehicle = h->m_pCameraSubject = nullptr;
        }
    }

    // A rising tower that has stood up starts its rise again, so that all of them rise.
    void Rerise()
    {
        for (WorldObject* o : m_units)
            if (o->m_type == kTypeCitadelTurret && static_cast<CitadelTurret*>(o)->m_raiseStep >= kTowerRiseSteps) {
                auto* t = static_cast<CitadelTurret*>(o);
                t->m_raiseStep = 0;
                t->m_raiseStartTick = gGameTick;
            }
    }

private:
    // The human player's Wraith, driven, at the point.
    void PlaceWraith(float x, float z)
    {
        auto* h = static_cast<HumanPlayer*>(gPlayers[0]);
        auto* wraith = Take<WraithUnit>(kTypeWraith);
        if (!wraith || !wraith->Place(h->NewGlobalGuid(), Vec3{x, wraith->m_halfSize.y, z}, 0, 0, 0))
            return;
        wraith->m_hitPoints = 1 << 30;
        h->m_pWraith = wraith;
        h->m_pControlledVehicle = h->m_pCameraSubject = wraith;
        h->AddObject(wraith);
        m_units.push_back(wraith);
    }

    std::vector<std::unique_ptr<CitadelSite>> m_sites;
    std::vector<std::unique_ptr<PadUpgrade>> m_controllers;
};

}  // namespace

static void BM_BuildingsTick(benchmark::State& state)
{
    BuildingField field;
    if (!field.Made(state))
        return;
    const auto scene = Scene(state.range(0));
    const bool near = state.range(1) != 0;
    const double empty = BuildingField::TickNs(2000, near);
    const double perHeavy = field.HeavyTankCost(empty);

    const int objects = field.Deploy(scene);
    KsatStrike* strike = scene == kStrikes ? static_cast<KsatStrike*>(static_cast<WorldObject*>(TakeObject(kTypeKsatStrike, 0)))
                                           : nullptr;
    if (scene == kStrikes && (!strike || field.PlaceStrikes(strike) != kStrikeCalls / 2)) {
        state.SkipWithError("the strikes were not refused inside the circles only");
        return;
    }
    BuildingField::TickNs(100, near);
    double total = 0.0;
    int64_t ticks = 0;
    for (auto _ : state) {
        memset(gTankProximityGrid, near ? 1 : 0, sizeof gTankProximityGrid);
        if (scene == kTowers)
            field.Rerise();
        if (scene == kUnitBuildings && ticks > 0 && ticks % 4000 == 0) {
            state.PauseTiming();
            field.Deploy(scene);   // new buildings, none of which has spawned its eight yet
            state.ResumeTiming();
        }
        auto start = Clock::now();
        if (scene == kStrikes)
            benchmark::DoNotOptimize(field.PlaceStrikes(strike));
        else
            field::Tick();
        total += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        ++ticks;
    }
    if (strike)
        strike->Recycle();
    field.Withdraw();
    const double perObject = scene == kStrikes ? total / double(ticks) / double(objects)
                                               : (total / double(ticks) - empty) / double(objects);
    state.counters["ns per object"] = benchmark::Counter(perObject);
    state.counters["per object x empty tick"] = benchmark::Counter(perObject / empty);
    state.counters["per object x heavy tank"] = benchmark::Counter(perHeavy > 0.0 ? perObject / perHeavy : 0.0);
}
BENCHMARK(BM_BuildingsTick)
    ->ArgNames({"scene", "near"})
    ->Args({kTurrets, 1})
    ->Args({kTurrets, 0})
    ->Args({kTowers, 0})
    ->Args({kEnergy, 0})
    ->Args({kUnitBuildings, 0})
    ->Args({kStrikes, 0});
