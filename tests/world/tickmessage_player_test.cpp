// Player commands: the makers, the queue and its run at the tick, the command frame,
// routing of commands received from other machines, and forged commands released unrun.
#include "player_fixture.h"
#include "support/recordingnet.h"

#include "mission/map.h"
#include "player/target.h"
#include "support/padupgrade.h"
#include "player/headsup.h"
#include "units/citadel.h"
#include "units/citadelturret.h"
#include "units/upgrade.h"

#include <cmath>
#include <limits>

namespace {

// What a command saw while it ran.
struct RanCommand {
    // Copied from the message, because the node goes back to its pool after the run and could not
    // be read by the checks later.
    uint8_t kind;
    int32_t stamp;
    int32_t ranAt;
    // The value on entry to the run, taken before the command asks for a GUID.
    uint32_t forcedGuid;
    int32_t running;
    uint32_t guid;   // a shared GUID the command took
};

// Logs each command that reaches its run instead of carrying it out. Queueing, routing and the
// state set up around the run remain HumanPlayer's own, so a test can send a sale or a call
// without building the world such a command acts on.
class RecordingHuman : public HumanPlayer {
public:
    explicit RecordingHuman(int slot) : HumanPlayer(slot) {}
    void ExecuteTickKind(TickMessage* m) override
    {
        // Copied before NewGlobalGuid() below, so that the log holds what the run had set up and
        // not what is left after a GUID was taken.
        uint32_t forced = gForcedGuid;
        // Only a command that carries reserved GUIDs takes one; the others log 0 and leave the
        // counters alone.
        uint32_t guid = m->m_firstGuid ? NewGlobalGuid() : 0;
        ran.push_back({m->m_kind, m->m_tick, gGameTick, forced, gRunningTickMessage, guid});
    }
    std::vector<RanCommand> ran;
};

// Puts a RecordingHuman in slot 1 as the local player and keeps the citadels, pads and turrets a
// test hands to the game. The game's globals and lists point into these members, so TearDown() has
// to unhook them before the base class cleans up.
class TickPlayerTest : public PlayerWorld {
protected:
    void SetUp() override
    {
        PlayerWorld::SetUp();
        // The player already in slot 1 is deleted first, since overwriting the pointer would leak
        // it. gLocalPlayer is set along with the slot so that both name the same object.
        delete gPlayers[1];
        human = new RecordingHuman(1);
        gPlayers[1] = human;
        gLocalPlayer = human;
    }
    void TearDown() override
    {
        // The controllers are the fixture's and the test's, not the sites'.
        for (CitadelSite& site : sites)
            for (Upgrade*& u : site.m_pPadUpgrades)
                u = nullptr;
        for (CitadelTurret* t : turrets)
            delete t;
        // The global table points into this fixture's own members, which die with it, so no later
        // code may find it.
        gCitadelSites = nullptr;
        gCitadelSiteCount = 0;
        // A test may have selected an object on its own stack, which is destroyed by now, so the
        // selection is dropped before the base teardown runs.
        gTarget = nullptr;
        gTargetGuid = 0;
        PlayerWorld::TearDown();
    }

    // A received message as the network game fills it, stamped with the game tick.
    TickMessage* Received(uint8_t sizeClass, uint8_t kind, uint32_t owner)
    {
        TickMessage* m = TakeTickMessage(sizeClass);
        // EXPECT_ is used because the ASSERT_ macros return without a value and do not compile in
        // a function that returns one.
        EXPECT_NE(m, nullptr);
        m->m_tick = gGameTick;
        m->m_kind = kind;
        m->m_owner = owner;
        // The caller owns the message until it passes it to RouteReceivedTick(), which either
        // queues it or releases it.
        return m;
    }
    static int QueueLength(TickMessage* head)
    {
        // An empty queue, with a null head, counts 0.
        int n = 0;
        for (; head; head = head->Next())
            ++n;
        return n;
    }
    // Messages out of their pools (a pool may delete returned nodes, so free counts drift).
    static int32_t InUse()
    {
        int32_t n = 0;
        for (MessagePool* p : {&gSmallMessagePool, &gMediumMessagePool, &gLargeMessagePool})
            n += p->m_total - p->m_freeCount;
        return n;
    }
    // A claimed citadel with a tower turret of the given GUID, as citadel id.
    CitadelSite* ClaimCitadel(int id, uint32_t turretGuid)
    {
        sites[id].m_id = id;
        sites[id].m_owner = human;
        // With three pads the valid pad numbers are 0 to 2.
        sites[id].m_padCount = 3;
        auto* turret = new CitadelTurret;
        turret->m_guid = turretGuid;
        turret->m_hitPoints = 100;
        turrets.push_back(turret);
        // The turret hangs on pad 0 through towers[id], which leaves pads 1 and 2 for a test to
        // fill.
        towers[id].m_pStructure = turret;
        sites[id].m_pPadUpgrades[0] = &towers[id];
        // Linked in at the front, so the citadel claimed last comes first: claiming 2 and then 0
        // gives the order 0, 2.
        sites[id].m_pNext = human->m_claimedCitadels.m_pNext;
        human->m_claimedCitadels.m_pNext = &sites[id];
        return &sites[id];
    }
    // Publishes the first sites as the global table, with each id equal to its index. The count
    // may be at most 4, the size of the arrays. Owners and pads set earlier by ClaimCitadel() are
    // kept.
    void UseCitadelTable(int count)
    {
        for (int i = 0; i < count; ++i) {
            sites[i].m_id = i;
            sites[i].m_padCount = 3;
            table[i] = &sites[i];
        }
        gCitadelSites = table;
        gCitadelSiteCount = int16_t(count);
    }

    // The same object as gPlayers[1], kept under its own type so that tests can read the log.
    RecordingHuman* human = nullptr;
    CitadelSite sites[4];
    CitadelSite* table[4] = {};
    PadUpgrade towers[4];
    // One for each ClaimCitadel() call, in call order and not by citadel id. They are owned here
    // and deleted in TearDown().
    std::vector<CitadelTurret*> turrets;
};

TEST_F(TickPlayerTest, StampsTenTenNineRunNineThenTheTensInTheOrderSent)
{
    // The commands sent after this call get its tick as their stamp, so the third command, though
    // sent last, is the first one due.
    SetRealTick(10);
    human->SendTickByte(PLAYER_SET_ALLIES, 1);
    human->SendTickByte(PLAYER_UNSET_ALLIES, 2);
    SetRealTick(9);
    human->SendTick(PLAYER_SELECT_UNIT);
    EXPECT_EQ(QueueLength(human->m_pTickHead), 3);
    // The global itself is the loop variable because it is the tick the run works at. Nothing is
    // due at 8, the late sender runs at 9, both tens run at 10 in sending order, and 11 finds the
    // queue empty.
    for (gGameTick = 8; gGameTick <= 11; ++gGameTick)
        human->RunDueTicks();
    ASSERT_EQ(human->ran.size(), 3u);
    EXPECT_EQ(human->ran[0].kind, PLAYER_SELECT_UNIT);
    EXPECT_EQ(human->ran[0].ranAt, 9);
    EXPECT_EQ(human->ran[1].kind, PLAYER_SET_ALLIES);
    EXPECT_EQ(human->ran[2].kind, PLAYER_UNSET_ALLIES);
    EXPECT_EQ(human->ran[2].ranAt, 10);
    // Both ends have to be cleared. A tail left on a released node would be where the next command
    // gets linked.
    EXPECT_EQ(human->m_pTickHead, nullptr);
    EXPECT_EQ(human->m_pTickTail, nullptr);
}

TEST_F(TickPlayerTest, AStampInThePastRunsInTheTickItIsQueued)
{
    SetRealTick(5);
    human->SendTick(PLAYER_LEAVE_TANK);
    // The stamp is now two ticks old. A command is due when its stamp is at or before the current
    // tick; a test for equality would leave this one queued for good.
    gGameTick = 7;
    human->Update();   // the human player's update runs its due commands
    ASSERT_EQ(human->ran.size(), 1u);
    EXPECT_EQ(human->ran[0].stamp, 5);
    EXPECT_EQ(human->ran[0].ranAt, 7);
}

TEST_F(TickPlayerTest, KindsWithoutABodyAreTakenAtTheirTickAndReleased)
{
    int32_t before = InUse();
    SetRealTick(3);
    human->SendTick(GAME_PAUSE_GAME);
    human->SendTick(TICK_NOTHING);
    human->SendTick(PLAYER_NOTE_TIME);
    gGameTick = 3;
    human->RunDueTicks();
    // These kinds never reach ExecuteTickKind(), yet they must still leave the queue and return
    // their nodes, or each one sent would cost the pool a node.
    EXPECT_TRUE(human->ran.empty());
    EXPECT_EQ(human->m_pTickHead, nullptr);
    EXPECT_EQ(InUse(), before);
}

TEST_F(TickPlayerTest, MakersLayOutTheirDataAndOnlyMultiplayerReservesGuids)
{
    SetRealTick(4);
    human->m_sharedGuidCounter = 10;
    // The last argument is the number of GUIDs to reserve. In single player none are, so the
    // message carries 0 and the counter stays at 10.
    human->SendTickGUID(PLAYER_CALL_AI_TANK, 2);
    EXPECT_EQ(human->m_pTickTail->m_firstGuid, 0u);   // single player
    EXPECT_EQ(human->m_sharedGuidCounter, 10);

    RecordingNetGame net;
    gNetGame = &net;
    gIsMultiplayer = 1;
    // Four 16-bit values fill the 8 data bytes of a medium message at offsets 0, 2, 4 and 6. The
    // negative one shows that the sign survives.
    human->SendTickFourShorts(PLAYER_AUTO_CALL_IN, 100, 200, -3, 400);
    TickMessage* m = human->m_pTickTail;
    EXPECT_EQ(m->m_sizeClass, kTickMedium);
    // A player's command names its owner by slot number; a vehicle's command names it by GUID.
    EXPECT_EQ(m->m_owner, 1u);
    EXPECT_EQ(m->m_tick, 4);
    EXPECT_EQ(m->GetShort(0), 100);
    EXPECT_EQ(m->GetShort(4), -3);
    EXPECT_EQ(m->GetShort(6), 400);

    float x = 1500.5f, z = 64000.0f;
    uint32_t xBits, zBits;
    // The maker takes the floats as raw bits. Copying them with memcpy keeps the exact pattern,
    // where a cast to an integer would convert the value and lose the .5.
    memcpy(&xBits, &x, 4);
    memcpy(&zBits, &z, 4);
    human->SendTickPosGUID(PLAYER_CALL_JAMMER, xBits, zBits, 2);
    m = human->m_pTickTail;
    // A shared GUID is the counter shifted left by six bits with the player's slot in the low six:
    // counter 10 of slot 1 gives 10 * 64 + 1 = 641. Reserving two moves the counter on to 12.
    EXPECT_EQ(m->m_firstGuid, (10u << 6) | 1);
    EXPECT_EQ(human->m_sharedGuidCounter, 12);
    EXPECT_EQ(m->GetFloat(0), 1500.5f);
    EXPECT_EQ(m->GetFloat(4), 64000.0f);

    human->SendTickTwoBytesGUID(PLAYER_CALL_UPGRADE, 3, 1, 2);
    EXPECT_EQ(human->m_pTickTail->GetByte(0), 3);
    EXPECT_EQ(human->m_pTickTail->GetByte(1), 1);

    // The first command was made before multiplayer was switched on, so the net saw three while
    // the queue holds four.
    ASSERT_EQ(net.m_sentCommands.size(), 3u);
    EXPECT_EQ(net.m_sentCommands[1].kind, PLAYER_CALL_JAMMER);
    EXPECT_EQ(net.m_sentCommands[1].firstGuid, (10u << 6) | 1);
    EXPECT_EQ(QueueLength(human->m_pTickHead), 4);   // the sent nodes stay queued here
}

TEST_F(TickPlayerTest, QuittingMarksTheQuitSentBeforeQueueing)
{
    human->SendTick(PLAYER_QUIT_GAME);
    // Checked without running any tick, so the mark has to come from the maker itself. Both
    // SendTick() and SendTickGUID() must set it, and other kinds must leave it at 0.
    EXPECT_EQ(human->m_quitSent, 1);
    Human(2)->SendTickGUID(PLAYER_QUIT_GAME, 0);
    EXPECT_EQ(Human(2)->m_quitSent, 1);
    Human(3)->SendTick(PLAYER_RETURN_TO_TANK);
    EXPECT_EQ(Human(3)->m_quitSent, 0);
}

TEST_F(TickPlayerTest, InMultiplayerACommandRunsWithItsReservedGuids)
{
    gIsMultiplayer = 1;
    human->m_sharedGuidCounter = 7;
    SetRealTick(2);
    human->SendTickGUID(PLAYER_CALL_AAV, 2);   // reserves counters 7 and 8
    human->SendTick(PLAYER_SELECT_UNIT);
    gGameTick = 2;
    human->RunDueTicks();
    ASSERT_EQ(human->ran.size(), 2u);
    EXPECT_EQ(human->ran[0].forcedGuid, (7u << 6) | 1);   // seen before the GUID was taken
    EXPECT_EQ(human->ran[0].guid, (7u << 6) | 1);
    EXPECT_EQ(human->ran[0].running, 1);
    // The first command reserved two GUIDs and took only one. The 0 here shows that the rest does
    // not carry over to a command that reserved none.
    EXPECT_EQ(human->ran[1].forcedGuid, 0u);
    // The state around a run is cleared afterwards, so GUIDs made outside commands are not forced.
    EXPECT_EQ(gForcedGuid, 0u);
    EXPECT_EQ(gRunningTickMessage, 0);

    gIsMultiplayer = 0;
    TickMessage* m = Received(kTickSmall, PLAYER_CALL_AAV, 1);
    m->m_firstGuid = 0x1C5;
    // Run directly and not from the queue, so the test still owns the message and frees it below.
    // Its first GUID is set, yet outside multiplayer it must not be forced.
    human->ExecuteTick(m);
    EXPECT_EQ(human->ran.back().running, 0);   // single player: no frame state
    EXPECT_EQ(human->ran.back().forcedGuid, 0u);
    FreeTickMessage(m);
}

TEST_F(TickPlayerTest, ReceivedCommandsGoToThePlayerItsWraithOrItsTurret)
{
    WraithUnit wraith;
    wraith.m_guid = 0x41;
    human->m_pWraith = &wraith;
    // Claimed as 2 and then 0, so turrets[0] has GUID 0x81 while the claimed list begins with the
    // other citadel. With two turrets, a command sent to the first one found would end up in the
    // wrong queue.
    ClaimCitadel(2, 0x81);
    ClaimCitadel(0, 0xC1);
    UseCitadelTable(3);
    int32_t inUse = InUse();

    struct Case {
        const char* what;
        uint8_t sizeClass;
        uint8_t kind;
        uint32_t owner;
        // By how much each queue grows. At most one of them is 1, and four zeros mean that the
        // message must be released.
        int toPlayer, toWraith, toTurret81, toTurretC1;
    };
    // The kind and the owner have to agree. An existing owner is not enough: a vehicle kind with
    // the player's slot, or a turret kind with the Wraith's GUID, is dropped.
    const Case cases[] = {
        {"a player command", kTickSmall, PLAYER_LEAVE_TANK, 1, 1, 0, 0, 0},
        {"a Wraith command", kTickSmall, TANK_FIRE_WEAPON1, 0x41, 0, 1, 0, 0},
        {"a command of the second turret", kTickMedium, TICK_HUMAN_TRRT_MOVE, 0xC1, 0, 0, 0, 1},
        {"a command of the first turret", kTickSmall, TICK_HUMAN_TRRT_START_FIRE, 0x81, 0, 0, 1, 0},
        {"an owner nobody has", kTickSmall, TANK_FIRE_WEAPON1, 0x101, 0, 0, 0, 0},
        {"a vehicle kind owned by the player", kTickSmall, TANK_FIRE_WEAPON1, 1, 0, 0, 0, 0},
        {"a player kind owned by the Wraith", kTickSmall, PLAYER_LEAVE_TANK, 0x41, 0, 0, 0, 0},
        {"a turret kind owned by the Wraith", kTickSmall, TICK_HUMAN_TRRT_CLEAR, 0x41, 0, 0, 0, 0},
        {"a Wraith kind owned by a turret", kTickSmall, TANK_CLEAR, 0x81, 0, 0, 0, 0},
    };
    // Running totals, because the queues are not emptied between cases. Checking all four each
    // time also catches a message that lands in the wrong queue.
    int player = 0, toWraith = 0, t81 = 0, tC1 = 0, routed = 0;
    for (const Case& c : cases) {
        human->RouteReceivedTick(Received(c.sizeClass, c.kind, c.owner));
        player += c.toPlayer;
        toWraith += c.toWraith;
        t81 += c.toTurret81;
        tC1 += c.toTurretC1;
        routed += c.toPlayer + c.toWraith + c.toTurret81 + c.toTurretC1;
        EXPECT_EQ(QueueLength(human->m_pTickHead), player) << c.what;
        EXPECT_EQ(QueueLength(wraith.m_commandHead), toWraith) << c.what;
        EXPECT_EQ(QueueLength(turrets[0]->m_commandHead), t81) << c.what;
        EXPECT_EQ(QueueLength(turrets[1]->m_commandHead), tC1) << c.what;
        EXPECT_EQ(InUse(), inUse + routed) << c.what;   // the others went back to their pools
    }
    // A quit that arrives from another machine marks the player just as one sent here does.
    human->RouteReceivedTick(Received(kTickSmall, PLAYER_QUIT_GAME, 1));
    EXPECT_EQ(human->m_quitSent, 1);
    human->m_pWraith = nullptr;   // the player deletes its Wraith at teardown; this one is on the stack
    human->ClearObjects();
    wraith.ClearCommands();
}

TEST_F(TickPlayerTest, ForgedCommandsAreReleasedWithoutEffect)
{
    // Only two of the four sites are published, so citadel 1 is the last valid index and 2 the
    // first one beyond it.
    UseCitadelTable(2);
    int32_t inUse = InUse();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        uint8_t sizeClass;
        uint8_t kind;
        int field;        // which data to write: 0 none, 1 GUID, 2 position, 3 bytes, 4 int, 5 short
        uint32_t guid;
        float x, z;
        uint8_t b0, b1;
        int32_t i;
        int queued;
    };
    // The low six bits of a GUID are its slot, so 0x40 | 40 names slot 40 and is refused, while
    // 0x43 names slot 3 and passes. Positions may lie on the edge: 131072 passes, 131073 and -1 do
    // not. For leaving the map, the second byte is held to the citadel table when the first is 2
    // but not when it is 1, so 200 passes there.
    const Case cases[] = {
        {"a target of slot 40", kTickMedium, PLAYER_UPDATE_TARGET, 1, 0x40 | 40, 0, 0, 0, 0, 0, 0},
        {"a sale of slot 12", kTickMedium, PLAYER_SELL_UNIT_BACK, 1, 0x40 | 12, 0, 0, 0, 0, 0, 0},
        {"a NaN jammer position", kTickMedium, PLAYER_CALL_JAMMER, 2, 0, nan, 5000, 0, 0, 0, 0},
        {"an infinite bomber target", kTickMedium, PLAYER_CALL_BOMBER, 2, 0, 5000,
         std::numeric_limits<float>::infinity(), 0, 0, 0, 0},
        {"a turret outside the world", kTickMedium, PLAYER_CALL_TURRET, 2, 0, 131073, 5000, 0, 0, 0, 0},
        {"a turret below the world", kTickMedium, PLAYER_CALL_SAMS, 2, 0, -1, 5000, 0, 0, 0, 0},
        {"a citadel beyond the table", kTickMedium, PLAYER_SELL_UPGRADE, 3, 0, 0, 0, 2, 0, 0, 0},
        {"a pad beyond the citadel's", kTickMedium, PLAYER_REPAIR_UPGRADE, 3, 0, 0, 0, 1, 3, 0, 0},
        {"an upgrade kind beyond the kinds", kTickMedium, PLAYER_CALL_UPGRADE, 3, 0, 0, 0, 13, 0, 0, 0},
        {"an upgrade on a citadel beyond the table", kTickMedium, PLAYER_CALL_UPGRADE, 3, 0, 0, 0, 1, 9, 0, 0},
        {"eyes on a citadel beyond the table", kTickMedium, PLAYER_SHIFT_EYES, 4, 0, 0, 0, 0, 0, 2, 0},
        {"leaving the map for a citadel beyond it", kTickMedium, PLAYER_LEAVE_OVERHEAD, 3, 0, 0, 0, 2, 7, 0, 0},
        {"a position in a node without data", kTickSmall, PLAYER_CALL_JAMMER, 0, 0, 0, 0, 0, 0, 0, 0},
        {"a kind beyond the table", kTickSmall, 68, 0, 0, 0, 0, 0, 0, 0, 0},
        // The same kinds with good fields are queued.
        {"a target of slot 3", kTickMedium, PLAYER_UPDATE_TARGET, 1, 0x43, 0, 0, 0, 0, 0, 1},
        {"a jammer at the world's edge", kTickMedium, PLAYER_CALL_JAMMER, 2, 0, 0, 131072, 0, 0, 0, 1},
        {"a pad of a citadel", kTickMedium, PLAYER_SELL_UPGRADE, 3, 0, 0, 0, 1, 2, 0, 1},
        {"eyes back on the Wraith", kTickMedium, PLAYER_SHIFT_EYES, 4, 0, 0, 0, 0, 0, -1, 1},
        {"eyes back on the Wraith in 16 bits, as a peer's record brings them", kTickMedium, PLAYER_SHIFT_EYES, 5, 0, 0,
         0, 0, 0, -1, 1},
        {"leaving the map in another mode", kTickMedium, PLAYER_LEAVE_OVERHEAD, 3, 0, 0, 0, 1, 200, 0, 1},
    };
    int queued = 0;
    for (const Case& c : cases) {
        TickMessage* m = Received(c.sizeClass, c.kind, 1);
        switch (c.field) {
        case 1:
            m->SetInt(0, int32_t(c.guid));
            break;
        case 2: {
            // Only x and z travel, as raw float bits at offsets 0 and 4. Going through bits lets
            // NaN and infinity arrive unchanged.
            uint32_t x, z;
            memcpy(&x, &c.x, 4);
            memcpy(&z, &c.z, 4);
            m->SetInt(0, int32_t(x));
            m->SetInt(4, int32_t(z));
            break;
        }
        case 3:
            m->SetByte(0, c.b0);
            m->SetByte(1, c.b1);
            break;
        case 4:
            m->SetInt(0, c.i);
            break;
        case 5:
            // Writes two bytes only. With the bytes after them 0, a 32-bit read would give 65535
            // instead of -1, so this form has to be recognised as well.
            m->SetShort(0, int16_t(c.i));
            break;
        }
        human->RouteReceivedTick(m);
        queued += c.queued;
        EXPECT_EQ(QueueLength(human->m_pTickHead), queued) << c.what;
        // The queue length alone would not show a refused message that was never given back; the
        // pool count does.
        EXPECT_EQ(InUse(), inUse + queued) << c.what;
    }
    // Only the good ones run.
    human->RunDueTicks();
    EXPECT_EQ(int(human->ran.size()), queued);
    EXPECT_EQ(InUse(), inUse);
}

TEST_F(TickPlayerTest, AVehicleCommandWithAWeaponBeyondTheTableIsReleased)
{
    WraithUnit wraith;
    wraith.m_guid = 0x41;
    human->m_pWraith = &wraith;
    TickMessage* bad = Received(kTickMedium, TANK_R_NTH_SPECIAL_WEAPON, 0x41);
    // The weapon number is in byte 0. 20 is the last one accepted and 21 the first one refused.
    bad->SetByte(0, 21);
    human->RouteReceivedTick(bad);
    EXPECT_EQ(wraith.m_commandHead, nullptr);
    TickMessage* good = Received(kTickMedium, TANK_R_NTH_SPECIAL_WEAPON, 0x41);
    good->SetByte(0, 20);
    human->RouteReceivedTick(good);
    // The very node that was received is queued, not a copy, so the vehicle now owns it.
    EXPECT_EQ(wraith.m_commandHead, good);
    // Gives the node back while the Wraith still exists.
    wraith.ClearCommands();
    human->m_pWraith = nullptr;
}

TEST_F(TickPlayerTest, TheComputerSidesKeepNoQueue)
{
    int32_t inUse = InUse();
    // One node comes from a maker and one from the network. Neither player keeps it, so the pool
    // count must be the same after both.
    gPlayers[8]->SendTick(PLAYER_SELECT_UNIT);
    gPlayers[9]->RouteReceivedTick(Received(kTickSmall, PLAYER_SELECT_UNIT, 9));
    EXPECT_EQ(InUse(), inUse);
}

TEST_F(TickPlayerTest, SellingTheSelectionNamesTheUnitOrTheUpgradesPad)
{
    WraithUnit wraith;
    wraith.m_guid = 0x41;
    human->m_pWraith = &wraith;
    CitadelSite* site = ClaimCitadel(2, 0x81);
    WorldObject building;
    building.m_guid = 0x101;
    building.m_flags = kObjectBuilding;
    // On pad 2 of citadel 2, so the expected value for its sale is 2 * 256 + 2 = 514.
    PadUpgrade onPad(&building);
    site->m_pPadUpgrades[2] = &onPad;
    WorldObject unit;
    unit.m_guid = 0x141;
    unit.m_flags = kUnitFlags;
    WorldObject foreign;
    // The low six bits give slot 2, while the unit's 0x141 gives slot 1, the local player.
    foreign.m_guid = 0x142;

    struct Case {
        const char* what;
        WorldObject* selected;
        uint32_t guid;
        uint32_t extraFlags;
        int kind;         // -1: nothing sent
        int32_t first;    // the unit's GUID, or citadel index * 256 + pad
    };
    // A selection is a pointer together with the GUID it had when selected. If the two no longer
    // agree, as with 0x181 against the unit's 0x141, nothing may be sold.
    const Case cases[] = {
        {"a unit", &unit, 0x141, 0, PLAYER_SELL_UNIT_BACK, 0x141},
        {"a building on a pad", &building, 0x101, 0, PLAYER_SELL_UPGRADE, 2 * 256 + 2},
        {"nothing selected", nullptr, 0, 0, -1, 0},
        {"the Wraith", &wraith, 0x41, 0, -1, 0},
        {"a selection whose GUID changed", &unit, 0x181, 0, -1, 0},
        {"another player's object", &foreign, 0x142, 0, -1, 0},
        {"a unit teleporting out", &unit, 0x141, kObjectTeleportingOut, -1, 0},
        {"a building on no pad", &building, 0x101, 0, -1, 0},
    };
    for (const Case& c : cases) {
        // Takes the building off its pad for good, so this case has to stay behind the one that
        // sells it from the pad.
        if (c.selected == &building && c.kind < 0)
            site->m_pPadUpgrades[2] = nullptr;
        // Rebuilt for every case, so that the teleporting flag of one does not reach the next.
        unit.m_flags = kUnitFlags | c.extraFlags;
        gTarget = c.selected;
        gTargetGuid = c.guid;
        // All the commands here get the same stamp and equal stamps are appended, so a new tail
        // means that one was sent and an unchanged tail that none was.
        TickMessage* before = human->m_pTickTail;
        human->SendTargetTick();
        TickMessage* m = human->m_pTickTail;
        if (c.kind < 0) {
            EXPECT_EQ(m, before) << c.what;
            continue;
        }
        ASSERT_NE(m, before) << c.what;
        EXPECT_EQ(m->m_kind, c.kind) << c.what;
        // A unit is named by its GUID as one integer, an upgrade by citadel and pad in one byte
        // each.
        if (c.kind == PLAYER_SELL_UNIT_BACK)
            EXPECT_EQ(m->GetInt(0), c.first) << c.what;
        else
            EXPECT_EQ(m->GetByte(0) * 256 + m->GetByte(1), c.first) << c.what;
    }
    human->m_pWraith = nullptr;
}

TEST_F(TickPlayerTest, PausingClearsTheLocalVehiclesThatStillLive)
{
    WraithUnit wraith;
    wraith.m_guid = 0x41;
    wraith.m_hitPoints = 10;
    human->m_pWraith = &wraith;
    ClaimCitadel(0, 0x81);
    // The player now has two live vehicles, the Wraith and the turret being controlled. Each must
    // get the clear command of its own family, with its own GUID as owner.
    human->m_pControlledVehicle = turrets[0];
    IssuePauseCommands();
    ASSERT_NE(wraith.m_commandHead, nullptr);
    EXPECT_EQ(wraith.m_commandHead->m_kind, TANK_CLEAR);
    ASSERT_NE(turrets[0]->m_commandHead, nullptr);
    EXPECT_EQ(turrets[0]->m_commandHead->m_kind, TICK_HUMAN_TRRT_CLEAR);
    EXPECT_EQ(turrets[0]->m_commandHead->m_owner, 0x81u);
    wraith.ClearCommands();
    turrets[0]->ClearCommands();

    // Both queues were emptied above, so null heads after the second pause mean that vehicles
    // without hit points got nothing.
    wraith.m_hitPoints = 0;
    turrets[0]->m_hitPoints = 0;
    IssuePauseCommands();
    EXPECT_EQ(wraith.m_commandHead, nullptr);
    EXPECT_EQ(turrets[0]->m_commandHead, nullptr);

    // Driving the Wraith itself: one command only.
    wraith.m_hitPoints = 10;
    // The Wraith is now both the player's own vehicle and the controlled one, and must not be
    // cleared twice.
    human->m_pControlledVehicle = &wraith;
    IssuePauseCommands();
    EXPECT_EQ(QueueLength(wraith.m_commandHead), 1);
    wraith.ClearCommands();
    human->m_pWraith = nullptr;
    human->m_pControlledVehicle = nullptr;
}

}  // namespace
