// The front end's film screens over films the kit writes into the test's "video" folder:
// each film's place and next screen, a click or a key going on at once, the stills and
// timers without the films (or with films that do not play), the training film chosen by
// the level's name, the credits' two ways on, and the music stopped around the films
// before a mission and started again from entry 0 after them.
#include "shell/videoscreens.h"

#include "content/kitfile.h"
#include "host/hostmusic.h"
#include "host/hosttime.h"
#include "host/hostvideo.h"
#include "platform/textutil.h"
#include "shell/callbacks.h"
#include "shell/screentable.h"
#include "shell/videowidget.h"
#include "shellfixture.h"
#include "sound/cdaudio.h"
#include "support/mediafixture.h"
#include "ui/control.h"
#include "ui/display.h"
#include "ui/imagewidget.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using ScreenFn = int32_t (*)(ShellMenus*);

// Starts with built menus and the intro and fallback flags cleared. No film is there until a test
// writes one, so a missing film is the default case.
class VideoScreensTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        gShellMenus = new ShellMenus;
        gShellMenus->Build();
        gIntroShown = 0;
        gVideoFallback = 0;
        HostSetMusicFolder(nullptr);
    }
    void TearDown() override
    {
        // The cursor's state is global and the way through the credits to the quit screen leaves
        // it hidden, so it is shown again here.
        ShowArrowCursor();
        ShellTest::TearDown();
    }
    // A film of three frames, or of the frames and size given, as "video\<name>".
    void WriteFilm(const std::string& name, int width = 64, int height = 48, int frames = 3)
    {
        TestFilm film;
        film.width = width;
        film.height = height;
        film.frames = frames;
        // A failed ASSERT leaves just this helper, not the test that called it; the test goes on
        // and fails at its own checks.
        ASSERT_TRUE(WriteTestFilm(m_sound.Folder() + "/video/" + name, film));
    }
    // Front-end frames for ms milliseconds: the ticks and the repaint, on both clocks.
    static void Frames(uint32_t ms)
    {
        // Goes in whole steps of 16 ms, so the time is rounded up: 100 gives 7 steps or 112 ms,
        // and 16 gives a single tick.
        for (uint32_t t = 0; t < ms; t += 16) {
            const uint32_t start = HostPeekTimeMs();
            gShellTime += 16;
            gUiDispatcher->RunTicks();
            RedrawWidgets();
            // The real clock is made to keep pace with gShellTime by sleeping off the rest of a
            // step. The test before the sleep matters because the values are unsigned: 16 - spent
            // would wrap to a huge wait after a slow frame.
            const uint32_t spent = HostPeekTimeMs() - start;
            if (spent < 16)
                HostSleep(16 - spent);
        }
    }
    // Sends a character message through the shell's message dispatch, the path a typed key takes,
    // rather than calling the dispatcher's key function directly.
    static void AnyKey() { DispatchShellMessage(HostMsg{nullptr, WM_CHAR, 'x', 1, 0, 0, 0}); }
    // What has to hold after a leave function: no film, still or hot spot remains, and the
    // fallback flag is down. The name serves the failure messages.
    static void ExpectNoFilmLeft(const char* name)
    {
        EXPECT_EQ(gShellVideo, nullptr) << name;
        EXPECT_EQ(gVideoStill, nullptr) << name;
        EXPECT_EQ(gVideoHotSpot, nullptr) << name;
        EXPECT_EQ(gVideoFallback, 0) << name;
    }
};

// One film screen with its enter and leave functions, which a test must call as a pair, and the
// screen expected to be requested when it is done.
struct Screen {
    const char* name;
    ScreenFn enter, leave;
    const char* film;   // as written into "video"
    int32_t next;
};

TEST_F(VideoScreensTest, EachFilmPlaysInItsPlaceAndItsEndGoesOnToTheNextScreen)
{
    struct Case {
        Screen screen;
        // The screen to set as the previous one, or -1 to leave the setting alone. It matters for
        // the credits, whose next screen depends on where they were entered from.
        int32_t previous;
        // Right and bottom are the last pixels covered: a film 64 by 48 placed at 0, 40 ends at
        // 63, 87. The maker's film has the same size but fills the whole 640 by 480.
        UiRect rect;
        uint32_t offScreen;
    };
    const Case cases[] = {
        {{"publisher", ShellMenus::EnterPublisherLogo, ShellMenus::LeavePublisherLogo, "vex_logo.smk", 91}, -1,
         UiRect{0, 40, 63, 87}, 0},
        {{"maker", ShellMenus::EnterMakerLogo, ShellMenus::LeaveMakerLogo, "kestrom_logo.smk", 97}, -1,
         UiRect{0, 0, 639, 479}, 1},
        {{"intro", ShellMenus::EnterIntro, ShellMenus::LeaveIntro, "intro.smk", 79}, -1, UiRect{0, 40, 63, 87}, 0},
        {{"credits after the intro", ShellMenus::EnterCreditsVideo, ShellMenus::LeaveCreditsVideo, "credits.smk", 79},
         kScreenIntro, UiRect{0, 40, 63, 87}, 0},
        {{"campaign intro", ShellMenus::EnterCampaignIntroVideo, ShellMenus::LeaveCampaignIntroVideo, "campintr.smk", 67},
         -1, UiRect{0, 50, 63, 97}, 0},
        {{"campaign won", ShellMenus::EnterCampaignWinVideo, ShellMenus::LeaveCampaignWinVideo, "wincamp.smk", 67}, -1,
         UiRect{0, 50, 63, 97}, 0},
    };
    for (const Case& c : cases) {
        WriteFilm(c.screen.film);
        // Set before the enter function runs, since that is where the previous screen is looked
        // at.
        if (c.previous != -1)
            SetScreens(-1, c.previous);
        m_log->screens.clear();
        c.screen.enter(gShellMenus);
        ASSERT_NE(gShellVideo, nullptr) << c.screen.name;
        EXPECT_EQ(gVideoFallback, 0) << c.screen.name;
        EXPECT_NE(gVideoHotSpot, nullptr) << c.screen.name;
        EXPECT_EQ(gShellVideo->m_rect.left, c.rect.left) << c.screen.name;
        EXPECT_EQ(gShellVideo->m_rect.top, c.rect.top) << c.screen.name;
        EXPECT_EQ(gShellVideo->m_rect.right, c.rect.right) << c.screen.name;
        EXPECT_EQ(gShellVideo->m_rect.bottom, c.rect.bottom) << c.screen.name;
        EXPECT_EQ(gShellVideo->m_depth, 6) << c.screen.name;
        EXPECT_EQ(gShellVideo->m_offScreen, c.offScreen) << c.screen.name;
        // Runs 112 ms, short of the last frame, so a request here would mean the film was cut off.
        Frames(100);   // the third frame is due at 133 ms
        EXPECT_TRUE(m_log->screens.empty()) << c.screen.name;
        // Another 512 ms carries it well past its end, and the log must then hold exactly one
        // request.
        Frames(500);
        EXPECT_EQ(m_log->screens, std::vector<int32_t>{c.screen.next}) << c.screen.name;
        c.screen.leave(gShellMenus);
        ExpectNoFilmLeft(c.screen.name);
    }
}

// Runs the intro twice, ended once by a click and once by a key, with the same result expected.
TEST_F(VideoScreensTest, AClickAnywhereOrAnyKeyGoesOnAtOnce)
{
    // Thirty frames, so the film is far from its end after 100 ms and the request can only come
    // from the click or the key.
    WriteFilm("intro.smk", 64, 48, 30);
    for (bool click : {true, false}) {
        m_log->screens.clear();
        ShellMenus::EnterIntro(gShellMenus);
        ASSERT_NE(gShellVideo, nullptr);
        // Entered again while shown: no second film.
        VideoWidget* first = gShellVideo;
        ShellMenus::EnterIntro(gShellMenus);
        EXPECT_EQ(gShellVideo, first);
        Frames(100);
        if (click)
            Click(600, 450);
        else
            AnyKey();
        EXPECT_EQ(m_log->screens, std::vector<int32_t>{kScreenTitle}) << click;
        ShellMenus::LeaveIntro(gShellMenus);
        ExpectNoFilmLeft("intro");
        // With the flag still set, the second pass through the loop would be taken for a repeated
        // entry and start no film.
        EXPECT_EQ(gIntroShown, 0);
    }
}

// The two logos fall back to a still on the timer; the other screens have nothing to show and ask
// for their next screen at the next tick.
TEST_F(VideoScreensTest, WithoutTheirFilmsTheLogosShowStillsForFiveSecondsAndTheOthersGoOnAtOnce)
{
    struct Case {
        Screen screen;
        bool still;       // a still on the five-second timer, else on at the next tick
    };
    const Case cases[] = {
        {{"publisher", ShellMenus::EnterPublisherLogo, ShellMenus::LeavePublisherLogo, "vex_logo.smk", 91}, true},
        {{"maker", ShellMenus::EnterMakerLogo, ShellMenus::LeaveMakerLogo, "kestrom_logo.smk", 97}, true},
        {{"intro", ShellMenus::EnterIntro, ShellMenus::LeaveIntro, "intro.smk", 79}, false},
        {{"credits", ShellMenus::EnterCreditsVideo, ShellMenus::LeaveCreditsVideo, "credits.smk", 4}, false},
        {{"training", ShellMenus::EnterTrainingVideo, ShellMenus::LeaveTrainingVideo, "train1.smk", 58}, false},
        {{"campaign intro", ShellMenus::EnterCampaignIntroVideo, ShellMenus::LeaveCampaignIntroVideo, "campintr.smk", 67},
         false},
        {{"campaign won", ShellMenus::EnterCampaignWinVideo, ShellMenus::LeaveCampaignWinVideo, "wincamp.smk", 67},
         false},
    };
    // The training screen picks its film by this name, so it must match the film the case table
    // lists.
    CopyString(gLevelFileName, "Training1.lfl", kLevelFileNameSize);
    // Missing, and present but no film: the same way on.
    for (bool present : {false, true}) {
        // Emptied before both passes, so that the first finds no file and the second finds just
        // the text files written below.
        std::filesystem::remove_all(m_sound.Folder() + "/video");
        for (const Case& c : cases) {
            if (present) {
                ASSERT_TRUE(kit::WriteTextFile(m_sound.Folder() + "/video/" + c.screen.film, "not a film"));
            }
            // With the main menu as the previous screen the credits lead to the quit screen, which
            // is the 4 in their row.
            SetScreens(-1, kScreenMainMenu);
            if (!gShellMenus) {
                gShellMenus = new ShellMenus;   // the credits' quit way tears the menus down
                gShellMenus->Build();
            }
            m_log->screens.clear();
            c.screen.enter(gShellMenus);
            EXPECT_EQ(gShellVideo, nullptr) << c.screen.name;
            if (c.still) {
                ASSERT_NE(gVideoStill, nullptr) << c.screen.name;
                EXPECT_EQ(gVideoStill->m_visible, 1u) << c.screen.name;
                EXPECT_NE(gVideoHotSpot, nullptr) << c.screen.name;
                // 4900 rounds up to 4912 ms, still under five seconds; the next 200 become 208 and
                // bring it to 5120, past the limit.
                Frames(4900);
                EXPECT_TRUE(m_log->screens.empty()) << c.screen.name;
                Frames(200);
            } else {
                Frames(16);
            }
            // Asserted and not just expected, because the next line reads the first element.
            ASSERT_FALSE(m_log->screens.empty()) << c.screen.name << present;
            EXPECT_EQ(m_log->screens[0], c.screen.next) << c.screen.name << present;
            c.screen.leave(gShellMenus);
            ExpectNoFilmLeft(c.screen.name);
            ShowArrowCursor();
        }
    }
}

// The three films differ in width, so the width of the film on the screen tells which file was
// chosen.
TEST_F(VideoScreensTest, TheTrainingFilmIsTheFirstTrainingNameTheLevelsFileNameHolds)
{
    WriteFilm("train1.smk", 32, 24);
    WriteFilm("train2.smk", 48, 36);
    WriteFilm("train3.smk", 64, 48);
    struct Case {
        const char* level;
        int32_t width;   // of the film shown; 0 none
    };
    // Training12 contains Training1, so it gets the first film. Letter case does not matter, and a
    // name without a training number has no film.
    const Case cases[] = {
        {"Training2.lfl", 48}, {"Training3.lfl", 64}, {"Training12.lfl", 32},
        {"training1.lfl", 32},   // the first training mission's file, as named by its menu entry
        {"demo.lfl", 0},
    };
    for (const Case& c : cases) {
        CopyString(gLevelFileName, c.level, kLevelFileNameSize);
        m_log->screens.clear();
        ShellMenus::EnterTrainingVideo(gShellMenus);
        if (c.width) {
            ASSERT_NE(gShellVideo, nullptr) << c.level;
            EXPECT_EQ(gShellVideo->m_rect.left, 160) << c.level;
            EXPECT_EQ(gShellVideo->m_rect.top, 120) << c.level;
            // The edges are inclusive, so the width is one more than their difference.
            EXPECT_EQ(gShellVideo->m_rect.right - gShellVideo->m_rect.left + 1, c.width) << c.level;
            AnyKey();
        } else {
            EXPECT_EQ(gShellVideo, nullptr) << c.level;
            Frames(16);
        }
        // The game is started either way, after the key that ends a film or at the first tick when
        // there is none.
        EXPECT_EQ(m_log->screens, std::vector<int32_t>{kScreenStartGame}) << c.level;
        ShellMenus::LeaveTrainingVideo(gShellMenus);
        ExpectNoFilmLeft(c.level);
    }
}

// The music must stop when the screen is entered and start again when it is left, whether a film
// was shown or not.
TEST_F(VideoScreensTest, TheFilmsBeforeAMissionStopTheMusicAndEntryZeroPlaysAfterThem)
{
    ASSERT_TRUE(WriteTestTracks(m_sound.Folder() + "/music", {0, 7, 7, 7}));
    WriteFilm("train1.smk");
    WriteFilm("campintr.smk");
    WriteFilm("wincamp.smk");
    CopyString(gLevelFileName, "Training1.lfl", kLevelFileNameSize);
    const Screen screens[] = {
        {"training", ShellMenus::EnterTrainingVideo, ShellMenus::LeaveTrainingVideo, "train1.smk", 58},
        {"campaign intro", ShellMenus::EnterCampaignIntroVideo, ShellMenus::LeaveCampaignIntroVideo, "campintr.smk", 67},
        {"campaign won", ShellMenus::EnterCampaignWinVideo, ShellMenus::LeaveCampaignWinVideo, "wincamp.smk", 67},
        {"training, skipped", ShellMenus::EnterTrainingVideo, ShellMenus::LeaveTrainingVideo, "", 58},
    };
    for (const Screen& s : screens) {
        // The last entry names no film, so the whole folder is removed. It has to stay last,
        // because the entries before it need their files.
        if (!*s.film)
            std::filesystem::remove_all(m_sound.Folder() + "/video");
        // Started at entry 2, so finding entry 0 afterwards proves a fresh start and not a resumed
        // track.
        ASSERT_EQ(StartCdAudio(2), 1) << s.name;
        ASSERT_EQ(gCdAudio->m_mode, kCdPlaying);
        s.enter(gShellMenus);
        EXPECT_EQ(gCdAudio->m_mode, kCdStopped) << s.name;
        // A film must be showing exactly when the entry names one.
        EXPECT_EQ(gShellVideo != nullptr, *s.film != '\0') << s.name;
        if (s.next == kScreenCampaignMap) {
            // Over an empty backdrop of the screen's size.
            ASSERT_NE(gVideoStill, nullptr) << s.name;
            EXPECT_EQ(gVideoStill->GetWidth(), 640) << s.name;
            EXPECT_EQ(gVideoStill->GetHeight(), 480) << s.name;
            EXPECT_EQ(gVideoStill->m_visible, 1u) << s.name;
        }
        // A single tick is enough, as the restart hangs on the leave function and not on the film
        // reaching its end.
        Frames(16);
        s.leave(gShellMenus);
        ExpectNoFilmLeft(s.name);
        EXPECT_EQ(gCdAudio->m_mode, kCdPlaying) << s.name;
        EXPECT_EQ(gCdAudio->CurrentIndex(), 0) << s.name;
    }
}

// From the intro the menus, music and cursor are left as they were. From the main menu the program
// is closing, so they are torn down, stopped and hidden as soon as the credits are entered.
TEST_F(VideoScreensTest, TheCreditsFilmGoesOnToTheQuitScreenUnlessEnteredFromTheIntro)
{
    ASSERT_TRUE(WriteTestTracks(m_sound.Folder() + "/music", {0, 7}));
    WriteFilm("credits.smk");
    struct Case {
        // The expected state just after entering: whether the menus still have their widgets,
        // whether the music plays, and the cursor flag.
        int32_t previous, next;
        bool menus, music;
        int32_t cursor;
    };
    for (const Case& c : {Case{kScreenIntro, kScreenTitle, true, true, 1}, Case{kScreenMainMenu, kScreenQuit, false, false, 0}}) {
        SetScreens(-1, c.previous);
        if (!gShellMenus) {
            gShellMenus = new ShellMenus;
            gShellMenus->Build();
        }
        // Cursor and music are put into a known state for both cases, so the checks below show
        // what entering the credits changed.
        ShowArrowCursor();
        ASSERT_EQ(StartCdAudio(0), 1);
        m_log->screens.clear();
        ShellMenus::EnterCreditsVideo(gShellMenus);
        // Entering may tear the widgets down but leaves the menus object itself, so its background
        // pointer can be read to tell the two apart.
        EXPECT_EQ(gShellMenus->m_pBackground != nullptr, c.menus) << c.previous;
        EXPECT_EQ(gCdAudio->m_mode == kCdPlaying, c.music) << c.previous;
        EXPECT_EQ(gCursorShown, c.cursor) << c.previous;
        // Long enough for the three frames to run out, so the request comes from the film's end
        // and not from input.
        Frames(500);
        EXPECT_EQ(m_log->screens, std::vector<int32_t>{c.next}) << c.previous;
        ShellMenus::LeaveCreditsVideo(gShellMenus);
        ExpectNoFilmLeft("credits");
    }
}

}  // namespace
