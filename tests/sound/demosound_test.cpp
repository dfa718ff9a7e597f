// The demo's sounds as the game plays them: its table and groups 0 and 1 loaded, a click
// panned to the left, the surround test circling the listener, then the streamed briefing;
// the null device's capture holds each at its time with its left-right balance, and SDL's
// disk driver is given the same sound through the sdl device.
#include "sound/soundman.h"

#include "host/hosttime.h"
#include "platform/archive.h"
#include "sound/sound.h"
#include "sound/soundstream.h"
#include "support/process.h"
#include "support/soundfixture.h"
#include "world/maths/util3d.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

constexpr int16_t kClick = 78;
constexpr int16_t kSurround = 75;
constexpr int16_t kBriefing = 101;

class DemoSoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BuildTrigTables();
        ASSERT_NE(getcwd(m_oldDir, sizeof m_oldDir), nullptr);
        ASSERT_EQ(chdir(TESSAROK_DEMO_DIR), 0);
        LoadArchiveDirectories();
    }
    void TearDown() override
    {
        DestroySoundMan();
        HostSetAudioCapture(nullptr);
        FreeArchiveDirectories();
        CloseArchiveFiles();
        EXPECT_EQ(chdir(m_oldDir), 0);
    }

    // One frame of the program: the time passes and the streams are pumped.
    static void Frame()
    {
        HostSleep(20);
        if (IsStreamPlaying())
            UpdateStreamedSounds();
    }

    // The script: at 0 the click at a quarter of the screen; from 200 ms the surround test
    // for a second; at 1300 ms the briefing, pumped until it is over.
    static void PlayScript()
    {
        ASSERT_NE(gSoundMan, nullptr);
        gSoundMan->LoadGroup(0);
        gSoundMan->LoadGroup(1);
        const float quarter = 0.25f;
        gSoundMan->PlayPannedSound(kClick, &quarter);
        for (int t = 20; t <= 200; t += 20)
            Frame();
        gSoundMan->StartSurroundTest();
        for (int t = 220; t <= 1200; t += 20) {
            Frame();
            gSoundMan->StepSurroundTest();
        }
        gSoundMan->StopSurroundTest();
        for (int t = 1220; t <= 1300; t += 20)
            Frame();
        gSoundMan->PlaySound(kBriefing, 0.0f, 1.0f, 0.0f, 0, 0);
        for (int frame = 0; frame < 300 && (frame == 0 || IsStreamPlaying()); ++frame)
            Frame();
    }

    char m_oldDir[4096] = {};
};

TEST_F(DemoSoundTest, TheDemoTableNamesEveryIdAndItsGroupsLoad)
{
    CreateSoundMan();
    ASSERT_NE(gSoundMan, nullptr);
    EXPECT_EQ(gSoundMan->m_nReady, 1u);
    for (int id : {47, 77, 78, 79, 90, 100})
        EXPECT_EQ(gSoundInfo[id].m_nGroup, 1) << id;
    EXPECT_EQ(gSoundInfo[kSurround].m_nKind, kSoundSurround);
    EXPECT_EQ(gSoundInfo[kBriefing].m_nKind, kSoundStreamed);
    EXPECT_STREQ(gSoundInfo[18].m_szName, "explosion18");
    EXPECT_STREQ(gSoundInfo[19].m_szName, "minelayer19");   // the run took one id
    EXPECT_STREQ(gSoundInfo[671].m_szName, "spare671");
    gSoundMan->LoadGroup(0);
    gSoundMan->LoadGroup(1);
    Sound* around = gSoundMan->GetSound(kSurround);
    ASSERT_NE(around, nullptr);
    EXPECT_EQ(around->m_bSurround, 1);
    ASSERT_NE(gSoundMan->GetSound(kBriefing), nullptr);
    EXPECT_FLOAT_EQ(gSoundMan->SoundLength(kBriefing), 3.0f);
    for (int id : {47, 77, 78, 79, 90, 100})
        EXPECT_NE(gSoundMan->GetSound(int16_t(id)), nullptr) << id;
    EXPECT_EQ(gSoundMan->GetSound(18), nullptr);   // group 5 is the mission's
    gSoundMan->LoadGroup(5);
    for (int id = 0; id < kSoundCount; ++id) {
        if (gSoundInfo[id].m_nGroup == 5) {
            EXPECT_NE(gSoundMan->GetSound(int16_t(id)), nullptr) << id;
        }
    }
}

TEST_F(DemoSoundTest, TheCaptureHoldsTheClickTheCirclingTestAndTheBriefingAtTheirTimes)
{
    TempDir dir;
    HostSetAudioCapture(dir.File("demo.wav").c_str());
    uint32_t start = HostPeekTimeMs();
    CreateSoundMan();
    PlayScript();
    const std::string briefing = gSoundInfo[kBriefing].m_szWavePath;
    DestroySoundMan();
    std::vector<int16_t> mix;
    ASSERT_TRUE(ReadCapturedMix(dir.File("demo.wav"), &mix));
    auto at = [](int ms) { return size_t(ms) * 441 / 10; };
    // The click: on the left, the right 50 hundredths of a decibel down.
    int clickLeft = PeakOf(mix, 0, 0, at(60));
    int clickRight = PeakOf(mix, 1, 0, at(60));
    EXPECT_GT(clickLeft, 20000);
    EXPECT_LT(clickRight * 100, clickLeft);
    EXPECT_EQ(PeakOf(mix, 0, at(80), at(200)), 0);
    // The surround test starts fully right and behind and swings to the left a quarter turn
    // (25.6 frames) later.
    int earlyLeft = PeakOf(mix, 0, at(230), at(300));
    int earlyRight = PeakOf(mix, 1, at(230), at(300));
    int lateLeft = PeakOf(mix, 0, at(700), at(760));
    int lateRight = PeakOf(mix, 1, at(700), at(760));
    EXPECT_GT(earlyRight, 5000);
    EXPECT_GT(earlyRight, 2 * earlyLeft);
    EXPECT_GT(lateLeft, 10000);
    EXPECT_GT(lateLeft, 10 * lateRight);
    EXPECT_EQ(PeakOf(mix, 0, at(1230), at(1300)), 0);   // stopped
    // The briefing: centred (both sides alike) from its first pump for three seconds.
    std::vector<HostAudioEvent> starts;
    for (const HostAudioEvent& e : HostAudioEvents())
        if (e.kind == HostAudioEventKind::Play && e.name == briefing)
            starts.push_back(e);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].ms - start, 1320u);
    size_t from = size_t(starts[0].frame);
    int different = 0;
    for (size_t f = from; f < from + at(2400); ++f)
        different += mix[2 * f] != mix[2 * f + 1];
    EXPECT_EQ(different, 0);
    EXPECT_GT(PeakOf(mix, 0, from, from + at(500)), 10000);
    EXPECT_GT(PeakOf(mix, 0, from + at(2000), from + at(2400)), 10000);
}

TEST_F(DemoSoundTest, TheSdlDeviceOnTheDiskDriverWritesTheSameSounds)
{
    TempDir dir;
    std::string raw = dir.File("sdl.raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    HostSetVirtualClock(false);   // the disk driver takes the sound in real time
    gSoundMan = new SoundMan(nullptr, HostAudioDriver::Sdl);
    bool opened = gSoundMan->m_nReady == 1;
    if (opened)
        PlayScript();
    DestroySoundMan();
    HostSetVirtualClock(true);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    ASSERT_TRUE(opened);
    FILE* f = fopen(raw.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<int16_t> mix;
    uint8_t pair[2];
    while (fread(pair, 1, 2, f) == 2)
        mix.push_back(int16_t(uint16_t(pair[0] | pair[1] << 8)));
    fclose(f);
    ASSERT_GT(mix.size(), size_t(2 * 44100 * 3));
    // The first sound is the click on the left.
    size_t first = 0;
    while (first < mix.size() / 2 && mix[2 * first] == 0 && mix[2 * first + 1] == 0)
        ++first;
    ASSERT_LT(first, mix.size() / 2);
    EXPECT_GT(PeakOf(mix, 0, first, first + 2205), 20 * PeakOf(mix, 1, first, first + 2205));
    // Somewhere later, the briefing: 100 ms of sound alike on both sides.
    bool centred = false;
    for (size_t f0 = first + 44100; f0 + 4410 < mix.size() / 2 && !centred; f0 += 2205) {
        bool same = PeakOf(mix, 0, f0, f0 + 4410) > 10000;
        for (size_t i = f0; same && i < f0 + 4410; ++i)
            same = mix[2 * i] == mix[2 * i + 1];
        centred = same;
    }
    EXPECT_TRUE(centred);
}

}  // namespace
