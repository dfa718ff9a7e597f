// Streamed sounds on the null device: the reader's chunk scan inside an archive entry, the
// ring refilled by the pump, the end and the 900 ms that follow it, loops, stealing, and
// the silence of other sounds while a stream plays.
#include "sound/soundstream.h"

#include "content/archivewriter.h"
#include "content/wavewriter.h"
#include "host/hosttime.h"
#include "soundtests.h"
#include "world/maths/util3d.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// An archive entry as the game archive stores it: the 12-byte header, then the file.
std::vector<uint8_t> Entry(const std::vector<uint8_t>& file)
{
    std::vector<uint8_t> bytes(12 + file.size(), 0);
    std::copy(file.begin(), file.end(), bytes.begin() + 12);
    return bytes;
}

std::vector<uint8_t> Wave8(const std::vector<uint8_t>& data, const std::vector<std::string>& before = {},
                           uint32_t fmtSize = 16)
{
    kit::WaveWriter w(8, 1, 22050);
    w.SetFormatSize(fmtSize);
    for (const std::string& id : before)
        w.AddChunk(id, {1, 2, 3});
    w.SetData(data);
    return w.Build().Data();
}

// Opens the reader over a memory file of bytes whose entry is entrySize long.
bool OpenInMemory(WaveStreamReader& reader, std::vector<uint8_t>& bytes, uint32_t entrySize)
{
    FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
    if (!file)
        return false;
    bool ok = reader.OpenAt(file, 0, entrySize, "memory") != nullptr;
    if (!ok)
        fclose(file);
    return ok;
}

TEST(WaveStreamReaderTest, BothChunksMustLieInsideTheEntry)
{
    const std::vector<uint8_t> data(100, 200);
    std::vector<uint8_t> plain = Wave8(data);
    // The data before the format: the scan takes them in any order.
    // Parts of the plain file, joined in the order given.
    auto join = [&plain](std::initializer_list<std::pair<size_t, size_t>> parts) {
        std::vector<uint8_t> out;
        for (auto [from, to] : parts)
            for (size_t i = from; i < to; ++i)
                out.push_back(plain[i]);
        return out;
    };
    std::vector<uint8_t> swapped = join({{0, 12}, {36, plain.size()}, {12, 36}});
    std::vector<uint8_t> noData = join({{0, 36}});
    std::vector<uint8_t> noFormat = join({{0, 12}, {36, plain.size()}});
    kit::WaveWriter sixteen(16, 1, 22050);
    sixteen.SetData(data);
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        int32_t entryLess;   // the entry ends this many bytes before the file
        bool opens;
        uint32_t dataStart;  // from the entry's header
    };
    const Case cases[] = {
        {"a plain wave", plain, 0, true, 12 + 44},
        {"an odd chunk first", Wave8(data, {"LIST"}), 0, true, 12 + 44 + 12},
        {"data before format", swapped, 0, true, 12 + 20},
        {"a 16-bit wave is read, with a note", sixteen.Build().Data(), 0, true, 12 + 44},
        {"no data", noData, 0, false, 0},
        {"no format", noFormat, 0, false, 0},
        {"data past the entry", plain, 1, false, 0},
        {"a format cut by the entry's end", swapped, 4, false, 0},
        {"an 18-byte format", Wave8(data, {}, 18), 0, true, 12 + 46},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = Entry(c.file);
        bytes.insert(bytes.end(), 64, 'x');   // the archive goes on after the entry
        WaveStreamReader reader;
        uint32_t size = uint32_t(c.file.size()) - uint32_t(c.entryLess);
        bool opened = OpenInMemory(reader, bytes, size);
        EXPECT_EQ(opened, c.opens) << c.what;
        if (!opened)
            continue;
        EXPECT_EQ(reader.m_nDataStart, c.dataStart) << c.what;
        EXPECT_EQ(reader.m_nDataLength, 100u) << c.what;
        EXPECT_EQ(reader.m_format.samplesPerSec, 22050u) << c.what;
        fclose(reader.m_pFile);
    }
}

TEST(WaveStreamReaderTest, ReadsStopAtTheDataEndAndSeeksStayInsideIt)
{
    std::vector<uint8_t> data;
    for (int i = 0; i < 100; ++i)
        data.push_back(uint8_t(i));
    std::vector<uint8_t> bytes = Entry(Wave8(data));
    bytes.insert(bytes.end(), 8, 0xEE);
    WaveStreamReader reader;
    ASSERT_TRUE(OpenInMemory(reader, bytes, uint32_t(bytes.size() - 12 - 8)));
    reader.Rewind();
    uint8_t out[200] = {};
    uint32_t count = 0;
    EXPECT_EQ(reader.Read(out, 30, &count), 1);
    EXPECT_EQ(count, 30u);
    EXPECT_EQ(out[29], 29);
    EXPECT_EQ(reader.m_nRemaining, 70u);
    EXPECT_EQ(reader.Read(out, 200, &count), 1);
    EXPECT_EQ(count, 70u);
    EXPECT_EQ(out[69], 99);
    EXPECT_EQ(reader.Read(out, 10, &count), 1);
    EXPECT_EQ(count, 0u);
    uint32_t start = reader.m_nDataStart;
    reader.Seek(start + 90);
    EXPECT_EQ(reader.m_nRemaining, 10u);
    reader.Read(out, 5, &count);
    EXPECT_EQ(out[0], 90);
    reader.Seek(start - 1);     // outside: ignored
    reader.Seek(start + 101);
    EXPECT_EQ(reader.m_nCurrent, start + 95);
    reader.Rewind();
    EXPECT_EQ(reader.m_nRemaining, 100u);
    FILE* file = reader.m_pFile;
    reader.Close();
    EXPECT_EQ(reader.m_pFile, nullptr);   // the file is the archive's, and stays open
    EXPECT_EQ(fclose(file), 0);
}

TEST(WaveStreamReaderTest, CutAndCorruptedEntriesOpenOnlyWithBothChunksInside)
{
    std::vector<uint8_t> file = Wave8(std::vector<uint8_t>(50, 7), {"LIST"});
    for (size_t cut = 0; cut <= file.size(); ++cut) {
        std::vector<uint8_t> bytes = Entry(std::vector<uint8_t>(file.begin(), file.begin() + long(cut)));
        WaveStreamReader reader;
        bool opened = OpenInMemory(reader, bytes, uint32_t(cut));
        // The data chunk is last: only the whole file (with or without its pad) holds it.
        EXPECT_EQ(opened, cut >= file.size() - 0) << cut;
        if (opened) {
            EXPECT_LE(reader.m_nDataStart + reader.m_nDataLength, 12 + cut);
            fclose(reader.m_pFile);
        }
    }
    uint32_t x = 3;
    for (int round = 0; round < 500; ++round) {
        std::vector<uint8_t> bytes = Entry(file);
        for (int k = 0; k < 4; ++k) {
            x = x * 1103515245u + 12345u;
            bytes[12 + (x >> 8) % file.size()] = uint8_t(x >> 24);
        }
        WaveStreamReader reader;
        if (OpenInMemory(reader, bytes, uint32_t(file.size()))) {
            EXPECT_LE(uint64_t(reader.m_nDataStart) + reader.m_nDataLength, bytes.size());
            fclose(reader.m_pFile);
        }
    }
}

class StreamTest : public ::testing::Test {
protected:
    void TearDown() override { sound.Stop(); }

    // Ids: 0 a streamed 8-bit mono tone of seconds at 22050 Hz with voices, 1 a plain
    // 0.1 s sound, then whatever extra gives.
    void StartStream(float seconds, int voices = 1, const std::vector<TestSound>& extra = {})
    {
        std::vector<TestSound> list = {Tone("stream", seconds, voices, 0.0f, kSoundStreamed), Tone("plain", 0.1f)};
        list.insert(list.end(), extra.begin(), extra.end());
        StartSounds(sound, list, HostAudioDriver::Null, sound.Folder() + "/mix.wav");
        gSoundMan->LoadGroup(0);
        streamed = static_cast<StreamingSound*>(gSoundMan->GetSound(0));
        ASSERT_NE(streamed, nullptr);
    }
    SoundStream* Stream(int voice) const { return streamed->m_pStreams[voice]; }
    // Pumps once a frame of ms for ms in all.
    static void Pump(uint32_t total, uint32_t frame = 20)
    {
        for (uint32_t t = 0; t < total; t += frame) {
            HostSleep(frame);
            UpdateStreamedSounds();
        }
    }

    SoundFixture sound;
    StreamingSound* streamed = nullptr;
};

TEST_F(StreamTest, AStreamThatDoesNotLoopEndsThenLeavesTheListNineHundredMillisecondsLater)
{
    StartStream(2.5f);
    SoundStream* s = Stream(0);
    EXPECT_EQ(streamed->m_nDataSize, 55125u);
    EXPECT_FLOAT_EQ(streamed->Length(), 2.5f);
    EXPECT_EQ(s->m_nRingSize, 22050u);
    EXPECT_EQ(s->m_nConsumed, 22050u);   // the ring starts with the first second
    EXPECT_EQ(s->m_bIdle, 1u);
    uint32_t start = HostPeekTimeMs();
    gSoundMan->PlaySound(0, 0.0f, 1.0f, 0.0f, 0, 0);
    EXPECT_EQ(gSoundMan->m_nLastVoice, 0);
    EXPECT_TRUE(IsStreamPlaying());
    EXPECT_TRUE(sound.Played().empty());   // the pump starts it
    uint32_t endAt = 0, idleAt = 0, goneAt = 0;
    for (int frame = 0; frame < 200 && !goneAt; ++frame) {
        HostSleep(20);
        UpdateStreamedSounds();
        uint32_t now = HostPeekTimeMs() - start;
        if (s->m_bEndReached && !endAt) {
            endAt = now;
            EXPECT_GE(s->m_nConsumed, 55125u);   // every byte was taken before the end
            EXPECT_EQ(s->m_nEndTime - start, now);
        }
        if (s->m_bIdle && !idleAt)
            idleAt = now;
        if (!IsStreamPlaying() && !goneAt)
            goneAt = now;
        if (now == 1000) {
            // The first second and 49 refills of 20 ms taken: the rest of the data is left.
            EXPECT_NEAR(streamed->PlayingTimeLeft(0), (55125.0f - 22050.0f - 49 * 441.0f) / 22050.0f, 1e-4f);
        }
    }
    // The buffer plays from the first pump (20 ms): its data runs out 1.5 s later, and the
    // refill after that finds nothing.
    EXPECT_EQ(endAt, 1540u);
    EXPECT_EQ(idleAt, endAt + 920);   // the first pump more than 900 ms after the end
    EXPECT_EQ(goneAt, idleAt + 20);   // and the pump after that takes it out
    EXPECT_EQ(s->m_nConsumed, 0u);    // stopped, rewound and refilled for the next play
    EXPECT_EQ(s->m_nLastCursor, 0u);
    EXPECT_EQ(streamed->PlayingTimeLeft(0), 0.0f);
    std::vector<PlayedVoice> played = sound.Played();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].ms - start, 20u);
    EXPECT_EQ(played[0].looping, 1u);   // the ring loops; the data does not
    // The mix carries the tone from the first pump to the end of the data.
    sound.Stop();
    std::vector<int16_t> mix;
    ASSERT_TRUE(ReadCapturedMix(sound.Folder() + "/mix.wav", &mix));
    size_t first = (20 + 10) * 441 / 10;
    EXPECT_GT(PeakOf(mix, 0, first, first + 4410), 10000);
    EXPECT_GT(PeakOf(mix, 0, 44100 * 2, 44100 * 2 + 4410), 10000);   // 2.0 s: still the data
}

TEST_F(StreamTest, AStreamShorterThanTheRingEndsAtTheFirstRefillThatReadsNothing)
{
    StartStream(0.5f);
    SoundStream* s = Stream(0);
    EXPECT_EQ(s->m_nConsumed, 22050u);
    // The first fill wrote the whole wave and silence behind it.
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    ASSERT_EQ(HostLockSoundBuffer(s->m_pBuffer, 11020, 30, &p1, &n1, &p2, &n2), HOST_S_OK);
    const auto* bytes = static_cast<const uint8_t*>(p1);
    EXPECT_EQ(bytes[29], 128);
    EXPECT_EQ(bytes[5], 128);
    HostUnlockSoundBuffer(s->m_pBuffer, p1, 0, p2, 0);
    gSoundMan->PlaySound(0, 0.0f, 1.0f, 0.0f, 0, 0);
    Pump(20);   // starts the buffer; nothing was played yet
    EXPECT_EQ(s->m_bEndReached, 0u);
    Pump(20);   // the refill of what played reads nothing
    EXPECT_EQ(s->m_bEndReached, 1u);
    Pump(920);
    EXPECT_EQ(s->m_bIdle, 1u);
    EXPECT_TRUE(IsStreamPlaying());
    Pump(20);
    EXPECT_FALSE(IsStreamPlaying());
}

TEST_F(StreamTest, ALoopingStreamWrapsItsDataWithinARefillAndNeverEnds)
{
    StartStream(0.3f);   // 6615 bytes: the ring holds more than three passes
    SoundStream* s = Stream(0);
    gSoundMan->PlaySound(0, 0.0f, 1.0f, 0.0f, kSoundLoop, 0);
    Pump(5000, 33);
    EXPECT_EQ(s->m_bEndReached, 0u);
    EXPECT_TRUE(IsStreamPlaying());
    EXPECT_GT(s->m_nConsumed, 5u * 22050u);
    uint32_t playFrame = uint32_t(sound.Events(HostAudioEventKind::Play).at(0).frame);
    gSoundMan->StopSound(0, 0);
    EXPECT_FALSE(IsStreamPlaying());
    EXPECT_EQ(s->m_bIdle, 1u);
    // After the ring's first lap (what it was filled with when the stream was made), the mix
    // is the wave over and over: every other frame is a source sample as it is in the file.
    std::vector<uint8_t> wave = SoundFixture::ToneWave(0.3f);
    const uint8_t* data = wave.data() + 44;
    sound.Stop();
    std::vector<int16_t> mix;
    ASSERT_TRUE(ReadCapturedMix(sound.Folder() + "/mix.wav", &mix));
    ASSERT_GT(mix.size(), size_t(playFrame + 44100 * 4) * 2);
    int wrong = 0;
    for (uint32_t f = 44100; f < 44100 * 4; f += 2) {
        int16_t expected = int16_t((int(data[(f / 2 - 22050) % 6615]) - 128) * 256);
        wrong += mix[2 * size_t(playFrame + f)] != expected;
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(StreamTest, WithEveryVoiceBusyTheOneThatTookMostIsStoppedAndPlaysTheNewRequest)
{
    // While one stream plays the manager's plain plays are silent, so the voices are asked
    // of the sound itself, as the interface's panned plays do.
    StartStream(3.0f, 2);
    EXPECT_EQ(streamed->Play(0, 0.0f, 0, 0, 0), 0);
    Pump(200);
    EXPECT_EQ(streamed->Play(0, 0.0f, 0, 0, kSoundLoop), 1);
    Pump(100);
    EXPECT_GT(Stream(0)->m_nConsumed, Stream(1)->m_nConsumed);
    // A streamed sound of several voices never refuses: voice 0 took more, so it goes.
    EXPECT_EQ(streamed->Play(-100, 0.5f, 2000, 0, 0), 0);
    EXPECT_EQ(Stream(0)->m_nConsumed, 0u);
    EXPECT_EQ(Stream(0)->m_bIdle, 0u);
    EXPECT_EQ(Stream(0)->m_bLoop, 0u);
    EXPECT_EQ(Stream(0)->m_nAttenuation, -100);
    EXPECT_EQ(Stream(0)->m_nFrequency, 11025u);
    EXPECT_EQ(Stream(0)->m_nPan, 2000);
    EXPECT_EQ(Stream(1)->m_bLoop, 1u);
    EXPECT_TRUE(streamed->IsPlaying(1));
    // Equal counts: the later voice is taken.
    gSoundMan->StopSound(0, 0);
    gSoundMan->StopSound(0, 1);
    EXPECT_FALSE(IsStreamPlaying());
    EXPECT_EQ(streamed->Play(0, 0.0f, 0, 0, 0), 0);
    EXPECT_EQ(streamed->Play(0, 0.0f, 0, 0, 0), 1);
    EXPECT_EQ(streamed->Play(0, 0.0f, 0, 0, 0), 1);
    // One voice alone is refused while it plays.
    StartStream(1.0f, 1);
    EXPECT_EQ(streamed->Play(0, 0.0f, 0, 0, 0), 0);
    EXPECT_EQ(streamed->Play(0, 0.0f, 0, 0, 0), -1);
}

TEST_F(StreamTest, ALoopedStreamPlayedAgainWithoutTheLoopPlaysOnce)
{
    StartStream(0.4f);
    gSoundMan->PlaySound(0, 0.0f, 1.0f, 0.0f, kSoundLoop, 0);
    Pump(2000);
    EXPECT_EQ(Stream(0)->m_bEndReached, 0u);
    gSoundMan->StopSound(0, 0);
    EXPECT_EQ(gSoundMan->IsSoundStillPlaying(0, 0), 0);
    gSoundMan->PlaySound(0, 0.0f, 1.0f, 0.0f, 0, 0);
    EXPECT_EQ(Stream(0)->m_bLoop, 0u);
    Pump(1200);
    EXPECT_FALSE(IsStreamPlaying());
}

TEST_F(StreamTest, WhileAStreamPlaysOnlyInterfaceSoundsAreHeard)
{
    StartStream(2.0f);
    gSoundMan->PlaySound(0, 0.0f, 1.0f, 0.0f, 0, 0);
    Pump(100);
    sound.ClearLog();
    const Vec3 at = {0, 0, 0};
    const float centre = 0.5f;
    gSoundMan->m_nLastVoice = 7;
    gSoundMan->PlaySound(1, 0.0f, 1.0f, 0.0f, 0, 0);
    gSoundMan->PlaySoundAt(1, &at, 0.0f, 0, 0);
    EXPECT_EQ(gSoundMan->m_nLastVoice, 7);   // untouched
    EXPECT_TRUE(sound.Played().empty());
    gSoundMan->PlayPannedSound(1, &centre);
    EXPECT_EQ(sound.PlayedIds(), std::vector<int>{1});
    gSoundMan->StopAllSounds();
    EXPECT_FALSE(IsStreamPlaying());
    gSoundMan->PlaySound(1, 0.0f, 1.0f, 0.0f, 0, 0);
    EXPECT_EQ(sound.PlayedIds(), (std::vector<int>{1, 1}));
}

TEST_F(StreamTest, APumpWithNothingListedDoesNothing)
{
    StartStream(1.0f);
    EXPECT_FALSE(IsStreamPlaying());
    Pump(100);
    EXPECT_TRUE(HostAudioEvents().empty());
    EXPECT_EQ(Stream(0)->m_nConsumed, 22050u);
}

TEST_F(StreamTest, AStreamMustBeAStoredEntryOfTheGameArchive)
{
    kit::AudioInfoWriter table;
    table.Add({"stored", "stored", 1, 0.0f, 0, 1});
    table.Add({"packed", "packed", 1, 0.0f, 0, 1});
    std::vector<uint8_t> wave = SoundFixture::ToneWave(0.2f);
    sound.Start(table.Build(), {{kit::SoundWavePath(0, "stored"), wave}, {kit::SoundWavePath(0, "packed"), wave, true}});
    gSoundMan->LoadGroup(0);
    EXPECT_NE(gSoundMan->GetSound(0), nullptr);
    EXPECT_EQ(gSoundMan->GetSound(1), nullptr);
    DestroySoundMan();
    EXPECT_EQ(gStreamDirectSound, nullptr);
    EXPECT_FALSE(IsStreamPlaying());
}

}  // namespace
