// Tick messages: size classes and their pools, data access, and the queue order.
#include "world/objects/tickmessage.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Fills the three global pools before each test and empties them afterwards, so that no test
// depends on the nodes another one used.
class TickMessageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gSmallMessagePool.Init(6, kNodeSmallTickMessage, 4, 0);
        gMediumMessagePool.Init(6, kNodeMediumTickMessage, 4, 0);
        gLargeMessagePool.Init(3, kNodeLargeTickMessage, 1, 0);
    }
    void TearDown() override
    {
        gSmallMessagePool.FreeAll();
        gMediumMessagePool.FreeAll();
        gLargeMessagePool.FreeAll();
    }

    // The caller owns the message until it is inserted into a queue; whatever is popped or left in
    // the chain must be freed by the test.
    TickMessage* Stamped(int32_t tick, uint8_t kind = PLAYER_NOTE_TIME)
    {
        TickMessage* m = TakeTickMessage(kTickSmall);
        EXPECT_NE(m, nullptr);
        m->m_tick = tick;
        m->m_kind = kind;
        return m;
    }
};

TEST_F(TickMessageTest, EachSizeClassComesFromItsPoolAndGoesBack)
{
    struct Case {
        uint8_t sizeClass;
        MessagePool* pool;
        size_t dataSize;
    };
    const Case cases[] = {
        {kTickSmall, &gSmallMessagePool, 0},
        {kTickMedium, &gMediumMessagePool, 8},
        {kTickLarge, &gLargeMessagePool, 17},
    };
    for (const Case& c : cases) {
        int32_t freeBefore = c.pool->m_freeCount;
        TickMessage* m = TakeTickMessage(c.sizeClass);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->m_sizeClass, c.sizeClass);
        EXPECT_EQ(m->DataSize(), c.dataSize);
        EXPECT_EQ(m->m_next, nullptr);
        EXPECT_EQ(m->m_tick, 0);
        EXPECT_EQ(m->m_firstGuid, 0u);
        EXPECT_EQ(c.pool->m_freeCount, freeBefore - 1);
        // Nonzero values go in so that the checks after the release prove they are wiped.
        // Otherwise the next taker would inherit an old stamp or GUID.
        m->m_tick = 9;
        m->m_kind = 30;
        m->m_firstGuid = 643;
        m->SetByte(0, 7);
        FreeTickMessage(m);
        EXPECT_EQ(c.pool->m_freeCount, freeBefore);
        // The node becomes the head of the free list, so the pool still holds it and its fields
        // can be read below.
        EXPECT_EQ(c.pool->m_head, m);
        EXPECT_EQ(m->m_tick, 0);
        EXPECT_EQ(m->m_kind, 0);
        EXPECT_EQ(m->m_firstGuid, 0u);
        EXPECT_EQ(m->GetByte(0), 0);
    }
    // The classes end at 2. An unknown one gives null and takes nothing from a pool.
    EXPECT_EQ(TakeTickMessage(3), nullptr);
}

TEST_F(TickMessageTest, DataValuesAreLittleEndianAndBoundedByTheClass)
{
    TickMessage* m = TakeTickMessage(kTickMedium);
    ASSERT_NE(m, nullptr);
    float x = 1536.5f;
    uint32_t bits;
    memcpy(&bits, &x, 4);
    m->SetInt(0, int32_t(bits));
    // -2 is 0xFFFE in 16 bits, so the low byte 0xFE comes first, at offset 4.
    m->SetShort(4, -2);
    EXPECT_EQ(m->Data()[0], uint8_t(bits));
    EXPECT_EQ(m->Data()[3], uint8_t(bits >> 24));
    EXPECT_EQ(m->GetFloat(0), 1536.5f);
    EXPECT_EQ(m->GetShort(4), -2);
    EXPECT_EQ(m->Data()[4], 0xFE);
    // Past the 8 bytes: writes are dropped, reads give 0.
    m->SetInt(6, -1);
    EXPECT_EQ(m->GetInt(6), 0);
    // Four bytes from offset 6 would end two past the data. The write is dropped whole: bytes 6
    // and 7 are in range, yet they still read 0.
    EXPECT_EQ(m->GetShort(6), 0);
    FreeTickMessage(m);

    TickMessage* s = TakeTickMessage(kTickSmall);
    s->SetByte(0, 5);
    EXPECT_EQ(s->GetByte(0), 0);
    // A small message has no data at all, so the pointer is null and may not be used without
    // checking the size.
    EXPECT_EQ(s->Data(), nullptr);
    FreeTickMessage(s);
}

TEST_F(TickMessageTest, FieldsFollowOneAnotherEachAtItsOwnWidth)
{
    TickMessage* m = TakeTickMessage(kTickMedium);
    ASSERT_NE(m, nullptr);
    // The type of each argument sets its width, which is why the casts matter. Nothing is padded:
    // 1 + 2 + 4 + 1 bytes fill all 8, with the 16-bit value at the odd offset 1.
    m->SetFields(uint8_t(0xAB), int16_t(-2), int32_t(0x01020304), uint8_t(9));
    const uint8_t expected[8] = {0xAB, 0xFE, 0xFF, 0x04, 0x03, 0x02, 0x01, 9};
    EXPECT_EQ(memcmp(m->Data(), expected, 8), 0);
    // A field that would pass the data is dropped; the ones before it stand.
    m->SetFields(int32_t(-1), int16_t(7), int32_t(5));
    EXPECT_EQ(m->GetInt(0), -1);
    EXPECT_EQ(m->GetShort(4), 7);
    // The first two fields use 6 bytes and the last would need 10, so bytes 6 and 7 keep 0x01 and
    // 9 from the earlier call.
    EXPECT_EQ(m->GetByte(6), 0x01);
    EXPECT_EQ(m->GetByte(7), 9);
    FreeTickMessage(m);
}
// Walks the chain from the head, so one comparison shows order, missing nodes and nodes linked
// twice.
std::vector<TickMessage*> Order(TickMessage* head)
{
    std::vector<TickMessage*> out;
    for (TickMessage* m = head; m; m = m->Next())
        out.push_back(m);
    return out;
}

TEST_F(TickMessageTest, StampsTenTenNineRunNineThenTheTensInQueueOrder)
{
    TickMessage* head = nullptr;
    TickMessage* tail = nullptr;
    TickMessage* a = Stamped(10);
    TickMessage* b = Stamped(10);
    TickMessage* c = Stamped(9);
    InsertTickMessage(head, tail, a);
    InsertTickMessage(head, tail, b);
    // Goes in before the head, so only the head changes and the tail stays on b.
    InsertTickMessage(head, tail, c);
    EXPECT_EQ(Order(head), (std::vector<TickMessage*>{c, a, b}));
    EXPECT_EQ(tail, b);
    FreeTickMessageChain(head);
}

TEST_F(TickMessageTest, AMiddleStampGoesAfterEveryEqualOrEarlierOne)
{
    TickMessage* head = nullptr;
    TickMessage* tail = nullptr;
    TickMessage* m5 = Stamped(5);
    TickMessage* m7a = Stamped(7);
    TickMessage* m9 = Stamped(9);
    TickMessage* m7b = Stamped(7);
    TickMessage* m6 = Stamped(6);
    // Inserting goes 5, then 5 7a, then 5 7a 9. The second 7 lands behind the first and before 9,
    // and 6 lands between 5 and 7a. The last two leave the tail on m9.
    for (TickMessage* m : {m5, m7a, m9, m7b, m6})
        InsertTickMessage(head, tail, m);
    EXPECT_EQ(Order(head), (std::vector<TickMessage*>{m5, m6, m7a, m7b, m9}));
    EXPECT_EQ(tail, m9);

    EXPECT_EQ(PopTickMessage(head, tail), m5);
    // A popped node is unlinked, so freeing it cannot touch the rest of the queue.
    EXPECT_EQ(m5->m_next, nullptr);
    FreeTickMessage(m5);
    // Removes 6, 7a and 7b, which leaves a single node. Popping that one has to clear both the
    // head and the tail.
    for (int i = 0; i < 3; ++i)
        FreeTickMessage(PopTickMessage(head, tail));
    EXPECT_EQ(PopTickMessage(head, tail), m9);
    EXPECT_EQ(head, nullptr);
    EXPECT_EQ(tail, nullptr);
    EXPECT_EQ(PopTickMessage(head, tail), nullptr);
    FreeTickMessage(m9);
}

TEST_F(TickMessageTest, KindNamesEndWithNothing)
{
    EXPECT_STREQ(gTickKindNames[TANK_MOVE], "TANK_MOVE");
    EXPECT_STREQ(gTickKindNames[PLAYER_QUIT_GAME], "PLAYER_QUIT_GAME");
    EXPECT_STREQ(gTickKindNames[PLAYER_UNSET_ALLIES], "PLAYER_UNSET_ALLIES");
    EXPECT_STREQ(gTickKindNames[kTickKindCount - 1], "TICK_NOTHING");
    // The numbers themselves are pinned, since a kind inserted before these would shift names and
    // values together and pass the checks above.
    EXPECT_EQ(int(PLAYER_QUIT_GAME), 28);
    EXPECT_EQ(int(PLAYER_NOTE_TIME), 59);
}

}  // namespace
