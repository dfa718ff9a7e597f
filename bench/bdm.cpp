// Model files: reading the demo's models from the game archive (the trees, collision,
// gun points and wreck pieces), and cloning a model tree for a new object.
#include "world/bdm.h"

#include "content/archivewriter.h"
#include "content/demomodels.h"
#include "platform/archive.h"
#include "platform/newnew.h"
#include "render/modelnode.h"
#include "ui/namedbitmap.h"
#include "weapons/wreckmodels.h"
#include "world/levelblocks.h"
#include "world/worldobject.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// The demo archive in a temporary folder, its directory loaded.
class DemoArchive {
public:
    DemoArchive()
    {
        if (!mkdtemp(m_dir) || chdir(m_dir) != 0)
            return;
        kit::ArchiveWriter game;
        m_ok = kit::AddDemoModels(game) && game.Write("tessarok.cln");
        LoadArchiveDirectories();
        ResetNamedBitmaps();
        BeginLevelBlocks();
    }
    ~DemoArchive()
    {
        FreePieceModels();
        FreeNamedBitmapNames();
        ResetNamedBitmaps();
        FreeLevelBlocks();
        FreeArchiveDirectories();
        CloseArchiveFiles();
        unlink("tessarok.cln");
        rmdir(m_dir);
    }
    bool Ok() const { return m_ok; }

private:
    char m_dir[32] = "/tmp/tessarok-bench-XXXXXX";
    bool m_ok = false;
};

ModelNode* LoadTank()
{
    static const char* const kNames[] = {"pht1"};
    float half[3], radius;
    CollisionSphere* spheres = nullptr;
    int32_t counts[3], guns = 0, wrecks = 0;
    Vec3 pivots[3];
    ModelNode* model = nullptr;
    Vec3* gunPoints = nullptr;
    DebrisPart* pieces = nullptr;
    if (!LoadTurretedBdmModel(0, kNames, half, &radius, &spheres, &counts[0], &counts[1], &counts[2], pivots, &model,
                              &guns, &gunPoints, &wrecks, &pieces))
        return nullptr;
    PoolFree(spheres);
    PoolFree(gunPoints);
    PoolFree(pieces);
    return model;
}

}  // namespace

static void BM_LoadTurretedModel(benchmark::State& state)
{
    DemoArchive archive;
    if (!archive.Ok()) {
        state.SkipWithError("no demo archive");
        return;
    }
    for (auto _ : state) {
        ModelNode* model = LoadTank();
        benchmark::DoNotOptimize(model);
        delete model;
        FreePieceModels();
    }
}
BENCHMARK(BM_LoadTurretedModel);

static void BM_LoadStructureModel(benchmark::State& state)
{
    DemoArchive archive;
    if (!archive.Ok()) {
        state.SkipWithError("no demo archive");
        return;
    }
    static const char* const kNames[] = {"ABLDG"};
    for (auto _ : state) {
        float half[3], radius;
        int32_t parts = 0, a = 0, b = 0, wrecks = 0;
        StructurePart* list = nullptr;
        Vec3 *pa = nullptr, *pb = nullptr;
        DebrisPart* pieces = nullptr;
        ModelNode* model = nullptr;
        LoadStructureBdmModel(0, kNames, half, &radius, &parts, &list, &model, &a, &pa, &b, &pb, &wrecks, &pieces);
        benchmark::DoNotOptimize(model);
        FreeStructureParts(list, parts);
        PoolFree(pa);
        PoolFree(pb);
        PoolFree(pieces);
        delete model;
        FreePieceModels();
    }
}
BENCHMARK(BM_LoadStructureModel);

static void BM_CloneModelTree(benchmark::State& state)
{
    DemoArchive archive;
    ModelNode* tank = archive.Ok() ? LoadTank() : nullptr;
    if (!tank) {
        state.SkipWithError("no demo tank");
        return;
    }
    for (auto _ : state) {
        ModelNode* clone = tank->Clone();
        benchmark::DoNotOptimize(clone);
        delete clone;
    }
    delete tank;
}
BENCHMARK(BM_CloneModelTree);
