// The local Wraith's control step, once a tick: driving and turning on flat ground among 50
// units, the same with three pushes and three spins of its rigid body live, and boxed in by
// walls so that every one of the 28 slide trials runs. Each is reported as a multiple of
// the empty tick (the same players without objects) measured in the same run.
#include "benchwraith.h"
#include "support/flatworld.h"
#include "mission/missionloop.h"
#include "platform/nodepool.h"
#include "player/rigidbody.h"
#include "player/wraith.h"
#include "render/terrain.h"
#include "units/unitstats.h"
#include "world/sides/humanplayer.h"
#include "world/objects/objtype.h"
#include "world/sides/player.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using bench::Target;

constexpr float kCentre = 65536.0f + 256.0f;

class DrivingWorld {
public:
    DrivingWorld()
    {
        gLargeMessagePool.Init(64, kNodeLargeTickMessage, 64, 0);
        gSmallMessagePool.Init(16, kNodeSmallTickMessage, 16, 0);
        gMediumMessagePool.Init(16, kNodeMediumTickMessage, 16, 0);
        bench::EnterFlatWorld();
        for (UnitStats& s : m_stats) {
            for (int32_t& a : s.m_attributes)
                a = 0;
            s.m_attributes[kUnitStatHitPoints] = 1000;
            s.m_attributes[kUnitStatSpeed] = 60;
        }
        gObjectTypes[kTypeWraith].humanStats = m_stats;
        gObjectTypes[kTypeWraith].humanLevelCount = 4;

        m_prototype.reset(MakeBenchWraithPrototype());
        m_wraith.reset(new WraithUnit(m_prototype.get()));
        auto* human = static_cast<HumanPlayer*>(gPlayers[0]);
        human->m_pControlledVehicle = m_wraith.get();
        m_wraith->Place(human->NewGlobalGuid(), Vec3{kCentre, 155.0f, kCentre}, 0, 0, 0);
        human->m_pWraith = m_wraith.get();
    }
    ~DrivingWorld()
    {
        static_cast<HumanPlayer*>(gPlayers[0])->m_pWraith = nullptr;
        m_wraith.reset();
        m_prototype.reset();
        m_units.clear();
        m_unitPrototype.reset();
        bench::LeaveFlatWorld();
        gLargeMessagePool.FreeAll();
        gSmallMessagePool.FreeAll();
        gMediumMessagePool.FreeAll();
        gObjectTypes[kTypeWraith].humanStats = nullptr;
    }

    // 50 units of the Imperium in a ring round the Wraith's drive.
    void AddCrowd()
    {
        m_unitPrototype = bench::TankTarget(0);
        for (int i = 0; i < 50; ++i) {
            m_units.emplace_back(new Target(m_unitPrototype.get()));
            float x = kCentre - 2000.0f + float(i % 10) * 400.0f, z = kCentre + 1500.0f + float(i / 10) * 400.0f;
            m_units.back()->Place(gPlayers[8]->NewGlobalGuid(), Vec3{x, 100.0f, z}, 0, 0, 0);
        }
    }
    void BoxIn()
    {
        for (int cx = 120; cx < 137; ++cx)
            for (int cz = 120; cz < 137; ++cz)
                TerrainCellAt(cx, cz).flags = 0x02;
    }

    // One tick's control step of the local Wraith, as the mission frame runs it; the drawn
    // state is put back near the middle now and then so that it stays among the crowd.
    double ControlStepNs(benchmark::State& state)
    {
        WraithUnit* w = m_wraith.get();
        double total = 0.0;
        int64_t steps = 0;
        for (auto _ : state) {
            if (steps % 64 == 0) {
                state.PauseTiming();
                w->m_renderPosition = {kCentre, 155.0f, kCentre};
                w->ClearCommands();
                state.ResumeTiming();
            }
            auto begin = Clock::now();
            w->AverageAxes(1);
            w->ApplyControls(0);
            w->ClearAxes();
            total += std::chrono::duration<double, std::nano>(Clock::now() - begin).count();
            ++steps;
        }
        return total / double(steps);
    }

    UnitStats m_stats[4];
    std::unique_ptr<WraithUnit> m_prototype;
    std::unique_ptr<WraithUnit> m_wraith;
    std::unique_ptr<Target> m_unitPrototype;
    std::vector<std::unique_ptr<Target>> m_units;
};

}  // namespace

static void BM_WraithDrivesAmongUnits(benchmark::State& state)
{
    DrivingWorld world;
    const double empty = bench::PlayersTickNs(5000);
    world.AddCrowd();
    WraithUnit* w = world.m_wraith.get();
    w->StartMoveForward(1.0f);
    w->StartTurnLeft(1.0f);
    if (state.range(0)) {
        for (int i = 0; i < 3; ++i) {
            w->m_pRigidBody->AddPointContact({float(i), 0.0f, 2.0f}, 1000000000u);
            w->m_pRigidBody->AddSegmentContact({0.0f, 0.0f, 500.0f}, {100.0f, float(i), 0.0f}, 1000000000u);
        }
    }
    double step = world.ControlStepNs(state);
    state.counters["x empty tick"] = benchmark::Counter(step / empty);
}
BENCHMARK(BM_WraithDrivesAmongUnits)->Arg(0)->Arg(1);

static void BM_WraithAgainstAWall(benchmark::State& state)
{
    DrivingWorld world;
    const double empty = bench::PlayersTickNs(5000);
    world.BoxIn();
    WraithUnit* w = world.m_wraith.get();
    w->StartMoveForward(1.0f);
    double step = world.ControlStepNs(state);
    state.counters["x empty tick"] = benchmark::Counter(step / empty);
}
BENCHMARK(BM_WraithAgainstAWall);
