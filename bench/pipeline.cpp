// The polygon pipeline's mesh path: the demo tank and building queued whole from cameras
// that see them unclipped, cut by the near plane and cut by the view's edges. Each reports
// polygons handed in per second and, as vs_transform, its time over that of transforming
// the same points alone (TransformPoints), measured in the same run.
#include "render/drawbuckets.h"
#include "render/matrix.h"
#include "render/pipeline.h"
#include "render/view.h"
#include "support/demomodels.h"
#include "world/maths/util3d.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace {

struct Camera {
    float x, y, z;
    int16_t heading, pitch;
};

// Per model: cameras that see it whole, cut by the near plane, cut by the view's edges.
const Camera kTankCameras[3] = {{600, 300, -900, -196, 88}, {130, 35, 0, 0, 0}, {0, 80, -350, 0, 0}};
const Camera kBuildingCameras[3] = {{1500, 900, -2000, -210, 113}, {320, 150, 0, 0, 0}, {0, 200, -700, 0, 0}};

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// Every part's points transformed once, as the mesh path's first step does.
void TransformModel(ModelNode* root, const float* matrix)
{
    for (ModelNode* n = root; n; n = NextInSubtree(n, root)) {
        ModelPart* part = n->m_pPart;
        if (part)
            TransformPoints(matrix, part->m_pSourceVertices, part->m_pSourceVertices + part->m_vertexCount * 3,
                            part->m_pVertexSlots);
    }
}

void QueueFromCamera(benchmark::State& state, ModelNode* (*load)(), const Camera* cameras)
{
    DemoModelArchive archive;
    ModelNode* model = archive.Ok() ? load() : nullptr;
    if (!model) {
        state.SkipWithError("no demo model");
        return;
    }
    BuildTrigTables();
    InitRenderer();
    InitPolyBuffers();
    AllocDrawBucketPools();
    gHalfFov = 30.0f;
    SetViewParams(&gViewParams, 320, 240, 480, 360, 60, 420, 80, 560);
    const Camera& c = cameras[state.range(0)];
    SetCameraView(gCameraView, c.x, c.y, c.z, 0, c.pitch, c.heading);
    const float placement[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    MeshFaces faces(model);

    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        ResetPolyBuffers();
        ResetDrawBuckets();
        faces.Restore();
        QueueModel(model, placement, 0x19, 17512.0f, 500.0f);
        benchmark::DoNotOptimize(gDrawBucketEntries[0].head);
    }
    auto end = std::chrono::steady_clock::now();

    auto baseStart = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < int64_t(state.iterations()); ++i) {
        TransformModel(model, gCameraView);
        benchmark::ClobberMemory();
    }
    auto baseEnd = std::chrono::steady_clock::now();

    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(faces.FaceCount()));
    state.counters["vs_transform"] = Seconds(start, end) / Seconds(baseStart, baseEnd);
    FreePolyBuffers();
    FreeDrawBucketPools();
    delete model;
}

}  // namespace

static void BM_QueueTank(benchmark::State& state) { QueueFromCamera(state, LoadDemoTank, kTankCameras); }
BENCHMARK(BM_QueueTank)->ArgName("camera")->Arg(0)->Arg(1)->Arg(2);

static void BM_QueueBuilding(benchmark::State& state) { QueueFromCamera(state, LoadDemoBuilding, kBuildingCameras); }
BENCHMARK(BM_QueueBuilding)->ArgName("camera")->Arg(0)->Arg(1)->Arg(2);
