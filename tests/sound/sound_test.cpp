// Wave files and the sounds held in memory: the chunk walk and its bounds, pitches,
// lengths and play positions, bad voice indices, and the surround sounds' positioning.
#include "sound/sound.h"

#include "content/wavewriter.h"
#include "host/hosttime.h"
#include "net/netgame.h"
#include "sound/wavefile.h"
#include "soundtests.h"

#include <gtest/gtest.h>

namespace {

// Builds a wave image in memory. Chunks in extra go between the format and the data, so with the
// 16-byte format the chunk after it starts at offset 36 (12 + 8 + 16) and its size field is at 40;
// the tests patch bytes by these offsets.
std::vector<uint8_t> Wave(int bits, int channels, uint32_t rate, const std::vector<uint8_t>& data, uint32_t fmtSize = 16,
                          const std::vector<std::pair<std::string, std::vector<uint8_t>>>& extra = {})
{
    kit::WaveWriter w(bits, channels, rate);
    w.SetFormatSize(fmtSize);
    for (const auto& c : extra)
        w.AddChunk(c.first, c.second);
    w.SetData(data);
    return w.Build().Data();
}

// Overwrites four bytes in place, lowest byte first, as RIFF sizes are stored. Nothing checks the
// range, so at + 4 must not exceed the size of b.
void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

TEST(WaveFileTest, TheChunkWalkFindsTheFormatAndTheData)
{
    const std::vector<uint8_t> data = {1, 2, 3, 4, 5};
    std::vector<uint8_t> riffTooLong = Wave(8, 1, 22050, data);
    // Offset 4 holds the RIFF size. A value far beyond the 50-byte image must not lead the walk
    // out of the image, and the data is still found.
    PutU32(riffTooLong, 4, 0x7FFFFFFF);
    std::vector<uint8_t> riffTooShort = Wave(8, 1, 22050, data);
    // 30 bytes counted from offset 8 end at 38, after the format but inside the header of the data
    // chunk, so the data must not be found.
    PutU32(riffTooShort, 4, 30);
    std::vector<uint8_t> hugeChunk = Wave(8, 1, 22050, data, 16, {{"junk", {9}}});
    // Added to the chunk's start at 44 in 32 bits, this size wraps round to 28, so a bounds check
    // on the plain sum would let it through.
    PutU32(hugeChunk, 40, 0xFFFFFFF0u);
    std::vector<uint8_t> dataTooLong = Wave(8, 1, 22050, data);
    PutU32(dataTooLong, 40, 7);   // the data and its pad byte are 6
    std::vector<uint8_t> notRiff = Wave(8, 1, 22050, data);
    notRiff[3] = 'X';
    std::vector<uint8_t> notWave = Wave(8, 1, 22050, data);
    notWave[11] = 'X';
    // bits and extraSize are compared only for images that are found, so their values in the
    // refused rows have no effect.
    struct Case {
        const char* what;
        std::vector<uint8_t> image;
        bool found;
        uint16_t bits;
        uint16_t extraSize;
    };
    // In the 14-byte row the format ends just before bitsPerSample, which sits at its bytes 14 and
    // 15, so the image is accepted with 0 bits.
    const Case cases[] = {
        {"plain 16-byte format", Wave(8, 1, 22050, data), true, 8, 0},
        {"18-byte format", Wave(16, 2, 44100, data, 18), true, 16, 0},
        {"an odd LIST chunk before the data", Wave(8, 1, 22050, data, 16, {{"LIST", {1, 2, 3}}}), true, 8, 0},
        {"two odd chunks", Wave(8, 1, 22050, data, 16, {{"LIST", {1}}, {"fact", {1, 2, 3, 4, 5}}}), true, 8, 0},
        {"a 14-byte format is cut", Wave(8, 1, 22050, data, 14), true, 0, 0},
        {"a 12-byte format is refused", Wave(8, 1, 22050, data, 12), false, 0, 0},
        {"a RIFF size past the image", riffTooLong, true, 8, 0},
        {"a RIFF size that stops before the data", riffTooShort, false, 8, 0},
        {"a chunk size past everything", hugeChunk, false, 8, 0},
        {"data running past the image", dataTooLong, false, 8, 0},
        {"not RIFF", notRiff, false, 0, 0},
        {"not WAVE", notWave, false, 0, 0},
    };
    for (const Case& c : cases) {
        HostWaveFormat format;
        const uint8_t* found = nullptr;
        uint32_t size = 99;
        bool ok = ParseWaveFile(c.image.data(), uint32_t(c.image.size()), &format, &found, &size);
        EXPECT_EQ(ok, c.found) << c.what;
        if (ok) {
            EXPECT_EQ(size, 5u) << c.what;
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found[0], 1) << c.what;
            EXPECT_EQ(format.bitsPerSample, c.bits) << c.what;
            EXPECT_EQ(format.extraSize, c.extraSize) << c.what;
            EXPECT_EQ(format.formatTag, 1) << c.what;
        }
    }
    // The format alone, or the size alone, is enough when only it is asked for.
    std::vector<uint8_t> noData = Wave(8, 1, 22050, {}, 16);
    // 36 bytes keep the RIFF header and the whole format chunk and cut off the data chunk's
    // header. The RIFF size becomes 28, so it agrees with the shortened image and only the missing
    // data is tested.
    noData.resize(12 + 8 + 16);
    PutU32(noData, 4, uint32_t(noData.size() - 8));
    HostWaveFormat format;
    uint32_t size = 0;
    EXPECT_TRUE(ParseWaveFile(noData.data(), uint32_t(noData.size()), &format, nullptr, nullptr));
    EXPECT_FALSE(ParseWaveFile(noData.data(), uint32_t(noData.size()), &format, nullptr, &size));
    std::vector<uint8_t> plain = Wave(8, 1, 22050, data);
    EXPECT_TRUE(ParseWaveFile(plain.data(), uint32_t(plain.size()), nullptr, nullptr, &size));
    EXPECT_EQ(size, 5u);
    EXPECT_FALSE(ParseWaveFile(nullptr, 0, &format, nullptr, &size));
}

TEST(WaveFileTest, CutAndCorruptedImagesAreRefusedWithoutReadingPastThem)
{
    // The 40 data bytes are an even count, so no pad byte follows them and even the longest cut,
    // one byte short, loses a byte of sound and must be refused.
    const std::vector<uint8_t> full = Wave(8, 1, 22050, std::vector<uint8_t>(40, 77), 18, {{"LIST", {1, 2, 3}}});
    for (size_t cut = 0; cut < full.size(); ++cut) {
        std::vector<uint8_t> image(full.begin(), full.begin() + long(cut));
        HostWaveFormat format;
        const uint8_t* data = nullptr;
        uint32_t size = 0;
        EXPECT_FALSE(ParseWaveFile(image.data(), uint32_t(image.size()), &format, &data, &size)) << cut;
    }
    uint32_t x = 5;
    for (int round = 0; round < 2000; ++round) {
        std::vector<uint8_t> image = full;
        for (int k = 0; k < 3; ++k) {
            x = x * 1103515245u + 12345u;
            image[(x >> 8) % image.size()] = uint8_t(x >> 24);
        }
        HostWaveFormat format;
        const uint8_t* data = nullptr;
        uint32_t size = 0;
        // A changed byte may fall in the samples and leave the image valid, so either answer is
        // allowed; an accepted image must only have its data wholly inside it.
        if (ParseWaveFile(image.data(), uint32_t(image.size()), &format, &data, &size)) {
            ASSERT_GE(data, image.data());
            ASSERT_LE(data + size, image.data() + image.size());
        }
    }
}

class PersistentSoundTest : public ::testing::Test {
protected:
    // TearDown runs even when an ASSERT leaves the test early, so the network flag, a global,
    // doesn't reach the next test.
    void TearDown() override
    {
        sound.Stop();
        gIsMultiplayer = 0;
    }
    SoundFixture sound;
};

TEST_F(PersistentSoundTest, PitchScalesTheRecordedRateAndLengthsCountSamplesOfOneChannel)
{
    // The three tones all last a second but take 22050, 44100 and 11025 bytes, so a length worked
    // out from the byte count alone would be wrong.
    StartSounds(sound, {Tone("eight", 1.0f, 2), Tone("sixteen", 1.0f, 1, 0.0f, 0, 22050, 16),
                        Tone("slow", 1.0f, 1, 0.0f, 0, 11025)});
    gSoundMan->LoadGroup(0);
    Sound* eight = gSoundMan->GetSound(0);
    Sound* sixteen = gSoundMan->GetSound(1);
    ASSERT_NE(eight, nullptr);
    ASSERT_NE(sixteen, nullptr);
    EXPECT_EQ(eight->m_nDataSize, 22050u);
    EXPECT_EQ(sixteen->m_nDataSize, 44100u);   // twice the bytes for the same second
    EXPECT_FLOAT_EQ(eight->Length(), 1.0f);
    EXPECT_FLOAT_EQ(sixteen->Length(), 1.0f);
    EXPECT_FLOAT_EQ(gSoundMan->GetSound(2)->Length(), 1.0f);
    EXPECT_EQ(eight->m_nRecordedFrequency, 22050u);
    // A pitch of 0 stands for the recorded rate. Coming after 0.5, it also shows that a voice left
    // at 11025 is set back to 22050.
    const struct {
        float pitch;
        uint32_t frequency;
    } cases[] = {{0.5f, 11025}, {0.0f, 22050}, {1.0f, 22050}, {2.0f, 44100}, {1.5f, 33075}};
    for (const auto& c : cases) {
        sound.ClearLog();
        // Frees both voices; without it the second case would get voice 1 and the third would get
        // -1.
        eight->StopAll();
        EXPECT_EQ(eight->Play(0, c.pitch, 0, 0, 0), 0);
        std::vector<PlayedVoice> played = sound.Played();
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(played[0].frequency, c.frequency) << c.pitch;
    }
    // A play position moves a voice to that point of its data; outside the length nothing.
    eight->StopAll();
    // 0.25 s of 22050 bytes a second is 5512.5, cut to 5512. The next two calls lie outside the
    // one-second length and log no move.
    eight->SetPlayPosition(1, 0.25f);
    eight->SetPlayPosition(1, 1.5f);
    eight->SetPlayPosition(1, -1.0f);
    sixteen->SetPlayPosition(0, 0.5f);
    std::vector<HostAudioEvent> moves = sound.Events(HostAudioEventKind::Position);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].position, 5512u);
    EXPECT_EQ(moves[1].position, 22050u);   // half of 44100 bytes
    EXPECT_EQ(eight->Play(0, 0.0f, 0, 0, 0), 0);
    EXPECT_EQ(eight->Play(0, 0.0f, 0, 0, 0), 1);
    // Voice 1 starts from the position set above. Cut to whole bytes, that is slightly under 0.25
    // s, hence the tolerance.
    EXPECT_NEAR(eight->PlayingTimeLeft(1), 0.75f, 1e-4f);
    EXPECT_FLOAT_EQ(eight->PlayingTimeLeft(0), 1.0f);
    EXPECT_EQ(eight->Play(0, 0.0f, 0, 0, 0), -1);   // both voices play
}

TEST_F(PersistentSoundTest, ABadVoiceIndexIsOnlyLoggedEvenOutsideANetworkGame)
{
    StartSounds(sound, {Tone("a", 0.2f, 2)});
    gSoundMan->LoadGroup(0);
    Sound* s = gSoundMan->GetSound(0);
    ASSERT_NE(s, nullptr);
    for (int network : {0, 1}) {
        gIsMultiplayer = network;
        for (int voice : {-1, 2, 1000}) {
            EXPECT_FALSE(s->IsPlaying(voice)) << voice;
            s->StopVoice(voice);
            s->SetVoiceVolume(voice, -100);
            s->SetVoicePitch(voice, 2.0f);
            s->SetVoicePan(voice, 100, 0);
            EXPECT_EQ(s->VoiceLength(voice), 0.0f);
            EXPECT_EQ(s->PlayingTimeLeft(voice), 0.0f);
        }
    }
    EXPECT_TRUE(HostAudioEvents().empty());
}

TEST_F(PersistentSoundTest, SurroundSoundsArePositionedIntoTheirSharedBuffer)
{
    StartSounds(sound, {Tone("around", 1.0f, 2, 0.0f, kSoundSurround)});
    gSoundMan->LoadGroup(0);
    // static_cast checks nothing at run time; the assertion on m_bSurround has to pass before the
    // members of DolbySound are used.
    auto* s = static_cast<DolbySound*>(gSoundMan->GetSound(0));
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->m_bSurround, 1);
    EXPECT_EQ(s->m_pFormat->channels, 2);
    EXPECT_EQ(s->m_pFormat->bitsPerSample, 16);
    EXPECT_EQ(s->m_pFormat->avgBytesPerSec, 22050u * 4);
    // The 8-bit source widened: 0 to -32768, 128 to 128, 255 to 32767.
    struct Widened {
        uint8_t b;
        int16_t v;
    };
    for (Widened w : {Widened{0, -32768}, Widened{128, 128}, Widened{255, 32767}})
        EXPECT_EQ(int16_t(257 * int(w.b) - 32768), w.v);

    // pan and frontBack run against x and z: -10000 maps to 1 and 10000 to 0, so x is (10000 -
    // pan) / 20000.
    struct Case {
        int32_t pan, frontBack;
        float x, z;
        float left, right;   // of the source, before truncation
    };
    // Fully right and behind: x 0, z 1, the right lane at half. At the listener: 0.5 each.
    const Case cases[] = {{10000, -10000, 0.0f, 1.0f, 0.0f, 0.5f},
                          {0, 0, 0.5f, 0.5f, 1.0f, 1.0f},
                          {-10000, 10000, 1.0f, 0.0f, 1.0f, 0.0f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(SurroundX(c.pan), c.x, 1e-6f);
        EXPECT_NEAR(SurroundZ(c.frontBack), c.z, 1e-6f);
        s->StopAll();
        ASSERT_EQ(s->Play(0, 0.0f, c.pan, c.frontBack, 0), 0);
        void* p1 = nullptr;
        void* p2 = nullptr;
        uint32_t n1 = 0, n2 = 0;
        // Voice 1 shares the samples: it holds what voice 0 was positioned to.
        ASSERT_EQ(HostLockSoundBuffer(s->m_pVoices[1], 0, 4 * 64, &p1, &n1, &p2, &n2), HOST_S_OK);
        const auto* frames = static_cast<const int16_t*>(p1);
        for (int i = 0; i < 64; ++i) {
            EXPECT_NEAR(frames[2 * i], float(s->m_pMonoSamples[i]) * c.left, 1.0f) << c.pan << " " << i;
            EXPECT_NEAR(frames[2 * i + 1], float(s->m_pMonoSamples[i]) * c.right, 1.0f) << c.pan << " " << i;
        }
        // Nothing was written into the buffer, so both lengths are given as 0.
        HostUnlockSoundBuffer(s->m_pVoices[1], p1, 0, nullptr, 0);
    }
    std::vector<PlayedVoice> played = sound.Played();
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.back().pan, 0);   // the device's own pan stays centred
    // Lengths and times left answer seconds of the source.
    EXPECT_FLOAT_EQ(s->Length(), 1.0f);
    EXPECT_FLOAT_EQ(s->PlayingTimeLeft(0), 1.0f);
    HostSleep(250);
    EXPECT_NEAR(s->PlayingTimeLeft(0), 0.75f, 1e-4f);
    s->StopAll();
    s->SetPlayPosition(0, 0.5f);
    std::vector<HostAudioEvent> moves = sound.Events(HostAudioEventKind::Position);
    ASSERT_EQ(moves.size(), 1u);
    // Half a second is 11025 frames of 4 bytes, so the move goes to byte 44100.
    EXPECT_EQ(moves[0].position, 11025u * 4);
}

}  // namespace
