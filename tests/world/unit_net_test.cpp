// Units in multiplayer: which machine runs a computer player's unit and when it hands over,
// the placement announcement, staggered position broadcasts, the Wraith's hit points and
// the corrections from the network.
#include "unit_fixture.h"

#include "ai/imperiumai.h"
#include "net/packet.h"
#include "platform/newnew.h"

namespace {

class UnitNetTest : public UnitWorld {
protected:
    void SetUp() override
    {
        UnitWorld::SetUp();
        gIsMultiplayer = 1;
        gIsHost = 1;
        gNetGame = &m_net;
    }
    void TearDown() override
    {
        for (int s = 0; s < 8; ++s)
            FreePlayerNetRecord(s);
        gIsHost = 1;
        UnitWorld::TearDown();
    }

    // Each of these players has a link with nothing waiting on it.
    static void GiveLinks(std::initializer_list<int> slots)
    {
        for (int s : slots) {
            FreePlayerNetRecord(s);
            auto* r = static_cast<PlayerNetRecord*>(PoolAlloc(sizeof(PlayerNetRecord)));
            memset(r, 0, sizeof *r);
            gPlayerNetRecords[s] = r;
        }
    }

    // Only these human players are in the game.
    static void InGame(std::initializer_list<int> slots)
    {
        for (int s = 0; s < 8; ++s)
            Human(s)->m_inGame = 0;
        for (int s : slots)
            Human(s)->m_inGame = 1;
    }

    RecordingNet m_net;
};

TEST_F(UnitNetTest, WhoRunsAUnit)
{
    TestUnit* human = Placed(23, 3, Vec3{10000, 0, 10000});
    TestUnit* imperial = Placed(23, 8, Vec3{10000, 0, 12000});
    imperial->m_controllerSlot = 3;
    EXPECT_EQ(human->GetControllingPlayer(), 3);
    EXPECT_EQ(imperial->GetControllingPlayer(), 3);
    EXPECT_FALSE(human->IsControlledLocally());
    gLocalPlayer = gPlayers[3];
    EXPECT_TRUE(human->IsControlledLocally());
    EXPECT_TRUE(imperial->IsControlledLocally());
    imperial->m_controllerSlot = 0;
    EXPECT_FALSE(imperial->IsControlledLocally());
    gIsMultiplayer = 0;
    EXPECT_TRUE(imperial->IsControlledLocally());
}

TEST_F(UnitNetTest, TheControllerKeepsTheUnitUnlessAnotherIsNearerThanTwoThirds)
{
    InGame({0, 1, 2});
    GiveWraith(0, 10000, 19000);   // 9000 from the unit
    WraithUnit* second = GiveWraith(1, 10000, 3500);   // 6500: not below two thirds of 9000
    GiveWraith(2, 90000, 90000);
    TestUnit* u = Placed(23, 8, Vec3{10000, 0, 10000});
    ASSERT_EQ(u->m_controllerSlot, 0);
    gGameTick = 1;
    m_net.m_sends.clear();
    u->Think();
    EXPECT_EQ(u->m_controllerSlot, 0);
    EXPECT_EQ(m_net.Count("controller"), 0);

    second->m_position.z = 4100;   // 5900 away
    gGameTick = 2;
    u->Think();
    EXPECT_EQ(u->m_controllerSlot, 1);
    EXPECT_EQ(u->m_controllerTick, 2u);
    ASSERT_EQ(m_net.Count("controller"), 1);
    EXPECT_EQ(m_net.m_sends.back().guid, u->m_guid);
    EXPECT_EQ(m_net.m_sends.back().a, 1);

    // The new controller holds it for 240 ticks even when player 0 comes close.
    Human(0)->m_pWraith->m_position.z = 10100;
    for (gGameTick = 3; gGameTick < 242; ++gGameTick)
        u->Think();
    EXPECT_EQ(u->m_controllerSlot, 1);
    gGameTick = 242;
    u->Think();
    EXPECT_EQ(u->m_controllerSlot, 0);
    EXPECT_EQ(m_net.Count("controller"), 2);
}

TEST_F(UnitNetTest, ControllerChoiceByCase)
{
    struct Case {
        const char* what;
        int controller;          // the slot running the unit before
        uint32_t controllerTick;
        std::vector<int> inGame;
        int targetOwner;         // -1 none
        int host, leaving;
        uint8_t type;
        int expected;
    };
    // Wraiths: player 0 at 9000, 1 at 3000, 2 at 20000 from the unit.
    const Case cases[] = {
        {"the nearest player takes a fresh unit", 0, 0, {0, 1, 2}, -1, 1, 0, 23, 1},
        {"a held unit stays", 0, 100, {0, 1, 2}, -1, 1, 0, 23, 0},
        {"a controller that left loses a held unit", 0, 100, {1, 2}, -1, 1, 0, 23, 1},
        {"the target's owner runs the unit", 0, 0, {0, 1, 2}, 2, 1, 0, 23, 2},
        {"a target of a player who left does not count", 0, 0, {0, 1}, 2, 1, 0, 23, 1},
        {"only the host chooses", 0, 0, {0, 1, 2}, -1, 0, 0, 23, 0},
        {"not while the host leaves", 0, 0, {0, 1, 2}, -1, 1, 1, 23, 0},
        {"never the Wraith", 0, 0, {0, 1, 2}, -1, 1, 0, kTypeWraith, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int s = 0; s < 8; ++s)
            Human(s)->m_inGame = 0;
        for (int s : c.inGame)
            Human(s)->m_inGame = 1;
        GiveWraith(0, 10000, 19000);
        GiveWraith(1, 13000, 10000);
        GiveWraith(2, 30000, 10000);
        TestUnit* u = Placed(c.type, 8, Vec3{10000, 0, 10000});
        TestUnit* target = c.targetOwner >= 0 ? Placed(22, c.targetOwner, Vec3{50000, 0, 50000}) : nullptr;
        u->m_controllerSlot = uint8_t(c.controller);
        u->m_controllerTick = c.controllerTick;
        u->m_pTarget = target;
        u->m_targetGuid = target ? target->m_guid : 0;
        gIsHost = c.host;
        gLocalHostQuitting = c.leaving;
        gGameTick = 200;
        u->UpdateController();
        EXPECT_EQ(u->m_controllerSlot, c.expected);
        gIsHost = 1;
        gLocalHostQuitting = 0;
    }
}

TEST_F(UnitNetTest, AnAntiAirVehicleStopsWhenItChangesHands)
{
    InGame({0, 1});
    GiveWraith(0, 10000, 40000);
    GiveWraith(1, 10000, 11000);
    TestUnit* u = Placed(24, 9, Vec3{10000, 0, 10000});
    u->m_orderState = kOrderStateMoving;
    gGameTick = 5;
    u->UpdateController();
    EXPECT_EQ(u->m_controllerSlot, 1);
    EXPECT_EQ(u->m_orderState, kOrderStateIdle);
}

TEST_F(UnitNetTest, PlacementIsAnnouncedForOwnAndHostedUnits)
{
    gArmingTowerGuid = 0x1234;
    struct Case {
        const char* what;
        uint8_t type;
        int owner;
        int host;
        int receiving;
        bool sent;
        int32_t tower;
    };
    const Case cases[] = {
        {"a human player's unit", 23, 2, 0, 0, true, 0},
        {"a computer player's unit on the host", 23, 8, 1, 0, true, 0},
        {"a computer player's unit elsewhere", 23, 8, 0, 0, false, 0},
        {"a creation received from a peer", 23, 2, 1, 1, false, 0},
        {"a tower turret carries the tower", 27, 8, 1, 0, true, 0x1234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gIsHost = c.host;
        gApplyingNetMessage = c.receiving;
        m_net.m_sends.clear();
        TestUnit* u = Placed(c.type, c.owner, Vec3{10000, 0, 10000});
        ASSERT_EQ(m_net.Count("created") == 1, c.sent);
        if (c.sent) {
            const NetSend& s = m_net.m_sends[size_t(m_net.m_sends.size() - 1)];
            EXPECT_EQ(s.guid, u->m_guid);
            EXPECT_EQ(s.a, c.type);
            EXPECT_EQ(s.b, c.tower);
        }
    }
    gApplyingNetMessage = 0;
    gArmingTowerGuid = 0;
}

TEST_F(UnitNetTest, PositionsAreBroadcastEvery128TicksByGuidSlot)
{
    InGame({0, 1, 2, 3});
    GiveWraith(1, 12000, 10000);   // near
    GiveWraith(2, 90000, 90000);   // too far
    GiveWraith(3, 10000, 24999);   // just within 15000
    GiveLinks({1, 2, 3});
    // GUID bits 6..10 = 0b00011 reversed into 0b11000 = 24.
    TestUnit* u = Take(23);
    ASSERT_EQ(u->Place((3u << 6) | 8, Vec3{10000, 0, 10000}, 0, 0, 0), 1);
    gPlayers[8]->AddObject(u);
    u->m_controllerSlot = 0;   // the local player's machine runs it
    m_net.m_sends.clear();
    for (int32_t t = 1; t < 300; ++t) {
        SetRealTick(t);
        u->SendNetUpdate();
    }
    // (t >> 2) + 24 is a multiple of 32 at t >> 2 = 8 and 40: ticks 32 and 160, then 288.
    std::vector<int32_t> expected = {32, 32, 160, 160, 288, 288};
    EXPECT_EQ(m_net.m_positionTicks, expected);
    for (const NetSend& s : m_net.m_sends) {
        EXPECT_STREQ(s.what, "position");
        EXPECT_TRUE(s.a == 1 || s.a == 3) << s.a;
        EXPECT_EQ(s.b, int32_t(uint16_t(int16_t(u->m_speed))));   // the speed is the last field
    }

    // A player whose link is backlogged (10 messages waiting) or who has none is skipped.
    gPlayerNetRecords[3]->queueCount = 10;
    FreePlayerNetRecord(1);
    m_net.m_sends.clear();
    for (int32_t t = 300; t < 420; ++t) {
        SetRealTick(t);
        u->SendNetUpdate();
    }
    EXPECT_TRUE(m_net.m_sends.empty());
    gPlayerNetRecords[3]->queueCount = 9;
    for (int32_t t = 420; t < 600; ++t) {
        SetRealTick(t);
        u->SendNetUpdate();
    }
    ASSERT_FALSE(m_net.m_sends.empty());
    for (const NetSend& s : m_net.m_sends)
        EXPECT_EQ(s.a, 3);
    gPlayerNetRecords[3]->queueCount = 0;

    // A unit another machine runs sends nothing.
    u->m_controllerSlot = 1;
    m_net.m_sends.clear();
    for (int32_t t = 300; t < 600; ++t) {
        SetRealTick(t);
        u->SendNetUpdate();
    }
    EXPECT_TRUE(m_net.m_sends.empty());
}

TEST_F(UnitNetTest, TheWraithsHitPointsAreSentAtTheirPace)
{
    InGame({0, 1});
    TestUnit* wraith = Take(kTypeWraith);
    ASSERT_EQ(wraith->Place(gPlayers[0]->NewGlobalGuid(), Vec3{10000, 0, 10000}, 0, 0, 0), 1);
    WraithUnit* remote = GiveWraith(1, 12000, 10000);
    m_net.m_sends.clear();
    const uint32_t start = 100000;
    struct Step {
        uint32_t atMs;
        int32_t hp;
        float remoteX;      // where the remote player's Wraith is
        const char* sent;   // null: nothing
    };
    const Step steps[] = {
        {0, 200, 12000, "hpup"},       // the first send goes at once; -1 was last sent
        {400, 150, 12000, nullptr},    // changed with a remote player near: not before 500 ms
        {500, 150, 12000, "hp"},
        {6000, 150, 12000, nullptr},   // unchanged: not before 10000 ms
        {10500, 150, 12000, "hp"},
        {11000, 180, 12000, "hpup"},
        {12500, 170, 80000, nullptr},  // changed with nobody near: not before 2000 ms
        {13000, 170, 80000, "hp"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.atMs);
        wraith->m_hitPoints = s.hp;
        remote->m_position.x = s.remoteX;
        HostSetVirtualTime(start + s.atMs);
        size_t before = m_net.m_sends.size();
        wraith->SyncWraithHitPoints();
        if (s.sent) {
            ASSERT_EQ(m_net.m_sends.size(), before + 1);
            EXPECT_STREQ(m_net.m_sends.back().what, s.sent);
            EXPECT_EQ(m_net.m_sends.back().guid, wraith->m_guid);
            EXPECT_EQ(m_net.m_sends.back().b, s.hp);
        } else {
            EXPECT_EQ(m_net.m_sends.size(), before);
        }
    }
    // A dead Wraith, or one another machine runs, sends nothing.
    HostSetVirtualTime(start + 60000);
    wraith->m_hitPoints = 0;
    wraith->SyncWraithHitPoints();
    gLocalPlayer = gPlayers[1];
    wraith->m_hitPoints = 90;
    wraith->SyncWraithHitPoints();
    EXPECT_EQ(m_net.m_sends.size(), 5u);
}

TEST_F(UnitNetTest, CorrectionsMoveTheUnitAndTheWorldEdgeHoldsIt)
{
    TestUnit* u = Placed(23, 8, Vec3{10000, 0, 10000});
    u->m_controllerSlot = 1;
    u->m_correctionStep = {10, 0, -5};
    u->m_correctionTicks = 2;
    for (int i = 0; i < 3; ++i)
        u->SendNetUpdate();
    EXPECT_EQ(u->m_position.x, 10020.0f);
    EXPECT_EQ(u->m_position.z, 9990.0f);
    EXPECT_EQ(u->m_correctionTicks, 0);

    // Out of the world after a correction: clamped into it.
    u->m_position.x = -300.0f;
    u->m_position.z = 140000.0f;
    u->SendNetUpdate();
    EXPECT_EQ(u->m_position.x, 0.0f);
    EXPECT_EQ(u->m_position.z, 131071.0f);

    // A step out of the world in a network game is clamped to the edge and stops the unit.
    u->m_position = {150.0f, 0.0f, 131000.0f};   // radius 100: within 2r of both edges
    u->m_orderState = kOrderStateMoving;
    u->m_movePoint = {5000.0f, kAnyHeight, 100000.0f};
    u->Move();
    EXPECT_EQ(u->m_position.x, 201.0f);
    EXPECT_EQ(u->m_position.z, 130871.0f);
    EXPECT_EQ(u->m_orderState, kOrderStateIdle);
}

}  // namespace
