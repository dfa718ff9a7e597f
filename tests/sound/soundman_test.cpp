// The sound manager's groups and device: loading once, reloading with the surround switch,
// entries that never load, no device at all, and ids outside the table.
#include "sound/soundman.h"

#include "net/netgame.h"
#include "shell/profile.h"
#include "sound/sound.h"
#include "sound/soundstream.h"
#include "soundtests.h"
#include "world/maths/util3d.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

class SoundManTest : public ::testing::Test {
protected:
    // One test points gProfile at a PlayerProfile on its own stack, so the pointer is cleared here
    // for the tests that follow, also when an ASSERT ends the test early.
    void TearDown() override
    {
        sound.Stop();
        gProfile = nullptr;
    }
    SoundFixture sound;
};

TEST_F(SoundManTest, AGroupLoadsOnceAndReloadsWithTheSurroundSwitch)
{
    StartSounds(sound, {Tone("plain", 0.1f, 2), Tone("around", 0.1f, 1, 0.0f, kSoundSurround),
                        {{"menu", "menu", 1, 0.0f, 1, 0}, SoundFixture::ToneWave(0.1f)}});
    gSoundMan->LoadGroup(0);
    EXPECT_EQ(gSoundMan->IsGroupLoaded(0), 1);
    EXPECT_EQ(gSoundMan->IsGroupLoaded(1), 0);
    Sound* plain = gSoundMan->GetSound(0);
    Sound* around = gSoundMan->GetSound(1);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(around, nullptr);
    EXPECT_EQ(gSoundMan->GetSound(2), nullptr);   // group 1 is not loaded
    EXPECT_EQ(around->m_bSurround, 1);            // no profile: the surround form
    EXPECT_EQ(plain->m_fRangeSquared, 0.0f);
    EXPECT_EQ(plain->m_pWaveImage, nullptr);      // the image goes once the buffers hold it
    // A second load leaves the same objects in place, so pointers from GetSound stay good across
    // it. After an unload the ids answer null, and the sounds have to be fetched anew.
    gSoundMan->LoadGroup(0);
    EXPECT_EQ(gSoundMan->GetSound(0), plain);
    EXPECT_EQ(gSoundMan->GetSound(1), around);

    PlayerProfile profile;
    gProfile = &profile;
    // The form of a surround sound is picked as its group loads, and a loaded group is skipped, so
    // a change of the switch needs an unload and then a load.
    profile.surround = 0;
    gSoundMan->UnloadGroup(0);
    EXPECT_EQ(gSoundMan->IsGroupLoaded(0), 0);
    EXPECT_EQ(gSoundMan->GetSound(0), nullptr);
    gSoundMan->LoadGroup(0);
    ASSERT_NE(gSoundMan->GetSound(1), nullptr);
    EXPECT_EQ(gSoundMan->GetSound(1)->m_bSurround, 0);   // switched off: a plain sound
    profile.surround = 1;
    gSoundMan->UnloadGroup(0);
    gSoundMan->LoadGroup(0);
    ASSERT_NE(gSoundMan->GetSound(1), nullptr);
    EXPECT_EQ(gSoundMan->GetSound(1)->m_bSurround, 1);
    // Unloading what is not loaded, and groups outside 0-47, change nothing.
    gSoundMan->UnloadGroup(1);
    gSoundMan->LoadGroup(48);
    gSoundMan->UnloadGroup(-1);
    EXPECT_EQ(gSoundMan->IsGroupLoaded(48), 0);
    EXPECT_NE(gSoundMan->GetSound(1), nullptr);
}

TEST_F(SoundManTest, EntriesThatCannotLoadLeaveTheirIdsUnloaded)
{
    // The RIFF size of 4 covers only the WAVE tag: the header is right, but there is neither a
    // format nor a data chunk.
    std::vector<uint8_t> notAWave = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};
    std::vector<uint8_t> badFormat = SoundFixture::ToneWave(0.1f, 22050, 8, 1);
    // Offset 20 is the low byte of the format tag, after 12 bytes of RIFF header and 8 of chunk
    // header.
    badFormat[20] = 3;   // a format tag other than PCM
    // Ids follow the order of the list. Ids 1 to 5 each fail in their own way: no wave image, no
    // chunks, a wrong format tag, a kind of 3 although its wave is good, and a streamed sound
    // without its file.
    StartSounds(sound, {
                           Tone("good", 0.1f),
                           {{"missing", "missing", 1, 0.0f, 0, 0}, {}},
                           {{"broken", "broken", 1, 0.0f, 0, 0}, notAWave},
                           {{"float", "float", 1, 0.0f, 0, 0}, badFormat},
                           {{"kind3", "good", 1, 0.0f, 0, 3}, {}},
                           {{"streamed", "missing", 1, 0.0f, 0, 1}, {}},
                           Tone("last", 0.1f),
                       });
    gSoundMan->LoadGroup(0);
    EXPECT_NE(gSoundMan->GetSound(0), nullptr);
    for (int id = 1; id <= 5; ++id)
        EXPECT_EQ(gSoundMan->GetSound(int16_t(id)), nullptr) << id;
    // An entry that fails doesn't end the loading of its group: the one after five failures is
    // there.
    EXPECT_NE(gSoundMan->GetSound(6), nullptr);
    // An unloaded id plays nothing, and says so only in the debug log.
    gSoundMan->PlaySound(1, 0.0f, 1.0f, 0.0f, 0, 0);
    gSoundMan->PlaySoundAt(1, nullptr, 0.0f, 0, 0);
    const Vec3 at = {100, 0, 100};
    gSoundMan->PlaySoundAt(1, &at, 0.0f, kSoundAttenuate | kSoundPan, 0);
    gIsMultiplayer = 1;
    gSoundMan->PlaySoundAt(1, &at, 0.0f, kSoundAttenuate | kSoundPan, 0);
    gIsMultiplayer = 0;
    EXPECT_TRUE(sound.Played().empty());
}

TEST_F(SoundManTest, WithoutADeviceGroupsAreMarkedButNothingIsMadeOrPlayed)
{
    // The variable has to be set while StartSounds makes the manager, and is removed at once so
    // that later tests get their device.
    setenv("TESSAROK_NO_AUDIO", "1", 1);
    StartSounds(sound, {Tone("a", 0.5f), Tone("b", 0.5f)});
    unsetenv("TESSAROK_NO_AUDIO");
    EXPECT_EQ(gSoundMan->m_nReady, 0u);
    EXPECT_EQ(gSoundMan->m_pAudio, nullptr);
    EXPECT_EQ(gStreamDirectSound, nullptr);
    EXPECT_STREQ(gSoundInfo[1].m_szName, "b");   // the table is read all the same
    gSoundMan->LoadGroup(0);
    EXPECT_EQ(gSoundMan->IsGroupLoaded(0), 1);
    EXPECT_EQ(gSoundMan->GetSound(0), nullptr);
    const float centre = 0.5f;
    const uint16_t line[] = {0, 1, kSoundQueueEnd};
    gSoundMan->PlaySound(0, 0.0f, 1.0f, 0.0f, 0, 0);
    gSoundMan->PlayPannedSound(1, &centre);
    EXPECT_EQ(gSoundMan->QueueSounds(line), 0);
    EXPECT_EQ(gSoundMan->DistanceGain(0, 0.0f), 0.0f);
    EXPECT_EQ(gSoundMan->SoundLength(0), 0.0f);
    EXPECT_EQ(gSoundMan->IsSoundStillPlaying(0, 0), 0);
    gSoundMan->UpdateSoundQueue();
    gSoundMan->UnloadGroup(0);
    EXPECT_EQ(gSoundMan->IsGroupLoaded(0), 0);
    EXPECT_TRUE(sound.Played().empty());
}

TEST_F(SoundManTest, IdsOutsideTheTableDoNothingAnywhere)
{
    BuildTrigTables();
    StartSounds(sound, {Tone("a", 0.5f, 2)});
    gSoundMan->LoadGroup(0);
    const Vec3 at = {10, 0, 10};
    const float centre = 0.5f;
    // -1 is left out because as 0xFFFF it means no sound and is tried separately below. The others
    // are the ends of int16_t and numbers just or far outside the table.
    for (int id : {-2, -32768, kSoundCount, 1000, 32767}) {
        auto bad = int16_t(id);
        // The last argument forces a sound to play even when its gain is zero, so only the bad id
        // can keep these calls silent.
        gSoundMan->PlaySound(bad, 0.0f, 1.0f, 0.0f, 0, 1);
        gSoundMan->PlaySoundAt(bad, &at, 0.0f, kSoundAttenuate | kSoundPan, 1);
        gSoundMan->PlayPannedSound(bad, &centre);
        gSoundMan->StopSound(bad, 0);
        EXPECT_EQ(gSoundMan->IsSoundStillPlaying(bad, 0), 0) << id;
        gSoundMan->ChangeSoundVolume(bad, 0.5f, 0);
        gSoundMan->ChangeSoundPitch(bad, 0.5f, 0);
        EXPECT_EQ(gSoundMan->DistanceGain(bad, 0.0f), 0.0f) << id;
        EXPECT_EQ(gSoundMan->SoundLength(bad), 0.0f) << id;
        EXPECT_EQ(gSoundMan->GetSound(bad), nullptr) << id;
        gSoundMan->m_nBroadcastSound = bad;
        gSoundMan->ReplayBroadcastMessage();
    }
    // Id 0 is loaded and could play, but one bad id refuses the whole list and nothing is queued.
    const uint16_t line[] = {0, 672, kSoundQueueEnd};
    EXPECT_EQ(gSoundMan->QueueSounds(line), 0);
    EXPECT_TRUE(sound.QueuedIds().empty());
    EXPECT_TRUE(sound.Played().empty());
    // 0xFFFF is no sound: quietly nothing.
    gSoundMan->PlaySound(int16_t(0xFFFF), 0.0f, 1.0f, 0.0f, 0, 1);
    gSoundMan->PlaySoundAt(kNoSoundId, &at, 0.0f, 0, 1);
    gSoundMan->PlayPannedSound(kNoSoundId, &centre);
    EXPECT_TRUE(sound.Played().empty());
    // A good id still plays, so the silence above came from the ids and not from the device.
    gSoundMan->PlaySound(0, 0.0f, 1.0f, 0.0f, 0, 0);
    EXPECT_EQ(sound.PlayedIds(), std::vector<int>{0});
}

}  // namespace
