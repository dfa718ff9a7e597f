// Playing and positioning: attenuations, the fade with distance, pans around the listener
// and on the screen, voices, the queue, the broadcast replay and the surround test.
#include "sound/soundman.h"

#include "host/hosttime.h"
#include "net/netgame.h"
#include "player/camera.h"
#include "player/msglog.h"
#include "sound/sound.h"
#include "soundtests.h"
#include "world/maths/util3d.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// The trig tables are built before each test because the last one reads gSineTable directly.
// TearDown clears gCurrentCamera, which some tests point at a camera on their own stack.
class SoundPlayTest : public ::testing::Test {
protected:
    void SetUp() override { BuildTrigTables(); }
    void TearDown() override
    {
        sound.Stop();
        gCurrentCamera = nullptr;
        gIsMultiplayer = 0;
    }
    // Ids 0-2: a 1-second tone with three voices and a range of 100, and two 0.1-second
    // ones without a range.
    void StartThree()
    {
        // Ids follow the order of the list. A sound without a range doesn't fade, and the single
        // voice of ids 1 and 2 means that a second play is dropped until the first ends or is
        // stopped.
        std::vector<TestSound> list = {Tone("long", 1.0f, 3, 100.0f), Tone("short", 0.1f, 1), Tone("other", 0.1f, 1)};
        StartSounds(sound, list);
        gSoundMan->LoadGroup(0);
    }
    SoundFixture sound;
};

TEST_F(SoundPlayTest, VolumesBecomeAttenuationsTruncatedTowardZero)
{
    // The cases fit (volume - 1) * 10000 cut toward zero. 0.999f is stored slightly above 0.999,
    // so the product is about -9.9999 and becomes -9, not -10.
    const struct {
        float volume;
        int32_t attenuation;
    } cases[] = {{1.0f, 0}, {0.0f, -10000}, {0.5f, -5000}, {0.999f, -9}, {0.64f, -3600}, {0.75f, -2500}};
    for (const auto& c : cases)
        EXPECT_EQ(VolumeToAttenuation(c.volume), c.attenuation) << c.volume;
}

TEST_F(SoundPlayTest, TheRangeFadesASoundAndSilencesItBeyondHalfGain)
{
    StartThree();
    // The gain is 1 - distance squared / range squared, and a gain below 0.5 counts as 0: at 70
    // units 1 - 0.49 = 0.51 still plays. A sound without a range keeps 1 even at 100000.
    struct Case {
        int16_t id;
        float distance;
        float gain;
    };
    // Range 100: 60 units is (10000 - 3600) / 10000; 71 units is 0.4959, silent.
    const Case cases[] = {{0, 0.0f, 1.0f}, {0, 60.0f, 0.64f}, {0, 70.0f, 0.51f}, {0, 71.0f, 0.0f},
                          {0, 500.0f, 0.0f}, {1, 0.0f, 1.0f}, {1, 100000.0f, 1.0f}};
    for (const Case& c : cases) {
        // DistanceGain and PlaySound take the squared distance, so 71 units go in as 5041.
        float d2 = c.distance * c.distance;
        EXPECT_FLOAT_EQ(gSoundMan->DistanceGain(c.id, d2), c.gain) << c.id << " at " << c.distance;
        sound.ClearLog();
        gSoundMan->StopAllSounds();
        gSoundMan->PlaySound(c.id, d2, 1.0f, 0.0f, 0, 0);
        std::vector<PlayedVoice> played = sound.Played();
        if (c.gain == 0.0f) {
            EXPECT_TRUE(played.empty()) << c.distance;
            continue;
        }
        ASSERT_EQ(played.size(), 1u) << c.distance;
        EXPECT_EQ(played[0].volume, VolumeToAttenuation(gSoundMan->DistanceGain(c.id, d2))) << c.distance;
    }
    // Forced, a silent sound still starts, at the floor.
    sound.ClearLog();
    gSoundMan->PlaySound(0, 71.0f * 71.0f, 1.0f, 0.0f, 0, 1);
    ASSERT_EQ(sound.Played().size(), 1u);
    EXPECT_EQ(sound.Played()[0].volume, -10000);
    // Three rows of id 0 were heard (0, 60 and 70 units) and the forced play makes four; plays
    // refused for distance aren't counted.
    EXPECT_EQ(gSoundInfo[0].m_nPlayCount, 4u);
}

TEST_F(SoundPlayTest, AVolumeOfExactlyOneIsTheMasterVolume)
{
    StartThree();
    // 1.0 is taken as a request for the master volume, 0.5 here, and gives -5000. 0.999 is used as
    // it is and bypasses the master, giving -9.
    gSoundMan->m_fMasterVolume = 0.5f;
    gSoundMan->PlaySound(1, 0.0f, 1.0f, 0.0f, 0, 0);
    gSoundMan->StopAllSounds();
    gSoundMan->PlaySound(1, 0.0f, 0.999f, 0.0f, 0, 0);
    std::vector<PlayedVoice> played = sound.Played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].volume, -5000);
    EXPECT_EQ(played[1].volume, -9);
    EXPECT_EQ(played[0].pan, 0);
}

TEST_F(SoundPlayTest, PansAroundTheListenerFollowItsHeading)
{
    FixedCamera listener;
    listener.x = 1000.0f;
    listener.z = 2000.0f;
    gCurrentCamera = &listener;
    // A full turn is 2048, so 512 is a quarter. At heading 0 the listener faces rising z and a
    // lower x is pan 10000; at 512 it faces rising x, so a place 500 along x is straight ahead.
    struct Case {
        uint16_t heading;
        float dx, dz;
        int32_t pan, frontBack;
    };
    const Case cases[] = {
        {0, 0, 500, 0, 10000},   {0, 0, -500, 0, -10000}, {0, -500, 0, 10000, 0},
        {0, 500, 0, -10000, 0},  {0, 0, 0, 0, 0},         {0, 0, 1, 0, 10000},
        {512, 500, 0, 0, 10000}, {1024, 0, 500, 0, -10000},
    };
    for (const Case& c : cases) {
        listener.heading = c.heading;
        // The height of 777 has no effect on the pan, and neither has the distance: dz 1 and dz
        // 500 give the same answer.
        const Vec3 at = {1000.0f + c.dx, 777.0f, 2000.0f + c.dz};
        int32_t pan = 1, frontBack = 1;
        GetListenerPan(&at, &pan, &frontBack);
        EXPECT_EQ(pan, c.pan) << c.heading << ": " << c.dx << ", " << c.dz;
        EXPECT_EQ(frontBack, c.frontBack) << c.heading << ": " << c.dx << ", " << c.dz;
    }
    const Vec3 far = {4000, 0, 6000};
    // The place is 3000 and 4000 away from the listener, giving 25000000. Without a camera the
    // distance is taken from the origin.
    EXPECT_EQ(DistanceSquaredToListener(far), 3000.0f * 3000.0f + 4000.0f * 4000.0f);
    gCurrentCamera = nullptr;
    EXPECT_EQ(DistanceSquaredToListener(far), 4000.0f * 4000.0f + 6000.0f * 6000.0f);
}

TEST_F(SoundPlayTest, PlaySoundAtFadesAndPansOnlyByItsFlags)
{
    StartThree();
    FixedCamera listener;
    gCurrentCamera = &listener;
    // 60 units off against a range of 100 gives a gain of 0.64, or -3600. Each flag acts alone:
    // without kSoundAttenuate the volume stays full, and without kSoundPan the sound stays
    // centred.
    const Vec3 left = {-60, 0, 0};
    struct Case {
        uint32_t flags;
        int32_t volume;
        int32_t pan;
    };
    const Case cases[] = {{0, 0, 0}, {kSoundAttenuate, -3600, 0}, {kSoundPan, 0, 10000},
                          {kSoundAttenuate | kSoundPan, -3600, 10000}};
    for (const Case& c : cases) {
        sound.ClearLog();
        gSoundMan->StopAllSounds();
        gSoundMan->PlaySoundAt(0, &left, 0.0f, c.flags, 0);
        std::vector<PlayedVoice> played = sound.Played();
        ASSERT_EQ(played.size(), 1u) << c.flags;
        EXPECT_EQ(played[0].volume, c.volume) << c.flags;
        EXPECT_EQ(played[0].pan, c.pan) << c.flags;
        EXPECT_EQ(gSoundMan->m_nLastVoice, 0);
    }
    // Out of range with the fade: nothing, unless forced.
    const Vec3 away = {0, 0, 500};
    sound.ClearLog();
    gSoundMan->PlaySoundAt(0, &away, 0.0f, kSoundAttenuate, 0);
    EXPECT_TRUE(sound.Played().empty());
}

TEST_F(SoundPlayTest, PannedInterfaceSoundsGoFromTheLeftEdgeToTheRight)
{
    StartThree();
    // The pan is (x - 0.5) * 20000 for x from 0 to 1 across the screen: 0.25 gives -5000.
    const struct {
        float x;
        int32_t pan;
    } cases[] = {{0.0f, -10000}, {0.25f, -5000}, {0.5f, 0}, {1.0f, 10000}};
    for (const auto& c : cases) {
        sound.ClearLog();
        gSoundMan->StopAllSounds();
        gSoundMan->PlayPannedSound(1, &c.x);
        std::vector<PlayedVoice> played = sound.Played();
        ASSERT_EQ(played.size(), 1u) << c.x;
        EXPECT_EQ(played[0].pan, c.pan) << c.x;
        EXPECT_EQ(played[0].volume, 0) << c.x;
        EXPECT_EQ(played[0].looping, 0u);
    }
    EXPECT_EQ(gSoundInfo[1].m_nPlayCount, 0u);   // only the world's plays are counted
}

TEST_F(SoundPlayTest, VoicesAreTakenInOrderAndAStoppedOneResumesWhereItStopped)
{
    StartThree();
    // Each play takes the lowest voice that is free. With all three in use the request is dropped
    // and m_nLastVoice becomes -1, so it has to be checked before it is used as a voice.
    for (int32_t expected : {0, 1, 2, -1}) {
        gSoundMan->PlaySound(0, 0.0f, 1.0f, 0.0f, 0, 0);
        EXPECT_EQ(gSoundMan->m_nLastVoice, expected);
    }
    EXPECT_EQ(sound.Played().size(), 3u);   // the fourth request is dropped
    EXPECT_EQ(gSoundInfo[0].m_nPlayCount, 3u);
    for (int voice = 0; voice < 3; ++voice)
        EXPECT_EQ(gSoundMan->IsSoundStillPlaying(0, voice), 1) << voice;
    EXPECT_EQ(gSoundMan->IsSoundStillPlaying(0, 3), 0);

    HostSleep(300);
    // StopSound keeps the voice's position: 300 ms at 22050 bytes a second is byte 6615. Voices 0
    // and 2 still play, so the next request gets voice 1 and continues from there.
    gSoundMan->StopSound(0, 1);
    gSoundMan->StopSound(0, 3);   // no such voice: only the debug log hears of it
    EXPECT_EQ(sound.Events(HostAudioEventKind::Stop).size(), 1u);
    EXPECT_EQ(gSoundMan->IsSoundStillPlaying(0, 1), 0);
    sound.ClearLog();
    gSoundMan->PlaySound(0, 0.0f, 1.0f, 0.0f, 0, 0);
    EXPECT_EQ(gSoundMan->m_nLastVoice, 1);
    std::vector<HostAudioEvent> starts = sound.Events(HostAudioEventKind::Play);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].position, 6615u);   // 0.3 s into 22050 bytes a second
    EXPECT_NEAR(gSoundMan->m_pSounds[0]->PlayingTimeLeft(1), 0.7f, 0.0001f);

    // A voice that played to its end starts again from the beginning.
    HostSleep(1000);
    // Voice 0 has now run for 1300 ms, past its one second, without being stopped, so its next
    // start is at byte 0.
    EXPECT_EQ(gSoundMan->IsSoundStillPlaying(0, 0), 0);
    sound.ClearLog();
    gSoundMan->PlaySound(0, 0.0f, 1.0f, 0.0f, 0, 0);
    EXPECT_EQ(gSoundMan->m_nLastVoice, 0);
    starts = sound.Events(HostAudioEventKind::Play);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].position, 0u);
}

TEST_F(SoundPlayTest, VoiceChangesReachTheirVoiceOnly)
{
    StartThree();
    gSoundMan->PlaySound(0, 0.0f, 1.0f, 0.0f, kSoundLoop, 0);
    gSoundMan->PlaySound(0, 0.0f, 1.0f, 0.0f, kSoundLoop, 0);
    sound.ClearLog();
    gSoundMan->ChangeSoundVolume(0, 0.5f, 1);
    gSoundMan->ChangeSoundPitch(0, 0.5f, 1);
    gSoundMan->ChangeSoundPitch(0, 0.0f, 0);   // 0: the recorded rate, already in use
    gSoundMan->ChangeSoundVolume(0, 0.5f, 3);
    gSoundMan->ChangeSoundPitch(0, 0.5f, -1);
    std::vector<HostAudioEvent> log = HostAudioEvents();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].kind, HostAudioEventKind::Volume);
    EXPECT_EQ(log[0].volume, -5000);
    EXPECT_EQ(log[1].kind, HostAudioEventKind::Frequency);
    EXPECT_EQ(log[1].frequency, 11025u);
    EXPECT_EQ(log[0].voice, log[1].voice);
    EXPECT_FLOAT_EQ(gSoundMan->SoundLength(0), 1.0f);
    EXPECT_FLOAT_EQ(gSoundMan->SoundLength(1), 0.1f);
    EXPECT_EQ(gSoundMan->SoundLength(3), 0.0f);   // no such sound
}

TEST_F(SoundPlayTest, TheQueueHoldsThirtyOneIdsAndRefusesAListThatDoesNotFit)
{
    StartThree();
    struct Case {
        int queued;
        int adding;
        int accepted;
    };
    // A list is accepted when the queued and added ids together are at most 31: 23 + 8 fits, 24 +
    // 8 doesn't. An empty list fits even a full queue.
    const Case cases[] = {{0, 8, 1}, {23, 8, 1}, {24, 8, 0}, {30, 1, 1}, {30, 2, 0}, {31, 1, 0}, {31, 0, 1}};
    for (const Case& c : cases) {
        sound.ClearQueue();
        for (int i = 0; i < c.queued; ++i) {
            const uint16_t one[] = {1, kSoundQueueEnd};
            ASSERT_EQ(gSoundMan->QueueSounds(one), 1);
        }
        std::vector<uint16_t> list(size_t(c.adding), 0);
        list.push_back(kSoundQueueEnd);
        EXPECT_EQ(gSoundMan->QueueSounds(list.data()), c.accepted) << c.queued << " + " << c.adding;
        EXPECT_EQ(sound.QueuedIds().size(), size_t(c.queued + (c.accepted ? c.adding : 0)));
        // The last slot keeps the end mark, so a walk through the queue stops there even when it
        // holds 31 ids.
        EXPECT_EQ(gSoundMan->m_queue[kSoundQueueLength - 1], kSoundQueueEnd);
    }
    // Only the first eight ids of a longer list count.
    sound.ClearQueue();
    // The two zeros come after the eighth id and are dropped, yet the call still answers 1, so the
    // answer doesn't tell that a list was shortened.
    const uint16_t ten[] = {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, kSoundQueueEnd};
    EXPECT_EQ(gSoundMan->QueueSounds(ten), 1);
    EXPECT_EQ(sound.QueuedIds().size(), 8u);
}

TEST_F(SoundPlayTest, AnEmptyQueueStartsAtOnceAndTheHeadMovesOnBelowAFifteenthOfASecond)
{
    StartThree();
    const uint16_t first[] = {0, 1, kSoundQueueEnd};
    const uint16_t more[] = {2, kSoundQueueEnd};
    // The first id starts at once but stays in the queue as its head while it plays, so the count
    // includes the sound being heard.
    ASSERT_EQ(gSoundMan->QueueSounds(first), 1);
    EXPECT_EQ(sound.PlayedIds(), std::vector<int>{0});
    ASSERT_EQ(gSoundMan->QueueSounds(more), 1);   // a busy queue restarts nothing
    EXPECT_EQ(sound.PlayedIds(), std::vector<int>{0});
    EXPECT_EQ(gSoundMan->m_nQueueCount, 3);
    // The head is a second long: at 0.8 s it has 0.2 s left, at 0.9 s only 0.1 s.
    HostSleep(800);
    // The head stays with 0.2 s left and gives way with 0.1 s left, so the next sound starts
    // before the head has run out.
    gSoundMan->UpdateSoundQueue();
    EXPECT_EQ(sound.QueuedIds(), (std::vector<int>{0, 1, 2}));
    HostSleep(100);
    gSoundMan->UpdateSoundQueue();
    EXPECT_EQ(sound.QueuedIds(), (std::vector<int>{1, 2}));
    EXPECT_EQ(sound.PlayedIds(), (std::vector<int>{0, 1}));
    EXPECT_EQ(gSoundMan->m_nQueueCount, 2);
    EXPECT_EQ(sound.DrainQueue(), std::vector<int>{2});
    EXPECT_EQ(gSoundMan->m_nQueueCount, 0);
    gSoundMan->UpdateSoundQueue();   // an empty queue does nothing
    EXPECT_EQ(sound.PlayedIds().size(), 3u);
    // Stopping everything empties the entries but leaves the count until it is cleared.
    ASSERT_EQ(gSoundMan->QueueSounds(first), 1);
    gSoundMan->StopAllSounds();
    EXPECT_TRUE(sound.QueuedIds().empty());
    EXPECT_EQ(gSoundMan->m_nQueueCount, 2);
    gSoundMan->ClearSoundQueue();
    EXPECT_EQ(gSoundMan->m_nQueueCount, 0);
}

TEST_F(SoundPlayTest, TheLastBroadcastPlaysAgainWithItsBannerUnlessItStillPlays)
{
    StartThree();
    gLastBillboardTime = 6;
    ClearBanner();
    gSoundMan->ReplayBroadcastMessage();   // none yet
    EXPECT_TRUE(sound.Played().empty());
    gSoundMan->m_nBroadcastSound = 1;
    gSoundMan->ReplayBroadcastMessage();
    EXPECT_EQ(sound.PlayedIds(), std::vector<int>{1});
    EXPECT_EQ(gBannerShown, 1);
    // In whole numbers 6000 / 32 is 187: ticks of 32 ms, with the remainder dropped.
    EXPECT_EQ(gBannerEndTick - gBannerStartTick, 6 * 1000 / 32);   // six seconds of ticks
    gSoundMan->ReplayBroadcastMessage();   // still playing
    EXPECT_EQ(sound.PlayedIds().size(), 1u);
    // 200 ms is past the end of the 0.1 s sound, so from here only the network flag can hold the
    // replay back; with the flag cleared the same call plays.
    HostSleep(200);
    gIsMultiplayer = 1;
    gSoundMan->ReplayBroadcastMessage();
    EXPECT_EQ(sound.PlayedIds().size(), 1u);
    gIsMultiplayer = 0;
    gSoundMan->ReplayBroadcastMessage();
    EXPECT_EQ(sound.PlayedIds().size(), 2u);
    gSoundMan->ClearSoundQueue();
    EXPECT_EQ(gSoundMan->m_nBroadcastSound, -1);
    gLastBillboardTime = 0;
}

TEST_F(SoundPlayTest, TheSurroundTestCirclesSoundSeventyFiveAroundTheListener)
{
    std::vector<TestSound> list;
    // 75 fillers take ids 0 to 74, so that the surround sound gets id 75, the one
    // StartSurroundTest plays.
    for (int id = 0; id < 75; ++id)
        list.push_back(Tone("t" + std::to_string(id), 0.05f));
    list.push_back(Tone("around", 0.5f, 1, 0.0f, kSoundSurround));
    StartSounds(sound, list);
    gSoundMan->LoadGroup(0);
    Sound* around = gSoundMan->GetSound(75);
    ASSERT_NE(around, nullptr);
    ASSERT_EQ(around->m_bSurround, 1);
    gSoundMan->StepSurroundTest();   // not playing: nothing moves
    gSoundMan->StartSurroundTest();
    std::vector<PlayedVoice> played = sound.Played();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].id, 75);
    EXPECT_EQ(played[0].looping, 1u);
    // Each step moves it 20 of 2048 around (at step 0 fully right and behind).
    auto* surround = static_cast<DolbySound*>(around);
    for (int step = 0; step < 3; ++step) {
        // The place is worked out before the call because StepSurroundTest moves the counter on.
        // At 20 of 2048 a step, a circle takes 102.4 steps.
        int a = int(gSurroundTestStep * 20 % 2048);
        gSoundMan->StepSurroundTest();
        void* p1 = nullptr;
        void* p2 = nullptr;
        uint32_t n1 = 0, n2 = 0;
        ASSERT_EQ(HostLockSoundBuffer(surround->m_pVoices[0], 0, 400, &p1, &n1, &p2, &n2), HOST_S_OK);
        const auto* frames = static_cast<const int16_t*>(p1);
        int16_t expectLeft = 0;
        int16_t expectRight = 0;
        // The counter runs for the whole program, so the place may be anywhere on the
        // circle; the positioner takes places off its square at the nearest edge.
        float x = std::clamp(gSineTable[a], 0.0f, 1.0f);
        // The cosine is read from the sine table a quarter turn (512) further on, wrapped by the
        // mask. At a = 0, x is 0 and z is 1, which leaves the left silent and the right at half.
        float z = std::clamp(gSineTable[(a + 512) & 2047], 0.0f, 1.0f);
        float behind = z > 0.5f ? 1.0f - (z - 0.5f) : 1.0f;
        for (int i = 0; i < 100; ++i) {
            int16_t source = surround->m_pMonoSamples[i];
            // Exact equality is checked, so the two gains are multiplied together before the
            // source is; another order of the float products could round differently and cut to
            // another integer.
            expectLeft = int16_t(float(source) * (std::min(1.0f, 2.0f * x) * behind));
            expectRight = int16_t(float(source) * (std::min(1.0f, 2.0f * (1.0f - x)) * behind));
            EXPECT_EQ(frames[2 * i], expectLeft) << step << " " << i;
            EXPECT_EQ(frames[2 * i + 1], expectRight) << step << " " << i;
        }
        HostUnlockSoundBuffer(surround->m_pVoices[0], p1, 0, nullptr, 0);
    }
    gSoundMan->StopSurroundTest();
    EXPECT_EQ(gSoundMan->IsSoundStillPlaying(75, 0), 0);
}

}  // namespace
