// Terrain patch meshes: the level and fog choice, the two triangles of a flat patch and the
// 32 of a full mask, the shared border vertex pulled onto the straight edge, the order of
// the edge triangles by the camera's side, and the wave tables moving deep ground.
#include "mission/missionloop.h"
#include "patchfixture.h"
#include "render/patchmesh.h"
#include "render/terrainwalk.h"

#include <cmath>

namespace {

class PatchMeshes : public PatchWorld {
protected:
    void SetUp() override
    {
        PatchWorld::SetUp();
        ASSERT_EQ(AllocTerrainWalkBuffers(), 1);
        Init(true);
        m_tick = gGameTick;
        for (int z = 0; z < kTerrainSize; ++z)
            for (int x = 0; x < kTerrainSize; ++x)
                TerrainCellAt(x, z).height = 0;
        gWalkVertices.Reset();
        gWalkPolygons.Reset();
        gWalkVertexLists.Reset();
        gWalkUVs.Reset();
        gWalkStripCount = 0;
        BeginPatchMeshRow();
    }
    void TearDown() override
    {
        gGameTick = m_tick;
        FreeTerrainWalkBuffers();
        PatchWorld::TearDown();
    }
    // Builds patch (px, pz) at the level, the camera at the offset from its centre; the
    // triangles it made.
    static std::vector<Polygon*> Build(int px, int pz, int level, float dx = 0, float dz = -5000)
    {
        Polygon* first = gWalkPolygons.next;
        const float camRel[2] = {dx, dz};
        EXPECT_EQ(BuildPatchMesh(nullptr, nullptr, level, px, pz, camRel, 0, 0), 1);
        std::vector<Polygon*> made;
        for (Polygon* p = first; p < gWalkPolygons.next; ++p)
            made.push_back(p);
        return made;
    }
    // A checkerboard of heights over the patch: every vertex stands off its neighbours.
    static void Checker(int px, int pz)
    {
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c)
                TerrainCellAt(px * 4 + c, pz * 4 + r).height = int16_t((r + c) & 1 ? 100 : 0);
    }
    int32_t m_tick = 0;
};

TEST_F(PatchMeshes, LevelsFollowTheCentresDistanceAndAFarCornerAsksForFog)
{
    struct Case {
        float distance;
        int level;
    };
    gFogRadiusSquared = 1e12f;
    for (Case c : {Case{3071.9f, 0}, Case{3072.0f, 1}, Case{6143.9f, 1}, Case{6144.0f, 2}, Case{12287.9f, 2},
                   Case{12288.0f, 3}}) {
        // Patch (10, 10) has its centre at (21504, 21504); the camera straight along x.
        EXPECT_EQ(GetPatchDetailLevel(10, 10, 21504.0f - c.distance, 21504.0f, nullptr), c.level) << c.distance;
    }
    // Fog radius 17000 - 1500; the farthest corner of patch (10, 10), (22528, 22528), lies
    // (2048 + a, 2048) from a camera at (20480 - a, 20480): 15500.9 away for a = 13317,
    // 15499.9 for a = 13316.
    const float R = float(17000 - 1500);
    gFogRadiusSquared = R * R;
    struct Fog {
        float a;
        int beyond;
    };
    for (Fog f : {Fog{13317, 1}, Fog{13316, 0}}) {
        int32_t beyond = -1;
        GetPatchDetailLevel(10, 10, 20480.0f - f.a, 20480.0f, &beyond);
        EXPECT_EQ(beyond, f.beyond) << f.a;
    }
}

TEST_F(PatchMeshes, AFlatPatchIsTwoTrianglesAndAFullMaskThirtyTwo)
{
    std::vector<Polygon*> flat = Build(5, 5, 2);
    ASSERT_EQ(flat.size(), 2u);
    EXPECT_EQ(flat[0]->cellMask, 0x137F);
    EXPECT_EQ(flat[1]->cellMask, 0xFEC8);
    EXPECT_EQ(flat[0]->flags, 0x40000001u);
    // Split along the vertex at (x0 + 2048, z0) and the one at (x0, z0 + 2048).
    EXPECT_EQ(flat[0]->vertices[2], flat[1]->vertices[0]);
    EXPECT_EQ(flat[0]->vertices[1], flat[1]->vertices[1]);
    EXPECT_EQ(flat[0]->vertices[2]->x, 6 * 2048.0f);
    EXPECT_EQ(flat[0]->vertices[2]->z, 5 * 2048.0f);
    EXPECT_EQ(flat[0]->texture, &flat[0]->patchEntry->texture);

    Checker(7, 5);
    BeginPatchMeshRow();
    std::vector<Polygon*> full = Build(7, 5, 0);
    ASSERT_EQ(full.size(), 32u);
    uint32_t covered = 0;
    for (Polygon* p : full) {
        EXPECT_EQ(p->flags, 0x40000005u);
        covered |= p->cellMask;
    }
    EXPECT_EQ(covered, 0xFFFFu);
}

TEST_F(PatchMeshes, AVertexOnlyTheLeftPatchNeedsIsPulledOntoTheRightPatchsStraightEdge)
{
    // Vertex (row 2, column 4) of patch 4, column 0 of patch 5, stands 100 above the flat.
    TerrainCellAt(5 * 4, 6 * 4 + 2).height = 100;
    Build(4, 6, 0);   // tolerance 0: it needs the vertex
    PolyVertex* shared = nullptr;
    for (PolyVertex* v = gWalkVertices.base; v < gWalkVertices.next; ++v)
        if (v->x == 5 * 2048.0f && v->z == 6 * 2048.0f + 1024.0f)
            shared = v;
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->y, 100.0f);
    Build(5, 6, 3);   // tolerance 200: not needed there, so onto the edge's mean
    EXPECT_EQ(shared->y, 0.0f);
    int copies = 0;
    for (PolyVertex* v = gWalkVertices.base; v < gWalkVertices.next; ++v)
        copies += v->x == 5 * 2048.0f && v->z == 6 * 2048.0f + 1024.0f;
    EXPECT_EQ(copies, 1);
}

TEST_F(PatchMeshes, EdgeTrianglesComeNearestFirstFromTheCamerasSide)
{
    enum Side { kTopSide, kRightSide, kBottomSide, kLeftSide };
    struct Case {
        float dx, dz;
        Side order[4];
    };
    const Case cases[] = {
        {1000, 0, {kRightSide, kTopSide, kBottomSide, kLeftSide}},
        {0, -1000, {kTopSide, kRightSide, kLeftSide, kBottomSide}},
        {0, 1000, {kBottomSide, kRightSide, kLeftSide, kTopSide}},
        {-1000, 0, {kLeftSide, kTopSide, kBottomSide, kRightSide}},
    };
    Checker(9, 9);
    for (const Case& c : cases) {
        gWalkVertices.Reset();
        gWalkPolygons.Reset();
        gWalkVertexLists.Reset();
        gWalkUVs.Reset();
        BeginPatchMeshRow();
        std::vector<Polygon*> made = Build(9, 9, 0, c.dx, c.dz);
        ASSERT_EQ(made.size(), 32u);
        // Each run of eight lies in one quarter of the patch round its centre.
        const float cx = 9 * 2048.0f + 1024.0f, cz = cx;
        for (int t = 0; t < 4; ++t) {
            float sx = 0, sz = 0;
            for (int i = 0; i < 8; ++i)
                for (int k = 0; k < 3; ++k) {
                    sx += made[size_t(t * 8 + i)]->vertices[k]->x - cx;
                    sz += made[size_t(t * 8 + i)]->vertices[k]->z - cz;
                }
            Side side = std::fabs(sx) > std::fabs(sz) ? (sx > 0 ? kRightSide : kLeftSide)
                                                      : (sz > 0 ? kBottomSide : kTopSide);
            EXPECT_EQ(side, c.order[t]) << c.dx << ", " << c.dz << " run " << t;
        }
    }
}

TEST_F(PatchMeshes, TheWaveTablesHoldOneSinePeriodAndMoveDeepGroundWithTheTick)
{
    BuildWobbleTables();
    const int16_t a[17] = {0, 9, 19, 29, 38, 47, 55, 63, 70, 77, 83, 88, 92, 95, 98, 99, 99};
    const int16_t b[17] = {0, 3, 7, 11, 15, 18, 22, 25, 28, 30, 33, 35, 36, 38, 39, 39, 39};
    for (int k = 0; k <= 16; ++k) {
        EXPECT_EQ(gWaveTableA[k], a[k]) << k;
        EXPECT_EQ(gWaveTableB[k], b[k]) << k;
    }
    for (int j = 0; j <= 14; ++j)
        EXPECT_EQ(gWaveTableA[17 + j], a[15 - j]) << j;
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(gWaveTableA[32 + i], -gWaveTableA[i]) << i;
        EXPECT_EQ(gWaveTableB[32 + i], -gWaveTableB[i]) << i;
    }

    // The corner vertex of patch (3, 3) over a deep cell rises and falls with the tick.
    TerrainCellAt(12, 12).flags = kTerrainDeep;
    TerrainCellAt(12, 12).height = 200;
    const float x = 12 * 512.0f, z = 12 * 512.0f;
    for (int tick : {0, 1, 17, 40}) {
        gGameTick = tick;
        gWalkVertices.Reset();
        gWalkPolygons.Reset();
        gWalkVertexLists.Reset();
        gWalkUVs.Reset();
        BeginPatchMeshRow();
        std::vector<Polygon*> made = Build(3, 3, 3);
        ASSERT_FALSE(made.empty());
        const int step = ((int(x) >> 7) + (int(z) >> 7) + tick) & 63;
        EXPECT_EQ(made[0]->vertices[0]->y, 200.0f + float(gWaveTableA[step])) << tick;
    }
}

}  // namespace
