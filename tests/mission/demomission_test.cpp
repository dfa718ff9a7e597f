// The demo mission played in process: ten seconds of mission clock run 312 ticks with every
// unit thinking once a tick; set-up and teardown in their orders; teardown leaves nothing of
// the mission; two runs give the same world; the start slots; network starts.
#include "mission/missionfixture.h"

#include "ai/imperiumsettings.h"
#include "mission/map.h"
#include "player/msglog.h"
#include "world/objects/worldgrid.h"
#include "mission/scriptrecorder.h"
#include "net/clocksync.h"
#include "platform/nodepool.h"
#include "ui/display.h"
#include "weapons/effectobject.h"
#include "world/sides/missionend.h"
#include "world/objects/obbank.h"
#include "world/units/unit.h"

#include "host/hostnet.h"
#include "net/session.h"

#include <algorithm>
#include <deque>

namespace {

// A unit that counts its think steps.
// The other machine of a two-player network game as the start's clock exchange hears it:
// what it says is queued, what is sent to it is dropped.
class ClockPeer : public HostNetSession {
public:
    ClockPeer() : HostNetSession(DatagramSeam{}) {}
    HostResult Send(HostNetId, HostNetId, uint32_t, const void*, uint32_t) override { return DP_OK; }
    // Hands out the front of the queue, one message a call, as coming from player id 2, the id the
    // network test gives Human(1), and addressed to player 1.
    HostResult Receive(HostNetId* from, HostNetId* to, uint32_t, void* buffer, uint32_t* size) override
    {
        // A buffer too small for the front message gets the same answer as an empty queue; the
        // message stays queued and the size is left unchanged.
        if (says.empty() || *size < says.front().size())
            return DPERR_NOMESSAGES;
        *from = 2;
        *to = 1;
        *size = uint32_t(says.front().size());
        memcpy(buffer, says.front().data(), says.front().size());
        says.pop_front();
        return DP_OK;
    }
    bool ReadDatagram(uint8_t*, uint32_t, uint32_t*, uint32_t*, uint16_t*) override { return false; }
    void WriteDatagram(uint32_t, uint16_t, const uint8_t*, uint32_t) override {}
    // A constant fill in place of random bytes, so what is drawn here is the same in each run.
    void DrawRandom(void* out, uint32_t size) override { memset(out, 0x5a, size); }

    // Front is heard first. A test fills it before Play, since the clock exchange takes its
    // messages during the mission's start.
    std::deque<std::vector<uint8_t>> says;
};

class ThinkingUnit : public Unit {
public:
    // Does not call Unit::Think, so the unit counts its steps and does nothing else in them.
    void Think() override { ++thinks; }
    int thinks = 0;
};

// A cell's layer is empty when its head links to no object. Layers 0, 1, 3 and 4 are looked at.
bool WorldGridEmpty()
{
    for (int cell = 0; cell < kGridCellCount; ++cell)
        if (gWorldGrid.m_layer0[cell].m_next || gWorldGrid.m_layer1[cell].m_next || gWorldGrid.m_layer3[cell].m_next ||
            gWorldGrid.m_layer4[cell].m_next)
            return false;
    return true;
}

// A type without a prototype table counts as empty, and so does a table whose entries are all
// null: the table itself may outlive the mission.
bool BankEmpty()
{
    for (int type = 0; type < kObjectTypeCount; ++type)
        for (int v = 0; v < SlotCount(uint8_t(type)); ++v)
            if (gObjectTypes[type].prototypes && gObjectTypes[type].prototypes[v])
                return false;
    return true;
}

using DemoMissionTest = DemoMission;

// A tick is 32 ms, so 10000 / 32 = 312.5 gives 312 whole ticks.
TEST_F(DemoMissionTest, TenSecondsOfMissionClockRun312TicksWithEveryUnitThinkingOnceATick)
{
    std::vector<ThinkingUnit*> units;
    int32_t ticks = 0;
    std::vector<int> thinks;
    std::vector<int32_t> scriptRuns;
    // The first callback runs before the script's first run, so the recorder catches tick 0. The
    // last one runs before teardown, while the units and the tick count can still be read.
    Play(
        FramesUpTo(10000),
        [&] {
            units = {AddUnitTo<ThinkingUnit>(gPlayers[0]), AddUnitTo<ThinkingUnit>(gPlayers[8])};
            RecordScriptRuns(&scriptRuns);
        },
        [&] {
            ticks = gGameTick;
            for (ThinkingUnit* u : units)
                thinks.push_back(u->thinks);
        });
    EXPECT_EQ(ticks, 312);
    EXPECT_EQ(thinks, (std::vector<int>{312, 312}));
    EXPECT_EQ(scriptRuns.front(), 0);
    // Scripts run every 32 ticks: 0, 32 and so on to 288 make ten runs, and the next, at 320, lies
    // past tick 312.
    EXPECT_EQ(scriptRuns.back(), 288);
    EXPECT_EQ(scriptRuns.size(), 10u);
}

TEST_F(DemoMissionTest, SetUpAndTeardownRunInTheirOrderAndTheLevelReachesThePlayers)
{
    Player* chain[3] = {};
    int32_t clearColour = -1, money = 0, lives = 0, freeSoldiers = 0, startSlots[kStartSlots] = {};
    // The values are copied out before teardown, which unlinks the player chain and sets the start
    // slot owners back to -1.
    Play({16}, {}, [&] {
        chain[0] = gActivePlayers;
        chain[1] = gActivePlayers ? gActivePlayers->m_pNextActive : nullptr;
        chain[2] = chain[1] ? chain[1]->m_pNextActive : nullptr;
        clearColour = gClearColour;
        money = Human(0)->m_money;
        lives = Human(0)->m_lives;
        freeSoldiers = Human(0)->m_freeUnits[kFreeSoldiers];
        memcpy(startSlots, gStartSlotOwner, sizeof startSlots);
    });
    std::vector<std::string> expected = {"PersistentDataInit", "A/I", "HUD", "Initialize Overhead Map"};
    for (const char* s : {"Debris and Explosions", "Debris and Explosions", "Debris and Explosions", "A/I",
                          "Debris and Explosions", "Debris and Explosions", "Wreckage", "Wreckage", "Wreckage",
                          "Wreckage", "Load Support Units"})
        expected.push_back(s);
    // One step for each player slot, whether or not a player is active in it.
    for (int slot = 0; slot < kPlayerSlots; ++slot)
        expected.push_back("Unit");
    for (const char* s : {"Loading Level File", "LoadMapFile", "Initialize Overhead Map", "Initialize Overhead Map",
                          "Initialize Overhead Map", "SetGameResolution", "LinkActivePlayers", "PersistentDataInit done",
                          "TeardownMission", "ClearObjects", "ClearObjectBank", "TeardownMission done"})
        expected.push_back(s);
    // Compares the whole list, so a step that is missing, repeated or out of place fails the test.
    EXPECT_EQ(m_steps, expected);
    // The loading steps are 28.
    size_t loading = std::count_if(m_steps.begin(), m_steps.end(), [](const std::string& s) {
        // Leaves out the markers that are not loading steps, such as LoadMapFile and
        // LinkActivePlayers. The other names give 18 steps, and the ten player slots' Unit steps
        // bring them to 28.
        return s == "A/I" || s == "HUD" || s == "Initialize Overhead Map" || s == "Debris and Explosions" ||
               s == "Wreckage" || s == "Load Support Units" || s == "Unit" || s == "Loading Level File";
    });
    EXPECT_EQ(loading, 28u);

    // The demo level: the Imperium's AI in play, no rebels; its fog clears the frame; its start
    // values reach the local player, who holds start slot 0.
    EXPECT_EQ(chain[0], gPlayers[8]);
    // The chain runs from slot 8 to slot 0 and ends there, so no third player is in play.
    EXPECT_EQ(chain[1], gPlayers[0]);
    EXPECT_EQ(chain[2], nullptr);
    EXPECT_EQ(clearColour, 234);
    EXPECT_EQ(money, 5000);
    EXPECT_EQ(lives, 2);
    EXPECT_EQ(freeSoldiers, 3);
    EXPECT_EQ(startSlots[0], 0);
    EXPECT_EQ(startSlots[8], 8);
    // -1 marks a start slot without an owner.
    EXPECT_EQ(startSlots[9], -1);
    EXPECT_EQ(startSlots[1], -1);
}

TEST_F(DemoMissionTest, TeardownLeavesTheBankTheGridThePoolsAndTheChainEmpty)
{
    Play(FramesUpTo(2000));
    EXPECT_TRUE(BankEmpty());
    EXPECT_TRUE(WorldGridEmpty());
    EXPECT_EQ(gActiveEffects.m_pListNext, nullptr);
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (RecordPool* pool : {&gObjectRecordPool, &gWeaponRecordPool, static_cast<RecordPool*>(&gSmallMessagePool),
                             static_cast<RecordPool*>(&gMediumMessagePool), static_cast<RecordPool*>(&gLargeMessagePool)})
        EXPECT_EQ(pool->m_total, 0);
    EXPECT_EQ(gActivePlayers, nullptr);
    for (Player* p : gPlayers) {
        EXPECT_EQ(p->m_active, 0);
        EXPECT_EQ(p->m_pNextActive, nullptr);
        EXPECT_EQ(p->m_listB.m_pOwnerNext, nullptr);
    }
    EXPECT_EQ(Human(0)->m_pWraith, nullptr);
    EXPECT_EQ(gCitadelSiteCount, 0);
    EXPECT_EQ(gMapSlotCount, 0);
    for (int32_t owner : gStartSlotOwner)
        EXPECT_EQ(owner, -1);
    EXPECT_EQ(gMissionFrameCallback, nullptr);
    EXPECT_EQ(gMissionFrameDrawn, 0);
    EXPECT_EQ(gSessionState, kSessionMissionOver);
    // One bit per player slot, here 0 and 8. The mask outlives teardown, unlike the active flags
    // checked above.
    EXPECT_EQ(gLastMissionPlayers, (1u << 0) | (1u << 8));
    EXPECT_EQ(GetDepthBuffer(), nullptr);
}

TEST_F(DemoMissionTest, TwoMissionsInARowGiveTheSameWorld)
{
    uint64_t first = 0, second = 0;
    int32_t ticks[2] = {};
    Play(FramesUpTo(3000), {}, [&] {
        // Taken before teardown, while the world still stands. The two runs are compared with each
        // other, not with a stored value, so a change to the demo's content does not break the
        // test.
        first = WorldChecksum();
        ticks[0] = gGameTick;
    });
    // The first mission leaves the state at kSessionMissionOver, so it is set anew before another
    // Play.
    gSessionState = 8;
    Play(FramesUpTo(3000), {}, [&] {
        second = WorldChecksum();
        ticks[1] = gGameTick;
    });
    EXPECT_EQ(ticks[0], 93);
    EXPECT_EQ(ticks[1], 93);
    EXPECT_EQ(first, second);
    EXPECT_TRUE(BankEmpty());
}

TEST_F(DemoMissionTest, MoreParticipantsThanTheMapHasSlotsEndTheProgram)
{
    gIsMultiplayer = 1;
    Human(1)->SetIdentity(2, "second", nullptr);
    Human(2)->SetIdentity(3, "third", nullptr);
    // Human(0) and the two named here make three. The level is played in a child process, so its
    // exit ends neither the test program nor changes the state here.
    EXPECT_EXIT(PlayLevel(), testing::ExitedWithCode(1), "3 players and only 2 slots");
}

TEST_F(DemoMissionTest, ANetworkGameStartsAtTickOneAndAGameOfOneFallsBackToSinglePlayer)
{
    gIsMultiplayer = 1;
    Human(1)->SetIdentity(2, "second", nullptr);
    // The second player says hello and confirms the clock.
    ClockPeer peer;
    peer.says = {{CLOCK_HELLO, 0, 1, 0}, {CLOCK_CONFIRM, 0, 0, 0, 0, 0, 0, 0}};
    // Points at a local object, so it must be cleared before the test returns.
    gDirectPlay = &peer;
    int32_t startTick = -1, started = 0, ticks = 0;
    bool netGame = false;
    std::vector<int32_t> scriptRuns;
    // The frame before the last is at 180 ms, and 180 / 32 = 5.6 gives the tick 5 expected below.
    Play({100, 140, 180, 220},
         [&] {
             startTick = gGameTick;
             RecordScriptRuns(&scriptRuns);
         },
         [&] {
             started = gShowScoreList;
             ticks = gGameTick;
             // Kept as a flag because the object is gone once Play returns.
             netGame = gNetGame != nullptr;
         });
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(netGame);
    EXPECT_EQ(gMissionStartTick, 1);
    EXPECT_EQ(ticks, 5);   // up to the clock tick of the frame before the last
    // The count starts at 1, so the script run that a single-player mission makes at tick 0 does
    // not happen.
    EXPECT_TRUE(std::find(scriptRuns.begin(), scriptRuns.end(), 0) == scriptRuns.end());
    EXPECT_EQ(gNetGame, nullptr);   // deleted at teardown

    // A failed clock synchronisation skips the loop and tears the mission down.
    gSessionState = 8;
    peer.says = {{CLOCK_CLIENT_ABORT, 0, 0, 0}};
    bool frames = false;
    // The flag is read before teardown, which zeroes it and would hide a frame that had been
    // drawn.
    Play({16, 32}, {}, [&] { frames = gMissionFrameDrawn != 0; });
    gDirectPlay = nullptr;
    EXPECT_FALSE(frames);
    EXPECT_EQ(gSessionState, kSessionMissionOver);

    // Alone in a network game: the game becomes a single-player one.
    Human(1)->ClearIdentity();
    gSessionState = 8;
    Play({16});
    EXPECT_EQ(gIsMultiplayer, 0);
    EXPECT_EQ(gShowScoreList, 0);
}

}  // namespace
