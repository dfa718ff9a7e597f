// Command bundles: the records a command becomes on the wire, the one TANK_MOVE a bundle
// keeps, the spill into a second bundle, the quit's own packet and the silence after it, the
// commands that stay local, the receiver's stamping and routing, and the walk's end at a
// record it cannot read.
#include "net/bundle.h"

#include "net/netgame.h"
#include "net/tickmsg.h"
#include "netfixture.h"
#include "world/objects/tickmessage.h"

#include <gtest/gtest.h>
#include <vector>

using namespace netfixture;

namespace {

// The commands come from the mission's message pools.
class PoolsTest : public ::testing::Test {
protected:
    // Runs before each test body, since Command() takes its messages from these pools and which of
    // the three it uses depends on the command's kind.
    void SetUp() override
    {
        gSmallMessagePool.Init(6, kNodeSmallTickMessage, 4, 0);
        gMediumMessagePool.Init(6, kNodeMediumTickMessage, 4, 0);
        gLargeMessagePool.Init(3, kNodeLargeTickMessage, 1, 0);
    }
};
class BundleSendTest : public PoolsTest {};
class BundleWireTest : public PoolsTest {};
class BundleExecuteTest : public PoolsTest {};

TickMessage* Command(uint8_t kind, uint32_t owner, uint32_t firstGuid = 0)
{
    uint8_t sizeClass = TickKindSizeClass(kind);
    // A move carries a mask and up to eight 16-bit values, so it is given the large size whatever
    // the table says for its kind.
    if (kind == TANK_MOVE)
        sizeClass = kTickLarge;
    TickMessage* m = TakeTickMessage(sizeClass);
    m->m_kind = kind;
    m->m_owner = owner;
    m->m_firstGuid = firstGuid;
    return m;
}

// Sends through the real network game, then gives the node back.
void Send(TickMessage* m)
{
    // The qualified name calls NetGame's own SendCommand even if the object's class overrides it.
    gNetGame->NetGame::SendCommand(m);
    // The node goes back right after the send, so SendCommand may not keep the pointer; what it
    // needs has to be copied into the bundle.
    FreeTickMessage(m);
}

// Returns a copy of the bytes used so far. No open bundle and an empty vector are the same to the
// caller.
std::vector<uint8_t> CurrentBundle()
{
    PacketBuffer* b = gNetGame->m_pCurrentBundle;
    return b ? std::vector<uint8_t>(b->m_data, b->m_data + b->m_used) : std::vector<uint8_t>{};
}

// Walks the player's queue from its head, so the result is in queue order. The messages still
// belong to the queue.
std::vector<TickMessage*> QueuedOn(int slot)
{
    std::vector<TickMessage*> out;
    for (TickMessage* m = static_cast<HumanPlayer*>(gPlayers[slot])->m_pTickHead; m; m = m->Next())
        out.push_back(m);
    return out;
}

TEST(CommandLayoutTest, EveryKindHasItsRecordSize)
{
    struct Case {
        int kind;
        uint32_t bytes;
    };
    const Case cases[] = {
        {TANK_FIRE_WEAPON1, 5}, {TANK_R_NTH_SPECIAL_WEAPON, 6}, {TANK_POWER_SHIFT_ON, 13},
        {TANK_SET_GUN_ANGLES, 9}, {PLAYER_QUIT_GAME, 1},        {PLAYER_CALL_UPGRADE, 7},
        {PLAYER_CALL_SOLDIER, 6}, {PLAYER_CALL_AI_TANK, 5},     {PLAYER_CALL_BOMBER, 13},
        {PLAYER_SHIFT_EYES, 3},   {PLAYER_REBIRTH, 7},          {PLAYER_SELL_UPGRADE, 3},
        {PLAYER_SELL_UNIT_BACK, 5}, {PLAYER_SET_ALLIES, 2},     {NET_SEND_CREATE, 1},
        {NET_ORDER, kUnitOrderRecordSize}, {NET_NEWOWNER, kAavRecordSize}, {GAME_UNPAUSE_GAME, 5},
    };
    // The sizes count the kind byte, so a quit is 1. The mask is given as 0 because it matters to
    // the move layout alone.
    for (const Case& c : cases)
        EXPECT_EQ(CommandRecordSize(GetCommandLayout(c.kind), 0), c.bytes) << gTickKindNames[c.kind];
    EXPECT_EQ(GetCommandLayout(TICK_NOTHING), kLayoutNone);
    EXPECT_EQ(GetCommandLayout(200), kLayoutNone);
    // Layout 18: 6 bytes and two for each set bit of the mask.
    EXPECT_EQ(CommandRecordSize(kLayoutMove, 0x09), 10u);
    // All eight bits set: 6 + 8 * 2 = 22, the largest a move record can be.
    EXPECT_EQ(CommandRecordSize(kLayoutMove, 0xFF), 22u);
}

TEST_F(BundleSendTest, OneMoveTheLatestAndTheFireKeepsItsPlace)
{
    Game g(2);
    g[0].Run([&] {
        TickMessage* first = Command(TANK_MOVE, 0x41);
        first->SetByte(0, 0x01);
        first->SetShort(1, 111);
        Send(first);
        Send(Command(TANK_FIRE_WEAPON1, 0x41));
        TickMessage* second = Command(TANK_MOVE, 0x41);
        second->SetByte(0, 0x09);   // bits 0 and 3: two values
        second->SetShort(1, 222);
        second->SetShort(3, -5);
        Send(second);
        // The first byte marks the packet as a bundle. The fire record follows, then the second
        // move, behind it, with nothing left of 111. Numbers are little-endian: -5 is 0xFB 0xFF.
        // In all 1 + 5 + 10 = 16 bytes.
        std::vector<uint8_t> expected = {'A',  TANK_FIRE_WEAPON1, 0x41, 0, 0, 0,
                                         TANK_MOVE, 0x41, 0, 0, 0, 0x09, 222, 0, 0xFB, 0xFF};
        EXPECT_EQ(CurrentBundle(), expected);
    });
}

TEST_F(BundleSendTest, CommandsThatStayLocal)
{
    Game g(2);
    g[0].Run([&] {
        Send(Command(PLAYER_NOTE_TIME, 0));
        Send(Command(PLAYER_AUTO_CALL_IN, 0));
        Send(Command(TANK_FIRE_WEAPON1, 5));   // a vehicle command addressed to a slot
        EXPECT_TRUE(CurrentBundle().empty());
    });
}

TEST_F(BundleSendTest, UnusedBytesOfTheStateRecordsAreZero)
{
    Game g(2);
    g[0].Run([&] {
        Vec3 p{100.0f, 5.0f, 200.0f};
        gNetGame->NetGame::SendUnitOrder(0x81, 3, 7, nullptr, p, -1, 9, 1, 12, p);
        gNetGame->NetGame::SendAavState(0x82, &p, 4, 0);        // mode 4 without a target: nothing
        gNetGame->NetGame::SendAavState(0x82, &p, 1, 0);
        gNetGame->NetGame::SendUnitOrder(0x80000081u, 3, 7, nullptr, p, 0, 0, 0, 12, p);   // local-only
        std::vector<uint8_t> b = CurrentBundle();
        // Room for the mark and one record of each sort, which also proves that the call without a
        // target and the local-only one added nothing.
        ASSERT_EQ(b.size(), 1 + kUnitOrderRecordSize + kAavRecordSize);
        const uint8_t* order = b.data() + 1;
        EXPECT_EQ(order[0], 64);
        // These are the gaps behind one-byte fields, such as the kind at 0 and the 12 at 44. They
        // must be written as zero so that no leftover buffer contents go out on the wire.
        for (int i : {1, 2, 3, 9, 10, 11, 45, 46, 47})
            EXPECT_EQ(order[i], 0) << i;
        EXPECT_EQ(ReadWireInt(order + 32), -1);   // no position: the default order
        EXPECT_EQ(ReadWireInt(order + 36), 0);
        EXPECT_EQ(ReadWireFloat(order + 20), 0.0f);
        EXPECT_EQ(order[44], 12);
        const uint8_t* aav = order + kUnitOrderRecordSize;
        EXPECT_EQ(aav[0], 65);
        EXPECT_EQ(aav[1] | aav[2] | aav[3], 0);
        EXPECT_EQ(ReadWireInt(aav + 8), 1);
        // The last coordinate of the point, p.z, lies at offset 20 of this record.
        EXPECT_EQ(ReadWireFloat(aav + 20), 200.0f);
    });
}

TEST_F(BundleWireTest, ASpillIntoASecondBundleArrivesInOrderStampedWithTheReceiversTick)
{
    Game g(2);
    g[1].gameTick = 500;   // the receiver runs ahead of the sender
    g[0].Run([&] {
        for (uint32_t i = 1; i <= 30; ++i)   // 30 records of 5 bytes: more than one bundle holds
            Send(Command(PLAYER_CALL_AI_TANK, 0, (i << 6) | 0));
        // All the records together need 150 bytes. A current bundle below that means the earlier
        // ones went into another buffer.
        EXPECT_LT(CurrentBundle().size(), 30u * 5u);
    });
    for (int f = 0; f < 4; ++f)
        g.Frame();
    std::vector<TickMessage*> q = QueuedOn(0);
    ASSERT_EQ(q.size(), 30u);
    for (uint32_t i = 0; i < 30; ++i) {
        EXPECT_EQ(q[i]->m_kind, PLAYER_CALL_AI_TANK);
        // The guids were numbered in sending order, so this fails if the second bundle overtakes
        // the first or a record is lost between them.
        EXPECT_EQ(q[i]->m_firstGuid, (i + 1) << 6) << i;
        EXPECT_EQ(q[i]->m_owner, 0u);
        EXPECT_GT(q[i]->m_tick, 500);   // the receiver's tick, not the sender's
    }
}

TEST_F(BundleWireTest, TheQuitLeavesInAPacketOfItsOwnAndSilenceFollows)
{
    Game g(2);
    g[0].Run([&] {
        size_t before = g[0].session->m_sent.size();
        // Leaves a bundle open, so the quit has to send that one out first and then itself.
        Send(Command(PLAYER_SET_ALLIES, 0));
        Send(Command(PLAYER_QUIT_GAME, 0));
        EXPECT_GT(g[0].session->m_sent.size(), before);   // sent at once, no send pass waited for
        EXPECT_EQ(gNetGame->m_stopped, 1);
        // No bundle stays open after the quit, and the send below must not start a new one.
        EXPECT_EQ(gNetGame->m_pCurrentBundle, nullptr);
        Send(Command(PLAYER_SET_ALLIES, 0));
        EXPECT_EQ(gNetGame->m_pCurrentBundle, nullptr);
    });
    for (int f = 0; f < 4; ++f)
        g.Frame();
    std::vector<TickMessage*> q = QueuedOn(0);
    // Two and not three: the alliance command sent after the quit did not arrive.
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0]->m_kind, PLAYER_SET_ALLIES);
    EXPECT_EQ(q[1]->m_kind, PLAYER_QUIT_GAME);
}

TEST_F(BundleExecuteTest, ARecordThatCannotBeReadEndsTheWalk)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        size_t queued;
        MessageDropReason reason;
    };
    const uint8_t set = PLAYER_SET_ALLIES;
    // Each bundle starts with a good two-byte record, which must still be queued. After an
    // unreadable kind the walk cannot know where the next record begins, so the good one behind it
    // is not reached. The bomber call needs 13 bytes and has 4; the full mask asks for 22 and 10
    // are there; without the mask the size cannot be worked out at all.
    const Case cases[] = {
        {"a kind without a layout", {'A', set, 1, TICK_NOTHING, set, 2}, 1, kDropBundleKind},
        {"a kind beyond the table", {'A', set, 1, 200, set, 2}, 1, kDropBundleKind},
        {"a record cut short", {'A', set, 1, PLAYER_CALL_BOMBER, 1, 2, 3}, 1, kDropBundleTruncated},
        {"a move whose mask wants more", {'A', set, 1, TANK_MOVE, 0x41, 0, 0, 0, 0xFF, 1, 2, 3, 4}, 1,
         kDropBundleTruncated},
        {"a move without its mask", {'A', set, 1, TANK_MOVE, 0x41, 0}, 1, kDropBundleTruncated},
    };
    for (const Case& c : cases) {
        // A new game for each case, so the queue counted below holds this bundle's commands alone.
        Game g(2);
        g[1].Run([&] {
            // The drop counters run on from case to case, so the rise is checked and not the
            // total.
            uint32_t before = gMessageDrops[c.reason];
            PacketBuffer* b = gNetGame->TakeBuffer();
            memcpy(b->m_data, c.bytes.data(), c.bytes.size());
            b->m_used = uint32_t(c.bytes.size());
            // The sender decides the queue: the commands are looked for on slot 0, although game 1
            // executes them.
            b->m_sender = 0;
            gNetGame->ExecuteBundle(b);
            // ExecuteBundle leaves the buffer with its caller, even when it stops early.
            gNetGame->ReturnBuffer(b);
            EXPECT_EQ(gMessageDrops[c.reason], before + 1) << c.what;
        });
        EXPECT_EQ(QueuedOn(0).size(), c.queued) << c.what;
    }
}

}  // namespace
