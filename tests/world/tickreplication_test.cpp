// The world objects' tick messages applied on a receiving machine: hit points only in the
// message's direction, a creation for a known GUID, a creation not announced again, a
// power-up for the local player numbered here, removals and orders only from the machine
// that runs the object, kills, and an end that overtakes its creation.
#include "unit_fixture.h"

#include "world/bankslot.h"

#include "support/recordingnet.h"
#include "render/terrain.h"
#include "weapons/powerup.h"

namespace {

class TickReplicationTest : public UnitWorld {
protected:
    void SetUp() override
    {
        UnitWorld::SetUp();
        gIsMultiplayer = 1;
        gIsHost = 0;
        gHostPlayer = gPlayers[1];
        gNetGame = &m_net;
        // Flat ground: a started power-up rests on the terrain under it.
        ASSERT_EQ(AllocTerrainCells(), 1);
        for (int i = 0; i < kTerrainCellCount; ++i)
            gTerrainCells[i] = {};
    }
    void TearDown() override
    {
        gHostPlayer = nullptr;
        UnitWorld::TearDown();
    }

    // A message of the type at its size with a GUID at offset 4.
    static std::vector<uint8_t> Message(uint8_t type, uint32_t guid)
    {
        std::vector<uint8_t> m(kTickTypes[type].size, 0);
        m[0] = 'H';
        m[1] = type;
        WriteWireInt(m.data() + 4, int32_t(guid));
        return m;
    }
    static void Apply(const std::vector<uint8_t>& m, int sender)
    {
        ProcessTickMessage(m.data(), uint32_t(m.size()), sender);
    }

    RecordingNetGame m_net;
};

TEST_F(TickReplicationTest, HitPointsMoveOnlyTheMessagesWay)
{
    struct Case {
        const char* what;
        uint8_t type;
        int16_t sent;
        int32_t after;
    };
    const Case cases[] = {
        {"lowered", 6, 30, 30},        {"type 6 never raises", 6, 70, 50}, {"0 does nothing", 6, 0, 50},
        {"raised", 23, 70, 70},        {"type 23 never lowers", 23, 30, 50},
    };
    for (const Case& c : cases) {
        TestUnit* u = Placed(23, 2, Vec3{5000, 0, 5000});
        u->m_hitPoints = 50;
        m_net.m_sentMessages.clear();
        std::vector<uint8_t> m = Message(c.type, u->m_guid);
        WriteWireShort(m.data() + 8, c.sent);
        Apply(m, 3);
        EXPECT_EQ(u->m_hitPoints, c.after) << c.what;
        // Nothing is forwarded: this machine runs neither slot 2 nor its units.
        EXPECT_TRUE(m_net.m_sentMessages.empty()) << c.what;
    }
}

TEST_F(TickReplicationTest, ACreateForAKnownGuidOfTheSameTypeOnlyMovesItsController)
{
    TestUnit* u = Placed(23, 2, Vec3{5000, 0, 5000});
    u->m_controllerSlot = 5;
    std::vector<uint8_t> m = Message(26, u->m_guid);
    m[8] = 23;
    WriteWireFloat(m.data() + 12, 9000.0f);
    WriteWireFloat(m.data() + 20, 9000.0f);
    Apply(m, 2);
    EXPECT_EQ(FindObjectByGuid(u->m_guid), u);
    EXPECT_EQ(u->m_controllerSlot, 2);
    EXPECT_EQ(u->m_position.x, 5000.0f);   // not placed again
    // From a machine that does not run slot 2 it is refused.
    u->m_controllerSlot = 5;
    uint32_t before = gMessageDrops[kDropAuthority];
    Apply(m, 3);
    EXPECT_EQ(gMessageDrops[kDropAuthority], before + 1);
    EXPECT_EQ(u->m_controllerSlot, 5);
}

TEST_F(TickReplicationTest, AnObjectMadeFromAMessageIsNotAnnouncedAgain)
{
    Take(23)->Recycle();   // the bank has the type
    uint32_t guid = (700u << 6) | 2;
    std::vector<uint8_t> m = Message(26, guid);
    m[8] = 23;
    WriteWireFloat(m.data() + 12, 6000.0f);
    WriteWireFloat(m.data() + 20, 6000.0f);
    Apply(m, 2);
    WorldObject* o = FindObjectByGuid(guid);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->m_type, kTypeHeavyTank);
    EXPECT_EQ(o->m_controllerSlot, 2);
    EXPECT_GT(gPlayers[2]->m_sharedGuidCounter, 700);   // its own GUIDs go past it
    for (const SentMessage& s : m_net.m_sentMessages)
        EXPECT_NE(s.type, 26);
    EXPECT_EQ(gApplyingNetMessage, 0);
}

TEST_F(TickReplicationTest, APowerUpForTheLocalPlayerIsNumberedHere)
{
    AddPoolInstances(kTypePowerup, 0, 2);
    uint32_t asked = (5u << 6) | 0;   // another machine's number for the local player's power-up
    std::vector<uint8_t> m = Message(31, asked);
    WriteWireFloat(m.data() + 8, 7000.0f);
    WriteWireFloat(m.data() + 16, 7000.0f);
    WriteWireInt(m.data() + 20, 2);
    WriteWireInt(m.data() + 24, 500);
    m[28] = 3;
    Apply(m, 3);
    // The renumbered announcement, then the started power-up's own, made while the message is
    // applied (which the network game does not send on).
    ASSERT_EQ(m_net.m_sentMessages.size(), 2u);
    const SentMessage& s = m_net.m_sentMessages[0];
    EXPECT_EQ(m_net.m_sentMessages[1].guid, s.guid);
    EXPECT_EQ(s.type, 31);
    EXPECT_NE(s.guid, asked);
    EXPECT_EQ(s.guid & 63, 0u);
    auto* p = dynamic_cast<Powerup*>(FindObjectByGuid(s.guid));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_kind, 2);
    EXPECT_EQ(FindObjectByGuid(asked), nullptr);
    p->Recycle();
    // The power-ups on the prototype's free list are the test's to free.
    ObjectRoot* prototype = BankSlot(kTypePowerup);
    while (ObjectRoot* clone = prototype->m_next) {
        prototype->m_next = clone->m_next;
        clone->m_next = clone->m_prev = nullptr;
        delete static_cast<WorldObject*>(clone);
    }
}

TEST_F(TickReplicationTest, RemovalsAndOrdersComeOnlyFromTheMachineThatRunsTheUnit)
{
    TestUnit* u = Placed(23, 2, Vec3{5000, 0, 5000});
    uint32_t guid = u->m_guid;
    uint32_t before = gMessageDrops[kDropAuthority];
    std::vector<uint8_t> order = Message(24, guid);
    WriteWireFloat(order.data() + 12, 8000.0f);
    WriteWireFloat(order.data() + 20, 8000.0f);
    Apply(order, 3);
    Apply(Message(18, guid), 3);
    EXPECT_EQ(gMessageDrops[kDropAuthority], before + 2);
    EXPECT_EQ(FindObjectByGuid(guid), u);
    Apply(order, 2);
    EXPECT_EQ(u->m_pOrders->m_position.x, 8000.0f);
    Apply(Message(18, guid), 2);
    EXPECT_EQ(FindObjectByGuid(guid), nullptr);
}

TEST_F(TickReplicationTest, AKillCountsForTheMachinesThatRunTheSides)
{
    TestUnit* victim = Placed(23, 0, Vec3{5000, 0, 5000});   // the local player's
    victim->m_hitPoints = 40;
    std::vector<uint8_t> m = Message(32, victim->m_guid);
    WriteWireInt(m.data() + 8, int32_t((900u << 6) | 3));   // a killer this machine does not know
    int32_t lossesBefore = 0;
    for (int i = 10; i < 20; ++i)
        lossesBefore += gPlayers[0]->m_counters.m_killCounts[i];
    Apply(m, 3);
    EXPECT_EQ(FindObjectByGuid(victim->m_guid), nullptr);
    int32_t losses = 0;
    for (int i = 10; i < 20; ++i)
        losses += gPlayers[0]->m_counters.m_killCounts[i];
    EXPECT_EQ(losses, lossesBefore + (KillCategoryOf(23) >= 0 ? 1 : 0));
    EXPECT_EQ(gApplyingNetMessage, 0);
}

// A kill from a third machine can overtake the creation it ends (the runner's removal can
// after a take-over): the creation that comes after it makes nothing, which the other
// machines, where the object ended, agree with. The owner's numbers still go past it.
TEST_F(TickReplicationTest, AnEndThatOvertakesItsCreationKeepsTheObjectFromBeingMade)
{
    Take(23)->Recycle();   // the bank has the type
    struct Case {
        const char* what;
        uint8_t type;
        int sender;
        uint32_t serial;
    };
    const Case cases[] = {{"a kill from another machine", 32, 3, 710}, {"the runner's removal", 18, 2, 720}};
    for (const Case& c : cases) {
        const uint32_t guid = (c.serial << 6) | 2;
        Apply(Message(c.type, guid), c.sender);
        EXPECT_TRUE(EndedBeforeCreated(guid)) << c.what;
        std::vector<uint8_t> create = Message(26, guid);
        create[8] = 23;
        WriteWireFloat(create.data() + 12, 6000.0f);
        WriteWireFloat(create.data() + 20, 6000.0f);
        Apply(create, 2);
        EXPECT_EQ(FindObjectByGuid(guid), nullptr) << c.what;
        EXPECT_GT(gPlayers[2]->m_sharedGuidCounter, int32_t(c.serial)) << c.what;
        // The next object of that owner is made.
        WriteWireInt(create.data() + 4, int32_t(guid + 64));
        Apply(create, 2);
        ASSERT_NE(FindObjectByGuid(guid + 64), nullptr) << c.what;
        FindObjectByGuid(guid + 64)->Recycle();
    }
    // A kill of an object that is here ends it and keeps nothing.
    TestUnit* u = Placed(23, 2, Vec3{5000, 0, 5000});
    const uint32_t known = u->m_guid;
    Apply(Message(32, known), 3);
    EXPECT_EQ(FindObjectByGuid(known), nullptr);
    EXPECT_FALSE(EndedBeforeCreated(known));
    // The next network game starts with none kept.
    RecordingNetGame next;
    EXPECT_FALSE(EndedBeforeCreated((710u << 6) | 2));
    gNetGame = &m_net;
}

}  // namespace
