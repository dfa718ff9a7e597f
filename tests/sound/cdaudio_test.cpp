// The CD player over a folder of track files on the null audio device, in virtual time: the
// play list and its seven-second rule, where each entry ends, the play modes, requests
// outside the list, the wait for a disc, the error texts, and the two gains.
#include "sound/cdaudio.h"

#include "content/kitfile.h"
#include "host/hostaudio.h"
#include "host/hostmusic.h"
#include "host/hostsys.h"
#include "host/hosttime.h"
#include "host/hostwindow.h"
#include "support/mediafixture.h"
#include "support/process.h"
#include "support/soundfixture.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kStepMs = 20;
constexpr size_t kFramesPerMs = 44100 / 1000 + 1;   // a little over, to stay inside a window

struct Notice {
    uint32_t ms;      // from the device's start
    uintptr_t flags;
    int32_t index;    // the player's entry once it was handled
};

class CdAudioTest : public testing::Test {
protected:
    void SetUp() override
    {
        HostSetMusicFolder(m_dir.File("music").c_str());
        HostSetMusicGain(65535);
        HostSetEffectsGain(65535);
        Drain();
    }
    void TearDown() override
    {
        ShutdownCdAudio();
        CloseDevice();
        HostSetMusicFolder(nullptr);
        HostSetMusicGain(65535);
        HostSetEffectsGain(65535);
        Drain();
    }

    // The null device, its mix captured when asked.
    void OpenDevice(bool capture = false)
    {
        HostSetAudioCapture(capture ? m_dir.File("mix.wav").c_str() : nullptr);
        ASSERT_EQ(HostCreateAudio(HostAudioDriver::Null, &m_audio), HOST_S_OK);
        m_start = HostPeekTimeMs();
    }
    // Closes the device; the captured mix, when there was one.
    std::vector<int16_t> CloseDevice()
    {
        ShutdownCdAudio();
        std::vector<int16_t> mix;
        if (!m_audio)
            return mix;
        HostReleaseAudio(m_audio);
        m_audio = nullptr;
        HostSetAudioCapture(nullptr);
        ReadCapturedMix(m_dir.File("mix.wav"), &mix);
        return mix;
    }
    void Tracks(const std::vector<float>& seconds) { ASSERT_TRUE(WriteTestTracks(m_dir.File("music"), seconds)); }
    std::string TrackFile(int n) const
    {
        char name[32];
        snprintf(name, sizeof name, "music/track%02d.flac", n);
        return m_dir.File(name);
    }

    // The main loop's part for ms of virtual time: notifications go to the player as the
    // window procedure hands them on, timers run.
    void Run(uint32_t ms)
    {
        for (uint32_t t = 0; t < ms; t += kStepMs) {
            HostSleep(kStepMs);
            HostMsg msg;
            while (HostPeekMessage(&msg, PM_REMOVE)) {
                if (msg.message == MM_MCINOTIFY) {
                    if (gCdAudio)
                        gCdAudio->OnNotify(msg.wParam, msg.lParam);
                    m_notices.push_back(Notice{HostPeekTimeMs() - m_start, msg.wParam, gCdAudio ? gCdAudio->CurrentIndex() : -9});
                } else {
                    HostDispatchMessage(&msg);
                }
            }
        }
    }
    std::vector<Notice> Successes() const
    {
        std::vector<Notice> done;
        for (const Notice& n : m_notices)
            if (n.flags == HOST_MUSIC_NOTIFY_SUCCESSFUL)
                done.push_back(n);
        return done;
    }
    static void Drain()
    {
        HostMsg msg;
        while (HostPeekMessage(&msg, PM_REMOVE)) {
        }
    }
    static std::vector<int> PlayList()
    {
        std::vector<int> list;
        for (int i = 0; gCdAudio && i < gCdAudio->m_audioTrackCount; ++i)
            list.push_back(gCdAudio->m_playList[i]);
        return list;
    }
    uint32_t Now() const { return HostPeekTimeMs() - m_start; }
    // The pitch heard between two times (ms from the device's start).
    static double HeardHz(const std::vector<int16_t>& mix, uint32_t fromMs, uint32_t toMs)
    {
        return ToneHz(mix, 0, size_t(fromMs) * kFramesPerMs, size_t(toMs) * 44100 / 1000);
    }

    TempDir m_dir;
    HostAudio* m_audio = nullptr;
    uint32_t m_start = 0;
    std::vector<Notice> m_notices;
};

constexpr double kHzTolerance = 6.0;

TEST_F(CdAudioTest, ThePlayListHoldsTheAudioTracksOfSevenSecondsOrMoreInTrackOrder)
{
    struct Case {
        const char* name;
        std::vector<float> seconds;   // by track number; 0 no file
        std::vector<int> garbage;     // tracks whose file is no sound
        bool folder;
        int started;
        std::vector<int> list;
    };
    const Case cases[] = {
        {"data track 1, audio 2-10", {0, 0, 7, 7, 7, 7, 7, 7, 7, 7, 7}, {}, true, 1, {2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"6 s left out, 7 s kept", {0, 6, 7, 6.9f, 7.2f}, {}, true, 1, {2, 4}},
        {"a file that does not decode is a data track", {0, 7, 0, 7}, {2}, true, 1, {1, 3}},
        {"only short tracks", {0, 3, 5}, {}, true, 0, {}},
        {"only files that do not decode", {}, {1, 2}, true, 0, {}},
        {"an empty folder", {}, {}, true, 0, {}},
        {"no folder", {}, {}, false, 0, {}},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(m_dir.File("music"));
        if (c.folder)
            std::filesystem::create_directories(m_dir.File("music"));
        Tracks(c.seconds);
        for (int n : c.garbage) {
            ASSERT_TRUE(kit::WriteTextFile(TrackFile(n), "these bytes are no sound at all"));
        }
        OpenDevice();
        EXPECT_EQ(StartCdAudio(0), c.started) << c.name;
        ASSERT_NE(gCdAudio, nullptr) << c.name;
        EXPECT_EQ(PlayList(), c.list) << c.name;
        EXPECT_EQ(gCdAudio->m_mode, c.started ? kCdPlaying : kCdNotReady) << c.name;
        if (c.started) {
            EXPECT_EQ(gCdAudio->CurrentIndex(), 0) << c.name;
        }
        // Without a disc a request plays nothing and says nothing went wrong.
        if (!c.started) {
            EXPECT_EQ(gCdAudio->PlayTrack(0), 0) << c.name;
        }
        CloseDevice();
        EXPECT_EQ(gCdAudio, nullptr);
    }
}

TEST_F(CdAudioTest, AnEntryEndsAtTheNextTrackAndTheLastPlaysOnThroughTheLastTrack)
{
    // Tracks 2 (7 s) and 3 (8 s) are the list; track 4 (6 s) is too short to be an entry,
    // so the last entry plays on through it.
    Tracks({0, 0, 7, 8, 6});
    OpenDevice(true);
    ASSERT_EQ(StartCdAudio(0), 1);
    gCdAudio->m_loop = 1;
    Run(30000);
    std::vector<int16_t> mix = CloseDevice();
    const std::vector<Notice> ends = Successes();
    ASSERT_GE(ends.size(), 2u);
    EXPECT_NEAR(double(ends[0].ms), 7000.0, 60.0);
    EXPECT_EQ(ends[0].index, 1);
    EXPECT_NEAR(double(ends[1].ms), 7000.0 + 8000.0 + 6000.0, 120.0);
    EXPECT_EQ(ends[1].index, 0);   // the loop starts again at entry 0
    EXPECT_NEAR(HeardHz(mix, 500, 6500), TestTrackHz(2), kHzTolerance);
    EXPECT_NEAR(HeardHz(mix, 7500, 14500), TestTrackHz(3), kHzTolerance);
    EXPECT_NEAR(HeardHz(mix, 15500, 20500), TestTrackHz(4), kHzTolerance);
    EXPECT_NEAR(HeardHz(mix, 21500, 27500), TestTrackHz(2), kHzTolerance);
}

TEST_F(CdAudioTest, EachPlayModeGoesOnFromAFinishedEntryInItsOwnWay)
{
    struct Case {
        const char* name;
        int32_t loop, random;
        std::vector<int32_t> indices;   // the entry after each end
    };
    const Case cases[] = {
        {"one track", 0, 0, {1, 1, 1}},
        {"in order, wrapping", 1, 0, {2, 0, 1}},
        {"shuffled, wrapping", 0, 1, {2, 0, 1}},
    };
    Tracks({0, 7, 7, 7});
    for (const Case& c : cases) {
        m_notices.clear();
        OpenDevice();
        ASSERT_EQ(StartCdAudio(1), 1) << c.name;
        gCdAudio->m_loop = c.loop;
        gCdAudio->m_random = c.random;
        Run(3 * 7000 + 200);
        std::vector<int32_t> indices;
        for (const Notice& n : Successes())
            indices.push_back(n.index);
        EXPECT_EQ(indices, c.indices) << c.name;
        EXPECT_EQ(gCdAudio->m_mode, kCdPlaying) << c.name;
        CloseDevice();
    }
}

TEST_F(CdAudioTest, AShuffledListHoldsEveryAudioTrackOnce)
{
    Tracks({0, 0, 7, 0, 7, 7, 7, 7, 0, 7, 7, 7});
    OpenDevice();
    ASSERT_EQ(StartCdAudio(0), 1);
    const std::vector<int> ordered = PlayList();
    bool differs = false;
    for (uint32_t seed : {1u, 2u, 77u, 12345u}) {
        HostSrand(seed);
        gCdAudio->m_playIndex = 3;
        gCdAudio->ShufflePlayList();
        EXPECT_EQ(gCdAudio->CurrentIndex(), 0);
        std::vector<int> shuffled = PlayList();
        differs = differs || shuffled != ordered;
        std::sort(shuffled.begin(), shuffled.end());
        EXPECT_EQ(shuffled, ordered) << seed;
    }
    EXPECT_TRUE(differs);
    gCdAudio->BuildPlayList();
    EXPECT_EQ(PlayList(), ordered);
}

TEST_F(CdAudioTest, ARequestOutsideTheListPlaysTheCurrentEntryAndNoneWithoutAList)
{
    Tracks({0, 7, 7, 7, 7, 7, 7, 7, 7, 7});
    OpenDevice(true);
    ASSERT_EQ(StartCdAudio(3), 1);
    EXPECT_EQ(gCdAudio->CurrentIndex(), 3);
    EXPECT_EQ(gCdAudio->PlayTrack(12), 0);   // nine entries: the current plays again
    EXPECT_EQ(gCdAudio->CurrentIndex(), 3);
    Run(1000);
    // A disc of four tracks and a mission's request for an entry of 5 to 9.
    std::filesystem::remove_all(m_dir.File("music"));
    Tracks({0, 7, 7, 7, 7});
    ASSERT_EQ(StartCdAudio(2), 1);
    const uint32_t mission = Now();
    gCdAudio->PlayTrack(HostRand() % 5 + 5);
    EXPECT_EQ(gCdAudio->CurrentIndex(), 2);
    Run(1000);
    // Tracks read again and no list built yet (entry -1): nothing to play.
    EXPECT_EQ(gCdAudio->Stop(), 0u);
    EXPECT_EQ(gCdAudio->ReadTracks(), 4);
    EXPECT_EQ(gCdAudio->CurrentIndex(), -1);
    const uint32_t unlisted = Now();
    EXPECT_EQ(gCdAudio->PlayTrack(-1), 0);
    EXPECT_EQ(gCdAudio->m_mode, kCdStopped);
    Run(1000);
    std::vector<int16_t> mix = CloseDevice();
    EXPECT_NEAR(HeardHz(mix, 200, 900), TestTrackHz(4), kHzTolerance);
    EXPECT_NEAR(HeardHz(mix, mission + 100, mission + 900), TestTrackHz(3), kHzTolerance);
    EXPECT_EQ(HeardHz(mix, unlisted + 100, unlisted + 900), 0.0);
}

TEST_F(CdAudioTest, TheWaitStartsTheMusicWithinHalfASecondOfTheFolderAppearingAndEnds)
{
    OpenDevice();
    ASSERT_EQ(StartCdAudio(0), 0);
    gCdAudio->m_random = 1;
    StartCdWaitThread();
    EXPECT_EQ(gCdWaitRun, 1);
    EXPECT_NE(gCdWaitHandle, 0u);
    Run(1300);
    EXPECT_EQ(gCdAudio->m_mode, kCdNotReady);
    Tracks({0, 0, 7, 7});
    const uint32_t inserted = Now();
    uint32_t started = 0;
    for (int i = 0; i < 60 && !started; ++i) {
        Run(kStepMs);
        if (gCdAudio->m_mode == kCdPlaying)
            started = Now();
    }
    ASSERT_NE(started, 0u);
    EXPECT_LE(started - inserted, 520u);
    EXPECT_EQ(gCdWaitRun, 0);
    EXPECT_EQ(gCdWaitHandle, 0u);
    EXPECT_EQ(gCdAudio->CurrentIndex(), 0);
    std::vector<int> list = PlayList();
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, (std::vector<int>{2, 3}));

    // Stopped, or with the player gone, the wait ends at once.
    StartCdWaitThread();
    StopCdWaitThread();
    EXPECT_EQ(gCdWaitRun, 0);
    EXPECT_EQ(gCdWaitHandle, 0u);
    StartCdWaitThread();
    ShutdownCdAudio();
    EXPECT_EQ(gCdWaitHandle, 0u);
    EXPECT_EQ(gCdWaitRun, 0);
}

TEST_F(CdAudioTest, ErrorsKeepTheirCodeAndText)
{
    // No sound device: no music device either, and nothing plays.
    Tracks({0, 7, 7});
    EXPECT_EQ(StartCdAudio(0), 0);
    EXPECT_EQ(gCdAudio->m_open, 0);
    EXPECT_EQ(gCdAudio->PlayTrack(0), 0);
    EXPECT_EQ(gCdAudio->OpenDevice("cdaudio"), 0u);
    EXPECT_EQ(gCdAudio->m_lastError, 266);
    EXPECT_STREQ(gCdAudio->m_errorText, "Error 266: There is no sound device to play the music through.");
    EXPECT_EQ(gCdAudio->OpenDevice("waveaudio"), 0u);
    EXPECT_STREQ(gCdAudio->m_errorText, "Error 263: There is no device of that type.");
    // A track that stops decoding after the list was made is a data track by then.
    OpenDevice();
    ASSERT_EQ(StartCdAudio(0), 1);
    ASSERT_EQ(gCdAudio->Stop(), 0u);
    ASSERT_TRUE(kit::WriteTextFile(TrackFile(2), "no longer a sound"));
    EXPECT_EQ(gCdAudio->PlayTrack(1), 262);
    EXPECT_EQ(gCdAudio->m_lastError, 262);
    EXPECT_STREQ(gCdAudio->m_errorText, "Error 262: Cannot play DATA tracks.");
    gCdAudio->SetError(999, nullptr);
    EXPECT_STREQ(gCdAudio->m_errorText, "Error 999: Unknown Error.");
}

TEST_F(CdAudioTest, AFileShorterThanItStatesEndsItsEntryEarlyAndTheNextFollows)
{
    Tracks({0, 8, 7});
    // The first track's file cut to half: its header still says 8 seconds.
    std::filesystem::resize_file(TrackFile(1), std::filesystem::file_size(TrackFile(1)) / 2);
    OpenDevice(true);
    ASSERT_EQ(StartCdAudio(0), 1);
    EXPECT_EQ(PlayList(), (std::vector<int>{1, 2}));
    gCdAudio->m_loop = 1;
    Run(9000);
    std::vector<int16_t> mix = CloseDevice();
    const std::vector<Notice> ends = Successes();
    ASSERT_FALSE(ends.empty());
    EXPECT_GT(ends[0].ms, 2500u);
    EXPECT_LT(ends[0].ms, 5000u);
    EXPECT_EQ(ends[0].index, 1);
    EXPECT_NEAR(HeardHz(mix, ends[0].ms + 200, ends[0].ms + 3000), TestTrackHz(2), kHzTolerance);
}

TEST_F(CdAudioTest, TheCdVolumeIsTheMusicGainAndTheWaveVolumeTheEffectsGain)
{
    struct Case {
        uint16_t cd, wave;
        bool effects;   // an effects sound plays, else the music
        int peak;
    };
    const Case cases[] = {
        {65535, 0, false, 16383},
        {32768, 65535, false, 8191},
        {0, 65535, false, 0},
        {0, 65535, true, 16383},
        {65535, 16384, true, 4095},
    };
    Tracks({0, 7});
    for (const Case& c : cases) {
        OpenDevice(true);
        SetCdVolume(c.cd);
        SetWaveVolume(c.wave);
        EXPECT_EQ(GetCdVolume(), c.cd);
        EXPECT_EQ(GetWaveVolume(), c.wave);
        HostSoundBuffer* effect = nullptr;
        if (c.effects) {
            HostWaveFormat format;
            format.formatTag = HOST_WAVE_FORMAT_PCM;
            format.channels = 1;
            format.bitsPerSample = 16;
            format.samplesPerSec = 8000;
            format.blockAlign = 2;
            format.avgBytesPerSec = 16000;
            std::vector<int16_t> tone = kit::Tone(8000, 1.0f, 300.0f, 0.5f);
            HostSoundBufferDesc desc;
            desc.format = &format;
            desc.bufferBytes = uint32_t(tone.size() * 2);
            desc.name = "effect";
            ASSERT_EQ(HostCreateSoundBuffer(m_audio, &desc, &effect), HOST_S_OK);
            void *p1 = nullptr, *p2 = nullptr;
            uint32_t n1 = 0, n2 = 0;
            ASSERT_EQ(HostLockSoundBuffer(effect, 0, desc.bufferBytes, &p1, &n1, &p2, &n2), HOST_S_OK);
            memcpy(p1, tone.data(), n1);
            HostUnlockSoundBuffer(effect, p1, n1, p2, n2);
            HostPlaySoundBuffer(effect, HOST_SOUND_PLAY_LOOPING);
        } else {
            ASSERT_EQ(StartCdAudio(0), 1);
        }
        Run(500);
        if (effect)
            HostReleaseSoundBuffer(effect);
        std::vector<int16_t> mix = CloseDevice();
        EXPECT_NEAR(PeakOf(mix, 0, 4410, 22050), c.peak, 300) << c.cd << " " << c.wave << " " << c.effects;
    }
    // The volumes found at start are put back at the end.
    SetCdVolume(1000);
    SetWaveVolume(2000);
    EXPECT_EQ(InitMixerVolumes(), 1);
    SetCdVolume(5);
    SetWaveVolume(6);
    RestoreMixerVolumes();
    EXPECT_EQ(GetCdVolume(), 1000);
    EXPECT_EQ(GetWaveVolume(), 2000);
}

}  // namespace
