// The memory pool: first fit, splits, merges, the top, the fill byte and the C-heap paths.
#include "platform/newnew.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace {

PoolBlock* Header(void* p) { return reinterpret_cast<PoolBlock*>(static_cast<uint8_t*>(p) - kPoolHeader); }

class PoolTest : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("TESSAROK_POOL", "on", 1);
        ASSERT_NE(PoolInit(0x1200000), kPoolOff);
    }
    void TearDown() override
    {
        PoolRelease();
        unsetenv("TESSAROK_POOL");
    }
    static size_t FreeCount()
    {
        size_t n = 0;
        for (PoolBlock* b = gFirstFree; b; b = b->next)
            ++n;
        return n;
    }
};

TEST_F(PoolTest, ZeroBytesGiveNullAndOneByteTakesAWholeGrain)
{
    EXPECT_EQ(PoolAlloc(0), nullptr);
    void* p = PoolAlloc(1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Header(p)->size, kPoolGrain);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    PoolFree(p);
}

TEST_F(PoolTest, CarvedBlocksAreFilledWithCD)
{
    auto* p = static_cast<uint8_t*>(PoolAlloc(100));
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(p[i], 0xCD) << i;
    PoolFree(p);
}

// A free block whose surplus over the request is 64 bytes or less is taken whole; a larger
// one is split and the rest stays in the list in its place.
TEST_F(PoolTest, FirstFitTakesWholeOrSplits)
{
    struct Case {
        size_t freeSize, request, expectedHanded;
        size_t expectedRemainder;   // 0 when taken whole
    };
    const Case cases[] = {
        {96, 40, 96, 0},                    // 96 - 48 = 48 <= 64: whole
        {128, 40, 48, 128 - 48 - kPoolHeader},   // 80 > 64: split
        {16, 4, 16, 0},                     // a 16-byte block always goes whole
    };
    for (const Case& c : cases) {
        void* a = PoolAlloc(c.freeSize);
        void* guard = PoolAlloc(16);   // keeps a off the top
        PoolFree(a);
        ASSERT_EQ(FreeCount(), 1u);
        void* b = PoolAlloc(c.request);
        EXPECT_EQ(b, a);
        EXPECT_EQ(Header(b)->size, c.expectedHanded);
        if (c.expectedRemainder) {
            ASSERT_EQ(FreeCount(), 1u);
            EXPECT_EQ(gFirstFree->size, c.expectedRemainder);
        } else {
            EXPECT_EQ(FreeCount(), 0u);
        }
        PoolFree(b);
        PoolFree(guard);
        EXPECT_EQ(gPoolTop, gPoolBase);
        EXPECT_EQ(gFirstFree, nullptr);
    }
}

TEST_F(PoolTest, FreeingTheTopLowersItPastTouchingFreeBlocks)
{
    void* a = PoolAlloc(32);
    void* b = PoolAlloc(32);
    void* c = PoolAlloc(32);
    void* d = PoolAlloc(32);
    PoolFree(b);
    PoolFree(c);   // merges with b
    EXPECT_EQ(FreeCount(), 1u);
    uint8_t* topBefore = gPoolTop;
    PoolFree(d);   // the top falls past d and the merged b+c
    EXPECT_LT(gPoolTop, topBefore);
    EXPECT_EQ(gPoolTop, reinterpret_cast<uint8_t*>(Header(b)));
    EXPECT_EQ(FreeCount(), 0u);
    PoolFree(a);
    EXPECT_EQ(gPoolTop, gPoolBase);
    EXPECT_EQ(gFirstFree, nullptr);
    EXPECT_EQ(gLastFree, nullptr);
}

TEST_F(PoolTest, FreeingBetweenTwoFreeBlocksLeavesOneSpanningAll)
{
    void* a = PoolAlloc(32);
    void* b = PoolAlloc(48);
    void* c = PoolAlloc(64);
    void* guard = PoolAlloc(16);
    PoolFree(a);
    PoolFree(c);
    EXPECT_EQ(FreeCount(), 2u);
    PoolFree(b);
    ASSERT_EQ(FreeCount(), 1u);
    EXPECT_EQ(gFirstFree, Header(a));
    EXPECT_EQ(gFirstFree->size, 32 + 48 + 64 + 2 * kPoolHeader);
    PoolFree(guard);
    EXPECT_EQ(gPoolTop, gPoolBase);
}

TEST_F(PoolTest, FreeListStaysInAddressOrder)
{
    void* p[6];
    for (auto& q : p)
        q = PoolAlloc(32);
    PoolFree(p[4]);
    PoolFree(p[0]);
    PoolFree(p[2]);
    ASSERT_EQ(FreeCount(), 3u);
    EXPECT_EQ(gFirstFree, Header(p[0]));
    EXPECT_EQ(gFirstFree->next, Header(p[2]));
    EXPECT_EQ(gLastFree, Header(p[4]));
    EXPECT_EQ(gLastFree->prev, Header(p[2]));
    for (int i : {1, 3, 5})
        PoolFree(p[i]);
    EXPECT_EQ(gPoolTop, gPoolBase);
    EXPECT_EQ(gFirstFree, nullptr);
}

TEST_F(PoolTest, AFullPoolSpillsToTheHeapAndFreesIt)
{
    gPoolOverflowReported = 0;
    void* big = PoolAlloc(gLockSize - kPoolHeader);   // fills the pool exactly
    ASSERT_NE(big, nullptr);
    void* spill = PoolAlloc(100);
    ASSERT_NE(spill, nullptr);
    EXPECT_EQ(gHeapList, Header(spill));
    EXPECT_EQ(gHeapBytesInUse, 112u);
    EXPECT_EQ(gPoolOverflowReported, 1);
    PoolFree(spill);
    EXPECT_EQ(gHeapList, nullptr);
    EXPECT_EQ(gHeapBytesInUse, 0u);
    PoolFree(big);
    EXPECT_EQ(gPoolTop, gPoolBase);
}

TEST(PoolOffTest, BlocksMadeBeforeThePoolExistsAreFreedAfter)
{
    ASSERT_FALSE(PoolIsOn());
    void* early = PoolAlloc(64);   // the C heap, no header
    ASSERT_NE(early, nullptr);
    setenv("TESSAROK_POOL", "on", 1);
    ASSERT_NE(PoolInit(0x1200000), kPoolOff);
    PoolFree(early);
    EXPECT_EQ(gHeapList, nullptr);
    PoolRelease();
    unsetenv("TESSAROK_POOL");
}

TEST(PoolOffTest, WithoutTheDeviceThePoolStaysOff)
{
    setenv("TESSAROK_POOL", "off", 1);
    EXPECT_EQ(PoolInit(0x1a00000), kPoolOff);
    EXPECT_FALSE(PoolIsOn());
    void* p = PoolAlloc(10);
    EXPECT_NE(p, nullptr);
    PoolFree(p);
    unsetenv("TESSAROK_POOL");
}

// Blocks freed after the release (a static object's destructor at exit, say): one of the
// pool's own is left alone with a note, its memory having gone with the pool (free() would
// take it for the C heap's); one the full pool put on the heap is freed whole, even after
// the release's report of what was never freed.
TEST(PoolReleaseDeathTest, FreesAfterTheReleaseLeaveThePoolsBlocksAlone)
{
    setenv("TESSAROK_DEBUG", "1", 1);   // read afresh by the child
    EXPECT_EXIT(
        {
            setenv("TESSAROK_POOL", "on", 1);
            if (PoolInit(0x1200000) == kPoolOff)
                exit(2);
            void* small = PoolAlloc(64);
            void* rest = PoolAlloc(gLockSize - 2 * kPoolHeader - 64);   // fills the pool
            void* spill = PoolAlloc(100);
            if (!small || !rest || gHeapList != Header(spill))
                exit(3);
            gPoolReportOnRelease = 1;
            PoolRelease();
            PoolFree(small);
            PoolFree(rest);
            PoolFree(spill);
            fprintf(stderr, "heap %d %zu\n", gHeapList == nullptr, gHeapBytesInUse);
            exit(0);
        },
        testing::ExitedWithCode(0),
        "PoolFree: 0x[0-9a-f]+ lies in the released pool; nothing freed\n"
        "PoolFree: 0x[0-9a-f]+ lies in the released pool; nothing freed\n"
        "heap 1 0\n");
    unsetenv("TESSAROK_DEBUG");
}

// Once the C heap gives out a block at the released pool's addresses, freeing it frees it:
// it is not taken for a late free of one of the pool's blocks (and leaked).
TEST(PoolReleaseDeathTest, AHeapBlockAtTheReleasedPoolsAddressesIsFreed)
{
    setenv("TESSAROK_DEBUG", "1", 1);
    EXPECT_EXIT(
        {
            setenv("TESSAROK_POOL", "on", 1);
            if (PoolInit(0x1200000) == kPoolOff)
                exit(2);
            uint8_t* base = gPoolBase;
            const size_t size = gLockSize;
            PoolRelease();
            std::vector<void*> held;
            void* inside = nullptr;
            for (int i = 0; i < 16 && !inside; ++i) {
                auto* p = static_cast<uint8_t*>(PoolAlloc(size / 2));
                if (p >= base && p < base + size)
                    inside = p;
                else
                    held.push_back(p);
            }
            for (void* p : held)
                PoolFree(p);
            if (!inside) {
                fprintf(stderr, "no block there\nfreed\n");   // nothing to check on this heap
                exit(0);
            }
            fprintf(stderr, "inside\n");
            PoolFree(inside);
            fprintf(stderr, "freed\n");
            exit(0);
        },
        testing::ExitedWithCode(0), "(inside|no block there)\nfreed\n");
    unsetenv("TESSAROK_DEBUG");
}

TEST(PoolDeathTest, ASecondInitStopsTheProgram)
{
    EXPECT_DEATH(
        {
            setenv("TESSAROK_POOL", "on", 1);
            PoolInit(0x1200000);
            PoolInit(0x1200000);
        },
        "gLockSize == 0, file newnew, line 520");
}

}  // namespace
