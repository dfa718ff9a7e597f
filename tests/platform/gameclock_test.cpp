// The pause-aware mission clock on the virtual clock.
#include "platform/gameclock.h"

#include "host/hosttime.h"
#include "net/netgame.h"
#include "player/msglog.h"
#include "player/pausemenu.h"

#include <gtest/gtest.h>

namespace {

class GameClockTest : public testing::Test {
protected:
    void SetUp() override
    {
        HostSetVirtualClock(true);
        HostSetVirtualTime(50000);
        gGameClockBase = 50000;
        ResetPauseClock();
        gIsMultiplayer = 0;
    }
    void TearDown() override { gIsMultiplayer = 0; }
    // Reads of the virtual clock creep forward; tests that compare exact times set it.
    static void At(uint32_t gameMs) { HostSetVirtualTime(gGameClockBase + gameMs); }
};

TEST_F(GameClockTest, NotPausedHasNoDuration)
{
    EXPECT_EQ(GetPauseDuration(), 0u);
}

TEST_F(GameClockTest, ResumingWithoutAWaitContinuesFromThePause)
{
    At(10000);
    PauseGame();
    NotePauseTime();
    EXPECT_EQ(gPauseTime, 10000u);
    EXPECT_EQ(gGamePaused, 1);
    HostAdvanceTime(5000);
    EXPECT_GE(GetPauseDuration(), 5000u);
    uint32_t now = HostTimeMs();
    HostSetVirtualTime(now);
    ResumeGame(0);
    HostSetVirtualTime(now);
    EXPECT_EQ(GetGameTime(), 10000u);
    EXPECT_EQ(gGamePaused, 0);
    EXPECT_EQ(GetPauseDuration(), 0u);
}

TEST_F(GameClockTest, APauseAtGameTimeZeroIsRecorded)
{
    At(0);
    NotePauseTime();
    EXPECT_EQ(gPauseRecorded, 1);
    HostAdvanceTime(700);
    EXPECT_GE(GetPauseDuration(), 700u);
}

// A pause is noted once: later notes of the same pause keep the first time (at game time 0
// too), so resuming continues from where the game stopped.
TEST_F(GameClockTest, OnlyTheFirstNoteOfAPauseCounts)
{
    for (uint32_t first : {0u, 3000u}) {
        ResetPauseClock();
        At(first);
        NotePauseTime();
        At(first + 4000);
        NotePauseTime();
        EXPECT_EQ(gPauseTime, first);
        uint32_t now = HostTimeMs();
        HostSetVirtualTime(now);
        ResumeGame(0);
        HostSetVirtualTime(now);
        EXPECT_EQ(GetGameTime(), first);
    }
}

TEST_F(GameClockTest, ResumingWithAWaitReturnsAfterItAndMovesTheBase)
{
    At(2000);
    NotePauseTime();
    uint32_t base = gGameClockBase;
    ResumeGame(300);
    EXPECT_GT(GetGameTime() + 0u, 0u);
    EXPECT_GE(HostTimeMs() - base, 2000u + 300u);
    EXPECT_EQ(gGameClockBase, base + 300);
}

TEST_F(GameClockTest, ResumeWithoutARecordedPauseDoesNothing)
{
    uint32_t base = gGameClockBase;
    ResumeGame(0);
    EXPECT_EQ(gGameClockBase, base);
}

TEST_F(GameClockTest, SinglePlayerUsesThePauseMenuAndMultiplayerTheBanner)
{
    PauseGame();
    EXPECT_EQ(gPauseMenuPage, kPageMain);
    // Only once the loop has recorded the pause can the clock resume (which closes the menus).
    ResumeGame(0);
    EXPECT_EQ(gPauseMenuPage, kPageMain);
    At(1000);
    NotePauseTime();
    At(1600);
    uint32_t base = gGameClockBase;
    ResumeGame(0);
    EXPECT_EQ(gGamePaused, 0);
    EXPECT_EQ(gPauseMenuPage, kPageNone);
    EXPECT_GE(gGameClockBase - base, 600u);   // the paused span is not game time

    gIsMultiplayer = 1;
    PauseGame();
    EXPECT_STREQ(gBannerText, "Game Paused.");
    EXPECT_EQ(gPauseMenuPage, kPageNone);
    NotePauseTime();
    ResumeGame(0);
    EXPECT_EQ(gBannerShown, 0);
}

}  // namespace
