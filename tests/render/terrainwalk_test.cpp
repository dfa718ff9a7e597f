// The terrain walk: rows from the footprint's lowest up with one row beyond its top, the
// records of a row read from its ends toward the camera's column, the frame list from the
// far patches to the near ones in either view axis, objects attached to the patch nearest
// the camera, patches left of the world's edge, full buffers and footprints the tables
// cannot hold, and terrain that covers the view without cracks and hides what is behind it.
#include "patchfixture.h"
#include "pipelinefixture.h"
#include "rasterfixture.h"
#include "render/drawbuckets.h"
#include "render/graphicsoptions.h"
#include "render/patchmesh.h"
#include "render/pipeline.h"
#include "render/terrainwalk.h"
#include "world/maths/util3d.h"

#include <map>

namespace {

class TerrainWalk : public PatchWorld {
protected:
    void SetUp() override
    {
        PatchWorld::SetUp();
        BuildTrigTables();
        ASSERT_EQ(AllocTerrainWalkBuffers(), 1);
        ASSERT_EQ(InitPolyBuffers(), 1);
        ASSERT_EQ(InitRasterTables(), 1);
        Init(false);
        m_axis = gViewAxis;
        for (int z = 0; z < kTerrainSize; ++z)
            for (int x = 0; x < kTerrainSize; ++x)
                TerrainCellAt(x, z).height = 0;
        for (int i = 0; i < kPatchGrid * kPatchGrid; ++i)
            gPatchMaxHeights[i] = 0;
        View(30.0f);
    }
    void TearDown() override
    {
        FreePolyBuffers();
        FreeTerrainWalkBuffers();
        gViewAxis = m_axis;
        gHalfFov = 30.0f;
        PatchWorld::TearDown();
    }
    static void View(float halfFov)
    {
        gHalfFov = halfFov;
        SetViewParams(&gViewParams, 320, 240, 640, 480, 0, 480, 0, 640);
    }
    // The camera for this frame, as a camera's update sets it; the objects' pools emptied.
    static void Look(float x, float y, float z, int16_t heading, int16_t pitch)
    {
        ResetPolyBuffers();
        ResetDrawBuckets();
        SetViewFrustum(&gViewFrustum, x, y, z, 0, pitch, heading, float(gHorizonDistance));
        SetCameraView(gCameraView, x, y, z, 0, pitch, heading);
        SetViewAxis(heading);
    }
    static void Walk() { DrawTerrain(&gViewFrustum, gCameraView); }

    // The record each polygon of the frame list came from, by the records' own lists.
    static std::vector<const PatchRecord*> ListedRecords()
    {
        std::map<const Polygon*, const PatchRecord*> owner;
        for (int32_t i = 0; i < gPatchRecordCount; ++i) {
            const PatchRecord& r = gPatchRecords[i];
            for (const Polygon* p = r.head; p; p = p == r.tail ? nullptr : p->next)
                owner[p] = &r;
        }
        std::vector<const PatchRecord*> patches;
        for (const Polygon* p = gFramePolygons; p; p = p->next) {
            const PatchRecord* r = owner.count(p) ? owner[p] : nullptr;
            if (r && (patches.empty() || patches.back() != r))
                patches.push_back(r);
        }
        return patches;
    }
    // From the far patches to the near ones along the axis: at most one turn, from the
    // side below the camera's to the side at or above it, and within each side nearer and
    // nearer.
    static void ExpectFarToNear(bool alongZ, const char* what)
    {
        const int32_t camera = alongZ ? PatchOf(gViewFrustum.position[2]) : PatchOf(gViewFrustum.position[0]);
        int side = 0, turns = 0, last = 1 << 30;
        for (const PatchRecord* r : ListedRecords()) {
            const int32_t at = alongZ ? r->pz : r->px;
            const int s = at < camera ? -1 : 1;
            const int d = std::abs(at - camera);
            if (s != side) {
                if (side != 0)
                    ++turns;
                EXPECT_TRUE(side == 0 || (side == -1 && s == 1)) << what;
                side = s;
                last = 1 << 30;
            }
            EXPECT_LE(d, last) << what << ": patch " << r->px << ", " << r->pz;
            last = d;
        }
        EXPECT_LE(turns, 1) << what;
    }
    static int32_t PatchOf(float v)
    {
        int32_t t = int32_t(v);
        return (v < 0 ? t - 1 : t) >> 11;
    }
    int32_t m_axis = 1;
};

constexpr float kMid = 65536.0f;

TEST_F(TerrainWalk, RowsAreVisitedUpwardAndListedFromTheFarthestToTheCamerasOwn)
{
    Look(kMid + 1024, 300, kMid + 1024, 0, 60);
    Walk();
    ASSERT_GT(gPatchRecordCount, 10);
    EXPECT_EQ(gPatchRecords[0].pz, 32);
    for (int32_t i = 1; i < gPatchRecordCount; ++i)
        EXPECT_GE(gPatchRecords[i].pz, gPatchRecords[i - 1].pz) << i;
    std::vector<const PatchRecord*> listed = ListedRecords();
    ASSERT_FALSE(listed.empty());
    int32_t farthestShown = 0;
    for (int32_t i = 0; i < gPatchRecordCount; ++i)
        if (gPatchRecords[i].head)
            farthestShown = std::max(farthestShown, gPatchRecords[i].pz);
    EXPECT_EQ(listed.front()->pz, farthestShown);
    EXPECT_EQ(listed.back()->pz, 32);
    ExpectFarToNear(true, "+z");
}

TEST_F(TerrainWalk, TheCamerasRowRunsFromItsEndsTowardTheCamerasColumn)
{
    View(45.0f);
    Look(kMid + 1024, 300, kMid + 100, 0, 60);
    Walk();
    std::vector<int32_t> row;
    for (int32_t i = 0; i < gPatchRecordCount && gPatchRecords[i].pz == 32; ++i)
        row.push_back(gPatchRecords[i].px);
    EXPECT_EQ(row, (std::vector<int32_t>{31, 33, 32}));
}

TEST_F(TerrainWalk, ThePatchUnderTheCameraIsWalkedAndNoPatchBeyondTheFootprint)
{
    // Some footprints start a chain's second edge halfway up a row and end it at the
    // camera; that row must still reach the camera's column. Edges followed past their
    // ends stay within the footprint's columns.
    for (int16_t heading = 0; heading < 2048; heading += 40)
        for (int16_t pitch : {45, 70, 200}) {
            Look(45.75f * 2048, 300, 19.5f * 2048, heading, pitch);
            float lo = gViewFrustum.position[0], hi = lo;
            for (const auto& corner : gViewFrustum.corners) {
                lo = std::min(lo, corner[0]);
                hi = std::max(hi, corner[0]);
            }
            Walk();
            bool found = false;
            for (int32_t i = 0; i < gPatchRecordCount; ++i) {
                const PatchRecord& r = gPatchRecords[i];
                found = found || (r.px == 45 && r.pz == 19);
                EXPECT_GE(r.px, PatchOf(lo)) << heading << " " << pitch;
                EXPECT_LE(r.px, PatchOf(hi)) << heading << " " << pitch;
            }
            EXPECT_TRUE(found) << heading << " " << pitch;
            EXPECT_EQ(gTerrainWalkCounts.droppedPatches, 0) << heading << " " << pitch;
        }
}

TEST_F(TerrainWalk, OneRowBeyondTheFootprintsTopIsVisited)
{
    Look(kMid + 1024, 300, kMid + 1024, 0, 60);
    FootprintEdge edges[8];
    int n = BuildViewFootprint(edges, &gViewFrustum);
    ASSERT_GE(n, 2);
    int32_t top = edges[0].lastRow;
    for (int i = 0; i < n; ++i)
        top = std::max(top, edges[i].lastRow);
    Walk();
    int32_t highest = gPatchRecords[0].pz;
    for (int32_t i = 0; i < gPatchRecordCount; ++i)
        highest = std::max(highest, gPatchRecords[i].pz);
    EXPECT_EQ(highest, top + 1);
}

TEST_F(TerrainWalk, PatchesComeFarToNearAlongEitherAxisWhereverTheCameraLooks)
{
    struct Case {
        const char* what;
        int16_t heading, pitch;
        int axis;
    };
    const Case cases[] = {
        {"+z", 0, 60, 1},     {"-z", 1024, 60, 1},  {"down, z", 0, 400, 1},   {"+x", 512, 60, 0},
        {"-x", 1536, 60, 0},  {"down, x", 512, 400, 0}, {"+z, tilted", 200, 60, 1}, {"-x, tilted", 1400, 60, 0},
    };
    for (const Case& c : cases) {
        Look(kMid + 700, 400, kMid + 1500, c.heading, c.pitch);
        ASSERT_EQ(gViewAxis, c.axis) << c.what;
        Walk();
        ASSERT_FALSE(ListedRecords().empty()) << c.what;
        ExpectFarToNear(c.axis == 1, c.what);
    }
}

TEST_F(TerrainWalk, AnObjectOverSeveralPatchesFollowsTheTerrainOfTheOneNearestTheCamera)
{
    // Looking along -x from patch 16 of row 20 at an object over columns 10..12.
    Look(16 * 2048.0f + 1024, 300, 20 * 2048.0f + 1500, 1536, 40);
    Polygon object{};
    const float centre[3] = {11 * 2048.0f + 1024, 0, 20 * 2048.0f + 1500};
    AddToDrawBuckets(centre, 1100, &object, &object);
    Walk();
    std::map<const Polygon*, const PatchRecord*> owner;
    for (int32_t i = 0; i < gPatchRecordCount; ++i) {
        const PatchRecord& r = gPatchRecords[i];
        for (const Polygon* p = r.head; p; p = p == r.tail ? nullptr : p->next)
            owner[p] = &r;
    }
    const Polygon* before = nullptr;
    bool seen = false;
    int coveredAfter = 0;
    for (const Polygon* p = gFramePolygons; p; p = p->next) {
        if (p == &object) {
            seen = true;
            continue;
        }
        if (!seen)
            before = p;
        else if (p->patchEntry && PatchKeyX(p->patchEntry->key) >= 10 && PatchKeyX(p->patchEntry->key) <= 12 &&
                 PatchKeyZ(p->patchEntry->key) >= 20 && PatchKeyZ(p->patchEntry->key) <= 21)
            ++coveredAfter;
    }
    ASSERT_TRUE(seen);
    ASSERT_NE(before, nullptr);
    ASSERT_TRUE(owner.count(before));
    EXPECT_EQ(owner[before]->px, 12);
    EXPECT_EQ(owner[before]->pz, 20);
    EXPECT_EQ(coveredAfter, 0);
}

TEST_F(TerrainWalk, PatchesLeftOfTheWorldsEdgeShowTheLastColumns)
{
    Look(1024, 300, kMid + 1024, 1536, 60);
    Walk();
    int negative = 0;
    for (int32_t i = 0; i < gPatchRecordCount; ++i) {
        const PatchRecord& r = gPatchRecords[i];
        if (r.px >= 0 || !r.head)
            continue;
        ++negative;
        EXPECT_EQ(PatchKeyX(r.head->patchEntry->key), r.px & 63);
    }
    EXPECT_GT(negative, 0);
}

TEST_F(TerrainWalk, APatchWhollyOutOfViewAddsNothing)
{
    Look(kMid + 1024, 300, kMid + 1024, 0, -300);   // up at the sky
    Walk();
    EXPECT_GT(gPatchRecordCount, 0);
    EXPECT_EQ(gFramePolygons, nullptr);
}

TEST_F(TerrainWalk, TheFogRadiusLiesFifteenHundredShortOfTheHorizon)
{
    const int32_t horizon = gHorizonDistance;
    for (int32_t h : {1500, 8000, 20000}) {
        gHorizonDistance = h;
        Look(kMid + 1024, 300, kMid + 1024, 0, 60);
        Walk();
        EXPECT_EQ(gFogRadiusSquared, float(h - 1500) * float(h - 1500)) << h;
    }
    gHorizonDistance = horizon;
}

TEST_F(TerrainWalk, FullBuffersAndTooWideOrFlatFootprintsDropWhatDoesNotFitAndCountIt)
{
    // The walk's polygons nearly all taken: patches are left out, nothing is written past.
    Look(kMid + 1024, 300, kMid + 1024, 0, 60);
    FootprintEdge edges[8];
    int n = BuildViewFootprint(edges, &gViewFrustum);
    gWalkVertices.Reset();
    gWalkVertexLists.Reset();
    gWalkUVs.Reset();
    gWalkPolygons.Reset();
    gPatchRecordCount = 0;
    gWalkPolygons.Take(kWalkPolygons - 40);
    WalkTerrain(gCameraView, edges, n, gViewFrustum.position[0], gViewFrustum.position[2]);
    EXPECT_GT(gTerrainWalkCounts.droppedPatches, 0);
    EXPECT_LE(gWalkPolygons.next, gWalkPolygons.end);

    // A footprint 100 patches wide keeps the 64 columns round the camera's.
    const float c[3] = {kMid + 1024, 0, kMid + 1024};
    const float left[3] = {kMid + 1024 - 50 * 2048.0f, 0, kMid + 1024 + 3 * 2048.0f};
    const float right[3] = {kMid + 1024 + 50 * 2048.0f, 0, kMid + 1024 + 3 * 2048.0f};
    FootprintEdge wide[2];
    ASSERT_EQ(MakeFootprintEdge(&wide[0], c, left), 1);
    ASSERT_EQ(MakeFootprintEdge(&wide[1], c, right), 1);
    gPatchRecordCount = 0;
    gWalkVertices.Reset();
    gWalkPolygons.Reset();
    WalkTerrain(gCameraView, wide, 2, c[0], c[2]);
    EXPECT_GT(gTerrainWalkCounts.cutColumns, 0);
    for (int32_t i = 0; i < gPatchRecordCount; ++i) {
        EXPECT_GE(gPatchRecords[i].px, 32 - 31);
        EXPECT_LE(gPatchRecords[i].px, 32 + 32);
    }

    // A footprint within one row: that row, from its smallest column to its largest.
    ViewFrustum flat{};
    const float corners[4][3] = {{kMid + 3000, 0, kMid + 1900}, {kMid - 3000, 0, kMid + 1900},
                                 {kMid - 3000, 0, kMid + 100},  {kMid + 3000, 0, kMid + 100}};
    flat.position[0] = kMid;
    flat.position[2] = kMid + 1000;
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k)
            flat.corners[i][k] = corners[i][k];
    ASSERT_EQ(BuildViewFootprint(edges, &flat), 0);
    DrawTerrain(&flat, gCameraView);
    std::vector<int32_t> columns;
    for (int32_t i = 0; i < gPatchRecordCount; ++i) {
        EXPECT_EQ(gPatchRecords[i].pz, 32);
        columns.push_back(gPatchRecords[i].px);
    }
    std::sort(columns.begin(), columns.end());
    EXPECT_EQ(columns, (std::vector<int32_t>{30, 31, 32, 33}));
}

// A flat colour quad standing upright across x at world z, from x0 to x1 and y 0 to top,
// seen from either side.
struct Wall {
    float points[4 * 3];
    PolyVertex out[4];
    PolyVertex* corners[12];
    Polygon faces[4];

    Wall(float x0, float x1, float z, float top)
    {
        const float p[12] = {x0, 0, z, x0, top, z, x1, top, z, x1, 0, z};
        std::copy(p, p + 12, points);
        const int tri[4][3] = {{0, 1, 2}, {0, 2, 3}, {2, 1, 0}, {3, 2, 0}};
        for (int f = 0; f < 4; ++f) {
            for (int k = 0; k < 3; ++k)
                corners[f * 3 + k] = &out[tri[f][k]];
            faces[f] = Polygon{};
            faces[f].count = 3;
            faces[f].vertices = &corners[f * 3];
            faces[f].colour = 200;
        }
    }
};

TEST_F(TerrainWalk, TerrainMarkedForAnObjectHidesItBehindAHillAlsoAcrossTheSeam)
{
    struct Case {
        const char* what;
        float cameraZ;
        bool hill;
    };
    // The camera looks along +z from 2.5 patches before a ridge of patch rows; the wall
    // stands 3 patches behind the ridge, its sphere reaching in front of it.
    const Case cases[] = {
        {"open ground", 20 * 2048.0f, false},
        {"behind a hill", 20 * 2048.0f, true},
        {"behind a hill across the seam", 62 * 2048.0f, true},
    };
    for (const Case& c : cases) {
        const int ridge = int(c.cameraZ / 2048) + 3;
        for (int z = 0; z < kTerrainSize; ++z)
            for (int x = 0; x < kTerrainSize; ++x)
                TerrainCellAt(x, z).height = int16_t(c.hill && (z >> 2) == (ridge & 63) ? 3000 : 0);
        for (int pz = 0; pz < kPatchGrid; ++pz)
            for (int px = 0; px < kPatchGrid; ++px)
                PatchMaxHeightAt(px, pz) = int16_t(c.hill && (pz == (ridge & 63) || pz == ((ridge - 1) & 63)) ? 3000 : 0);
        Look(kMid, 400, c.cameraZ + 1000, 0, 0);
        const float wallZ = float(ridge + 3) * 2048.0f + 1024;
        Wall wall(kMid - 3000, kMid + 3000, wallZ, 800);
        const float centre[3] = {kMid, 400, wallZ};
        QueueMeshPolygons(gCameraView, kPolyDepthWrite | kPolyDepthTest, 17512, centre, 9000, wall.points, wall.out, 4,
                          wall.faces, 4, nullptr, nullptr);
        ASSERT_GT(QueuedObjects().size(), 0u) << c.what;
        // The ridge in front of the wall writes depth for it, found by its unwrapped row.
        if (c.hill) {
            EXPECT_EQ(IsPatchMarked(32, ridge), 1) << c.what;
        }
        Walk();
        Canvas canvas(640, 480);
        canvas.Draw(gFramePolygons);
        int wallPixels = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                wallPixels += canvas.At(x, y) == 200;
        EXPECT_EQ(wallPixels > 0, !c.hill) << c.what << ": " << wallPixels;
        EXPECT_TRUE(canvas.CanariesIntact()) << c.what;
    }
}

TEST_F(TerrainWalk, FlatTerrainCoversTheViewBelowItsFarEdgeWithoutCracks)
{
    SetTile(0, [](int, int) { return uint8_t(0x48); });
    struct Case {
        int16_t heading, pitch;
    };
    for (Case c : {Case{0, 40}, Case{300, 90}, Case{700, 200}, Case{1100, 30}, Case{1600, 120}}) {
        Look(kMid + 333, 250, kMid + 777, c.heading, c.pitch);
        Walk();
        Canvas canvas(640, 480, 0);
        canvas.Draw(gFramePolygons);
        // In every column, once the terrain begins, no background shows below it.
        int holes = 0;
        for (int x = 0; x < 640; ++x) {
            bool terrain = false;
            for (int y = 0; y < 480; ++y) {
                if (canvas.At(x, y) != 0)
                    terrain = true;
                else if (terrain)
                    ++holes;
            }
        }
        EXPECT_EQ(holes, 0) << c.heading << " " << c.pitch;
        EXPECT_NE(canvas.At(320, 479), 0) << c.heading << " " << c.pitch;
    }
}

}  // namespace
