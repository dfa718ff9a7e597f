// Drawing model trees: the visit order and the matrix stack, trees deeper than the stack,
// the fog flag and far distance, the three hand-overs to the pipeline with their flags and
// shade rows, and the tree's halo and glow.
#include "pipelinefixture.h"
#include "render/drawbuckets.h"
#include "render/graphicsoptions.h"
#include "render/lighthalo.h"
#include "render/matrix.h"
#include "render/modelnode.h"
#include "render/palette.h"
#include "render/pipeline.h"
#include "render/terrain.h"
#include "render/quadbatch.h"
#include "render/view.h"
#include "platform/newnew.h"
#include "world/maths/util3d.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Gives typed pool memory without constructing the elements, so TriangleNode fills the arrays
// itself and assigns Polygon{} to the face before its flags.
template <typename T>
T* Alloc(size_t n)
{
    return static_cast<T*>(PoolAlloc(sizeof(T) * n));
}

// A node whose part is one triangle facing a camera on the -z side of it.
ModelNode* TriangleNode(float x, float y, float z, uint32_t faceFlags = 0x1)
{
    auto* node = new ModelNode("chr");
    auto* part = new ModelPart("mdl");
    node->m_pPart = part;
    part->m_vertexCount = 3;
    part->m_faceCount = 1;
    part->m_pSourceVertices = Alloc<float>(9);
    const float points[9] = {0, 0, 0, -20, 0, 0, 0, -20, 0};
    std::copy(points, points + 9, part->m_pSourceVertices);
    part->m_pVertexSlots = Alloc<PolyVertex>(3);
    part->m_ppFaceVertexPtrs = Alloc<PolyVertex*>(3);
    part->m_pFaceUVs = Alloc<float>(6);
    part->m_pFaces = Alloc<Polygon>(1);
    // The source points run origin, left, down; taking them as 0, 2, 1 reverses the winding. In
    // the order 0, 1, 2 the triangle would face away from the camera.
    const int order[3] = {0, 2, 1};   // wound as the screen wants it
    for (int c = 0; c < 3; ++c) {
        part->m_ppFaceVertexPtrs[c] = part->m_pVertexSlots + order[c];
        part->m_pFaceUVs[c * 2] = float(c);
        part->m_pFaceUVs[c * 2 + 1] = 0;
    }
    part->m_pFaces[0] = Polygon{};
    // Only the flags are set on the polygon itself. The corners are supplied through the part's
    // pointer and UV arrays.
    part->m_pFaces[0].flags = faceFlags;
    // The fog test's limits and the halo's peak both depend on this radius of 7.
    part->m_radius = 7;
    part->m_extents[2] = 3;
    node->m_matrix[3] = x;
    node->m_matrix[7] = y;
    node->m_matrix[11] = z;
    return node;
}

// Sets up a 640 by 480 view centred on (320, 240), with the camera at the origin looking along +z,
// so a root node's z is its depth. The pools are allocated for each test and freed after it. Fog
// start and horizon are globals that outlive a test, so they are saved here and restored in
// TearDown.
class ModelRender : public testing::Test {
protected:
    void SetUp() override
    {
        BuildTrigTables();
        SetViewParams(&gViewParams, 320, 240, 640, 480, 0, 480, 0, 640);
        SetCameraView(gCameraView, 0, 0, 0, 0, 0, 0);
        ASSERT_EQ(InitPolyBuffers(), 1);
        ASSERT_EQ(AllocDrawBucketPools(), 1);
        ASSERT_EQ(InitLightHaloPool(), 1);
        ASSERT_EQ(InitQuadBatch(), 1);
        InitRenderer();
        ResetPolyBuffers();
        ResetDrawBuckets();
        gFramePolygons = nullptr;
        m_fogStart = gFogStartDepth;
        m_horizon = gHorizonDistance;
        // Set explicitly, so the far distance cases do not depend on what an earlier test left
        // behind.
        gHorizonDistance = 17000;
    }
    void TearDown() override
    {
        FreePolyBuffers();
        FreeDrawBucketPools();
        FreeLightHaloPool();
        FreeQuadBatch();
        FreeTerrain();
        gFramePolygons = nullptr;
        gFogStartDepth = m_fogStart;
        gHorizonDistance = m_horizon;
    }
    // The polygons queued this frame, every object's list in queueing order; glow quads
    // apart or not.
    static std::vector<Polygon*> Queued(bool glows = false)
    {
        std::vector<Polygon*> all;
        // The walk ends at the object's tail and does not follow the tail's next pointer. The flag
        // picks one kind: true gives the glow quads alone, false everything else.
        for (const DrawBucketEntry* o : QueuedObjects())
            for (Polygon* p = o->head; p; p = p == o->tail ? nullptr : p->next)
                if ((p->texture == &gGlowTexture) == glows)
                    all.push_back(p);
        return all;
    }
    // The mesh objects queued this frame, as the first polygon of each.
    static std::vector<Polygon*> Meshes()
    {
        std::vector<Polygon*> heads;
        // Each part in these tests has a single face, so the first polygon of an object identifies
        // the node it came from.
        for (const DrawBucketEntry* o : QueuedObjects())
            if (o->head->texture != &gGlowTexture)
                heads.push_back(o->head);
        return heads;
    }
    int32_t m_fogStart = 0, m_horizon = 17000;
};

TEST_F(ModelRender, NodesAreVisitedBeforeTheirChildrenAndTheStackEndsWhereItBegan)
{
    ModelNode* root = TriangleNode(0, 0, 500);
    ModelNode* group = new ModelNode("group");   // a placement without a part
    // The group draws nothing, but its offset of 5 must reach a and must be gone again when b is
    // drawn.
    group->m_matrix[7] = 5;
    ModelNode* a = TriangleNode(10, 0, 0);
    ModelNode* b = TriangleNode(20, 0, 0);
    root->AppendChild(group);
    group->AppendChild(a);
    root->AppendChild(b);
    // A missing pop would leave fewer pushes available after each model and in time use up the
    // stack, so the count has to be the same before and after.
    const int32_t before = MatrixPushesLeft();
    root->Render();
    EXPECT_EQ(MatrixPushesLeft(), before);
    // Each part's face comes through the pipeline as its own object, in the visit order; a
    // node's placement carries to its children.
    std::vector<Polygon*> meshes = Meshes();
    ASSERT_EQ(meshes.size(), 3u);
    EXPECT_EQ(meshes[0], &root->m_pPart->m_pFaces[0]);
    EXPECT_EQ(meshes[1], &a->m_pPart->m_pFaces[0]);
    EXPECT_EQ(meshes[2], &b->m_pPart->m_pFaces[0]);
    // The slots keep the depth after projection. The children have z = 0 themselves, so 500 can
    // come only from the root's placement.
    EXPECT_FLOAT_EQ(a->m_pPart->m_pVertexSlots[0].z, 500);
    EXPECT_FLOAT_EQ(b->m_pPart->m_pVertexSlots[0].z, 500);
    EXPECT_NE(a->m_pPart->m_pVertexSlots[0].y, b->m_pPart->m_pVertexSlots[0].y);   // 5 above, projected
    delete root;
}

TEST_F(ModelRender, ATreeDeeperThanTheStackDrawsTheLevelsItHoldsAndStaysBalanced)
{
    // A chain of twelve nodes, root included, is more than the stack can take.
    ModelNode* root = TriangleNode(0, 0, 500);
    ModelNode* n = root;
    for (int level = 1; level < 12; ++level) {
        ModelNode* child = TriangleNode(1, 0, 0);
        n->AppendChild(child);
        n = child;
    }
    // Appended after the chain, so it is visited once the deep branch has been left. It is drawn
    // only if the skipped levels are unwound correctly.
    ModelNode* sibling = TriangleNode(-5, 0, 0);
    root->AppendChild(sibling);
    struct Case {
        int prePushed, drawn;
    };
    // Matrices already pushed by a caller reduce the levels that can be drawn: 9 with none, 9 - 2
    // = 7 with two. The sibling is added to both, giving 10 and 8 objects.
    for (Case c : {Case{0, 9}, Case{2, 7}}) {
        for (int i = 0; i < c.prePushed; ++i)
            PushMatrix();
        // Taken after the extra pushes, so it measures what Render itself leaves behind.
        const int32_t before = MatrixPushesLeft();
        ResetPolyBuffers();
        ResetDrawBuckets();
        root->Render();
        EXPECT_EQ(MatrixPushesLeft(), before) << c.prePushed;
        // The levels the stack holds, then the root's second child.
        EXPECT_EQ(Meshes().size(), size_t(c.drawn + 1)) << c.prePushed;
        EXPECT_EQ(Meshes().back(), &sibling->m_pPart->m_pFaces[0]) << c.prePushed;
        for (int i = 0; i < c.prePushed; ++i)
            PopMatrix();
    }
    delete root;
}

TEST_F(ModelRender, FogAndTheFarDistanceFollowTheDepthAndTheNoFogFlag)
{
    gFogStartDepth = 1000;
    struct Case {
        uint8_t flags;
        float z;
        bool queued, fog;
    };
    // Fog starts once depth plus radius passes the start depth: 993 + 7 = 1000 does not, 994 + 7 =
    // 1001 does. Without fog the model is still drawn at 60000, far beyond the horizon of 17000,
    // but no longer at 70000.
    const Case cases[] = {
        {0, 993, true, false},   {0, 994, true, true},      {0, 17000, true, true},
        {0, 18000, false, false}, {kRenderNoFog, 994, true, false}, {kRenderNoFog, 60000, true, false},
        {kRenderNoFog, 70000, false, false},
    };
    for (const Case& c : cases) {
        ResetPolyBuffers();
        ResetDrawBuckets();
        // A new node for each case, so a fog bit set on the face by one render cannot carry over
        // into the next.
        ModelNode* node = TriangleNode(0, 0, c.z);
        node->m_renderFlags = c.flags;
        node->Render();
        std::vector<Polygon*> queued = Queued();
        EXPECT_EQ(!queued.empty(), c.queued) << int(c.flags) << " at " << c.z;
        // Nothing is queued in the cases beyond the far distance, so their fog value is not looked
        // at.
        for (Polygon* p : queued)
            EXPECT_EQ((p->flags & kPolyFog) != 0, c.fog) << int(c.flags) << " at " << c.z;
        delete node;
    }
}

TEST_F(ModelRender, EachHandOverGivesItsFlagsAndShadeRow)
{
    // Light level 3 under the model: loaded shades of 48.
    ASSERT_EQ(AllocTerrainCells(), 1);
    // The whole terrain gets the same shade, so the row does not depend on which cell lies under
    // the model. 48 / 16 gives row 3, which starts at byte 3 * 256 = 768 of the remap.
    for (int z = 0; z < kTerrainSize; ++z)
        for (int x = 0; x < kTerrainSize; ++x)
            TerrainCellAt(x, z).loadedShade = 48;
    static uint8_t remap[8 * 256];
    BuildShadeRemap(remap, 0, nullptr, nullptr);
    // Well beyond the model's depth of 500, so no fog bit enters the flags compared below.
    gFogStartDepth = 15104;
    struct Case {
        const char* what;
        uint8_t flags;
        int32_t direct;
        uint32_t polygonFlags;
        const uint8_t* shade;
        bool inFrameList;
    };
    // The face comes in with 0x101. All three paths add 0x18, and the lit one also adds 0x200
    // together with its shade row. Only the direct path puts its polygon in the frame list instead
    // of the buckets.
    const Case cases[] = {
        {"full bright", kRenderFullBright, 0, 0x119, nullptr, false},
        {"direct", 0, 1, 0x119, nullptr, true},
        {"lit", 0, 0, 0x319, remap + 3 * 256, false},
    };
    for (const Case& c : cases) {
        ResetPolyBuffers();
        ResetDrawBuckets();
        gFramePolygons = nullptr;
        ModelNode* node = TriangleNode(100, 0, 500, 0x101);
        // Set in all three cases, which shows that the full bright and direct paths leave the
        // shade table null even when a remap is there.
        node->SetColourRemap(remap);
        node->m_renderFlags = c.flags;
        node->m_direct = c.direct;
        node->Render();
        Polygon* p = c.inFrameList ? gFramePolygons : (Queued().empty() ? nullptr : Queued()[0]);
        ASSERT_NE(p, nullptr) << c.what;
        EXPECT_EQ(p->flags, c.polygonFlags) << c.what;
        EXPECT_EQ(p->shadeTable, c.shade) << c.what;
        // The two destinations exclude each other: a polygon in the frame list must not be queued
        // as an object as well.
        EXPECT_EQ(c.inFrameList, QueuedObjects().empty()) << c.what;
        delete node;
    }
}

TEST_F(ModelRender, OnlyTheTopNodeOfAHaloTreeRegistersItsHaloAndEveryPartItsGlow)
{
    ModelNode* root = TriangleNode(0, 0, 500);
    root->AppendChild(TriangleNode(10, 0, 0));
    root->m_renderFlags = kRenderLightHalo;
    ResetLightHalos();
    root->Render();
    // Two parts are drawn but one halo is registered, with the root's depth and its part's radius
    // as the peak.
    ASSERT_EQ(LightHaloCount(), 1);
    EXPECT_FLOAT_EQ(gLightHaloPool->records[0].depth, 500);
    EXPECT_FLOAT_EQ(gLightHaloPool->records[0].peak, 7);
    EXPECT_FLOAT_EQ(gLightHaloPool->records[0].intensity, 0);
    EXPECT_TRUE(Queued(true).empty());

    // A glow tree: one glow quad (two triangles) for each part, of the kind in the flags.
    ResetPolyBuffers();
    ResetDrawBuckets();
    // The quad count below is measured from the start of the batch, so it has to be empty before
    // this render.
    ResetQuadBatch();
    ResetLightHalos();
    // Replaces the halo flag rather than adding to it, so this render registers no halo.
    root->m_renderFlags = kRenderGlow | 0x0C;
    root->Render();
    EXPECT_EQ(LightHaloCount(), 0);
    // Two parts with one quad each, and two triangles to a quad, make 4 polygons.
    EXPECT_EQ(gQuadPolygons.next - gQuadPolygons.base, 4);
    EXPECT_FALSE(Queued(true).empty());
    delete root;
}

}  // namespace
