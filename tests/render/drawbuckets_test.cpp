// The draw buckets and depth marks: entries per covered patch, the patches marked toward the
// camera, the mark test across the world's seam, collection in queueing order with
// withdrawal from the other patches, and full pools.
#include "render/drawbuckets.h"
#include "render/polygon.h"
#include "render/terrain.h"
#include "render/view.h"

#include <gtest/gtest.h>
#include <set>
#include <utility>
#include <vector>

namespace {

class DrawBuckets : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(AllocTerrainCells(), 1);
        ASSERT_EQ(AllocDrawBucketPools(), 1);
        m_axis = gViewAxis;
        m_frustum = gViewFrustum;
        SetHeights(0);
        Camera(1024, 5000, 1024);
    }
    void TearDown() override
    {
        FreeDrawBucketPools();
        FreeTerrain();
        gViewAxis = m_axis;
        gViewFrustum = m_frustum;
    }
    static void SetHeights(int16_t h)
    {
        for (int i = 0; i < kPatchGrid * kPatchGrid; ++i)
            gPatchMaxHeights[i] = h;
    }
    static void Camera(float x, float y, float z)
    {
        gViewFrustum.position[0] = x;
        gViewFrustum.position[1] = y;
        gViewFrustum.position[2] = z;
    }
    // A one-polygon list standing for an object.
    Polygon* Object()
    {
        m_objects.emplace_back();
        return &m_objects.back();
    }
    static void Queue(Polygon* object, float x, float y, float z, float r)
    {
        const float centre[3] = {x, y, z};
        AddToDrawBuckets(centre, r, object, object);
    }
    static std::set<std::pair<int, int>> MarkedPatches()
    {
        std::set<std::pair<int, int>> marked;
        for (int px = 0; px < kPatchGrid; ++px)
            for (int pz = 0; pz < kPatchGrid; ++pz)
                if (IsPatchMarked(px, pz))
                    marked.insert({px, pz});
        return marked;
    }
    std::vector<Polygon> m_objects = std::vector<Polygon>(0);
    int32_t m_axis = 1;
    ViewFrustum m_frustum{};

public:
    DrawBuckets() { m_objects.reserve(2000); }
};

TEST_F(DrawBuckets, ASphereGetsAnEntryPerCoveredPatchAndNoneWhenItGoesRoundTheWorld)
{
    SetHeights(-30000);
    struct Case {
        float x, z, r;
        int entries;
    };
    for (Case c : {Case{1024, 1024, 100, 1}, Case{2048, 1024, 100, 2}, Case{2048, 2048, 100, 4},
                   Case{1024, 1024, 64512, 0}, Case{5120, 5120, 2148, 9}}) {
        ResetDrawBuckets();
        Queue(Object(), c.x, 100, c.z, c.r);
        EXPECT_EQ(gDrawBucketEntryCount, c.entries) << c.x << ", " << c.z << " r " << c.r;
    }
    // Camera above, no ground higher than it or the sphere's bottom: nothing is marked.
    EXPECT_TRUE(MarkedPatches().empty());
}

TEST_F(DrawBuckets, ACameraBesideABoxMarksItsRowsOutToTheSightLine)
{
    // Every patch rises above the camera, so every patch examined is marked.
    SetHeights(10000);
    gViewAxis = 1;
    Camera(2048 * 2 + 1024, 100, 2048 * 10 + 1024);   // patch (2, 10)
    Queue(Object(), 2048 * 8 + 1024, 0, 2048 * 6 + 1024, 2048);   // patches 7..9 by 5..7
    // Rows below the camera's from the box's far side to the sight line, which moves toward
    // the camera's column; the row nearest the camera's its own columns only.
    const std::set<std::pair<int, int>> expected = {{7, 5}, {8, 5}, {9, 5}, {6, 6}, {7, 6},
                                                    {8, 6}, {9, 6}, {7, 7}, {8, 7}, {9, 7}};
    EXPECT_EQ(MarkedPatches(), expected);

    // The camera in the box's columns: the box's own patches.
    ResetDrawBuckets();
    Camera(2048 * 8 + 1024, 100, 2048 * 10 + 1024);
    Queue(Object(), 2048 * 8 + 1024, 0, 2048 * 6 + 1024, 2048);
    std::set<std::pair<int, int>> box;
    for (int px = 7; px <= 9; ++px)
        for (int pz = 5; pz <= 7; ++pz)
            box.insert({px, pz});
    EXPECT_EQ(MarkedPatches(), box);
}

TEST_F(DrawBuckets, MarksAreFoundWrappedAcrossTheSeamAndAFullPoolDropsTheRest)
{
    SetHeights(10000);
    Camera(2048 * 63 + 1024, 100, 2048 * 5 + 1024);
    Queue(Object(), 2048 * 63 + 1024, 0, 2048 * 5 + 1024, 100);
    EXPECT_EQ(IsPatchMarked(63, 5), 1);
    EXPECT_EQ(IsPatchMarked(-1, 5), 1);
    EXPECT_EQ(IsPatchMarked(127, 69), 1);
    EXPECT_EQ(IsPatchMarked(0, 5), 0);

    // 600 single-patch spheres on distinct patches: 500 marks, the rest counted.
    ResetDrawBuckets();
    const int32_t drops = gPatchMarkDrops;
    for (int i = 0; i < 600; ++i) {
        int px = i % 64, pz = i / 64;
        Camera(2048.0f * float(px) + 1024, 100, 2048.0f * float(pz) + 1024);
        Queue(Object(), 2048.0f * float(px) + 1024, 0, 2048.0f * float(pz) + 1024, 100);
    }
    EXPECT_EQ(gPatchMarkCount, kPatchMarks);
    EXPECT_EQ(gPatchMarkDrops - drops, 100);
    EXPECT_GE(gPatchMarkHighWater, 600);
    EXPECT_EQ(IsPatchMarked(499 % 64, 499 / 64), 1);
    EXPECT_EQ(IsPatchMarked(500 % 64, 500 / 64), 0);
}

TEST_F(DrawBuckets, CollectingAnObjectTakesItFromEveryPatchAndReturnsTheLastQueuedFirst)
{
    Polygon* wide = Object();
    Polygon* first = Object();
    Polygon* second = Object();
    Queue(wide, 2048, 100, 1024, 300);      // patches (0, 0) and (1, 0)
    Queue(first, 3000, 100, 1024, 100);     // patch (1, 0)
    Queue(second, 3100, 100, 1100, 100);    // patch (1, 0)
    Polygon* tail = nullptr;
    EXPECT_EQ(CollectPatchObjects(0, 0, &tail), wide);
    EXPECT_EQ(tail, wide);
    EXPECT_EQ(wide->next, nullptr);
    // Patch (1, 0), reached with unwrapped coordinates, keeps the other two only.
    Polygon* list = CollectPatchObjects(65, 64, &tail);
    EXPECT_EQ(list, second);
    EXPECT_EQ(second->next, first);
    EXPECT_EQ(first->next, nullptr);
    EXPECT_EQ(tail, first);
    EXPECT_EQ(CollectPatchObjects(1, 0, &tail), nullptr);
    EXPECT_EQ(tail, nullptr);
}

TEST_F(DrawBuckets, TheThousandAndFirstEntryIsRefusedAndCounted)
{
    const int32_t drops = gDrawBucketEntryDrops;
    std::vector<Polygon*> objects;
    for (int i = 0; i <= kDrawBucketEntries; ++i) {
        objects.push_back(Object());
        Queue(objects.back(), 2048.0f * float(i % 64) + 1024, 100, 2048.0f * float(i / 64 % 64) + 1024, 10);
    }
    EXPECT_EQ(gDrawBucketEntryCount, kDrawBucketEntries);
    EXPECT_EQ(gDrawBucketEntryDrops - drops, 1);
    EXPECT_GE(gDrawBucketEntryHighWater, kDrawBucketEntries + 1);
    // The last object has no patch; the first still has its own.
    Polygon* tail = nullptr;
    EXPECT_EQ(CollectPatchObjects(1000 % 64, 1000 / 64, &tail), nullptr);
    EXPECT_EQ(CollectPatchObjects(0, 0, &tail), objects[0]);
    ResetDrawBuckets();
    EXPECT_EQ(gDrawBucketEntryCount, 0);
    EXPECT_EQ(CollectPatchObjects(0, 0, &tail), nullptr);
}

}  // namespace
