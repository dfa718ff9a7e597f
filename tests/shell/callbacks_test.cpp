// The front end's callbacks: the screens each requests (some not when already shown), the
// debriefing's continue by return screen, SOLO's question on the campaign map, the
// difficulty and the loadout's credits, the CD play modes, arrows, track label and track
// fades on a player of the test's own, the volume sliders with the effects test sound, and
// the closing slides' timer.
#include "shell/callbacks.h"

#include "boxclicks.h"
#include "mission/campaign.h"
#include "mission/level.h"
#include "net/mpscreen.h"
#include "net/session.h"
#include "net/setuptimer.h"
#include "platform/startupflags.h"
#include "shell/msgbox.h"
#include "shell/profile.h"
#include "shell/screens.h"
#include "shellfixture.h"
#include "sound/cdaudio.h"
#include "support/mediafixture.h"
#include "ui/button.h"
#include "ui/imagewidget.h"
#include "ui/scrolllist.h"
#include "ui/slider.h"

#include <algorithm>
#include <filesystem>
#include "support/localready.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Adds to the shell fixture a player profile of its own and the active-application flag. A CD
// player exists only in tests that call MakeCd, and menus only where a test fills gShellMenus
// itself, so the "no player" checks can run first.
class CallbacksTest : public ShellTest {
protected:
    void SetUp() override
    {
        // The base goes up first and comes down last, so the dispatcher and the sound folder
        // outlive what is built on them here.
        ShellTest::SetUp();
        gProfile = new PlayerProfile;
        gAppActive = 1;
    }
    void TearDown() override
    {
        // A test may end in the middle of a fade. The timer goes before the player it works on is
        // shut down, and a test that left no dispatcher has nothing to remove.
        if (gUiDispatcher)
            gUiDispatcher->RemoveTimer(CdFadeTimer);
        ShutdownCdAudio();
        delete gProfile;
        // Cleared after the delete so that no later test finds a pointer to the freed profile.
        gProfile = nullptr;
        gAppActive = 0;
        gIsMultiplayer = 0;
        ShellTest::TearDown();
    }
    // A player whose disc holds a data track 1 and audio tracks 2 .. count of 7 seconds,
    // its tracks read, its play list not yet made and nothing playing.
    CdAudio* MakeCd(int count)
    {
        const std::string music = m_sound.Folder() + "/music";
        // One test may call this several times with fewer tracks than before (10, then 6, then 0),
        // and files of the earlier disc would otherwise still be there.
        std::filesystem::remove_all(music);
        std::filesystem::create_directories(music);
        // Indexed by track number: a count of 5 makes six entries, where 0 and 1 keep a length of
        // zero and 2 to 5 get seven seconds, giving four audio tracks. A count of 1 leaves just
        // the data track, and 0 a single empty entry.
        std::vector<float> seconds(size_t(count > 0 ? count + 1 : 1), 0.0f);
        for (int t = 2; t <= count; ++t)
            seconds[size_t(t)] = 7.0f;
        // The checks here are EXPECT because ASSERT returns without a value and cannot be used in
        // a function that returns the player.
        EXPECT_TRUE(WriteTestTracks(music, seconds));
        // A second call replaces the player of the first, so a pointer the test kept from before
        // must be assigned again.
        delete gCdAudio;
        gCdAudio = new CdAudio;
        EXPECT_NE(gCdAudio->OpenDevice("cdaudio"), 0u);
        gCdAudio->ReadTracks();
        return gCdAudio;
    }
    // The entry is a position in the play list, not a track number: in disc order entry 0 is track
    // 2. The mode is checked too because the index alone does not tell whether anything sounds.
    static bool Plays(const CdAudio* cd, int32_t entry) { return cd->m_mode == kCdPlaying && cd->CurrentIndex() == entry; }
    // How many plays were taken over by another since the last look.
    static int Superseded()
    {
        // Empties the whole queue, dropping the messages it does not count. Calling it once and
        // ignoring the result therefore sets the count back to zero.
        int count = 0;
        HostMsg msg;
        while (HostPeekMessage(&msg, PM_REMOVE))
            count += msg.message == MM_MCINOTIFY && msg.wParam == HOST_MUSIC_NOTIFY_SUPERSEDED;
        return count;
    }
    static std::vector<int> PlayList(const CdAudio* cd)
    {
        // The list holds m_audioTrackCount entries; with a count of zero the range is empty and so
        // is the copy.
        return std::vector<int>(cd->m_playList, cd->m_playList + cd->m_audioTrackCount);
    }
};

TEST_F(CallbacksTest, EachButtonRequestsItsScreen)
{
    const struct {
        // Of these rows just RequestScreenParam gets a parameter that matters: it requests the
        // screen whose number it is given, here 88 for the training menu.
        ControlCallback callback;
        uint32_t parameter;
        int32_t screen;
    } cases[] = {
        {OpenOptions, 0, kScreenOptions},         {OpenNetCustomize, 0, kScreenCredits},
        {OpenGraphics, 0, kScreenGraphics},       {OpenControls, 0, kScreenControls},
        {OpenAudio, 0, kScreenAudio},             {OpenDifficulty, 0, kScreenDifficulty},
        {OpenCustomize, 0, kScreenCustomize},     {ExitToSlides, 0, kScreenSlides},
        {MainMenuTitleClicked, 0, kScreenIntro},  {BackToMainMenu, 0, kScreenMainMenu},
        {OpenSupport, 0, kScreenSupport},         {OpenResearch, 0, kScreenResearch},
        {OpenCampaignMap, 0, kScreenCampaignMap}, {RequestScreenParam, 88, kScreenTrainingMenu},
        {ShowDebriefSummary, 0, kScreenDebrief},  {ShowDebriefStats, 0, kScreenDebriefStats},
        {ShowDebriefDetails, 0, kScreenDebriefDetails},
    };
    // The main menu is shown throughout, so no row for another page can be held back as already
    // shown. BackToMainMenu makes its request even so.
    SetScreens(kScreenMainMenu);
    SetRunning(kScreenMainMenu);
    for (const auto& c : cases) {
        m_log->screens.clear();
        EXPECT_EQ(c.callback(nullptr, 514, c.parameter), 1);
        // Comparing the whole log also catches a callback that requests its screen twice.
        EXPECT_EQ(m_log->screens, std::vector<int32_t>{c.screen}) << c.screen;
    }
    // Not again when shown: the campaign pages by the current screen, the debriefing pages
    // by the screen function running (their enter or their middle).
    const struct {
        ControlCallback callback;
        int32_t current, running;
    } shown[] = {
        {OpenCampaignMap, kScreenCampaignMap, 0}, {OpenSupport, kScreenSupport, 0},
        {OpenResearch, kScreenResearch, 0},       {ShowDebriefSummary, kScreenDebrief, kScreenDebrief - 1},
        {ShowDebriefStats, kScreenDebriefStats, kScreenDebriefStats},
        {ShowDebriefDetails, kScreenDebriefDetails, kScreenDebriefDetails - 1},
    };
    // The campaign rows run function 0, so the current screen alone must hold them back. The
    // debriefing rows run either the number below the screen's (its enter) or the screen's own
    // number (its middle).
    for (const auto& c : shown) {
        m_log->screens.clear();
        SetScreens(c.current);
        SetRunning(c.running);
        c.callback(nullptr, 514, 0);
        EXPECT_TRUE(m_log->screens.empty()) << c.current;
    }
    for (uint32_t campaign : {0u, 1u, 2u}) {
        ControlCallback choose[] = {ChooseCampaign0, ChooseCampaign1, ChooseCampaign2};
        m_log->screens.clear();
        // The last row above left the debriefing's details as the current screen, so the map is
        // not the page shown when the choice asks for it.
        choose[campaign](nullptr, 514, 0);
        EXPECT_EQ(gCurrentCampaign, int32_t(campaign));
        EXPECT_EQ(m_log->screens, std::vector<int32_t>{kScreenCampaignMap});
    }
    // The choice is a global that outlives the test, so it goes back to the first campaign.
    gCurrentCampaign = 0;
}

TEST_F(CallbacksTest, TheDebriefingContinuesToItsReturnScreen)
{
    const struct {
        int32_t returnTo, next;
        bool sessionReset;
    } cases[] = {
        {kScreenTrainingMenu, kScreenMainMenu, false}, {kScreenLoadGame, kScreenMainMenu, false},
        {kScreenNetCreate, kScreenNetCreate, true},    {kScreenNetJoin, kScreenNetJoin, true},
        {kScreenCampaignMap, kScreenCampaignMap, false},
    };
    // A return to the training menu or the load screen is turned into the main menu. The two
    // network set-up screens are kept but their session is closed, and the campaign map is kept
    // with the session untouched.
    for (const auto& c : cases) {
        m_log->screens.clear();
        gDebriefReturnScreen = c.returnTo;
        // Set again for each row, since a network row leaves the session closed and would hide
        // what the next call does.
        gSessionState = kSessionSetUp;
        DebriefContinue(nullptr, 514, 0);
        EXPECT_EQ(m_log->screens, std::vector<int32_t>{c.next}) << c.returnTo;
        EXPECT_EQ(gSessionState, c.sessionReset ? kSessionClosed : kSessionSetUp) << c.returnTo;
    }
    gDebriefReturnScreen = 88;
    gSessionState = kSessionNone;
}

TEST_F(CallbacksTest, SoloOnTheCampaignMapAsksBeforeLeavingIt)
{
    CreateScreenObjects();
    SetScreens(kScreenCampaignMap);
    const struct {
        int32_t saved;
        bool yes;
        const char* question;
        std::vector<int32_t> screens;
    } cases[] = {
        {0, false, "Exit before save?", {}},
        {1, false, "Exit Campaign?", {}},
        {0, true, "Exit before save?", {kScreenSoloMenu}},
    };
    // The saved flag picks the question and the answer decides the rest: NO requests nothing
    // whichever question was asked, YES requests the solo menu.
    for (const auto& c : cases) {
        m_log->screens.clear();
        gCampaignScreen->SetSaved(c.saved);
        // Emptied before the call so that the first sound in the log belongs to this row's press.
        FreshSoundLog();
        PostYesNoAnswer(c.yes);
        SoloMenuButton(nullptr, 514, 0);
        EXPECT_STREQ(gLastShellMessageText, c.question);
        EXPECT_EQ(m_log->screens, c.screens) << c.question << c.yes;
        EXPECT_EQ(PlayedSounds().front(), 78);
    }
    // Anywhere else SOLO asks nothing.
    m_log->screens.clear();
    SetScreens(kScreenOptions);
    // The last question asked above is still in the buffer; with it cleared, an empty text
    // afterwards means that no box was opened.
    gLastShellMessageText[0] = '\0';
    SoloMenuButton(nullptr, 514, 0);
    EXPECT_EQ(m_log->screens, std::vector<int32_t>{kScreenSoloMenu});
    EXPECT_STREQ(gLastShellMessageText, "");
}

TEST_F(CallbacksTest, TheDifficultyAndTheLoadoutsCredits)
{
    // The order makes each value differ from the one before and ends on 1, the value that must
    // survive the out-of-range 7 below. The profile's copy has to follow the global.
    for (uint32_t d : {0u, 2u, 1u}) {
        SetDifficulty(nullptr, 514, d);
        EXPECT_EQ(gDifficulty, int32_t(d));
        EXPECT_EQ(gProfile->difficulty, int32_t(d));
    }
    SetDifficulty(nullptr, 514, 7);
    EXPECT_EQ(gDifficulty, 1);
    // The loadout's OK and BACK go back to their set-up screen; BACK in single player
    // gives the credits spent back.
    gTechCredits = 300;
    // 180 of the 300 credits count as spent, so BACK has something to give back.
    gTechCreditsLeft = 120;
    CustomizeOk(nullptr, 514, 0);
    EXPECT_EQ(gLoadoutConfirmed, 1);
    CustomizeBack(nullptr, 514, 0);
    EXPECT_EQ(gTechCreditsLeft, 300);
    // From here just the screens are of interest: the log gathers the four presses in order, two
    // from single player and two from the network game.
    gIsMultiplayer = 1;
    CustomizeOk(nullptr, 514, 0);
    CustomizeBack(nullptr, 514, 0);
    EXPECT_EQ(m_log->screens, (std::vector<int32_t>{kScreenLevelChoice, kScreenLevelChoice, kScreenNetSetup,
                                                    kScreenNetSetup}));
    // The network game's starting credits: a change clears the ready state once.
    {
        LocalReady local;
        gSettingsChanged = 0;
        SetGameTechCredits(500);
        EXPECT_TRUE(local.Unreadied());
        // Made ready again between the two calls, so that the second one, with the same 500, would
        // show if it cleared the state. gSettingsChanged stays 1 from the first call.
        local.Ready();
        SetGameTechCredits(500);
        EXPECT_FALSE(local.Unreadied());
        EXPECT_EQ(gTechCredits, 500);
        EXPECT_EQ(gTechCreditsLeft, 500);
        EXPECT_EQ(gSettingsChanged, 1);
    }
    // In single player the credits left only ever rise to the new start.
    gIsMultiplayer = 0;
    const struct {
        int32_t left, value, after;
    } single[] = {{100, 50, 100}, {20, 50, 50}};
    // With 100 left a new start of 50 leaves the 100 alone, while 20 left is raised to 50. The
    // start itself takes the new value both times.
    for (const auto& c : single) {
        gTechCreditsLeft = c.left;
        SetGameTechCredits(c.value);
        EXPECT_EQ(gTechCreditsLeft, c.after);
        EXPECT_EQ(gTechCredits, c.value);
    }
    gTechCredits = gTechCreditsLeft = 0;
}

TEST_F(CallbacksTest, ThePlayModesMakeTheirPlayLists)
{
    // Nothing without a player.
    EXPECT_EQ(SetCdLoopAll(nullptr, 514, 0), 1);
    CdAudio* cd = MakeCd(10);
    SetCdLoopAll(nullptr, 514, 0);
    EXPECT_EQ(cd->m_loop, 1);
    EXPECT_EQ(cd->m_random, 0);
    // Disc order without the data track: ten tracks give nine entries, and play begins at entry 0,
    // track 2.
    EXPECT_EQ(PlayList(cd), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_TRUE(Plays(cd, 0));
    SetCdLoopTrack(nullptr, 514, 0);
    // Looping one track is the state with both flags clear; m_loop stands for looping the whole
    // list.
    EXPECT_EQ(cd->m_loop, 0);
    EXPECT_EQ(cd->m_random, 0);
    cd = MakeCd(6);   // five audio tracks
    SetCdRandom(nullptr, 514, 0);
    EXPECT_EQ(cd->m_random, 1);
    EXPECT_EQ(cd->m_loop, 0);
    std::vector<int> shuffled = PlayList(cd);
    // The shuffled order cannot be foretold, so the sorted copy is compared: it proves that each
    // audio track is in the list exactly once.
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, (std::vector<int>{2, 3, 4, 5, 6}));
    EXPECT_EQ(cd->m_playIndex, 0);
    EXPECT_TRUE(Plays(cd, 0));
    // A disc without tracks keeps its list and plays nothing.
    cd = MakeCd(0);
    SetCdLoopAll(nullptr, 514, 0);
    EXPECT_EQ(cd->m_audioTrackCount, 0);
    EXPECT_NE(cd->m_mode, kCdPlaying);
}

TEST_F(CallbacksTest, TheArrowsStepThroughThePlayListWithinIt)
{
    CdAudio* cd = MakeCd(1);
    CdTrackArrow(nullptr, 514, 1);   // no play list: nothing
    EXPECT_NE(cd->m_mode, kCdPlaying);
    cd = MakeCd(5);
    cd->BuildPlayList();
    struct Step {
        // The step is passed as an unsigned parameter, so one back is uint32_t(-1).
        uint32_t arrow;
        int32_t index;
    };
    // A count of 5 gives tracks 2 to 5, entries 0 to 3. The fourth press forward stays at 3 and
    // the fourth press back stays at 0; the index does not wrap round.
    const Step steps[] = {{1, 1}, {1, 2}, {1, 3}, {1, 3}, {uint32_t(-1), 2}, {uint32_t(-1), 1}, {uint32_t(-1), 0},
                          {uint32_t(-1), 0}};
    for (const Step& s : steps) {
        // Stopped before each press, so playing afterwards is the arrow's doing. At either end the
        // index does not move, and the restart is the one sign that the press was taken.
        cd->Stop();
        CdTrackArrow(nullptr, 514, s.arrow);
        EXPECT_EQ(cd->m_playIndex, s.index);
        EXPECT_TRUE(Plays(cd, s.index)) << "the entry plays (again)";
    }
}

TEST_F(CallbacksTest, TheTrackLabelShowsTheTrackOrDashes)
{
    gShellMenus = new ShellMenus;
    gShellMenus->Build();
    CdAudio* cd = MakeCd(5);
    struct Case {
        const char* what;
        uint32_t mode;
        bool list;
        int32_t index;
        const char* text;
    };
    // The label shows the track number less one: entry 1 is track 3 and reads "2". An index
    // outside a list gives dashes, but with no list at all index 0 reads "-1".
    const Case cases[] = {
        {"not ready", kCdNotReady, true, 1, "--"},
        {"an entry", kCdPlaying, true, 1, "2"},       // track 3
        {"no entry yet", kCdStopped, true, -1, "--"},
        {"past the list", kCdStopped, true, 9, "--"},
        {"no play list", kCdStopped, false, 0, "-1"},
    };
    for (const Case& c : cases) {
        // Drops the list of the row before; rows that want one build it again.
        cd->m_audioTrackCount = 0;
        if (c.list)
            cd->BuildPlayList();
        cd->m_mode = c.mode;
        cd->m_playIndex = c.index;
        // Moves the clock a full second on, or the once-a-second limit would leave the text of the
        // row before.
        gShellTime += 1000;
        UpdateCdTrackLabel(0, 1010, 0);
        EXPECT_STREQ(GetItemText(gShellMenus->m_pCdTrackLabel), c.text) << c.what;
    }
    // Once a second.
    cd->m_playIndex = 2;
    // Half a second is too soon, so the label keeps the text of the last row although the index
    // has moved.
    gShellTime += 500;
    UpdateCdTrackLabel(0, 1010, 0);
    EXPECT_STREQ(GetItemText(gShellMenus->m_pCdTrackLabel), "-1");
}

TEST_F(CallbacksTest, AFadeStartedDuringAFadeRestoresTheLoweredVolume)
{
    FadeToCdTrack(2, 2500);   // no player: nothing
    // RemoveTimer gives 0 when it finds no such timer, so without a player the fade did not even
    // start one.
    EXPECT_EQ(gUiDispatcher->RemoveTimer(CdFadeTimer), 0);
    CdAudio* cd = MakeCd(10);
    cd->BuildPlayList();
    SetCdVolume(20000);
    FadeToCdTrack(3, 2500);
    // Frames are 16 ms apart: 160 ms lowers the volume from 20000 by 10 * 500 to 15000.
    RunFor(160);   // ten frames of 500
    EXPECT_EQ(GetCdVolume(), 15000);
    FadeToCdTrack(5, 2500);
    // The second fade takes the volume it finds as the one to restore, so the 20000 from before
    // the first fade does not come back.
    EXPECT_EQ(gCdSavedVolume, 15000);
    // The first fade was due 2340 ms into this run, so a silent player at 2480 shows that it no
    // longer starts entry 3. The next 48 ms carry the second past its own 2500.
    RunFor(2480);
    EXPECT_NE(cd->m_mode, kCdPlaying);
    Superseded();   // the notices before
    RunFor(48);
    EXPECT_TRUE(Plays(cd, 5));
    EXPECT_EQ(GetCdVolume(), 15000);
    RunFor(160);   // both fades are over
    EXPECT_EQ(GetCdVolume(), 15000);
    EXPECT_EQ(Superseded(), 0);   // entry 5 played once
    SetCdVolume(0);
}

TEST_F(CallbacksTest, TheSlidersSetTheVolumesAndTheEffectsTestSoundLastsWhileHeld)
{
    const char* thumb = "media\\dibs\\opts\\sound\\fxSlider.bmp";
    Slider across(-1, thumb, 160, 30, nullptr, 0, kSliderHorizontal, 0.0f, nullptr, nullptr);
    Slider upright(-1, thumb, 30, 160, nullptr, 0, kSliderVertical, 0.0f, nullptr, nullptr);
    float half = 0.5f, quarter = 0.25f;
    // Half of 65535 is 32767.5, cut to 32767. An upright slider counts from the other end: a
    // quarter gives three quarters of the range, 49151.
    OnCdVolumeSlider(&across, 0, &half);
    EXPECT_EQ(GetCdVolume(), 32767);
    EXPECT_EQ(gProfile->cdVolume, 32767);
    OnCdVolumeSlider(&upright, 0, &quarter);
    EXPECT_EQ(GetCdVolume(), 49151);
    // The pause menu's slider leaves the volume alone while the front end's menus exist.
    gShellMenus = new ShellMenus;
    CdSliderInGame(&across, 0, &half);
    EXPECT_EQ(GetCdVolume(), 49151);
    delete gShellMenus;
    gShellMenus = nullptr;
    // The same call now takes effect, which shows that it was the existence of the menus that held
    // it back.
    CdSliderInGame(&across, 0, &half);
    EXPECT_EQ(GetCdVolume(), 32767);
    // The effects slider: its test sound loops from the press and stops at the release.
    FreshSoundLog();
    FxSliderPress(&across, uint32_t(-1), &half);
    ASSERT_GE(gFxTestSound, 0);
    std::vector<PlayedVoice> played = m_sound.Played();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].id, 78);
    EXPECT_NE(played[0].looping, 0u);
    // Dragging changes the volume of the sound already playing: a quarter of 65535 is 16383, a
    // volume event is logged, and nothing is stopped.
    FxSliderDrag(&across, 0, &quarter);
    EXPECT_EQ(GetWaveVolume(), 16383);
    EXPECT_FALSE(m_sound.Events(HostAudioEventKind::Volume).empty());
    EXPECT_TRUE(m_sound.Events(HostAudioEventKind::Stop).empty());
    // The release stores the final volume in the profile, stops the one test sound and sets the
    // handle to -1, which means that none is playing.
    OnFxVolumeSlider(&across, 0, &half);
    EXPECT_EQ(GetWaveVolume(), 32767);
    EXPECT_EQ(gProfile->fxVolume, 32767);
    EXPECT_EQ(gFxTestSound, -1);
    EXPECT_EQ(m_sound.Events(HostAudioEventKind::Stop).size(), 1u);
    SetCdVolume(0);
    SetWaveVolume(0);
}

TEST_F(CallbacksTest, TheClosingSlidesChangeEveryThirteenSecondsThenQuit)
{
    gShellMenus = new ShellMenus;
    ShellMenus::EnterSlides(gShellMenus);
    ASSERT_NE(gShellMenus->m_pSlides[0], nullptr);
    for (int next = 1; next < 3; ++next) {
        // 12976 ms is 811 frames, just short of thirteen seconds, and the 32 ms after it reach
        // 13008, just past them. The pair pins the change to a window of two frames.
        RunFor(12976);
        EXPECT_EQ(gShellMenus->m_pSlides[next], nullptr);
        RunFor(32);
        // The slide before is gone once the next one stands, so one slide exists at a time.
        EXPECT_EQ(gShellMenus->m_pSlides[next - 1], nullptr) << next;
        ASSERT_NE(gShellMenus->m_pSlides[next], nullptr) << next;
        EXPECT_EQ(gShellMenus->m_pSlides[next]->m_visible, 1u);
    }
    EXPECT_TRUE(m_log->screens.empty());
    // The third slide has its full time as well; the quit comes at its end, where there is no
    // slide left to show.
    RunFor(13008);
    EXPECT_EQ(m_log->screens, std::vector<int32_t>{kScreenQuit});
    ShellMenus::LeaveSlides(gShellMenus);
}

}  // namespace
