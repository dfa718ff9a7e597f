// The mission loop's frame and tick order on a small world: ticks due by the mission clock,
// catch-up, the controls once per elapsed tick, the effects once a frame, the players in
// descending slot order, the scripts every 32nd tick, pause, a network game one frame behind
// the clock, and the loop's end on an exit request or a quit message.
#include "mission/missionloop.h"

#include "mission/missionfixture.h"

#include "host/hostkeys.h"
#include "host/hosttime.h"
#include "host/hostwindow.h"
#include "mission/missionsetup.h"
#include "mission/scriptrecorder.h"
#include "net/netgame.h"
#include "net/takeover.h"
#include "platform/gameclock.h"
#include "player/chat.h"
#include "player/hudmessages.h"
#include "player/input.h"
#include "player/wraith.h"
#include "platform/startup.h"
#include "shell/shell.h"
#include "ui/uifixture.h"
#include "weapons/effectobject.h"
#include "world/player_fixture.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string> sLog;

// A unit that notes its think and tick steps with its owner's slot.
class LoggingUnit : public Unit {
public:
    void Think() override { sLog.push_back("think " + std::to_string(OwnerSlot())); }
    void HandleUniverseTick() override { sLog.push_back("tick " + std::to_string(OwnerSlot())); }
};

// The local player's Wraith, noting what the frame hands its controls.
class ControlledWraith : public WraithUnit {
public:
    void AverageAxes(int n) override { averaged.push_back(n); }
    void ApplyControls(int32_t t) override { applied.push_back(t); }
    void ClearAxes() override { ++cleared; }
    std::vector<int> averaged;
    std::vector<int32_t> applied;
    int cleared = 0;
};

// An effect that notes each catch-up the frame's effect step asks of it, and steps itself.
class CountingEffect : public EffectObject {
public:
    int CatchUp(int32_t effectTick, int32_t elapsed) override
    {
        catchUps.push_back({effectTick, elapsed});
        return 1;
    }
    std::vector<std::pair<int32_t, int32_t>> catchUps;
};

// The network game's per-frame service, counted.
class CountingNetGame : public NetGame {
public:
    CountingNetGame() : NetGame(0, 100) {}
    void Service() override { ++services; }
    void ExecuteBundles() override { ++bundles; }
    int services = 0;
    int bundles = 0;
};

void NoteStep(const char* step) { sLog.push_back(step); }

// The pixels of the frame shown last.
std::vector<uint8_t> ShownPixels()
{
    int32_t w = 0, h = 0;
    HostGetShownFrame(&w, &h, nullptr, nullptr);
    std::vector<uint8_t> pixels(size_t(w) * size_t(h));
    HostColour palette[256];
    HostGetShownFrame(&w, &h, pixels.data(), palette);
    return pixels;
}

class MissionFrameTest : public PlayerWorld {
protected:
    void SetUp() override
    {
        OpenTestDisplay();
        PlayerWorld::SetUp();
        sLog.clear();
        m_scriptRuns.clear();
        RecordScriptRuns(&m_scriptRuns);
        CreateHudMessages();
        m_wraith = new ControlledWraith;
        Human(0)->m_pWraith = m_wraith;
        Human(0)->Activate();
        LinkActivePlayers();
        m_effect = new CountingEffect;
        m_effect->m_live = 1;
        m_effect->AddToList(&gActiveEffects);
        gGameTick = gLastRunTick = gPrevFrameTick = 0;
        gInputMode = kInputWraith;
        SetClockMs(0);
    }
    void TearDown() override
    {
        gMissionTraceHook = nullptr;
        delete m_effect;
        UnlinkActivePlayers();
        delete gNetGame;
        gNetGame = nullptr;
        gGamePaused = 0;
        gChatActive = 0;
        gInputMode = kInputNone;
        delete gHudMessages;
        gHudMessages = nullptr;
        gGameTick = gLastRunTick = gPrevFrameTick = 0;
        gPrevAverageTarget = 0;
        gConvergeTicks = gTickLagAverage = 0.0f;
        gIsHost = 1;
        FreeMissionScripts();
        PlayerWorld::TearDown();
    }

    // The mission clock reads ms now (a little past the ms, so that the reads of one frame
    // stay in its tick).
    static void SetClockMs(uint32_t ms) { gGameClockBase = HostTimeMs() - ms - 2; }
    static void FrameAt(uint32_t ms)
    {
        SetClockMs(ms);
        MissionFrame();
    }

    ControlledWraith* m_wraith = nullptr;
    CountingEffect* m_effect = nullptr;
    std::vector<int32_t> m_scriptRuns;
};

TEST_F(MissionFrameTest, ASecondFrameWithinTheSameTickRunsNoTickAndNoControlStep)
{
    FrameAt(32 * 3 + 4);
    EXPECT_EQ(gGameTick, 3);
    EXPECT_EQ(gLastRunTick, 3);
    EXPECT_EQ(gPrevFrameTick, 3);
    EXPECT_EQ(m_wraith->applied, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(m_wraith->averaged, (std::vector<int>{3}));
    EXPECT_EQ(m_wraith->cleared, 1);
    EXPECT_EQ(gMissionFrameDrawn, 1);

    FrameAt(32 * 3 + 20);   // the same tick
    EXPECT_EQ(gGameTick, 3);
    EXPECT_EQ(m_wraith->applied.size(), 3u);
    EXPECT_EQ(m_wraith->averaged.size(), 1u);
    EXPECT_EQ(m_wraith->cleared, 1);
    // The effects are stepped once in every frame, from the frame before's tick by the
    // ticks since then.
    EXPECT_EQ(m_effect->catchUps, (std::vector<std::pair<int32_t, int32_t>>{{0, 3}, {3, 0}}));
}

TEST_F(MissionFrameTest, ALongFrameCatchesUpEveryTickAndEveryControlStep)
{
    FrameAt(10);
    FrameAt(32 * 40 + 1);   // a stall of 40 ticks
    EXPECT_EQ(gGameTick, 40);
    ASSERT_EQ(m_wraith->applied.size(), 40u);
    for (int32_t t = 0; t < 40; ++t)
        EXPECT_EQ(m_wraith->applied[size_t(t)], t);
    EXPECT_EQ(m_wraith->averaged, (std::vector<int>{40}));
    ASSERT_EQ(m_effect->catchUps.size(), 2u);
    EXPECT_EQ(m_effect->catchUps[1], (std::pair<int32_t, int32_t>{0, 40}));
}

TEST_F(MissionFrameTest, ATickRunsTheGridThenTheScriptsThenThePlayersFromTheHighestSlot)
{
    for (int slot : {8, 9})
        gPlayers[slot]->Activate();
    LinkActivePlayers();
    for (int slot : {0, 8, 9})
        AddUnitTo<LoggingUnit>(gPlayers[slot]);
    gMissionTraceHook = NoteStep;

    AdvanceGameTicks(1);
    const std::vector<std::string> expected = {"BuildTankProximityGrid", "RunMissionScripts", "think 9", "tick 9",
                                               "think 8", "tick 8", "think 0", "tick 0", "UpdateCockpitGunRecoil"};
    EXPECT_EQ(sLog, expected);
    EXPECT_EQ(gTickingPlayer, nullptr);

    // The scripts run at every tick that is a multiple of 32, tick 0 included.
    AdvanceGameTicks(100);
    EXPECT_EQ(gGameTick, 100);
    EXPECT_EQ(m_scriptRuns, (std::vector<int32_t>{0, 32, 64, 96}));
    // A network client runs none; a host that has become one runs them from its next
    // multiple of 32, and not once it has said it leaves.
    gIsMultiplayer = 1;
    gIsHost = 0;
    Human(1)->m_inGame = 1;
    gHostPlayer = gPlayers[1];   // the host holds its slot: nobody takes over
    gLastRunTick = 130;
    AdvanceGameTicks(130);
    EXPECT_EQ(gGameTick, 130);
    EXPECT_EQ(m_scriptRuns.size(), 4u);
    gIsHost = 1;
    gHostPlayer = gLocalPlayer;
    gLastRunTick = 170;
    AdvanceGameTicks(170);
    EXPECT_EQ(m_scriptRuns.back(), 160);
    gLocalHostQuitting = 1;
    gLastRunTick = 200;
    AdvanceGameTicks(200);
    EXPECT_EQ(m_scriptRuns.back(), 160);
    gLocalHostQuitting = 0;
    gIsMultiplayer = 0;

    // A saved game restored at tick 40 runs them next at 64.
    m_scriptRuns.clear();
    gGameTick = gLastRunTick = 40;
    AdvanceGameTicks(70);
    EXPECT_EQ(m_scriptRuns, std::vector<int32_t>{64});
}

TEST_F(MissionFrameTest, TheChatReminderComesEvery64TicksWhileTheLineIsOpen)
{
    gChatActive = 1;
    AdvanceGameTicks(1);
    ASSERT_EQ(gHudMessages->m_count[1], 1);
    EXPECT_STREQ(gHudMessages->m_queued[1][gHudMessages->m_head[1]], "Hit \"ENTER\" to exit chat.");
    AdvanceGameTicks(64);
    EXPECT_EQ(gHudMessages->m_count[1], 1);   // nothing until tick 64
    AdvanceGameTicks(65);
    EXPECT_EQ(gHudMessages->m_count[1], 2);
    gChatActive = 0;
    AdvanceGameTicks(200);
    EXPECT_EQ(gHudMessages->m_count[1], 2);
}

TEST_F(MissionFrameTest, WhilePausedNoTickRunsButANetworkGameIsServiced)
{
    FrameAt(40);
    gGamePaused = 1;
    FrameAt(32 * 20);
    EXPECT_EQ(gGameTick, 1);
    EXPECT_EQ(m_wraith->applied.size(), 1u);
    EXPECT_EQ(m_effect->catchUps.size(), 1u);   // no effect steps while paused
    EXPECT_EQ(gMissionFrameDrawn, 1);

    gIsMultiplayer = 1;
    auto* net = new CountingNetGame;
    gNetGame = net;
    FrameAt(32 * 30);
    EXPECT_EQ(gGameTick, 1);
    EXPECT_EQ(net->services, 1);
    EXPECT_EQ(net->bundles, 1);
    gIsMultiplayer = 0;
}

TEST_F(MissionFrameTest, ANetworkGameNeverRunsTickZeroAndTrailsTheClockByAFrame)
{
    gIsMultiplayer = 1;
    auto* net = new CountingNetGame;
    gNetGame = net;
    // As the start of a network game leaves the clock: tick 1 at the agreed moment.
    gGameTick = gLastRunTick = gPrevFrameTick = 1;
    AddUnitTo<LoggingUnit>(gPlayers[0]);

    FrameAt(32 * 2 + 3);   // the first frame: nothing is due before the previous frame's tick
    EXPECT_EQ(gGameTick, 1);
    EXPECT_TRUE(sLog.empty());
    EXPECT_EQ(gLastRunTick, 2);
    EXPECT_EQ(m_wraith->applied, (std::vector<int32_t>{1}));   // controls follow the clock

    FrameAt(32 * 5 + 3);
    EXPECT_EQ(gGameTick, 2);   // up to the last frame's clock tick
    FrameAt(32 * 6 + 3);
    EXPECT_EQ(gGameTick, 5);
    EXPECT_EQ(gFrameSimTick, 5);
    EXPECT_EQ(net->services, 3);
    EXPECT_EQ(m_scriptRuns, std::vector<int32_t>{});   // tick 0 never ran
    // The averages follow the clock's advance of the frames that ran ticks.
    EXPECT_GT(gConvergeTicks, 0.0f);
    EXPECT_GT(gTickLagAverage, 0.0f);
    gIsMultiplayer = 0;
}

TEST_F(MissionFrameTest, TheTickLagAndConvergeAveragesKeepNineTenthsOfTheirLastValue)
{
    gIsMultiplayer = 1;
    gNetGame = new CountingNetGame;
    gGameTick = 1;
    gLastRunTick = 3;
    gPrevAverageTarget = 0;
    gTickLagAverage = 5.0f;
    gConvergeTicks = 10.0f;
    AdvanceGameTicks(7);   // the clock 7 ticks on from the last target, 4 past the last run tick
    EXPECT_FLOAT_EQ(gTickLagAverage, (9.0f * 5.0f + 4.0f) * 0.1f);
    EXPECT_FLOAT_EQ(gConvergeTicks, (9.0f * 10.0f + 2.0f * 7.0f) * 0.1f);
    EXPECT_EQ(gPrevAverageTarget, 7);
    EXPECT_EQ(gGameTick, 3);   // up to the last run tick
    // With no tick to run, the averages stand.
    AdvanceGameTicks(9);
    EXPECT_FLOAT_EQ(gTickLagAverage, 4.9f);
    EXPECT_EQ(gPrevAverageTarget, 7);
    gIsMultiplayer = 0;
    gHostPlayer = nullptr;
}

TEST_F(MissionFrameTest, OnlyAHostWithMoreThanTwoPlayersWaitsForANewHost)
{
    gIsMultiplayer = 1;
    gIsHost = 1;
    gShellQuit = 1;   // the wait itself ends at once
    for (int players : {2, 3}) {
        for (int slot = 1; slot < players; ++slot)
            Human(slot)->Activate();
        for (int slot = 0; slot < players; ++slot)
            Human(slot)->m_inGame = 1;
        gLocalHostQuitting = 0;
        EXPECT_EQ(CountLivePlayers(), players);
        WaitForNewHost();
        EXPECT_EQ(gLocalHostQuitting, players > 2 ? 1 : 0) << players;
    }
    gLocalHostQuitting = 0;
    gShellQuit = 0;
    gIsMultiplayer = 0;
}

TEST_F(MissionFrameTest, PageUpAndPageDownTogetherShowThePaletteChart)
{
    HostColour colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = HostColour{uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), 0};
    HostPalette* palette = nullptr;
    ASSERT_EQ(HostCreatePalette(gDirectDraw, colours, &palette), HOST_S_OK);
    ASSERT_EQ(HostSetSurfacePalette(gPrimarySurface, palette), HOST_S_OK);
    const HostKey* prior = HostFindKeyByName("PRIOR");
    const HostKey* next = HostFindKeyByName("NEXT");
    HostSetKeyDown(HostKeyDeviceCode(*prior), true);
    FrameAt(50);
    HostSetKeyDown(HostKeyDeviceCode(*next), true);
    FrameAt(80);
    std::vector<uint8_t> chart = ShownPixels();
    HostSetKeyDown(HostKeyDeviceCode(*prior), false);
    HostSetKeyDown(HostKeyDeviceCode(*next), false);
    FrameAt(110);
    std::vector<uint8_t> mission = ShownPixels();
    // The chart shows all 256 colours, the mission frame its clear colour and the HUD.
    std::vector<bool> seen(256);
    for (uint8_t c : chart)
        seen[c] = true;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 256);
    EXPECT_GT(std::count(mission.begin(), mission.end(), gClearColour), 640 * 470);
    EXPECT_EQ(gGameTick, 3);   // the chart frame ran its ticks too
    HostSetSurfacePalette(gPrimarySurface, nullptr);
    HostReleasePalette(palette);
}

TEST_F(MissionFrameTest, TheLoopEndsOnAnExitRequestOrAQuitMessage)
{
    static int frames;
    frames = 0;
    gMissionExitRequested = 0;
    gShellQuit = 0;
    gAppActive = 1;
    gMissionFrameCallback = [] {
        if (++frames == 3)
            RequestMissionExit();
    };
    RunMissionLoop();
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(gMissionExitRequested, 1);
    RequestMissionExit();   // stays set
    EXPECT_EQ(gMissionExitRequested, 1);

    gMissionExitRequested = 0;
    frames = 0;
    gMissionFrameCallback = [] {
        if (++frames == 2)
            HostPostQuitMessage(0);
    };
    RunMissionLoop();
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(gShellQuit, 1);
    gShellQuit = 0;
    gMissionFrameCallback = nullptr;
}

}  // namespace
