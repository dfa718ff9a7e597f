// The map objects' share of a game tick, each over the empty tick (the same field without
// them) measured in the same run: 100 gate lines of 10 segments rippling (opened and closed
// in turn) and at rest, with the moving lines also as a multiple of the heavy tank's cost per
// tank (100 heavy tanks of the tanks benchmark's kind, none near, measured in the same run);
// 1000 scenery objects and 100 teleporters beaming near the camera; and a Wraith's collision
// scan as it drives through a field of 1000 checkpoint markers.
#include "player/camera.h"
#include "player/wraith.h"
#include "units/checkpoint.h"
#include "units/gate.h"
#include "units/pathlines.h"
#include "units/scenery.h"
#include "units/teleporter.h"
#include "support/unitfield.h"
#include "world/objects/worldgrid.h"
#include "world/sides/humanplayer.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A unit field with a fixed camera and the clean-up of the gate and checkpoint lines its
// benchmarks make. The derived destructor runs before the base's, so the lines are freed while the
// field still stands.
class MapObjectField : public bench::UnitField {
public:
    MapObjectField()
    {
        // The point lies inside the scenery's block (x 50000 to 69500, z 50000 to 69200) and the
        // teleporters' (55000 to 64000 both ways).
        m_camera.x = m_camera.z = 60000.0f;
        gCurrentCamera = &m_camera;
    }
    ~MapObjectField()
    {
        // The camera is a member and dies with this object, so the global must not keep its
        // address.
        gCurrentCamera = nullptr;
        if (Ok()) {
            FreeGateLines();
            FreeCheckpointLines();
        }
    }

    static double TickNs(int ticks) { return UnitField::TickNs(ticks, false); }

    // n lines of 10 segments (a leg of 4800 units each), 1500 apart.
    void MakeGateLines(int n)
    {
        // The array comes from the pool and holds n pointers; the count below, not the array,
        // tells how many are filled.
        gGateLines = static_cast<GateLine**>(PoolAlloc(sizeof(GateLine*) * size_t(n)));
        for (int i = 0; i < n; ++i) {
            const float z = 20000.0f + 900.0f * float(i);
            const Vec3 points[2] = {{40000.0f, 0.0f, z}, {44800.0f, 0.0f, z}};
            gGateLines[i] = new GateLine(points, 2, "gate_bench");
            // Raised only after the line is stored, so the count never covers an unset entry.
            gGateLineCount = i + 1;
        }
    }
    // Every line opened or closed once its last movement has run out.
    static void Ripple()
    {
        // Acts only on ticks that divide by 200, which leaves each movement 200 ticks to run.
        if (gGameTick % 200 != 0)
            return;
        for (int i = 0; i < gGateLineCount; ++i) {
            GateLine* line = gGateLines[i];
            // Only the first gate of the line gets the order. A nonzero m_state opens and zero
            // closes; the flip below makes the next call, 200 ticks on, do the reverse.
            if (line->m_state)
                line->m_pFirstGate->Open();
            else
                line->m_pFirstGate->Close();
            line->m_state = !line->m_state;
        }
    }

private:
    FixedCamera m_camera;
};

}  // namespace

static void BM_GateLinesTick(benchmark::State& state)
{
    MapObjectField field;
    if (!field.Made(state))
        return;
    const bool rippling = state.range(0) != 0;
    const double empty = MapObjectField::TickNs(1000);
    // Measured before the lines exist, so neither the empty tick nor the tank's cost contains
    // them. At rest it stays 0 and is not used as a divisor.
    const double tank = rippling ? field.HeavyTankCost(empty) : 0.0;
    field.MakeGateLines(100);
    double total = 0.0;
    int64_t ticks = 0;
    for (auto _ : state) {
        // The orders are given before the clock starts, so total holds the tick alone; the
        // library's own time for the loop includes both.
        if (rippling)
            MapObjectField::Ripple();
        auto start = Clock::now();
        field::Tick();
        total += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        ++ticks;
    }
    // What the 100 lines add to a tick. With an empty tick of 2000 ns and a mean of 5000 ns, lines
    // is 3000, the first counter is 5000 / 2000 = 2.5, and a tank cost of 300 ns would make the
    // second 10.
    const double lines = total / double(ticks) - empty;
    state.counters["tick x empty tick"] = benchmark::Counter((lines + empty) / empty);
    if (rippling)
        state.counters["100 lines x heavy tank"] = benchmark::Counter(lines / tank);
}
BENCHMARK(BM_GateLinesTick)->ArgNames({"rippling"})->Arg(1)->Arg(0);

static void BM_SceneryAndTeleportersTick(benchmark::State& state)
{
    MapObjectField field;
    if (!field.Made(state))
        return;
    // Taken before any object is placed; the result below divides the whole tick by it, so 1.0
    // would mean the objects cost nothing.
    const double empty = MapObjectField::TickNs(1000);
    Player* owner = gPlayers[8];
    // One prototype for each variant, as the loop below takes variants i % kSceneryVariants in
    // turn.
    for (int v = 0; v < kSceneryVariants; ++v)
        MakePrototype(kTypeScenery, int16_t(v));
    MakePrototype(kTypeTeleporter, 0);
    MakePrototype(kTypeTeleportPad, 0);
    for (int i = 0; i < 1000; ++i) {
        auto* s = static_cast<Scenery*>(static_cast<WorldObject*>(TakeObject(kTypeScenery, int16_t(i % kSceneryVariants))));
        // 40 columns 500 apart and 25 rows 800 apart: object 999 stands in column 39, row 24, at x
        // 69500, z 69200. The owner gets only objects whose Place succeeded.
        if (s && s->Place(owner->NewGlobalGuid(), {50000.0f + float(i % 40) * 500.0f, 0, 50000.0f + float(i / 40) * 800.0f}, 0, 0, 0))
            owner->AddObject(s);
    }
    for (int i = 0; i < 100; ++i) {
        auto* pad = static_cast<TeleportPad*>(static_cast<WorldObject*>(TakeObject(kTypeTeleportPad, 0)));
        auto* t = static_cast<Teleporter*>(static_cast<WorldObject*>(TakeObject(kTypeTeleporter, 0)));
        if (!pad || !t)
            break;
        const Vec3 at = {55000.0f + float(i % 10) * 1000.0f, 0.0f, 55000.0f + float(i / 10) * 1000.0f};
        pad->Place(owner->NewGlobalGuid(), at, 0, 0, 0);
        // The pad is placed first because the teleporter is given the pad's m_position as well as
        // the pad itself.
        t->PlaceWithPad(owner->NewGlobalGuid(), pad->m_position, at, pad);
        owner->AddObject(pad);
        owner->AddObject(t);
    }
    double total = 0.0;
    int64_t ticks = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        field::Tick();
        total += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        ++ticks;
    }
    state.counters["tick x empty tick"] = benchmark::Counter(total / double(ticks) / empty);
}
BENCHMARK(BM_SceneryAndTeleportersTick);

static void BM_WraithThroughCheckpoints(benchmark::State& state)
{
    MapObjectField field;
    if (!field.Made(state))
        return;
    HumanPlayer* human = static_cast<HumanPlayer*>(gPlayers[0]);
    auto* wraith = static_cast<WraithUnit*>(
        static_cast<WorldObject*>(TakeObject(kTypeWraith, int16_t(human->GetStat(kTypeWraith, 3, 0)))));
    if (!wraith || !wraith->Place(human->NewGlobalGuid(), {50000.0f, 100.0f, 50000.0f}, 0, 0, 0)) {
        state.SkipWithError("no Wraith");
        return;
    }
    // 1000 markers: 40 lines of 25 across the Wraith's road, 400 apart.
    gCheckpointLines = static_cast<CheckpointLine**>(PoolAlloc(sizeof(CheckpointLine*) * 40));
    for (int i = 0; i < 40; ++i) {
        const float z = 51000.0f + 400.0f * float(i);
        // Each line runs from x 45000 to 55299, one unit short of 25 times 412, so the Wraith at x
        // 50000 crosses it. The last line lies at z 66600, before the point where the drive turns
        // back.
        const Vec3 points[2] = {{45000.0f, 0.0f, z}, {45000.0f + 25.0f * 412.0f - 1.0f, 0.0f, z}};
        char name[16];
        snprintf(name, sizeof name, "cp_%d", i);
        gCheckpointLines[i] = new CheckpointLine(points, 2, name);
        gCheckpointLineCount = i + 1;
    }
    Vec3 contact;
    // One step moves the Wraith 20 units, enters it in the grid again and looks for a collider on
    // the way from its previous position.
    auto scan = [&](int steps) {
        for (int i = 0; i < steps; ++i) {
            Vec3 previous = wraith->m_position;
            wraith->m_position.z += 20.0f;
            // The drive starts over at 50000 once past 67000, which happens on step 851, so the
            // 2000 timed steps pass every line at least twice.
            if (wraith->m_position.z > 67000.0f)
                wraith->m_position.z = 50000.0f;
            wraith->m_renderPosition = wraith->m_position;
            // The grid has to be told of the move, so the scan starts from the new place; this
            // cost is part of the measured step.
            gWorldGrid.Unregister(wraith);
            gWorldGrid.Register(wraith);
            // The result is not used otherwise, and without this the compiler could drop work
            // whose outcome nobody reads.
            benchmark::DoNotOptimize(wraith->FindCollider(previous, &contact));
        }
    };
    auto start = Clock::now();
    // The counter comes from these 2000 steps, averaged to one; the loop below only gives the
    // library its own time for a single step.
    scan(2000);
    const double withMarkers = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / 2000;
    for (auto _ : state)
        scan(1);
    const double empty = MapObjectField::TickNs(500);
    state.counters["scan x empty tick"] = benchmark::Counter(withMarkers / empty);
}
BENCHMARK(BM_WraithThroughCheckpoints);
