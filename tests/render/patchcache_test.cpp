// The patch cache: hits and the least-recently-used order, recycling, the levels' counts
// and texture block by the view, entries kept for the frame that uses them, and the mesh
// detail mask (flat patches, bumps and their derived bits, flagged cells, the map's edge).
#include "patchfixture.h"

#include <set>

namespace {

std::vector<PatchCacheEntry*> LruOrder(int level)
{
    std::vector<PatchCacheEntry*> order;
    for (PatchCacheEntry* e = gPatchCacheLevels[level].lruHead; e; e = e->lruNext)
        order.push_back(e);
    return order;
}

TEST_F(PatchWorld, CellsOfOnePatchShareAnEntryMovedToTheRecentEnd)
{
    Init(false);
    PatchCacheEntry* first = Take(4, 9, 1);
    PatchCacheEntry* other = Take(5, 9, 1);
    ASSERT_NE(first, other);
    std::vector<PatchCacheEntry*> before = LruOrder(1);
    ++gPatchCacheFrame;
    PatchCacheEntry* again = GetCachedPatch(4 * 4 + 3, 9 * 4 + 2, 1);
    EXPECT_EQ(again, first);
    std::vector<PatchCacheEntry*> after = LruOrder(1);
    before.erase(std::find(before.begin(), before.end(), first));
    before.push_back(first);
    EXPECT_EQ(after, before);
    EXPECT_EQ(first->key, PatchKey(4, 9));
    EXPECT_EQ(first->level, 1);
}

TEST_F(PatchWorld, OneMorePatchThanALevelHoldsRecyclesTheLeastRecentlyUsed)
{
    Init(false);
    const int count = gPatchCacheLevels[2].count;
    std::vector<PatchCacheEntry*> taken;
    for (int i = 0; i <= count; ++i)
        taken.push_back(Take(i % 64, i / 64, 2));
    // The last patch took the first one's entry, all dirty again; the first patch then
    // takes the second's.
    EXPECT_EQ(taken[size_t(count)], taken[0]);
    EXPECT_EQ(taken[0]->key, PatchKey(count % 64, count / 64));
    EXPECT_EQ(taken[0]->dirty, kPatchAllDirty);
    EXPECT_EQ(Take(0, 0, 2), taken[1]);
    EXPECT_EQ(taken[1]->key, PatchKey(0, 0));
    // The recycled entries left their old chains: the second patch is looked up anew.
    ++gPatchCacheFrame;
    PatchCacheEntry* second = GetCachedPatch(4, 0, 2);
    EXPECT_NE(second, taken[1]);
    EXPECT_EQ(gPatchCacheFallbacks + gPatchCacheFrameRecycles, 0);
}

TEST_F(PatchWorld, ALevelOutOfUnusedEntriesInAFrameLendsTheNextCoarserOne)
{
    Init(false);
    const int fallbacks = gPatchCacheFallbacks, recycles = gPatchCacheFrameRecycles;
    ++gPatchCacheFrame;
    const int count0 = gPatchCacheLevels[0].count;
    std::set<PatchCacheEntry*> level0;
    for (int i = 0; i < count0; ++i)
        level0.insert(GetCachedPatch(i * 4, 0, 0));
    ASSERT_EQ(int(level0.size()), count0);
    PatchCacheEntry* extra = GetCachedPatch(count0 * 4, 0, 0);
    EXPECT_EQ(extra->level, 1);
    EXPECT_EQ(extra->key, PatchKey(count0, 0));
    EXPECT_EQ(gPatchCacheFallbacks, fallbacks + 1);
    for (PatchCacheEntry* e : level0)
        EXPECT_NE(e->key, PatchKey(count0, 0));
    // The next frame recycles level 0 as before.
    ++gPatchCacheFrame;
    EXPECT_EQ(GetCachedPatch(count0 * 4, 0, 0)->level, 0);

    // Level 3 has none coarser: it recycles an entry of the frame, and says so.
    ++gPatchCacheFrame;
    const int count3 = gPatchCacheLevels[3].count;
    for (int i = 0; i <= count3; ++i)
        EXPECT_EQ(GetCachedPatch((i % 64) * 4, (i / 64) * 4, 3)->level, 3);
    EXPECT_EQ(gPatchCacheFrameRecycles, recycles + 1);
}

TEST_F(PatchWorld, CountsFollowTheHorizonAndTheFieldOfView)
{
    struct Case {
        int horizon;
        float halfFov;
        int counts[4];
    };
    const Case cases[] = {
        {15000, 30.0f, {10, 75, 125, 125}},
        {17000, 30.0f, {10, 75, 125, 140}},
        {17000, 45.0f, {22, 168, 281, 315}},
        {65023, 30.0f, {10, 75, 125, int(125 + 50023LL * 50023 / 262144)}},
        {17000, 20.0f, {10, 75, 125, 140}},
    };
    for (const Case& c : cases) {
        gHorizonDistance = c.horizon;
        gHalfFov = c.halfFov;
        Init(false);
        for (int l = 0; l < 4; ++l)
            EXPECT_EQ(gPatchCacheLevels[l].count, c.counts[l]) << c.horizon << " " << c.halfFov << " level " << l;
    }
}

TEST_F(PatchWorld, TheTextureBlockHoldsEveryEntryFromLevelThreeUp)
{
    struct Case {
        bool hiRes;
        int edges[4];
        float extents[4];
        int shifts[4];
    };
    for (Case c : {Case{true, {256, 128, 64, 32}, {255.5f, 127.5f, 63.5f, 31.5f}, {6, 5, 4, 3}},
                   Case{false, {128, 64, 32, 32}, {127.5f, 63.5f, 31.5f, 31.5f}, {5, 4, 3, 3}}}) {
        Init(c.hiRes);
        size_t expected = 0, offset = 0;
        for (int l = 3; l >= 0; --l) {
            const PatchCacheLevel& level = gPatchCacheLevels[l];
            EXPECT_EQ(level.edge, c.edges[l]);
            EXPECT_EQ(level.extent, c.extents[l]);
            EXPECT_EQ(level.shift, c.shifts[l]);
            const size_t bytes = size_t(level.edge) * size_t(level.edge);
            for (int i = 0; i < level.count; ++i, offset += bytes)
                ASSERT_EQ(level.entries[i].texture.pixels, gPatchTexels + offset) << "level " << l << " entry " << i;
            expected += size_t(level.count) * bytes;
        }
        EXPECT_EQ(offset, expected);
        if (c.hiRes) {
            EXPECT_EQ(expected, size_t(10 * 65536 + 75 * 16384 + 125 * 4096 + 140 * 1024));
        }
    }
}

// Heights of patch (px, pz)'s corner vertex v = 5 row + column.
void SetVertex(int px, int pz, int v, int16_t height, uint8_t flags = 0)
{
    TerrainCell& cell = TerrainCellAt(px * 4 + v % 5, pz * 4 + v / 5);
    cell.height = height;
    cell.flags = flags;
}

TEST_F(PatchWorld, FlatPatchesNeedNoInnerVertexAtAnyLevel)
{
    for (int z = 0; z < kTerrainSize; ++z)
        for (int x = 0; x < kTerrainSize; ++x)
            TerrainCellAt(x, z).height = 300;
    for (int tolerance : {0, 20, 150, 200})
        EXPECT_EQ(ComputePatchMeshMask(16, 24, tolerance), 0u) << tolerance;
}

TEST_F(PatchWorld, ABumpSetsItsBitAndTheBitsThatFollowFromIt)
{
    struct Case {
        const char* what;
        int vertex, height, tolerance, flaggedVertex;
        uint32_t mask;
    };
    const uint32_t fromVertex1 = 0x10 | 0x4 | 0x200000 | 0x2 | 0x80000 | 0x1;
    const Case cases[] = {
        {"vertex 7", 7, 151, 150, -1, 0x40 | 0x4 | 0x200000 | 0x8 | 0x100 | 0x2 | 0x80 | 0x80000 | 0x1},
        {"vertex 7 within the tolerance", 7, 150, 150, -1, 0},
        {"15 on vertex 1", 1, 15, 20, -1, 0},
        {"15 on vertex 1, its cell flagged", 1, 15, 20, 1, fromVertex1},
        {"15 on vertex 1, vertex 0 flagged", 1, 15, 20, 0, fromVertex1},
        {"15 on vertex 1, vertex 2 flagged", 1, 15, 20, 2, fromVertex1},
        {"15 on vertex 1, vertex 3 flagged", 1, 15, 20, 3, 0},
        {"the centre alone", 12, 30, 20, -1, 0x1},
    };
    for (const Case& c : cases) {
        for (int v = 0; v < 25; ++v)
            SetVertex(6, 7, v, 0);
        SetVertex(6, 7, c.vertex, int16_t(c.height));
        if (c.flaggedVertex >= 0)
            TerrainCellAt(6 * 4 + c.flaggedVertex % 5, 7 * 4 + c.flaggedVertex / 5).flags |= kTerrainMarkable;
        EXPECT_EQ(ComputePatchMeshMask(24, 28, c.tolerance), c.mask) << c.what;
    }
}

TEST_F(PatchWorld, ThePatchAtTheEdgeReadsItsLastColumnFromColumnZero)
{
    // The same bump on the fifth vertex column of patch 63 (cell column 0) and of patch 10.
    TerrainCellAt(0, 8 + 2).height = 400;
    TerrainCellAt(44, 8 + 2).height = 400;
    const uint32_t edge = ComputePatchMeshMask(63 * 4, 8, 20);
    EXPECT_NE(edge, 0u);
    EXPECT_EQ(edge, ComputePatchMeshMask(10 * 4, 8, 20));
    EXPECT_EQ(edge & 0x80, 0x80u);   // vertex 14
    // A recycled entry takes the mask of its patch's first corner, whichever cell named it.
    Init(false);
    PatchCacheEntry* e = Take(63, 2, 1);
    EXPECT_EQ(e->meshMask, edge);
    e = GetCachedPatch(63 * 4 + 2, 8 + 3, 2);
    EXPECT_EQ(e->meshMask, ComputePatchMeshMask(63 * 4, 8, 150));
}

}  // namespace
