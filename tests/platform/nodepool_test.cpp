// Node pools: growth by the grow step, the message pools' average and shrinking, chains,
// resets, FreeAll and the list-node bases.
#include "platform/nodepool.h"

#include "net/packetbuffer.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace {

int ListLength(const RecordPool& pool)
{
    int n = 0;
    for (PoolNode* p = pool.m_head; p; p = p->m_next)
        ++n;
    return n;
}

// Takes n nodes, keeping them in taken.
void Take(MessagePool& pool, int n, std::vector<PoolNode*>& taken)
{
    for (int i = 0; i < n; ++i) {
        PoolNode* node = pool.Get();
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->m_next, nullptr);
        taken.push_back(node);
    }
}

TEST(MessagePoolTest, ASixNodeSmallPoolAskedForSevenGrowsByFour)
{
    MessagePool pool;
    pool.Init(6, kNodeSmallTickMessage, 4, 0);
    EXPECT_EQ(pool.m_total, 6);
    EXPECT_EQ(pool.m_freeCount, 6);
    EXPECT_EQ(pool.m_averageInUse, 6.0f);
    EXPECT_EQ(pool.m_counting, 1);
    std::vector<PoolNode*> taken;
    Take(pool, 6, taken);
    EXPECT_EQ(pool.m_total, 6);
    EXPECT_EQ(pool.m_freeCount, 0);
    EXPECT_EQ(pool.m_inUseAtTake, 0);   // noted at the first take, when none were in use
    Take(pool, 1, taken);
    EXPECT_EQ(pool.m_total, 10);
    EXPECT_EQ(pool.m_freeCount, 3);
    EXPECT_EQ(ListLength(pool), 3);
    for (PoolNode* n : taken)
        pool.Put(n);
    pool.FreeAll();
}

// Sixteen in use against an average of 6: the first return makes the average 7. Returns
// are kept while the free count is at most 14; beyond that each one is deleted.
TEST(MessagePoolTest, TheAverageMovesByATenthAndSurplusReturnsAreDeleted)
{
    MessagePool pool;
    pool.Init(6, kNodeSmallTickMessage, 4, 0);
    std::vector<PoolNode*> taken;
    Take(pool, 16, taken);
    EXPECT_EQ(pool.m_total, 18);
    EXPECT_EQ(pool.m_freeCount, 2);

    struct Step {
        int total, freeCount;
    };
    std::vector<Step> steps;
    for (PoolNode* n : taken) {
        pool.Put(n);
        steps.push_back({pool.m_total, pool.m_freeCount});
    }
    EXPECT_EQ(pool.m_averageInUse, 7.0f);   // sampled once, at the change to returning
    EXPECT_EQ(pool.m_inUseAtReturn, 16);
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(steps[size_t(i)].total, 18) << i;
        EXPECT_EQ(steps[size_t(i)].freeCount, 3 + i) << i;
    }
    for (int i = 13; i < 16; ++i) {
        EXPECT_EQ(steps[size_t(i)].total, 18 - (i - 12)) << i;
        EXPECT_EQ(steps[size_t(i)].freeCount, 15) << i;
    }
    EXPECT_EQ(ListLength(pool), 15);

    // A take then a return samples again: in use 1 moves the average from 7 to 6.4.
    PoolNode* n = pool.Get();
    EXPECT_EQ(pool.m_inUseAtTake, 0);
    pool.Put(n);
    EXPECT_FLOAT_EQ(pool.m_averageInUse, 6.4f);
    EXPECT_EQ(pool.m_total, 14);   // 14 free > 12.8: deleted
    pool.FreeAll();
    EXPECT_EQ(pool.m_total, 0);
    EXPECT_EQ(pool.m_freeCount, 0);
}

TEST(MessagePoolTest, AChainReturnsWithOneDecision)
{
    MessagePool pool;
    pool.Init(6, kNodeMediumTickMessage, 4, 0);
    std::vector<PoolNode*> taken;
    Take(pool, 6, taken);
    auto chain = [&](size_t from, size_t to) {
        for (size_t i = from; i + 1 < to; ++i)
            taken[i]->m_next = taken[i + 1];
        taken[to - 1]->m_next = nullptr;
        return taken[from];
    };
    // In use 6: the average stays 6; free 0 is not above 12, so the chain is kept in order.
    pool.PutList(chain(0, 3));
    EXPECT_EQ(pool.m_freeCount, 3);
    EXPECT_EQ(pool.m_total, 6);
    EXPECT_EQ(pool.m_head, taken[0]);
    EXPECT_EQ(taken[2]->m_next, nullptr);
    // Above twice the average every node of the chain goes.
    pool.m_averageInUse = 1.0f;
    pool.PutList(chain(3, 6));
    EXPECT_EQ(pool.m_total, 3);
    EXPECT_EQ(pool.m_freeCount, 3);
    EXPECT_EQ(ListLength(pool), 3);
    // An empty chain changes nothing, not even the counting flag.
    PoolNode* out = pool.Get();
    pool.PutList(nullptr);
    EXPECT_EQ(pool.m_counting, 0);
    pool.Put(out);
    pool.FreeAll();
}

TEST(RecordPoolTest, GrowsByItsStepAndResetsReturnedNodes)
{
    RecordPool pool;
    pool.Init(5, kNodeObjectRecord, 5);
    EXPECT_EQ(pool.m_total, 5);
    EXPECT_EQ(ListLength(pool), 5);
    std::vector<ObjectRecord*> taken;
    for (int i = 0; i < 6; ++i)
        taken.push_back(static_cast<ObjectRecord*>(pool.Get()));
    EXPECT_EQ(pool.m_total, 10);
    EXPECT_EQ(ListLength(pool), 4);

    ObjectRecord* r = taken[0];
    r->m_object = reinterpret_cast<WorldObject*>(r);
    r->m_values[0] = 1.5f;
    r->m_values[2] = -3.0f;
    pool.Put(r);
    EXPECT_EQ(pool.m_head, r);
    EXPECT_EQ(r->m_object, nullptr);
    EXPECT_EQ(r->m_values[0], 0.0f);
    EXPECT_EQ(r->m_values[2], 0.0f);

    // A chain: every node reset, the chain in front in its own order.
    for (size_t i = 1; i < 5; ++i) {
        taken[i]->m_values[1] = float(i);
        taken[i]->m_next = taken[i + 1];
    }
    taken[5]->m_values[1] = 5;
    pool.PutList(taken[1]);
    PoolNode* p = pool.m_head;
    for (size_t i = 1; i <= 5; ++i, p = p->m_next) {
        EXPECT_EQ(p, taken[i]);
        EXPECT_EQ(taken[i]->m_values[1], 0.0f);
    }
    EXPECT_EQ(p, r);
    EXPECT_EQ(ListLength(pool), 10);
    EXPECT_EQ(pool.m_total, 10);
    pool.FreeAll();
}

TEST(RecordPoolTest, FreeAllEmptiesTheListAndTheNextGetGrowsAgain)
{
    RecordPool pool;
    pool.FreeAll();   // empty: nothing happens
    EXPECT_EQ(pool.m_head, nullptr);
    EXPECT_EQ(pool.Get(), nullptr);   // never initialised: nothing to make
    EXPECT_EQ(pool.m_kind, -1);

    pool.Init(5, kNodeObjectRecord, 5);
    PoolNode* out = pool.Get();
    pool.FreeAll();
    EXPECT_EQ(pool.m_head, nullptr);
    EXPECT_EQ(pool.m_total, 1);   // the node that is out stays its taker's
    PoolNode* again = pool.Get();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(pool.m_total, 6);
    EXPECT_EQ(ListLength(pool), 4);
    pool.Put(out);
    pool.Put(again);
    pool.FreeAll();
    EXPECT_EQ(pool.m_total, 0);
}

TEST(RecordPoolTest, NodesComeFromTheMemoryPoolAndGoBack)
{
    setenv("TESSAROK_POOL", "on", 1);
    ASSERT_NE(PoolInit(0x1200000), kPoolOff);
    size_t before = gPoolBytesInUse + gHeapBytesInUse;
    MessagePool pool;
    pool.Init(20, kNodePacketBuffer, 10, 128);
    EXPECT_GT(gPoolBytesInUse + gHeapBytesInUse, before + 20 * 128);
    auto* b = static_cast<PacketBuffer*>(pool.Get());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_capacity, 128u);
    EXPECT_EQ(b->m_sender, -1);
    for (uint32_t i = 0; i < b->m_capacity; ++i)
        ASSERT_EQ(b->m_data[i], 0) << i;
    b->m_data[5] = 9;
    b->m_used = 6;
    b->m_sender = 2;
    pool.Put(b);
    EXPECT_EQ(b->m_data[5], 0);
    EXPECT_EQ(b->m_used, 0u);
    EXPECT_EQ(b->m_sender, -1);
    pool.FreeAll();
    EXPECT_EQ(gPoolBytesInUse + gHeapBytesInUse, before);
    PoolRelease();
    unsetenv("TESSAROK_POOL");
}

TEST(RecordPoolTest, EveryKindHasAMaker)
{
    for (int16_t kind = kNodeObjectRecord; kind <= kNodeWeaponRecord; ++kind) {
        PoolNode* node = MakePoolNode(kind, 16);
        ASSERT_NE(node, nullptr) << kind;
        EXPECT_EQ(node->m_next, nullptr);
        delete node;
    }
    EXPECT_EQ(MakePoolNode(6, 0), nullptr);
    EXPECT_EQ(MakePoolNode(-1, 0), nullptr);
}

TEST(ListNodeTest, HeadsStartUnlinkedAndADerivedClassStandsInTwoLists)
{
    struct Both : ObjectRoot, ObjectLink {};
    ObjectRoot heads[3];
    for (const ObjectRoot& h : heads) {
        EXPECT_EQ(h.m_next, nullptr);
        EXPECT_EQ(h.m_prev, nullptr);
    }
    Both* b = new Both;
    ObjectRoot* asRoot = b;
    ObjectLink* asLink = b;
    asRoot->m_next = &heads[0];
    asLink->m_next = nullptr;
    EXPECT_EQ(b->ObjectRoot::m_next, &heads[0]);
    EXPECT_EQ(b->ObjectLink::m_next, nullptr);
    delete asLink;   // the virtual destructor frees the whole object through either base
}

}  // namespace
