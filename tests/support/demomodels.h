// Shared by the tests and the benchmarks: the demo's models read from a game archive made
// by the content kit in a folder of their own, and a model tree queued through the mesh
// path the way a model is drawn (each node's faces rebuilt first, its placement on the
// matrix stack). Header only, free of the test framework.
#pragma once
#include "content/archivewriter.h"
#include "content/demomodels.h"
#include "platform/archive.h"
#include "platform/newnew.h"
#include "render/matrix.h"
#include "render/modelnode.h"
#include "render/pipeline.h"
#include "render/view.h"
#include "ui/namedbitmap.h"
#include "weapons/wreckage.h"
#include "world/objects/bdm.h"
#include "world/objects/levelblocks.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

// What loading models from a demo archive made: the wreck pieces, the named bitmaps and
// their names, the level's blocks, the archive's directories and files.
inline void ReleaseDemoArchive()
{
    WreckPieceRegistry::Free();
    FreeNamedBitmapNames();
    ResetNamedBitmaps();
    FreeLevelBlocks();
    BeginLevelBlocks();
    FreeArchiveDirectories();
    CloseArchiveFiles();
}

// The demo archive in a temporary folder that is the working folder while this lives.
class DemoModelArchive {
public:
    DemoModelArchive()
    {
        if (!getcwd(m_oldDir, sizeof m_oldDir) || !mkdtemp(m_dir) || chdir(m_dir) != 0)
            return;
        kit::ArchiveWriter game;
        m_ok = kit::AddDemoModels(game) && game.Write("tessarok.cln");
        LoadArchiveDirectories();
        ResetNamedBitmaps();
        BeginLevelBlocks();
    }
    ~DemoModelArchive()
    {
        ReleaseDemoArchive();
        unlink("tessarok.cln");
        if (chdir(m_oldDir) == 0)
            rmdir(m_dir);
    }
    DemoModelArchive(const DemoModelArchive&) = delete;
    DemoModelArchive& operator=(const DemoModelArchive&) = delete;
    bool Ok() const { return m_ok; }

private:
    char m_oldDir[4096] = "";
    char m_dir[32] = "/tmp/tessarok-demo-XXXXXX";
    bool m_ok = false;
};

// What a turreted model file gives: its half sizes and radius, collision spheres, the hull's,
// turret's and gun's counts, their pivots, the model, its gun points and wreck pieces. The
// pool's blocks go with it; the model is the caller's.
struct TurretedModelParts {
    TurretedModelParts() = default;
    TurretedModelParts(const TurretedModelParts&) = delete;
    TurretedModelParts& operator=(const TurretedModelParts&) = delete;
    ~TurretedModelParts()
    {
        PoolFree(spheres);
        PoolFree(gunPoints);
        PoolFree(pieces);
    }
    // The model of the name read from the archives; false when it cannot be.
    bool Load(const char* name)
    {
        const char* const names[] = {name};
        return LoadTurretedBdmModel(0, names, half, &radius, &spheres, &counts[0], &counts[1], &counts[2], pivots,
                                    &model, &guns, &gunPoints, &wrecks, &pieces);
    }

    float half[3] = {}, radius = 0.0f;
    CollisionSphere* spheres = nullptr;
    int32_t counts[3] = {}, guns = 0, wrecks = 0;
    Vec3 pivots[3] = {};
    ModelNode* model = nullptr;
    Vec3* gunPoints = nullptr;
    DebrisPart* pieces = nullptr;
};

// A turreted model's hull, turret and gun; null when it cannot be read.
inline ModelNode* LoadDemoTurreted(const char* name)
{
    TurretedModelParts parts;
    return parts.Load(name) ? parts.model : nullptr;
}

// The heavy tank; null when it cannot be read.
inline ModelNode* LoadDemoTank() { return LoadDemoTurreted("pht1"); }

// The utility building's walls and roof; null when it cannot be read.
inline ModelNode* LoadDemoBuilding()
{
    static const char* const kNames[] = {"ABLDG"};
    float half[3], radius;
    int32_t parts = 0, a = 0, b = 0, wrecks = 0;
    StructurePart* list = nullptr;
    Vec3 *pa = nullptr, *pb = nullptr;
    DebrisPart* pieces = nullptr;
    ModelNode* model = nullptr;
    if (!LoadStructureBdmModel(0, kNames, half, &radius, &parts, &list, &model, &a, &pa, &b, &pb, &wrecks, &pieces))
        return nullptr;
    FreeStructureParts(list, parts);
    PoolFree(pa);
    PoolFree(pb);
    PoolFree(pieces);
    return model;
}

// The tree; null when it cannot be read.
inline ModelNode* LoadDemoTree()
{
    static const char* const kNames[] = {"DECIDTREE"};
    float half[3], radius;
    ModelNode* model = nullptr;
    if (!LoadBdmModel(0, kNames, half, &radius, nullptr, nullptr, &model, nullptr, nullptr, nullptr, nullptr))
        return nullptr;
    return model;
}

// The Wraith; null when it cannot be read.
inline ModelNode* LoadDemoWraith() { return LoadDemoTurreted("ppt1"); }

// The faces of every part of a tree as loaded, put back before each queueing (the
// pipeline rewrites the records it is given).
class MeshFaces {
public:
    explicit MeshFaces(ModelNode* root) : m_root(root)
    {
        for (ModelNode* n = root; n; n = NextInSubtree(n, root)) {
            ModelPart* part = n->m_pPart;
            if (!part)
                continue;
            m_faces.insert(m_faces.end(), part->m_pFaces, part->m_pFaces + part->m_faceCount);
            m_corners.insert(m_corners.end(), part->m_ppFaceVertexPtrs, part->m_ppFaceVertexPtrs + part->m_faceCount * 3);
            m_uvs.insert(m_uvs.end(), part->m_pFaceUVs, part->m_pFaceUVs + part->m_faceCount * 6);
        }
    }
    void Restore() const
    {
        size_t f = 0;
        for (ModelNode* n = m_root; n; n = NextInSubtree(n, m_root)) {
            ModelPart* part = n->m_pPart;
            if (!part)
                continue;
            memcpy(part->m_pFaces, &m_faces[f], sizeof(Polygon) * size_t(part->m_faceCount));
            memcpy(part->m_ppFaceVertexPtrs, &m_corners[f * 3], sizeof(PolyVertex*) * size_t(part->m_faceCount) * 3);
            memcpy(part->m_pFaceUVs, &m_uvs[f * 6], sizeof(float) * size_t(part->m_faceCount) * 6);
            f += size_t(part->m_faceCount);
        }
    }
    size_t FaceCount() const { return m_faces.size(); }

private:
    ModelNode* m_root;
    std::vector<Polygon> m_faces;
    std::vector<PolyVertex*> m_corners;
    std::vector<float> m_uvs;
};

// Queues every part of the subtree with the camera-space matrix of its node: the stack's
// top (already holding the camera and the root's placement) times the node's placement.
inline void QueueModelNodes(ModelNode* node, uint32_t flags, float farZ, const float* position, float radius)
{
    for (; node; node = node->m_pNextSibling) {
        PushMatrix();
        MultMatrix(node->m_matrix);
        if (ModelPart* part = node->m_pPart) {
            float m[12];
            GetMatrix(m);
            QueueMeshPolygons(m, flags, farZ, position, radius, part->m_pSourceVertices, part->m_pVertexSlots,
                              part->m_vertexCount, part->m_pFaces, part->m_faceCount, nullptr, nullptr);
        }
        QueueModelNodes(node->m_pFirstChild, flags, farZ, position, radius);
        PopMatrix();
    }
}

// A whole model at a world placement, seen through gCameraView.
inline void QueueModel(ModelNode* root, const float* placement, uint32_t flags, float farZ, float radius)
{
    SelectMatrixStack(0);
    LoadIdentityMatrix();
    MultMatrix(gCameraView);
    MultMatrix(placement);
    const float position[3] = {placement[3], placement[7], placement[11]};
    QueueModelNodes(root, flags, farZ, position, radius);
}
