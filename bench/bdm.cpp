// Model files: reading the demo's models from the game archive (the trees, collision,
// gun points and wreck pieces), and cloning a model tree for a new object.
#include "world/objects/bdm.h"

#include "render/modelnode.h"
#include "support/demomodels.h"
#include "weapons/wreckage.h"

#include <benchmark/benchmark.h>

static void BM_LoadTurretedModel(benchmark::State& state)
{
    DemoModelArchive archive;
    if (!archive.Ok()) {
        state.SkipWithError("no demo archive");
        return;
    }
    for (auto _ : state) {
        ModelNode* model = LoadDemoTank();
        benchmark::DoNotOptimize(model);
        delete model;
        // Emptied after each load, so that the pieces of one load do not pile up into the next;
        // this and the delete fall inside the timing.
        WreckPieceRegistry::Free();
    }
}
BENCHMARK(BM_LoadTurretedModel);

static void BM_LoadStructureModel(benchmark::State& state)
{
    DemoModelArchive archive;
    if (!archive.Ok()) {
        state.SkipWithError("no demo archive");
        return;
    }
    for (auto _ : state) {
        ModelNode* model = LoadDemoBuilding();
        benchmark::DoNotOptimize(model);
        delete model;
        WreckPieceRegistry::Free();
    }
}
BENCHMARK(BM_LoadStructureModel);

static void BM_CloneModelTree(benchmark::State& state)
{
    DemoModelArchive archive;
    // A null tank stands for either failure, no archive or no model, so the one test below covers
    // both and no load is tried without the archive.
    ModelNode* tank = archive.Ok() ? LoadDemoTank() : nullptr;
    if (!tank) {
        state.SkipWithError("no demo tank");
        return;
    }
    for (auto _ : state) {
        ModelNode* clone = tank->Clone();
        benchmark::DoNotOptimize(clone);
        // Freeing the copy is timed along with making it. The tank stays alive as the source of
        // each clone and is deleted once, after the loop.
        delete clone;
    }
    delete tank;
}
BENCHMARK(BM_CloneModelTree);
