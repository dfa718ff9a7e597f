// The world grid and the collision step of ballistic objects: what every projectile does
// every tick (out of its cell, the 3 x 3 neighbourhood walk, back in), with a few thousand
// objects spread over the world.
#include "platform/nodepool.h"
#include "render/terrain.h"
#include "world/objects/ballisticobject.h"
#include "world/objects/proximity.h"
#include "world/objects/worldgrid.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

// Objects at pseudo-random points, registered.
struct Crowd {
    // The positions come from a linear congruential generator with a fixed seed, so a given n
    // produces the same layout in each run and timings stay comparable.
    explicit Crowd(size_t n)
    {
        uint32_t s = 777;
        for (size_t i = 0; i < n; ++i) {
            auto object = std::make_unique<WorldObject>();
            s = s * 1103515245u + 12345u;
            // The shift binds tighter than the mask, so this keeps the upper 17 bits of s, a whole
            // number from 0 to 131071.
            float x = float(s >> 15 & 0x1FFFF);
            s = s * 1103515245u + 12345u;
            float z = float(s >> 15 & 0x1FFFF);
            object->m_position = {x, 0.0f, z};
            object->m_radius = 60.0f;
            object->m_type = kTypeHeavyTank;
            object->m_guid = 0x41;
            gWorldGrid.Register(object.get());
            objects.push_back(std::move(object));
        }
    }
    ~Crowd()
    {
        // The grid was given raw pointers, so the objects leave it here, in the destructor body,
        // before the vector member frees them.
        for (auto& object : objects) gWorldGrid.Unregister(object.get());
    }
    std::vector<std::unique_ptr<WorldObject>> objects;
};

}  // namespace

static void BM_RegisterUnregister(benchmark::State& state)
{
    Crowd crowd(size_t(state.range(0)));
    for (auto _ : state) {
        for (auto& object : crowd.objects) {
            gWorldGrid.Unregister(object.get());
            // The mask wraps the step at the far edge: 131071 + 37 = 131108 becomes 36. The
            // position changes between the two calls, while the object is out of the grid.
            object->m_position.x = float((int(object->m_position.x) + 37) & 0x1FFFF);
            gWorldGrid.Register(object.get());
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_RegisterUnregister)->Arg(1000)->Arg(4000);

static void BM_BallisticMove(benchmark::State& state)
{
    AllocTerrainCells();
    gObjectRecordPool.Init(5, kNodeObjectRecord, 5);
    Crowd crowd(size_t(state.range(0)));
    std::vector<std::unique_ptr<BallisticObject>> shots;
    for (int i = 0; i < 200; ++i) {
        auto shot = std::make_unique<BallisticObject>();
        shot->m_radius = 10.0f;
        // The shots start 600 apart along x, from 1000 to 120400, all in the row z = 5000.
        shot->Launch(0x80000041, Vec3{float(1000 + i * 600), 20000.0f, 5000.0f}, 0, 0, 0, 40.0f);
        shots.push_back(std::move(shot));
    }
    for (auto _ : state) {
        for (auto& shot : shots) {
            shot->Move();
            // Keep the shots flying: back to their start height and row.
            if (shot->m_position.z > 120000.0f || shot->m_position.y < 1000.0f) {
                // The shot leaves the grid before it is launched again, as at its first launch.
                // This happens inside the timed loop, but only the moves count as items.
                gWorldGrid.Unregister(shot.get());
                shot->Launch(0x80000041, Vec3{shot->m_position.x, 20000.0f, 5000.0f}, 0, 0, 0, 40.0f);
            }
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(shots.size()));
    for (auto& shot : shots) gWorldGrid.Unregister(shot.get());
    gObjectRecordPool.FreeAll();
    FreeTerrain();
}
BENCHMARK(BM_BallisticMove)->Arg(1000)->Arg(4000);

static void BM_CollectViewCells(benchmark::State& state)
{
    BuildTrigTables();
    WorldGrid::BuildViewSectors();
    int heading = 0;
    for (auto _ : state) {
        WorldGrid::CollectViewCells(65536.0f, 65536.0f, heading);
        // 97 is odd and so shares no factor with 2048, which makes the heading pass through all
        // 2048 values before it repeats.
        heading = (heading + 97) & 2047;
        benchmark::DoNotOptimize(gViewCellCount);
    }
}
BENCHMARK(BM_CollectViewCells);

static void BM_ProximityLookup(benchmark::State& state)
{
    Crowd crowd(1000);
    for (auto _ : state) {
        int near = 0;
        for (auto& object : crowd.objects) near += IsNearAnyTank(object.get(), nullptr);
        // The sum gives the lookups a used result, so the compiler cannot drop the loop.
        benchmark::DoNotOptimize(near);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
}
BENCHMARK(BM_ProximityLookup);
