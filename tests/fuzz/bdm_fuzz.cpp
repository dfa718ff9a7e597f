// Fuzz target: binary object models (".bdm"). The input is stored in a game archive as a
// plain and as a turreted model and read by all four loaders (plain, turreted, structure,
// viewer); everything they return is freed again. Bitmaps the input names are kept present
// (fuzzcontent.cpp).
#include "fuzz/fuzz.h"

#include "content/archivewriter.h"
#include "content/bdmwriter.h"
#include "platform/archive.h"
#include "platform/newnew.h"
#include "render/modelnode.h"
#include "ui/namedbitmap.h"
#include "weapons/wreckage.h"
#include "world/objects/bdm.h"
#include "world/objects/levelblocks.h"

namespace {

const char* const kNames[] = {"fz"};

void FreeLoaded(ModelNode* model, CollisionSphere* spheres, Vec3* points, DebrisPart* wrecks)
{
    delete model;
    PoolFree(spheres);
    PoolFree(points);
    PoolFree(wrecks);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kit::ArchiveWriter archive;
    FuzzBytes model(data, data + size);
    archive.AddStored("models\\fz.bdm", model);
    archive.AddStored("models\\fzt.bdm", model);
    WriteFuzzFile("tessarok.cln", archive.Build().Data());
    LoadArchiveDirectories();
    ResetNamedBitmaps();
    BeginLevelBlocks();

    float half[3], radius;
    CollisionSphere* spheres = nullptr;
    int32_t sphereCount = 0, points = 0, wreckCount = 0;
    ModelNode* tree = nullptr;
    Vec3* gunPoints = nullptr;
    DebrisPart* wrecks = nullptr;
    if (LoadBdmModel(0, kNames, half, &radius, &spheres, &sphereCount, &tree, &points, &gunPoints, &wreckCount,
                     &wrecks))
        FreeLoaded(tree, spheres, gunPoints, wrecks);

    int32_t hull = 0, turret = 0, gun = 0;
    Vec3 pivots[3];
    spheres = nullptr, tree = nullptr, gunPoints = nullptr, wrecks = nullptr;
    if (LoadTurretedBdmModel(0, kNames, half, &radius, &spheres, &hull, &turret, &gun, pivots, &tree, &points,
                             &gunPoints, &wreckCount, &wrecks)) {
        FuzzCheck(hull >= 0 && turret >= 0 && gun >= 0);
        FreeLoaded(tree, spheres, gunPoints, wrecks);
    }

    int32_t partCount = 0, countA = 0, countB = 0;
    StructurePart* parts = nullptr;
    Vec3* pointsA = nullptr;
    Vec3* pointsB = nullptr;
    tree = nullptr, wrecks = nullptr;
    if (LoadStructureBdmModel(0, kNames, half, &radius, &partCount, &parts, &tree, &countA, &pointsA, &countB,
                              &pointsB, &wreckCount, &wrecks)) {
        FreeStructureParts(parts, partCount);
        PoolFree(pointsA);
        FreeLoaded(tree, nullptr, pointsB, wrecks);
    }

    for (const char* path : {"models\\fz.bdm", "models\\fzt.bdm"}) {
        tree = nullptr;
        if (LoadViewerBdmModel(&tree, path))
            delete tree;
    }

    WreckPieceRegistry::Free();
    FreeNamedBitmapNames();
    ResetNamedBitmaps();
    FreeLevelBlocks();
    FreeArchiveDirectories();
    CloseArchiveFiles();
    return 0;
}

void WriteFuzzSeeds(FuzzSeeds& seeds)
{
    seeds.AddDemoArchiveEntries(".bdm");
    // A version-0 model without a header, with its own bitmap names, one wreck piece.
    kit::BdmNode box = kit::MakeBox({10, 10, 10}, {0, 0, 0}, 0);
    box.bitmaps = {"dwall.bmp"};
    kit::BdmCollision collision{20.0f, {10, 10, 10}, {{{0, 0, 0}, 10.0f}}};
    kit::BdmWreck piece{{1, 2, 3}, box};
    seeds.Add("version0.bdm", kit::BuildPlainBdm(0, {}, box, collision, {{0, 5, 0}}, {piece}).Data());
}
