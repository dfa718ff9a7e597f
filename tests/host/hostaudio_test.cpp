// The audio service on the null device: buffer formats, the mix's gains and pans, cursors,
// duplicates, locks, frequencies, master gains, the log, the WAV capture and the surround
// positioner.
#include "host/hostaudio.h"
#include "host/hosttime.h"

#include "support/process.h"
#include "support/soundfixture.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Derives the two dependent fields from the others, so a case can spoil one field and leave the
// rest consistent. Stereo 16-bit at 22050 gives a blockAlign of 2 * 16 / 8 = 4 and an
// avgBytesPerSec of 88200. The arguments aren't checked: 24 bits or 3 channels pass straight
// through, for the device to refuse.
HostWaveFormat Pcm(uint16_t channels, uint16_t bits, uint32_t rate)
{
    HostWaveFormat f;
    f.formatTag = HOST_WAVE_FORMAT_PCM;
    f.channels = channels;
    f.bitsPerSample = bits;
    f.samplesPerSec = rate;
    f.blockAlign = uint16_t(channels * bits / 8);
    f.avgBytesPerSec = rate * f.blockAlign;
    return f;
}

// A null device for one test, with an optional capture; released (and the capture closed)
// by Close or at the end.
class Device {
public:
    // The capture is set before the device is created, so the mix is recorded from its first
    // frame. Clearing the log makes the events a test counts its own and not those of the test
    // before it.
    explicit Device(const std::string& capture = "")
    {
        HostSetAudioCapture(capture.c_str());
        HostClearAudioEvents();
        EXPECT_EQ(HostCreateAudio(HostAudioDriver::Null, &m_audio), HOST_S_OK);
    }
    ~Device() { Close(); }
    // Buffers go before the device they were made on, and the capture is closed last. A test that
    // reads its capture calls this first; the destructor then runs it again, over an empty list
    // and a null device.
    void Close()
    {
        for (HostSoundBuffer* b : m_buffers)
            HostReleaseSoundBuffer(b);
        m_buffers.clear();
        HostReleaseAudio(m_audio);
        m_audio = nullptr;
        HostSetAudioCapture(nullptr);
    }
    // A buffer of the format holding bytes (the format's silence when empty).
    HostSoundBuffer* Buffer(const HostWaveFormat& format, const std::vector<uint8_t>& bytes, uint32_t flags = 0)
    {
        HostSoundBufferDesc desc;
        desc.format = &format;
        desc.bufferBytes = uint32_t(bytes.size());
        desc.flags = flags;
        desc.name = "test";
        HostSoundBuffer* b = nullptr;
        // Not an ASSERT, because the function returns a value: a failed creation is recorded and
        // the caller gets null.
        EXPECT_EQ(HostCreateSoundBuffer(m_audio, &desc, &b), HOST_S_OK);
        if (!b)
            return nullptr;
        // Listed before it is written, so Close releases the buffer even if Write fails part way.
        m_buffers.push_back(b);
        Write(b, 0, bytes);
        return b;
    }
    // Copies through a lock, which may come back as two regions when the range runs past the
    // buffer's end: the first n1 bytes go to p1 and the remainder to p2. A failed ASSERT leaves
    // only this function; the calling test goes on.
    static void Write(HostSoundBuffer* b, uint32_t offset, const std::vector<uint8_t>& bytes)
    {
        void* p1 = nullptr;
        void* p2 = nullptr;
        uint32_t n1 = 0, n2 = 0;
        ASSERT_EQ(HostLockSoundBuffer(b, offset, uint32_t(bytes.size()), &p1, &n1, &p2, &n2), HOST_S_OK);
        memcpy(p1, bytes.data(), n1);
        if (n2)
            memcpy(p2, bytes.data() + n1, n2);
        ASSERT_EQ(HostUnlockSoundBuffer(b, p1, n1, p2, n2), HOST_S_OK);
    }
    // The bytes are copied out before the unlock, as the regions belong to the lock. If the lock
    // fails, n1 and n2 stay 0 and the result is empty.
    static std::vector<uint8_t> Read(HostSoundBuffer* b, uint32_t offset, uint32_t bytes)
    {
        void* p1 = nullptr;
        void* p2 = nullptr;
        uint32_t n1 = 0, n2 = 0;
        std::vector<uint8_t> out;
        EXPECT_EQ(HostLockSoundBuffer(b, offset, bytes, &p1, &n1, &p2, &n2), HOST_S_OK);
        out.assign(static_cast<uint8_t*>(p1), static_cast<uint8_t*>(p1) + n1);
        if (n2)
            out.insert(out.end(), static_cast<uint8_t*>(p2), static_cast<uint8_t*>(p2) + n2);
        // Zero lengths, since nothing was written. The unlock itself is still needed: a buffer
        // takes one lock at a time, so the next Read or Write would be refused.
        HostUnlockSoundBuffer(b, p1, 0, p2, 0);
        return out;
    }
    HostAudio* Audio() const { return m_audio; }

private:
    HostAudio* m_audio = nullptr;
    // Only what Buffer made. A test that calls HostCreateSoundBuffer or HostDuplicateSoundBuffer
    // itself must release the result itself.
    std::vector<HostSoundBuffer*> m_buffers;
};

// 16-bit mono full scale: +32767 and -32767 alternating.
std::vector<uint8_t> FullScale16(size_t frames)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < frames; ++i) {
        // Low byte first: 32767 is stored as FF 7F and -32767 as 01 80. With an even number of
        // frames the alternation also holds across the seam of a loop.
        auto v = uint16_t(i % 2 ? -32767 : 32767);
        bytes.push_back(uint8_t(v));
        bytes.push_back(uint8_t(v >> 8));
    }
    return bytes;
}

// The play cursor as a byte offset. The tests that use it play 8-bit mono, where one byte is one
// frame, so times convert directly: 250 ms at 44100 Hz is 11025.
uint32_t Position(HostSoundBuffer* b)
{
    uint32_t play = 0;
    EXPECT_EQ(HostGetSoundBufferPosition(b, &play, nullptr), HOST_S_OK);
    return play;
}

// Tests the playing bit alone, because the same word carries other states, such as
// HOST_SOUND_BUFFERLOST.
bool Plays(HostSoundBuffer* b)
{
    uint32_t status = 0;
    EXPECT_EQ(HostGetSoundBufferStatus(b, &status), HOST_S_OK);
    return (status & HOST_SOUND_PLAYING) != 0;
}

TEST(HostAudioTest, BuffersTakePcmOfEightOrSixteenBitsInOneOrTwoChannels)
{
    Device device;
    struct Case {
        HostWaveFormat format;
        uint32_t bytes;
        HostResult result;
    };
    HostWaveFormat badTag = Pcm(1, 8, 22050);
    badTag.formatTag = 3;
    HostWaveFormat badBlock = Pcm(2, 16, 22050);
    badBlock.blockAlign = 2;
    // A bad format and a bad size give different errors. Three bytes are less than one 4-byte
    // stereo 16-bit frame, so that size is refused while 4 is taken. The rates 99 and 100001 lie
    // one outside the accepted range, and the last size is one byte over 256 MiB.
    const Case cases[] = {
        {Pcm(1, 8, 22050), 100, HOST_S_OK},         {Pcm(2, 8, 22050), 100, HOST_S_OK},
        {Pcm(1, 16, 44100), 100, HOST_S_OK},        {Pcm(2, 16, 11025), 100, HOST_S_OK},
        {Pcm(2, 16, 22050), 4, HOST_S_OK},          {Pcm(2, 16, 22050), 3, DSERR_INVALIDPARAM},
        {Pcm(1, 8, 22050), 0, DSERR_INVALIDPARAM},  {Pcm(1, 24, 22050), 100, DSERR_BADFORMAT},
        {Pcm(3, 8, 22050), 100, DSERR_BADFORMAT},   {Pcm(1, 8, 99), 100, DSERR_BADFORMAT},
        {Pcm(1, 8, 100001), 100, DSERR_BADFORMAT},  {badTag, 100, DSERR_BADFORMAT},
        {badBlock, 100, DSERR_BADFORMAT},           {Pcm(1, 8, 22050), (256u << 20) + 1, DSERR_INVALIDPARAM},
    };
    for (const Case& c : cases) {
        HostSoundBufferDesc desc;
        desc.format = &c.format;
        desc.bufferBytes = c.bytes;
        HostSoundBuffer* b = nullptr;
        EXPECT_EQ(HostCreateSoundBuffer(device.Audio(), &desc, &b), c.result)
            << c.format.channels << "x" << c.format.bitsPerSample << " at " << c.format.samplesPerSec << ", " << c.bytes;
        EXPECT_EQ(b != nullptr, c.result == HOST_S_OK);
        if (b) {
            HostWaveFormat f;
            EXPECT_EQ(HostGetSoundBufferFormat(b, &f), HOST_S_OK);
            EXPECT_EQ(f.avgBytesPerSec, f.samplesPerSec * f.blockAlign);
            // Nothing has been written yet, so this is the device's own fill. Eight-bit samples
            // are unsigned and rest at 128; 16-bit ones are signed and rest at 0.
            std::vector<uint8_t> silence = Device::Read(b, 0, c.bytes);
            EXPECT_EQ(silence.front(), c.format.bitsPerSample == 8 ? 128 : 0);
            HostReleaseSoundBuffer(b);
        }
    }
}

// The gain is 10^(hundredths / 2000) and fractions are dropped: -2000 gives 3276.7, read as 3276.
// Volume and pan attenuations add up, so volume -600 with pan 600 puts the left side at -1200, or
// 8230, and the right at -600, or 16422.
TEST(HostAudioTest, VolumeAndPanScaleTheMixAsHundredthsOfADecibel)
{
    struct Case {
        int32_t volume;
        int32_t pan;
        int left;
        int right;
    };
    // A full-scale tone: -2000 is a tenth; a pan attenuates the other side by its size.
    const Case cases[] = {
        {0, 0, 32767, 32767},      {-2000, 0, 3276, 3276},   {0, -10000, 32767, 0},
        {0, 10000, 0, 32767},      {0, -2000, 32767, 3276},  {-10000, 0, 0, 0},
        {-600, 600, 8230, 16422},  // 10^(-0.3) of full scale, and that again on the left
    };
    for (const Case& c : cases) {
        TempDir dir;
        // Declared after the TempDir, so it is destroyed first and the capture is closed before
        // its directory goes.
        Device device(dir.File("mix.wav"));
        HostSoundBuffer* b = device.Buffer(Pcm(1, 16, 44100), FullScale16(4410));
        ASSERT_EQ(HostSetSoundBufferVolume(b, c.volume), HOST_S_OK);
        ASSERT_EQ(HostSetSoundBufferPan(b, c.pan), HOST_S_OK);
        ASSERT_EQ(HostPlaySoundBuffer(b, HOST_SOUND_PLAY_LOOPING), HOST_S_OK);
        // 200 ms at 44100 Hz is 8820 stereo frames, two passes of the 4410-frame loop. The source
        // has the mix's rate, so no interpolation lowers the peaks.
        HostSleep(200);
        device.Close();
        std::vector<int16_t> mix;
        ASSERT_TRUE(ReadCapturedMix(dir.File("mix.wav"), &mix));
        EXPECT_EQ(mix.size(), 2u * 8820u);
        EXPECT_EQ(PeakOf(mix, 0, 0, 8820), c.left) << c.volume << ", " << c.pan;
        EXPECT_EQ(PeakOf(mix, 1, 0, 8820), c.right) << c.volume << ", " << c.pan;
    }
}

TEST(HostAudioTest, ALoudMixSaturatesBothChannelsAtTheSixteenBitLimits)
{
    // Two full-scale tones in step sum to twice the range: each side stops at its limit
    // (-32768 comes only from the clip: one tone alone reaches -32767) instead of wrapping
    // round to a small value of the other sign.
    TempDir dir;
    Device device(dir.File("mix.wav"));
    // No sleep comes between the two plays, which keeps the tones in step. An odd number of frames
    // apart they would cancel to 0 instead of summing to 65534.
    for (int k = 0; k < 2; ++k) {
        HostSoundBuffer* b = device.Buffer(Pcm(1, 16, 44100), FullScale16(4410));
        ASSERT_EQ(HostPlaySoundBuffer(b, HOST_SOUND_PLAY_LOOPING), HOST_S_OK);
    }
    HostSleep(200);
    device.Close();
    std::vector<int16_t> mix;
    ASSERT_TRUE(ReadCapturedMix(dir.File("mix.wav"), &mix));
    ASSERT_GE(mix.size(), 2u * 4410u);
    // From the first sound to the last (the device may mix silence before the plays and
    // after the buffers are released).
    size_t first = 0, last = mix.size();
    // The silence at both ends has to be cut off, since a 0 would be counted below as a wrapped
    // sample.
    while (first < last && mix[first] == 0)
        ++first;
    while (last > first && mix[last - 1] == 0)
        --last;
    int high[2] = {0, 0}, low[2] = {0, 0}, wrapped = 0;
    for (size_t i = first; i < last; ++i) {
        high[i % 2] += mix[i] == 32767;
        low[i % 2] += mix[i] == -32768;
        // Without the clip, 65534 would wrap to -2 and -65534 to 2, so any small value inside the
        // sound betrays a wrap. Samples are interleaved: even indices are the left side, odd ones
        // the right.
        wrapped += std::abs(int(mix[i])) < 30000;
    }
    EXPECT_EQ(wrapped, 0);
    for (int side = 0; side < 2; ++side) {
        EXPECT_GT(high[side], 1000) << side;
        EXPECT_GT(low[side], 1000) << side;
    }
}

TEST(HostAudioTest, ParametersOutsideTheirRangesAreRefusedAndLeaveTheOldValue)
{
    Device device;
    HostSoundBuffer* b = device.Buffer(Pcm(1, 8, 22050), std::vector<uint8_t>(100, 128));
    // A value that differs from the default, so the check further down can tell a kept setting
    // from a reset one.
    EXPECT_EQ(HostSetSoundBufferVolume(b, -1200), HOST_S_OK);
    EXPECT_EQ(HostSetSoundBufferVolume(b, 1), DSERR_INVALIDPARAM);
    EXPECT_EQ(HostSetSoundBufferVolume(b, -10001), DSERR_INVALIDPARAM);
    EXPECT_EQ(HostSetSoundBufferPan(b, 10001), DSERR_INVALIDPARAM);
    EXPECT_EQ(HostSetSoundBufferFrequency(b, 99), DSERR_INVALIDPARAM);
    EXPECT_EQ(HostSetSoundBufferFrequency(b, 100001), DSERR_INVALIDPARAM);
    // Valid positions in this 100-byte buffer are 0 to 99; 100 is the first one past it.
    EXPECT_EQ(HostSetSoundBufferPosition(b, 100), DSERR_INVALIDPARAM);
    // Each variable starts at something other than the value expected, so a getter that wrote
    // nothing would be caught.
    int32_t volume = 0, pan = 1;
    uint32_t frequency = 0;
    EXPECT_EQ(HostGetSoundBufferVolume(b, &volume), HOST_S_OK);
    EXPECT_EQ(HostGetSoundBufferPan(b, &pan), HOST_S_OK);
    EXPECT_EQ(HostGetSoundBufferFrequency(b, &frequency), HOST_S_OK);
    EXPECT_EQ(volume, -1200);
    EXPECT_EQ(pan, 0);
    EXPECT_EQ(frequency, 22050u);
    EXPECT_EQ(HostSetSoundBufferFrequency(b, 11025), HOST_S_OK);
    EXPECT_EQ(HostGetSoundBufferFrequency(b, &frequency), HOST_S_OK);
    EXPECT_EQ(frequency, 11025u);
    // Goes back to the rate of the buffer's format, 22050, and not to the rate set before the last
    // one.
    EXPECT_EQ(HostSetSoundBufferFrequency(b, HOST_FREQUENCY_ORIGINAL), HOST_S_OK);
    EXPECT_EQ(HostGetSoundBufferFrequency(b, &frequency), HOST_S_OK);
    EXPECT_EQ(frequency, 22050u);
}

TEST(HostAudioTest, AVoiceStoppedPartWayResumesThereAndOneThatEndsStopsAtZero)
{
    Device device;
    // One second of 8-bit mono at the mix rate: bytes and frames are the same.
    HostSoundBuffer* b = device.Buffer(Pcm(1, 8, 44100), std::vector<uint8_t>(44100, 200));
    uint32_t start = HostPeekTimeMs();
    ASSERT_EQ(HostPlaySoundBuffer(b, 0), HOST_S_OK);
    HostSleep(250);
    EXPECT_EQ(HostStopSoundBuffer(b), HOST_S_OK);
    EXPECT_EQ(Position(b), 11025u);
    HostSleep(500);   // stopped: the cursor stays
    EXPECT_EQ(Position(b), 11025u);
    ASSERT_EQ(HostPlaySoundBuffer(b, 0), HOST_S_OK);
    HostSleep(100);
    // The 11025 where it stopped plus 100 ms, or 4410 frames.
    EXPECT_EQ(Position(b), 15435u);
    EXPECT_TRUE(Plays(b));
    HostSleep(700);   // 50 ms past the end
    EXPECT_FALSE(Plays(b));
    EXPECT_EQ(Position(b), 0u);
    // The end is stamped when the last sample was mixed, not when the sleep was over: 250 ms
    // played, 500 stopped and 750 for the remaining 33075 frames make 1500, though the clock has
    // reached 1550. Reading positions and states adds no events.
    std::vector<HostAudioEvent> log = HostAudioEvents();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].kind, HostAudioEventKind::Play);
    EXPECT_EQ(log[0].ms, start);
    EXPECT_EQ(log[1].kind, HostAudioEventKind::Stop);
    EXPECT_EQ(log[1].position, 11025u);
    EXPECT_EQ(log[2].kind, HostAudioEventKind::Play);
    EXPECT_EQ(log[2].ms, start + 750);
    EXPECT_EQ(log[3].kind, HostAudioEventKind::End);
    EXPECT_EQ(log[3].frame, 44100u + 22050u);   // 1 s of sound plus the half second stopped
    EXPECT_EQ(log[3].ms, start + 1500);
}

TEST(HostAudioTest, AVoiceAtHalfTheMixRateTakesTwiceTheFramesAndIsInterpolated)
{
    TempDir dir;
    Device device(dir.File("mix.wav"));
    // 8-bit mono at 22050 Hz: 0, 64, 0, 64 ... around the bias.
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 2205; ++i)
        bytes.push_back(uint8_t(i % 2 ? 192 : 128));
    HostSoundBuffer* b = device.Buffer(Pcm(1, 8, 22050), bytes);
    ASSERT_EQ(HostPlaySoundBuffer(b, 0), HOST_S_OK);
    // The 2205 source frames last 100 ms, so this runs 50 ms past the end and leaves silence in
    // the capture to check.
    HostSleep(150);
    std::vector<HostAudioEvent> ends;
    for (const HostAudioEvent& e : HostAudioEvents())
        if (e.kind == HostAudioEventKind::End)
            ends.push_back(e);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].frame, 4410u);
    device.Close();
    std::vector<int16_t> mix;
    ASSERT_TRUE(ReadCapturedMix(dir.File("mix.wav"), &mix));
    // Each source frame, then the point halfway to the next.
    const int16_t expected[] = {0, 8192, 16384, 8192, 0, 8192};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(mix[2 * i], expected[i]) << i;
        EXPECT_EQ(mix[2 * i + 1], expected[i]) << i;
    }
    EXPECT_EQ(mix[2 * 4410], 0);   // after the end: silence
}

TEST(HostAudioTest, DuplicatesShareTheSamplesButNotTheirCursorsOrParameters)
{
    Device device;
    HostSoundBuffer* original = device.Buffer(Pcm(1, 8, 22050), std::vector<uint8_t>(1000, 10));
    ASSERT_EQ(HostSetSoundBufferVolume(original, -500), HOST_S_OK);
    HostSoundBuffer* copy = nullptr;
    ASSERT_EQ(HostDuplicateSoundBuffer(device.Audio(), original, &copy), HOST_S_OK);
    int32_t volume = 0;
    EXPECT_EQ(HostGetSoundBufferVolume(copy, &volume), HOST_S_OK);
    EXPECT_EQ(volume, -500);   // what the original had when copied
    // Written through one buffer and read through the other, which shows that both use the same
    // memory.
    Device::Write(original, 100, std::vector<uint8_t>(10, 99));
    EXPECT_EQ(Device::Read(copy, 100, 10), std::vector<uint8_t>(10, 99));
    ASSERT_EQ(HostPlaySoundBuffer(original, HOST_SOUND_PLAY_LOOPING), HOST_S_OK);
    HostSleep(10);
    EXPECT_TRUE(Plays(original));
    EXPECT_FALSE(Plays(copy));
    EXPECT_EQ(Position(copy), 0u);
    EXPECT_NE(Position(original), 0u);
    ASSERT_EQ(HostSetSoundBufferVolume(copy, -100), HOST_S_OK);
    EXPECT_EQ(HostGetSoundBufferVolume(original, &volume), HOST_S_OK);
    EXPECT_EQ(volume, -500);
    // The samples outlive the original.
    HostReleaseSoundBuffer(copy);
    // With the copy released, the shared samples still serve the original: the 99s written earlier
    // are there.
    EXPECT_EQ(Device::Read(original, 100, 2), std::vector<uint8_t>(2, 99));
}

TEST(HostAudioTest, ALockWrapsIntoTwoRegionsAndALostBufferRefusesUntilRestored)
{
    Device device;
    HostSoundBuffer* b = device.Buffer(Pcm(1, 8, 22050), std::vector<uint8_t>(100, 1));
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    // 90 + 20 runs 10 bytes past the end of the 100, so the first region covers 90 to 99 and the
    // second 0 to 9. The different fill values, 7 and 8, show below which region landed where.
    ASSERT_EQ(HostLockSoundBuffer(b, 90, 20, &p1, &n1, &p2, &n2), HOST_S_OK);
    EXPECT_EQ(n1, 10u);
    EXPECT_EQ(n2, 10u);
    memset(p1, 7, n1);
    memset(p2, 8, n2);
    void* q1 = nullptr;
    uint32_t m1 = 0;
    EXPECT_EQ(HostLockSoundBuffer(b, 0, 10, &q1, &m1, nullptr, nullptr), DSERR_INVALIDCALL);   // one lock at a time
    ASSERT_EQ(HostUnlockSoundBuffer(b, p1, n1, p2, n2), HOST_S_OK);
    std::vector<uint8_t> all = Device::Read(b, 0, 100);
    EXPECT_EQ(std::vector<uint8_t>(all.begin(), all.begin() + 10), std::vector<uint8_t>(10, 8));
    EXPECT_EQ(std::vector<uint8_t>(all.begin() + 10, all.begin() + 90), std::vector<uint8_t>(80, 1));
    EXPECT_EQ(std::vector<uint8_t>(all.begin() + 90, all.end()), std::vector<uint8_t>(10, 7));
    // Regions past the buffer, or a wrap with nowhere to put its second part, are refused.
    EXPECT_EQ(HostLockSoundBuffer(b, 100, 1, &p1, &n1, &p2, &n2), DSERR_INVALIDPARAM);
    EXPECT_EQ(HostLockSoundBuffer(b, 0, 101, &p1, &n1, &p2, &n2), DSERR_INVALIDPARAM);
    EXPECT_EQ(HostLockSoundBuffer(b, 90, 20, &p1, &n1, nullptr, nullptr), DSERR_INVALIDPARAM);

    HostLoseSoundBuffer(b);
    uint32_t status = 0;
    EXPECT_EQ(HostGetSoundBufferStatus(b, &status), HOST_S_OK);
    // Compared whole rather than by bit: a lost buffer reports nothing else, playing included.
    EXPECT_EQ(status, HOST_SOUND_BUFFERLOST);
    EXPECT_EQ(HostLockSoundBuffer(b, 0, 10, &p1, &n1, &p2, &n2), DSERR_BUFFERLOST);
    EXPECT_EQ(HostPlaySoundBuffer(b, 0), DSERR_BUFFERLOST);
    EXPECT_EQ(HostRestoreSoundBuffer(b), HOST_S_OK);
    EXPECT_EQ(HostPlaySoundBuffer(b, 0), HOST_S_OK);
}

TEST(HostAudioTest, TheEffectsAndMusicGainsScaleTheirOwnBuffers)
{
    struct Case {
        uint32_t effects;
        uint32_t music;
        uint32_t flags;
        int peak;
    };
    // 65535 is full gain and fractions are dropped: 32767 * 32768 / 65535 is 16383.75, read as
    // 16383. The cases with one gain at 0 show that HOST_SOUND_MUSIC alone decides which gain a
    // buffer follows.
    const Case cases[] = {
        {65535, 65535, 0, 32767},
        {32768, 65535, 0, 16383},
        {0, 65535, 0, 0},
        {0, 65535, HOST_SOUND_MUSIC, 32767},
        {65535, 16384, HOST_SOUND_MUSIC, 8191},
    };
    for (const Case& c : cases) {
        TempDir dir;
        Device device(dir.File("mix.wav"));
        HostSetEffectsGain(c.effects);
        HostSetMusicGain(c.music);
        HostSoundBuffer* b = device.Buffer(Pcm(1, 16, 44100), FullScale16(441), c.flags);
        ASSERT_EQ(HostPlaySoundBuffer(b, HOST_SOUND_PLAY_LOOPING), HOST_S_OK);
        HostSleep(20);
        device.Close();
        // The gains are set without naming a device, so closing it is not relied on to reset them;
        // left scaled, they would quieten the next test's mix.
        HostSetEffectsGain(65535);
        HostSetMusicGain(65535);
        std::vector<int16_t> mix;
        ASSERT_TRUE(ReadCapturedMix(dir.File("mix.wav"), &mix));
        EXPECT_EQ(PeakOf(mix, 0, 0, 882), c.peak) << c.effects << " " << c.music << " " << c.flags;
    }
    EXPECT_EQ(HostGetEffectsGain(), 65535u);
}

TEST(HostAudioTest, TheLogKeepsChangesOnlyAndTheMixFollowsTheClock)
{
    Device device;
    HostSoundBuffer* b = device.Buffer(Pcm(1, 8, 22050), std::vector<uint8_t>(22050, 128));
    uint32_t start = HostPeekTimeMs();
    HostPlaySoundBuffer(b, HOST_SOUND_PLAY_LOOPING);
    HostSleep(40);
    // What a stream's pump does every frame: the same values again are no changes.
    for (int i = 0; i < 3; ++i) {
        HostSetSoundBufferVolume(b, -300);
        HostSetSoundBufferPan(b, 0);
        HostPlaySoundBuffer(b, HOST_SOUND_PLAY_LOOPING);
    }
    HostSetSoundBufferFrequency(b, 11025);
    HostSleep(60);
    HostPlaySoundBuffer(b, 0);   // from looping to once is a new start
    std::vector<HostAudioEvent> log = HostAudioEvents();
    // The pump's three rounds add one event in all: the volume changes once, the pan was already 0
    // and the buffer was already looping.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].kind, HostAudioEventKind::Play);
    EXPECT_EQ(log[0].looping, 1u);
    EXPECT_EQ(log[1].kind, HostAudioEventKind::Volume);
    EXPECT_EQ(log[1].volume, -300);
    EXPECT_EQ(log[1].ms, start + 40);
    EXPECT_EQ(log[1].position, 882u);   // 40 ms at 22050 Hz
    EXPECT_EQ(log[2].kind, HostAudioEventKind::Frequency);
    EXPECT_EQ(log[2].frequency, 11025u);
    EXPECT_EQ(log[3].kind, HostAudioEventKind::Play);
    EXPECT_EQ(log[3].looping, 0u);
    EXPECT_EQ(log[3].ms, start + 100);
    // The new start keeps the cursor where it was. 60 ms at 11025 Hz is 661.5 frames, and the
    // cursor reports whole ones.
    EXPECT_EQ(log[3].position, 882u + 661u);   // 60 ms at 11025 Hz
    // A clock set back mixes nothing; it only moves the device's start.
    HostSetVirtualTime(start);
    HostAudioUpdate();
    EXPECT_EQ(Position(b), 882u + 661u);
    HostSleep(10);
    EXPECT_EQ(Position(b), 882u + 661u + 110u);
    HostClearAudioEvents();
    EXPECT_TRUE(HostAudioEvents().empty());
}

TEST(HostAudioTest, OneDeviceAtATimeAndNoneWhenSoundIsSwitchedOff)
{
    Device device;
    HostAudio* second = nullptr;
    EXPECT_EQ(HostCreateAudio(HostAudioDriver::Null, &second), DSERR_ALLOCATED);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(HostSetAudioCooperativeLevel(device.Audio(), nullptr, HOST_AUDIO_NORMAL), HOST_S_OK);
    // The only device has to go first; otherwise the refusals below would be DSERR_ALLOCATED and
    // say nothing about the switch.
    device.Close();
    setenv("TESSAROK_NO_AUDIO", "1", 1);
    EXPECT_EQ(HostCreateAudio(HostAudioDriver::Null, &second), DSERR_NODRIVER);
    EXPECT_EQ(HostCreateAudio(HostAudioDriver::Default, &second), DSERR_NODRIVER);
    unsetenv("TESSAROK_NO_AUDIO");
    EXPECT_EQ(HostCreateAudio(HostAudioDriver::Default, &second), HOST_S_OK);
    HostReleaseAudio(second);
}

TEST(HostAudioTest, TheSurroundPositionerMovesTheSoundBetweenTheSidesAndSoftensItBehind)
{
    struct Case {
        float x, z;
        int16_t left, right;
    };
    // A sample of 20000: x 1 is fully left, 0 fully right; z 1 behind at half.
    const Case cases[] = {
        {0.5f, 0.5f, 20000, 20000}, {1.0f, 0.0f, 20000, 0},    {0.0f, 0.0f, 0, 20000},
        {0.0f, 1.0f, 0, 10000},     {0.25f, 0.5f, 10000, 20000}, {0.5f, 0.75f, 15000, 15000},
        {-1.0f, 2.0f, 0, 10000},    {2.0f, -1.0f, 20000, 0},
    };
    HostSurroundEncoder* encoder = HostCreateSurroundEncoder();
    HostSurroundPositioner* positioner = HostCreateSurroundPositioner();
    const int16_t mono[2] = {20000, -20000};
    uint8_t encoded[8];
    HostSurroundEncode(encoder, 2, mono, encoded);
    // One encoding and one positioner serve all the cases, so neither the encoded input nor an
    // earlier position may affect a later result.
    for (const Case& c : cases) {
        // Filled with 1, which no case expects, so a sample left unwritten shows up. The output is
        // left and right pairs, the second pair coming from the negative sample.
        int16_t out[4] = {1, 1, 1, 1};
        HostSurroundPosition(positioner, 4, c.x, c.z, encoded, out);
        EXPECT_EQ(out[0], c.left) << c.x << ", " << c.z;
        EXPECT_EQ(out[1], c.right) << c.x << ", " << c.z;
        EXPECT_EQ(out[2], -c.left) << c.x << ", " << c.z;
        EXPECT_EQ(out[3], -c.right) << c.x << ", " << c.z;
    }
    HostReleaseSurroundEncoder(encoder);
    HostReleaseSurroundPositioner(positioner);
}

}  // namespace
